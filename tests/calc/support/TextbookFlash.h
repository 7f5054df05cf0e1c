#pragma once

// A textbook two-phase flash on the textbook Peng-Robinson mixture, sharing no code with
// the engine: Newton's method on the unknowns (ln K_1 .. ln K_n, beta) for
//   ln K_i + ln phi_i(y) - ln phi_i(x) = 0,  sum_i (y_i - x_i) = 0,
// x_i = z_i / (1 + beta (K_i - 1)), y_i = K_i x_i, each phase on its root of lower Gibbs energy
// (so that a light liquid splitting off a heavy one is a liquid), with a Jacobian by central differences and
// the step halved until the residual falls. Starts from Wilson's K-values with their ln K
// shrunk (near a critical point the phases differ little) at several vapour fractions.

#include "TextbookPengRobinson.h"

#include <optional>
#include <vector>

namespace quorvel::textbook {

struct Flash {
    double beta = 0;  // molar vapour fraction
    std::vector<double> x, y;
};

// The split of feed z of the species at T (K) and P (Pa): nothing when no start converges to
// a split with 0 < beta < 1 and phases that differ.
std::optional<Flash> flash(const std::vector<Species>& species, double T, double P, const std::vector<double>& z);
// The split reached by Newton's method from the K-values K and the vapour fraction beta alone:
// the split next to a known one, where others lie near (a flash from Wilson's K-values may
// stop on another one there).
std::optional<Flash> flashFrom(const std::vector<Species>& species, double T, double P, const std::vector<double>& z,
                               const std::vector<double>& K, double beta);

// The split reached by flashFrom from a two-phase state of feed z filling the molar volume v
// (m3/mol) known by one of its phases, w, and the share of v it fills: w's moles from its
// molar volume on its root (vapour says which), the other phase the rest of the feed.
std::optional<Flash> flashFromPhase(const std::vector<Species>& species, double T, double P,
                                    const std::vector<double>& z, double v, const std::vector<double>& w,
                                    double volumeShare, bool vapour);
// The Gibbs energy of the split less that of the feed as one phase, over RT per mole of feed,
// each on its root of lower energy: negative where the split is the stabler state, which
// proves the feed unstable however little it lowers the energy (next to a critical point,
// less than a tangent-plane test's trial resolves).
double splitGibbsEnergy(const std::vector<Species>& species, double T, double P, const std::vector<double>& z,
                        const Flash& split);

// The split of feed z at T (K) and P (Pa) by successive substitution on the K-values from K0:
// x_i = z_i / (K_i - L (K_i - 1)), y_i = K_i x_i with the liquid fraction L of Rachford and
// Rice's equation found by bisection, which resolves a trace of either phase; then
// K_i = phi_i(x) / phi_i(y), each on its root of lower Gibbs energy. Nothing when the iteration
// does not settle or ends on phases that do not differ.
std::optional<Flash> flashBySubstitution(const std::vector<Species>& species, double T, double P,
                                         const std::vector<double>& z, std::vector<double> K0);

// The incipient phase of feed z at T (K) and P (Pa): the amounts W of the trial phase of
// isStable that proves the feed unstable (their sum is above 1 + margin); nothing for a stable feed.
std::optional<std::vector<double>> incipientPhase(const std::vector<Species>& species, double T, double P,
                                                  const std::vector<double>& z, double margin = 1e-8);

// Michelsen's tangent-plane test of feed z at T (K) and P (Pa): whether no trial phase, iterated
// by successive substitution from Wilson's vapour-like and liquid-like K-values and from each
// species nearly pure, lowers the Gibbs energy (each phase on its root of lower energy): a
// trial whose amounts sum to more than 1 + margin at its stationary point proves instability.
// A phase of an equilibrium computed to a solver's tolerance takes a margin above it.
bool isStable(const std::vector<Species>& species, double T, double P, const std::vector<double>& z,
              double margin = 1e-8);

// The same on a mixture of either equation and its interaction coefficients.
double splitGibbsEnergy(const PengRobinsonMixture& mixture, double T, double P, const std::vector<double>& z,
                        const Flash& split);
std::optional<Flash> flashFrom(const PengRobinsonMixture& mixture, double T, double P, const std::vector<double>& z,
                               const std::vector<double>& K, double beta);
std::optional<std::vector<double>> incipientPhase(const PengRobinsonMixture& mixture, double T, double P,
                                                  const std::vector<double>& z, double margin = 1e-8);
bool isStable(const PengRobinsonMixture& mixture, double T, double P, const std::vector<double>& z,
              double margin = 1e-8);
std::optional<Flash> flashBySubstitution(const PengRobinsonMixture& mixture, double T, double P,
                                         const std::vector<double>& z, std::vector<double> K0);

// The stable two-phase split of feed z at T (K) and P (Pa): Newton's flash (at several vapour
// fractions) and successive substitution from every trial phase of the tangent-plane test that
// lowers the Gibbs energy by more than margin, as the lighter and as the heavier phase, until a
// split is reached whose phases both pass the test (to phaseMargin): the tangent plane of such a
// split lies below the Gibbs energy surface everywhere, so that it is the stable state. Nothing
// where there is none: the feed is one phase, or three phases or more.
std::optional<Flash> stableSplit(const PengRobinsonMixture& mixture, double T, double P, const std::vector<double>& z,
                                 double margin = 1e-8, double phaseMargin = 1e-7);

}  // namespace quorvel::textbook
