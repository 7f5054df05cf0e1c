/*
 * Finds the critical points of a Peng-Robinson mixture by scanning molar volume on a geometric
 * grid. At each volume, Criticality finds the stability-limit temperature, where the smallest
 * eigenvalue of the z-scaled Hessian of ln f reaches zero, and then evaluates the cubic form along
 * that eigenvalue's eigenvector. A change of sign of the cubic between neighbouring grid volumes
 * brackets a critical volume, which is refined in ln v. Each grid point hands its temperature and
 * eigenvector to the next as a search hint and a sign reference, so the scan runs in order of
 * increasing volume. Criticality holds references to the mixture and the feed, so both must
 * outlive it.
 */
#include "TextbookCriticalPoint.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace quorvel::textbook {

namespace {

using Matrix = std::vector<std::vector<double>>;

// The smallest eigenvalue of a symmetric matrix and its unit eigenvector, by cyclic Jacobi
// rotations.
std::pair<double, std::vector<double>> smallestEigenpair(Matrix a)
{
    // vectors starts as the identity and accumulates every rotation, so its columns end as the
    // eigenvectors of the matrix passed in.
    const std::size_t n = a.size();
    Matrix vectors(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i)
        vectors[i][i] = 1;
    // Sweeps stop after 100, or once the squared off-diagonal sum is below 1e-30 of the squared
    // diagonal. An all-zero matrix meets 0 <= 0 and stops at once.
    for (int sweep = 0; sweep < 100; ++sweep) {
        double offDiagonal = 0, diagonal = 0;
        for (std::size_t i = 0; i < n; ++i) {
            diagonal += a[i][i] * a[i][i];
            for (std::size_t j = i + 1; j < n; ++j)
                offDiagonal += a[i][j] * a[i][j];
        }
        if (offDiagonal <= 1e-30 * diagonal)
            break;
        for (std::size_t p = 0; p < n; ++p)
            for (std::size_t q = p + 1; q < n; ++q) {
                if (a[p][q] == 0)
                    continue;
                // t is the smaller root of t^2 + 2 theta t - 1 = 0, which keeps the rotation angle
                // at most pi/4 and zeroes a[p][q]. For example, equal diagonal entries give theta
                // 0, t 1 and c = s = 1/sqrt(2).
                const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                // The column pass followed by the row pass applies J' A J, which keeps a
                // symmetric; doing only one of them would not.
                for (std::size_t k = 0; k < n; ++k) {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (std::size_t k = 0; k < n; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (std::size_t k = 0; k < n; ++k) {
                    const double vkp = vectors[k][p], vkq = vectors[k][q];
                    vectors[k][p] = c * vkp - s * vkq;
                    vectors[k][q] = s * vkp + c * vkq;
                }
            }
    }
    // After convergence the eigenvalues sit on the diagonal; the least one selects its column of
    // vectors.
    std::size_t smallest = 0;
    for (std::size_t i = 1; i < n; ++i)
        if (a[i][i] < a[smallest][smallest])
            smallest = i;
    std::vector<double> vector(n);
    for (std::size_t k = 0; k < n; ++k)
        vector[k] = vectors[k][smallest];
    return {a[smallest][smallest], vector};
}

// The root of f between a and b, where f changes sign, by the Illinois variant of regula falsi.
template <typename F>
double rootBetween(double a, double b, F f)
{
    // Requires f(a) and f(b) of opposite sign. When the same end survives twice in a row, its
    // stored value is halved, which pulls the next secant point toward it and avoids plain regula
    // falsi's one-sided stall.
    double fa = f(a), fb = f(b);
    int kept = 0;
    // The loop stops after 200 steps or when the bracket is narrower than 1e-13 of |b|; it then
    // returns the midpoint.
    for (int i = 0; i < 200 && std::fabs(b - a) > 1e-13 * std::fabs(b); ++i) {
        const double c = (a * fb - b * fa) / (fb - fa);
        const double fc = f(c);
        if (fc == 0)
            return c;
        if ((fc > 0) == (fb > 0)) {
            b = c, fb = fc;
            if (kept == -1)
                fa /= 2;
            kept = -1;
        } else {
            a = c, fa = fc;
            if (kept == 1)
                fb /= 2;
            kept = 1;
        }
    }
    return (a + b) / 2;
}

class Criticality {
public:
    Criticality(const PengRobinsonMixture& mixture, const std::vector<double>& z) : mMixture(mixture), mZ(z) {}

    // ln f of the mole numbers n in the volume V (m3).
    std::vector<double> lnFugacities(double T, double V, const std::vector<double>& n) const
    {
        // Dividing by N turns mole numbers into mole fractions and molar volume V / N, which are
        // the inputs the mixture takes.
        const double N = std::accumulate(n.begin(), n.end(), 0.0);
        std::vector<double> x = n;
        for (double& xi : x)
            xi /= N;
        return mMixture.lnFugacitiesAtVolume(T, V / N, x);
    }

    // d ln f_i / d n_j at fixed T and V, symmetrised.
    Matrix hessian(double T, double V, const std::vector<double>& n) const
    {
        const std::size_t size = n.size();
        Matrix q(size, std::vector<double>(size));
        for (std::size_t j = 0; j < size; ++j) {
            // The step is relative, 1e-5 of each mole number.
            const double h = 1e-5 * n[j];
            std::vector<double> up = n, down = n;
            up[j] += h;
            down[j] -= h;
            const std::vector<double> fUp = lnFugacities(T, V, up), fDown = lnFugacities(T, V, down);
            for (std::size_t i = 0; i < size; ++i)
                q[i][j] = (fUp[i] - fDown[i]) / (2 * h);
        }
        // Averaging the two triangles removes the asymmetry that finite differences leave, since
        // the Jacobi routine assumes a symmetric matrix.
        for (std::size_t i = 0; i < size; ++i)
            for (std::size_t j = i + 1; j < size; ++j)
                q[i][j] = q[j][i] = (q[i][j] + q[j][i]) / 2;
        return q;
    }

    // The smallest eigenvalue of sqrt(z_i z_j) Q_ij at (T, v) and its eigenvector.
    std::pair<double, std::vector<double>> stability(double T, double v) const
    {
        // With n = z (one mole in all), V is the molar volume v. A positive smallest eigenvalue
        // means the feed is locally stable at (T, v).
        Matrix m = hessian(T, v, mZ);
        for (std::size_t i = 0; i < m.size(); ++i)
            for (std::size_t j = 0; j < m.size(); ++j)
                m[i][j] *= std::sqrt(mZ[i] * mZ[j]);
        return smallestEigenpair(m);
    }

    // The highest temperature (K) below which the feed at v is no longer stable, searched
    // downwards from above the hint (a limit at a nearby volume) or from well above every
    // component's critical temperature.
    std::optional<double> stabilityLimit(double v, std::optional<double> hint) const
    {
        // Only components present in the feed bound the search.
        double highest = 0, lowest = 1e300;
        for (int i = 0; i < mMixture.size(); ++i)
            if (mZ[i] > 0) {
                highest = std::max(highest, mMixture.species(i).Tc);
                lowest = std::min(lowest, mMixture.species(i).Tc);
            }
        const auto eigenvalue = [&](double T) { return stability(T, v).first; };
        // The start must be stable. If the hinted start (5% above the hint) is not, the search
        // retries from 1.5 times the highest Tc; failing that, there is no limit.
        double above = hint ? 1.05 * *hint : 1.5 * highest;
        if (eigenvalue(above) <= 0) {
            if (!hint)
                return std::nullopt;
            above = 1.5 * highest;
            if (eigenvalue(above) <= 0)
                return std::nullopt;
        }
        // The search steps down 1% per step near a hint and 3% per step otherwise. For example,
        // with a highest Tc of 600 K it tries 900, 873, 846.8 K, and so on, until the eigenvalue
        // is no longer positive; it gives up below 0.3 of the lowest Tc.
        const double step = hint ? 0.99 : 0.97;
        double below = above * step;
        while (eigenvalue(below) > 0) {
            above = below;
            below *= step;
            if (below < 0.3 * lowest)
                return std::nullopt;
        }
        return rootBetween(below, above, eigenvalue);
    }

    // T is the stability limit, C the cubic form, and direction the eigenvector u used to get it.
    struct Cubic {
        double T = 0, C = 0;
        std::vector<double> direction;
    };
    // The cubic form at the limit of stability of v, its eigenvector turned to agree with
    // the reference (the form is odd in it).
    std::optional<Cubic> cubicForm(double v, const std::vector<double>& reference, std::optional<double> hint) const
    {
        const std::optional<double> T = stabilityLimit(v, hint);
        if (!T)
            return std::nullopt;
        // Jacobi returns u with an arbitrary sign, and C flips sign with it. Aligning u with the
        // neighbour's direction keeps a flip of u alone from faking a critical point.
        std::vector<double> u = stability(*T, v).second;
        if (!reference.empty() && std::inner_product(u.begin(), u.end(), reference.begin(), 0.0) < 0)
            for (double& ui : u)
                ui = -ui;
        // dn_i = sqrt(z_i) u_i maps the eigenvector of the scaled matrix back to a direction in
        // mole numbers.
        std::vector<double> dn(u.size());
        for (std::size_t i = 0; i < u.size(); ++i)
            dn[i] = std::sqrt(mZ[i]) * u[i];
        const auto quadratic = [&](double s) {
            std::vector<double> n = mZ;
            for (std::size_t i = 0; i < n.size(); ++i)
                n[i] += s * dn[i];
            const Matrix q = hessian(*T, v, n);
            double sum = 0;
            for (std::size_t i = 0; i < n.size(); ++i)
                for (std::size_t j = 0; j < n.size(); ++j)
                    sum += dn[i] * q[i][j] * dn[j];
            return sum;
        };
        // A central difference in s, with step 1e-4, gives the derivative of the quadratic form at
        // s = 0.
        const double s = 1e-4;
        return Cubic{*T, (quadratic(s) - quadratic(-s)) / (2 * s), u};
    }

private:
    const PengRobinsonMixture& mMixture;
    const std::vector<double>& mZ;
};

}  // namespace

std::vector<CriticalPoint> criticalPoints(const PengRobinsonMixture& mixture, const std::vector<double>& z)
{
    const Criticality criticality(mixture, z);
    // The grid spans 1.02 to 10 times the feed's co-volume in 61 points, each about 3.9% larger
    // than the one before, since (10 / 1.02)^(1/60) is about 1.0388.
    const double b = mixture.coVolume(z);
    constexpr int kGrid = 60;
    constexpr double kSmallest = 1.02, kLargest = 10;  // co-volumes
    std::vector<CriticalPoint> found;
    std::optional<std::pair<double, Criticality::Cubic>> previous;
    for (int k = 0; k <= kGrid; ++k) {
        const double v = kSmallest * b * std::pow(kLargest / kSmallest, double(k) / kGrid);
        const std::optional<Criticality::Cubic> here =
            previous ? criticality.cubicForm(v, previous->second.direction, previous->second.T)
                     : criticality.cubicForm(v, {}, std::nullopt);
        // A volume with no stability limit breaks the chain: the next volume searches without a
        // hint, and no sign change is tested across the gap.
        if (!here) {
            previous.reset();
            continue;
        }
        // A sign change of C between consecutive volumes brackets a critical volume.
        if (previous && (previous->second.C > 0) != (here->C > 0)) {
            const Criticality::Cubic& low = previous->second;
            // C is found as a function of ln v, using the lower end's temperature and direction. A
            // volume with no limit yields NaN.
            const auto form = [&](double lnV) {
                const auto at = criticality.cubicForm(std::exp(lnV), low.direction, low.T);
                return at ? at->C : std::nan("");
            };
            // The root is sought in ln v, matching the geometric spacing of the grid.
            const double vc = std::exp(rootBetween(std::log(previous->first), std::log(v), form));
            if (const auto at = criticality.cubicForm(vc, low.direction, low.T)) {
                const double P = mixture.pressure(at->T, vc, z);
                // Only points with a positive, finite pressure are reported.
                if (P > 0 && std::isfinite(P))
                    found.push_back({at->T, P, vc});
            }
        }
        previous = std::pair{v, *here};
    }
    return found;
}

}  // namespace quorvel::textbook
