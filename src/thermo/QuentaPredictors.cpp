// Predictor steps of Quenta along isopleths (fixed vapour fraction) and isochores (fixed
// molar volume): the converged solution is differentiated along the curve with the
// equilibrium Jacobian and extrapolated one step in temperature, or in pressure where the
// curve is steep (|dP/dT| >= 1e5 Pa/K).

#include "thermo/FluidPhase.h"
#include "thermo/Quenta.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr double steep_slope = 1e5;  // Pa/K: step in pressure above it

}  // namespace

// Gets the derivatives by solving J dU = e, where e is 1 in the first specification row and 0
// elsewhere. The equilibrium rows stay satisfied, quantity code2 does not change, and code1
// changes by one unit, so each dU entry is that variable's derivative with respect to code1.
LinearSystemOutcome Quenta::calculate_derivatives(std::span<double> dU, Quantity code1, Quantity code2)
{
    const int N = variable_count;
    if (!hasPhaseModels() || N == 0)
        return LinearSystemOutcome::empty;
    std::fill(derivative_rhs.begin(), derivative_rhs.end(), 0.0);
    derivative_rhs[N - 2] = 1;
    // The matrix is reallocated only when the variable count has changed since the last call, as
    // after a new number of components.
    if (jacobian.rows() != N)
        jacobian = allocate(N, N);
    // Only the equilibrium rows come from the phases' last evaluation. The two specification rows
    // stay zero until set_constraint writes them.
    fill_in_the_Jacobian_matrix(jacobian);
    set_constraint(jacobian, code1, SpecificationRow::first);
    set_constraint(jacobian, code2, SpecificationRow::second);
    if (const LinearSystemOutcome solved = solveNewtonStep(jacobian, derivative_rhs, dU);
        solved != LinearSystemOutcome::solved)
        return solved;
    // Only the first N entries are variables. A solved outcome that holds a non-finite entry is
    // reported as singular.
    const bool finite = std::all_of(dU.begin(), dU.begin() + N, [](double d) { return std::isfinite(d); });
    return finite ? LinearSystemOutcome::solved : LinearSystemOutcome::singular;
}

void Quenta::set_constraint(Matrix& J, Quantity code, SpecificationRow which)
{
    // The first specification row is 2n+2 and the second is 2n+3, the last two rows of the 2n+4
    // system.
    const int row = which == SpecificationRow::first ? variable_count - 2 : variable_count - 1;
    switch (code) {
    // Columns follow the layout of U: T is 0, P is 1, nV is 3. A single 1 makes that variable's
    // derivative equal the right-hand side entry. Any code handled by default leaves the row zero,
    // so the system is singular.
    case temperature_quantity:
        J[row][0] = 1;
        break;
    case pressure_quantity:
        J[row][1] = 1;
        break;
    case vapour_amount_quantity:
        J[row][3] = 1;
        break;
    case molar_volume_quantity:
        writeMolarVolumeRow(J, row);
        break;
    case volumetric_fraction_quantity:
        writeVolumetricFractionRow(J, row);
        break;
    default:
        break;
    }
}

bool Quenta::derivativesAlong(Quantity code1, Quantity code2)
{
    return calculate_derivatives(derivatives, code1, code2) == LinearSystemOutcome::solved;
}

// No usable derivatives: no start values either, and the solve that follows must not
// run from the previous ones.
Quenta::Prediction Quenta::predictionFailed(Prediction why)
{
    failure_code = equilibrium_failure::solve_failed;
    predictor.prediction_failed = true;
    return why;
}

void Quenta::extrapolateCompositions(double step)
{
    // Linear extrapolation in the layout of U, with x_i at 4+i and y_i at 4+n+i. The step is in
    // the unit of the quantity the derivatives were taken by: kelvin, or pascal in the steep case.
    const int n = component_count;
    for (int i = 0; i < n; ++i) {
        estimated_liquid_composition[i] = saved.liquid_composition[i] + derivatives[4 + i] * step;
        estimated_vapour_composition[i] = saved.vapour_composition[i] + derivatives[4 + n + i] * step;
    }
}

bool Quenta::compositionsEstimatedWithin(double low, double high) const
{
    // Both bounds are inclusive, and both phases must lie within them.
    const auto within = [low, high](double v) { return v >= low && v <= high; };
    return std::all_of(estimated_liquid_composition.begin(), estimated_liquid_composition.end(), within)
           && std::all_of(estimated_vapour_composition.begin(), estimated_vapour_composition.end(), within);
}

Quenta::Prediction Quenta::estimateNextIsoplethPoint(double factor, double dT, double dP)
{
    // The halving below ends only for a finite factor, and a prediction needs finite steps.
    if (!std::isfinite(factor) || !std::isfinite(dT) || !std::isfinite(dP))
        return predictionFailed(Prediction::notFinite);
    // Only the first point of a curve clears the predictor state. Later points keep stepT and
    // stepP from the previous call, and these carry the direction of travel.
    if (step_counter == 0)
        predictor.reset();
    predictor.prediction_failed = false;
    double& stepT = predictor.isopleth_dT;
    double& stepP = predictor.isopleth_dP;
    double f = factor;
    const double vapour_fraction = specified_vapour_moles / total_feed_moles;  // the isopleth's

    // The type of problem is read anew on each pass, because specify below re-poses it; a pass
    // after a halving differentiates along the type the previous pass set. path_slope is always
    // dP/dT, either read directly or inverted from dT/dP.
    for (;;) {
        if (type_of_problem == problem_type::fixed_T_and_Fv) {
            if (!derivativesAlong(temperature_quantity, vapour_amount_quantity))
                return predictionFailed(Prediction::noDerivatives);
            path_slope = derivatives[1];
        } else if (type_of_problem == problem_type::fixed_P_and_Fv) {
            if (!derivativesAlong(pressure_quantity, vapour_amount_quantity))
                return predictionFailed(Prediction::noDerivatives);
            path_slope = 1 / derivatives[0];
        } else {
            return predictionFailed(Prediction::otherProblem);
        }

        if (step_counter == 0) {
            stepT = dT;
            stepP = path_slope * stepT;
        }
        ++step_counter;

        // Steep case: a fixed-temperature problem is re-posed at fixed pressure and differentiated
        // again, so derivatives[0] becomes dT/dP. stepP takes magnitude dP with the sign that
        // keeps the earlier direction. For example, a slope of -2e5 Pa/K with stepT = +1 K gives
        // stepP = -dP.
        if (std::fabs(path_slope) >= steep_slope) {
            if (type_of_problem == problem_type::fixed_T_and_Fv) {
                specify(FixedPair::pressureAndVapourFraction(throughBar(saved.pressure), vapour_fraction));
                if (!derivativesAlong(pressure_quantity, vapour_amount_quantity))
                    return predictionFailed(Prediction::noDerivatives);
                stepP = path_slope * stepT > 0 ? dP : -dP;  // keep the direction of travel
            }
            const double step = f * stepP;
            specify(FixedPair::pressureAndVapourFraction(throughBar(saved.pressure + step), vapour_fraction));
            estimated_pressure = saved.pressure + step;
            estimated_temperature = saved.temperature + derivatives[0] * step;
            extrapolateCompositions(step);
        } else {
            // Mirror of the steep case: a fixed-pressure problem is re-posed at fixed temperature.
            // stepT takes magnitude dT and the sign of path_slope * stepP.
            if (type_of_problem == problem_type::fixed_P_and_Fv) {
                specify(FixedPair::temperatureAndVapourFraction(Temperature::fromKelvin(saved.temperature), vapour_fraction));
                if (!derivativesAlong(temperature_quantity, vapour_amount_quantity))
                    return predictionFailed(Prediction::noDerivatives);
                stepT = path_slope * stepP > 0 ? dT : -dT;
            }
            const double step = f * stepT;
            specify(FixedPair::temperatureAndVapourFraction(Temperature::fromKelvin(saved.temperature + step), vapour_fraction));
            estimated_pressure = saved.pressure + path_slope * step;
            extrapolateCompositions(step);
        }

        // A negative pressure is rejected outright. Fractions within round-off of 0 or 1 are
        // snapped onto the bound before the range test.
        if (estimated_pressure >= 0) {
            for (auto* estimate : {&estimated_liquid_composition, &estimated_vapour_composition}) {
                for (double& v : *estimate) {
                    if (v > -1e-15 && v < 0)
                        v = 0;
                    else if (v > 1 && v < 1.000000000000001)
                        v = 1;
                }
            }
            if (compositionsEstimatedWithin(0, 1))
                return Prediction::made;
        }
        // With factor 1, the factors 1, 0.5, ..., 0.015625 are tried, seven predictions. The
        // halving to 0.0078 ends the loop.
        f /= 2;
        if (f < 0.01)
            return Prediction::made;  // the last prediction stands; the solve decides
    }
}

Quenta::Prediction Quenta::estimateNextIsochorPoint(double factor, double dT)
{
    if (!std::isfinite(factor) || !std::isfinite(dT))
        return predictionFailed(Prediction::notFinite);
    if (step_counter == 0)
        predictor.reset();
    else
        predictor.previous_slope = path_slope;
    predictor.prediction_failed = false;
    // Clears the code left by an earlier call, so only this prediction can set it.
    failure_code = equilibrium_failure::none;
    if (!hasPhaseModels())
        return predictionFailed(Prediction::noDerivatives);

    double& stepT = predictor.isochore_dT;
    double& stepP = predictor.isochore_dP;
    double f = factor;
    double temperature_step = 10;  // K
    double pressure_step = 1e6;    // Pa
    // A shorter step repeats the same prediction from the same problem, steps and counts: a
    // prediction of the other kind could turn the step back towards where it came from.
    const FixedPair entry_pair = type_of_problem == problem_type::fixed_P_and_v
                                     ? FixedPair::pressureAndMolarVolume(throughBar(specified_pressure), specified_volume)
                                     : FixedPair::temperatureAndMolarVolume(Temperature::fromKelvin(specified_temperature), specified_volume);
    // Each pass changes the problem through specify, along with the steps, step_counter,
    // isochore_reversed and the mole amounts. Restoring them makes a shortened pass the first
    // prediction scaled by f.
    const PredictorState entry_predictor = predictor;
    const short entry_counter = step_counter;
    const bool entry_reversed = isochore_reversed;

    for (bool shortened = false;; shortened = true) {
        if (shortened) {
            specify(entry_pair);  // the first pass found a type it steps along
            predictor = entry_predictor;
            step_counter = entry_counter;
            isochore_reversed = entry_reversed;
            // The last pass overwrote these with extrapolated amounts. The choice of the vanishing
            // phase at the first point reads them.
            current.liquid_moles = saved.liquid_moles;
            current.vapour_moles = saved.vapour_moles;
        }
        // The phases are put back at the saved point before each Jacobian, because
        // fill_in_the_Jacobian_matrix uses the phases' last evaluation.
        for (FluidPhase* phase : {liquid, vapour}) {
            phase->temperature(saved.temperature);
            phase->pressure(throughBar(saved.pressure));
        }
        liquid->composition(saved.liquid_composition);
        vapour->composition(saved.vapour_composition);
        liquid->calculate_molar_volume();
        vapour->calculate_molar_volume();

        double liquid_slope = 0;  // dnL/dT
        double vapour_slope = 0;  // dnV/dT
        if (type_of_problem == problem_type::fixed_T_and_v) {
            if (!derivativesAlong(temperature_quantity, molar_volume_quantity))
                return predictionFailed(Prediction::noDerivatives);
            path_slope = derivatives[1];
            liquid_slope = derivatives[2];
            vapour_slope = derivatives[3];
        } else if (type_of_problem == problem_type::fixed_P_and_v) {
            if (!derivativesAlong(pressure_quantity, molar_volume_quantity))
                return predictionFailed(Prediction::noDerivatives);
            path_slope = 1 / derivatives[0];
            liquid_slope = 1 / derivatives[2];
            vapour_slope = 1 / derivatives[3];
        } else {
            return predictionFailed(Prediction::otherProblem);
        }

        // At the first point of the curve the direction comes from dT, possibly reversed just
        // below.
        if (step_counter == 0) {
            isochore_reversed = false;
            stepP = path_slope * dT;
            predictor.previous_slope = path_slope;
            stepT = dT;
            // The phase that vanishes at the start must grow in the requested direction, else
            // that direction leaves the two-phase region at once: go the other way. The other
            // phase's amount may fall steeply near a critical point; it says nothing here.
            const double vanishing_slope = current.vapour_moles < current.liquid_moles ? vapour_slope : liquid_slope;
            // Example: vapour is the smaller amount with dnV/dT = -0.02 and dT = +5. The product
            // is -0.1, so the curve starts at -dT instead.
            if (vanishing_slope * dT < 0) {
                stepT = -dT;
                stepP = -path_slope;
                isochore_reversed = true;
                // After a reversal, a later switch of stepping kind uses steps of 1 K or 1e5 Pa
                // instead of 10 K or 1e6 Pa.
                temperature_step = 1;
                pressure_step = 1e5;
            }
        }
        ++step_counter;
        // A slope whose sign differs from the last point's turns the temperature step back, but
        // only on a reversed isochore.
        if (path_slope * predictor.previous_slope < 0 && isochore_reversed) {
            stepT = -stepT;
            // After more than three such turns failure_code is set, while the prediction itself
            // still goes on.
            if (++predictor.reversals > 3)
                failure_code = equilibrium_failure::solve_failed;
        }

        // Same switch between temperature and pressure steps as on the isopleth. Here the phase
        // amounts nL and nV are extrapolated too.
        if (std::fabs(path_slope) >= steep_slope) {
            if (type_of_problem == problem_type::fixed_T_and_v) {
                specify(FixedPair::pressureAndMolarVolume(throughBar(saved.pressure), specified_volume));
                if (!derivativesAlong(pressure_quantity, molar_volume_quantity))
                    return predictionFailed(Prediction::noDerivatives);
                stepP = path_slope * stepT > 0 ? pressure_step : -pressure_step;
            }
            const double step = f * stepP;
            specify(FixedPair::pressureAndMolarVolume(throughBar(saved.pressure + step), specified_volume));
            estimated_temperature = saved.temperature + derivatives[0] * step;
            estimated_pressure = saved.pressure + step;
            extrapolateCompositions(step);
            current.liquid_moles = saved.liquid_moles + derivatives[2] * step;
            current.vapour_moles = saved.vapour_moles + derivatives[3] * step;
        } else {
            if (type_of_problem == problem_type::fixed_P_and_v) {
                specify(FixedPair::temperatureAndMolarVolume(Temperature::fromKelvin(saved.temperature), specified_volume));
                if (!derivativesAlong(temperature_quantity, molar_volume_quantity))
                    return predictionFailed(Prediction::noDerivatives);
                stepT = path_slope * stepP > 0 ? temperature_step : -temperature_step;
            }
            const double step = f * stepT;
            specify(FixedPair::temperatureAndMolarVolume(Temperature::fromKelvin(saved.temperature + step), specified_volume));
            estimated_temperature = saved.temperature + step;
            estimated_pressure = saved.pressure + path_slope * step;
            extrapolateCompositions(step);
            current.liquid_moles = saved.liquid_moles + derivatives[2] * step;
            current.vapour_moles = saved.vapour_moles + derivatives[3] * step;
        }

        // Amounts get a small tolerance outside [0, 1].
        const auto amount_outside = [](double amount) { return amount < -1e-5 || amount > 1.00001; };
        // A negative pressure or an amount out of range halves f, down to 1e-5, before the
        // compositions are checked at all.
        if (estimated_pressure < 0 || amount_outside(current.liquid_moles) || amount_outside(current.vapour_moles)) {
            f /= 2;
            if (f < 1e-5)
                return Prediction::made;
            continue;
        }
        // Compositions get a tolerance of 1e-10. Their failures halve f only down to 1e-4: with
        // factor 1 that is fourteen tries, the last at about 1.2e-4.
        if (compositionsEstimatedWithin(-1e-10, 1.0000000001))
            return Prediction::made;
        f /= 2;
        if (f < 1e-4)
            return Prediction::made;  // the last prediction stands; the solve decides
    }
}

}  // namespace quorvel
