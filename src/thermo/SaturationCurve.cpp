#include "thermo/SaturationCurve.h"

#include "numeric/LinearSystem.h"
#include "numeric/Quantities.h"
#include "numeric/Units.h"
#include "thermo/ClaCubic0.h"
#include "thermo/TrivialSplit.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace quorvel {

namespace {

// Newton's method stops where no residual (a difference of ln f, or of the sum of the incipient
// phase's mole fractions from 1) is larger than this; a start from Wilson's K-values takes
// more iterations than a step along the curve, which gives up early and tries a shorter step.
constexpr double kSolved = 1e-12;
constexpr int kStartIterations = 60;
constexpr int kStepIterations = 8;
// The most a Newton step moves ln T, ln P and a ln K; a longer step is shortened as a whole.
constexpr double kLargestNewtonLnT = 0.1;
constexpr double kLargestNewtonLnP = 1;
constexpr double kLargestNewtonLnK = 2;
// Step lengths: the first from a point as a share of the largest, the growth and shrinking
// bounds, the most shortened tries of one step and the shortest step.
constexpr double kFirstStepShare = 0.2;
constexpr double kLargestGrowth = 2;
constexpr double kSmallestGrowth = 0.5;
constexpr int kMostTries = 12;
constexpr double kShortestStep = 1e-5;
// A step whose chord passes further than this many times the tolerance from the curve is
// taken again, shorter.
constexpr double kRejectedChord = 1.5;
// A step towards a critical point: the fixed ln K goes at most this share of the way to 0, or
// crosses to as far on the other side.
constexpr double kCriticalLanding = 0.5;
// The temperatures (K) within which Wilson's K-values are searched for a start.
constexpr double kLowestStartT = 10;
constexpr double kHighestStartT = 5000;

double largestMagnitude(const std::vector<double>& v, std::size_t from, std::size_t to)
{
    double largest = 0;
    for (std::size_t i = from; i < to; ++i)
        largest = std::max(largest, std::fabs(v[i]));
    return largest;
}

double dot(const std::vector<double>& a, const std::vector<double>& b)
{
    return std::inner_product(a.begin(), a.end(), b.begin(), 0.0);
}

}  // namespace

SaturationCurve::SaturationCurve(ClaCubic0& model, const std::vector<double>& z) : model(model), feed(z)
{
    const double total = std::accumulate(z.begin(), z.end(), 0.0);
    for (std::size_t i = 0; i < z.size(); ++i)
        if (z[i] > 0) {
            present.push_back(static_cast<int>(i));
            feed[i] = z[i] / total;
        }
    const int n = static_cast<int>(z.size());
    const int m = presentCount();
    for (Phase* phase : {&feedPhase, &incipientPhase}) {
        phase->lnPhi.assign(n, 0.0);
        phase->lnPhiT.assign(n, 0.0);
        phase->lnPhiP.assign(n, 0.0);
        phase->dn = Matrix(n, n);
    }
    incipient.assign(n, 0.0);
    feedTimesK.assign(m, 0.0);
    residual.assign(m + 2, 0.0);
    jacobian = Matrix(m + 2, m + 2);
    factored = Matrix(m + 2, m + 2);
    work.assign(m + 2, 0.0);
    solution.assign(m + 2, 0.0);
}

bool SaturationCurve::evaluate(const std::vector<double>& x, double T, double P, double volume, bool liquid,
                               Derivatives derivatives, Phase& out)
{
    const phase_kind own = model.phase_type;
    const bool withTP = derivatives != Derivatives::none;
    const bool withComposition = derivatives == Derivatives::all;
    model.set_the_phase_as(liquid ? phase_kind::liquid : phase_kind::vapour);
    model.setCompositionDerivatives(withComposition);
    model.temperature(T);
    model.pressure(Pressure::fromPascal(P));
    model.composition(x);
    model.calculate_parameters_of_pure_components();
    model.calculate_mixing_parameters();
    bool found = model.resolve_cubic_equation_in_Z();
    out.two_roots = found && !model.oneVolumeRoot();
    out.on_liquid_root = liquid;
    if (out.two_roots && volume > 0) {
        // The other root, where it lies nearer the volume the phase had.
        const double first = model.eosVolume();
        model.set_the_phase_as(liquid ? phase_kind::vapour : phase_kind::liquid);
        model.resolve_cubic_equation_in_Z();
        if (model.volumeFailure()
            || std::fabs(std::log(first / volume)) <= std::fabs(std::log(model.eosVolume() / volume))) {
            model.set_the_phase_as(liquid ? phase_kind::liquid : phase_kind::vapour);
            found = model.resolve_cubic_equation_in_Z();
        } else {
            out.on_liquid_root = !liquid;
        }
    }
    if (found) {
        model.calculate_fugacities();
        const std::vector<double>& f = model.fugacities();
        const std::vector<double>& lnPhi = model.lnPhi();
        const std::vector<double>& fT = model.fugacityDt();
        const std::vector<double>& fP = model.fugacityDp();
        const Matrix& fn = model.fugacityDn();
        for (int i : present) {
            out.lnPhi[i] = lnPhi[i];
            if (!withTP)
                continue;
            out.lnPhiT[i] = fT[i] / f[i];
            out.lnPhiP[i] = fP[i] / f[i];  // d ln f / dP: the 1/P cancels between phases
            if (!withComposition)
                continue;
            const double* from = fn[i];
            double* to = out.dn[i];
            for (int j : present)
                to[j] = from[j] / f[i];
        }
        out.state.eos_volume = model.eosVolume();
        out.state.molar_volume = model.molarVolume();
        out.state.density = model.calculate_molar_weight() * units::kCubicMetrePerCm3 / model.molarVolume();
        out.state.lowest_root = true;
        found = std::all_of(present.begin(), present.end(), [&](int i) { return std::isfinite(out.lnPhi[i]); });
    }
    model.set_the_phase_as(own);
    model.setCompositionDerivatives(true);
    return found;
}

double SaturationCurve::incipientAt(const std::vector<double>& X)
{
    std::fill(incipient.begin(), incipient.end(), 0.0);
    double sum = 0;
    for (std::size_t k = 0; k < present.size(); ++k)
        sum += incipient[present[k]] = feedTimesK[k] = feed[present[k]] * std::exp(X[k]);
    for (double& wi : incipient)
        wi /= sum;
    return sum;
}

bool SaturationCurve::system(const std::vector<double>& X, int fixed, double value, const Point& near,
                             bool derivatives)
{
    const int m = presentCount();
    const double T = std::exp(X[m]);
    const double P = std::exp(X[m + 1]);
    if (!std::isfinite(T) || !std::isfinite(P) || !(T > 0) || !(P > 0))
        return false;
    // sum z_i K_i, and w = z_i K_i over it.
    const double sum = incipientAt(X);
    const std::vector<double>& w = incipient;
    // Without volumes to stay near, the incipient phase of a bubble point is the vapour.
    const bool bubble = near.incipient_phase.density < near.feed.density;
    // The Jacobian takes the incipient phase's composition derivatives, not the feed's.
    const Derivatives feedDerivatives = derivatives ? Derivatives::temperatureAndPressure : Derivatives::none;
    if (!evaluate(feed, T, P, near.feed.eos_volume, bubble, feedDerivatives, feedPhase)
        || !evaluate(w, T, P, near.incipient_phase.eos_volume, !bubble,
                     derivatives ? Derivatives::all : Derivatives::none, incipientPhase))
        return false;
    for (int k = 0; k < m; ++k) {
        const int i = present[k];
        residual[k] = X[k] + incipientPhase.lnPhi[i] - feedPhase.lnPhi[i];
    }
    residual[m] = sum - 1;
    residual[m + 1] = X[fixed] - value;
    if (!derivatives)
        return true;
    // The rows of the ln K are written whole below; those of the sum and of the fixed variable in part.
    std::fill(jacobian[m] + m, jacobian[m] + m + 2, 0.0);
    std::fill(jacobian[m + 1], jacobian[m + 1] + m + 2, 0.0);
    for (int k = 0; k < m; ++k) {
        const int i = present[k];
        const double* dn = incipientPhase.dn[i];
        double* row = jacobian[k];
        double mean = 0;  // sum_q w_q d ln f_i / dx_q
        for (int q : present)
            mean += w[q] * dn[q];
        for (int l = 0; l < m; ++l) {
            const int j = present[l];
            row[l] = w[j] * (dn[j] - mean + 1);
        }
        row[m] = T * (incipientPhase.lnPhiT[i] - feedPhase.lnPhiT[i]);
        row[m + 1] = P * (incipientPhase.lnPhiP[i] - feedPhase.lnPhiP[i]);
        jacobian[m][k] = feedTimesK[k];
    }
    jacobian[m + 1][fixed] = 1;
    return true;
}

SaturationCurve::Point SaturationCurve::pointAt(const std::vector<double>& X, int iterations)
{
    const int m = presentCount();
    Point point;
    point.X = X;
    point.T = std::exp(X[m]);
    point.P = std::exp(X[m + 1]);
    point.incipient = incipient;  // of the last system solved, at X
    point.feed = feedPhase.state;
    point.incipient_phase = incipientPhase.state;
    point.iterations = iterations;
    for (int k = 0; k < m; ++k)
        point.opening += point.incipient[present[k]] * jacobian[k][m + 1];
    return point;
}

std::optional<SaturationCurve::Point> SaturationCurve::newton(std::vector<double> X, int fixed, double value,
                                                              const Point& near, int iterations)
{
    const int m = presentCount();
    X[fixed] = value;
    for (int turn = 0; turn <= iterations; ++turn) {
        if (!system(X, fixed, value, near, true))
            return std::nullopt;
        // Next to a critical point the Jacobian is nearly singular, and the steps from a residual
        // at rounding level are not small: the residual says when the solve is done.
        if (largestMagnitude(residual, 0, residual.size()) < kSolved) {
            if (largestMagnitude(X, 0, m) < kTrivialLnK)
                return std::nullopt;
            Point point = pointAt(X, turn);
            judgeRoots(point);
            return point;
        }
        if (turn == iterations)
            break;
        factored = jacobian;
        for (int k = 0; k < m + 2; ++k)
            work[k] = -residual[k];
        if (solve_the_linear_system(factored, work, solution, m + 2) != LinearSystemOutcome::solved)
            return std::nullopt;
        double scale = 1;
        const double lnK = largestMagnitude(solution, 0, m);
        if (lnK > kLargestNewtonLnK)
            scale = kLargestNewtonLnK / lnK;
        if (std::fabs(solution[m]) * scale > kLargestNewtonLnT)
            scale = kLargestNewtonLnT / std::fabs(solution[m]);
        if (std::fabs(solution[m + 1]) * scale > kLargestNewtonLnP)
            scale = kLargestNewtonLnP / std::fabs(solution[m + 1]);
        for (int k = 0; k < m + 2; ++k)
            X[k] += scale * solution[k];
        if (!std::all_of(X.begin(), X.end(), [](double v) { return std::isfinite(v); }))
            return std::nullopt;
    }
    return std::nullopt;
}

void SaturationCurve::judgeRoots(Point& point)
{
    // A phase whose cubic has two roots against the other one, compared on sum x_i ln phi_i:
    // the ideal part is the same on both. The pure parameters are those of the point's temperature.
    const std::vector<double>& w = point.incipient;
    using Judged = std::tuple<const std::vector<double>*, const Phase*, PhaseState*>;
    for (auto [x, phase, state] : {Judged{&feed, &feedPhase, &point.feed}, Judged{&w, &incipientPhase, &point.incipient_phase}}) {
        if (!phase->two_roots)
            continue;
        const phase_kind own = model.phase_type;
        model.setCompositionDerivatives(false);
        model.setLnPhiOnly(true);
        model.composition(*x);
        model.calculate_mixing_parameters();
        model.set_the_phase_as(phase->on_liquid_root ? phase_kind::vapour : phase_kind::liquid);
        if (model.resolve_cubic_equation_in_Z()) {
            model.calculate_fugacities();
            double other = 0, own_gibbs = 0;
            for (int i : present) {
                other += (*x)[i] * model.lnPhi()[i];
                own_gibbs += (*x)[i] * phase->lnPhi[i];
            }
            state->lowest_root = own_gibbs <= other;
        }
        model.set_the_phase_as(own);
        model.setLnPhiOnly(false);
        model.setCompositionDerivatives(true);
    }
}

bool SaturationCurve::tangentAt(Point& point, const std::vector<double>* direction)
{
    // The Jacobian is that of the point just solved.
    const int m = presentCount();
    factored = jacobian;
    std::fill(work.begin(), work.end(), 0.0);
    work[m + 1] = 1;
    if (solve_the_linear_system(factored, work, solution, m + 2) != LinearSystemOutcome::solved)
        return false;
    const double length = std::sqrt(dot(solution, solution));
    if (!(length > 0) || !std::isfinite(length))
        return false;
    point.tangent = solution;
    for (double& t : point.tangent)
        t /= length;
    if (direction && dot(point.tangent, *direction) < 0)
        for (double& t : point.tangent)
            t = -t;
    return true;
}

std::optional<SaturationCurve::Point> SaturationCurve::solve(std::vector<double> X, int fixed, const Point& near,
                                                             const std::vector<double>* direction)
{
    const double value = X[fixed];
    std::optional<Point> point = newton(std::move(X), fixed, value, near, kStartIterations);
    if (point && !tangentAt(*point, direction))
        return std::nullopt;
    return point;
}

std::optional<SaturationCurve::Point> SaturationCurve::fromWilson(double T, double P, bool incipientLighter,
                                                                  int fixed)
{
    const int m = presentCount();
    std::vector<double> X(m + 2);
    for (int k = 0; k < m; ++k) {
        const int i = present[k];
        const double lnKw = std::log(model.criticalPressure()[i] / P)
                            + 5.373 * (1 + model.acentricFactor()[i]) * (1 - model.criticalTemperature()[i] / T);
        X[k] = incipientLighter ? lnKw : -lnKw;
    }
    X[m] = std::log(T);
    X[m + 1] = std::log(P);
    // No volumes to stay near: the roots by kind.
    Point byKind;
    byKind.feed.density = incipientLighter ? 1 : 0;
    byKind.incipient_phase.density = incipientLighter ? 0 : 1;
    std::vector<double> up(m + 2, 0.0);
    up[m + 1] = 1;
    return solve(std::move(X), fixed, byKind, &up);
}

std::optional<SaturationCurve::Point> SaturationCurve::atPressure(double P, bool incipientLighter, double lowestWilsonT)
{
    // Where sum z_i K_i (bubble) or sum z_i / K_i (dew) of Wilson's K-values is 1, by bisection in ln T.
    const auto excess = [&](double T) {
        double sum = 0;
        for (int i : present) {
            const double K = model.criticalPressure()[i] / P
                             * std::exp(5.373 * (1 + model.acentricFactor()[i]) * (1 - model.criticalTemperature()[i] / T));
            sum += feed[i] * (incipientLighter ? K : 1 / K);
        }
        return incipientLighter ? sum - 1 : 1 - sum;  // rises with T
    };
    double low = kLowestStartT, high = kHighestStartT;
    if (!(excess(low) < 0 && excess(high) > 0))
        return std::nullopt;
    for (int turn = 0; turn < 100 && high / low > 1 + 1e-12; ++turn) {
        const double middle = std::sqrt(low * high);
        (excess(middle) < 0 ? low : high) = middle;
    }
    const double T = std::sqrt(low * high);
    if (T < lowestWilsonT)
        return std::nullopt;
    return fromWilson(T, P, incipientLighter, lnPIndex());
}

std::optional<SaturationCurve::Point> SaturationCurve::atTemperature(Temperature saturationT, bool incipientLighter)
{
    const double T = saturationT.kelvin();
    double sum = 0;
    for (int i : present) {
        const double Psat = model.criticalPressure()[i]
                            * std::exp(5.373 * (1 + model.acentricFactor()[i]) * (1 - model.criticalTemperature()[i] / T));
        sum += incipientLighter ? feed[i] * Psat : feed[i] / Psat;
    }
    const double P = incipientLighter ? sum : 1 / sum;
    if (!(P > 0) || !std::isfinite(P))
        return std::nullopt;
    return fromWilson(T, P, incipientLighter, lnTIndex());
}

std::optional<SaturationCurve::Point> SaturationCurve::besideCriticalPoint(double T, double P, double v,
                                                                           const std::vector<double>& lnK)
{
    const int m = presentCount();
    std::vector<double> X(m + 2);
    std::copy(lnK.begin(), lnK.end(), X.begin());
    X[m] = std::log(T);
    X[m + 1] = std::log(P);
    Point near;
    near.feed.eos_volume = near.incipient_phase.eos_volume = v;
    int fixed = 0;
    for (int k = 1; k < m; ++k)
        if (std::fabs(lnK[k]) > std::fabs(lnK[fixed]))
            fixed = k;
    std::vector<double> away(m + 2, 0.0);
    std::copy(lnK.begin(), lnK.end(), away.begin());
    return solve(std::move(X), fixed, near, &away);
}

void SaturationCurve::follow(const Point& from, const StepLimits& stepLimits)
{
    limits = stepLimits;
    current = from;
    hasBefore = false;
    const int m = presentCount();
    const std::vector<double>& t = from.tangent;
    const double lnK = largestMagnitude(t, 0, m);
    step = kFirstStepShare * std::min({lnK > 0 ? limits.largest_lnK / lnK : HUGE_VAL,
                                       limits.largest_lnT / std::max(std::fabs(t[m]), 1e-300),
                                       limits.largest_lnP / std::max(std::fabs(t[m + 1]), 1e-300)});
}

std::optional<SaturationCurve::Point> SaturationCurve::next()
{
    const int m = presentCount();
    const std::vector<double>& t = current.tangent;
    if (t.size() != static_cast<std::size_t>(m + 2))
        return std::nullopt;
    for (int attempt = 0; attempt < kMostTries && step > kShortestStep; ++attempt) {
        // No variable changes by more than its limit along the step.
        double h = step;
        const double lnK = largestMagnitude(t, 0, m);
        if (lnK * h > limits.largest_lnK)
            h = limits.largest_lnK / lnK;
        if (std::fabs(t[m]) * h > limits.largest_lnT)
            h = limits.largest_lnT / std::fabs(t[m]);
        if (std::fabs(t[m + 1]) * h > limits.largest_lnP)
            h = limits.largest_lnP / std::fabs(t[m + 1]);
        // The variable that changes fastest is fixed.
        int fixed = 0;
        for (int k = 1; k < m + 2; ++k)
            if (std::fabs(t[k]) > std::fabs(t[fixed]))
                fixed = k;
        // Next to a critical point a fixed ln K does not land next to 0: it stops half way
        // there at most, or crosses to as far on the other side.
        double toZero = 0;
        if (fixed < m && current.X[fixed] * t[fixed] < 0) {
            toZero = -current.X[fixed] / t[fixed];
            if (h > kCriticalLanding * toZero)
                h = 2 * toZero;
            else
                toZero = 0;
        }
        // Predicted on the cubic through the last two points and their tangents, or on the tangent.
        std::vector<double> predicted(m + 2);
        if (hasBefore) {
            std::vector<double> chord(m + 2);
            for (int k = 0; k < m + 2; ++k)
                chord[k] = current.X[k] - before.X[k];
            const double L = std::sqrt(dot(chord, chord));
            const double s = (L + h) / L;
            const double h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s;
            const double h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
            for (int k = 0; k < m + 2; ++k)
                predicted[k] = h00 * before.X[k] + h10 * L * before.tangent[k] + h01 * current.X[k]
                               + h11 * L * t[k];
        } else {
            for (int k = 0; k < m + 2; ++k)
                predicted[k] = current.X[k] + h * t[k];
        }
        std::optional<Point> found = newton(predicted, fixed, predicted[fixed], current, kStepIterations);
        if (!found || !tangentAt(*found, &t)) {
            step = toZero > 0 ? kCriticalLanding * toZero : h * kSmallestGrowth;
            continue;
        }
        // How far the chord between the two points passes from the curve as drawn, in units of
        // the tolerances: at its middle, the cubic through both points along their tangents lies
        // an eighth of the chord's length times the difference of the unit tangents away.
        const double toleranceP = std::max(limits.chord_P, limits.chord_share_P * found->P);
        const auto drawnTangent = [&](const Point& at, const std::vector<double>& tangent) {
            const double dT = at.T * tangent[m] / limits.chord_T, dP = at.P * tangent[m + 1] / toleranceP;
            const double norm = std::hypot(dT, dP);
            return std::pair{dT / norm, dP / norm};
        };
        const auto [fromT, fromP] = drawnTangent(current, t);
        const auto [toT, toP] = drawnTangent(*found, found->tangent);
        const double drawnLength = std::hypot((found->T - current.T) / limits.chord_T, (found->P - current.P) / toleranceP);
        const double chord = drawnLength / 8 * std::hypot(toT - fromT, toP - fromP);
        if (chord > kRejectedChord) {
            step = toZero > 0 ? kCriticalLanding * toZero : h * std::max(kSmallestGrowth / 2, std::sqrt(1 / chord));
            continue;
        }
        const double growth = chord > 0 ? std::sqrt(1 / chord) : kLargestGrowth;
        step = h * std::clamp(growth, kSmallestGrowth, kLargestGrowth);
        if (found->iterations > kStepIterations / 2)
            step = std::min(step, h);
        before = current;
        current = std::move(*found);
        hasBefore = true;
        return current;
    }
    return std::nullopt;
}

}  // namespace quorvel
