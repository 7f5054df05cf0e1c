#include "thermo/Oil.h"

#include "thermo/OilParts.h"

namespace quorvel {

using namespace oil_parts;

// ---- Flash -----------------------------------------------------------------------------

void Oil::calculateFlash(Temperature T, Pressure P)
{
    FeedFlash::Phases found = feed_flash.phasesAt(T, P);
    flashed_phases.reset();
    if (found)
        flashed_phases = std::move(found).value();
}

Oil::FlashResult Oil::flash(Temperature T, Pressure P)
{
    FlashResult result = feed_flash.flash(T, P, liquidDensities());
    flashed_phases.reset();
    if (result.twoPhases())
        flashed_phases = result.phases();
    return result;
}

Oil::FormationVolumeFactors Oil::formationVolumeFactors()
{
    if (!flashed_phases)
        return {kUnavailable, kUnavailable};
    const FlashedPhases& phases = *flashed_phases;
    const double reservoirLiquidVolume = quorvel::reservoirLiquidVolume(feed_flash.stateOf(phases), liquidDensities());  // cm3
    const double reservoirGasVolume = phases.vapour_molar_volume * phases.vapour_moles;  // m3
    const std::vector<double> reservoirFeed = feed_composition;
    const FormationVolumeFactors factors =
        separateAtStockTank(reservoirLiquidVolume, reservoirGasVolume, phases.liquid_moles, phases.vapour_moles);
    // The stock-tank solves flashed the separated phases: give the fluid its feed back.
    setFeed(reservoirFeed);
    failure_code = equilibrium_failure::none;
    return factors;
}

// Bo: reservoir liquid volume over the volume of the stock-tank oil it gives; Bg:
// reservoir gas volume over the volume of the stock-tank gas it gives. Each separated
// phase is flashed on its own at stock-tank conditions.
Oil::FormationVolumeFactors Oil::separateAtStockTank(double reservoirLiquidVolume, double reservoirGasVolume,
                                                     double reservoirLiquidMoles, double reservoirGasMoles)
{
    // Copies: the stock-tank solves below move the flashed phases.
    const std::vector<double> separatedGas = flashed_phases->vapour_composition;
    FormationVolumeFactors factors{kUnavailable, kUnavailable};

    setFeed(flashed_phases->liquid_composition);
    if (stockTankFlash()) {
        const double* x = liquid->moleFraction().data();
        const LiquidDensities densities = liquidDensities();
        const double stockTankOilVolume = ratio(densities.molarWeight(x), densities.standingKatz(x, kStockTankT, kStockTankP).value)
                                          * current.liquid_moles * reservoirLiquidMoles;
        factors.Bo = ratio(reservoirLiquidVolume, stockTankOilVolume);
    }

    setFeed(separatedGas);
    double stockTankGasVolume = 0;  // m3 per mole of separated gas
    if (stockTankFlash()) {
        stockTankGasVolume = current.vapour_moles * vapour->molarVolume();
    } else {
        vapour->composition(separatedGas);
        vapour->temperature(kStockTankTemperature);
        vapour->pressure(kStockTankP);
        vapour->calculate_molar_volume();
        stockTankGasVolume = vapour->molarVolume();
    }
    factors.Bg = ratio(reservoirGasVolume, stockTankGasVolume * reservoirGasMoles);
    return factors;
}

} // namespace quorvel
