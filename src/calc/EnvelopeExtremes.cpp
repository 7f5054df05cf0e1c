// The points of a traced envelope judged, the ends of its drawn stretches sharpened, its
// highest pressures and temperatures found between the traced points, and its critical points
// solved where the traced ln K pass 0.
#include "calc/EnvelopeTracer.h"
#include "thermo/CriticalPoint.h"
#include "thermo/PhaseStability.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// A bubble point's liquid is tested compressed by this share of its pressure.
constexpr double kCompressionAboveBubblePoint = 1e-5;
// A trial of the stability test that comes within this (sum of the differences of the mole
// fractions) of the incipient phase is heading there and ends.
constexpr double kIncipientReach = 1e-2;
// A stable point whose test's trials ended, off the feed and away from the incipient phase
// (sum of the differences of the mole fractions at least this), no lower than this tangent-plane
// distance is clear of another phase: a point between two such is drawn without a test.
constexpr double kClearDistance = 1e-2;
constexpr double kTowardsIncipient = 0.1;
// The points tested first: one in this many.
constexpr std::size_t kTestedEvery = 3;
// A point between two is solved from a nearer one along its tangent where the variable fixed
// changes along it at least this share of its change along the chord.
constexpr double kSteepestExtrapolation = 0.5;
// The end of a drawn stretch lies within these of where the verdict changes.
constexpr double kStretchEndT = 0.005;  // K
constexpr double kStretchEndP = 500;    // Pa
constexpr int kMostBisections = 40;
// The search for an extreme ends when its interval, a share of the way between two points, is
// this small.
constexpr double kExtremeTolerance = 1e-12;
constexpr int kMostExtremeSolves = 60;
// The critical point solved lies this near where the traced ln K pass 0: within the larger of
// this and the two points' temperature difference (K), and this share of the pressure.
constexpr double kCriticalGapT = 1;
constexpr double kCriticalGapP = 0.02;
// A step that passed a critical point farther from it than that: points solved this share of
// the way in from each side, as often as this, until the critical point lies between them.
constexpr double kNarrowingShare = 0.25;
constexpr int kMostNarrowings = 6;

// The root of f between 0 and 1, where f(0) = f0 and f(1) = f1 differ in sign, by the
// Illinois variant of regula falsi; nothing when an evaluation fails.
template <typename F>
std::optional<double> rootBetween(double f0, double f1, F f)
{
    double a = 0, b = 1;
    int kept = 0;
    for (int solve = 0; solve < kMostExtremeSolves && b - a > kExtremeTolerance; ++solve) {
        const double c = (a * f1 - b * f0) / (f1 - f0);
        const std::optional<double> fc = f(c);
        if (!fc)
            return std::nullopt;
        if (*fc == 0)
            return c;
        if (*fc * f1 > 0) {
            b = c, f1 = *fc;
            if (kept == -1)
                f0 /= 2;
            kept = -1;
        } else {
            a = c, f0 = *fc;
            if (kept == 1)
                f1 /= 2;
            kept = 1;
        }
    }
    return (a + b) / 2;
}

// The feed splits below a bubble point by a Gibbs energy (over RT, per mole) of about this
// times the share of its pressure: one whose split a tangent-plane test cannot tell from the feed
// 0.1 % below it (by 1e-8) is no bubble point but next to a critical point.
constexpr double kResolvableOpening = 1e-5;
// The largest number of points solved on the way to a critical point from each side, and how far
// (K, Pa) the straight line to it may pass from the curve.
constexpr int kMostPointsToCritical = 8;
constexpr double kLineToCriticalT = 0.02;
constexpr double kLineToCriticalP = 2000;
// Two drawn points closer than these are one (K, Pa).
constexpr double kSameDrawnT = 1e-3;
constexpr double kSamePointP = 100;

}  // namespace

std::size_t EnvelopeTracer::insertBetween(std::vector<CurvePoint>& points, std::size_t at, CurvePoint point)
{
    // A drawn neighbour next to it gives way.
    for (const std::size_t neighbour : {at - 1, at})
        if (neighbour < points.size() && points[neighbour].drawn()
            && std::fabs(points[neighbour].at.T - point.at.T) < kSameDrawnT
            && std::fabs(points[neighbour].at.P - point.at.P) < kSamePointP) {
            points[neighbour] = std::move(point);
            return neighbour;
        }
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(at), std::move(point));
    return at;
}

std::optional<EnvelopeTracer::Verdict> EnvelopeTracer::verdictWithoutTest(const SaturationCurve::Point& point,
                                                                         bool bubble, bool nearCritical)
{
    if (!point.onLowestRoots())
        return Verdict::otherRoot;
    // A bubble point has the liquid above it and two phases below, told apart from one phase
    // a little below it but next to a critical point.
    if (bubble && !(point.opening > (nearCritical ? 0 : kResolvableOpening)))
        return Verdict::otherSide;
    return std::nullopt;
}

EnvelopeTracer::Verdict EnvelopeTracer::judge(const SaturationCurve::Point& point, bool bubble, bool nearCritical) const
{
    if (const std::optional<Verdict> verdict = verdictWithoutTest(point, bubble, nearCritical))
        return *verdict;
    // The feed beside its incipient phase, a bubble point's liquid compressed a little as the
    // isochores test it: by the Wilson trials and the heaviest component's.
    ClaCubic0& liquidModel = *calculation.liquidModel();
    const Temperature T = Temperature::fromKelvin(point.T);
    const double P = bubble ? point.P * (1 + kCompressionAboveBubblePoint) : point.P;
    return stabilityTest().testBeside(feed, T, P, PhaseStability::wilsonKValues(liquidModel, T, P), point.incipient,
                                      kIncipientReach, PhaseStability::Trials::wilsonAndHeaviest)
               ? Verdict::drawn
               : Verdict::secondPhase;
}

PhaseStability& EnvelopeTracer::stabilityTest() const
{
    ClaCubic0& liquidModel = *calculation.liquidModel();
    ClaCubic0& vapourModel = *calculation.vapourModel();
    KeptStability& kept = kept_stability;
    if (!kept.test || kept.liquid != &liquidModel || kept.vapour != &vapourModel)
        kept = {std::make_unique<PhaseStability>(liquidModel, vapourModel), &liquidModel, &vapourModel};
    return *kept.test;
}

std::optional<SaturationCurve::Point> EnvelopeTracer::between(const SaturationCurve::Point& a,
                                                              const SaturationCurve::Point& b, double u,
                                                              const SaturationCurve::Point* nearer) const
{
    // The variable that changes most goes the share u of the way; the others start on the cubic
    // through both points along their tangents, which Newton's method leaves in a step or two.
    const std::size_t size = a.X.size();
    std::vector<double> chord(size);
    double length = 0, alongA = 0, alongB = 0;
    int fixed = 0;
    for (std::size_t k = 0; k < size; ++k) {
        chord[k] = b.X[k] - a.X[k];
        length += chord[k] * chord[k];
        alongA += chord[k] * a.tangent[k];
        alongB += chord[k] * b.tangent[k];
        if (std::fabs(chord[k]) > std::fabs(chord[fixed]))
            fixed = static_cast<int>(k);
    }
    length = std::sqrt(length);
    const double toA = alongA < 0 ? -length : length, toB = alongB < 0 ? -length : length;
    const double h00 = (1 + 2 * u) * (1 - u) * (1 - u), h10 = u * (1 - u) * (1 - u);
    const double h01 = u * u * (3 - 2 * u), h11 = u * u * (u - 1);
    std::vector<double> X(size);
    for (std::size_t k = 0; k < size; ++k)
        X[k] = h00 * a.X[k] + h10 * toA * a.tangent[k] + h01 * b.X[k] + h11 * toB * b.tangent[k];
    X[fixed] = a.X[fixed] + u * chord[fixed];
    // From a point solved nearer, along its tangent.
    if (nearer && std::fabs(nearer->tangent[fixed]) > kSteepestExtrapolation * std::fabs(chord[fixed]) / length) {
        const double along = (X[fixed] - nearer->X[fixed]) / nearer->tangent[fixed];
        for (std::size_t k = 0; k < size; ++k)
            X[k] = nearer->X[k] + along * nearer->tangent[k];
        X[fixed] = a.X[fixed] + u * chord[fixed];
        return curve->solve(std::move(X), fixed, *nearer, &a.tangent);
    }
    return curve->solve(std::move(X), fixed, a, &a.tangent);
}

void EnvelopeTracer::judgePoints(Trace& trace) const
{
    std::vector<CurvePoint>& points = trace.points;
    const int m = curve->presentCount();
    const auto crossing = [&](std::size_t i) {
        double along = 0;
        for (int k = 0; k < m; ++k)
            along += points[i].at.X[k] * points[i + 1].at.X[k];
        return along < 0;
    };
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if (!crossing(i))
            continue;
        for (std::size_t k = i + 1; k-- > 0 && std::fabs(points[k].at.opening) < kResolvableOpening;)
            points[k].nearCritical = true;
        for (std::size_t k = i + 1; k < points.size() && std::fabs(points[k].at.opening) < kResolvableOpening; ++k)
            points[k].nearCritical = true;
    }
    // Every few points are tested first; those between two drawn ones, all on one side of the
    // critical points and not next to one, both clear of another phase, are drawn without a
    // test of their own.
    const auto judged = [&](std::size_t i) {
        CurvePoint& point = points[i];
        point.verdict = judge(point.at, point.bubble, point.nearCritical);
        point.clear = point.drawn() && clearOfAnotherPhase(point.at);
    };
    for (std::size_t i = 0; i < points.size(); ++i)
        if (i % kTestedEvery == 0 || i + 1 == points.size())
            judged(i);
    for (std::size_t first = 0; first + 1 < points.size(); first += kTestedEvery) {
        const std::size_t last = std::min(first + kTestedEvery, points.size() - 1);
        bool between = points[first].clear && points[last].clear;
        for (std::size_t i = first + 1; between && i <= last; ++i)
            between = !points[i].nearCritical && points[i].bubble == points[first].bubble;
        for (std::size_t i = first + 1; i < last; ++i) {
            CurvePoint& point = points[i];
            if (!between)
                judged(i);
            else
                point.verdict = verdictBetweenClear(point);
        }
    }
}

EnvelopeTracer::Verdict EnvelopeTracer::verdictBetweenClear(CurvePoint& point)
{
    const std::optional<Verdict> verdict = verdictWithoutTest(point.at, point.bubble, point.nearCritical);
    point.clear = !verdict;
    return verdict.value_or(Verdict::drawn);
}

bool EnvelopeTracer::clearOfAnotherPhase(const SaturationCurve::Point& point) const
{
    // The last test's trials: each ended on the feed, on its way to the incipient phase, or on a
    // composition well above the tangent plane.
    const PhaseStability& test = stabilityTest();
    for (const PhaseStability::Trial* trial : {&test.vapourTrial(), &test.liquidTrial(), &test.componentTrial()}) {
        if (trial->trivial || trial->distance > kClearDistance)
            continue;
        if (!(compositionsApart(trial->composition, point.incipient) < kTowardsIncipient))
            return false;
    }
    return true;
}

void EnvelopeTracer::sharpenStretchEnds(Trace& trace) const
{
    std::vector<CurvePoint>& points = trace.points;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if (points[i].drawn() == points[i + 1].drawn() || points[i].bubble != points[i + 1].bubble)
            continue;
        const bool drawnFirst = points[i].drawn();
        const CurvePoint& drawn = points[drawnFirst ? i : i + 1];
        const CurvePoint& notDrawn = points[drawnFirst ? i + 1 : i];
        // Bisected along the curve, from the drawn point (share 0) to the other (share 1).
        double low = 0, high = 1;
        double lowT = drawn.at.T, lowP = drawn.at.P, highT = notDrawn.at.T, highP = notDrawn.at.P;
        std::optional<SaturationCurve::Point> closest, latest;
        for (int turn = 0; turn < kMostBisections
                           && (std::fabs(highT - lowT) > kStretchEndT || std::fabs(highP - lowP) > kStretchEndP);
             ++turn) {
            const double middle = (low + high) / 2;
            std::optional<SaturationCurve::Point> found =
                between(drawn.at, notDrawn.at, middle, latest ? &*latest : nullptr);
            if (!found)
                break;
            latest = found;
            if (judge(*found, drawn.bubble, drawn.nearCritical) == Verdict::drawn) {
                low = middle, lowT = found->T, lowP = found->P;
                closest = std::move(found);
            } else {
                high = middle, highT = found->T, highP = found->P;
            }
        }
        if (!closest)
            continue;
        // Carried on past the point put in, or the neighbour it replaced.
        i = std::max(i, insertBetween(points, i + 1, CurvePoint{std::move(*closest), drawn.bubble}));
    }
}

void EnvelopeTracer::refineExtremes(Trace& trace) const
{
    std::vector<CurvePoint>& points = trace.points;
    const std::array<int, 2> variables{curve->lnPIndex(), curve->lnTIndex()};
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const CurvePoint& a = points[i];
        const CurvePoint& b = points[i + 1];
        if (!a.drawn() || !b.drawn() || a.bubble != b.bubble)
            continue;
        // Where the branch turns from rising to falling in pressure, or in temperature.
        std::vector<CurvePoint> extremes;
        for (const int v : variables) {
            if (!(a.at.tangent[v] > 0 && b.at.tangent[v] < 0))
                continue;
            std::optional<SaturationCurve::Point> found;
            const std::optional<double> u = rootBetween(a.at.tangent[v], b.at.tangent[v], [&](double share) {
                found = between(a.at, b.at, share, found ? &*found : nullptr);
                return found ? std::optional<double>(found->tangent[v]) : std::nullopt;
            });
            if (u && found) {
                // Between two points clear of another phase it is drawn without a test.
                CurvePoint extreme{std::move(*found), a.bubble, Verdict::drawn, a.nearCritical};
                if (a.clear && b.clear)
                    extreme.verdict = verdictBetweenClear(extreme);
                else
                    extreme.verdict = judge(extreme.at, a.bubble, a.nearCritical);
                extremes.push_back(std::move(extreme));
            }
        }
        if (extremes.empty())
            continue;
        // In the order of the trace.
        std::sort(extremes.begin(), extremes.end(), [&](const CurvePoint& p, const CurvePoint& q) {
            double along = 0;
            for (std::size_t k = 0; k < p.at.X.size(); ++k)
                along += (q.at.X[k] - p.at.X[k]) * a.at.tangent[k];
            return along > 0;
        });
        // Carried on from b, wherever the extremes put in have left it.
        const std::size_t size = points.size();
        std::size_t at = i + 1;
        for (CurvePoint& extreme : extremes)
            at = insertBetween(points, at, std::move(extreme)) + 1;
        i += points.size() - size;
    }
}

std::optional<CriticalPointSolution> EnvelopeTracer::criticalPointBetween(const CurvePoint& a, const CurvePoint& b) const
{
    // Where the ln K, along those of a, pass 0 between the two points.
    const int m = curve->presentCount();
    double atA = 0, atB = 0;
    for (int k = 0; k < m; ++k) {
        atA += a.at.X[k] * a.at.X[k];
        atB += a.at.X[k] * b.at.X[k];
    }
    if (!(atA > 0 && atB < 0))
        return std::nullopt;
    const double u = atA / (atA - atB);
    const double T = std::exp(a.at.X[m] + u * (b.at.X[m] - a.at.X[m]));
    const double P = std::exp(a.at.X[m + 1] + u * (b.at.X[m + 1] - a.at.X[m + 1]));
    const std::optional<CriticalPointSolution> solved = solveCriticalPoint(*calculation.liquidModel(), feed, Temperature::fromKelvin(T), P);
    if (!solved || !(std::fabs(solved->T - T) <= std::max(kCriticalGapT, std::fabs(b.at.T - a.at.T)))
        || !(std::fabs(std::log(solved->P / P)) <= kCriticalGapP))
        return std::nullopt;
    return solved;
}

void EnvelopeTracer::closeOnCriticalPoints(Trace& trace) const
{
    std::vector<CurvePoint>& points = trace.points;
    const int m = curve->presentCount();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if (!points[i].drawn() || !points[i + 1].drawn() || points[i].bubble == points[i + 1].bubble)
            continue;
        std::optional<CriticalPointSolution> found = criticalPointBetween(points[i], points[i + 1]);
        for (int narrowed = 0; !found && narrowed < kMostNarrowings; ++narrowed) {
            std::optional<CurvePoint> nearer[2];
            for (const int side : {0, 1}) {
                const CurvePoint& from = points[i + side];
                const double u = side == 0 ? kNarrowingShare : 1 - kNarrowingShare;
                std::optional<SaturationCurve::Point> solved = between(points[i].at, points[i + 1].at, u);
                double along = 0;
                for (int k = 0; solved && k < m; ++k)
                    along += from.at.X[k] * solved->X[k];
                if (!solved || !(along > 0))
                    break;
                nearer[side].emplace(std::move(*solved), from.bubble);
                nearer[side]->nearCritical = true;
                nearer[side]->verdict = judge(nearer[side]->at, from.bubble, true);
            }
            if (!nearer[0] || !nearer[1] || !nearer[0]->drawn() || !nearer[1]->drawn())
                break;
            points.insert(points.begin() + static_cast<std::ptrdiff_t>(i + 1), {*nearer[0], *nearer[1]});
            ++i;
            found = criticalPointBetween(points[i], points[i + 1]);
        }
        if (!found)
            continue;
        const auto critical = std::make_shared<const CriticalPointSolution>(std::move(*found));
        std::vector<double> Xc(m + 2, 0.0);
        Xc[m] = std::log(critical->T);
        Xc[m + 1] = std::log(critical->P);
        // Points half way to the critical point, in the ln K, from each side, while the straight
        // line to it strays from the curve.
        const auto towards = [&](const CurvePoint& from) {
            std::vector<CurvePoint> added;
            const CurvePoint* last = &from;
            for (int turn = 0; turn < kMostPointsToCritical; ++turn) {
                std::vector<double> X(m + 2);
                for (int k = 0; k < m + 2; ++k)
                    X[k] = (last->at.X[k] + Xc[k]) / 2;
                int fixed = 0;
                for (int k = 1; k < m; ++k)
                    if (std::fabs(last->at.X[k]) > std::fabs(last->at.X[fixed]))
                        fixed = k;
                const std::optional<SaturationCurve::Point> half = curve->solve(X, fixed, last->at, &last->at.tangent);
                if (!half)
                    break;
                // The curve's point half way from the straight line's middle, in units of the tolerances.
                const double offT = (half->T - (last->at.T + critical->T) / 2) / kLineToCriticalT;
                const double offP = (half->P - (last->at.P + critical->P) / 2) / kLineToCriticalP;
                const double alongT = (critical->T - last->at.T) / kLineToCriticalT;
                const double alongP = (critical->P - last->at.P) / kLineToCriticalP;
                if (std::fabs(offT * alongP - offP * alongT) <= std::hypot(alongT, alongP))
                    break;
                added.push_back({*half, from.bubble, Verdict::drawn, true});
                last = &added.back();
            }
            return added;
        };
        const std::vector<CurvePoint> before = towards(points[i]);
        std::vector<CurvePoint> after = towards(points[i + 1]);
        std::reverse(after.begin(), after.end());
        points[i].criticalAfter = nullptr;
        points.insert(points.begin() + static_cast<std::ptrdiff_t>(i + 1), after.begin(), after.end());
        points.insert(points.begin() + static_cast<std::ptrdiff_t>(i + 1), before.begin(), before.end());
        points[i + before.size()].criticalAfter = critical;
        i += before.size() + after.size();
    }
}

}  // namespace quorvel
