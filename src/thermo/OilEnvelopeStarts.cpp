#include "thermo/Oil.h"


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

Oil::FirstBubblePoint Oil::firstLiquidIsoplethPoint()
{
    bool lowTemperatureStart = false;
    step_counter = 0;
    const auto bubble = [this](double Tk) {
        return solveFromIdealMixture(FixedPair::temperatureAndVapourFraction(Temperature::fromKelvin(Tk), 0)).ok();
    };
    constexpr double kLowPressure = 2e6;  // Pa

    if (bubble(units::kelvinOfCelsius(0.0))) {
        if (current.pressure > kLowPressure) {
            if (bubble(224.15)) {
                if (current.pressure > kLowPressure && !bubble(200.15))
                    bubble(224.15);
            } else {
                bubble(units::kelvinOfCelsius(0.0));
            }
        }
    } else if (bubble(224.15)) {
        lowTemperatureStart = true;
        if (current.pressure > kLowPressure && !bubble(194.15))
            bubble(224.15);
    } else {
        bool found = false;
        for (int step = 0; step <= 10 && !found; ++step)
            found = bubble(373.15 + 10 * step);
        if (!found) {
            lowTemperatureStart = true;
            if (!bubble(194.15))
                bubblePointFromFlashSearch();
        }
    }

    if (failure_code == equilibrium_failure::none)
        save();
    return {solveResult(), lowTemperatureStart};
}

// Walks flashes at 523.15 K up in pressure until the liquid takes nearly all the feed,
// then solves the bubble point from there; falls back to the pressure ladder at 373.15 K.
void Oil::bubblePointFromFlashSearch()
{
    constexpr double T = 523.15;
    double P = 100;
    bool converged =
        solveFromIdealMixture(FixedPair::temperatureAndPressure(Temperature::fromKelvin(T), Pressure::fromBar(P))).ok();
    while (converged && current.liquid_moles < 0.99 && P < kFlashWalkLimit) {
        P += 1;
        estimated_liquid_composition = current.liquid_composition;
        estimated_vapour_composition = current.vapour_composition;
        set_the_pressure(Pressure::fromBar(P));
        set_initialization_flag(initialization::from_estimates);
        calculateVLE();
        converged = failure_code == equilibrium_failure::none;
    }
    if (converged) {
        estimated_pressure = current.pressure;
        estimated_liquid_composition = current.liquid_composition;
        estimated_vapour_composition = current.vapour_composition;
        specify(FixedPair::temperatureAndVapourFraction(Temperature::fromKelvin(T), 0));
        set_initialization_flag(initialization::from_estimates);
        calculateVLE();
    }
    if (failure_code != equilibrium_failure::none)
        calculateBubblePressure(Temperature::fromKelvin(373.15));
}

SolveResult Oil::firstGasIsoplethPoint()
{
    step_counter = 0;
    const auto dew = [this](double Tk) {
        return solveFromIdealMixture(FixedPair::temperatureAndVapourFraction(Temperature::fromKelvin(Tk), 1)).ok();
    };
    constexpr double kLowPressure = 10000;  // Pa

    if (dew(373.15)) {
        if (current.pressure > kLowPressure && !dew(units::kelvinOfCelsius(0.0)))
            dew(373.15);
    } else {
        for (double Tk : {units::kelvinOfCelsius(0.0), 323.15, 223.15, 173.15})  // 0, 50, -50, -100 degrees C
            if (dew(Tk))
                break;
    }

    if (failure_code == equilibrium_failure::none)
        save();
    return solveResult();
}

Oil::FurtherDewPoint Oil::otherGasIsoplethPoint(DewSearch asked, Temperature T, Pressure P, const double* y)
{
    if (asked == DewSearch::skipped)
        return {DewSearch::skipped};
    searchGasIsoplethByFlash(T, P, y);
    if (failure_code != equilibrium_failure::none)
        return {DewSearch::notFound};
    save();
    return {DewSearch::found, Temperature::fromKelvin(current.temperature), Pressure::fromPascal(current.pressure),
            currentSolution()};
}

void Oil::searchGasIsoplethByFlash(Temperature start, Pressure P, const double* y)
{
    const double T = start.kelvin();
    set_initialization_flag(initialization::from_estimates);
    specify(FixedPair::temperatureAndPressure(start, P));
    failure_code = equilibrium_failure::none;
    estimated_liquid_composition = feed_composition;
    estimated_vapour_composition.assign(y, y + component_count);
    calculateVLE();
    set_initialization_flag(initialization::from_estimates);

    // Heat at the fixed pressure until the vapour takes nearly all the feed, in steps that
    // double while the flashes converge; a flash that fails is taken back and retried with
    // half the step, down to the first step.
    double Tlast = T;
    double dT = kDewWalkFirstStep;
    while (failure_code == equilibrium_failure::none && std::fabs(current.vapour_moles) <= kDewWalkVapourFraction
           && Tlast + dT <= T + kDewWalkLimit) {
        const std::vector<double> x = current.liquid_composition;
        const std::vector<double> yLast = current.vapour_composition;
        estimated_liquid_composition = x;
        estimated_vapour_composition = yLast;
        set_the_temperature(Temperature::fromKelvin(Tlast + dT));
        calculateVLE();
        if (failure_code == equilibrium_failure::none) {
            Tlast += dT;
            dT = std::min(2 * dT, kDewWalkLargestStep);
        } else if (dT > kDewWalkFirstStep) {
            dT = std::max(dT / 4, kDewWalkFirstStep);
            set_the_temperature(Temperature::fromKelvin(Tlast));
            estimated_liquid_composition = x;
            estimated_vapour_composition = yLast;
            calculateVLE();
        }
    }
    specify(FixedPair::pressureAndVapourFraction(P, 1));
    calculateVLE();
}

Oil::FailedStep Oil::checkLLG() const
{
    const int methane = methaneIndex();
    if (methane < 0)
        return FailedStep::plainFailure;
    return std::fabs(liquid->moleFraction()[methane] - vapour->moleFraction()[methane]) >= 0.03
               ? FailedStep::liquidLiquidGas
               : FailedStep::plainFailure;
}

} // namespace quorvel
