/*
 * Solves the two-phase flash and the tangent-plane stability test for a Peng-Robinson mixture. The
 * Newton solver takes ln K and the vapour fraction beta as n + 1 unknowns, builds its Jacobian by
 * central differences and halves its steps until the residual falls. flash starts it from scaled
 * Wilson K-values over a range of beta, flashFrom starts it from given K-values, and
 * flashFromPhase derives those K-values from one known phase and its volume share. Trial phases
 * from successive substitution drive both incipientPhase and stableSplit; stableSplit flashes from
 * each trial and accepts only a split whose two phases both pass the test. flashBySubstitution is
 * the plain alternative, using bisection on Rachford and Rice's equation.
 */
#include "TextbookFlash.h"

#include <algorithm>
#include <cmath>

namespace quorvel::textbook {

namespace {

// lnK holds one entry per component, and beta is the vapour mole fraction.
struct State {
    std::vector<double> lnK;
    double beta;
};

struct Phases {
    std::vector<double> x, y;
};

// For any K and beta these x and y satisfy the balance z = (1 - beta) x + beta y. For example, z
// 0.5, K 2 and beta 0.5 give x 1/3 and y 2/3.
Phases phasesOf(const State& s, const std::vector<double>& z)
{
    Phases p{std::vector<double>(z.size()), std::vector<double>(z.size())};
    for (std::size_t i = 0; i < z.size(); ++i) {
        const double K = std::exp(s.lnK[i]);
        p.x[i] = z[i] / (1 + s.beta * (K - 1));
        p.y[i] = K * p.x[i];
    }
    return p;
}

// F_i is zero when the two fugacities match, because ln K_i = ln y_i - ln x_i; F_n is the sum of y
// - x. Any x or y that is not positive (NaN included) makes the whole residual NaN, which norm
// turns into infinity, so the line search rejects that step.
std::vector<double> residual(const PengRobinsonMixture& m, double T, double P, const std::vector<double>& z,
                             const State& s)
{
    const Phases p = phasesOf(s, z);
    const std::size_t n = z.size();
    std::vector<double> F(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        if (!(p.x[i] > 0) || !(p.y[i] > 0))
            return std::vector<double>(n + 1, NAN);
    const std::vector<double> lnL = m.lnPhi(p.x, T, P, Root::stabler);
    const std::vector<double> lnV = m.lnPhi(p.y, T, P, Root::stabler);
    for (std::size_t i = 0; i < n; ++i) {
        F[i] = s.lnK[i] + lnV[i] - lnL[i];
        F[n] += p.y[i] - p.x[i];
    }
    return F;
}

// A sum that is not finite maps to INFINITY, so any comparison with `<` treats it as no better.
double norm(const std::vector<double>& F)
{
    double sum = 0;
    for (double f : F)
        sum += f * f;
    return std::isfinite(sum) ? std::sqrt(sum) : INFINITY;
}


// Success means a norm below 1e-14. Failure means 200 iterations, a Jacobian solveLinear rejects,
// or no halved step that lowers the norm, unless the norm is already below 1e-11 at that point.
std::optional<State> newton(const PengRobinsonMixture& m, double T, double P, const std::vector<double>& z,
                            State s)
{
    const std::size_t n = z.size();
    std::vector<double> F = residual(m, T, P, z, s);
    for (int iteration = 0; iteration < 200; ++iteration) {
        if (norm(F) < 1e-14)
            return s;
        std::vector<std::vector<double>> J(n + 1, std::vector<double>(n + 1));
        for (std::size_t j = 0; j <= n; ++j) {
            // The absolute step 1e-7 is applied to the column's ln K_j, or to beta for the last
            // column.
            const double h = 1e-7;
            State plus = s, minus = s;
            (j < n ? plus.lnK[j] : plus.beta) += h;
            (j < n ? minus.lnK[j] : minus.beta) -= h;
            const std::vector<double> Fp = residual(m, T, P, z, plus);
            const std::vector<double> Fm = residual(m, T, P, z, minus);
            for (std::size_t i = 0; i <= n; ++i)
                J[i][j] = (Fp[i] - Fm[i]) / (2 * h);
        }
        std::vector<double> step(F.size());
        for (std::size_t i = 0; i <= n; ++i)
            step[i] = -F[i];
        if (!solveLinear(J, step))
            return std::nullopt;
        bool improved = false;
        // The factor halves from 1 down to 2^-19, which gives at most 20 tries per iteration.
        for (double factor = 1; factor > 1e-6 && !improved; factor /= 2) {
            State next = s;
            for (std::size_t i = 0; i < n; ++i)
                next.lnK[i] += factor * step[i];
            next.beta += factor * step[n];
            const std::vector<double> Fnext = residual(m, T, P, z, next);
            if (norm(Fnext) < norm(F)) {
                s = next;
                F = Fnext;
                improved = true;
            }
        }
        if (!improved)
            return norm(F) < 1e-11 ? std::optional<State>(s) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Flash> flash(const std::vector<Species>& species, double T, double P, const std::vector<double>& z)
{
    const PengRobinsonMixture mixture(species);
    const std::size_t n = species.size();
    std::vector<double> wilson(n);
    for (std::size_t i = 0; i < n; ++i)
        wilson[i] = std::log(species[i].Pc / P) + 5.373 * (1 + species[i].omega) * (1 - species[i].Tc / T);
    // Five shrink factors times nine beta values give up to 45 starts. Shrinking pulls ln K toward
    // 0 (K toward 1): ln K 2 at shrink 0.1 becomes 0.2.
    for (double shrink : {1.0, 0.3, 0.1, 0.03, 0.01}) {
        for (double beta : {0.5, 0.3, 0.7, 0.1, 0.9, 0.03, 0.97, 0.01, 0.99}) {
            State start{wilson, beta};
            for (double& k : start.lnK)
                k *= shrink;
            const std::optional<State> solved = newton(mixture, T, P, z, start);
            if (!solved || !(solved->beta > 0 && solved->beta < 1))
                continue;
            const Phases p = phasesOf(*solved, z);
            double distance = 0;
            for (std::size_t i = 0; i < n; ++i)
                distance += std::fabs(p.x[i] - p.y[i]);
            // Requiring sum |x - y| above 1e-6 rejects the trivial solution in which both phases
            // equal the feed.
            if (distance > 1e-6)
                return Flash{solved->beta, p.x, p.y};
        }
    }
    return std::nullopt;
}

std::optional<Flash> flashFrom(const std::vector<Species>& species, double T, double P, const std::vector<double>& z,
                               const std::vector<double>& K, double beta)
{
    return flashFrom(PengRobinsonMixture(species), T, P, z, K, beta);
}

std::optional<Flash> flashFrom(const PengRobinsonMixture& mixture, double T, double P, const std::vector<double>& z,
                               const std::vector<double>& K, double beta)
{
    // Every K must be positive, since its log is taken.
    State start{std::vector<double>(K.size()), beta};
    for (std::size_t i = 0; i < K.size(); ++i)
        start.lnK[i] = std::log(K[i]);
    const std::optional<State> solved = newton(mixture, T, P, z, start);
    if (!solved || !(solved->beta > 0 && solved->beta < 1))
        return std::nullopt;
    const Phases p = phasesOf(*solved, z);
    return Flash{solved->beta, p.x, p.y};
}

namespace {

// ln of the fugacity coefficients of composition x on the root of lower Gibbs energy.
std::vector<double> lnPhiOfStablerRoot(const PengRobinsonMixture& m, const std::vector<double>& x, double T, double P)
{
    return m.lnPhi(x, T, P, Root::stabler);
}

// Sum x_i (ln x_i + ln phi_i(x)): the Gibbs energy of x over RT, less the pure components'
// and ln P, on the root of lower energy.
double reducedGibbsEnergy(const PengRobinsonMixture& m, const std::vector<double>& x, double T, double P)
{
    const std::vector<double> lnPhi = lnPhiOfStablerRoot(m, x, T, P);
    double g = 0;
    // Absent components add nothing, which is the limit of x ln x as x goes to 0.
    for (std::size_t i = 0; i < x.size(); ++i)
        g += x[i] > 0 ? x[i] * (std::log(x[i]) + lnPhi[i]) : 0;
    return g;
}

}  // namespace

std::optional<Flash> flashFromPhase(const std::vector<Species>& species, double T, double P,
                                    const std::vector<double>& z, double v, const std::vector<double>& w,
                                    double volumeShare, bool vapour)
{
    // The known phase's molar volume is taken on the vapour or liquid root as `vapour` says;
    // without such a root there is no flash.
    const std::optional<double> vw =
        PengRobinsonMixture(species).molarVolume(T, P, w, vapour ? Root::vapour : Root::liquid);
    if (!vw)
        return std::nullopt;
    // If v is the feed's molar volume, volumeShare * v is the phase's volume per mole of feed, and
    // dividing by vw gives its mole share.
    const double share = volumeShare * v / *vw;
    std::vector<double> K(z.size());
    for (std::size_t i = 0; i < K.size(); ++i) {
        // rest is the other phase's composition by material balance, floored at 1e-12 z_i so that
        // K stays positive. For example, z 0.3, w 0.5 and share 0.2 give rest (0.3 - 0.1) / 0.8 =
        // 0.25.
        const double rest = std::max((z[i] - share * w[i]) / (1 - share), 1e-12 * z[i]);
        K[i] = vapour ? w[i] / rest : rest / w[i];
    }
    // beta counts vapour, so it is share when the known phase is the vapour and 1 - share
    // otherwise.
    return flashFrom(species, T, P, z, K, vapour ? share : 1 - share);
}

double splitGibbsEnergy(const std::vector<Species>& species, double T, double P, const std::vector<double>& z,
                        const Flash& split)
{
    return splitGibbsEnergy(PengRobinsonMixture(species), T, P, z, split);
}

double splitGibbsEnergy(const PengRobinsonMixture& m, double T, double P, const std::vector<double>& z,
                        const Flash& split)
{
    // A negative value means the split lies below the feed's Gibbs energy.
    return split.beta * reducedGibbsEnergy(m, split.y, T, P) + (1 - split.beta) * reducedGibbsEnergy(m, split.x, T, P)
           - reducedGibbsEnergy(m, z, T, P);
}

std::optional<std::vector<double>> incipientPhase(const std::vector<Species>& species, double T, double P,
                                                  const std::vector<double>& z, double margin)
{
    return incipientPhase(PengRobinsonMixture(species), T, P, z, margin);
}

namespace {

// The trial phases of the tangent-plane test of feed z at T (K) and P (Pa), each iterated by
// successive substitution from Wilson's vapour-like and liquid-like K-values and from each species
// nearly pure, whose amounts sum to more than 1 + margin at their stationary points, away from the
// feed: all of them, or the first alone.
std::vector<std::vector<double>> trialPhases(const PengRobinsonMixture& m, double T, double P,
                                             const std::vector<double>& z, double margin, bool firstAlone)
{
    const std::size_t n = z.size();
    const std::vector<double> lnPhiZ = lnPhiOfStablerRoot(m, z, T, P);
    // d_i = ln z_i + ln phi_i(z): a trial W lowers the Gibbs energy when sum W_i > 1 at the
    // fixed point of ln W_i = d_i - ln phi_i(w), w = W / sum W.
    std::vector<std::vector<double>> trials;
    std::vector<double> vapourLike(n), liquidLike(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Species& s = m.species(int(i));
        // These are Wilson's K-values; multiplying by them gives a vapour-like trial, and dividing
        // by them a liquid-like one.
        const double K = s.Pc / P * std::exp(5.373 * (1 + s.omega) * (1 - s.Tc / T));
        vapourLike[i] = z[i] * K;
        liquidLike[i] = z[i] / K;
    }
    trials.push_back(vapourLike);
    trials.push_back(liquidLike);
    for (std::size_t k = 0; k < n; ++k) {
        // For n = 4, each other species starts at 2.5e-4 beside 1 for species k.
        std::vector<double> nearlyPure(n, 1e-3 / n);
        nearlyPure[k] = 1;
        trials.push_back(nearlyPure);
    }
    std::vector<std::vector<double>> found;
    for (std::vector<double> W : trials) {
        for (int iteration = 0; iteration < 2000; ++iteration) {
            double sum = 0;
            for (double w : W)
                sum += w;
            std::vector<double> w(n);
            for (std::size_t i = 0; i < n; ++i)
                w[i] = W[i] / sum;
            const std::vector<double> lnPhiW = lnPhiOfStablerRoot(m, w, T, P);
            double change = 0;
            for (std::size_t i = 0; i < n; ++i) {
                // Absent components stay at zero amount.
                const double next = z[i] > 0 ? std::exp(std::log(z[i]) + lnPhiZ[i] - lnPhiW[i]) : 0;
                change = std::max(change, std::fabs(next - W[i]));
                W[i] = next;
            }
            // Iteration stops once W diverges or stops changing by 1e-12, whichever comes first. A
            // diverged W still reaches the test below, where its non-finite sum excludes it.
            if (!std::isfinite(change))
                break;
            if (change < 1e-12)
                break;
        }
        double sum = 0, distanceFromFeed = 0;
        for (std::size_t i = 0; i < n; ++i)
            sum += W[i];
        for (std::size_t i = 0; i < n; ++i)
            distanceFromFeed += std::fabs(W[i] / sum - z[i]);
        // The distance of 1e-4 excludes trial phases that converged back onto the feed.
        if (std::isfinite(sum) && sum > 1 + margin && distanceFromFeed > 1e-4) {
            found.push_back(W);
            if (firstAlone)
                break;
        }
    }
    return found;
}

}  // namespace

std::optional<std::vector<double>> incipientPhase(const PengRobinsonMixture& m, double T, double P,
                                                  const std::vector<double>& z, double margin)
{
    std::vector<std::vector<double>> found = trialPhases(m, T, P, z, margin, true);
    if (found.empty())
        return std::nullopt;
    // The returned vector holds the trial's amounts W, not normalised fractions.
    return std::move(found.front());
}

std::optional<Flash> stableSplit(const PengRobinsonMixture& m, double T, double P, const std::vector<double>& z,
                                 double margin, double phaseMargin)
{
    // A split both of whose phases pass the tangent-plane test lies below the Gibbs energy
    // surface everywhere: it is the stable state, and the lowest of all splits.
    const std::size_t n = z.size();
    // A split passes only with beta strictly between 0 and 1, phases more than 1e-6 apart, and
    // each phase stable within phaseMargin.
    const auto stable = [&](const std::optional<Flash>& split) {
        if (!split || !(split->beta > 0 && split->beta < 1))
            return false;
        double apart = 0;
        for (std::size_t i = 0; i < n; ++i)
            apart += std::fabs(split->x[i] - split->y[i]);
        return apart > 1e-6 && isStable(m, T, P, split->x, phaseMargin) && isStable(m, T, P, split->y, phaseMargin);
    };
    for (const std::vector<double>& W : trialPhases(m, T, P, z, margin, false)) {
        double sum = 0;
        for (double w : W)
            sum += w;
        // Each trial is tried as the lighter phase (K = w / z) and as the heavier one (K = z / w),
        // first by Newton from seven values of beta, then by substitution.
        for (const bool trialLighter : {true, false}) {
            std::vector<double> K(n);
            for (std::size_t i = 0; i < n; ++i)
                K[i] = trialLighter ? W[i] / sum / z[i] : z[i] / (W[i] / sum);
            for (double beta : {0.5, 0.1, 0.9, 0.01, 0.99, 1e-3, 0.999})
                if (std::optional<Flash> split = flashFrom(m, T, P, z, K, beta); stable(split))
                    return split;
            if (std::optional<Flash> split = flashBySubstitution(m, T, P, z, K); stable(split))
                return split;
        }
    }
    return std::nullopt;
}

bool isStable(const std::vector<Species>& species, double T, double P, const std::vector<double>& z, double margin)
{
    // Stable means that no trial phase clears the margin.
    return !incipientPhase(species, T, P, z, margin);
}

bool isStable(const PengRobinsonMixture& mixture, double T, double P, const std::vector<double>& z, double margin)
{
    return !incipientPhase(mixture, T, P, z, margin);
}

namespace {

// The liquid fraction L of Rachford and Rice's equation sum_i z_i (K_i - 1) / (K_i - L (K_i - 1)) = 0
// in (0, 1), by bisection; nothing when the sum has one sign over the whole interval.
std::optional<double> liquidFraction(const std::vector<double>& z, const std::vector<double>& K)
{
    // Each term's derivative in L is z_i (K_i - 1)^2 over the squared denominator, which is never
    // negative, so one sign at both ends of (0, 1) means there is no root inside.
    const auto sum = [&](double L) {
        double s = 0;
        for (std::size_t i = 0; i < z.size(); ++i)
            s += z[i] * (K[i] - 1) / (K[i] - L * (K[i] - 1));
        return s;
    };
    double low = 0, high = 1;  // the sum grows with L
    if (!(sum(low) < 0) || !(sum(high) > 0))
        return std::nullopt;
    // Halving stops after 1100 steps or once the bracket is narrower than 1e-15 of high.
    for (int halving = 0; halving < 1100 && high - low > 1e-15 * high; ++halving) {
        const double middle = (low + high) / 2;
        (sum(middle) < 0 ? low : high) = middle;
    }
    return (low + high) / 2;
}

}  // namespace

std::optional<Flash> flashBySubstitution(const std::vector<Species>& species, double T, double P,
                                         const std::vector<double>& z, std::vector<double> K)
{
    return flashBySubstitution(PengRobinsonMixture(species), T, P, z, std::move(K));
}

std::optional<Flash> flashBySubstitution(const PengRobinsonMixture& m, double T, double P,
                                         const std::vector<double>& z, std::vector<double> K)
{
    const std::size_t n = z.size();
    // Each pass solves for L and replaces K_i by phi_L,i / phi_V,i. Convergence means a largest
    // change in ln K below 1e-13; the limit is 5000 passes.
    for (int iteration = 0; iteration < 5000; ++iteration) {
        const std::optional<double> L = liquidFraction(z, K);
        if (!L)
            return std::nullopt;
        std::vector<double> x(n), y(n);
        for (std::size_t i = 0; i < n; ++i) {
            // x_i = z_i / (L + (1 - L) K_i) is the material balance written with liquid fraction
            // L.
            x[i] = z[i] / (K[i] - *L * (K[i] - 1));
            y[i] = K[i] * x[i];
        }
        const std::vector<double> lnL = m.lnPhi(x, T, P, Root::stabler);
        const std::vector<double> lnV = m.lnPhi(y, T, P, Root::stabler);
        double change = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double next = std::exp(lnL[i] - lnV[i]);
            change = std::max(change, std::fabs(std::log(next / K[i])));
            K[i] = next;
        }
        if (!std::isfinite(change))
            return std::nullopt;
        if (change < 1e-13) {
            double distance = 0;
            for (std::size_t i = 0; i < n; ++i)
                distance += std::fabs(x[i] - y[i]);
            // A split whose phases have converged onto each other is the trivial solution and is
            // refused.
            if (distance < 1e-6)
                return std::nullopt;
            return Flash{1 - *L, x, y};
        }
    }
    return std::nullopt;
}

}  // namespace quorvel::textbook
