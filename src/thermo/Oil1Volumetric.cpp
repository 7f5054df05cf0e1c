// Volumetric equations of the alpha-beta model fluid: an inclusion's measurements
// (homogenisation at Th, vapour fraction Fv read at T) as equations in alpha.
#include "thermo/Oil1.h"

#include "thermo/AlphaBetaStartTables.h"
#include "thermo/FluidPhase.h"
#include "thermo/StockTankCorrelations.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quorvel {

namespace {

// Temperature steps down the isochore: the first one small (the phase amounts leave the
// saturation point steeply), doubled after each converged point, halved after a failure.
constexpr double kFirstIsochoreStep = 0.1;    // K
constexpr double kLargestIsochoreStep = 10;    // K
constexpr double kSmallestIsochoreStep = 1e-3;  // K: a failure below it ends the walk
constexpr double kIsochoreStepGrowth = 2;

// A dew-type inclusion with less liquid than this (volume fraction at T) does not tell
// one alpha from another: its vapour fraction changes by less than the equilibrium
// solver resolves.
constexpr double kLeastLiquidFraction = 1e-6;

// Probes for a start alpha at which the inclusion residual can be evaluated.
constexpr int kStartAlphaProbes = 12;
constexpr double kStartAlphaProbeStep = 0.04;
constexpr double kSecondStartFactor = 1.001;  // second start value of the secant, on alpha

// The alpha search stays where the model's fluids are physical (largestPhysicalAlpha()).
// Beyond it the mean carbon number of Cn2 passes 73.5, where its acentric-factor correlation
// peaks: the cut then turns more volatile as alpha grows (acentric factor below 0 from alpha
// 0.992, critical pressure unbounded near 0.995), the saturation pressure at Th turns back up
// (near alpha 0.989 at every Th of the dew tables) and a second alpha gives the measured Fv.

// A point of a start table (or an interpolation between two): temperature 0 means none.
struct StartPoint {
    double T = 0;
    double P = 0;
    std::array<double, kModelComponentCount> c{};
};

double recordValue(const AlphaBetaStartTable& t, int record, int offset)
{
    return t[2 + kStartRecordSize * record + offset];
}

StartPoint recordPoint(const AlphaBetaStartTable& t, int record)
{
    StartPoint p;
    p.T = recordValue(t, record, 0);
    p.P = recordValue(t, record, 1);
    for (int i = 0; i < kModelComponentCount; ++i)
        p.c[i] = recordValue(t, record, 3 + i);
    return p;
}

StartPoint interpolate(const StartPoint& a, const StartPoint& b, double f)
{
    StartPoint p;
    p.T = a.T + f * (b.T - a.T);
    p.P = a.P + f * (b.P - a.P);
    for (int i = 0; i < kModelComponentCount; ++i)
        p.c[i] = a.c[i] + f * (b.c[i] - a.c[i]);
    return p;
}

double fraction(const AlphaBetaStartTable& t, int record) { return recordValue(t, record, 2) / 100; }

// The point of one table at the vapour fraction Fv; T = 0 when the table has none.
StartPoint tablePoint(const AlphaBetaStartTable& t, bool bubble, double Fv)
{
    const int first = bubble ? 0 : kFirstDewRecord;
    const int last = first + kFirstDewRecord - 1;
    for (int r = first; r <= last; ++r) {
        const double v = fraction(t, r);
        if (bubble ? v < Fv : v > Fv)
            continue;
        if (r == 0)
            return recordPoint(t, 0);
        if (r == kFirstDewRecord)
            break;
        const double f = (Fv - fraction(t, r - 1)) / (v - fraction(t, r - 1));
        return interpolate(recordPoint(t, r - 1), recordPoint(t, r), f);
    }
    StartPoint none = recordPoint(t, bubble ? kFirstDewRecord : last);
    none.T = 0;
    return none;
}

} // namespace

// ---- Inclusion residual and alpha search -------------------------------------------------

double Oil1::equation4(double trialAlpha, void*)
{
    setAlpha(trialAlpha);
    updateDistribution();

    const bool bubble = inclusion_type == Homogenisation::toLiquid;
    const equilibrium_failure saturation = solveHomogenisationPoint();
    homogenization_volume = bubble ? liquid->molarVolume() : vapour->molarVolume();
    if (saturation != equilibrium_failure::none) {
        evaluation_error = true;
        failure_code = saturation;
        return 0;
    }
    working_states.homogenization_pressure = current.pressure;
    working_states.homogenization_liquid_composition = liquid->moleFraction();
    working_states.homogenization_vapour_composition = vapour->moleFraction();

    if (const equilibrium_failure inclusion = solveInclusionPoint(); inclusion != equilibrium_failure::none) {
        evaluation_error = true;
        failure_code = inclusion;
        return 0;
    }
    working_states.inclusion_pressure = current.pressure;
    inclusion_vapour_moles = current.vapour_moles;
    working_states.inclusion_liquid_composition = liquid->moleFraction();
    working_states.inclusion_vapour_composition = vapour->moleFraction();

    return homogenization_volume
           - (current.liquid_moles * liquid->molarVolume() + current.vapour_moles * vapour->molarVolume());
}

// The saturation point at Th: from the last one found (or the table start), else from the
// ideal-mixture estimate, as the vapour fraction of a given alpha finds it.
equilibrium_failure Oil1::solveHomogenisationPoint()
{
    const bool bubble = inclusion_type == Homogenisation::toLiquid;
    const FixedPair homogenisation =
        FixedPair::temperatureAndVapourFraction(Temperature::fromKelvin(homogenization_temperature), bubble ? 0 : 1);
    specify(homogenisation);
    set_initialization_flag(initialization::from_estimates);
    estimated_temperature = homogenization_temperature;
    if (working_states.homogenization_pressure != 0) {
        estimated_pressure = working_states.homogenization_pressure;
        estimated_liquid_composition = working_states.homogenization_liquid_composition;
        estimated_vapour_composition = working_states.homogenization_vapour_composition;
    }
    calculateVLE();
    if (failure_code == equilibrium_failure::none || solveFromIdealMixture(homogenisation))
        return equilibrium_failure::none;
    return equilibrium_failure::homogenization_point_failed;
}

// The two-phase point at T with the measured volumetric vapour fraction, the saturation
// point at Th being the current state. It starts from the last one found (or the
// ideal-mixture estimate); failing that, from the isochore of the trial fluid walked down
// to T, whose vapour fraction is near the measured one when the trial alpha is near.
equilibrium_failure Oil1::solveInclusionPoint()
{
    save();
    const auto solveFromEstimates = [this](double vapourMoles) {
        specify(FixedPair::temperatureAndVolumetricVapourFraction(Temperature::fromKelvin(inclusion_temperature),
                                                                  inclusion_vapour_fraction));
        estimated_temperature = inclusion_temperature;
        if (vapourMoles >= 0) {
            current.vapour_moles = vapourMoles;
            current.liquid_moles = total_feed_moles - vapourMoles;
        }
        set_initialization_flag(initialization::from_estimates);
        calculateVLE();
        return failure_code == equilibrium_failure::none;
    };

    if (working_states.inclusion_pressure != 0) {
        estimated_pressure = working_states.inclusion_pressure;
        estimated_liquid_composition = working_states.inclusion_liquid_composition;
        estimated_vapour_composition = working_states.inclusion_vapour_composition;
        if (solveFromEstimates(inclusion_vapour_moles))
            return equilibrium_failure::none;
    } else if (solveFromIdealMixture(FixedPair::temperatureAndVolumetricVapourFraction(
                   Temperature::fromKelvin(inclusion_temperature), inclusion_vapour_fraction))) {
        return equilibrium_failure::none;
    }

    restore();
    double fv = 0, p = 0;
    if (followIsochoreFromSaturation(Temperature::fromKelvin(inclusion_temperature), fv, p) !=
        equilibrium_failure::none)
        return equilibrium_failure::inclusion_point_failed;
    estimated_pressure = current.pressure;
    estimated_liquid_composition = current.liquid_composition;
    estimated_vapour_composition = current.vapour_composition;
    return solveFromEstimates(current.vapour_moles) ? equilibrium_failure::none
                                                    : equilibrium_failure::inclusion_point_failed;
}

// The inclusion residual as the logarithm of the ratio of the two molar volumes: for a
// dew-type inclusion the homogenised vapour's volume changes by orders of magnitude with
// alpha (as its dew pressure), and the secant steps on the plain difference overshoot.
double Oil1::logVolumeRatio(double trialAlpha, void*)
{
    const double difference = equation4(trialAlpha, nullptr);
    if (evaluation_error)
        return 0;
    return std::log(homogenization_volume / (homogenization_volume - difference));
}

void Oil1::forgetSaturationStates()
{
    working_states.homogenization_pressure = working_states.inclusion_pressure = 0;
    saved_working_states.homogenization_pressure = saved_working_states.inclusion_pressure = 0;
}

void Oil1::saveWorkingStates()
{
    saved_working_states = working_states;
}

void Oil1::restoreWorkingStates()
{
    working_states = saved_working_states;
}

// The start alpha itself when the residual can be evaluated there; otherwise the nearest
// alpha that can, tried on both sides at growing distances within the search's bounds (a
// start from the tables may lie where the trial fluid has no saturation point at Th, or no
// two-phase point at T).
double Oil1::evaluableStartAlpha(double a0)
{
    const auto evaluable = [this](double a) {
        evaluation_error = false;
        equation4(a, nullptr);
        const bool good = !evaluation_error;
        evaluation_error = false;
        return good;
    };
    const double largest = largestPhysicalAlpha();
    const auto admissible = [largest](double a) { return a > 0 && kSecondStartFactor * a <= largest; };
    if (admissible(a0) && evaluable(a0))
        return a0;
    for (int k = 1; k <= kStartAlphaProbes; ++k) {
        const double offset = kStartAlphaProbeStep * ((k + 1) / 2);
        const double a = k % 2 != 0 ? a0 + offset : a0 - offset;
        if (admissible(a) && evaluable(a))
            return a;
    }
    return std::min(a0, largest / kSecondStartFactor);
}

void Oil1::findAlpha(Temperature Th, Temperature T, double Fv, double eps, Homogenisation type)
{
    homogenization_temperature = Th.kelvin();
    inclusion_temperature = T.kelvin();
    inclusion_vapour_fraction = Fv;
    inclusion_type = type;
    failure_code = equilibrium_failure::none;
    if (saved_working_states.homogenization_pressure != 0)
        restoreWorkingStates();
    if (type == Homogenisation::toVapour && 1 - Fv < kLeastLiquidFraction) {
        // No liquid to speak of: every heavy enough fluid gives this Fv.
        failure_code = equilibrium_failure::inclusion_point_failed;
        return;
    }

    const double start = evaluableStartAlpha(alpha);
    alpha_solver->set_initial_values(start, kSecondStartFactor * start);
    alpha_solver->set_epsilon(eps);
    alpha_solver->set_bounds(0, largestPhysicalAlpha());
    setAlpha(alpha_solver->solve());

    if (alpha_solver->good())
        saveWorkingStates();
    else if (failure_code == equilibrium_failure::none)
        failure_code = equilibrium_failure::solve_failed;
}

Oil1::AlphaSolution Oil1::solveAlpha(Temperature Th, Temperature T, double Fv, double eps, Homogenisation type)
{
    findAlpha(Th, T, Fv, eps, type);
    if (failure_code != equilibrium_failure::none)
        return failure_code;
    return SolvedAlpha{alpha, Pressure::fromPascal(working_states.homogenization_pressure)};
}

// ---- Vapour fraction along the isochore -------------------------------------------------

// Start values at temperature t by a linear step along the isochore (fixed T and molar
// volume) from the saved state, whose phases hold the last evaluation.
void Oil1::predictIsochorePoint(double t)
{
    const double dt = t - saved.temperature;
    const bool haveSlope =
        calculate_derivatives(derivatives, temperature_quantity, molar_volume_quantity) == LinearSystemOutcome::solved;
    const auto slope = [&](int k) { return haveSlope ? derivatives[k] * dt : 0.0; };
    const int n = component_count;

    specify(FixedPair::temperatureAndMolarVolume(Temperature::fromKelvin(t), specified_volume));
    estimated_temperature = t;
    estimated_pressure = saved.pressure + slope(1);
    for (int i = 0; i < n; ++i) {
        estimated_liquid_composition[i] = std::clamp(saved.liquid_composition[i] + slope(4 + i), 0.0, 1.0);
        estimated_vapour_composition[i] = std::clamp(saved.vapour_composition[i] + slope(4 + n + i), 0.0, 1.0);
    }
    current.liquid_moles = std::clamp(saved.liquid_moles + slope(2), 0.0, total_feed_moles);
    current.vapour_moles = std::clamp(saved.vapour_moles + slope(3), 0.0, total_feed_moles);
}

equilibrium_failure Oil1::calculateFv(double a, double b, double n2, double co2, double h2s, Temperature Th,
                                      Temperature T, double& fv, double& ph, double& p)
{
    fv = ph = p = kUnavailable;  // until the solves give them
    if (!setDistributionParameters(a, b, co2, n2, h2s))
        return failure_code;

    const bool bubble = inclusion_type == Homogenisation::toLiquid;
    if (!solveFromIdealMixture(FixedPair::temperatureAndVapourFraction(Th, bubble ? 0 : 1)))
        return failure_code;
    working_states.homogenization_pressure = current.pressure;
    ph = working_states.homogenization_pressure;

    return followIsochoreFromSaturation(T, fv, p);
}

// Solves the isochore down from the saved state to T, with steps that grow on success and
// halve on failure; the last solve is at T itself. Returns failure_code, a failure when a
// step below the smallest one still fails.
equilibrium_failure Oil1::walkIsochoreTo(Temperature to)
{
    const double T = to.kelvin();
    ++isochore_walks;
    double t = saved.temperature;
    double step = kFirstIsochoreStep;
    for (;;) {
        const double next = std::max(t - step, T);
        predictIsochorePoint(next);
        calculateVLE();
        if (failure_code == equilibrium_failure::none) {
            if (next == T)
                return equilibrium_failure::none;
            save();
            t = next;
            step = std::min(step * kIsochoreStepGrowth, kLargestIsochoreStep);
        } else {
            step /= 2;
            if (step < kSmallestIsochoreStep)
                return failure_code;
            restore();
        }
    }
}

equilibrium_failure Oil1::followIsochoreFromSaturation(Temperature T, double& fv, double& p)
{
    const bool bubble = inclusion_type == Homogenisation::toLiquid;
    homogenization_volume = bubble ? liquid->molarVolume() : vapour->molarVolume();
    save();
    saved.liquid_moles = bubble ? total_feed_moles : 0;
    saved.vapour_moles = bubble ? 0 : total_feed_moles;
    set_the_volume(homogenization_volume);
    set_initialization_flag(initialization::from_estimates);

    if (walkIsochoreTo(T) != equilibrium_failure::none) {
        fv = p = kUnavailable;
        return failure_code;
    }
    p = current.pressure;
    fv = current.vapour_moles * vapour->molarVolume() / homogenization_volume;
    return equilibrium_failure::none;
}

// ---- Start values from the tables --------------------------------------------------------

equilibrium_failure Oil1::estimateInitial(Homogenisation type, Temperature homogenisation, double Fv, double& alphaOut)
{
    const double Th = homogenisation.kelvin();
    alphaOut = 0;
    failure_code = equilibrium_failure::none;
    const bool bubble = type == Homogenisation::toLiquid;

    const auto normaliseVapour = [this] {
        const double sum = std::accumulate(estimated_vapour_composition.begin(),
                                           estimated_vapour_composition.end(), 0.0);
        if (sum > 0)
            for (double& y : estimated_vapour_composition)
                y /= sum;
    };
    std::array<StartPoint, kStartTableCount> points;
    for (int t = 0; t < kStartTableCount; ++t)
        points[t] = tablePoint(*kAlphaBetaStartTables[t], bubble, Fv);

    const auto take = [&](const StartPoint& point, double a) {
        estimated_pressure = point.P;
        auto& incipient = bubble ? estimated_vapour_composition : estimated_liquid_composition;
        std::copy(point.c.begin(), point.c.end(), incipient.begin());
        setAlpha(a);
        setBeta(0);
        updateDistribution();
        auto& other = bubble ? estimated_liquid_composition : estimated_vapour_composition;
        other = feed_composition;
        alphaOut = a;
    };

    const auto above = std::find_if(points.begin(), points.end(),
                                     [Th](const StartPoint& point) { return point.T > Th; });
    if (above != points.end()) {
        const int t = static_cast<int>(above - points.begin());
        if (t == 0) {
            take(points[0], kStartTableAlphas[0]);
        } else if (points[t - 1].T != 0) {
            const double g = (Th - points[t - 1].T) / (points[t].T - points[t - 1].T);
            take(interpolate(points[t - 1], points[t], g),
                 kStartTableAlphas[t - 1] + g * (kStartTableAlphas[t] - kStartTableAlphas[t - 1]));
        } else {
            take(points[t], kStartTableAlphas[t]);
        }
    }

    if (alphaOut == 0) {
        if (bubble) {
            take(points.back(), kStartTableAlphas.back());
        } else {
            // Th above every table's dew point at Fv: the fluid is heavier than the heaviest
            // table that has a value.
            const auto withValue = std::find_if(points.rbegin(), points.rend(),
                                                [](const StartPoint& point) { return point.T != 0; });
            if (withValue == points.rend()) {
                failure_code = equilibrium_failure::no_initial_estimate;
                return failure_code;
            }
            const auto t = points.rend() - withValue - 1;
            take(*withValue, kStartTableAlphas[t]);
        }
    }
    normaliseVapour();
    return equilibrium_failure::none;
}

// ---- Stock-tank targets -----------------------------------------------------------------

double Oil1::stockTankResidual(double trialAlpha, double (*property)(const StockTank&), double target)
{
    setAlpha(trialAlpha);
    updateDistribution();
    const double value = property(calculateGOR(0));
    if (!(value != 0) || !std::isfinite(value)) {
        evaluation_error = true;  // no two-phase stock-tank separation
        return 0;
    }
    return value - target;
}

double Oil1::equation5(double trialAlpha, void*)
{
    return stockTankResidual(trialAlpha, [](const StockTank& tank) { return tank.gor[0]; }, target_gor);
}

double Oil1::equation6(double trialAlpha, void*)
{
    return stockTankResidual(trialAlpha, [](const StockTank& tank) { return tank.api[0]; }, target_api);
}

std::optional<double> Oil1::searchAlphaForTarget(double alpha0, double b, EquationFunction residual)
{
    if (!target_solver) {
        target_solver = std::make_unique<Secant>();
        target_solver->set_epsilon(1e-8);
        target_solver->set_bounds(0, largestPhysicalAlpha());
        target_solver->set_maximum_number_of_iterations(20);
    }
    target_solver->_setEquationToSolve(this, residual);
    setBeta(b);
    target_solver->set_initial_values(alpha0, 0.99 * alpha0);
    const double result = target_solver->solve();
    if (!target_solver->good())
        return std::nullopt;
    return result;
}

std::optional<double> Oil1::calculateAlphaForGivenBetaAPI(double alpha0, double b, double targetApi)
{
    target_api = targetApi;
    return searchAlphaForTarget(alpha0, b, static_cast<EquationFunction>(&Oil1::equation6));
}

std::optional<double> Oil1::calculateAlphaForGivenBetaGOR(double alpha0, double b, double targetGor)
{
    target_gor = targetGor;
    return searchAlphaForTarget(alpha0, b, static_cast<EquationFunction>(&Oil1::equation5));
}

} // namespace quorvel
