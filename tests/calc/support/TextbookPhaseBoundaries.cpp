#include "TextbookPhaseBoundaries.h"

#include <cmath>

namespace quorvel::textbook {

namespace {

double molarWeight(const PengRobinsonMixture& mixture, const std::vector<double>& w)
{
    double sum = 0, weight = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        sum += w[i];
        weight += w[i] * mixture.species(static_cast<int>(i)).mw;
    }
    return weight / sum;
}

// The incipient phase a thousandth beyond the boundary P on its two-phase side is lighter
// than the feed.
bool lighterSplitsOff(const PengRobinsonMixture& mixture, double T, const std::vector<double>& z, double P,
                      bool stableAbove)
{
    const double beyond = stableAbove ? P * (1 - 1e-6) : P * (1 + 1e-6);
    const std::optional<std::vector<double>> w = incipientPhase(mixture, T, beyond, z);
    return w && molarWeight(mixture, *w) < molarWeight(mixture, z);
}

// ln phi of w on its root of lower Gibbs energy.
std::vector<double> stablerLnPhi(const PengRobinsonMixture& mixture, double T, double P, const std::vector<double>& w)
{
    std::vector<double> best;
    double lowest = INFINITY;
    for (Root root : {Root::liquid, Root::vapour}) {
        const std::vector<double> lnPhi = mixture.lnPhi(w, T, P, root);
        double g = 0;
        for (std::size_t i = 0; i < w.size(); ++i)
            g += w[i] * (std::log(w[i]) + lnPhi[i]);
        if (std::isfinite(g) && g < lowest) {
            lowest = g;
            best = lnPhi;
        }
    }
    return best;
}


// The split of z at T and P into phases x and y = K x, y a fraction beta of the feed, each on
// its root of lower Gibbs energy (two liquids alike): Newton's method on (ln K, beta) for
// ln K_i + ln phi_i(y) - ln phi_i(x) = 0 and sum (y_i - x_i) = 0, the Jacobian by central
// differences, the step halved until the residual falls. Nothing when it does not converge
// or the phases do not differ.
std::optional<Flash> splitOnStablerRoots(const PengRobinsonMixture& mixture, double T, double P,
                                         const std::vector<double>& z, const std::vector<double>& K0, double beta0)
{
    const std::size_t n = z.size();
    std::vector<double> u(n + 1);
    for (std::size_t i = 0; i < n; ++i)
        u[i] = std::log(K0[i]);
    u[n] = beta0;
    const auto phases = [&](const std::vector<double>& v, Flash& f) {
        f.beta = v[n];
        f.x.assign(n, 0);
        f.y.assign(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const double K = std::exp(v[i]);
            f.x[i] = z[i] / (1 + v[n] * (K - 1));
            f.y[i] = K * f.x[i];
            if (!(f.x[i] > 0) || !(f.y[i] > 0))
                return false;
        }
        return true;
    };
    const auto residual = [&](const std::vector<double>& v) {
        std::vector<double> F(n + 1, NAN);
        Flash f;
        if (!phases(v, f))
            return F;
        const std::vector<double> lnX = stablerLnPhi(mixture, T, P, f.x);
        const std::vector<double> lnY = stablerLnPhi(mixture, T, P, f.y);
        if (lnX.empty() || lnY.empty())
            return F;
        F[n] = 0;
        for (std::size_t i = 0; i < n; ++i) {
            F[i] = v[i] + lnY[i] - lnX[i];
            F[n] += f.y[i] - f.x[i];
        }
        return F;
    };
    const auto norm = [](const std::vector<double>& F) {
        double sum = 0;
        for (double f : F)
            sum += f * f;
        return std::isfinite(sum) ? std::sqrt(sum) : INFINITY;
    };
    std::vector<double> F = residual(u);
    for (int iteration = 0; iteration < 60 && norm(F) > 1e-11; ++iteration) {
        std::vector<std::vector<double>> J(n + 1, std::vector<double>(n + 1));
        for (std::size_t c = 0; c <= n; ++c) {
            std::vector<double> up = u, down = u;
            const double h = 1e-7;
            up[c] += h;
            down[c] -= h;
            const std::vector<double> Fu = residual(up), Fd = residual(down);
            for (std::size_t r = 0; r <= n; ++r)
                J[r][c] = (Fu[r] - Fd[r]) / (2 * h);
        }
        std::vector<double> step(n + 1);
        for (std::size_t r = 0; r <= n; ++r)
            step[r] = -F[r];
        if (!solveLinear(J, step))
            return std::nullopt;
        double factor = 1;
        bool lowered = false;
        for (int halving = 0; halving < 20 && !lowered; ++halving, factor /= 2) {
            std::vector<double> next = u;
            for (std::size_t r = 0; r <= n; ++r)
                next[r] += factor * step[r];
            const std::vector<double> Fn = residual(next);
            if (norm(Fn) < norm(F)) {
                u = next;
                F = Fn;
                lowered = true;
            }
        }
        if (!lowered)
            return std::nullopt;
    }
    Flash split;
    if (norm(F) > 1e-9 || !phases(u, split) || !(split.beta > 0 && split.beta < 1))
        return std::nullopt;
    double apart = 0;
    for (std::size_t i = 0; i < n; ++i)
        apart += std::fabs(split.x[i] - split.y[i]);
    return apart > 1e-3 ? std::optional<Flash>(split) : std::nullopt;
}

// The split of z at P from the K-values and fraction of a split near it.
std::optional<Flash> followedSplit(const PengRobinsonMixture& mixture, double T, double P,
                                   const std::vector<double>& z, const Flash& near)
{
    std::vector<double> K(z.size());
    for (std::size_t i = 0; i < z.size(); ++i)
        K[i] = near.y[i] / near.x[i];
    return splitOnStablerRoots(mixture, T, P, z, K, near.beta);
}

// A margin above the flash's tolerance on the phases of a converged split.
constexpr double kPhaseMargin = 1e-7;

bool splitStable(const PengRobinsonMixture& mixture, double T, double P, const Flash& split)
{
    return isStable(mixture, T, P, split.x, kPhaseMargin) && isStable(mixture, T, P, split.y, kPhaseMargin);
}

}  // namespace

std::vector<SaturationBoundary> saturationBoundaries(const PengRobinsonMixture& mixture, double T,
                                                     const std::vector<double>& z, double fromP, double toP,
                                                     int perDecade)
{
    std::vector<SaturationBoundary> boundaries;
    const double ratio = std::pow(10.0, 1.0 / perDecade);
    double lower = fromP;
    bool lowerStable = isStable(mixture, T, lower, z);
    for (double upper = lower * ratio; lower < toP; lower = upper, upper *= ratio) {
        const bool upperStable = isStable(mixture, T, upper, z);
        if (upperStable != lowerStable) {
            double low = lower, high = upper;
            while (high - low > 1e-9 * high) {
                const double middle = std::sqrt(low * high);
                (isStable(mixture, T, middle, z) == lowerStable ? low : high) = middle;
            }
            const double P = (low + high) / 2;
            boundaries.push_back({P, upperStable, lighterSplitsOff(mixture, T, z, P, upperStable)});
        }
        lowerStable = upperStable;
    }
    return boundaries;
}

std::optional<double> gasAppearsFromTwoLiquids(const PengRobinsonMixture& mixture, double T,
                                               const std::vector<double>& z, double above, double reach)
{
    constexpr double kStep = 0.1e5;         // Pa
    constexpr double kSearchStep = 0.5e5;   // Pa, up from `above` to the two liquids
    constexpr double kSearchReach = 30e5;   // Pa
    // The two liquids: where the feed's incipient phase is heavier and its split stable.
    std::optional<Flash> split;
    double top = above;
    for (; top < above + kSearchReach && !split; top += kSearchStep) {
        const std::optional<std::vector<double>> heavy = incipientPhase(mixture, T, top, z);
        if (!heavy || !(molarWeight(mixture, *heavy) > molarWeight(mixture, z)))
            continue;
        double sum = 0;
        for (double w : *heavy)
            sum += w;
        std::vector<double> K(z.size());  // the feed is on the lighter liquid's side: K = light / heavy
        for (std::size_t i = 0; i < z.size(); ++i)
            K[i] = z[i] / ((*heavy)[i] / sum);
        for (double beta : {0.99, 0.9, 0.5, 0.1}) {
            split = splitOnStablerRoots(mixture, T, top, z, K, beta);
            if (split && splitStable(mixture, T, top, *split))
                break;
            split.reset();
        }
    }
    if (!split)
        return std::nullopt;
    top -= kSearchStep;
    double stableP = top;
    for (double P = top - kStep; P > top - reach && P > 0; P -= kStep) {
        const std::optional<Flash> next = followedSplit(mixture, T, P, z, *split);
        if (!next)
            return std::nullopt;
        if (!splitStable(mixture, T, P, *next)) {
            double low = P, high = stableP;
            while (high - low > 100) {
                const double middle = (low + high) / 2;
                const std::optional<Flash> there = followedSplit(mixture, T, middle, z, *split);
                if (!there)
                    return std::nullopt;
                if (splitStable(mixture, T, middle, *there)) {
                    high = middle;
                    split = there;
                } else {
                    low = middle;
                }
            }
            return (low + high) / 2;
        }
        stableP = P;
        split = next;
    }
    return std::nullopt;
}

}  // namespace quorvel::textbook
