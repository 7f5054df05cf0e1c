// Scans the homogenisation temperature of an inclusion in 1 K steps across the envelope of
// seven alpha-beta fluids (three with CO2, two of which meet liquid-liquid-gas equilibria),
// to liquid on the bubble branch and to vapour on the dew branch, on to 2 K past each
// branch's highest temperature, and counts
// - the isochores whose two-phase part was traced upwards from Th (reversed) although the
//   fluid is one phase just above Th at the inclusion's molar volume (false reversals), and
//   those traced downwards although it splits in two just above Th (missed reversals);
// - the isochores that do not start from their own Th: a first point at another temperature,
//   or a molar volume at which the fluid's pressure at Th is not the homogenisation pressure;
// - the two-phase points, away from Th, at which the fluid is one phase by the textbook of the
//   tests (tests/calc/support): its tangent-plane test finds the feed stable, and the split it
//   reaches from the point's phases does not lower the Gibbs energy below the feed's (next to
//   a critical point the drop is smaller than the test's trials resolve);
// - the Th refused (no saturation point on the branch, or none solved) where the textbook
//   follows the saturation curve from a branch point to a saturation point at Th whose phases
//   plainly differ, not within a few hundredths of a kelvin of the critical point.
// Each refused Th is listed with its reason.
// Usage: scan_isochore_reversals [--list]; exits non-zero when it counts any.
#include "calc/CIsochor.h"
#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"
#include "numeric/Units.h"
#include "thermo/PhaseStability.h"

#include "calc/support/LoadedFluid.h"
#include "calc/support/TextbookFlash.h"
#include "calc/support/TextbookPengRobinson.h"
#include "calc/support/TextbookSaturation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace quorvel;
using test::Feed;
using test::presentFractions;

struct Fluid {
    double alpha, beta, CO2;
};
constexpr Fluid kFluids[] = {{0.5, 0.2, 0},      {0.7, 0.1, 0},      {0.8, 0.3, 0},      {0.9, 0.4, 0},
                             {0.30, 0.05, 0.10}, {0.35, 0.20, 0.10}, {0.45, 0.50, 0.50}};

constexpr double kProbeAbove = 0.5;        // K above Th where the fluid must be one phase
constexpr double kBandPastBranch = 2;      // K past a branch's highest temperature
constexpr double kSameTemperature = 1e-9;  // K
constexpr double kSamePressure = 1e-6;     // relative
// Points this close to Th lie on the saturation point within the tests' reach.
constexpr double kNearTh = 0.01;  // K
// A split lowers the Gibbs energy below the feed's (over RT) by more than rounding.
constexpr double kLowerGibbsEnergy = -1e-13;
// A saturation point whose incipient phase differs from the feed by this much (the sum of the
// mole fractions' differences) is plain: a few tenths of a kelvin from a critical point. The
// textbook follows the curve to Th from the branch points nearest it at least this far away.
constexpr double kPlainSplit = 1e-3;
constexpr double kStartAwayFromTh = 0.1;  // K

FluidRecord recordOf(const Fluid& fluid)
{
    return FluidRecord{{"name", QString::asprintf("AB %.2f %.2f", fluid.alpha, fluid.beta)},
                       {"fluidType", code_number(FluidType::alphaBeta)},
                       {"alpha", fluid.alpha},
                       {"beta", fluid.beta},
                       {"CO2", fluid.CO2},
                       {"N2", 0.0},
                       {"H2S", 0.0}};
}

std::string nameOf(const Fluid& fluid)
{
    char name[64];
    if (fluid.CO2 > 0)
        std::snprintf(name, sizeof name, "alpha %.2f beta %.2f CO2 %.2f", fluid.alpha, fluid.beta, fluid.CO2);
    else
        std::snprintf(name, sizeof name, "alpha %.2f beta %.2f", fluid.alpha, fluid.beta);
    return name;
}

// Whether the feed at the inclusion's molar volume is one phase at T (degrees Celsius).
bool onePhaseAt(CalculationInterface& ci, const CIsochor& isochor, double T)
{
    ClaCubic0& model = isochor.homog() == Homogenisation::toLiquid ? *ci.liquidModel() : *ci.vapourModel();
    const int n = ci.getNumberOfComponents();
    std::vector<double> z(n);
    for (int i = 0; i < n; ++i) {
        z[i] = ci.getIsoplethComposition(i);
        model.composition_of_component(static_cast<short>(i), z[i]);
    }
    model.volume(isochor.bulkVolume());
    model.temperature(T + units::kKelvinOffset);
    model.calculate_pressure();
    const double P = model.pressurePa();
    if (!(P > 0))
        return false;
    PhaseStability stability(*ci.liquidModel(), *ci.vapourModel());
    return stability.test(z, Temperature::fromCelsius(T), P,
                          PhaseStability::wilsonKValues(model, Temperature::fromCelsius(T), P));
}

struct Count {
    int scanned = 0, made = 0, refused = 0, reversed = 0, falseReversals = 0, missedReversals = 0;
    int notFromTh = 0, twoPhasePoints = 0, onePhasePoints = 0, refusedWithSaturationPoint = 0;
    int faults() const
    {
        return falseReversals + missedReversals + notFromTh + onePhasePoints + refusedWithSaturationPoint;
    }
};

// Whether the feed is one phase at a two-phase point of the isochore by the textbook.
bool isOnePhasePoint(const CalculationInterface& ci, const Feed& feed, const CIsochor& biphasic,
                     const CBiphasicIsochorPoint& point)
{
    const double T = point.T() + units::kKelvinOffset, P = point.P() * 1e5;
    if (!textbook::isStable(feed.species, T, P, feed.z))
        return false;
    const bool toLiquid = biphasic.homog() == Homogenisation::toLiquid;
    const std::optional<textbook::Flash> split =
        textbook::flashFromPhase(feed.species, T, P, feed.z, biphasic.bulkVolume(), presentFractions(ci, point.otherz()),
                                 (toLiquid ? point.Fv() : 100 - point.Fv()) / 100, toLiquid);
    return !split || !(textbook::splitGibbsEnergy(feed.species, T, P, feed.z, *split) < kLowerGibbsEnergy);
}

const char* homogenisationName(Homogenisation homog)
{
    return homog == Homogenisation::toLiquid ? "liquid" : "vapour";
}

// Whether the isochore starts from Th: both parts' first points at Th, and the fluid's
// pressure at Th and the isochore's molar volume the homogenisation pressure.
bool startsFromTh(const CIsochor& biphasic, const CIsochor& monophasic, const Feed& feed, double Th)
{
    const textbook::PengRobinsonMixture mixture(feed.species);
    const double P = mixture.pressure(Th + units::kKelvinOffset, biphasic.bulkVolume(), feed.z) / 1e5;
    return std::fabs(biphasic.points().front()->T() - Th) < kSameTemperature
           && std::fabs(monophasic.points().front()->T() - Th) < kSameTemperature
           && std::fabs(P - biphasic.Ph()) < kSamePressure * biphasic.Ph();
}

void scanBranch(const Fluid& fluid, const PhaseDiagramPtr& diagram, Homogenisation homog, bool list, Count& count)
{
    const bool toLiquid = homog == Homogenisation::toLiquid;
    const IsoplethPtr& branch = toLiquid ? diagram->liquidIsopleth() : diagram->vapourIsopleth();
    if (!branch)
        return;
    double minT = 1e9, maxT = -1e9;
    for (const auto& point : branch->points())
        if (point->isOrdinary()) {
            minT = std::min(minT, point->T());
            maxT = std::max(maxT, point->T());
        }
    const std::string name = nameOf(fluid);
    for (double Th = std::ceil(minT); Th < maxT + kBandPastBranch; Th += 1) {
        ++count.scanned;
        CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
        const Outcome<Isochores> made =
            ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(Th), std::nullopt, homog);
        const RefusalCode outside[] = {RefusalCode::belowRange, RefusalCode::aboveRange, RefusalCode::noBranch};
        const bool refusedAtTh = !made && std::ranges::find(outside, made.refusal().code) == std::end(outside);
        if (refusedAtTh) {
            ++count.refused;
            if (list)
                std::printf("  refused: %s Th %.0f C to %s: %s\n", name.c_str(), Th, homogenisationName(homog),
                            qPrintable(made.refusal().sentence));
            ci.setThermodynamicModel(diagram->thermoModel());
            if (const auto saturation = test::saturationPointAlongBranch(
                    ci, test::feedPresent(ci), *branch, Th + units::kKelvinOffset, toLiquid, kStartAwayFromTh, kPlainSplit)) {
                ++count.refusedWithSaturationPoint;
                if (list)
                    std::printf("  refused with a saturation point: %s Th %.0f C to %s, textbook %.4f bar\n",
                                name.c_str(), Th, homogenisationName(homog), saturation->P / 1e5);
            }
            continue;
        }
        if (!made) {
            if (list)
                std::printf("  no isochore (%s): %s Th %.0f C to %s\n", qPrintable(made.refusal().sentence),
                            name.c_str(), Th, homogenisationName(homog));
            continue;
        }
        const IsochorPtr& monophasic = made->monophasic;
        const IsochorPtr& biphasic = made->biphasic;
        ++count.made;
        const bool reversed = ci.isochoreReversed();
        count.reversed += reversed;
        if (reversed == onePhaseAt(ci, *monophasic, Th + kProbeAbove)) {
            ++(reversed ? count.falseReversals : count.missedReversals);
            if (list)
                std::printf("  %s reversal: %s Th %.0f C to %s\n", reversed ? "false" : "missed", name.c_str(), Th,
                            homogenisationName(homog));
        }
        const Feed feed = test::feedPresent(ci);
        if (!startsFromTh(*biphasic, *monophasic, feed, Th)) {
            ++count.notFromTh;
            if (list)
                std::printf("  not from Th: %s Th %.0f C to %s starts at %.4f C, %.4f bar\n", name.c_str(), Th,
                            homogenisationName(homog), biphasic->points().front()->T(), biphasic->Ph());
        }
        for (const IsochorPointPtr& point : biphasic->points()) {
            if (std::fabs(point->T() - Th) < kNearTh)
                continue;
            ++count.twoPhasePoints;
            if (isOnePhasePoint(ci, feed, *biphasic, static_cast<const CBiphasicIsochorPoint&>(*point))) {
                ++count.onePhasePoints;
                if (list)
                    std::printf("  one phase: %s Th %.0f C to %s, two-phase point at %.4f C, %.4f bar\n", name.c_str(),
                                Th, homogenisationName(homog), point->T(), point->P());
            }
        }
        diagram->biphasicIsochors().clear();
        diagram->monophasicIsochors().clear();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const bool list = argc > 1 && std::strcmp(argv[1], "--list") == 0;
    int total = 0;
    for (const Fluid& fluid : kFluids) {
        CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
        const Outcome<Envelope> envelope = ci.calculateImmiscibilityLoop(recordOf(fluid));
        if (!envelope) {
            std::printf("%s: no envelope\n", nameOf(fluid).c_str());
            continue;
        }
        const PhaseDiagramPtr& diagram = envelope->diagram;
        for (const Homogenisation homog : {Homogenisation::toLiquid, Homogenisation::toVapour}) {
            Count count;
            scanBranch(fluid, diagram, homog, list, count);
            std::printf("%s to %-6s: %3d Th, %3d isochores, %2d refused (%d with a saturation point), %3d reversed, "
                        "%d false and %d missed reversals, %d not from Th, %d of %d two-phase points one phase\n",
                        nameOf(fluid).c_str(), homogenisationName(homog), count.scanned, count.made, count.refused,
                        count.refusedWithSaturationPoint, count.reversed, count.falseReversals,
                        count.missedReversals, count.notFromTh, count.onePhasePoints, count.twoPhasePoints);
            std::fflush(stdout);
            total += count.faults();
        }
    }
    std::printf("isochores against their direction, not from their Th, or through one phase, and Th refused with a "
                "saturation point: %d\n",
                total);
    return total == 0 ? 0 : 1;
}
