// The trapping pressure of an isochore: the record operations that run the engine.
#include "calc/CIsochor.h"

#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"
#include "records/FluidRecordKeys.h"

#include <QObject>

#include <memory>

namespace quorvel {

namespace {

// A calculation interface on the diagram's fluid, homogeneous at the given molar volume.
std::unique_ptr<CalculationInterface> homogeneousFluid(const CPhaseDiagram& diagram, Homogenisation homog,
                                                       double bulkVolume)
{
    const FluidRecord& model = diagram.thermoModel();
    auto calculation = std::make_unique<CalculationInterface>(fluidTypeOf(model), diagram.equationOfState());
    calculation->setThermodynamicModel(model);
    calculation->setHomog(homog);
    calculation->setBulkVolume(bulkVolume);
    return calculation;
}

} // namespace

std::optional<Pressure> CIsochor::homogeneousPressure(Temperature T) const
{
    const std::shared_ptr<CPhaseDiagram> diagram = phaseDiagram();
    if (!diagram)
        return std::nullopt;
    const Outcome<Pressure> P = homogeneousFluid(*diagram, mHomog, mBulkVolume)->calculateTrappingPressure(T);
    return P ? std::optional(P.value()) : std::nullopt;
}

Outcome<Pressure> CIsochor::calculateTrappingPressure(Temperature T)
{
    const std::shared_ptr<CPhaseDiagram> diagram = phaseDiagram();
    if (!diagram)
        return Refusal{RefusalCode::badInput,
                       QObject::tr("The isochore belongs to no phase diagram: it has no trapping pressure.")};
    const std::unique_ptr<CalculationInterface> calculation = homogeneousFluid(*diagram, mHomog, mBulkVolume);
    const Outcome<Pressure> P = calculation->calculateTrappingPressure(T);
    if (!P)
        return P;  // nothing stored: no engine for this fluid, or no pressure at this volume

    mTrap = T.kelvin();
    mPtrap = P->bar();
    (void)calculation->calculateGOR();  // a tank of one phase leaves its values not-a-number
    const Oil::BulkProperties bulk =
        calculation->calculateBulkDensity(Temperature::fromKelvin(mTrap), Pressure::fromBar(mPtrap),
                                          calculation->homogeneousPhaseModel());
    mGOR = calculation->getGOR()[0];
    mAPI = calculation->getAPI()[0];
    mCH4 = calculation->getCH4();
    mBulkMolarWeight = bulk.molar_weight;
    mBulkDensity0 = bulk.density;
    mBulkDensity1 = bulk.density_standing_katz;
    return P;
}

} // namespace quorvel
