#pragma once

#include "numeric/Quantities.h"

#include <optional>
#include <vector>

namespace quorvel {

class ClaCubic0;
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
    // The direction in which the feed's amounts change most cheaply there, sqrt(z_i) u_i with u
    // the eigenvector, one per component (0 for those absent): the incipient phase next to the
    // critical point differs from the feed along it, on either side.
    std::vector<double> direction;
};

// The critical point of feed z (mole fractions, zeros allowed) started from T0 and P0 (Pa);
// nothing when the conditions are not met from there. The model's temperature is left at the
// answer; its composition and pressure are not touched.
[[nodiscard]] std::optional<CriticalPointSolution> solveCriticalPoint(ICubic& model, const std::vector<double>& z,
                                                                      Temperature T0, double P0);

// Every critical point of feed z with a molar volume between 1.02 and 10 co-volumes and a
// positive pressure, in the order of their volumes: where the cubic form at the limit of
// stability changes sign along a ladder of volumes, each solved from there. Stable or not (the
// criticality conditions hold inside a two-phase region too). The model's temperature is
// left at the last one tried.
[[nodiscard]] std::vector<CriticalPointSolution> criticalPointsOf(ClaCubic0& model, const std::vector<double>& z);

}  // namespace quorvel
