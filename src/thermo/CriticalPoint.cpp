// The criticality conditions of a cubic equation of state written on its reduced residual
// Helmholtz energy F = A^r / RT = -n g(V, B) - D(T) f(V, B) / T, with
//   g = ln(1 - B/V),  f = ln((V + d1 B) / (V + d2 B)) / (R B (d1 - d2)),
// nB = sum n_i n_j b_ij and D = sum n_i n_j a_ij, and their derivatives as Michelsen and
// Mollerup give them. The engine writes its equation with (v - delta1 b)(v - delta2 b): d = -delta.
#include "thermo/CriticalPoint.h"

#include "thermo/ClaCubic0.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <limits>

namespace quorvel {

namespace {

constexpr double R = gas_constant;

// Both searches stop at a step this small relative to the variable.
constexpr double kCriticalTolerance = 1e-11;
constexpr int kMaxTemperatureSteps = 60;
constexpr int kMaxVolumeSteps = 60;
constexpr int kMaxInverseIterations = 200;
constexpr double kLargestTemperatureStep = 30;  // K
constexpr double kLargestVolumeStep = 0.2;      // of the volume
// The volumes searched, in co-volumes of the feed.
constexpr double kSmallestVolume = 1.01;
constexpr double kLargestVolume = 20;
// The relative change of the composition along the eigenvector over which the cubic form is
// read by a central difference of the quadratic form.
constexpr double kCubicFormStep = 1e-4;
// The ladder of volumes searched for every critical point, in co-volumes, and its rungs.
constexpr double kLadderSmallestVolume = 1.02;
constexpr double kLadderLargestVolume = 10;
constexpr int kCriticalLadderRungs = 40;
// The limit of stability of each rung is searched down from this factor above the one of the
// rung before, by steps of the factor given, or from this factor above the highest critical
// temperature of the components, down to this share of the lowest.
constexpr double kAboveTheLimitBefore = 1.05;
constexpr double kLimitStepNear = 0.99;
constexpr double kAboveEveryComponent = 1.5;
constexpr double kLimitStep = 0.97;
constexpr double kLowestLimitShare = 0.3;
// Critical points solved this close (relative volume) are one.
constexpr double kSameCriticalVolume = 1e-6;

// The feed's components present and the equation's parameters at one temperature.
class CriticalityConditions {
public:
    CriticalityConditions(ICubic& model, const std::vector<double>& z) : mModel(model)
    {
        for (std::size_t i = 0; i < z.size(); ++i)
            if (z[i] > 0) {
                mPresent.push_back(i);
                mZ.push_back(z[i]);
            }
        const double sum = std::accumulate(mZ.begin(), mZ.end(), 0.0);
        for (double& zi : mZ)
            zi /= sum;
        mD1 = -model.eosDelta1();
        mD2 = -model.eosDelta2();
        const std::size_t n = mZ.size();
        mA.assign(n * n, 0.0);
        mB.assign(n * n, 0.0);
        mRootZZ.assign(n * n, 0.0);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                mRootZZ[i * n + j] = std::sqrt(mZ[i] * mZ[j]);
        mEigenvector.assign(n, 0.0);
    }

    [[nodiscard]] bool empty() const { return mZ.empty(); }
    // sqrt(z_i) u_i of the last eigenvector u, one per component of the model.
    [[nodiscard]] std::vector<double> direction(std::size_t components) const
    {
        std::vector<double> dn(components, 0.0);
        for (std::size_t k = 0; k < mPresent.size(); ++k)
            dn[mPresent[k]] = std::sqrt(mZ[k]) * mEigenvector[k];
        return dn;
    }
    // The eigenvector turned to agree with the one given (the cubic form is odd in it).
    void alignEigenvector(const std::vector<double>& reference)
    {
        if (reference.size() != mEigenvector.size())
            return;
        double along = 0;
        for (std::size_t i = 0; i < reference.size(); ++i)
            along += reference[i] * mEigenvector[i];
        if (along < 0)
            for (double& ui : mEigenvector)
                ui = -ui;
    }
    [[nodiscard]] const std::vector<double>& eigenvector() const { return mEigenvector; }
    [[nodiscard]] double temperature() const { return mT; }

    void setTemperature(double T)
    {
        if (T == mT)
            return;
        mT = T;
        mModel.temperature(T);
        mModel.calculate_parameters_of_pure_components();
        const std::size_t n = mZ.size();
        mFeedA = mFeedB = 0;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                mA[i * n + j] = mModel.aIj()[int(mPresent[i])][mPresent[j]];
                mB[i * n + j] = mModel.bIj()[int(mPresent[i])][mPresent[j]];
                mFeedA += mZ[i] * mZ[j] * mA[i * n + j];
                mFeedB += mZ[i] * mZ[j] * mB[i * n + j];
            }
    }

    // Co-volume (m3/mol) of the feed.
    [[nodiscard]] double coVolume() const { return mFeedB; }

    // Pressure (Pa) of one mole of feed at molar volume v (m3/mol), at the temperature set.
    [[nodiscard]] double pressure(double v) const
    {
        const double b = mFeedB;
        return R * mT / (v - b) - mFeedA / ((v + mD1 * b) * (v + mD2 * b));
    }

    // The smallest eigenvalue of sqrt(z_i z_j) Q_ij at volume V (m3, one mole of feed); its
    // eigenvector is kept, signed as the one before.
    [[nodiscard]] double smallestEigenvalue(double V)
    {
        const std::size_t n = mZ.size();
        std::vector<double> M = hessian(mZ, V);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                M[i * n + j] *= mRootZZ[i * n + j];
        return inverseIteration(std::move(M));
    }

    // The cubic form of the Helmholtz energy along the last eigenvector, at volume V.
    [[nodiscard]] double cubicForm(double V) const
    {
        const std::size_t n = mZ.size();
        std::vector<double> dn(n);
        double largest = 0;
        for (std::size_t i = 0; i < n; ++i) {
            dn[i] = std::sqrt(mZ[i]) * mEigenvector[i];
            largest = std::max(largest, std::fabs(dn[i]) / mZ[i]);
        }
        const double s = kCubicFormStep / largest;
        const auto quadraticFormAt = [&](double t) {
            std::vector<double> moles(n);
            for (std::size_t i = 0; i < n; ++i)
                moles[i] = mZ[i] + t * dn[i];
            const std::vector<double> Q = hessian(moles, V);
            double sum = 0;
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = 0; j < n; ++j)
                    sum += dn[i] * Q[i * n + j] * dn[j];
            return sum;
        };
        return (quadraticFormAt(s) - quadraticFormAt(-s)) / (2 * s);
    }

private:
    // d ln f_i / d n_j at fixed T and V of the amounts n (mol) in the volume V (m3).
    [[nodiscard]] std::vector<double> hessian(const std::vector<double>& moles, double V) const
    {
        const std::size_t n = moles.size();
        const double N = std::accumulate(moles.begin(), moles.end(), 0.0);
        std::vector<double> sumA(n, 0.0), sumB(n, 0.0);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                sumA[i] += moles[j] * mA[i * n + j];
                sumB[i] += moles[j] * mB[i * n + j];
            }
        double B = 0, D = 0;
        for (std::size_t i = 0; i < n; ++i) {
            B += moles[i] * sumB[i];
            D += moles[i] * sumA[i];
        }
        B /= N;
        std::vector<double> Bi(n), Di(n);
        for (std::size_t i = 0; i < n; ++i) {
            Bi[i] = (2 * sumB[i] - B) / N;
            Di[i] = 2 * sumA[i];
        }
        const double T = mT;
        const double p1 = V + mD1 * B;
        const double p2 = V + mD2 * B;
        const double g_B = -1 / (V - B);
        const double g_BB = -1 / ((V - B) * (V - B));
        const double f = std::log(p1 / p2) / (R * B * (mD1 - mD2));
        const double f_V = -1 / (R * p1 * p2);
        const double f_VV = (2 * V + (mD1 + mD2) * B) / (R * p1 * p1 * p2 * p2);
        const double f_B = -(f + V * f_V) / B;
        const double f_BV = -(2 * f_V + V * f_VV) / B;
        const double f_BB = -(2 * f_B + V * f_BV) / B;

        const double F_nB = -g_B;
        const double F_B = -N * g_B - D * f_B / T;
        const double F_D = -f / T;
        const double F_BD = -f_B / T;
        const double F_BB = -N * g_BB - D * f_BB / T;
        std::vector<double> Q(n * n);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                const double B_ij = (2 * mB[i * n + j] - Bi[i] - Bi[j]) / N;
                Q[i * n + j] = (i == j ? 1 / moles[i] : 0) + F_nB * (Bi[i] + Bi[j])
                               + F_BD * (Bi[i] * Di[j] + Bi[j] * Di[i]) + F_B * B_ij + F_BB * Bi[i] * Bi[j]
                               + F_D * 2 * mA[i * n + j];
            }
        return Q;
    }

    // The eigenvalue of the symmetric matrix M nearest 0, by inverse iteration on its LU
    // factors, the eigenvector kept for the next call.
    [[nodiscard]] double inverseIteration(std::vector<double> M)
    {
        const std::size_t n = mZ.size();
        const std::vector<double> original = M;
        std::vector<std::size_t> pivot(n);
        for (std::size_t k = 0; k < n; ++k) {
            std::size_t best = k;
            for (std::size_t i = k + 1; i < n; ++i)
                if (std::fabs(M[i * n + k]) > std::fabs(M[best * n + k]))
                    best = i;
            pivot[k] = best;
            if (best != k)
                for (std::size_t j = 0; j < n; ++j)
                    std::swap(M[k * n + j], M[best * n + j]);
            if (M[k * n + k] == 0)
                M[k * n + k] = std::numeric_limits<double>::min();  // singular: 0 is the eigenvalue sought
            for (std::size_t i = k + 1; i < n; ++i) {
                const double factor = M[i * n + k] /= M[k * n + k];
                for (std::size_t j = k + 1; j < n; ++j)
                    M[i * n + j] -= factor * M[k * n + j];
            }
        }
        const auto solve = [&](std::vector<double>& x) {
            for (std::size_t k = 0; k < n; ++k) {
                std::swap(x[k], x[pivot[k]]);
                for (std::size_t i = k + 1; i < n; ++i)
                    x[i] -= M[i * n + k] * x[k];
            }
            for (std::size_t k = n; k-- > 0;) {
                for (std::size_t j = k + 1; j < n; ++j)
                    x[k] -= M[k * n + j] * x[j];
                x[k] /= M[k * n + k];
            }
        };
        std::vector<double> u = mEigenvector;
        if (std::all_of(u.begin(), u.end(), [](double ui) { return ui == 0; }))
            for (std::size_t i = 0; i < n; ++i)
                u[i] = std::sqrt(mZ[i]) * (1 + 0.1 * double(i));
        normalise(u);
        double lambda = 0;
        std::vector<double> w(n);
        for (int turn = 0; turn < kMaxInverseIterations; ++turn) {
            w = u;
            solve(w);
            const double length = normalise(w);
            if (!std::isfinite(length) || length == 0)
                break;  // singular to working precision: u is its null vector
            // The direction alone says when the iteration is done. Where the eigenvalue is
            // negative each solve turns the vector over: it is turned back to the side of the one
            // before, on which the sign of the cubic form depends.
            double along = 0, sameWay = 0, otherWay = 0;
            for (std::size_t i = 0; i < n; ++i) {
                along += w[i] * u[i];
                sameWay = std::max(sameWay, std::fabs(w[i] - u[i]));
                otherWay = std::max(otherWay, std::fabs(w[i] + u[i]));
            }
            if (along < 0)
                for (double& wi : w)
                    wi = -wi;
            std::swap(u, w);
            if (std::min(sameWay, otherWay) < kCriticalTolerance)
                break;
        }
        // The Rayleigh quotient, on the matrix itself.
        for (std::size_t i = 0; i < n; ++i) {
            double row = 0;
            for (std::size_t j = 0; j < n; ++j)
                row += original[i * n + j] * u[j];
            lambda += u[i] * row;
        }
        mEigenvector = std::move(u);
        return lambda;
    }

    static double normalise(std::vector<double>& u)
    {
        double length = 0;
        for (const double ui : u)
            length += ui * ui;
        length = std::sqrt(length);
        if (length > 0 && std::isfinite(length))
            for (double& ui : u)
                ui /= length;
        return length;
    }

    ICubic& mModel;
    std::vector<std::size_t> mPresent;
    std::vector<double> mZ;
    double mD1 = 0, mD2 = 0;
    double mT = 0;
    std::vector<double> mA, mB;  // a_ij and b_ij of the components present, row by row
    std::vector<double> mRootZZ;  // sqrt(z_i z_j), row by row
    double mFeedA = 0, mFeedB = 0;  // a and b of the feed
    std::vector<double> mEigenvector;
};

// The root of f by the secant method from x0 and x1, each step at most maxStep(x) and kept
// inside [lowest, highest]; nothing when an evaluation fails or no root is found.
template <typename F, typename Step>
std::optional<double> secantRoot(double x0, double x1, double lowest, double highest, int maxSteps, Step maxStep,
                                 F f)
{
    std::optional<double> f0 = f(x0);
    if (!f0)
        return std::nullopt;
    for (int turn = 0; turn < maxSteps; ++turn) {
        const std::optional<double> f1 = f(x1);
        if (!f1)
            return std::nullopt;
        if (*f1 == 0)
            return x1;
        if (*f1 == *f0)
            return std::fabs(x1 - x0) <= kCriticalTolerance * std::fabs(x1) ? std::optional(x1) : std::nullopt;
        double step = -*f1 * (x1 - x0) / (*f1 - *f0);
        const double largest = maxStep(x1);
        step = std::clamp(step, -largest, largest);
        const double x2 = std::clamp(x1 + step, lowest, highest);
        if (std::fabs(x2 - x1) <= kCriticalTolerance * std::fabs(x1))
            return x2;
        x0 = x1, f0 = f1;
        x1 = x2;
    }
    return std::nullopt;
}

// The molar volume (m3/mol) of the feed where its pressure is P at the temperature set: the
// middle one of three, or the one there is; a few co-volumes when there is none.
double startingVolume(const CriticalityConditions& conditions, double P)
{
    const double b = conditions.coVolume();
    constexpr int kGrid = 400;
    std::vector<double> roots;
    double previousV = b * kSmallestVolume;
    double previous = conditions.pressure(previousV) - P;
    for (int k = 1; k <= kGrid; ++k) {
        const double V = b * kSmallestVolume * std::pow(kLargestVolume / kSmallestVolume, double(k) / kGrid);
        const double value = conditions.pressure(V) - P;
        if (previous * value <= 0) {
            double low = previousV, high = V, fLow = previous;
            for (int halving = 0; halving < 60; ++halving) {
                const double middle = (low + high) / 2;
                const double fMiddle = conditions.pressure(middle) - P;
                if (fMiddle * fLow <= 0) {
                    high = middle;
                } else {
                    low = middle;
                    fLow = fMiddle;
                }
            }
            roots.push_back((low + high) / 2);
        }
        previousV = V;
        previous = value;
    }
    constexpr double kTypicalCriticalVolume = 4;  // co-volumes
    if (roots.empty())
        return kTypicalCriticalVolume * b;
    return roots[roots.size() / 2];
}

// The critical point solved from T0 (K) and the volume V0 (m3/mol): at each volume the
// temperature of the limit of stability, from the last one found, and the volume where the
// cubic form vanishes there.
std::optional<CriticalPointSolution> criticalPointFrom(CriticalityConditions& conditions, std::size_t components,
                                                       double T0, double V0)
{
    const double b = conditions.coVolume();
    double T = T0;
    const auto limitOfStability = [&](double V) -> std::optional<double> {
        const auto eigenvalue = [&](double t) -> std::optional<double> {
            if (!(t > 0))
                return std::nullopt;
            conditions.setTemperature(t);
            return conditions.smallestEigenvalue(V);
        };
        const std::optional<double> found = secantRoot(
            T, T * (1 + 1e-4), 0.1 * T0, 10 * T0, kMaxTemperatureSteps, [](double) { return kLargestTemperatureStep; },
            eigenvalue);
        if (!found)
            return std::nullopt;
        return T = *found;
    };
    const auto cubicForm = [&](double V) -> std::optional<double> {
        if (!limitOfStability(V))
            return std::nullopt;
        return conditions.cubicForm(V);
    };
    const std::optional<double> V = secantRoot(
        V0, V0 * (1 + 1e-3), kSmallestVolume * b, kLargestVolume * b, kMaxVolumeSteps,
        [](double v) { return kLargestVolumeStep * v; }, cubicForm);
    if (!V)
        return std::nullopt;
    const double P = conditions.pressure(*V);
    if (!(P > 0) || !std::isfinite(P))
        return std::nullopt;
    return CriticalPointSolution{T, P, *V, conditions.direction(components)};
}

// The highest temperature (K) below `above` where the feed at volume V reaches its limit of
// stability, stepping down by the factor given to a bracket and solving there; nothing where
// none lies above `lowest`.
std::optional<double> stabilityLimitBelow(CriticalityConditions& conditions, double V, double above, double lowest,
                                          double factor)
{
    const auto eigenvalue = [&](double T) {
        conditions.setTemperature(T);
        return conditions.smallestEigenvalue(V);
    };
    double high = above;
    double atHigh = eigenvalue(high);
    if (!(atHigh > 0))
        return std::nullopt;
    double low = high * factor;
    double atLow = eigenvalue(low);
    while (atLow > 0) {
        high = low, atHigh = atLow;
        low *= factor;
        if (low < lowest)
            return std::nullopt;
        atLow = eigenvalue(low);
    }
    // Regula falsi, the end kept twice halved (Illinois).
    int kept = 0;
    for (int turn = 0; turn < kMaxTemperatureSteps && high - low > kCriticalTolerance * high; ++turn) {
        const double T = (low * atHigh - high * atLow) / (atHigh - atLow);
        const double at = eigenvalue(T);
        if (at > 0) {
            high = T, atHigh = at;
            if (kept == 1)
                atLow /= 2;
            kept = 1;
        } else {
            low = T, atLow = at;
            if (kept == -1)
                atHigh /= 2;
            kept = -1;
        }
    }
    return (low + high) / 2;
}

}  // namespace

std::optional<CriticalPointSolution> solveCriticalPoint(ICubic& model, const std::vector<double>& z,
                                                        Temperature start, double P0)
{
    const double T0 = start.kelvin();
    CriticalityConditions conditions(model, z);
    if (conditions.empty() || !(T0 > 0) || !(P0 > 0))
        return std::nullopt;
    conditions.setTemperature(T0);
    return criticalPointFrom(conditions, z.size(), T0, startingVolume(conditions, P0));
}

std::vector<CriticalPointSolution> criticalPointsOf(ClaCubic0& model, const std::vector<double>& z)
{
    CriticalityConditions conditions(model, z);
    if (conditions.empty())
        return {};
    double highest = 0, lowest = HUGE_VAL;
    for (std::size_t i = 0; i < z.size(); ++i)
        if (z[i] > 0) {
            highest = std::max(highest, model.criticalTemperature()[i]);
            lowest = std::min(lowest, model.criticalTemperature()[i]);
        }
    conditions.setTemperature(highest);
    const double b = conditions.coVolume();
    std::vector<CriticalPointSolution> found;
    struct Rung {
        double V, T, cubic;
        std::vector<double> eigenvector;
    };
    std::optional<Rung> previous;
    for (int k = 0; k <= kCriticalLadderRungs; ++k) {
        const double V = kLadderSmallestVolume * b * std::pow(kLadderLargestVolume / kLadderSmallestVolume, double(k) / kCriticalLadderRungs);
        // From just above the limit at the volume before, or from well above every component's
        // critical temperature.
        std::optional<double> T;
        if (previous)
            T = stabilityLimitBelow(conditions, V, kAboveTheLimitBefore * previous->T, kLowestLimitShare * lowest, kLimitStepNear);
        if (!T)
            T = stabilityLimitBelow(conditions, V, kAboveEveryComponent * highest, kLowestLimitShare * lowest, kLimitStep);
        if (!T) {
            previous.reset();
            continue;
        }
        conditions.setTemperature(*T);
        (void)conditions.smallestEigenvalue(V);
        if (previous)
            conditions.alignEigenvector(previous->eigenvector);
        Rung here{V, *T, conditions.cubicForm(V), conditions.eigenvector()};
        if (previous && (previous->cubic > 0) != (here.cubic > 0)) {
            // Solved from the rung nearer the sign change, by the secants of solveCriticalPoint.
            const Rung& from = std::fabs(previous->cubic) < std::fabs(here.cubic) ? *previous : here;
            conditions.setTemperature(from.T);
            (void)conditions.smallestEigenvalue(from.V);
            conditions.alignEigenvector(from.eigenvector);
            if (std::optional<CriticalPointSolution> solved = criticalPointFrom(conditions, z.size(), from.T, from.V);
                solved && solved->v >= previous->V * (1 - kSameCriticalVolume) && solved->v <= V * (1 + kSameCriticalVolume)
                && (found.empty() || std::fabs(solved->v - found.back().v) > kSameCriticalVolume * solved->v))
                found.push_back(std::move(*solved));
            conditions.setTemperature(here.T);
            (void)conditions.smallestEigenvalue(V);
            conditions.alignEigenvector(here.eigenvector);
        }
        previous = std::move(here);
    }
    return found;
}

}  // namespace quorvel
