#pragma once

#include "numeric/Matrix.h"
#include "numeric/Newton.h"
#include "thermo/FixedStateStep.h"
#include "thermo/IdealMixture.h"
#include "thermo/PredictorState.h"
#include "thermo/TrivialSplit.h"
#include "thermo/FixedPair.h"

#include <array>
#include <span>

namespace quorvel {

// Rigorous two-phase equilibrium: 2n+4 equations in the variables
// U = [T, P, nL, nV, x_0..x_n-1, y_0..y_n-1] solved by a damped Newton iteration with an
// analytic Jacobian:
//   nL x_i + nV y_i = feed_i,  fV_i = fL_i,  sum(x_i - y_i) = 0,  nL + nV = feed,
// and two specification equations chosen by the type of problem.
// Also traces isopleths and isochores by predictor steps from the derivatives of the
// converged solution along the curve.
class Quenta : public IdealMixture {
public:
    // The constrained quantities (VLE.h) by their names, as Quenta::temperature_quantity.
    using enum Quantity;

    Quenta();
    Quenta(FluidPhase& a, FluidPhase& b);
    ~Quenta() override;

    void number_of_components(short n) override;
    void set_type_of_problem(problem_type t) override;
    void set_initialization_flag(initialization flag) override;
    void initialize() override;
    void calculateVLE() override;

    // Solves the problem the state poses from ideal-mixture start values: the solution, or the
    // failure (also in failure_code).
    [[nodiscard]] SolveResult solveFromIdealMixture(const FixedPair& state);

    // The system handed to newton.
    void calculate_vector_function(std::span<const double> U, std::span<double> G, Matrix& J, bool& failed,
                                   Evaluation evaluation, void* data);
    // Jacobian of the 2n+2 equilibrium rows from the phases' last evaluation; the two
    // specification rows are left 0.
    void fill_in_the_Jacobian_matrix(Matrix& J);
    bool the_calculated_vector_is_not_good();
    bool is_it_the_trivial_solution() const;
    // The sum of |x_i - y_i| below which an iterate is the trivial solution (for a feed of
    // which no component is more than 90 %; less for one nearly all one component).
    [[nodiscard]] double trivialDistance() const { return trivial_distance; }
    void setTrivialDistance(double distance) { trivial_distance = distance; }
    // The present component (feed fraction above 0) of lowest critical temperature.
    void searchMostVolatileComponent();

    // Derivatives of all variables with respect to quantity code1 along the curve where
    // quantity code2 stays fixed: solved, singular (also for a solution that is not finite),
    // or empty without phase models or variables.
    [[nodiscard]] LinearSystemOutcome calculate_derivatives(std::span<double> dU, Quantity code1, Quantity code2);
    // The Newton step J x = b of the equilibrium system: each component's material balance
    // gives one of its two mole-fraction steps from the other (the one of the larger
    // coefficient goes), which leaves a dense system of n + 4 unknowns instead of 2n + 4.
    // Falls back to the dense elimination of the whole system when a balance row is empty.
    [[nodiscard]] LinearSystemOutcome solveNewtonStep(Matrix& J, std::span<double> b, std::span<double> x);
    std::vector<std::vector<int>> sparseRowsOfTheJacobian() const;
    // The two specification rows of the Jacobian: 2n+2 and 2n+3.
    enum class SpecificationRow { first, second };
    // Jacobian row of one specified quantity.
    void set_constraint(Matrix& J, Quantity code, SpecificationRow which);

    // Whether a predictor step made start values, and why not.
    enum class Prediction : std::int8_t {
        made,
        notFinite,      // a step or factor that is not a finite number
        otherProblem,   // a type of problem the predictor does not step along
        noDerivatives,  // no phase models, or a singular derivative system
    };
    // Start values of the next point of an isopleth (types 13 and 23) or an isochore
    // (types 14 and 24) from the saved state. Where no prediction could be made,
    // failure_code is 1 and the next calculateVLE fails without solving, unless a type of
    // problem or an initialization flag is set first.
    [[nodiscard]] Prediction estimateNextIsoplethPoint(double factor, double dT, double dP);
    [[nodiscard]] Prediction estimateNextIsochorPoint(double factor, double dT);

    // The number of variables and equations, 2n+4.
    [[nodiscard]] short variableCount() const { return variable_count; }
    // dP/dT of the current curve at the saved point, Pa/K.
    [[nodiscard]] double pathSlope() const { return path_slope; }
    [[nodiscard]] int mostVolatileComponent() const { return most_volatile_component; }
    // The isochore started against the requested direction.
    [[nodiscard]] bool isochoreReversed() const { return isochore_reversed; }
    void setIsochoreReversed(bool reversed) { isochore_reversed = reversed; }
    // The Newton solver of the equilibrium system and its last solve.
    [[nodiscard]] const Newton& solver() const { return newton; }

    // Sets the type of problem the state poses and its two fixed values with their setters:
    // the one way a solve is posed.
    void specify(const FixedPair& state);

    // What the searches that drive the equilibrium from outside set for a while.
    // The scaled residual at which a solve stops.
    [[nodiscard]] double solveResidual() const { return newton.epsilon(); }
    void setSolveResidual(double residual) { newton.set_epsilon(residual); }
    // For the life of the scope the solves keep the pressure within [lower, upper] (Pa): a step
    // that would leave goes only part of the way to the bound, so that every iterate, and the
    // answer, lies within.
    class PressureBounds {
    public:
        PressureBounds(Quenta& quenta, double lower, double upper);
        ~PressureBounds();
        PressureBounds(const PressureBounds&) = delete;
        PressureBounds& operator=(const PressureBounds&) = delete;

    private:
        Quenta& mQuenta;
    };

protected:
    Newton newton;
    Vector derivatives;  // of the variables along the curve of the last predictor step

private:
    short variable_count = 0;
    std::array<double, 5> first_constraint{};
    std::array<double, 5> second_constraint{};
    Vector initial_variables;
    Vector maximum_steps;
    Vector derivative_rhs;
    Matrix jacobian;
    double path_slope = 0;
    double trivial_distance = kEngineTrivialDistance;
    int most_volatile_component = 0;
    bool isochore_reversed = false;
    PredictorState predictor;

    // Work space of solveNewtonStep.
    struct ReducedStep {
        Matrix matrix;
        std::vector<double> rhs, solution;
        std::vector<int> eliminated, kept;  // columns of each component's two mole fractions
        // Each balance row divided by its eliminated coefficient: the kept fraction's, nL's
        // and nV's coefficients and the right-hand side.
        std::vector<double> kept_coefficient, liquid_coefficient, vapour_coefficient, balance_rhs;
        // A copy of the whole system, eliminated when a balance row has no pivot: the
        // elimination overwrites its matrix, and the Jacobian keeps its pattern.
        Matrix whole;
    };
    ReducedStep reduced_step;
    // The step of the solves at fixed temperature and pressure, built without the Jacobian.
    FixedStateStep fixed_state_step;
    template <int Rows>
    void reduceRows(const Matrix& J, std::span<const double> b, int first);
    bool fixedStateStepBuilt();
    double equilibriumResiduals(std::span<double> G) const;
    void takeStartValuesFromEstimates();
    void keepCompositionsWithinBounds();
    [[nodiscard]] bool fractionsInsideBand() const;
    [[nodiscard]] bool fractionsClamped();
    void writeSpecificationRow(Matrix& J, int row, const std::array<double, 5>& weights);
    void writeMolarVolumeRow(Matrix& J, int row);
    void writeVolumetricFractionRow(Matrix& J, int row);
    // The derivatives along the curve into `derivatives`: false where there are none.
    [[nodiscard]] bool derivativesAlong(Quantity code1, Quantity code2);
    // No prediction, for the reason given.
    Prediction predictionFailed(Prediction why);
    bool compositionsEstimatedWithin(double low, double high) const;
    void extrapolateCompositions(double step);
};

}  // namespace quorvel
