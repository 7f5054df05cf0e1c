// The trapping pressure of an isochore: the record operations that run the engine.
#include "calc/CIsochor.h"

#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"
#include "records/FluidRecordKeys.h"

#include <cmath>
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

// The homogeneous fluid's pressure at T; none without an engine for the fluid, a molar volume
// or a positive pressure at it.
std::optional<Pressure> pressureAt(CalculationInterface& calculation, Temperature T)
{
    if (!(calculation.getBulkVolume() > 0))
        return std::nullopt;
    const Pressure P = calculation.calculateTrappingPressure(T);
    if (!(std::isfinite(P.bar()) && P.bar() > 0))
        return std::nullopt;
    return P;
}

} // namespace

std::optional<Pressure> CIsochor::homogeneousPressure(Temperature T) const
{
    const std::shared_ptr<CPhaseDiagram> diagram = phaseDiagram();
    if (!diagram)
        return std::nullopt;
    return pressureAt(*homogeneousFluid(*diagram, mHomog, mBulkVolume), T);
}

Pressure CIsochor::calculateTrappingPressure(Temperature T)
{
    constexpr Pressure kNothingCalculated = Pressure::fromBar(0);
    const std::shared_ptr<CPhaseDiagram> diagram = phaseDiagram();
    if (!diagram)
        return kNothingCalculated;
    const std::unique_ptr<CalculationInterface> calculation = homogeneousFluid(*diagram, mHomog, mBulkVolume);
    const std::optional<Pressure> P = pressureAt(*calculation, T);
    if (!P)
        return kNothingCalculated;  // no engine for this fluid, or no pressure at this volume

    mTrap = T.kelvin();
    mPtrap = P->bar();
    calculation->calculateGOR();
    const Oil::BulkProperties bulk =
        calculation->calculateBulkDensity(Temperature::fromKelvin(mTrap), Pressure::fromBar(mPtrap),
                                          calculation->homogeneousPhaseModel());
    mGOR = calculation->getGOR()[0];
    mAPI = calculation->getAPI()[0];
    mCH4 = calculation->getCH4();
    mBulkMolarWeight = bulk.molar_weight;
    mBulkDensity0 = bulk.density;
    mBulkDensity1 = bulk.density_standing_katz;
    return *P;
}

} // namespace quorvel
