/*
 * Fits a model's parameters to measured points by weighted least squares, where errors can lie in
 * X and in a second value Z as well as in Y. A caller sets the counts and calls allocate_memory.
 * It then reads the measured values with their deviations or variances, the starting parameters
 * and the perturbations, hands over the model with _setModelToFit, and calls regres. Each
 * iteration evaluates the model (func), differentiates it by central differences (fundr), solves
 * the linearised problem for a step, and searches along that step. summary turns the last inverted
 * parameter matrix into covariances, and every stage can report to an optional history file.
 */
#include "numeric/Fitting.h"

#include "numeric/LinearSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace quorvel {

namespace {

// Relative rounding of a model value: sums of squares below the rounding of the measured
// values mean that the model meets the data.
constexpr double rounding = 1e-14;

// Row i as a span of columns() doubles, the form in which evaluate hands a point's X and
// additional values to the model.
std::span<const double> row(const Matrix& matrix, int i) { return {matrix[i], std::size_t(matrix.columns())}; }

// False, with nothing copied, when the matrix has no column k.
bool copy_column(Matrix& matrix, int k, std::span<const double> values)
{
    if (k < 0 || k >= matrix.columns())
        return false;
    const int count = std::min<int>(matrix.rows(), int(values.size()));
    for (int i = 0; i < count; ++i)
        matrix[i][k] = values[i];
    return true;
}

// Copies as many values as both sizes allow; the tail of target is left as it was.
void copy_values(Vector& target, std::span<const double> values)
{
    std::copy_n(values.begin(), std::min(target.size(), values.size()), target.begin());
}

}  // namespace

Fitting::Fitting() = default;

Fitting::~Fitting()
{
    if (history)
        std::fclose(history);
}

void Fitting::_setModelToFit(Equation* object, ModelFunction function)
{
    model_object = object;
    model_function = function;
}

// Sizes every array from point_count, parameter_count, independent_count and additional_count and
// fills it with zeros. It must therefore follow any change of those counts and come before every
// read_ and set_ call, and calling it again discards values already read. regres refuses to run
// when X_, P_ or additional no longer match the counts.
void Fitting::allocate_memory()
{
    const int np = point_count, npar = parameter_count, nx = independent_count;
    Ym_.assign(np, 0.0);
    Zm_.assign(np, 0.0);
    Y.assign(np, 0.0);
    Z.assign(np, 0.0);
    Xm_ = Matrix(np, nx);
    X_ = Matrix(np, nx);
    additional = Matrix(np, additional_count);
    varY.assign(np, 0.0);
    varZ.assign(np, 0.0);
    sdY.assign(np, 0.0);
    sdZ.assign(np, 0.0);
    varX = Matrix(np, nx);
    sdX_ = Matrix(np, nx);
    P_.assign(npar, 0.0);
    dP.assign(npar, 0.0);
    dX.assign(nx, 0.0);
    Fx = Matrix(np, nx);
    Gx = Matrix(np, nx);
    Fp = Matrix(np, npar);
    Gp = Matrix(np, npar);
    covariance = Matrix(npar, npar);
    correlation_ = Matrix(npar, npar);
    standard_deviation_.assign(npar, 0.0);
    deviation_X = Matrix(np, nx);
    deviation_Y.assign(np, 0.0);
    deviation_Z.assign(np, 0.0);
    delX = Matrix(np, nx);
    delp.assign(npar, 0.0);
    D.assign(np, Matrix(nx, nx));
    S.assign(np, Matrix(nx, npar));
    dummy.assign(np, Matrix(npar, nx));
    C.assign(npar, 0.0);
    U.assign(npar, 0.0);
    CC = Matrix(npar, npar);
    D_work = Matrix(nx, nx);
    TT = Matrix(npar, npar);
    Q = Matrix(np, nx);
    FpdP.assign(np, 0.0);
    GpdP.assign(np, 0.0);
    FxdX.assign(np, 0.0);
    GxdX.assign(np, 0.0);
}

void Fitting::read_Xm(int k, std::span<const double> values) { copy_column(Xm_, k, values); }
void Fitting::read_Ym(std::span<const double> values) { copy_values(Ym_, values); }
void Fitting::read_Zm(std::span<const double> values) { copy_values(Zm_, values); }

// The deviations are squared into varX, the variances that sum_of_squares and the elimination
// divide by: a deviation of 0.2 gives a weight of 1/0.04 = 25.
void Fitting::read_sdX(int k, std::span<const double> values)
{
    if (!copy_column(sdX_, k, values))
        return;
    for (int i = 0; i < sdX_.rows(); ++i)
        varX[i][k] = sdX_[i][k] * sdX_[i][k];
}

void Fitting::read_sdY(std::span<const double> values)
{
    copy_values(sdY, values);
    for (std::size_t i = 0; i < sdY.size(); ++i)
        varY[i] = sdY[i] * sdY[i];
}

void Fitting::read_sdZ(std::span<const double> values)
{
    copy_values(sdZ, values);
    for (std::size_t i = 0; i < sdZ.size(); ++i)
        varZ[i] = sdZ[i] * sdZ[i];
}

// The reverse of read_sdX: the variances are read, and their square roots are kept as the matching
// standard deviations.
void Fitting::read_EvX(int k, std::span<const double> values)
{
    if (!copy_column(varX, k, values))
        return;
    for (int i = 0; i < varX.rows(); ++i)
        sdX_[i][k] = std::sqrt(varX[i][k]);
}

void Fitting::read_EvY(std::span<const double> values)
{
    copy_values(varY, values);
    for (std::size_t i = 0; i < varY.size(); ++i)
        sdY[i] = std::sqrt(varY[i]);
}

void Fitting::read_EvZ(std::span<const double> values)
{
    copy_values(varZ, values);
    for (std::size_t i = 0; i < varZ.size(); ++i)
        sdZ[i] = std::sqrt(varZ[i]);
}

void Fitting::set_initial_parameters(std::span<const double> values) { copy_values(P_, values); }
void Fitting::set_parameters_pertubation(std::span<const double> values) { copy_values(dP, values); }
void Fitting::set_variables_pertubation(std::span<const double> values) { copy_values(dX, values); }

// A point outside the rows is ignored; at most additional_count values are copied, and any the
// span lacks keep their former values.
void Fitting::read_additional_parameters(int point, std::span<const double> values)
{
    if (point < 0 || point >= additional.rows())
        return;
    const int count = std::min<int>(additional_count, int(values.size()));
    std::copy_n(values.begin(), count, additional[point]);
}

// printf-style output to the history file; without one, every report of this class is dropped.
void Fitting::say(const char* format, ...) const
{
    if (!history)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(history, format, arguments);
    va_end(arguments);
}

// The new file is opened (and truncated) before the old one is closed, so a path that cannot be
// opened leaves the previous history in place.
bool Fitting::set_history(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    if (history)
        std::fclose(history);
    history = file;
    return true;
}

// Returns the path written to, or an empty path when the folder has none or the file cannot be
// opened.
std::filesystem::path Fitting::set_history_folder(const DiagnosticFolder& folder, std::string_view suffix)
{
    const std::filesystem::path path = folder.file("fitting", suffix, ".txt");
    return !path.empty() && set_history(path.string()) ? path : std::filesystem::path();
}

// Without a model the point counts as failed; otherwise the model itself decides, and this call
// never clears failed.
void Fitting::evaluate(std::span<const double> x, std::span<const double> p, double& y, double& z,
                       std::span<const double> additional_values, bool& failed)
{
    if (model_object == nullptr || model_function == nullptr) {
        failed = true;
        return;
    }
    (model_object->*model_function)(x, p, y, z, additional_values, failed);
}

// Stops at the first point that fails; evaluation_failed then stays set until regres or
// calculate_new_parameters clears it.
void Fitting::func()
{
    for (int i = 0; i < point_count; ++i) {
        evaluate(row(X_, i), P_, Y[i], Z[i], row(additional, i), evaluation_failed);
        if (evaluation_failed)
            return;
    }
}

// Central differences, with each parameter and variable restored after its two evaluations: for y
// = p^2 at p = 3 and dP = 0.1, (9.61 - 8.41) / 0.2 = 6. Failures along the way accumulate in
// evaluation_failed, which regres reads after the whole pass.
void Fitting::fundr()
{
    for (int i = 0; i < point_count; ++i) {
        double y_plus = 0, y_minus = 0, z_plus = 0, z_minus = 0;
        for (int a = 0; a < parameter_count; ++a) {
            const double held = P_[a];
            P_[a] = held + dP[a];
            evaluate(row(X_, i), P_, y_plus, z_plus, row(additional, i), evaluation_failed);
            P_[a] = held - dP[a];
            evaluate(row(X_, i), P_, y_minus, z_minus, row(additional, i), evaluation_failed);
            P_[a] = held;
            Fp[i][a] = (y_plus - y_minus) / (2 * dP[a]);
            if (has_z_terms())
                Gp[i][a] = (z_plus - z_minus) / (2 * dP[a]);
        }
        if (!has_x_terms())
            continue;
        for (int k = 0; k < independent_count; ++k) {
            const double held = X_[i][k];
            X_[i][k] = held + dX[k];
            evaluate(row(X_, i), P_, y_plus, z_plus, row(additional, i), evaluation_failed);
            X_[i][k] = held - dX[k];
            evaluate(row(X_, i), P_, y_minus, z_minus, row(additional, i), evaluation_failed);
            X_[i][k] = held;
            Fx[i][k] = (y_plus - y_minus) / (2 * dX[k]);
            if (type_of_regression == Regression::errors_in_x_y_and_z)
                Gx[i][k] = (z_plus - z_minus) / (2 * dX[k]);
        }
    }
}

// Each residual is weighted by its variance: Y = 2.5 against Ym = 2 with varY = 0.25 adds 0.25 /
// 0.25 = 1.
double Fitting::sum_of_squares() const
{
    double sum = 0;
    for (int i = 0; i < point_count; ++i) {
        if (has_x_terms())
            for (int k = 0; k < independent_count; ++k) {
                const double deviation = X_[i][k] - Xm_[i][k];
                sum += deviation * deviation / varX[i][k];
            }
        sum += (Y[i] - Ym_[i]) * (Y[i] - Ym_[i]) / varY[i];
        if (has_z_terms())
            sum += (Z[i] - Zm_[i]) * (Z[i] - Zm_[i]) / varZ[i];
    }
    return sum;
}

// What the sum of squares would be if each residual were the rounding of its measured value: Ym =
// 100 with varY = 1 adds (1e-14 * 100)^2 = 1e-24. At or below this level the line search takes the
// fit as exact.
double Fitting::rounding_level() const
{
    double level = 0;
    for (int i = 0; i < point_count; ++i) {
        if (has_x_terms())
            for (int k = 0; k < independent_count; ++k)
                level += std::pow(rounding * Xm_[i][k], 2) / varX[i][k];
        level += std::pow(rounding * Ym_[i], 2) / varY[i];
        if (has_z_terms())
            level += std::pow(rounding * Zm_[i], 2) / varZ[i];
    }
    return level;
}

bool Fitting::allocated_for_the_counts() const
{
    return X_.rows() == point_count && X_.columns() == independent_count && int(P_.size()) == parameter_count &&
           additional.rows() == point_count && additional.columns() == additional_count;
}

// Each shortening divides the step factor by step_divisor until it falls below a floor:
// a divisor of 1 or less, or a factor that is not a positive number, never gets there.
bool Fitting::step_settings_usable() const
{
    return step_divisor > 1 && std::isfinite(step_divisor) && initial_step > 0 && std::isfinite(initial_step);
}

Fitting::Status Fitting::regres()
{
    if (!allocated_for_the_counts()) {
        say("The arrays do not match the counts: allocate_memory must follow them.\n");
        return run_status = Status::not_run;
    }
    if (!step_settings_usable()) {
        say("The step divisor must be a number above 1 and the initial step a positive number.\n");
        return run_status = Status::unusable_step_settings;
    }
    // The estimates start at the measured values, and run_status starts as converged, so that only
    // a failure or the iteration cap changes what is returned.
    evaluation_failed = false;
    iteration_ = 0;
    inner_iteration = 0;
    converged = false;  // every run starts afresh
    accepted = false;
    Y = Ym_;
    Z = Zm_;
    X_ = Xm_;
    delX.fill(0);
    Fx.fill(0);
    Gx.fill(0);
    Fp.fill(0);
    Gp.fill(0);

    run_status = Status::converged;
    while (!converged) {
        // Each outer iteration starts its line search from the full initial_step;
        // limite_variations_of_parameters and the line search only ever shrink al.
        al = initial_step;
        func();
        if (!evaluation_failed)
            fundr();
        if (evaluation_failed) {
            say("Error in function evaluation\n");
            return run_status = Status::evaluation_failed;
        }
        ssq = sum_of_squares();
        print();
        ++iteration_;

        // On failure, solve_linearised_step has already set run_status, and summary is skipped.
        if (!solve_linearised_step())
            return run_status;
        report_step();
        // dsl adds up each weighted residual times the step's linearised change of its value. When
        // it is not negative, the step would not lower the sum of squares to first order, so every
        // component is reversed.
        if (dsl >= 0) {  // always step downhill
            dsl = -dsl;
            for (int i = 0; i < point_count; ++i)
                for (int k = 0; k < independent_count; ++k)
                    delX[i][k] = -delX[i][k];
            for (double& change : delp)
                change = -change;
        }
        limite_variations_of_parameters();
        calculate_new_parameters();

        // The cap is checked only after a full line search, so maximum_number_of_iterations + 1
        // iterations run before the break; summary still reports the last estimates.
        if (!converged && iteration_ > maximum_number_of_iterations) {
            say("Maximum iteration exceeded %d\n", iteration_);
            run_status = Status::iteration_cap;
            break;
        }
    }
    summary();
    return run_status;
}

// Solves the linearised normal equations in two stages. First, each point's X corrections are
// eliminated, which leaves an npar by npar system for the parameter change delp. Then the X
// corrections delX are recovered from delp.
bool Fitting::solve_linearised_step()
{
    const int np = point_count, npar = parameter_count, nx = independent_count;
    const bool x_terms = has_x_terms(), z_terms = has_z_terms();

    for (int i = 0; i < np; ++i) {
        if (x_terms)
            for (int k = 0; k < nx; ++k)
                deviation_X[i][k] = X_[i][k] - Xm_[i][k];
        deviation_Y[i] = Y[i] - Ym_[i];
        if (z_terms)
            deviation_Z[i] = Z[i] - Zm_[i];
    }

    // The corrections of the true values are eliminated point by point.
    if (x_terms) {
        // D holds, for each point, the inverse of its matrix of X weights: the direct 1/varX plus
        // the terms from Y (and Z) through Fx (and Gx). Q is the gradient of the point's residuals
        // with respect to its X, and S couples its X with the parameters.
        for (int i = 0; i < np; ++i) {
            for (int k = 0; k < nx; ++k)
                for (int l = 0; l < nx; ++l) {
                    double a = Fx[i][k] * Fx[i][l] / varY[i];
                    if (z_terms)
                        a += Gx[i][k] * Gx[i][l] / varZ[i];
                    if (k == l)
                        a += 1 / varX[i][k];
                    D_work[k][l] = a;
                }
            if (inverse(D_work, nx) != LinearSystemOutcome::solved) {
                say("Ill-defined variable matrix\n");
                run_status = Status::ill_defined_variables;
                return false;
            }
            D[i] = D_work;
            for (int k = 0; k < nx; ++k) {
                Q[i][k] = deviation_X[i][k] / varX[i][k] + Fx[i][k] * deviation_Y[i] / varY[i];
                if (z_terms)
                    Q[i][k] += Gx[i][k] * deviation_Z[i] / varZ[i];
                for (int a = 0; a < npar; ++a) {
                    S[i][k][a] = Fx[i][k] * Fp[i][a] / varY[i];
                    if (z_terms)
                        S[i][k][a] += Gx[i][k] * Gp[i][a] / varZ[i];
                }
            }
        }
    }

    // TT is the parameter normal matrix, and U is the gradient of the weighted Y (and Z) residuals
    // with respect to the parameters.
    for (int a = 0; a < npar; ++a) {
        U[a] = 0;
        for (int b = 0; b < npar; ++b)
            TT[a][b] = 0;
        for (int i = 0; i < np; ++i) {
            U[a] += Fp[i][a] * deviation_Y[i] / varY[i];
            if (z_terms)
                U[a] += Gp[i][a] * deviation_Z[i] / varZ[i];
            for (int b = 0; b < npar; ++b) {
                TT[a][b] += Fp[i][a] * Fp[i][b] / varY[i];
                if (z_terms)
                    TT[a][b] += Gp[i][a] * Gp[i][b] / varZ[i];
            }
        }
    }

    // CC becomes TT minus S^T D S for each point, and C becomes -U plus S^T D Q: the reduced
    // system left once the X corrections are eliminated.
    CC = TT;
    for (int a = 0; a < npar; ++a)
        C[a] = -U[a];
    if (x_terms) {
        for (int i = 0; i < np; ++i) {
            for (int a = 0; a < npar; ++a)
                for (int k = 0; k < nx; ++k) {
                    double sum = 0;
                    for (int l = 0; l < nx; ++l)
                        sum += S[i][l][a] * D[i][l][k];
                    dummy[i][a][k] = sum;
                }
            for (int a = 0; a < npar; ++a) {
                for (int b = 0; b < npar; ++b)
                    for (int k = 0; k < nx; ++k)
                        CC[a][b] -= dummy[i][a][k] * S[i][k][b];
                for (int k = 0; k < nx; ++k)
                    C[a] += dummy[i][a][k] * Q[i][k];
            }
        }
    }

    // After inverse, CC gives delp here and, through summary, the covariance, so nothing may
    // change it between this step and summary.
    if (inverse(CC, npar) != LinearSystemOutcome::solved) {
        say("Ill-defined parameter matrix\n");
        run_status = Status::ill_defined_parameters;
        return false;
    }
    for (int a = 0; a < npar; ++a) {
        delp[a] = 0;
        for (int b = 0; b < npar; ++b)
            delp[a] += CC[a][b] * C[b];
    }

    // With delp known, each point's Q gains its parameter term and delX = -D Q. dsl adds each
    // weighted residual times the linearised change of its value, for example FxdX + FpdP for Y.
    dsl = 0;
    for (int i = 0; i < np; ++i) {
        FpdP[i] = GpdP[i] = FxdX[i] = GxdX[i] = 0;
        for (int a = 0; a < npar; ++a) {
            FpdP[i] += Fp[i][a] * delp[a];
            if (z_terms)
                GpdP[i] += Gp[i][a] * delp[a];
        }
        if (x_terms) {
            for (int k = 0; k < nx; ++k)
                for (int a = 0; a < npar; ++a)
                    Q[i][k] += S[i][k][a] * delp[a];
            for (int k = 0; k < nx; ++k) {
                delX[i][k] = 0;
                for (int l = 0; l < nx; ++l)
                    delX[i][k] -= D[i][k][l] * Q[i][l];
                FxdX[i] += Fx[i][k] * delX[i][k];
                if (z_terms)
                    GxdX[i] += Gx[i][k] * delX[i][k];
                dsl += deviation_X[i][k] * delX[i][k] / varX[i][k];
            }
        }
        dsl += deviation_Y[i] * (FxdX[i] + FpdP[i]) / varY[i];
        if (z_terms)
            dsl += deviation_Z[i] * (GxdX[i] + GpdP[i]) / varZ[i];
    }
    return true;
}

// For each estimated X that the step would push below zero, al is divided by step_divisor once,
// and the search gives up when al falls below 1e-4. Then al is divided once more for each
// parameter whose change reaches maximum_parameter_change: with delp = 2, a limit of 0.5, al = 1
// and a divisor of 2, one division leaves al * delp = 1, still above the limit. Below 1e-5, the
// parameter stage only writes a message.
void Fitting::limite_variations_of_parameters()
{
    if (has_x_terms() && keep_variables_non_negative) {
        for (int i = 0; i < point_count; ++i)
            for (int k = 0; k < independent_count; ++k) {
                if (X_[i][k] + al * delX[i][k] >= 0)
                    continue;
                al /= step_divisor;
                if (al < 1e-4) {
                    say("delX too big, it = %d al = %lg \n", iteration_, al);
                    return;
                }
            }
    }
    for (int a = 0; a < parameter_count; ++a) {
        if (std::fabs(delp[a] * al) < maximum_parameter_change)
            continue;
        al /= step_divisor;
        if (al < 1e-5)
            say("delP too big, it = %d al = %lg \n", iteration_, al);
    }
}

// Moves the estimates by factor times the step; calls add up, so the line search moves back rather
// than starting again from a saved point.
void Fitting::move_trial_point(double factor)
{
    if (has_x_terms())
        for (int i = 0; i < point_count; ++i)
            for (int k = 0; k < independent_count; ++k)
                X_[i][k] += factor * delX[i][k];
    for (int a = 0; a < parameter_count; ++a)
        P_[a] += factor * delp[a];
}

// A backtracking line search along the step from the current estimates. A failed evaluation counts
// as a sum of squares of 1e20, so that trial is rejected and al shrinks.
void Fitting::calculate_new_parameters()
{
    move_trial_point(al);
    inner_iteration = 0;
    accepted = false;
    const double zero_level = rounding_level();
    do {
        ++inner_iteration;
        // Gives up with accepted still false and the estimates left at the last trial point;
        // regres then starts its next iteration from there.
        if (al < 1e-5) {
            say(
                         "Linearized function does not sufficiently approximate true function, it = %d, al = %lg\n",
                         iteration_, al);
            return;
        }
        func();
        if (evaluation_failed) {
            ssqn = 1e20;
            evaluation_failed = false;
        } else {
            ssqn = sum_of_squares();
        }
        if (inner_iteration == 1 && writes(History::line_search))
            say("al ssqn \n %lg  %lg \n", al, ssqn);
        dS = ssqn - ssq;
        // A model that meets the data (within rounding) cannot do better.
        const bool exact_fit = ssqn <= zero_level;

        if (inner_iteration == 1) {
            // No acceptance test yet: the next pass evaluates the same point again.
            if (exact_fit || std::fabs(dS) / ssqn < relative_tolerance)
                converged = true;
            continue;
        }
        // Accepts when the sum of squares falls by at least decrease_ratio times the fall that the
        // quadratic model predicts at fraction al: at al = 0.5 the threshold is 0.75 *
        // decrease_ratio * dsl, with dsl negative.
        if (dS <= 0 && (exact_fit || dS - decrease_ratio * (2 * al - al * al) * dsl < 0)) {
            accepted = true;
            relative_change = (ssq - ssqn) / ssqn;
            if (exact_fit || std::fabs(relative_change) < relative_tolerance)
                converged = true;
        } else {
            // Moves back from the old fraction to the new one: with al = 1 and a divisor of 2, al
            // becomes 0.5, and the move of -(2 - 1) * 0.5 leaves the estimates half a step from
            // the start.
            al /= step_divisor;
            move_trial_point(-(step_divisor - 1) * al);
        }
    } while (!accepted);
}

void Fitting::print()
{
    if (writes(History::iterations)) {
        say("Iteration %d  \nSum of the squares %lg\n  Parameters ", iteration_, ssq);
        for (double parameter : P_)
            say("%lg ", parameter);
        say("\n\n");
    }
    if (writes(History::points)) {
        say("Estimated true values of variables\n");
        static const char* const headers[] = {
            "i\t\tX\t\tXm\t\tY\t\tYm\t\tZ\t\tZm\n",
            "i\t\tX\t\tXm\t\tY\t\tYm\n",
            "i\t\tY\t\tYm\t\tZ\t\tZm\n",
            "i\t\tY\t\tYm\n",
        };
        // The header is picked by the numeric value of type_of_regression, so the order of these
        // rows follows the order of Regression's enumerators.
        say("%s", headers[static_cast<int>(type_of_regression)]);
        for (int i = 0; i < point_count; ++i) {
            say("%d\t\t", i);
            if (has_x_terms())
                for (int k = 0; k < independent_count; ++k)
                    say("%12lg\t\t%12lg\t\t", X_[i][k], Xm_[i][k]);
            if (has_z_terms())
                say("%12lg\t\t%12lg\t\t%12lg\t\t%12lg\n", Y[i], Ym_[i], Z[i], Zm_[i]);
            else
                say("%12lg\t\t%12lg\n", Y[i], Ym_[i]);
        }
        say("\n");
    }
    if (writes(History::derivatives)) {
        if (has_x_terms()) {
            say("Derivatives with respect to the variables\n");
            const bool z_terms = type_of_regression == Regression::errors_in_x_y_and_z;
            say(z_terms ? "i\t\tdFx\t\tdGx\n" : "i\t\tdFx\n");
            for (int i = 0; i < point_count; ++i) {
                say("%d\t\t", i);
                for (int k = 0; k < independent_count; ++k)
                    say("%12lg\t\t", Fx[i][k]);
                if (z_terms)
                    for (int k = 0; k < independent_count; ++k)
                        say("%12lg\t\t", Gx[i][k]);
                say("\n");
            }
            say("\n");
        }
        say("Derivatives with respect to the parameters\n");
        say(has_z_terms() ? "i\t\tdFp\t\tdGp\n" : "i\t\tdFp\n");
        for (int i = 0; i < point_count; ++i) {
            say("%d\t\t", i);
            for (int a = 0; a < parameter_count; ++a)
                say("%12lg\t\t", Fp[i][a]);
            if (has_z_terms())
                for (int a = 0; a < parameter_count; ++a)
                    say("%12lg\t\t", Gp[i][a]);
            say("\n");
        }
    }
}

// dsl and delp are written whenever a history exists; the X changes are written only when
// variable_changes is asked for.
void Fitting::report_step()
{
    say("\n\nDelta linearized sum of squares = %lg\n", dsl);
    say("Changes in parameters\n");
    for (double change : delp)
        say("%lg\t", change);
    say("\n");
    if (writes(History::variable_changes) && has_x_terms()) {
        say("Changes in independent variables\n");
        for (int i = 0; i < point_count; ++i) {
            for (int k = 0; k < independent_count; ++k)
                say("%lg\t\t", delX[i][k]);
            say("\n");
        }
    }
}

namespace {

void write_rows(std::FILE* file, const Matrix& matrix)
{
    for (int a = 0; a < matrix.rows(); ++a) {
        for (int b = 0; b < matrix.columns(); ++b)
            std::fprintf(file, "%lg  ", matrix[a][b]);
        std::fprintf(file, "\n");
    }
}

}  // namespace

// The variance divides the last line search's ssqn by the degrees of freedom (12 over 10 points
// and 4 parameters gives 2), and the covariance is that variance times the inverted CC. The sum
// printed below is ssq from the last outer iteration.
void Fitting::summary()
{
    const int npar = parameter_count;
    const int degrees_of_freedom = point_count - npar;
    // Without more points than parameters the variance of the fit is undefined.
    variance_ = degrees_of_freedom > 0 ? ssqn / degrees_of_freedom : std::numeric_limits<double>::quiet_NaN();
    for (int a = 0; a < npar; ++a)
        for (int b = 0; b < npar; ++b)
            covariance[a][b] = variance_ * CC[a][b];
    for (int a = 0; a < npar; ++a)
        standard_deviation_[a] = std::sqrt(covariance[a][a]);
    for (int a = 0; a < npar; ++a)
        for (int b = 0; b < npar; ++b)
            correlation_[a][b] = covariance[a][b] / (standard_deviation_[a] * standard_deviation_[b]);

    say("\nRegression summary\n\n");
    say("Sum of the squares of the weighted residuals : %lg\n\n", ssq);
    if (degrees_of_freedom > 0)
        say("Estimated variance of the fit : %lg\n", variance_);
    else
        say("Estimated variance of the fit : undefined (%d points for %d parameters)\n",
                     point_count, npar);
    say("Estimated parameters\t: ");
    for (double parameter : P_)
        say("%lg\t", parameter);
    say(" \n\n");
    say("Standard deviations : \n\n ");
    for (double deviation : standard_deviation_)
        say("%lg ", deviation);
    say("\n\nCovariance matrix ");
    if (history)
        write_rows(history, covariance);
    say("\nCorrelation coefficient matrix ");
    if (history) {
        write_rows(history, correlation_);
        std::fflush(history);
    }
}

}  // namespace quorvel
