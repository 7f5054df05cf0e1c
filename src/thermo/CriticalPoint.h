#pragma once

#include <optional>
#include <vector>

namespace quorvel {

class ICubic;

// The critical point of a feed on a two-parameter cubic model, from the criticality
// conditions of Heidemann and Khalil solved as Michelsen proposed: with Q the matrix of
// d ln f_i / d n_j at fixed T and V, the smallest eigenvalue of sqrt(z_i z_j) Q_ij is 0 (the
// limit of stability) and so is the cubic form of the Helmholtz energy along its eigenvector.
// At a molar volume the first is solved in temperature, the second then in volume. The
// volume translation leaves the critical temperature and pressure as they are.
struct CriticalPointSolution {
    double T = 0;  // K
    double P = 0;  // Pa
    double v = 0;  // m3/mol of the untranslated equation
};

// The critical point of feed z (mole fractions, zeros allowed) started from T0 (K) and P0
// (Pa); nothing when the conditions are not met from there. The model's temperature is left
// at the answer; its composition and pressure are not touched.
[[nodiscard]] std::optional<CriticalPointSolution> solveCriticalPoint(ICubic& model, const std::vector<double>& z,
                                                                      double T0, double P0);

}  // namespace quorvel
