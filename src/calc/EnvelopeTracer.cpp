// The phase envelope of a fluid: its saturation curve traced from the low-pressure end of each
// branch and from beside the critical points, the points drawn where the feed beside its
// incipient phase is stable, gathered into the bubble-point (liquid) and dew-point (vapour)
// branches.
#include "calc/CPhaseDiagram.h"
#include "calc/EnvelopeTracer.h"
#include "calc/PointCalculations.h"
#include "calc/Units.h"
#include "numeric/Quantities.h"
#include "records/FluidRecordKeys.h"
#include "thermo/CriticalPoint.h"
#include "thermo/PhaseStability.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace quorvel {

using namespace units;

namespace {

// A trace of more points than this has gone astray.
constexpr std::size_t kMostTracePoints = 2000;
// A trace's last point and another's start closer than these are one point.
constexpr double kSameT = 0.01;     // K
// Pressures this close differ by about 0.01%, since |ln(Pa/Pb)| ≤ 1e-4.
constexpr double kSameLnP = 1e-4;
// Compared in samePoint against every entry of X except the last two.
constexpr double kSameLnK = 1e-3;
// A trace meets the end of another where its step passes within this share of its length from it.
constexpr double kMeetingShare = 0.1;
// Where Wilson's K-values put the low-pressure end below this share of the lowest temperature,
// it is not solved there: the branch starts at the lowest temperature.
constexpr double kWilsonShareOfLowestTemperature = 0.8;
// The traces begun beside a critical point start where the largest ln K is this, on either side.
constexpr double kBesideCriticalLnK = 0.02;

// The vapour-pressure curve of a fluid of one component: its points, and the lowest
// temperature it starts from relative to the critical one (where it lies above the floor).
constexpr int kVapourPressurePoints = 80;
// For a critical temperature of 500 K, the curve starts at max(kLowestTemperature, 275 K).
constexpr double kLowestReducedTemperature = 0.55;

// Sums the products of the first m entries of X. A negative sum means those entries reversed sign
// between the two points, which follow and traceFromCriticalPoints take as passing a critical
// point.
double dotOfLnK(const SaturationCurve::Point& a, const SaturationCurve::Point& b, int m)
{
    double sum = 0;
    for (int k = 0; k < m; ++k)
        sum += a.X[k] * b.X[k];
    return sum;
}

// True only when both X have the same size, T is within 0.01 K, ln P is within 1e-4, and each X
// entry but the last two is within 1e-3. For example, 300 K at 10 bar and 300.005 K at 10.0005 bar
// match on T and P.
bool samePoint(const SaturationCurve::Point& a, const SaturationCurve::Point& b)
{
    if (a.X.size() != b.X.size() || std::fabs(a.T - b.T) > kSameT || std::fabs(std::log(a.P / b.P)) > kSameLnP)
        return false;
    for (std::size_t k = 0; k + 2 < a.X.size(); ++k)
        if (std::fabs(a.X[k] - b.X[k]) > kSameLnK)
            return false;
    return true;
}

// Builds an empty isopleth sized to the feed; callers append its points afterwards.
std::shared_ptr<CIsopleth> makeIsopleth(const std::vector<double>& feed, Homogenisation homog)
{
    auto isopleth = std::make_shared<CIsopleth>();
    isopleth->setN(static_cast<int>(feed.size()));
    isopleth->setXref(feed);
    isopleth->setHomog(homog);
    return isopleth;
}

// A marker point flagged kBreak. branchOf puts one between stretches so the branch is not drawn
// across the gap.
std::shared_ptr<CIsoplethPoint> breakPoint(int n)
{
    auto separator = std::make_shared<CIsoplethPoint>();
    separator->setSkip(CIsoplethPoint::kBreak);
    separator->setN(n);
    return separator;
}

}  // namespace

EnvelopeTracer::EnvelopeTracer(CalculationInterface& calculation) : calculation(calculation) {}

// Asks for the saturation point at the lowest pressure, with a temperature floor of 0.8 times the
// lowest temperature. If that fails, or lands below the lowest temperature, it takes the
// saturation point at the lowest temperature instead. For example, with lowest temperature T0, a
// start found at 0.9 T0 is replaced by the point at T0.
std::optional<SaturationCurve::Point> EnvelopeTracer::lowEnd(bool bubble)
{
    std::optional<SaturationCurve::Point> start =
        curve->atPressure(kLowestPressure, bubble, kWilsonShareOfLowestTemperature * kLowestTemperature);
    if (!start || start->T < kLowestTemperature)
        start = curve->atTemperature(Temperature::fromKelvin(kLowestTemperature), bubble);
    return start;
}

// Compares the point with the last point of every trace so far. Each trace holds at least its
// start, so back() is valid. This keeps a new trace from starting where an earlier one already
// ended.
bool EnvelopeTracer::isTraceEnd(const SaturationCurve::Point& point) const
{
    return std::any_of(traces.begin(), traces.end(),
                       [&](const Trace& trace) { return samePoint(trace.points.back().at, point); });
}

// Continues the curve from start, one curve->next() step at a time. It stops at 2000 points
// (full), on a failed step (failed), on crossing a bound (ceiling or lowEnd), or on passing an
// open end of an earlier trace (metAnother). Each point is tagged with the branch it lies on.
EnvelopeTracer::Trace EnvelopeTracer::follow(const SaturationCurve::Point& start, bool bubble)
{
    const int m = curve->presentCount();
    Trace trace;
    trace.points.push_back({start, bubble});
    // Sets up the continuation from start with default step limits; next() depends on it.
    curve->follow(start, SaturationCurve::StepLimits{});
    // The ends of the traces so far that stopped short of the range's bounds.
    std::vector<const SaturationCurve::Point*> openEnds;
    // Only ends of traces that stopped short can be met. The pointers point into traces, which
    // this method does not change, because the caller appends the result only after it returns.
    for (const Trace& other : traces)
        if (other.end == TraceEnd::failed || other.end == TraceEnd::full)
            openEnds.push_back(&other.points.back().at);
    while (true) {
        // Checked before stepping, so a trace never exceeds kMostTracePoints points.
        if (trace.points.size() >= kMostTracePoints) {
            trace.end = TraceEnd::full;
            return trace;
        }
        std::optional<SaturationCurve::Point> next = curve->next();
        if (!next) {
            trace.end = TraceEnd::failed;
            return trace;
        }
        const CurvePoint& last = trace.points.back();
        // When ln K reverses sign across the step, the step passed a critical point, so the new
        // point belongs to the other branch.
        const bool side = dotOfLnK(last.at, *next, m) < 0 ? !last.bubble : last.bubble;
        // Leaving the range: the trace ends on the bound it crosses first.
        const auto share = [&](int variable, double bound) {
            return (bound - last.at.X[variable]) / (next->X[variable] - last.at.X[variable]);
        };
        const int lnT = curve->lnTIndex(), lnP = curve->lnPIndex();
        std::optional<std::pair<int, double>> crossed;  // the variable fixed there and its bound
        // Among the bounds that next lies beyond, the one with the smallest share is crossed
        // first.
        for (const auto& [variable, bound, beyond] :
             {std::tuple{lnP, std::log(kLowestPressure), next->P < kLowestPressure},
              std::tuple{lnT, std::log(kLowestTemperature), next->T < kLowestTemperature},
              std::tuple{lnP, std::log(kHighestPressure), next->P > kHighestPressure}})
            if (beyond && (!crossed || share(variable, bound) < share(crossed->first, crossed->second)))
                crossed = std::pair{variable, bound};
        if (crossed) {
            const auto [fixed, bound] = *crossed;
            const double u = share(fixed, bound);
            // Interpolates linearly to the crossing as a first guess, pins the crossed variable to
            // its bound, and solves from the last point along its tangent. If the solve fails, the
            // trace still ends, only without a point on the bound.
            std::vector<double> X(last.at.X.size());
            for (std::size_t k = 0; k < X.size(); ++k)
                X[k] = last.at.X[k] + u * (next->X[k] - last.at.X[k]);
            X[fixed] = bound;
            if (const std::optional<SaturationCurve::Point> onBound = curve->solve(X, fixed, last.at, &last.at.tangent))
                trace.points.push_back({*onBound, side});
            // Only the highest-pressure bound counts as the ceiling. Both low bounds end the trace
            // at a low end.
            trace.end = bound == std::log(kHighestPressure) ? TraceEnd::ceiling : TraceEnd::lowEnd;
            return trace;
        }
        // Meeting the end of another trace: this one ends there.
        for (const SaturationCurve::Point* end : openEnds) {
            // Projects the other trace's end onto the step: u is its fraction along the step, and
            // off is its squared distance from it. For example, with a step of length 1, an end
            // 0.5 along and 0.05 to the side is met.
            double along = 0, length = 0;
            for (std::size_t k = 0; k < next->X.size(); ++k) {
                const double d = next->X[k] - last.at.X[k];
                along += (end->X[k] - last.at.X[k]) * d;
                length += d * d;
            }
            const double u = along / length;
            double off = 0;
            for (std::size_t k = 0; k < next->X.size(); ++k) {
                const double d = end->X[k] - last.at.X[k] - u * (next->X[k] - last.at.X[k]);
                off += d * d;
            }
            if (u >= 0 && u <= 1 && off <= kMeetingShare * kMeetingShare * length) {
                // Ends on the other trace's exact last point, so stretchesOf can join the two at
                // samePoint.
                trace.points.push_back({*end, side});
                trace.end = TraceEnd::metAnother;
                return trace;
            }
        }
        trace.points.push_back({std::move(*next), side});
    }
}

// Handles every critical point of the feed that no trace passed and where the stability test
// passes. From each, it starts two traces whose initial ln K lie on opposite sides of the critical
// point.
void EnvelopeTracer::traceFromCriticalPoints()
{
    ClaCubic0& model = *calculation.liquidModel();
    const int m = curve->presentCount();
    const std::vector<int>& present = curve->presentComponents();
    for (const CriticalPointSolution& critical : criticalPointsOf(model, feed)) {
        // Passed by a trace already: between two of its points on either side.
        const bool passed = std::any_of(traces.begin(), traces.end(), [&](const Trace& trace) {
            for (std::size_t i = 1; i < trace.points.size(); ++i) {
                const SaturationCurve::Point& a = trace.points[i - 1].at;
                const SaturationCurve::Point& b = trace.points[i].at;
                // A trace passed the critical point if ln K reverses sign between two consecutive
                // points whose temperature span, widened by 1 K each way, contains Tc.
                if (dotOfLnK(a, b, m) < 0 && critical.T >= std::min(a.T, b.T) - 1 && critical.T <= std::max(a.T, b.T) + 1)
                    return true;
            }
            return false;
        });
        const Temperature Tc = Temperature::fromKelvin(critical.T);
        if (passed
            || !stabilityTest().test(feed, Tc, critical.P, PhaseStability::wilsonKValues(model, Tc, critical.P),
                                     PhaseStability::Trials::wilsonAndHeaviest))
            continue;
        // ln K_i along the critical direction dn_i / z_i, scaled.
        std::vector<double> lnK(m);
        double largest = 0;
        for (int k = 0; k < m; ++k) {
            lnK[k] = critical.direction[present[k]] / feed[present[k]];
            largest = std::max(largest, std::fabs(lnK[k]));
        }
        // Also skips a NaN direction, since the comparison is then false.
        if (!(largest > 0))
            continue;
        for (const double side : {1.0, -1.0}) {
            std::vector<double> beside(m);
            for (int k = 0; k < m; ++k)
                beside[k] = side * kBesideCriticalLnK * lnK[k] / largest;
            const std::optional<SaturationCurve::Point> start =
                curve->besideCriticalPoint(critical.T, critical.P, critical.v, beside);
            // The branch is the bubble branch when the incipient phase is the lighter one.
            if (start && !isTraceEnd(*start))
                traces.push_back(follow(*start, start->incipientLighter()));
        }
    }
}

// On the bubble branch the feed is the liquid and the incipient phase is the vapour; on the dew
// branch it is the reverse. T is written in °C, P in bar, and the other composition is the
// incipient phase's.
std::shared_ptr<CIsoplethPoint> EnvelopeTracer::isoplethPoint(const SaturationCurve::Point& at, bool bubble) const
{
    const SaturationCurve::PhaseState& liquid = bubble ? at.feed : at.incipient_phase;
    const SaturationCurve::PhaseState& vapour = bubble ? at.incipient_phase : at.feed;
    auto point = std::make_shared<CIsoplethPoint>();
    point->setT(celsiusOfKelvin(at.T));
    point->setP(barOfPascal(at.P));
    point->setLiquidVolume(liquid.molar_volume);
    point->setVapourVolume(vapour.molar_volume);
    point->setLiquidDensity(liquid.density);
    point->setVapourDensity(vapour.density);
    point->setN(static_cast<int>(feed.size()));
    point->setOtherz(at.incipient);
    return point;
}

// The critical point is written as one phase: both volumes and densities are equal, and the other
// composition is the feed itself.
std::shared_ptr<CIsoplethPoint> EnvelopeTracer::criticalIsoplethPoint(const CriticalPointSolution& critical) const
{
    // The feed at its critical volume, translated as the phase models translate it.
    ClaCubic0& model = *calculation.liquidModel();
    // Temperature and composition are set before the pure-component and mixing parameters are
    // computed, since cMix and the molar weight are read from them.
    model.temperature(critical.T);
    model.composition(feed);
    model.calculate_parameters_of_pure_components();
    model.calculate_mixing_parameters();
    const double volume = critical.v - model.cMix();
    const double density = model.calculate_molar_weight() * units::kCubicMetrePerCm3 / volume;
    auto point = std::make_shared<CIsoplethPoint>();
    point->setT(celsiusOfKelvin(critical.T));
    point->setP(barOfPascal(critical.P));
    point->setLiquidVolume(volume);
    point->setVapourVolume(volume);
    point->setLiquidDensity(density);
    point->setVapourDensity(density);
    point->setN(static_cast<int>(feed.size()));
    point->setOtherz(feed);
    return point;
}

// Cuts each trace into runs of consecutive drawn points on the requested branch and records what
// bounds each run. It then orients and sorts the runs and joins those that continue one another.
// The stretches hold pointers into traces.
std::vector<EnvelopeTracer::Stretch> EnvelopeTracer::stretchesOf(bool bubble) const
{
    std::vector<Stretch> stretches;
    for (const Trace& trace : traces) {
        const std::vector<CurvePoint>& points = trace.points;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!points[i].drawn() || points[i].bubble != bubble)
                continue;
            std::size_t end = i;
            while (end + 1 < points.size() && points[end + 1].drawn() && points[end + 1].bubble == bubble)
                ++end;
            Stretch stretch;
            for (std::size_t k = i; k <= end; ++k)
                stretch.points.push_back(&points[k]);
            // What lies on either side: the other side of a critical point, points not drawn or
            // the trace's end.
            const auto beyond = [&](std::size_t next, int way, bool& critical) {
                StretchEnd told;
                if (points[next].bubble != bubble) {
                    critical = points[next].drawn();
                    return told;
                }
                told.verdict = points[next].verdict;
                std::size_t farthest = next;
                while (farthest + way < points.size() && !points[farthest + way].drawn()
                       && points[farthest + way].bubble == bubble)
                    farthest += way;
                told.farthest = &points[farthest];
                return told;
            };
            bool criticalBefore = false, criticalAfter = false;
            if (i > 0)
                stretch.before = beyond(i - 1, -1, criticalBefore);
            if (end + 1 < points.size())
                stretch.after = beyond(end + 1, 1, criticalAfter);
            // Both cases read criticalAfter from the point just before the crossing, taken in
            // trace order.
            if (criticalBefore)
                stretch.critical = points[i - 1].criticalAfter;
            else if (criticalAfter)
                stretch.critical = points[end].criticalAfter;
            // Towards the critical point it closes on; else from the end of the trace's range it
            // reaches, or from its colder end.
            const bool atTheStart = i == 0, atTheEnd = end + 1 == points.size();
            // A stretch closing on a critical point is oriented to end there. Otherwise, a stretch
            // touching exactly one end of its trace starts from that end. Any other stretch runs
            // cold to hot; for example, a whole trace going from 400 K to 300 K is reversed.
            const bool reversed = stretch.critical        ? criticalBefore
                                  : atTheStart != atTheEnd ? atTheEnd
                                                           : stretch.points.front()->at.T > stretch.points.back()->at.T;
            if (reversed) {
                std::reverse(stretch.points.begin(), stretch.points.end());
                std::swap(stretch.before, stretch.after);
            }
            stretches.push_back(std::move(stretch));
            // Resumes after the run; the loop's ++i moves past it.
            i = end;
        }
    }
    // Those closing on a critical point last, the others from the coldest; stretches of traces
    // that met joined where one ends on the other's first point.
    std::stable_sort(stretches.begin(), stretches.end(), [](const Stretch& a, const Stretch& b) {
        if ((a.critical != nullptr) != (b.critical != nullptr))
            return !a.critical;
        const auto coldest = [](const Stretch& s) {
            double T = HUGE_VAL;
            for (const CurvePoint* p : s.points)
                T = std::min(T, p->at.T);
            return T;
        };
        return coldest(a) < coldest(b);
    });
    // Joined stretches drop the duplicated first point of the second and take its after and
    // critical. i is not advanced, so a chain of three joins into one.
    for (std::size_t i = 0; i + 1 < stretches.size();) {
        Stretch& first = stretches[i];
        Stretch& second = stretches[i + 1];
        if (samePoint(first.points.back()->at, second.points.front()->at)) {
            first.points.insert(first.points.end(), second.points.begin() + 1, second.points.end());
            first.after = second.after;
            first.critical = second.critical;
            stretches.erase(stretches.begin() + static_cast<std::ptrdiff_t>(i + 1));
        } else {
            ++i;
        }
    }
    return stretches;
}

// Returns null for no stretches. Break points separate stretches, and a critical point follows any
// stretch that closes on it.
std::shared_ptr<CIsopleth> EnvelopeTracer::branchOf(std::vector<Stretch>& stretches, Homogenisation homog) const
{
    if (stretches.empty())
        return nullptr;
    const bool bubble = homog == Homogenisation::toLiquid;
    auto branch = makeIsopleth(feed, homog);
    for (const Stretch& stretch : stretches) {
        if (!branch->points().empty())
            branch->points().push_back(breakPoint(static_cast<int>(feed.size())));
        for (const CurvePoint* point : stretch.points)
            branch->points().push_back(isoplethPoint(point->at, bubble));
        if (stretch.critical)
            branch->points().push_back(criticalIsoplethPoint(*stretch.critical));
    }
    return branch;
}

// A stretch ending where a second phase appears marks a three-phase stretch up to the next stretch
// on its branch. If it is the last stretch, it records the branch's final point once.
void EnvelopeTracer::describeBreaks(const std::vector<Stretch>& bubble, const std::vector<Stretch>& dew,
                                    EnvelopeTrace& told) const
{
    const auto place = [](const CurvePoint* p) { return EnvelopePlace{Temperature::fromKelvin(p->at.T), Pressure::fromPascal(p->at.P)}; };
    const auto breakBetween = [&](const Stretch& a, const Stretch& b) {
        const EnvelopePlace from = place(a.points.back()), to = place(b.points.front());
        return ThreePhaseStretch{from.T, from.P, to.T, to.P};
    };
    for (std::size_t i = 0; i < bubble.size(); ++i) {
        const Stretch& stretch = bubble[i];
        if (stretch.after.verdict != Verdict::secondPhase)
            continue;
        if (i + 1 < bubble.size()) {
            told.bubbleBreaks.push_back(breakBetween(stretch, bubble[i + 1]));
        } else if (!told.metLiquidLiquidGas) {
            // Nothing goes on above it: the branch stops there.
            told.metLiquidLiquidGas = true;
            told.liquidLiquidGasAt = place(stretch.points.back());
        }
    }
    // A bubble branch that begins after points with a second phase records the stretch from the
    // farthest of those points to its first drawn point.
    if (!bubble.empty() && bubble.front().before.verdict == Verdict::secondPhase) {
        const EnvelopePlace from = place(bubble.front().before.farthest);
        const EnvelopePlace start = place(bubble.front().points.front());
        told.threePhasesAtStart = ThreePhaseStretch{from.T, from.P, start.T, start.P};
    }
    for (std::size_t i = 0; i < dew.size(); ++i) {
        if (dew[i].after.verdict != Verdict::secondPhase)
            continue;
        if (i + 1 < dew.size())
            told.dewBreaks.push_back(breakBetween(dew[i], dew[i + 1]));
        else if (!told.secondLiquidOnDewBranch)
            told.secondLiquidOnDewBranch = place(dew[i].points.back());
    }
}

// Links each present isopleth to the diagram and names it after the diagram, then copies the
// calculation's stock-tank properties. Density and molar weight are set only when a stock tank
// exists.
std::shared_ptr<CPhaseDiagram> EnvelopeTracer::makeDiagram(const FluidRecord& record,
                                                           const std::shared_ptr<CIsopleth>& liquid,
                                                           const std::shared_ptr<CIsopleth>& vapour) const
{
    auto made = std::make_shared<CPhaseDiagram>();
    made->setThermoModel(record);
    made->setName(record.stringValue(fluidkey::name));
    for (const auto& isopleth : {liquid, vapour}) {
        if (!isopleth)
            continue;
        isopleth->setPhaseDiagram(made);
        isopleth->setName(made->name());
    }
    made->setLiquidIsopleth(liquid);
    made->setVapourIsopleth(vapour);
    (void)calculation.calculateGOR();  // what it could not compute is not-a-number
    // GOR and API are read only after calculateGOR, whose result is ignored. The first entry of
    // each is used.
    made->setGOR(calculation.getGOR()[0]);
    made->setAPI(calculation.getAPI()[0]);
    if (const std::optional<Oil::StockTank>& tank = calculation.lastStockTank()) {
        made->setMassVolLiq(tank->liquid_density_standing_katz.value);
        made->setLiqMolarWeight(tank->separation.found() ? tank->separation.phases().liquid_molar_weight : kUnavailable);
    }
    // Scaled by 100.
    made->setCH4(calculation.oil->getCH4() * 100);
    return made;
}

std::optional<int> EnvelopeTracer::onlyComponent() const
{
    return soleComponent(feed);
}

// Solves the pure component's critical point, starting from its tabulated Tc and Pc. Every solved
// saturation temperature adds the same point to both isopleths; unsolved ones are skipped. The
// critical point closes both isopleths.
EnvelopeTracer::VapourPressureCurve EnvelopeTracer::traceVapourPressureCurve(int component, CIsopleth& liquid,
                                                                             CIsopleth& vapour) const
{
    ClaCubic0& model = *calculation.liquidModel();
    std::vector<double> z(feed.size(), 0.0);
    z[component] = 1;
    const std::optional<CriticalPointSolution> critical =
        solveCriticalPoint(model, z, Temperature::fromKelvin(model.criticalTemperature()[component]),
                           model.criticalPressure()[component]);
    if (!critical)
        return VapourPressureCurve::noCriticalPoint;
    const double lowest = std::max(kLowestTemperature, kLowestReducedTemperature * critical->T);
    for (int k = 0; k < kVapourPressurePoints; ++k) {
        // Closer together towards the critical point, where the curve bends most.
        const double remaining = 1 - double(k) / kVapourPressurePoints;
        // The spacing is quadratic: T = Tc − (Tc − lowest)·r². For example, with Tc 500 K and
        // lowest 275 K, k = 40 gives 443.75 K and k = 79 gives about 499.96 K, so Tc itself is
        // reached only by the closing point.
        const double T = critical->T - (critical->T - lowest) * remaining * remaining;
        const std::optional<Solution> saturation =
            soleComponentSaturation(model, z, component, Temperature::fromKelvin(T));
        if (!saturation)
            continue;
        const PhaseVolumes& volumes = saturation->volumes;
        for (auto* branch : {&liquid, &vapour}) {
            auto point = std::make_shared<CIsoplethPoint>();
            point->setT(celsiusOfKelvin(T));
            point->setP(barOfPascal(saturation->state.pressure));
            point->setLiquidVolume(volumes.liquid.molar_volume);
            point->setVapourVolume(volumes.vapour.molar_volume);
            point->setLiquidDensity(volumes.liquid.density);
            point->setVapourDensity(volumes.vapour.density);
            point->setN(static_cast<int>(feed.size()));
            point->setOtherz(z);
            branch->points().push_back(std::move(point));
        }
    }
    // Both isopleths receive the same points, so checking liquid covers vapour.
    if (liquid.points().empty())
        return VapourPressureCurve::noSaturationPoint;
    for (auto* branch : {&liquid, &vapour})
        branch->points().push_back(criticalIsoplethPoint(*critical));
    return VapourPressureCurve::traced;
}

// Loads the model and reads the feed. It then traces either a pure component's vapour-pressure
// curve or the mixture's envelope, and builds the diagram from the branches. told.end starts as
// solve_failed, which the three early returns keep.
EnvelopeTrace EnvelopeTracer::trace(const FluidRecord& record, std::shared_ptr<CPhaseDiagram>* diagram)
{
    EnvelopeTrace told;
    told.end = equilibrium_failure::solve_failed;
    // Cleared first so that the caller sees null whenever no diagram is built.
    if (diagram)
        *diagram = nullptr;
    calculation.setThermodynamicModel(record);
    if (!calculation.oil || !calculation.isLoaded())
        return told;
    // Runs before the component count and compositions are read.
    calculation.finalize();
    const int n = calculation.getNumberOfComponents();
    feed.assign(n, 0.0);
    for (int i = 0; i < n; ++i)
        feed[i] = calculation.getIsoplethComposition(i);
    // Cleared so that isTraceEnd and openEnds see nothing left from an earlier call.
    traces.clear();

    if (const std::optional<int> only = onlyComponent()) {
        auto liquid = makeIsopleth(feed, Homogenisation::toLiquid);
        auto vapour = makeIsopleth(feed, Homogenisation::toVapour);
        if (traceVapourPressureCurve(*only, *liquid, *vapour) != VapourPressureCurve::traced)
            return told;
        if (diagram)
            *diagram = makeDiagram(record, liquid, vapour);
        told.end = step_code::end_of_curve;
        return told;
    }

    // The saturation curve from the low-pressure end of the dew branch, then from that of the
    // bubble branch where the first trace did not end there, then from beside each critical
    // point the traces did not pass where one of them stopped short.
    curve = std::make_unique<SaturationCurve>(*calculation.liquidModel(), feed);
    // Dew first, then bubble. The bubble trace is skipped when its low end is where the dew trace
    // ended.
    for (const bool bubble : {false, true})
        if (const std::optional<SaturationCurve::Point> start = lowEnd(bubble); start && !isTraceEnd(*start))
            traces.push_back(follow(*start, bubble));
    const bool stoppedShort = std::any_of(traces.begin(), traces.end(), [](const Trace& trace) {
        return trace.end == TraceEnd::failed || trace.end == TraceEnd::full;
    });
    if (traces.empty() || stoppedShort)
        traceFromCriticalPoints();
    if (traces.empty())
        return told;
    // Reported as failed whenever a low-end trace stopped short, even if the critical traces
    // completed.
    told.end = stoppedShort ? EnvelopeEnd{step_code::failed} : EnvelopeEnd{step_code::end_of_curve};

    for (Trace& trace : traces) {
        // These run before stretchesOf, which reads each point's drawn(), verdict and
        // criticalAfter.
        judgePoints(trace);
        refineExtremes(trace);
        sharpenStretchEnds(trace);
        closeOnCriticalPoints(trace);
    }
    // The stretches point into traces, so traces must stay unchanged until the branches are built.
    std::vector<Stretch> bubble = stretchesOf(true);
    std::vector<Stretch> dew = stretchesOf(false);
    describeBreaks(bubble, dew, told);
    const std::shared_ptr<CIsopleth> liquid = branchOf(bubble, Homogenisation::toLiquid);
    const std::shared_ptr<CIsopleth> vapour = branchOf(dew, Homogenisation::toVapour);
    if (!liquid && !vapour)
        return told;
    if (diagram)
        *diagram = makeDiagram(record, liquid, vapour);
    return told;
}

}  // namespace quorvel
