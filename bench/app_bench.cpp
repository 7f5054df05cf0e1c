// Benchmarks of the application's documents: opening a phase-diagram file of 20
// diagrams with their isochores and drawing it, and repainting its window as it resizes;
// saving and opening large documents: inclusion lists of 2,000 to 25,000 records, and a
// phase diagram of 5 MB calculated by the engine (five envelopes of component fluids and
// the isochore pairs that make up the rest); documents of huge names, of one aqueous entry
// referred to many times, and of aqueous isopleths with their curves kept and without.
// Counters: the file's bytes and, for the phase diagram and the documents of huge names, how
// far the resident memory rose while it opened.
#include "support/refusal_text.h"
#include "app/CAlphaBetaPlotDocument.h"
#include "app/CInclusionDataDocument.h"
#include "app/CPhaseDiagDocument.h"
#include "app/CPhaseDiagView.h"
#include "app/CPhaseDiagWindow.h"
#include "app/InclusionRecord.h"
#include "calc/CPhaseDiagram.h"
#include "plot/CPlotFormat.h"
#include "support/peak_memory.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QWidget>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace phase_diagram_bench {

using namespace quorvel;

constexpr int kDiagrams = 20;
constexpr int kBranchPoints = 150;
constexpr int kIsochoresPerDiagram = 4;
constexpr int kTwoPhasePoints = 40;
constexpr int kOnePhasePoints = 30;

// One half of an envelope loop: bubble (upper) or dew (lower) branch meeting at the top.
IsoplethPtr branch(Homogenisation homog, double shift)
{
    const bool bubble = homog == Homogenisation::toLiquid;
    auto isopleth = std::make_shared<CIsopleth>();
    isopleth->setHomog(homog);
    for (int i = 0; i < kBranchPoints; ++i) {
        const double angle = std::numbers::pi * i / (kBranchPoints - 1);
        auto point = std::make_shared<CIsoplethPoint>();
        point->setT(shift + 120 - 110 * std::cos(angle));
        point->setP((bubble ? 180 : 60) * std::sin(angle) + (bubble ? 20 : 5));
        isopleth->points().push_back(point);
    }
    return isopleth;
}

IsochorPtr isochorePart(const PhaseDiagramPtr& diagram, double Th, double Ph, bool biphasic)
{
    auto part = std::make_shared<CIsochor>();
    part->setTh(Th);
    part->setPh(Ph);
    part->setIsBiphasic(biphasic);
    part->setName(QStringLiteral("%1 : Th = %2").arg(diagram->name()).arg(Th));
    part->setPhaseDiagram(diagram);
    const int count = biphasic ? kTwoPhasePoints : kOnePhasePoints;
    for (int i = 0; i < count; ++i) {
        auto point = biphasic ? std::make_shared<CBiphasicIsochorPoint>() : std::make_shared<CIsochorPoint>();
        point->setT(biphasic ? Th - 2.0 * i : Th + 5.0 * i);
        point->setP(biphasic ? Ph - 1.5 * i : Ph + 12.0 * i);
        part->points().push_back(point);
    }
    return part;
}

PhaseDiagramPtr diagram(int index)
{
    auto made = std::make_shared<CPhaseDiagram>();
    made->setName(QStringLiteral("Fluid %1").arg(index));
    made->setThermoModel(Dictionary{{"name", made->name()}, {"fluidType", 1}, {"alpha", 0.5}, {"beta", 0.2},
                                    {"CO2", 0.0}, {"N2", 0.0}, {"H2S", 0.0}});
    made->setLiquidIsopleth(branch(Homogenisation::toLiquid, 4.0 * index));
    made->setVapourIsopleth(branch(Homogenisation::toVapour, 4.0 * index));
    for (int k = 0; k < kIsochoresPerDiagram; ++k) {
        const double Th = 40 + 4.0 * index + 30 * k;
        IsochorPtr twoPhase = isochorePart(made, Th, 100 + 10 * k, true);
        IsochorPtr onePhase = isochorePart(made, Th, 100 + 10 * k, false);
        twoPhase->setSister(onePhase);
        onePhase->setSister(twoPhase);
        made->biphasicIsochors().push_back(twoPhase);
        made->monophasicIsochors().push_back(onePhase);
    }
    auto line = std::make_shared<CTrappingLine>();
    line->attachToIsochor(made->monophasicIsochors().front(), 60 + 4.0 * index);
    return made;
}

// The file of 20 diagrams, written once.
const QString& ptdFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath("twenty.ptd");
        CPhaseDiagDocument document;
        for (int i = 0; i < kDiagrams; ++i)
            document.phaseDiagrams().push_back(diagram(i));
        QString error;
        if (!test::holdsValue(document.writeToFile(file), &error))
            qFatal("%s", qPrintable(error));
        return file;
    }();
    return path;
}

// An opened document with its window made (which draws the diagrams into the view).
std::unique_ptr<CPhaseDiagDocument> openedDocument()
{
    auto document = std::make_unique<CPhaseDiagDocument>();
    QString error;
    if (!test::holdsValue(document->readFromFile(ptdFile()), &error))
        qFatal("%s", qPrintable(error));
    document->makeWindowControllers();
    document->windowControllers().front()->window();
    return document;
}

void paint(CPlotView& view, QImage& image)
{
    QPainter painter(&image);
    view.drawView(painter);
}

void BM_OpenPtdOf20DiagramsAndDraw(benchmark::State& state)
{
    ptdFile();
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const std::unique_ptr<CPhaseDiagDocument> document = openedDocument();
        CPlotView* view = document->plotView();
        view->resize(image.size());
        paint(*view, image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_OpenPtdOf20DiagramsAndDraw)->Unit(benchmark::kMillisecond);

// One paint of the plot at a size that changes every time, as during a window resize.
void BM_PaintPtdOf20DiagramsWhileResizing(benchmark::State& state)
{
    const std::unique_ptr<CPhaseDiagDocument> document = openedDocument();
    CPlotView* view = document->plotView();
    QImage image(1000, 800, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        view->resize(700 + step % 300, 500 + step % 300);
        ++step;
        paint(*view, image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["objects"] = double(view->graphObjects().size());
}
BENCHMARK(BM_PaintPtdOf20DiagramsWhileResizing)->Unit(benchmark::kMillisecond);

}  // namespace phase_diagram_bench

namespace large_document_bench {

using namespace quorvel;

constexpr int kReadingsPerInclusion = 8;

// An inclusion list as a survey makes it: every record with its own name, measurements
// and volume readings on heating.
Array inclusions(int count)
{
    Array list;
    for (int i = 0; i < count; ++i) {
        const double th = 60 + 0.01 * i;
        const double fv = 5 + (i % 300) * 0.05;
        Dictionary record = newInclusionRecord();
        record.setValue(inclusionkey::name, QStringLiteral("QZ-%1").arg(i + 1));
        record.setValue(inclusionkey::Th, th);
        record.setValue(inclusionkey::Fv, fv);
        record.setValue(inclusionkey::Tv, 20 + (i % 7));
        record.setValue(inclusionkey::CO2, 0.001 * (i % 50));
        record.setValue(inclusionkey::type1, QStringLiteral("Trail %1").arg(i / 40));
        record.setValue(inclusionkey::comment, QStringLiteral("Sample %1, chip %2").arg(i / 400).arg(i % 17));
        Array volumes = record.arrayValue(inclusionkey::volumes);
        for (int k = 1; k <= kReadingsPerInclusion; ++k) {
            const double share = double(k) / (kReadingsPerInclusion + 1);
            volumes.insert(k, newVolumePoint(20 + share * (th - 20), fv * (1 - share), VolumeCode::User));
        }
        list.append(record);
    }
    return list;
}

// The archive of an inclusion document of `count` records, as a save makes it.
QByteArray inclusionArchive(int count)
{
    QString error;
    const QByteArray data =
        test::valueOrEmpty(Document::archiveRoots({{QStringLiteral("InclusionsArray"), inclusions(count)}}), &error);
    if (data.isEmpty())
        qFatal("%s", qPrintable(error));
    return data;
}

void BM_SaveInclusionDocument(benchmark::State& state)
{
    CInclusionDataDocument document;
    Array list = document.getInclusions();  // the document's own list
    for (const Value& record : inclusions(int(state.range(0))))
        list.append(record);
    QString error;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray data = test::valueOrEmpty(document.dataRepresentationOfType(QString()), &error);
        bytes = data.size();
        benchmark::DoNotOptimize(data.constData());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_SaveInclusionDocument)->Arg(2000)->Arg(10000)->Arg(25000)->Unit(benchmark::kMillisecond);

void BM_OpenInclusionDocument(benchmark::State& state)
{
    const QByteArray data = inclusionArchive(int(state.range(0)));
    for (auto _ : state) {
        CInclusionDataDocument document;
        QString error;
        if (!test::holdsValue(document.loadDataRepresentation(data, QString()), &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    state.counters["bytes"] = double(data.size());
}
BENCHMARK(BM_OpenInclusionDocument)->Arg(2000)->Arg(10000)->Arg(25000)->Unit(benchmark::kMillisecond);

// Opening an inclusion document whose names are huge, as the user does: read, window made and
// shown, the table's columns sized to their contents. Arguments: the rows, all of them named by
// one shared text of the given length in characters.
void BM_OpenInclusionDocumentOfLongNames(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QString name(qsizetype(state.range(1)), QLatin1Char('W'));
    Array list = inclusions(rows);
    for (const Value& record : list)
        record.toDictionary().setValue(inclusionkey::name, name);
    QString error;
    const QByteArray data =
        test::valueOrEmpty(Document::archiveRoots({{QStringLiteral("InclusionsArray"), list}}), &error);
    if (data.isEmpty())
        qFatal("%s", qPrintable(error));
    for (auto _ : state) {
        CInclusionDataDocument document;
        if (!test::holdsValue(document.loadDataRepresentation(data, QString()), &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        document.makeWindowControllers();
        QWidget* window = document.windowControllers().front()->window();
        window->show();
        QCoreApplication::processEvents();
        window->close();
    }
    state.counters["bytes"] = double(data.size());
}
BENCHMARK(BM_OpenInclusionDocumentOfLongNames)
    ->Args({200, 1 << 20})
    ->Args({1000, 1 << 20})
    ->Args({1, 50 << 20})
    ->Unit(benchmark::kMillisecond);

// A component fluid of 104 components (the gases, C1 to C6 and 94 heavy cuts), its heavy end
// the heavier the higher the index, so that each of the five fluids has an envelope of its own.
FluidRecord componentFluid(int index)
{
    struct Light
    {
        const char* name;
        int nc;
        double mole, mw, Tc, Pc, Vc, omega;
    };
    static constexpr Light light[] = {
        {"N2", -1, 0.5, 28.01, -147.0, 33.94, 89, 0.040},  {"CO2", -2, 1.5, 44.01, 31.05, 73.76, 94, 0.225},
        {"C1", 1, 45, 16.04, -82.55, 46.0, 99.2, 0.011},    {"C2", 2, 7, 30.07, 32.25, 48.8, 148, 0.099},
        {"C3", 3, 5, 44.10, 96.65, 42.5, 203, 0.153},       {"iC4", 4, 1, 58.12, 134.95, 36.5, 263, 0.183},
        {"nC4", 4, 2.5, 58.12, 152.05, 38.0, 255, 0.199},   {"iC5", 5, 1, 72.15, 187.25, 33.8, 306, 0.227},
        {"nC5", 5, 1.5, 72.15, 196.55, 33.7, 304, 0.251},   {"nC6", 6, 2, 86.18, 234.35, 30.1, 370, 0.299},
    };
    Array components;
    for (const Light& c : light)
        components.append(ComponentRecord{{"name", c.name}, {"nc", c.nc}, {"mole", c.mole}, {"mw", c.mw},
                                          {"Tc", c.Tc},     {"Pc", c.Pc}, {"Vc", c.Vc},     {"omega", c.omega}});
    // Heavy cuts C7 to C100: properties growing smoothly towards those of the heaviest
    // cuts, the mole fractions falling off exponentially.
    const double heaviness = 0.04 * index;
    for (int n = 7; n <= 100; ++n) {
        const double x = n - 7;
        components.append(ComponentRecord{{"name", QStringLiteral("C%1").arg(n)},
                                          {"nc", n},
                                          {"mole", 6.0 * std::exp(-(0.16 - heaviness / 4) * x)},
                                          {"mw", 96 + 14 * x},
                                          {"Tc", 265 + 320 * (1 - std::exp(-x / 20))},
                                          {"Pc", 6 + 23.5 * std::exp(-x / 12)},
                                          {"Vc", 400 + 52 * x},
                                          {"omega", 0.33 + 2.0 * (1 - std::exp(-x / 60))}});
    }
    return FluidRecord{{"name", QStringLiteral("Oil %1").arg(index + 1)},
                       {"fluidType", code_number(FluidType::componentList)},
                       {"components", components}};
}

constexpr qint64 kLargePhaseDiagramBytes = 5'000'000;

// The phase diagram file, calculated once: five envelopes and the isochore pairs of
// inclusions homogenising to liquid every two degrees from 130 °C (the bubble branches are
// traced from 100 °C), those whose two-phase part holds the homogenisation point alone too,
// as many as make the file 5 MB.
const QString& largePhaseDiagramFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        constexpr int kEnvelopes = 5;
        const QString file = dir.filePath("large.ptd");
        CPhaseDiagDocument document;
        const auto write = [&] {
            QString error;
            if (!test::holdsValue(document.writeToFile(file), &error))
                qFatal("%s", qPrintable(error));
            return QFileInfo(file).size();
        };
        for (int i = 0; i < kEnvelopes; ++i) {
            CalculationInterface ci(FluidType::componentList, equationOfStateOf(componentFluid(i)));
            const Outcome<Envelope> envelope = ci.calculateImmiscibilityLoop(componentFluid(i));
            if (!envelope)
                qFatal("no envelope for fluid %d", i);
            document.phaseDiagrams().push_back(envelope->diagram);
        }
        qint64 bytes = 0;
        for (int k = 0; bytes < kLargePhaseDiagramBytes && k < 2000; ++k) {
            const PhaseDiagramPtr& diagram = document.phaseDiagrams()[k % kEnvelopes];
            CalculationInterface ci(FluidType::componentList, diagram->equationOfState());
            const double Th = 130 + 2.0 * (k / kEnvelopes);
            if (ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(Th), std::nullopt,
                                     Homogenisation::toLiquid))
                bytes = write();
        }
        if (bytes < kLargePhaseDiagramBytes)
            qFatal("the isochores made only %lld bytes", static_cast<long long>(bytes));
        return file;
    }();
    return path;
}

// Opens the file as the user does: read, window made, every record drawn.
void openLargePhaseDiagram(const QString& path)
{
    CPhaseDiagDocument document;
    QString error;
    if (!test::holdsValue(document.readFromFile(path), &error))
        qFatal("%s", qPrintable(error));
    document.makeWindowControllers();
    document.windowControllers().front()->window();
}

void BM_OpenLargePhaseDiagram(benchmark::State& state)
{
    const QString& path = largePhaseDiagramFile();
    // The memory of one open, outside the timed ones.
    const std::optional<qint64> rise = test::peakRiseDuring([&] { openLargePhaseDiagram(path); });
    for (auto _ : state)
        openLargePhaseDiagram(path);
    state.counters["bytes"] = double(QFileInfo(path).size());
    state.counters["peakRiseMB"] = rise ? double(*rise) / (1 << 20) : -1;
}
BENCHMARK(BM_OpenLargePhaseDiagram)->Unit(benchmark::kMillisecond);

}  // namespace large_document_bench

namespace long_names_bench {

using namespace quorvel;

// Documents whose names are one huge shared text, or whose lists refer to one entry many
// times, opened as the user opens them: read, window made, the plot drawn. Run each alone
// (--benchmark_filter): a case run after another finds its memory already taken. Counters:
// the file's bytes and how far the resident memory rose during one open.

const QString& longName(qsizetype characters)
{
    static QHash<qsizetype, QString> made;
    auto found = made.find(characters);
    if (found == made.end())
        found = made.insert(characters, QString(characters, QLatin1Char('W')));
    return *found;
}

QByteArray archived(const KeyedArchiver::RootList& roots)
{
    QString error;
    const QByteArray data = test::valueOrEmpty(Document::archiveRoots(roots), &error);
    if (data.isEmpty())
        qFatal("%s", qPrintable(error));
    return data;
}

// The 20 diagrams of the phase-diagram benchmark, every diagram, envelope branch and isochore
// part named by one text of the given length; and `aqueous` aqueous isopleths named by it too.
QByteArray phaseDiagramOfLongNames(qsizetype characters, int aqueous)
{
    const QString& name = longName(characters);
    Array diagrams;
    for (int i = 0; i < phase_diagram_bench::kDiagrams; ++i) {
        const PhaseDiagramPtr made = phase_diagram_bench::diagram(i);
        made->setName(name);
        made->liquidIsopleth()->setName(name);
        made->vapourIsopleth()->setName(name);
        for (const auto* list : {&made->biphasicIsochors(), &made->monophasicIsochors()})
            for (const IsochorPtr& part : *list)
                part->setName(name);
        diagrams.append(Value(made));
    }
    KeyedArchiver::RootList roots{{QStringLiteral("phaseDiagrams"), diagrams},
                                  {QStringLiteral("plotFormat"), Value(std::make_shared<CPlotFormat>())}};
    if (aqueous > 0) {
        Array entries;
        for (int i = 0; i < aqueous; ++i)
            entries.append(Dictionary{{"name", name}, {"CH4Molality", 0.05 + 0.001 * i}, {"NaClMolality", 1.0}});
        roots.append({QStringLiteral("aqueousIsopleths"), entries});
    }
    return archived(roots);
}

// A plot of 20 curves and 20 markers, each named by one text of the given length.
QByteArray alphaBetaPlotOfLongNames(qsizetype characters)
{
    const QString& name = longName(characters);
    Array curves, points;
    for (int i = 0; i < 20; ++i) {
        const double alpha = 0.1 + 0.02 * i;
        const Array data{Array{alpha, 0.0, 150.0}, Array{alpha + 0.05, 0.1, 180.0}};
        curves.append(Dictionary{{"name", name}, {"Th", 120.0}, {"Fv", 10.0}, {"Tv", 20.0}, {"CO2", 0.0},
                                 {"N2", 0.0}, {"H2S", 0.0}, {"homog", "liquid"}, {"data", data}, {"size", 1},
                                 {"color", Color::fromRgb(1, 0, 0)}, {"alpha0", alpha}, {"index", i}});
        points.append(Dictionary{{"name", name}, {"fluidType", 1}, {"alpha", alpha}, {"beta", 0.05},
                                 {"CO2", 0.0}, {"N2", 0.0}, {"H2S", 0.0}, {"selector", 1}, {"size", 1},
                                 {"color", Color::fromRgb(0, 0, 1)}});
    }
    return archived({{QStringLiteral("curves"), curves},
                     {QStringLiteral("points"), points},
                     {QStringLiteral("correlations"), Array()},
                     {QStringLiteral("plotFormat"), Value(std::make_shared<CPlotFormat>())}});
}

// A phase diagram without diagrams whose aqueous isopleths are `references` references to one entry.
QByteArray repeatedAqueousEntry(int references)
{
    const Dictionary entry{{"name", "Aqueous"}, {"CH4Molality", 0.05}, {"NaClMolality", 1.0}};
    Array entries;
    for (int i = 0; i < references; ++i)
        entries.append(entry);
    return archived({{QStringLiteral("phaseDiagrams"), Array()},
                     {QStringLiteral("plotFormat"), Value(std::make_shared<CPlotFormat>())},
                     {QStringLiteral("aqueousIsopleths"), entries}});
}

// A phase diagram without diagrams holding `count` aqueous isopleths of different brines.
QByteArray differentAqueousEntries(int count)
{
    Array entries;
    for (int i = 0; i < count; ++i)
        entries.append(Dictionary{{"name", "Aqueous"}, {"CH4Molality", 0.02 + 0.005 * i}, {"NaClMolality", 0.1 * i}});
    return archived({{QStringLiteral("phaseDiagrams"), Array()},
                     {QStringLiteral("plotFormat"), Value(std::make_shared<CPlotFormat>())},
                     {QStringLiteral("aqueousIsopleths"), entries}});
}

// The document of differentAqueousEntries as the application saves it once it has opened it.
QByteArray savedAqueousIsopleths(int count)
{
    CPhaseDiagDocument document;
    QString error;
    if (!test::holdsValue(document.loadDataRepresentation(differentAqueousEntries(count), QString()), &error))
        return {};
    return test::valueOrEmpty(document.dataRepresentationOfType(QString()));
}

// Opens the data as a document of the type, makes its window and draws its plot once; false
// (with the reason) when the document refuses it.
template <class PlotDocument>
bool openAndDraw(const QByteArray& data, QString& error)
{
    PlotDocument document;
    if (!test::holdsValue(document.loadDataRepresentation(data, QString()), &error))
        return false;
    document.makeWindowControllers();
    document.windowControllers().front()->window();
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    CPlotView* view = document.plotView();
    view->resize(image.size());
    QPainter painter(&image);
    view->drawView(painter);
    return true;
}

template <class PlotDocument>
void openDocument(benchmark::State& state, const QByteArray& data)
{
    QString error;
    bool opened = false;
    const std::optional<qint64> rise = test::peakRiseDuring([&] { opened = openAndDraw<PlotDocument>(data, error); });
    state.counters["bytes"] = double(data.size());
    state.counters["peakRiseMB"] = rise ? double(*rise) / (1 << 20) : -1;
    state.counters["opened"] = opened ? 1 : 0;
    for (auto _ : state)
        openAndDraw<PlotDocument>(data, error);
}

// Argument: the names' length in characters.
void BM_OpenPhaseDiagramOfLongNames(benchmark::State& state)
{
    openDocument<CPhaseDiagDocument>(state, phaseDiagramOfLongNames(state.range(0), 0));
}
BENCHMARK(BM_OpenPhaseDiagramOfLongNames)->Arg(5 << 20)->Unit(benchmark::kMillisecond);

// Arguments: the names' length in characters, the aqueous isopleths named by them.
void BM_OpenPhaseDiagramOfLongAqueousNames(benchmark::State& state)
{
    openDocument<CPhaseDiagDocument>(state, phaseDiagramOfLongNames(state.range(0), int(state.range(1))));
}
BENCHMARK(BM_OpenPhaseDiagramOfLongAqueousNames)
    ->Args({5 << 20, 20})
    ->Args({50 << 20, 1})
    ->Unit(benchmark::kMillisecond);

void BM_OpenAlphaBetaPlotOfLongNames(benchmark::State& state)
{
    openDocument<CAlphaBetaPlotDocument>(state, alphaBetaPlotOfLongNames(state.range(0)));
}
BENCHMARK(BM_OpenAlphaBetaPlotOfLongNames)->Arg(5 << 20)->Unit(benchmark::kMillisecond);

// Argument: the references to the one aqueous entry.
void BM_OpenPhaseDiagramOfRepeatedAqueousEntry(benchmark::State& state)
{
    openDocument<CPhaseDiagDocument>(state, repeatedAqueousEntry(int(state.range(0))));
}
BENCHMARK(BM_OpenPhaseDiagramOfRepeatedAqueousEntry)->Arg(10000)->Unit(benchmark::kMillisecond);

// Argument: the aqueous isopleths, each of another brine, of a document as the application
// saved it.
void BM_OpenPhaseDiagramOfAqueousIsopleths(benchmark::State& state)
{
    openDocument<CPhaseDiagDocument>(state, savedAqueousIsopleths(int(state.range(0))));
}
BENCHMARK(BM_OpenPhaseDiagramOfAqueousIsopleths)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: the aqueous isopleths, each of another brine, of a file that keeps no curves (as
// earlier versions wrote it), whose curves the opening computes.
void BM_OpenPhaseDiagramOfAqueousIsoplethsWithoutCurves(benchmark::State& state)
{
    openDocument<CPhaseDiagDocument>(state, differentAqueousEntries(int(state.range(0))));
}
BENCHMARK(BM_OpenPhaseDiagramOfAqueousIsoplethsWithoutCurves)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// One paint of the phase diagram of names of the given length at a size that changes every
// time, as during a window resize.
void BM_PaintPhaseDiagramOfLongNamesWhileResizing(benchmark::State& state)
{
    CPhaseDiagDocument document;
    QString error;
    if (!test::holdsValue(document.loadDataRepresentation(phaseDiagramOfLongNames(state.range(0), 0), QString()),
                          &error))
        qFatal("%s", qPrintable(error));
    document.makeWindowControllers();
    document.windowControllers().front()->window();
    CPlotView* view = document.plotView();
    QImage image(1000, 800, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        view->resize(700 + step % 300, 500 + step % 300);
        ++step;
        QPainter painter(&image);
        view->drawView(painter);
    }
}
BENCHMARK(BM_PaintPhaseDiagramOfLongNamesWhileResizing)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace long_names_bench
