#pragma once

// The critical points of a textbook Peng-Robinson mixture by the criticality conditions of
// Heidemann and Khalil (1980), solved as Michelsen (1980) proposed. With Q the matrix of
// d ln f_i / d n_j at fixed T and V (the Hessian of the Helmholtz energy over RT): at a molar
// volume v, the temperature where the smallest eigenvalue of sqrt(z_i z_j) Q_ij is 0 (the
// limit of stability), then the volume where the cubic form along its eigenvector dn,
// d/ds (dn' Q(z + s dn) dn), is 0 too. Derivatives by central differences of the fugacities;
// shares no code with the engine.

#include "TextbookPengRobinson.h"

#include <vector>

namespace quorvel::textbook {

struct CriticalPoint {
    double T;  // K
    double P;  // Pa
    double v;  // m3/mol
};

// The critical points of feed z (every component present) at positive pressure with molar
// volumes between 1.02 and 10 co-volumes, in the order of their volumes: stable or not
// (inside a two-phase region the conditions hold too).
std::vector<CriticalPoint> criticalPoints(const PengRobinsonMixture& mixture, const std::vector<double>& z);

}  // namespace quorvel::textbook
