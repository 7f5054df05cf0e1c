#pragma once

#include "numeric/Matrix.h"
#include "numeric/Newton.h"

#include <span>
#include <vector>

namespace quorvel {

class FluidPhase;

// The Newton step of the two-phase equilibrium at fixed temperature and pressure, built as
// the reduced system directly. Of the 2n + 4 equations in U = [T, P, nL, nV, x, y] the two
// specification rows give the temperature and pressure steps, the sum of the amounts gives
// dnL from dnV, and each material balance the mole-fraction step of the phase of the larger
// amount from the other's: n + 1 unknowns remain, the kept mole fractions and dnV, in the n
// fugacity rows and the row of the sums of the fractions. The system is built from the phase
// models' last evaluation, weighted by the Newton iteration's row weights as it is formed, and
// solved densely; the whole Jacobian is never built.
class FixedStateStep final : public DirectStep {
public:
    // Where the two specification rows of the system are: the row of the temperature first,
    // or of the pressure first.
    enum class Order { temperatureFirst, pressureFirst };

    // From the phases as the evaluation at the iterate left them; they must stay as they are
    // until the step is solved. False, and no step built, when both phase amounts are zero.
    bool build(const FluidPhase& liquid, const FluidPhase& vapour, Order order);
    // The next evaluation builds its Jacobian: no step.
    void forget() { ready = false; }

    [[nodiscard]] bool built() const override { return ready; }
    void jacobianRowSums(std::span<double> sums) const override;
    [[nodiscard]] LinearSystemOutcome solveWeighted(std::span<const double> weights, std::span<double> b,
                                                    std::span<double> x) override;

private:
    void resize(int n);
    // The body of solveWeighted, which as a virtual function cannot have processor-specific forms.
    LinearSystemOutcome solveKernel(std::span<const double> weights, std::span<double> b, std::span<double> x);

    int n = 0;
    bool ready = false;
    bool eliminate_liquid = true;  // the liquid fractions' steps follow from the balances
    Order order = Order::temperatureFirst;
    Matrix reduced;                // (n + 1) x (n + 1), formed weighted by the solve
    std::vector<double> rhs;       // n + 1
    std::vector<double> solution;
    std::vector<double> sums;      // of |J_ij| per row of the whole system
    // The eliminated step of component j is offset[j] + slope * kept_j + along[j] dnV.
    std::vector<double> offset, along;
    double slope = 0;
    double along_sum = 0;
    // Of the phase whose steps are eliminated: its fugacities' composition derivatives, the sign
    // of its columns in the fugacity rows and its amount; the kept phase's derivatives.
    const Matrix* eliminated_dn = nullptr;
    const Matrix* kept_dn = nullptr;
    double eliminated_sign = 0;
    double amount = 0;
    const double* liquid_fractions = nullptr;
    // dfV_i/dT - dfL_i/dT and the same in P: the fugacity rows' columns of T and P.
    std::vector<double> fugacity_dt, fugacity_dp;
};

}  // namespace quorvel
