/*
 * Fills a record with engine component i of the model's current composition. Mole fraction becomes
 * percent, Tc goes from kelvin to Celsius, Pc from pascal to bar, and Vc from cubic metres to cm3.
 * Each of these properties is marked as coming from the alpha-beta model. alphaBetaModelComponent
 * names the record first and writes the properties after, so for every key written here the
 * model's value is the one kept.
 */
#include "app/AlphaBetaModelComponents.h"

#include "calc/CAlphaBetaModelInterface.h"
#include "characterisation/Correlations.h"
#include "numeric/Quantities.h"
#include "numeric/Units.h"
#include "records/FluidRecordKeys.h"
#include "records/PropertySources.h"

namespace quorvel {

void writeAlphaBetaModelProperties(const CAlphaBetaModelInterface& model, int i, Dictionary& component)
{
    component.setValue(componentkey::mole, model.getMoleFraction(i) * 100);
    component.setValue(componentkey::mw, model.getMw(i));
    component.setValue(componentkey::tc, units::celsiusOfKelvin(model.getTc(i)));
    component.setValue(componentkey::pc, units::barOfPascal(model.getPc(i)));
    component.setValue(componentkey::vc, model.getVc(i) * units::kCm3PerCubicMetre);
    component.setValue(componentkey::omega, model.getOmega(i));
    dropGivenSlope(component);
    setPropertySources(component, {componentkey::mw, componentkey::tc, componentkey::pc, componentkey::vc,
                                   componentkey::omega},
                       sourcevalue::alphaBetaModel);
    // Only indices 15 and 16, the two heavy cuts, get an SG, computed from their molar weight.
    if (i > kLastNamedAlphaBetaComponent) {
        component.setValue(componentkey::sg, getJianzhongSG(model.getMw(i)));
        setPropertySource(component, componentkey::sg, sourcevalue::correlation(code_number(CorrelationCode::jianzhong1)));
    }
}

Dictionary alphaBetaModelComponent(const CAlphaBetaModelInterface& model, int i)
{
    Dictionary component;
    (void)setComponentName(QString::fromStdString(model.getComponentName(i)), component, CorrelationCode::jianzhong0);
    writeAlphaBetaModelProperties(model, i, component);
    return component;
}

}  // namespace quorvel
