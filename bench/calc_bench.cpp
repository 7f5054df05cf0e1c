#include "support/refusal_text.h"
#include "support/engine_access.h"
#include "calc/support/RandomStates.h"
#include "calc/support/StockTankBenchmarkOil.h"
#include "calc/CAlphaBetaModelInterface.h"
#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"

#include "numeric/LinearSystem.h"
#include "numeric/Units.h"
#include "records/KeyedArchiver.h"
#include "records/KeyedUnarchiver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>

namespace {

using namespace quorvel;

// A loaded oil of n components.
struct LoadedOil {
    // A refused oil shows as the failure of the calculations the benchmarks run on it.
    explicit LoadedOil(int n) { (void)ci.setModelFluid(FluidType::componentList, test::stockTankBenchmarkOil(n)); }
    CalculationInterface ci{FluidType::componentList, EquationOfState::pengRobinson};
};

// One flash of an n-component oil at 100 degrees Celsius and 100 bar, inside its envelope.
// Counter: the Newton iterations of the equilibrium solve.
void BM_OilFlashOfComponents(benchmark::State& state)
{
    LoadedOil fluid(static_cast<int>(state.range(0)));
    Oil& oil = *engineOf(fluid.ci);
    for (auto _ : state) {
        const Oil::FlashResult flash = oil.flash(Temperature::fromKelvin(373.15), Pressure::fromBar(100));
        if (!flash.twoPhases()) {
            state.SkipWithError("no two-phase flash");
            break;
        }
        benchmark::DoNotOptimize(flash->molar_gas_fraction);
    }
    state.counters["newton_iterations"] = oil.solver().iterations();
}

// The kernels of the Newton steps of a flash, a function of its own for profilers to count.
struct FloorSteps {
    FluidPhase& liquid;
    FluidPhase& vapour;
    const Matrix& reduced;
    Matrix work;
    std::vector<double> rhs, x;

    [[gnu::noinline]] bool run(int steps)
    {
        for (int step = 0; step < steps; ++step) {
            liquid.describe();
            vapour.describe();
            work = reduced;
            std::fill(rhs.begin(), rhs.end(), 1.0);
            if (solve_the_linear_system(work, rhs, x, static_cast<int>(x.size())) != LinearSystemOutcome::solved)
                return false;
        }
        return true;
    }
};

// The floor of that flash: for each Newton step it took, one evaluation of each phase with
// its derivatives (at the flash's answer) and one dense solve of the reduced system of the step,
// n + 1 unknowns: the vapour's fugacities' composition derivatives with the liquid's brought in
// through the material balances, and the row of the sums of the fractions.
void BM_OilFlashFloorOfComponents(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    LoadedOil fluid(n);
    Oil& oil = *engineOf(fluid.ci);
    if (!oil.flash(Temperature::fromKelvin(373.15), Pressure::fromBar(100)).twoPhases()) {
        state.SkipWithError("no two-phase flash");
        return;
    }
    const int steps = oil.solver().iterations();
    oil.describe();
    FluidPhase& liquid = *oil.liquidModel();
    FluidPhase& vapour = *oil.vapourModel();
    const double nL = oil.liquidMoles();
    const double ratio = oil.vapourMoles() / nL;
    const std::vector<double>& x0 = oil.liquidComposition();
    const std::vector<double>& y0 = oil.vapourComposition();
    Matrix reduced(n + 1, n + 1);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            reduced[i][j] = vapour.fugacityDn()[i][j] + ratio * liquid.fugacityDn()[i][j];
            reduced[i][n] += liquid.fugacityDn()[i][j] * (y0[j] - x0[j]) / nL;
        }
        reduced[n][i] = -1 - ratio;
        reduced[n][n] -= (y0[i] - x0[i]) / nL;
    }
    FloorSteps floor{liquid, vapour, reduced, Matrix(n + 1, n + 1), std::vector<double>(n + 1),
                     std::vector<double>(n + 1)};
    for (auto _ : state) {
        if (!floor.run(steps)) {
            state.SkipWithError("singular reduced system");
            return;
        }
        benchmark::DoNotOptimize(floor.x.data());
    }
    state.counters["newton_iterations"] = steps;
}

// Each flash beside its floor.
const bool flash_and_floor_registered = [] {
    for (const int n : {5, 10, 20, 40}) {
        benchmark::RegisterBenchmark("BM_OilFlashOfComponents", BM_OilFlashOfComponents)
            ->Arg(n)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_OilFlashFloorOfComponents", BM_OilFlashFloorOfComponents)
            ->Arg(n)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

// The flashes of the random-state test: 100 fluids of the built-in library at 30 states each,
// a third of them next to a saturation pressure. Counter: the states answered with two phases.
void BM_RandomStateFlashes(benchmark::State& state)
{
    constexpr unsigned kSeed = 75;
    struct Loaded {
        std::unique_ptr<CalculationInterface> ci;
        std::vector<test::RandomFluid::State> states;
    };
    std::vector<Loaded> fluids;
    for (test::RandomFluid& fluid : test::randomFluids(kSeed, 100, 30)) {
        auto ci = std::make_unique<CalculationInterface>(FluidType::componentList, fluid.eos);
        (void)ci->setModelFluid(FluidType::componentList, test::libraryFluid(fluid.parts));  // library fluids load
        const test::Feed feed = test::normalisedFeed(*ci);
        test::moveNextToSaturation(fluid, test::textbookMixtureOf(feed, fluid.eos), feed.z, kSeed);
        fluids.push_back({std::move(ci), fluid.states});
    }
    int twoPhase = 0;
    for (auto _ : state) {
        twoPhase = 0;
        for (Loaded& fluid : fluids)
            for (const test::RandomFluid::State& s : fluid.states)
                twoPhase += fluid.ci->flash(Temperature::fromKelvin(s.T), Pressure::fromBar(s.P)).twoPhases() ? 1 : 0;
    }
    state.counters["two_phase"] = twoPhase;
}
BENCHMARK(BM_RandomStateFlashes)->Unit(benchmark::kMillisecond);

// Stock-tank properties of a large fluid as the fluid model editor works them out when the
// fluid is selected: a new calculation loaded with the record, its stock tank, and its bubble
// point at 100 degrees Celsius.
void stockTankAndBubblePoint(const FluidRecord& record)
{
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    (void)ci.setModelFluid(FluidType::componentList, record);  // a refused record is timed as the user meets it
    (void)ci.calculateGOR();
    benchmark::DoNotOptimize(ci.getGOR());
    benchmark::DoNotOptimize(ci.calculateSaturation(Temperature::fromCelsius(100), SaturationKind::bubblePoint).ok());
}

long minorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Counter: the minor page faults of one iteration.
void BM_StockTankOfComponents(benchmark::State& state)
{
    const FluidRecord record = test::stockTankBenchmarkOil(static_cast<int>(state.range(0)));
    const long before = minorPageFaults();
    for (auto _ : state)
        stockTankAndBubblePoint(record);
    state.counters["minor_faults"] =
        benchmark::Counter(double(minorPageFaults() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StockTankOfComponents)->Arg(100)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

// The same from cold memory, as in a fresh process: before each iteration what the one before
// freed goes back to the system, so that every page the calculation touches is faulted in anew.
void BM_StockTankOfComponentsCold(benchmark::State& state)
{
    const FluidRecord record = test::stockTankBenchmarkOil(static_cast<int>(state.range(0)));
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const long before = minorPageFaults();
        state.ResumeTiming();
        stockTankAndBubblePoint(record);
        faults += minorPageFaults() - before;
    }
    state.counters["minor_faults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StockTankOfComponentsCold)->Arg(100)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

// Loading a fluid and solving its bubble point at 100 degrees Celsius.
void BM_LoadAndSaturation(benchmark::State& state)
{
    const FluidRecord record = test::stockTankBenchmarkOil(static_cast<int>(state.range(0)));
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    for (auto _ : state) {
        if (!ci.setModelFluid(FluidType::componentList, record)) {
            state.SkipWithError("the fluid is not loaded");
            break;
        }
        const Outcome<Pressure> P = ci.calculateSaturation(Temperature::fromCelsius(100), SaturationKind::bubblePoint);
        if (!P) {
            state.SkipWithError("no bubble point");
            break;
        }
        benchmark::DoNotOptimize(P->bar());
    }
}
BENCHMARK(BM_LoadAndSaturation)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

// The bubble-point search on a fluid that has none: the stock-tank benchmark oil at 100 degrees
// Celsius from 240 components on, where a heavy liquid splits off just above the light gas's
// bubble point, so that no pressure from 100 to 400 bar leaves the feed one phase.
void BM_BubbleSearchWithoutBubblePoint(benchmark::State& state)
{
    const FluidRecord record = test::stockTankBenchmarkOil(static_cast<int>(state.range(0)));
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    if (!ci.setModelFluid(FluidType::componentList, record)) {
        state.SkipWithError("the fluid is not loaded");
        return;
    }
    for (auto _ : state) {
        const Outcome<Pressure> P = ci.calculateSaturation(Temperature::fromCelsius(100), SaturationKind::bubblePoint);
        if (P) {
            state.SkipWithError("a bubble point was found");
            break;
        }
        benchmark::DoNotOptimize(P.refusal().code);
    }
}
BENCHMARK(BM_BubbleSearchWithoutBubblePoint)->Arg(240)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

// Stock-tank properties of the alpha-beta model fluid.
void BM_GasOilRatioOfTheAlphaBetaFluid(benchmark::State& state)
{
    CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
    ci.setAlpha(0.7);
    ci.setBeta(0.1);
    ci.finalize();
    for (auto _ : state) {
        (void)ci.calculateGOR();
        benchmark::DoNotOptimize(ci.getGOR());
    }
}
BENCHMARK(BM_GasOilRatioOfTheAlphaBetaFluid)->Unit(benchmark::kMicrosecond);

// The whole alpha-beta curve of an inclusion homogenising to liquid at 100 degrees Celsius
// with a 10 % bubble at 20 degrees Celsius, as the user waits for it: first point, then
// every further point until the curve ends. Counters: the points of the curve, the turns
// (points and retries) and the isochore walks of the engine's alpha searches.
void BM_AlphaBetaCurve(benchmark::State& state)
{
    int points = 0, turns = 0, walks = 0;
    for (auto _ : state) {
        CAlphaBetaModelInterface model;
        model.setInputParameters(Temperature::fromCelsius(100), Temperature::fromCelsius(20), 10, 0, 0, 0, Homogenisation::toLiquid);
        const FirstCurvePoint first = model.firstAlphaBeta();
        if (!first) {
            state.SkipWithError("no first point");
            break;
        }
        AlphaBetaPoint last = first.value();
        points = 1;
        turns = 1;
        for (bool ended = false; !ended && turns < 1000; ++turns) {
            const NextCurvePoint next = model.nextAlphaBeta();
            ended = !next && !next.failure().retries();
            if (next) {
                last = next.value();
                ++points;
            }
        }
        walks = engineOf(model)->isochoreWalks();
        benchmark::DoNotOptimize(last);
    }
    state.counters["points"] = points;
    state.counters["turns"] = turns;
    state.counters["isochoreWalks"] = walks;
}
BENCHMARK(BM_AlphaBetaCurve)->Unit(benchmark::kMillisecond);

// One row of grid3.txt: the vapour fraction at 20 degrees Celsius of the model inclusion
// homogenising at 100 degrees Celsius, for one (alpha, beta).
void BM_VapourFractionGridRow(benchmark::State& state)
{
    CAlphaBetaModelInterface model;
    for (auto _ : state) {
        const QByteArray row = model.fvGridRow(0.9, 0.3);
        if (row.isEmpty()) {
            state.SkipWithError("no vapour fraction");
            break;
        }
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(BM_VapourFractionGridRow)->Unit(benchmark::kMicrosecond);

} // namespace

namespace phase_diagram_archive_bench {

using namespace quorvel;

constexpr int kComponents = 20;
constexpr int kBranchPoints = 500;      // per branch: about 1,000 envelope points in all
constexpr int kIsochors = 20;           // two-phase and one-phase part each
constexpr int kIsochorePoints = 25;      // per part
const QString kRootKey = QStringLiteral("phaseDiagrams");

std::vector<double> fractions(double shift)
{
    std::vector<double> z(kComponents);
    for (int i = 0; i < kComponents; ++i)
        z[i] = (1 + i + shift) / (kComponents * (kComponents + 1) / 2.0 + kComponents * shift);
    return z;
}

IsoplethPtr makeBranch(Homogenisation homog, double Tstart, double Tend)
{
    auto branch = std::make_shared<CIsopleth>();
    branch->setHomog(homog);
    branch->setN(kComponents);
    branch->setXref(fractions(0));
    for (int k = 0; k < kBranchPoints; ++k) {
        const double T = Tstart + (Tend - Tstart) * k / (kBranchPoints - 1);
        auto point = std::make_shared<CIsoplethPoint>();
        point->setT(T);
        point->setP(1 + 200 * std::sin(T / 200));
        point->setLiquidVolume(1e-4 + T * 1e-7);
        point->setVapourVolume(1e-3 - T * 1e-6);
        point->setLiquidDensity(0.7 - T * 1e-4);
        point->setVapourDensity(0.1 + T * 1e-4);
        point->setN(kComponents);
        point->setOtherz(fractions(k * 1e-3));
        branch->points().push_back(point);
    }
    return branch;
}

void addIsochorPair(const PhaseDiagramPtr& diagram, double Th)
{
    auto biphasic = std::make_shared<CIsochor>();
    auto monophasic = std::make_shared<CIsochor>();
    for (int k = 0; k < kIsochorePoints; ++k) {
        auto point = std::make_shared<CBiphasicIsochorPoint>();
        point->setT(Th - 4 * k);
        point->setP(100 - 3 * k);
        point->setFv(k * 0.5);
        point->setOtherV(2e-4);
        point->setN(kComponents);
        point->setOtherz(fractions(k * 1e-2));
        biphasic->points().push_back(point);
        auto onePhase = std::make_shared<CIsochorPoint>();
        onePhase->setT(Th + 20 * k);
        onePhase->setP(100 + 25 * k);
        monophasic->points().push_back(onePhase);
    }
    for (const auto& isochor : {biphasic, monophasic}) {
        isochor->setTh(Th);
        isochor->setHomog(Homogenisation::toLiquid);
        isochor->setName(QStringLiteral("Oil : Th = %1").arg(Th));
        isochor->setPhaseDiagram(diagram);
    }
    biphasic->setIsBiphasic(true);
    biphasic->setSister(monophasic);
    monophasic->setSister(biphasic);
    auto line = std::make_shared<CTrappingLine>();
    line->attachToIsochor(monophasic, Th + 50);
    diagram->biphasicIsochors().push_back(biphasic);
    diagram->monophasicIsochors().push_back(monophasic);
}

PhaseDiagramPtr makeDiagram()
{
    auto diagram = std::make_shared<CPhaseDiagram>();
    Array components;
    // A whole fluid, as a calculated diagram holds it: every component with its critical data.
    for (int i = 0; i < kComponents; ++i)
        components.append(Dictionary{{"name", QStringLiteral("C%1").arg(i + 1)},
                                     {"nc", i + 1},
                                     {"mole", 100.0 / kComponents},
                                     {"mw", 16.04 + 14.0 * i},
                                     {"Tc", -82.6 + 30.0 * i},
                                     {"Pc", 46.0 - 1.5 * i},
                                     {"Vc", 99.0 + 50.0 * i},
                                     {"omega", 0.011 + 0.05 * i}});
    diagram->setThermoModel(Dictionary{{"name", "Oil"}, {"fluidType", 2}, {"components", components}});
    diagram->setNameByDefault();
    diagram->setLiquidIsopleth(makeBranch(Homogenisation::toLiquid, -50, 350));
    diagram->setVapourIsopleth(makeBranch(Homogenisation::toVapour, 500, 351));
    for (int i = 0; i < kIsochors; ++i)
        addIsochorPair(diagram, 60 + 5 * i);
    return diagram;
}

QByteArray archive(const PhaseDiagramPtr& diagram)
{
    return test::valueOrEmpty(KeyedArchiver::archivedDataWithRootKeys({{kRootKey, Array{diagram}}}));
}

void BM_ArchivePhaseDiagram(benchmark::State& state)
{
    const PhaseDiagramPtr diagram = makeDiagram();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray data = archive(diagram);
        bytes = data.size();
        benchmark::DoNotOptimize(data.constData());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ArchivePhaseDiagram)->Unit(benchmark::kMillisecond);

void BM_UnarchivePhaseDiagram(benchmark::State& state)
{
    const QByteArray data = archive(makeDiagram());
    registerPhaseDiagramClasses();
    for (auto _ : state) {
        const std::optional<Dictionary> roots =
            test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(data, {kRootKey}));
        if (!roots || roots->arrayValue(kRootKey).isEmpty()) {
            state.SkipWithError("the archive could not be read");
            break;
        }
        benchmark::DoNotOptimize(roots->arrayValue(kRootKey).at(0).identity());
    }
}
BENCHMARK(BM_UnarchivePhaseDiagram)->Unit(benchmark::kMillisecond);

} // namespace phase_diagram_archive_bench

namespace phase_envelope_bench {

using namespace quorvel;

// The nine-component gas condensate of the engine tests (record units).
FluidRecord nineComponentCondensate()
{
    struct Data {
        const char* name;
        int nc;
        double mole, mw, Tc, Pc, Vc, omega;
    };
    static constexpr Data data[] = {
        {"N2", -1, 1, 28.01, -147.0, 33.94, 89, 0.040},    {"CO2", -2, 2, 44.01, 31.05, 73.76, 94, 0.225},
        {"C1", 1, 60, 16.04, -82.55, 46.0, 99.2, 0.011},   {"C2", 2, 8, 30.07, 32.25, 48.8, 148, 0.099},
        {"C3", 3, 5, 44.10, 96.65, 42.5, 203, 0.153},      {"nC4", 4, 4, 58.12, 152.05, 38.0, 255, 0.199},
        {"nC5", 5, 3, 72.15, 196.55, 33.7, 304, 0.251},    {"nC6", 6, 3, 86.18, 234.35, 30.1, 370, 0.299},
        {"nC10", 10, 14, 142.29, 344.55, 21.1, 603, 0.489},
    };
    Array components;
    for (const Data& c : data)
        components.append(ComponentRecord{{"name", c.name}, {"nc", c.nc}, {"mole", c.mole}, {"mw", c.mw},
                                          {"Tc", c.Tc},     {"Pc", c.Pc}, {"Vc", c.Vc},     {"omega", c.omega}});
    return FluidRecord{{"name", "condensate"}, {"fluidType", code_number(FluidType::componentList)}, {"components", components}};
}

FluidRecord alphaBetaFluid()
{
    return FluidRecord{{"name", "AB 0.7 0.1"}, {"fluidType", code_number(FluidType::alphaBeta)}, {"alpha", 0.7}, {"beta", 0.1},
                       {"CO2", 0.0},           {"N2", 0.0},                    {"H2S", 0.0}};
}

std::size_t pointCount(const PhaseDiagramPtr& diagram)
{
    std::size_t n = 0;
    for (const auto& branch : {diagram->liquidIsopleth(), diagram->vapourIsopleth()})
        n += branch ? branch->points().size() : 0;
    return n;
}

PhaseDiagramPtr envelopeOf(const FluidRecord& record)
{
    CalculationInterface ci(fluidTypeOf(record), EquationOfState::pengRobinson);
    return ci.calculateImmiscibilityLoop(record).valueOr(Envelope{}).diagram;
}

// The whole envelope, both branches and any segment that completes them, as the
// phase-diagram document asks for it. Counter: the envelope's points.
void BM_PhaseEnvelope(benchmark::State& state, const FluidRecord& record)
{
    std::size_t points = 0;
    for (auto _ : state) {
        const PhaseDiagramPtr diagram = envelopeOf(record);
        if (!diagram) {
            state.SkipWithError("no envelope");
            break;
        }
        points = pointCount(diagram);
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK_CAPTURE(BM_PhaseEnvelope, nineComponentCondensate, nineComponentCondensate())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PhaseEnvelope, alphaBeta_0_7_0_1, alphaBetaFluid())->Unit(benchmark::kMillisecond);

// Both isochores of one inclusion homogenising to liquid at 60 degrees Celsius on the
// condensate's envelope, and one trapping pressure on the one-phase isochore.
void BM_Isochors(benchmark::State& state)
{
    const PhaseDiagramPtr diagram = envelopeOf(nineComponentCondensate());
    std::size_t points = 0;
    for (auto _ : state) {
        CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
        const Outcome<Isochores> made = ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(60), std::nullopt,
                                                               Homogenisation::toLiquid);
        if (!made || made->homogenisationPointOnly) {
            state.SkipWithError("no isochores");
            break;
        }
        points = made->monophasic->points().size() + made->biphasic->points().size();
        diagram->biphasicIsochors().clear();
        diagram->monophasicIsochors().clear();
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_Isochors)->Unit(benchmark::kMillisecond);

// Isochore pairs of the n-component benchmark oil for Th spread over the ordinary points of
// both branches of its envelope (traced once, outside the timing): a tenth to nine tenths of
// each branch's temperature range, six per branch. Counters: pairs made, two-phase points.
std::vector<std::pair<double, Homogenisation>> spreadOverBranches(const PhaseDiagramPtr& diagram)
{
    std::vector<std::pair<double, Homogenisation>> ths;
    for (const auto& [branch, homog] : {std::pair{diagram->liquidIsopleth(), Homogenisation::toLiquid},
                                        std::pair{diagram->vapourIsopleth(), Homogenisation::toVapour}}) {
        if (!branch)
            continue;
        double lo = 1e9, hi = -1e9;
        for (const auto& point : branch->points())
            if (point && point->isOrdinary()) {
                lo = std::min(lo, point->T());
                hi = std::max(hi, point->T());
            }
        for (int k = 1; k <= 6 && lo < hi; ++k)
            ths.emplace_back(lo + (hi - lo) * (0.1 + 0.8 * (k - 1) / 5.0), homog);
    }
    return ths;
}

void traceIsochoreSet(benchmark::State& state, const PhaseDiagramPtr& diagram,
                     const std::vector<std::pair<double, Homogenisation>>& ths)
{
    std::size_t made = 0, points = 0;
    for (auto _ : state) {
        made = points = 0;
        CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
        for (const auto& [Th, homog] : ths) {
            const Outcome<Isochores> result = ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(Th), std::nullopt, homog);
            if (result) {
                ++made;
                points += result->biphasic->points().size();
            }
        }
        diagram->biphasicIsochors().clear();
        diagram->monophasicIsochors().clear();
    }
    state.counters["isochores"] = static_cast<double>(made);
    state.counters["two_phase_points"] = static_cast<double>(points);
}

void BM_IsochorSet(benchmark::State& state)
{
    const PhaseDiagramPtr diagram = envelopeOf(test::stockTankBenchmarkOil(static_cast<int>(state.range(0))));
    if (!diagram) {
        state.SkipWithError("no envelope");
        return;
    }
    traceIsochoreSet(state, diagram, spreadOverBranches(diagram));
}
BENCHMARK(BM_IsochorSet)->Arg(9)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

// One vapour isochore pair of the 40-component benchmark oil homogenising at Th (degrees
// Celsius): the two-phase part runs down the dew branch's inside.
void BM_VapourIsochorOf40Components(benchmark::State& state)
{
    const PhaseDiagramPtr diagram = envelopeOf(test::stockTankBenchmarkOil(40));
    if (!diagram) {
        state.SkipWithError("no envelope");
        return;
    }
    traceIsochoreSet(state, diagram, {{static_cast<double>(state.range(0)), Homogenisation::toVapour}});
}
BENCHMARK(BM_VapourIsochorOf40Components)->Arg(180)->Arg(200)->Arg(220)->Unit(benchmark::kMillisecond);

void BM_TrappingPressure(benchmark::State& state)
{
    const PhaseDiagramPtr diagram = envelopeOf(nineComponentCondensate());
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    const Outcome<Isochores> made = diagram ? ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(60), std::nullopt,
                                                                  Homogenisation::toLiquid)
                                            : Refusal{RefusalCode::noSuchState, "no envelope"};
    if (!made || made->homogenisationPointOnly) {
        state.SkipWithError("no isochores");
        return;
    }
    const IsochorPtr monophasic = made->monophasic;
    for (auto _ : state)
        benchmark::DoNotOptimize(monophasic->calculateTrappingPressure(Temperature::fromCelsius(200)).ok());
}
BENCHMARK(BM_TrappingPressure)->Unit(benchmark::kMicrosecond);

} // namespace phase_envelope_bench
