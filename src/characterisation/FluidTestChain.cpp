#include "characterisation/FluidTestChain.h"

#include "calc/CalculationInterface.h"
#include "characterisation/AlphaBetaFits.h"
#include "characterisation/Correlations.h"
#include "characterisation/Lumping.h"
#include "characterisation/MeasuredPoint.h"
#include "characterisation/SplittingMethods.h"
#include "records/FluidRecordKeys.h"

#include <cmath>
#include <optional>

namespace quorvel {

namespace {

constexpr int kTestSplitLastCarbonNumber = 44;

std::optional<double> saturationPressureOf(const Dictionary& fluid, EquationOfState eos, double Texp,
                                           SaturationKind kind, const NoteSink& notes)
{
    CalculationInterface calculation(FluidType::componentList, eos, notes);
    if (!calculation.setModelFluid(FluidType::componentList, fluid))
        return std::nullopt;
    const Outcome<Pressure> saturation = calculation.calculateSaturation(Temperature::fromCelsius(Texp), kind);
    if (!saturation) {
        notes.write(saturation.refusal().sentence + QLatin1Char('\n'));
        return std::nullopt;
    }
    return saturation->bar();
}

void copyFitKeys(const Dictionary& fitted, Dictionary& result)
{
    using namespace fluidkey;
    for (const QString& key : {alpha, beta, N2, CO2, H2S, C1, C2, C3, C4, C5, C6})
        result.setValue(key, fitted.value(key));
}

}  // namespace

Dictionary doTestFluid(const Dictionary& source, CorrelationCode correlationCode, TestStart start,
                       const NoteSink& notes)
{
    const QuickFitC7plus c7plus =
        start == TestStart::tovikEstimate ? QuickFitC7plus::tovikEstimate : QuickFitC7plus::measured;
    const Outcome<Dictionary> fit =
        c7plus == QuickFitC7plus::tovikEstimate ? getTovikFluid(source, notes) : getMontelFittedFluid(source, notes);
    const bool fitted = fit.ok();
    // Where the fit is refused the chain goes on with alpha = beta = 0.
    const Dictionary fittedFluid = fitted ? fit.value() : unfittedQuickFluid(source, c7plus);
    // Where the split is refused the chain goes on with the fitted C7+ as it is.
    const Outcome<Dictionary> splitOutcome =
        getAhmedSplittedFluid(fittedFluid, kTestSplitLastCarbonNumber, false, true, notes);
    const Dictionary split = splitOutcome ? splitOutcome.value() : unsplitFluid(fittedFluid, QStringLiteral("Ahmed"));
    applyFluidCorrelation(split, correlationCode, notes);
    Dictionary result = lumpFluidC7C8C9C10Cn1Cn2(split);

    const QString name = source.stringValue(fluidkey::name);
    result.setValue(fluidkey::name, QStringLiteral("%1 - test1").arg(name));
    result.setValue(fluidkey::comment, QStringLiteral("Built from %1").arg(name));
    result.setValue(fluidkey::fluidType, code_number(FluidType::componentList));
    if (source.contains(fluidkey::eos))
        result.setValue(fluidkey::eos, source.value(fluidkey::eos));
    if (!source.contains(fluidkey::texp))
        return result;

    const double Texp = measuredTemperatureCelsius(source);
    const double Pexp = source.doubleValue(fluidkey::pexp);
    const int storedKind = source.intValue(fluidkey::hexp);  // the result keeps the number as read
    if (!fitted)
        notes.write(
            QStringLiteral("Test of %1: the alpha-beta fit failed; no saturation pressure is computed.\n").arg(name));
    const EquationOfState eos = getEOSCode(source.value(fluidkey::eos));
    std::optional<double> Pcal;
    if (fitted)
        Pcal = saturationPressureOf(result, eos, Texp, saturationKindFromNumber(storedKind), notes);
    const double ardp = Pcal ? (*Pcal - Pexp) / Pexp : 0;
    const bool deviationKnown = Pcal && Pexp > 0;

    copyFitKeys(fittedFluid, result);
    setMeasuredTemperatureCelsius(result, Texp);
    result.setValue(fluidkey::pexp, Pexp);
    result.setValue(fluidkey::hexp, storedKind);
    result.setValue(fluidkey::ardp, deviationKnown ? Value(ardp) : Value::notANumber());
    result.setValue(fluidkey::aadp, deviationKnown ? Value(std::fabs(ardp)) : Value::notANumber());
    result.setValue(fluidkey::pcal, Pcal ? Value(*Pcal) : Value::notANumber());
    return result;
}

}  // namespace quorvel
