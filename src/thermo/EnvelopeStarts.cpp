/*
 * Finds the first converged point of each phase-envelope curve by trying fixed temperatures in a
 * set order on one shared solver. Each try overwrites the solver's state (current result, failure
 * code, estimates), so a failed try that follows a good one is followed by a re-solve at the good
 * temperature. Only then is the result saved. Each curve begins with startNewCurve. The flash
 * walks seed every step with the phase compositions of the step before.
 */
#include "thermo/EnvelopeStarts.h"

#include "thermo/SaturationSearch.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// Upper pressure (bar) of the flash walk towards the bubble point at 523.15 K.
constexpr double kFlashWalkLimit = 1500;

// Widest temperature walk (K) of the dew-point search by flashes, its first and largest steps.
constexpr double kDewWalkLimit = 1000;
constexpr double kDewWalkFirstStep = 1;
constexpr double kDewWalkLargestStep = 32;

// Vapour fraction at which the walk hands over to the dew-point solve.
constexpr double kDewWalkVapourFraction = 0.98;

} // namespace

EnvelopeStarts::FirstBubblePoint EnvelopeStarts::firstLiquidIsoplethPoint()
{
    // True only when the point came from the branches that start at 224.15 K or 194.15 K.
    bool lowTemperatureStart = false;
    solver.startNewCurve();
    const auto bubble = [this](double Tk) {
        const Temperature T = Temperature::fromKelvin(Tk);
        return solver.solveFromIdealMixture(FixedPair::temperatureAndVapourFraction(T, 0)).ok();
    };
    constexpr double kLowPressure = 2e6;  // Pa

    // Bubble point at 0 °C first. Above 2 MPa it is retried colder, at 224.15 K and then 200.15 K.
    // A failed colder try is undone by solving again at the last temperature that worked, so
    // solveResult reports a converged point.
    if (bubble(units::kelvinOfCelsius(0.0))) {
        if (solver.currentPressure() > kLowPressure) {
            if (bubble(224.15)) {
                if (solver.currentPressure() > kLowPressure && !bubble(200.15))
                    bubble(224.15);
            } else {
                bubble(units::kelvinOfCelsius(0.0));
            }
        }
    } else if (bubble(224.15)) {
        lowTemperatureStart = true;
        if (solver.currentPressure() > kLowPressure && !bubble(194.15))
            bubble(224.15);
    } else {
        // Eleven tries, 373.15 K to 473.15 K in 10 K steps, stopping at the first that converges.
        bool found = false;
        for (int step = 0; step <= 10 && !found; ++step)
            found = bubble(373.15 + 10 * step);
        if (!found) {
            lowTemperatureStart = true;
            if (!bubble(194.15))
                bubblePointFromFlashSearch();
        }
    }

    // A failed start is returned to the caller but not saved.
    if (solver.failureCode() == equilibrium_failure::none)
        solver.save();
    return {solver.solveResult(), lowTemperatureStart};
}

// Walks flashes at 523.15 K up in pressure until the liquid takes nearly all the feed,
// then solves the bubble point from there; falls back to the pressure ladder at 373.15 K.
void EnvelopeStarts::bubblePointFromFlashSearch()
{
    constexpr double T = 523.15;
    // In bar. The walk takes 1 bar steps, so it runs at most 1400 flashes before kFlashWalkLimit
    // stops it.
    double P = 100;
    const FixedPair start = FixedPair::temperatureAndPressure(Temperature::fromKelvin(T), Pressure::fromBar(P));
    bool converged = solver.solveFromIdealMixture(start).ok();
    while (converged && solver.liquidMoles() < 0.99 && P < kFlashWalkLimit) {
        P += 1;
        // Each flash is seeded with the compositions of the one before, with initialization from
        // estimates.
        solver.setEstimatedLiquidComposition(solver.liquidComposition());
        solver.setEstimatedVapourComposition(solver.vapourComposition());
        solver.set_the_pressure(Pressure::fromBar(P));
        solver.set_initialization_flag(initialization::from_estimates);
        solver.calculateVLE();
        converged = solver.failureCode() == equilibrium_failure::none;
    }
    if (converged) {
        // The last flash's pressure and phases seed the bubble-point solve at the same
        // temperature.
        solver.setEstimatedPressure(solver.currentPressure());
        solver.setEstimatedLiquidComposition(solver.liquidComposition());
        solver.setEstimatedVapourComposition(solver.vapourComposition());
        solver.specify(FixedPair::temperatureAndVapourFraction(Temperature::fromKelvin(T), 0));
        solver.set_initialization_flag(initialization::from_estimates);
        solver.calculateVLE();
    }
    // Reached when either the walk or the bubble-point solve has failed.
    if (solver.failureCode() != equilibrium_failure::none)
        (void)SaturationSearch::bubblePointFromLadder(solver, Temperature::fromKelvin(373.15));
}

SolveResult EnvelopeStarts::firstGasIsoplethPoint()
{
    solver.startNewCurve();
    const auto dew = [this](double Tk) {
        const Temperature T = Temperature::fromKelvin(Tk);
        return solver.solveFromIdealMixture(FixedPair::temperatureAndVapourFraction(T, 1)).ok();
    };
    constexpr double kLowPressure = 10000;  // Pa

    // Dew point at 373.15 K. Above 10 kPa it is retried at 0 °C, and 373.15 K is solved again if
    // that fails.
    if (dew(373.15)) {
        if (solver.currentPressure() > kLowPressure && !dew(units::kelvinOfCelsius(0.0)))
            dew(373.15);
    } else {
        // Stops at the first temperature that converges; if none does, the failure stays in the
        // solver and is not saved.
        for (double Tk : {units::kelvinOfCelsius(0.0), 323.15, 223.15, 173.15})  // 0, 50, -50, -100 degrees C
            if (dew(Tk))
                break;
    }

    if (solver.failureCode() == equilibrium_failure::none)
        solver.save();
    return solver.solveResult();
}

EnvelopeStarts::FurtherDewPoint EnvelopeStarts::otherGasIsoplethPoint(DewSearch asked, Temperature T, Pressure P,
                                                                       const double* y)
{
    // Asked to skip: no solve is run, and the solver is left as it was.
    if (asked == DewSearch::skipped)
        return {DewSearch::skipped};
    searchGasIsoplethByFlash(T, P, y);
    if (solver.failureCode() != equilibrium_failure::none)
        return {DewSearch::notFound};
    solver.save();
    return {DewSearch::found, Temperature::fromKelvin(solver.currentTemperature()),
            Pressure::fromPascal(solver.currentPressure()), solver.currentSolution()};
}

void EnvelopeStarts::searchGasIsoplethByFlash(Temperature start, Pressure P, const double* y)
{
    const double T = start.kelvin();
    solver.set_initialization_flag(initialization::from_estimates);
    solver.specify(FixedPair::temperatureAndPressure(start, P));
    // Cleared so that a failure left from earlier calls does not keep the walk from starting.
    solver.setFailureCode(equilibrium_failure::none);
    solver.setEstimatedLiquidComposition(solver.feedComposition());
    // y is read for componentCount values and copied into the vapour estimate.
    solver.setEstimatedVapourComposition(std::vector<double>(y, y + solver.componentCount()));
    solver.calculateVLE();
    solver.set_initialization_flag(initialization::from_estimates);

    // Heat at the fixed pressure until the vapour takes nearly all the feed, in steps that
    // double while the flashes converge; a flash that fails is taken back and retried with
    // half the step, down to the first step.
    double Tlast = T;
    // The step doubles on each converged flash: 1, 2, 4, 8, 16, then 32 K at most. A failure cuts
    // it to a quarter, not below 1 K, so a failure at 32 K retries with 8 K.
    double dT = kDewWalkFirstStep;
    while (solver.failureCode() == equilibrium_failure::none
           && std::fabs(solver.vapourMoles()) <= kDewWalkVapourFraction
           && Tlast + dT <= T + kDewWalkLimit) {
        const std::vector<double> x = solver.liquidComposition();
        const std::vector<double> yLast = solver.vapourComposition();
        solver.setEstimatedLiquidComposition(x);
        solver.setEstimatedVapourComposition(yLast);
        solver.set_the_temperature(Temperature::fromKelvin(Tlast + dT));
        solver.calculateVLE();
        if (solver.failureCode() == equilibrium_failure::none) {
            Tlast += dT;
            dT = std::min(2 * dT, kDewWalkLargestStep);
        } else if (dT > kDewWalkFirstStep) {
            dT = std::max(dT / 4, kDewWalkFirstStep);
            // The solve at Tlast restores the last converged state that the smaller step starts
            // from.
            solver.set_the_temperature(Temperature::fromKelvin(Tlast));
            solver.setEstimatedLiquidComposition(x);
            solver.setEstimatedVapourComposition(yLast);
            solver.calculateVLE();
        }
    }
    // Run whether the walk ended by reaching the vapour fraction or by a failure. The dew point at
    // the fixed pressure starts from whatever state the solver holds.
    solver.specify(FixedPair::pressureAndVapourFraction(P, 1));
    solver.calculateVLE();
}

EnvelopeStarts::FailedStep EnvelopeStarts::failedStepMet(const PhaseModels& models, int methane)
{
    // A negative index means no methane is tracked.
    if (methane < 0)
        return FailedStep::plainFailure;
    // Methane mole fractions of the two phases differing by 0.03 or more is read as a
    // liquid-liquid-gas failure, e.g. 0.40 against 0.36.
    return std::fabs(models.liquid->moleFraction()[methane] - models.vapour->moleFraction()[methane]) >= 0.03
               ? FailedStep::liquidLiquidGas
               : FailedStep::plainFailure;
}

} // namespace quorvel
