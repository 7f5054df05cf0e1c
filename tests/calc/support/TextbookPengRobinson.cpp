/*
 * Implements a two-parameter cubic mixture, Peng-Robinson or Soave-Redlich-Kwong, and builds
 * saturation solvers on it. Each method that needs a and b rebuilds them from the species at the
 * given T through parametersAt, mixing them with the row-major table mKij, which the constructors
 * fill once. lnPhi solves the cubic in Z and picks a root, and molarVolume searches P(v) for it
 * instead. The bubble and dew solvers all pair a liquid ln phi with a vapour ln phi. Successive
 * substitution (iterate), Newton on ln K and ln P, continuation along the curve and golden-section
 * searches for the highest pressure or temperature are built on those.
 */
#include "TextbookPengRobinson.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace quorvel::textbook {

namespace {

// P = RT / (v - b) - a / ((v + d1 b)(v + d2 b)) with the Soave alpha function
// (1 + m (1 - sqrt(T / Tc)))^2, m = m0 + m1 omega + m2 omega^2: Peng and Robinson (1976),
// d1,2 = 1 +- sqrt 2; Soave (1972), d1 = 1, d2 = 0.
// The attractive term's denominator is written v (v + b) + e b (v - b), e = 1 and 0, and
// d1 - d2 kept as its own constant.
struct CubicConstants {
    // omegaA and omegaB scale a and b, m0..m2 give kappa from omega, d1 and d2 are the roots of
    // the attractive denominator in units of b, and e selects its form. For Peng-Robinson, v (v +
    // b) + b (v - b) = v^2 + 2bv - b^2 = (v + d1 b)(v + d2 b).
    double omegaA, omegaB, m0, m1, m2, d1, d2, d1MinusD2, e;
};
// Peng-Robinson: d1 - d2 = 2 sqrt 2 divides A / B in the ln phi and Gibbs terms.
const CubicConstants kPengRobinson{0.45724, 0.0778, 0.37464, 1.54226, -0.26992, 1 + std::sqrt(2.0),
                                   1 - std::sqrt(2.0), 2 * std::sqrt(2.0), 1};
// Soave-Redlich-Kwong: omegaA and omegaB are computed in closed form (about 0.42748 and 0.08664),
// and e = 0 leaves the denominator v (v + b).
const CubicConstants kSoaveRedlichKwong{1 / (9 * (std::cbrt(2.0) - 1)), (std::cbrt(2.0) - 1) / 3, 0.480, 1.574,
                                        -0.176, 1, 0, 1, 0};

// Any value other than soaveRedlichKwong falls through to Peng-Robinson.
const CubicConstants& constantsOf(Cubic cubic)
{
    return cubic == Cubic::soaveRedlichKwong ? kSoaveRedlichKwong : kPengRobinson;
}

// Exact, case-sensitive matches on four names; correlatedKij gives these species zero interaction
// with every other species.
bool isInorganic(const std::string& name)
{
    return name == "N2" || name == "CO2" || name == "H2S" || name == "H2O";
}

// Real roots of Z^3 + c2 Z^2 + c1 Z + c0 = 0, from the depressed cubic.
std::vector<double> cubicRoots(double c2, double c1, double c0)
{
    // Substituting Z = t - c2 / 3 gives t^3 + p t + q = 0.
    const double shift = c2 / 3;
    const double p = c1 - c2 * c2 / 3;
    const double q = 2 * c2 * c2 * c2 / 27 - c2 * c1 / 3 + c0;
    // A non-negative discriminant gives one real root (a double root at zero is reported once); a
    // negative one gives three distinct real roots.
    const double disc = q * q / 4 + p * p * p / 27;
    std::vector<double> roots;
    if (disc >= 0) {
        // Cardano's formula; cbrt keeps the sign of a negative argument, so no complex arithmetic
        // is needed.
        const double u = std::cbrt(-q / 2 + std::sqrt(disc));
        const double w = std::cbrt(-q / 2 - std::sqrt(disc));
        roots.push_back(u + w - shift);
    } else {
        const double m = 2 * std::sqrt(-p / 3);
        // The clamp keeps rounding from pushing acos outside [-1, 1] when two roots nearly
        // coincide.
        const double theta = std::acos(std::clamp(3 * q / (p * m), -1.0, 1.0)) / 3;
        for (int k = 0; k < 3; ++k)
            roots.push_back(m * std::cos(theta - 2 * M_PI * k / 3) - shift);
    }
    // One Newton polish per root.
    for (double& z : roots) {
        const double f = ((z + c2) * z + c1) * z + c0;
        const double df = (3 * z + 2 * c2) * z + c1;
        // A zero derivative (a double root) leaves the root unpolished rather than dividing by
        // zero.
        if (df != 0)
            z -= f / df;
    }
    return roots;
}

} // namespace

// Fills mKij with n^2 entries in row-major order, one for each ordered pair, so kij(i, j) reads
// index i n + j. mSpecies is already set when the body runs, so correlatedKij can read it.
PengRobinsonMixture::PengRobinsonMixture(std::vector<Species> species, Cubic cubic, Interaction interaction)
    : mSpecies(std::move(species)), mCubic(cubic)
{
    for (int i = 0; i < size(); ++i)
        for (int j = 0; j < size(); ++j)
            mKij.push_back(interaction == Interaction::correlated ? correlatedKij(i, j) : 0.0);
}

// A caller's table is read row-major as given. resize pads a short table with zeros in its
// trailing entries and cuts a long one to n^2.
PengRobinsonMixture::PengRobinsonMixture(std::vector<Species> species, Cubic cubic, std::vector<double> kij)
    : mSpecies(std::move(species)), mCubic(cubic), mKij(std::move(kij))
{
    mKij.resize(mSpecies.size() * mSpecies.size(), 0.0);
}

// No symmetry is imposed: kij(i, j) and kij(j, i) are separate entries.
double PengRobinsonMixture::kij(int i, int j) const
{
    return mKij[static_cast<std::size_t>(i) * mSpecies.size() + j];
}

double PengRobinsonMixture::correlatedKij(int i, int j) const
{
    const Species& si = mSpecies[i];
    const Species& sj = mSpecies[j];
    // The diagonal, the four inorganics and any species heavier than 160 (mw) all get zero.
    if (i == j || isInorganic(si.name) || isInorganic(sj.name) || si.mw > 160 || sj.mw > 160)
        return 0;
    const double zci = si.Pc * si.Vc / (R * si.Tc);
    const double zcj = sj.Pc * sj.Vc / (R * sj.Tc);
    const double ratio = 2 * std::sqrt(si.Tc * sj.Tc) / (si.Tc + sj.Tc);
    // The ratio is a geometric mean over an arithmetic mean, so it is at most 1 and k_ij is at
    // least 0, with 0 for equal Tc. Example: Tc 200 and 400 K give ratio 0.9428; with a mean Zc of
    // 0.28, k_ij = 1 - 0.9428^0.28 ≈ 0.016.
    return 1 - std::pow(ratio, (zci + zcj) / 2);
}

// Returns a_i and b_i in species order. Only a depends on T, through alpha = (1 + kappa (1 -
// sqrt(T / Tc)))^2, which is 1 at T = Tc.
PengRobinsonMixture::Parameters PengRobinsonMixture::parametersAt(double T) const
{
    const CubicConstants& c = constantsOf(mCubic);
    Parameters p;
    for (const Species& s : mSpecies) {
        const double kappa = c.m0 + c.m1 * s.omega + c.m2 * s.omega * s.omega;
        const double root = 1 + kappa * (1 - std::sqrt(T / s.Tc));
        p.a.push_back(c.omegaA * R * R * s.Tc * s.Tc / s.Pc * root * root);
        p.b.push_back(c.omegaB * R * s.Tc / s.Pc);
    }
    return p;
}

double PengRobinsonMixture::coVolume(const std::vector<double>& x) const
{
    // b does not depend on T, so any temperature gives the same b; the first species' Tc is just a
    // convenient value and needs a non-empty species list.
    const Parameters p = parametersAt(mSpecies.front().Tc);
    double b = 0;
    for (int i = 0; i < size(); ++i)
        b += x[i] * p.b[i];
    return b;
}

// Van der Waals mixing: a = sum_ij x_i x_j sqrt(a_i a_j)(1 - k_ij), b = sum_i x_i b_i, with x used
// as given and not normalised.
double PengRobinsonMixture::pressure(double T, double v, const std::vector<double>& x) const
{
    const Parameters p = parametersAt(T);
    double a = 0, b = 0;
    for (int i = 0; i < size(); ++i) {
        b += x[i] * p.b[i];
        for (int j = 0; j < size(); ++j)
            a += x[i] * x[j] * std::sqrt(p.a[i] * p.a[j]) * (1 - kij(i, j));
    }
    const CubicConstants& c = constantsOf(mCubic);
    return R * T / (v - b) - a / (v * (v + b) + c.e * b * (v - b));
}

std::optional<double> PengRobinsonMixture::molarVolume(double T, double P, const std::vector<double>& x, Root root) const
{
    // Both roots are scored by sum x_i ln phi_i, and a tie goes to the liquid. The chosen root is
    // then found again by the volume search below, not taken from lnPhi's Z.
    if (root == Root::stabler) {
        const auto gibbs = [&](Root r) {
            const std::vector<double> lnPhiOf = lnPhi(x, T, P, r);
            double g = 0;
            for (int i = 0; i < size(); ++i)
                g += x[i] * lnPhiOf[i];
            return g;
        };
        return molarVolume(T, P, x, gibbs(Root::liquid) <= gibbs(Root::vapour) ? Root::liquid : Root::vapour);
    }
    const Parameters p = parametersAt(T);
    double coVolume = 0;
    for (int i = 0; i < size(); ++i)
        coVolume += x[i] * p.b[i];
    const auto excess = [&](double v) { return pressure(T, v, x) - P; };
    std::optional<std::pair<double, double>> bracket;
    constexpr int kGrid = 4000;
    // An ideal gas at 300 K fills 0.1 m3/mol near 25 kPa, so a vapour root beyond vHigh at lower
    // pressures yields no bracket here.
    const double vLow = coVolume * (1 + 1e-9), vHigh = 1e-1;  // m3/mol: beyond any gas here
    // The 4000 cells are geometric, each about (vHigh / vLow)^(1/4000) wide in ratio. A sign
    // change of P(v) - P marks a root, and cells with a non-finite end are skipped.
    for (int k = 0; k < kGrid; ++k) {
        const double v0 = vLow * std::pow(vHigh / vLow, double(k) / kGrid);
        const double v1 = vLow * std::pow(vHigh / vLow, double(k + 1) / kGrid);
        const double p0 = excess(v0), p1 = excess(v1);
        if (!std::isfinite(p0) || !std::isfinite(p1) || (p0 > 0) == (p1 > 0))
            continue;
        bracket = std::pair{v0, v1};
        // The liquid stops at the first crossing (smallest v); any other root keeps overwriting
        // the bracket, so the vapour ends on the last crossing (largest v).
        if (root == Root::liquid)
            break;
    }
    if (!bracket)
        return std::nullopt;
    auto [a, b] = *bracket;
    // 200 bisections shrink the cell far below double precision; the end whose excess has a's sign
    // is moved each time.
    for (int i = 0; i < 200; ++i) {
        const double m = 0.5 * (a + b);
        ((excess(a) > 0) == (excess(m) > 0) ? a : b) = m;
    }
    return 0.5 * (a + b);
}

std::optional<double> PengRobinsonMixture::vapourPressure(double T, double P0) const
{
    // pure has one entry while lnPhi reads size() fractions, so this needs a mixture of one
    // species.
    const std::vector<double> pure{1.0};
    // ln phi of the liquid root less that of the vapour root; nothing where they are one root.
    const auto difference = [&](double P) -> std::optional<double> {
        const auto vl = molarVolume(T, P, pure, Root::liquid);
        const auto vv = molarVolume(T, P, pure, Root::vapour);
        // The difference is undefined unless two distinct roots are found with the liquid below
        // the vapour.
        if (!vl || !vv || !(*vl < *vv))
            return std::nullopt;
        return lnPhi(pure, T, P, Root::liquid)[0] - lnPhi(pure, T, P, Root::vapour)[0];
    };
    // Below the vapour pressure the liquid root is the less stable (its ln phi the larger).
    for (double widening = 1e-9; widening < 1; widening *= 2) {
        double low = P0 * (1 - widening), high = P0 * (1 + widening);
        const std::optional<double> dLow = difference(low);
        const std::optional<double> dHigh = difference(high);
        if (!dLow || !dHigh || !(*dLow > 0 && *dHigh <= 0))
            continue;
        // Bisection to a relative width of 1e-14; a midpoint where the two roots merge ends the
        // search with nothing.
        for (int halving = 0; halving < 100 && high - low > 1e-14 * high; ++halving) {
            const double middle = (low + high) / 2;
            const std::optional<double> dm = difference(middle);
            if (!dm)
                return std::nullopt;
            (*dm > 0 ? low : high) = middle;
        }
        return (low + high) / 2;
    }
    return std::nullopt;
}

std::vector<double> PengRobinsonMixture::lnPhi(const std::vector<double>& x, double T, double P, Root root) const
{
    const Parameters p = parametersAt(T);
    const int n = size();
    double a = 0, b = 0;
    std::vector<double> aSum(n, 0.0);  // sum_j x_j a_ij
    for (int i = 0; i < n; ++i) {
        b += x[i] * p.b[i];
        for (int j = 0; j < n; ++j)
            aSum[i] += x[j] * std::sqrt(p.a[i] * p.a[j]) * (1 - kij(i, j));
        a += x[i] * aSum[i];
    }
    // A and B are the reduced a and b, from which the cubic in Z is built.
    const double A = a * P / (R * R * T * T);
    const double B = b * P / (R * T);
    const CubicConstants& c = constantsOf(mCubic);
    // Peng-Robinson: Z^3 - (1 - B) Z^2 + (A - 3B^2 - 2B) Z - (AB - B^2 - B^3). Soave: Z^3 - Z^2 +
    // (A - B - B^2) Z - AB.
    std::vector<double> Z = mCubic == Cubic::pengRobinson
                                ? cubicRoots(B - 1, A - 3 * B * B - 2 * B, B * B * B + B * B - A * B)
                                : cubicRoots(-1, A - B - B * B, -A * B);
    // Roots at or below B would put a non-positive argument in ln(Z - B), so they are dropped
    // before the choice.
    std::erase_if(Z, [B](double z) { return z <= B; });
    const double smallest = *std::min_element(Z.begin(), Z.end()), largest = *std::max_element(Z.begin(), Z.end());
    // sum_i x_i ln phi_i on a root: the mixture's reduced Gibbs energy there less its ideal part.
    const auto gibbs = [&](double z) {
        return z - 1 - std::log(z - B) - A / (c.d1MinusD2 * B) * std::log((z + c.d1 * B) / (z + c.d2 * B));
    };
    // The middle of three roots is never chosen. stabler keeps the lower reduced Gibbs energy, and
    // a tie goes to the smaller Z.
    const double z = root == Root::liquid   ? smallest
                     : root == Root::vapour ? largest
                                            : (gibbs(smallest) <= gibbs(largest) ? smallest : largest);
    const double logTerm = std::log((z + c.d1 * B) / (z + c.d2 * B));
    std::vector<double> result(n);
    for (int i = 0; i < n; ++i)
        result[i] = p.b[i] / b * (z - 1) - std::log(z - B)
                    - A / (c.d1MinusD2 * B) * (2 * aSum[i] / a - p.b[i] / b) * logTerm;
    return result;
}

// ln f_i = ln(x_i P) + ln phi_i with Z - B = P (v - b) / RT and the logarithm's argument in v:
// ln(x_i RT / (v - b)) + b_i / b (Z - 1) - a / (2 sqrt2 b RT) (2 sum_j x_j a_ij / a - b_i / b)
// ln((v + (1 + sqrt2) b) / (v + (1 - sqrt2) b)).
std::vector<double> PengRobinsonMixture::lnFugacitiesAtVolume(double T, double v, const std::vector<double>& x) const
{
    const Parameters p = parametersAt(T);
    const int n = size();
    double a = 0, b = 0;
    std::vector<double> aSum(n, 0.0);
    for (int i = 0; i < n; ++i) {
        b += x[i] * p.b[i];
        for (int j = 0; j < n; ++j)
            aSum[i] += x[j] * std::sqrt(p.a[i] * p.a[j]) * (1 - kij(i, j));
        a += x[i] * aSum[i];
    }
    const CubicConstants& c = constantsOf(mCubic);
    // P comes from the equation at v, so no root is solved. No logarithm of P is taken, which
    // keeps the result finite where P is tiny or negative, as at a liquid root at zero pressure.
    const double P = R * T / (v - b) - a / (v * (v + b) + c.e * b * (v - b));
    const double Z = P * v / (R * T);
    const double logTerm = std::log((v + c.d1 * b) / (v + c.d2 * b));
    std::vector<double> result(n);
    for (int i = 0; i < n; ++i)
        result[i] = std::log(x[i] * R * T / (v - b)) + p.b[i] / b * (Z - 1)
                    - a / (c.d1MinusD2 * b * R * T) * (2 * aSum[i] / a - p.b[i] / b) * logTerm;
    return result;
}

std::optional<double> PengRobinsonMixture::bubblePressure(double T, const std::vector<double>& z) const
{
    return saturationPressure(T, z, true);
}

std::optional<double> PengRobinsonMixture::dewPressure(double T, const std::vector<double>& z) const
{
    return saturationPressure(T, z, false);
}

// Successive substitution: the incipient phase from the current K-values, new K-values from
// the fugacity coefficients, and the pressure scaled by the sum that must reach 1
// (P S for a bubble point, P / S for a dew point: exact for Raoult's law).
std::optional<double> PengRobinsonMixture::saturationPressure(double T, const std::vector<double>& z,
                                                              bool bubble) const
{
    // Starts from Wilson's K-values at the Raoult pressure and hands them to iterate.
    const int n = size();
    std::vector<double> K(n);
    for (int i = 0; i < n; ++i) {
        const Species& s = mSpecies[i];
        // K holds Wilson's K_i times P, which does not depend on P.
        K[i] = s.Pc * std::exp(5.373 * (1 + s.omega) * (1 - s.Tc / T));  // Wilson, times P
    }
    double P = 0;
    // Bubble: P = sum z_i K_i P. Dew: 1 / P = sum z_i / (K_i P). Example: K_i P of 2e5 and 5e4 Pa
    // with z = (0.5, 0.5) gives a bubble P of 1.25e5 (K = 1.6, 0.4) and a dew P of 8e4.
    for (int i = 0; i < n; ++i)
        P += bubble ? z[i] * K[i] : z[i] / K[i];
    if (!bubble)
        P = 1 / P;
    for (double& k : K)
        k /= P;
    return iterate(T, z, bubble, P, std::move(K));
}

std::optional<double> PengRobinsonMixture::saturationPressureFrom(double T, const std::vector<double>& z,
                                                                  bool bubble, double P0,
                                                                  const std::vector<double>& w0,
                                                                  std::vector<double>* incipient) const
{
    std::vector<double> K(size());
    for (int i = 0; i < size(); ++i)
        K[i] = bubble ? w0[i] / z[i] : z[i] / w0[i];
    return iterate(T, z, bubble, P0, std::move(K), incipient);
}

// Solves A x = b by Gaussian elimination with partial pivoting; false when singular.
bool solveLinear(std::vector<std::vector<double>> A, std::vector<double>& b)
{
    const std::size_t n = b.size();
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t pivot = k;
        for (std::size_t i = k + 1; i < n; ++i)
            if (std::fabs(A[i][k]) > std::fabs(A[pivot][k]))
                pivot = i;
        if (A[pivot][k] == 0)
            return false;
        std::swap(A[k], A[pivot]);
        std::swap(b[k], b[pivot]);
        for (std::size_t i = k + 1; i < n; ++i) {
            const double f = A[i][k] / A[k][k];
            for (std::size_t j = k; j < n; ++j)
                A[i][j] -= f * A[k][j];
            b[i] -= f * b[k];
        }
    }
    for (std::size_t k = n; k-- > 0;) {
        for (std::size_t j = k + 1; j < n; ++j)
            b[k] -= A[k][j] * b[j];
        b[k] /= A[k][k];
    }
    return true;
}

// Unknowns u = [ln K_i, ln P] with K_i = w_i / z_i, w the incipient phase; equations:
// ln w_i + ln phi_i(w) - ln z_i - ln phi_i(z) = 0 and sum w_i - 1 = 0.
std::optional<double> PengRobinsonMixture::saturationPressureByNewton(double T, const std::vector<double>& z,
                                                                      bool bubble, double P0,
                                                                      const std::vector<double>& w0,
                                                                      std::vector<double>* incipient) const
{
    // The feed keeps its own root and the incipient phase the other: liquid feed with incipient
    // vapour for a bubble, and the reverse for a dew.
    const int n = size();
    const Root feedRoot = bubble ? Root::liquid : Root::vapour;
    const Root incipientRoot = bubble ? Root::vapour : Root::liquid;
    std::vector<double> u(n + 1);
    for (int i = 0; i < n; ++i)
        u[i] = z[i] > 0 ? std::log(w0[i] / z[i]) : 0;
    u[n] = std::log(P0);
    const auto residuals = [&](const std::vector<double>& v) {
        const double P = std::exp(v[n]);
        std::vector<double> w(n);
        double sum = 0;
        for (int i = 0; i < n; ++i)
            sum += w[i] = z[i] * std::exp(v[i]);
        // ln phi is taken at the normalised w, while the last residual uses the raw sum, so
        // convergence forces that sum to 1.
        std::vector<double> normalised = w;
        for (double& x : normalised)
            x /= sum;
        const auto lnW = lnPhi(normalised, T, P, incipientRoot);
        const auto lnZ = lnPhi(z, T, P, feedRoot);
        std::vector<double> g(n + 1);
        for (int i = 0; i < n; ++i)
            g[i] = z[i] > 0 ? v[i] + lnW[i] - lnZ[i] : v[i];
        g[n] = sum - 1;
        return g;
    };
    for (int iteration = 0; iteration < 200; ++iteration) {
        std::vector<double> g = residuals(u);
        double largest = 0;
        for (double r : g)
            largest = std::max(largest, std::fabs(r));
        if (!std::isfinite(largest))
            return std::nullopt;
        if (largest < 1e-13) {
            // A solution with every ln K near zero (sum of squares below 1e-9) is the feed itself,
            // not a saturation point, and is rejected.
            double trivial = 0;
            for (int i = 0; i < n; ++i)
                trivial += u[i] * u[i];
            if (trivial < 1e-9)
                return std::nullopt;
            if (incipient) {
                incipient->resize(n);
                for (int i = 0; i < n; ++i)
                    (*incipient)[i] = z[i] * std::exp(u[i]);
            }
            return std::exp(u[n]);
        }
        std::vector<std::vector<double>> J(n + 1, std::vector<double>(n + 1));
        for (int j = 0; j <= n; ++j) {
            std::vector<double> shifted = u;
            // Forward differences with a step of 1e-7 in each ln K and in ln P.
            const double h = 1e-7;
            shifted[j] += h;
            const std::vector<double> gh = residuals(shifted);
            for (int i = 0; i <= n; ++i)
                J[i][j] = (gh[i] - g[i]) / h;
        }
        for (double& r : g)
            r = -r;
        if (!solveLinear(J, g))
            return std::nullopt;
        double scale = 1;
        // The step is scaled so that no unknown moves more than 0.2. Example: a largest Newton
        // component of 1.0 gives a scale of 0.2.
        for (double d : g)
            scale = std::min(scale, 0.2 / std::max(std::fabs(d), 1e-300));
        for (int i = 0; i <= n; ++i)
            u[i] += scale * g[i];
    }
    return std::nullopt;
}

// Unknowns u = [ln K_i, ln P, T], K_i = w_i / z_i; equations: those of the saturation point,
// ln K_i + ln phi_i(w) - ln phi_i(z) = 0 and sum w_i - 1 = 0, and u_key = s. Each s is solved
// from the last one's solution.
std::optional<double> PengRobinsonMixture::saturationPressureAlongCurve(double T, const std::vector<double>& z,
                                                                        bool bubble, double T0, double P0,
                                                                        const std::vector<double>& w0,
                                                                        std::vector<double>* incipient) const
{
    const int n = size();
    // Unknowns are n ln K values, then ln P at index n and T itself at n + 1; the extra equation
    // pins the key ln K to the continuation value s.
    const int lnP = n, temperature = n + 1;
    const Root feedRoot = bubble ? Root::liquid : Root::vapour;
    const Root incipientRoot = bubble ? Root::vapour : Root::liquid;
    std::vector<double> u(n + 2);
    int key = 0;
    for (int i = 0; i < n; ++i) {
        u[i] = z[i] > 0 ? std::log(w0[i] / z[i]) : 0;
        // The key is the species with the largest |ln K|, the one that varies most along the curve
        // towards the critical point, where every ln K tends to 0.
        if (std::fabs(u[i]) > std::fabs(u[key]))
            key = i;
    }
    u[lnP] = std::log(P0);
    u[temperature] = T0;
    const auto residuals = [&](const std::vector<double>& v, double s) {
        std::vector<double> w(n);
        double sum = 0;
        for (int i = 0; i < n; ++i)
            sum += w[i] = z[i] * std::exp(v[i]);
        for (double& x : w)
            x /= sum;
        const double P = std::exp(v[lnP]);
        const auto lnW = lnPhi(w, v[temperature], P, incipientRoot);
        const auto lnZ = lnPhi(z, v[temperature], P, feedRoot);
        std::vector<double> g(n + 2);
        for (int i = 0; i < n; ++i)
            g[i] = z[i] > 0 ? v[i] + lnW[i] - lnZ[i] : v[i];
        g[n] = sum - 1;
        g[n + 1] = v[key] - s;
        return g;
    };
    // Newton's method at s from v, a central-difference Jacobian, steps of at most 0.1 in the
    // logarithms and 1 K in T.
    const auto solveAt = [&](double s, std::vector<double>& v) {
        for (int iteration = 0; iteration < 50; ++iteration) {
            std::vector<double> g = residuals(v, s);
            double largest = 0;
            for (double r : g)
                largest = std::max(largest, std::fabs(r));
            if (!std::isfinite(largest))
                return false;
            if (largest < 1e-12)
                return true;
            std::vector<std::vector<double>> J(n + 2, std::vector<double>(n + 2));
            for (int j = 0; j < n + 2; ++j) {
                // T is differenced by 1e-4 K and the logarithms by 1e-6, both central.
                const double h = j == temperature ? 1e-4 : 1e-6;
                std::vector<double> up = v, down = v;
                up[j] += h;
                down[j] -= h;
                const std::vector<double> gUp = residuals(up, s), gDown = residuals(down, s);
                for (int i = 0; i < n + 2; ++i)
                    J[i][j] = (gUp[i] - gDown[i]) / (2 * h);
            }
            for (double& r : g)
                r = -r;
            if (!solveLinear(J, g))
                return false;
            double scale = 1;
            for (int j = 0; j < n + 2; ++j)
                scale = std::min(scale, (j == temperature ? 1.0 : 0.1) / std::max(std::fabs(g[j]), 1e-300));
            for (int j = 0; j < n + 2; ++j)
                v[j] += scale * g[j];
        }
        return false;
    };
    const double s0 = u[key];
    // s0 = 0 would start on the trivial solution, so it is refused.
    if (s0 == 0 || !solveAt(s0, u))
        return std::nullopt;
    // Steps of s towards the critical point until T lies between two solutions.
    constexpr int kSteps = 200;
    // f is the solved T less the target; each solve starts from the previous solution held in u.
    double a = s0, fa = u[temperature] - T, b = a, fb = fa;
    for (int k = 1; fa * fb > 0; ++k) {
        if (k == kSteps)
            return std::nullopt;
        a = b, fa = fb;
        // s shrinks linearly towards 0: with s0 = 2, k = 1 gives 1.99 and k = 199 gives 0.01, so s
        // = 0 is never solved. Reaching k = 200 without a sign change gives nothing.
        b = s0 * (1 - double(k) / kSteps);
        if (!solveAt(b, u))
            return std::nullopt;
        fb = u[temperature] - T;
    }
    // Regula falsi on s between them, the value of the end kept halved. Next to the critical
    // point a residual of 1e-12 leaves T loose by some 1e-5 K.
    constexpr double kSameT = 1e-4;  // K
    for (int iteration = 0; std::fabs(fb) > kSameT; ++iteration) {
        // The secant between the bracket's ends, solved from the last solution.
        const double c = b - fb * (b - a) / (fb - fa);
        if (iteration == 100 || !solveAt(c, u))
            return std::nullopt;
        const double fc = u[temperature] - T;
        // If the sign changes, the old b becomes the far end. If not, the kept end's value is
        // halved (the Illinois rule), so that end cannot stall the secant.
        if (fc * fb < 0)
            a = b, fa = fb;
        else
            fa /= 2;
        b = c, fb = fc;
    }
    if (incipient) {
        incipient->resize(n);
        for (int i = 0; i < n; ++i)
            (*incipient)[i] = z[i] * std::exp(u[i]);
    }
    return std::exp(u[lnP]);
}

namespace {

// The argument of the largest f in [a, b] by golden section, to the width tolerance.
template <typename F>
double goldenSectionMaximum(double a, double b, double tolerance, F f)
{
    // g ≈ 0.618 lets each step reuse one interior value, so each step costs one call. The function
    // must be unimodal on [a, b], or the search may settle on a lesser peak.
    const double g = (std::sqrt(5.0) - 1) / 2;
    double c = b - g * (b - a), d = a + g * (b - a);
    double fc = f(c), fd = f(d);
    // Each step shrinks the width by g. Example: [T0 - 1, T0 + 1] to 1e-4 takes about 21 steps.
    while (b - a > tolerance) {
        if (fc > fd) {
            b = d, d = c, fd = fc;
            c = b - g * (b - a), fc = f(c);
        } else {
            a = c, c = d, fc = fd;
            d = a + g * (b - a), fd = f(d);
        }
    }
    return (a + b) / 2;
}

} // namespace

std::optional<double> PengRobinsonMixture::highestPressureNear(double T0, double dT, const std::vector<double>& z,
                                                               bool bubble, double P0,
                                                               const std::vector<double>& w0, double& Tmax) const
{
    // A failed saturation scores 0, so the search moves away from it. Tmax is written even when
    // the final solve at Tmax fails.
    Tmax = goldenSectionMaximum(T0 - dT, T0 + dT, 1e-4, [&](double T) {
        return saturationPressureFrom(T, z, bubble, P0, w0).value_or(0.0);
    });
    return saturationPressureFrom(Tmax, z, bubble, P0, w0);
}

// Successive substitution on the K-values with a Newton step on ln S in the temperature,
// the derivative taken by a difference at fixed compositions.
std::optional<double> PengRobinsonMixture::saturationTemperatureFrom(double P, const std::vector<double>& z,
                                                                     bool bubble, double T0,
                                                                     const std::vector<double>& w0) const
{
    const int n = size();
    std::vector<double> incipient = w0;
    double T = T0;
    // With compositions fixed at the current incipient phase, returns ln of sum z K (bubble) or of
    // sum z / K (dew), with K = phi_L / phi_V. Zero at saturation; optionally stores K.
    const auto lnSum = [&](double t, std::vector<double>* K) {
        const auto& liquid = bubble ? z : incipient;
        const auto& vapour = bubble ? incipient : z;
        const std::vector<double> lnL = lnPhi(liquid, t, P, Root::liquid);
        const std::vector<double> lnV = lnPhi(vapour, t, P, Root::vapour);
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            const double k = std::exp(lnL[i] - lnV[i]);
            if (K)
                (*K)[i] = k;
            sum += bubble ? z[i] * k : z[i] / k;
        }
        return std::log(sum);
    };
    std::vector<double> K(n);
    for (int iteration = 0; iteration < 20000; ++iteration) {
        const double f = lnSum(T, &K);
        const double h = 1e-5 * T;
        // A Newton step on ln S in T by a forward difference of 1e-5 T, clamped to 5 K so a flat
        // ln S cannot throw T far.
        const double step = std::clamp(f / ((lnSum(T + h, nullptr) - f) / h), -5.0, 5.0);
        double change = 0, S = 0, trivial = 0;
        std::vector<double> next(n);
        for (int i = 0; i < n; ++i) {
            // The new incipient phase comes from K at the old T, before the step moves T.
            next[i] = bubble ? K[i] * z[i] : z[i] / K[i];
            S += next[i];
            trivial += std::pow(std::log(K[i]), 2);
        }
        for (int i = 0; i < n; ++i) {
            next[i] /= S;
            change = std::max(change, std::fabs(next[i] - incipient[i]));
        }
        // A trivial K (all ln K near zero) or an undefined step ends with nothing.
        if (trivial < 1e-8 || !std::isfinite(step))
            return std::nullopt;
        incipient = next;
        T -= step;
        // Settled when the T step is below 1e-10 T and no incipient fraction moved by more than
        // 1e-13.
        if (std::fabs(step) < 1e-10 * T && change < 1e-13)
            return T;
    }
    return std::nullopt;
}

std::optional<double> PengRobinsonMixture::highestTemperatureNear(double P0, double dP, const std::vector<double>& z,
                                                                  bool bubble, double T0,
                                                                  const std::vector<double>& w0, double& Pmax) const
{
    // Same search as highestPressureNear, over P with a width tolerance of 1e-7 P0; a failed solve
    // scores 0 K, and Pmax is written regardless.
    Pmax = goldenSectionMaximum(P0 - dP, P0 + dP, 1e-7 * P0, [&](double P) {
        return saturationTemperatureFrom(P, z, bubble, T0, w0).value_or(0.0);
    });
    return saturationTemperatureFrom(Pmax, z, bubble, T0, w0);
}

std::optional<double> PengRobinsonMixture::iterate(double T, const std::vector<double>& z, bool bubble, double P,
                                                   std::vector<double> K, std::vector<double>* found) const
{
    const int n = size();
    std::vector<double> incipient(n);
    for (int iteration = 0; iteration < 20000; ++iteration) {
        double S = 0;
        for (int i = 0; i < n; ++i) {
            // The incipient phase is z K (bubble) or z / K (dew), normalised, so its fractions
            // always sum to 1.
            incipient[i] = bubble ? K[i] * z[i] : z[i] / K[i];
            S += incipient[i];
        }
        for (double& w : incipient)
            w /= S;
        const auto& liquid = bubble ? z : incipient;
        const auto& vapour = bubble ? incipient : z;
        const std::vector<double> lnL = lnPhi(liquid, T, P, Root::liquid);
        const std::vector<double> lnV = lnPhi(vapour, T, P, Root::vapour);
        double change = 0, trivial = 0, sum = 0;
        for (int i = 0; i < n; ++i) {
            const double k = std::exp(lnL[i] - lnV[i]);
            // change is the largest relative update of any K.
            change = std::max(change, std::fabs(k / K[i] - 1));
            trivial += std::pow(std::log(k), 2);
            K[i] = k;
            sum += bubble ? z[i] * k : z[i] / k;
        }
        // All K near 1 means both phases have fallen onto the feed, and that is refused.
        if (trivial < 1e-8)
            return std::nullopt;
        // Example: a bubble sum of 1.02 at 1e5 Pa gives 1.02e5 Pa next. A dew sum of 1.02 gives
        // about 9.8e4 Pa.
        P = bubble ? P * sum : P / sum;
        if (!(P > 0) || !std::isfinite(P))
            return std::nullopt;
        // Both the sum and the K-values must settle; found receives the normalised incipient phase
        // used for that last pass.
        if (std::fabs(sum - 1) < 1e-13 && change < 1e-12) {
            if (found)
                *found = incipient;
            return P;
        }
    }
    return std::nullopt;
}

} // namespace quorvel::textbook
