// Phase-diagram records written to a keyed archive and read back: every key in its order
// and kind under the archived class names, links between records restored, run-time
// values left out, damaged mole-fraction arrays refused.
#include "support/refusal_text.h"
#include "support/readers_locale.h"
#include "support/archive_edits.h"
#include "support/FakeDrawings.h"
#include "support/PhaseDiagramFixtures.h"

#include "records/KeyedArchiver.h"
#include "records/KeyedUnarchiver.h"

#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Root key of the one-element diagram array; archived and unarchived both use it, so writing and
// reading stay matched.
const QString kRootKey = QStringLiteral("phaseDiagrams");

// A diagram of two branches (the liquid one broken by a break point without fractions),
// closed by a critical point, with an isochore pair and a trapping line on its one-phase part.
struct Document {
    // The tests archive only this diagram and expect the pair and the trapping line back through
    // its links.
    PhaseDiagramPtr diagram;
    // The isochore's one-phase and two-phase parts, each the sister of the other.
    IsochorPair pair;
    // The trapping line attached to the one-phase part at 120 °C.
    TrappingLinePtr line;
};

// Builds the written side of every archive test. Each setter gives a distinct, known value, so a
// field that is dropped or swapped shows up as a mismatch. Passing false leaves the vapour branch
// out, for the test of an absent branch.
Document makeDocument(bool withVapourBranch = true)
{
    Document document;
    document.diagram = makeDiagram(withVapourBranch);
    const PhaseDiagramPtr& diagram = document.diagram;
    auto& liquidPoints = diagram->liquidIsopleth()->points();
    // Takes the single point of a throwaway liquid branch made from {0, 0, kBreak} and puts it
    // second on the real liquid branch, so a break point sits between ordinary points.
    liquidPoints.insert(liquidPoints.begin() + 1, makeBranch(Homogenisation::toLiquid, {{0, 0, kBreak}})->points()[0]);
    liquidPoints.back()->setLiquidVolume(1.5e-4);
    liquidPoints.back()->setVapourDensity(0.2);
    // Explicit branch limits, compared after reading through branchValues.
    diagram->liquidIsopleth()->setMinT(0);
    diagram->liquidIsopleth()->setMaxT(102);
    diagram->liquidIsopleth()->setMaxP(112);
    // Closes the two branches with a critical point once both are in place.
    diagram->buildCriticalPoint();
    // These are read back in diagramValues' order as {150.5, 38.25, 60, 0.81, 210}: GOR, API, CH4,
    // massVolLiq and liqMolarWeight.
    diagram->setGOR(150.5);
    diagram->setAPI(38.25);
    diagram->setCH4(60);
    diagram->setMassVolLiq(0.81);
    diagram->setLiqMolarWeight(210);

    // After reading, the diagram's one-phase and two-phase lists must each hold one part of this
    // pair.
    document.pair = addIsochorPair(diagram, 90, Homogenisation::toLiquid);
    const IsochorPtr& monophasic = document.pair.monophasic;
    monophasic->setPh(80);
    // Trap is in kelvin: 423.15 − 273.15 = 150, the trapCelsius the round trip expects.
    monophasic->setTrap(423.15);
    monophasic->setPtrap(175);
    monophasic->setBulkVolume(1.2e-4);
    monophasic->setBulkDensity0(0.7);
    monophasic->setBulkDensity1(0.71);
    monophasic->setBulkMolarWeight(96);
    monophasic->setGOR(150.5);
    monophasic->setAPI(38.25);
    monophasic->setCH4(60);
    document.pair.biphasic->setMinT(50);
    document.pair.biphasic->setMaxT(90);
    document.pair.biphasic->setMaxFv(12.5);
    document.line = std::make_shared<CTrappingLine>();
    // Attaching at 120 must succeed. The line then refers back to the one-phase part, a link the
    // round trip checks after reading.
    EXPECT_TRUE(document.line->attachToIsochor(monophasic, 120));
    return document;
}

// Writes the diagram as a one-element array under kRootKey. A writing error fails the test here,
// so it cannot pass unnoticed into a later reading failure.
QByteArray archived(const PhaseDiagramPtr& diagram)
{
    QString error;
    const QByteArray data =
        test::valueOrEmpty(KeyedArchiver::archivedDataWithRootKeys({{kRootKey, Array{diagram}}}), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return data;
}

PhaseDiagramPtr unarchived(const QByteArray& data, QString* error = nullptr)
{
    // Classes are registered before reading, so the class names in the archive map to the
    // diagram's record classes.
    registerPhaseDiagramClasses();
    const std::optional<Dictionary> roots =
        test::valueOrNone(KeyedUnarchiver::unarchivedRootKeys(data, {kRootKey}), error);
    // On refusal the roots are absent, the reason is left in *error and null is returned;
    // otherwise the first array element is taken as the diagram.
    return roots ? roots->arrayValue(kRootKey).at(0).toObject<CPhaseDiagram>() : nullptr;
}

// Every value of a record given by its accessors.
template <class Record, class Value>
std::vector<Value> valuesOf(const Record& record, std::initializer_list<Value (Record::*)() const> accessors)
{
    std::vector<Value> values;
    // Values come back in the accessors' order, so two records compare with one vector equality,
    // and a mismatch prints every value.
    for (auto accessor : accessors)
        values.push_back((record.*accessor)());
    return values;
}

// The fifteen double fields of an isochore, the same as the double keys in isochorKeys.
std::vector<double> isochoreValues(const CIsochor& i)
{
    return valuesOf<CIsochor, double>(i, {&CIsochor::Th, &CIsochor::Ph, &CIsochor::Trap, &CIsochor::Ptrap,
                                          &CIsochor::bulkVolume, &CIsochor::bulkDensity0, &CIsochor::bulkDensity1,
                                          &CIsochor::bulkMolarWeight, &CIsochor::GOR, &CIsochor::API, &CIsochor::CH4,
                                          &CIsochor::minT, &CIsochor::maxT, &CIsochor::minFv, &CIsochor::maxFv});
}

void expectSameIsochore(const CIsochor& read, const CIsochor& written)
{
    EXPECT_EQ(read.name(), written.name());
    // Doubles are compared exactly: the archive must give back each value unchanged, not merely
    // close.
    EXPECT_EQ(isochoreValues(read), isochoreValues(written));
    EXPECT_EQ(read.homog(), written.homog());
    EXPECT_EQ(read.isBiphasic(), written.isBiphasic());
    EXPECT_EQ(read.curveFormat()->size(), written.curveFormat()->size());
    EXPECT_EQ(read.curveFormat()->color(), written.curveFormat()->color());
    ASSERT_EQ(read.points().size(), written.points().size());
    for (std::size_t i = 0; i < read.points().size(); ++i) {
        EXPECT_EQ(read.points()[i]->T(), written.points()[i]->T());
        EXPECT_EQ(read.points()[i]->P(), written.points()[i]->P());
        // The class of each point must survive; a two-phase point read back as a plain point would
        // lose Fv, otherV, N and otherz.
        const auto* readTwoPhase = dynamic_cast<const CBiphasicIsochorPoint*>(read.points()[i].get());
        const auto* writtenTwoPhase = dynamic_cast<const CBiphasicIsochorPoint*>(written.points()[i].get());
        // Asserted so that a class mismatch stops here, before the two-phase fields are read
        // through a null pointer.
        ASSERT_EQ(readTwoPhase != nullptr, writtenTwoPhase != nullptr);
        if (readTwoPhase) {
            EXPECT_EQ(readTwoPhase->Fv(), writtenTwoPhase->Fv());
            EXPECT_EQ(readTwoPhase->otherV(), writtenTwoPhase->otherV());
            EXPECT_EQ(readTwoPhase->N(), writtenTwoPhase->N());
            EXPECT_EQ(readTwoPhase->otherz(), writtenTwoPhase->otherz());
        }
    }
}

std::vector<double> branchValues(const CIsopleth& b)
{
    return valuesOf<CIsopleth, double>(b, {&CIsopleth::Th, &CIsopleth::minT, &CIsopleth::maxT, &CIsopleth::minP,
                                           &CIsopleth::maxP});
}

std::vector<double> diagramValues(const CPhaseDiagram& d)
{
    return valuesOf<CPhaseDiagram, double>(d, {&CPhaseDiagram::GOR, &CPhaseDiagram::API, &CPhaseDiagram::CH4,
                                               &CPhaseDiagram::massVolLiq, &CPhaseDiagram::liqMolarWeight});
}

void expectSameBranch(const CIsopleth& read, const CIsopleth& written)
{
    EXPECT_EQ(read.name(), written.name());
    EXPECT_EQ(read.homog(), written.homog());
    EXPECT_EQ(read.N(), written.N());
    // xref holds the branch's reference mole fractions, one per component; the damaged-archive
    // cases check its length against the diagram's component count.
    EXPECT_EQ(read.xref(), written.xref());
    EXPECT_EQ(branchValues(read), branchValues(written));
    ASSERT_EQ(read.points().size(), written.points().size());
    // Branch points are compared on six doubles, then on their count, skip value and fractions.
    const auto pointValues = [](const CIsoplethPoint& p) {
        return valuesOf<CIsoplethPoint, double>(p, {&CIsoplethPoint::T, &CIsoplethPoint::P,
                                                    &CIsoplethPoint::liquidVolume, &CIsoplethPoint::vapourVolume,
                                                    &CIsoplethPoint::liquidDensity, &CIsoplethPoint::vapourDensity});
    };
    for (std::size_t i = 0; i < read.points().size(); ++i) {
        const CIsoplethPoint& r = *read.points()[i];
        const CIsoplethPoint& w = *written.points()[i];
        EXPECT_EQ(pointValues(r), pointValues(w));
        EXPECT_EQ(r.N(), w.N());
        EXPECT_EQ(r.skip(), w.skip());
        EXPECT_EQ(r.otherz(), w.otherz());
    }
}

TEST(PhaseDiagramArchive, RoundTripKeepsRecordsAndTheirLinks)
{
    const Document written = makeDocument();
    // Writes and reads back. Each check below compares the read diagram with the written one or
    // with the values makeDocument set.
    const PhaseDiagramPtr diagram = unarchived(archived(written.diagram));
    ASSERT_TRUE(diagram);

    EXPECT_EQ(diagram->name(), "Oil A");
    // The copied fluid record must come back equal as a whole.
    EXPECT_TRUE(diagram->thermoModel().isEqualTo(written.diagram->thermoModel()));
    EXPECT_EQ(diagramValues(*diagram), (std::vector<double>{150.5, 38.25, 60, 0.81, 210}));
    ASSERT_TRUE(diagram->liquidIsopleth() && diagram->vapourIsopleth());
    expectSameBranch(*diagram->liquidIsopleth(), *written.diagram->liquidIsopleth());
    expectSameBranch(*diagram->vapourIsopleth(), *written.diagram->vapourIsopleth());
    // The comparison is by pointer identity, so back-links must lead to the newly read diagram,
    // not to the written one.
    EXPECT_EQ(diagram->liquidIsopleth()->phaseDiagram(), diagram);
    EXPECT_EQ(diagram->vapourIsopleth()->phaseDiagram(), diagram);

    ASSERT_EQ(diagram->biphasicIsochors().size(), 1u);
    ASSERT_EQ(diagram->monophasicIsochors().size(), 1u);
    const IsochorPtr biphasic = diagram->biphasicIsochors()[0];
    const IsochorPtr monophasic = diagram->monophasicIsochors()[0];
    expectSameIsochore(*biphasic, *written.pair.biphasic);
    expectSameIsochore(*monophasic, *written.pair.monophasic);
    // Sister links must join the two read parts, both ways.
    EXPECT_EQ(biphasic->sister(), monophasic);
    EXPECT_EQ(monophasic->sister(), biphasic);
    EXPECT_EQ(biphasic->phaseDiagram(), diagram);
    EXPECT_EQ(monophasic->phaseDiagram(), diagram);

    ASSERT_EQ(monophasic->trappingLines().size(), 1u);
    const TrappingLinePtr line = monophasic->trappingLines()[0];
    expectSameIsochore(*line, *written.line);
    EXPECT_EQ(line->trappingName(), "Oil A : inclusion 1, Thaq = 120, Pt = 140");
    EXPECT_EQ(line->isochor(), monophasic);
    EXPECT_EQ(line->phaseDiagram(), diagram);
    EXPECT_EQ(line->trapCelsius(), 120);
    // The one-phase part's Trap of 423.15 K reads as 150 °C, while the line's own trapCelsius
    // stays 120.
    EXPECT_NEAR(monophasic->trapCelsius(), 150, 1e-9);
}

TEST(PhaseDiagramArchive, DiagramWithoutVapourBranch)
{
    const PhaseDiagramPtr diagram = unarchived(archived(makeDocument(false).diagram));
    ASSERT_TRUE(diagram);
    // An absent vapour branch reads back as null, and the liquid branch is still linked to the
    // diagram.
    EXPECT_EQ(diagram->vapourIsopleth(), nullptr);
    ASSERT_TRUE(diagram->liquidIsopleth());
    EXPECT_EQ(diagram->liquidIsopleth()->phaseDiagram(), diagram);
}

TEST(PhaseDiagramArchive, RunTimeValuesStayOutOfTheFile)
{
    const Document document = makeDocument();
    // Keys a fluid record carries at run time, added to the diagram's own copy afterwards.
    Dictionary model = document.diagram->thermoModel();
    model.setValue("curve", Dictionary{{"name", "curve 1"}});
    model.setValue("graphPoint", "marker");
    // A drawn isochore keeps the style last set on its curve: size truncated, colour as set.
    document.pair.monophasic->setDrawing(std::make_unique<test::FakeCurveDrawing>(2, Color::blue()));
    document.diagram->liquidIsopleth()->setDrawing(std::make_unique<test::FakeCurveDrawing>());
    document.diagram->setCriticalPointDrawing(std::make_unique<test::FakeCurveDrawing>());

    const PhaseDiagramPtr diagram = unarchived(archived(document.diagram));
    ASSERT_TRUE(diagram);
    // Run-time keys must not reach the file, even though they were set on a dictionary taken from
    // the diagram's model.
    EXPECT_FALSE(diagram->thermoModel().contains("curve"));
    EXPECT_FALSE(diagram->thermoModel().contains("graphPoint"));
    EXPECT_TRUE(model.contains("curve"));  // the open document's record keeps them
    // No drawing reaches the file: each one set above reads back as null.
    EXPECT_EQ(diagram->criticalPointDrawing(), nullptr);
    EXPECT_EQ(diagram->liquidIsopleth()->drawing(), nullptr);
    const IsochorPtr monophasic = diagram->monophasicIsochors()[0];
    EXPECT_EQ(monophasic->drawing(), nullptr);
    EXPECT_EQ(monophasic->curveFormat()->size(), 2);
    EXPECT_EQ(monophasic->curveFormat()->color(), Color::blue());
    // An isochore never drawn keeps its format.
    EXPECT_EQ(diagram->biphasicIsochors()[0]->curveFormat()->size(), 1);
    EXPECT_EQ(diagram->biphasicIsochors()[0]->curveFormat()->color(), Color::red());
}

// A drawn envelope branch keeps the style last set on its curve (a Triple thickness stays
// size 3 in the file); a branch never drawn keeps its format.
TEST(PhaseDiagramArchive, ADrawnBranchKeepsItsCurvesStyle)
{
    const Document document = makeDocument();
    document.diagram->liquidIsopleth()->setDrawing(std::make_unique<test::FakeCurveDrawing>(3, Color::blue()));

    const PhaseDiagramPtr diagram = unarchived(archived(document.diagram));
    ASSERT_TRUE(diagram);
    EXPECT_EQ(diagram->liquidIsopleth()->curveFormat()->size(), 3);
    EXPECT_EQ(diagram->liquidIsopleth()->curveFormat()->color(), Color::blue());
    // The undrawn vapour branch is compared with whatever format the written one had, so this
    // check does not rest on the default format.
    EXPECT_EQ(diagram->vapourIsopleth()->curveFormat()->size(), document.diagram->vapourIsopleth()->curveFormat()->size());
    EXPECT_EQ(diagram->vapourIsopleth()->curveFormat()->color(),
              document.diagram->vapourIsopleth()->curveFormat()->color());
}

// ---- The archive as another reader sees it

// Prints, for each archived record, its class, the class chain under "$classes" and its
// keys in the order of the file with the kind of each value.
const char* kArchiveLister = R"(
import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    archive = plistlib.load(f)
objects = archive['$objects']
def kind(value):
    if isinstance(value, plistlib.UID): return 'object'
    if isinstance(value, bool): return 'bool'
    if isinstance(value, int): return 'int'
    if isinstance(value, float): return 'double'
    return type(value).__name__
for item in objects:
    if isinstance(item, dict) and '$class' in item:
        cls = objects[item['$class'].data]
        keys = ['%s:%s' % (key, kind(value)) for key, value in item.items() if key != '$class']
        print('%s|%s|%s' % (cls['$classname'], ','.join(cls['$classes']), ' '.join(keys)))
)";

// Tags each key with the kind the lister prints: keysOf("double", {"Th", "Ph"}) gives "Th:double"
// and "Ph:double".
QStringList keysOf(const QString& kinds, const QStringList& keys)
{
    QStringList listed;
    for (const QString& key : keys)
        listed.append(key + ':' + kinds);
    return listed;
}

// Isochore keys in file order. CTrappingLine writes these first and then its own two keys, so both
// expected entries build on this list.
QStringList isochorKeys()
{
    return QStringList{"curveFormat:object", "points:object", "name:object"}
           + keysOf("double", {"Th", "Ph", "Trap", "Ptrap"}) + keysOf("bool", {"homog", "isBiphasic"})
           + keysOf("double", {"bulkVolume", "bulkDensity0", "bulkDensity1", "bulkMolarWeight", "GOR", "API", "CH4",
                               "minT", "maxT", "minFv", "maxFv"})
           + QStringList{"trappingLines:object", "sister:object", "phaseDiagram:object"};
}

TEST(PhaseDiagramArchive, ClassesAndKeysAsAnotherReaderSeesThem)
{
    // The temporary directory and the file in it are removed when the test ends.
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString path = directory.filePath("diagram.ptd");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(archived(makeDocument().diagram));
    file.close();

    QProcess python;
    // python3 -c runs the lister with the file's path as sys.argv[1]. The test fails if python3
    // does not start or does not finish within 30 seconds.
    python.start("python3", {"-c", kArchiveLister, path});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();

    // The first record of each class, as "chain|keys".
    QMap<QString, QString> listed;
    // Each output line is class|chain|keys; empty lines, such as the one after the final newline,
    // are skipped.
    for (const QString& line : QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split('|');
        ASSERT_EQ(fields.size(), 3) << line.toStdString();
        // Only the first record of each class is kept, so the expected keys describe the first
        // record of that class in the file.
        if (!listed.contains(fields[0]))
            listed.insert(fields[0], fields[1] + '|' + fields[2]);
    }

    // Each chain ends in NSObject, and the keys are listed in the exact order the file holds them,
    // with each value's kind. A reordered, renamed or extra key fails the comparison.
    const QMap<QString, QString> expected{
        {"CPhaseDiagram", "CPhaseDiagram,NSObject|"
                              + (QStringList{"name:object", "monophasicIsochors:object", "biphasicIsochors:object",
                                             "liquidIsopleth:object", "vapourIsopleth:object", "thermoModel:object",
                                             "EOS:object"}
                                 + keysOf("double", {"GOR", "API", "liqMolarWeight", "massVolLiq", "CH4"}))
                                    .join(' ')},
        {"CIsopleth", "CIsopleth,NSObject|"
                          + (QStringList{"curveFormat:object", "points:object", "name:object", "Th:double", "N:int",
                                         "xref:object", "homog:bool"}
                             + keysOf("double", {"minT", "maxT", "minP", "maxP"}))
                                .join(' ')},
        {"CIsoplethPoint", "CIsoplethPoint,NSObject|"
                               + (keysOf("double", {"T", "P", "liquidVolume", "vapourVolume", "liquidDensity",
                                                    "vapourDensity"})
                                  + QStringList{"N:int", "skip:int", "otherz:object"})
                                     .join(' ')},
        {"CIsochor", "CIsochor,NSObject|" + isochorKeys().join(' ')},
        {"CTrappingLine", "CTrappingLine,CIsochor,NSObject|"
                              + (isochorKeys() + QStringList{"trappingName:object", "isochor:object"}).join(' ')},
        {"CIsochorPoint", "CIsochorPoint,NSObject|T:double P:double"},
        {"CBiphasicIsochorPoint",
         "CBiphasicIsochorPoint,CIsochorPoint,NSObject|T:double P:double Fv:double otherV:double N:int otherz:object"},
        {"CCurveFormat", "CCurveFormat,NSObject|size:int color:object"},
    };
    for (auto entry = expected.cbegin(); entry != expected.cend(); ++entry) {
        SCOPED_TRACE(entry.key().toStdString());
        // listed.value gives an empty string for a class that was never written, so an absent
        // class shows as a mismatch.
        EXPECT_EQ(listed.value(entry.key()).toStdString(), entry.value().toStdString());
    }
}

// ---- Damaged archives

TEST(PhaseDiagramArchive, RefusesPointsWithoutOneFractionPerComponent)
{
    // The lambdas capture nothing, so they convert to the plain function pointer in damage.
    const struct {
        const char* what;
        void (*damage)(const Document&);
        const char* fault;
    } cases[] = {
        {"a liquid-branch point with too few fractions",
         [](const Document& d) { d.diagram->liquidIsopleth()->points()[2]->setOtherz({0.5}); }, "a point of its liquid branch has 1 mole fractions for 2 components"},
        {"a vapour-branch point with too many fractions",
         [](const Document& d) { d.diagram->vapourIsopleth()->points()[0]->setOtherz({0.2, 0.3, 0.5}); },
         "a point of its vapour branch has 3 mole fractions for 2 components"},
        {"a point whose count disagrees with the diagram",
         [](const Document& d) { d.diagram->vapourIsopleth()->points()[0]->setN(3); },
         "a point of its vapour branch counts 3 components where the diagram has 2"},
        {"a branch whose reference fractions are short",
         [](const Document& d) { d.diagram->vapourIsopleth()->setXref({1.0}); },
         "its vapour branch has 1 mole fractions for 2 components"},
        {"a two-phase isochore point with too many fractions",
         [](const Document& d) {
             // The two-phase part's second point is given three fractions where the diagram has
             // two components.
             std::static_pointer_cast<CBiphasicIsochorPoint>(d.pair.biphasic->points()[1])->setOtherz({0.1, 0.2, 0.7});
         },
         "a point of the isochore \"Oil A : inclusion 1\" has 3 mole fractions for 2 components"},
    };
    // Each case damages a fresh document, so no case sees another's damage.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Document document = makeDocument();
        c.damage(document);
        QString error;
        // Writing accepts the damaged values, since archived expects no error; only reading
        // refuses. The full message is then compared exactly, with the diagram's name and the
        // fault.
        EXPECT_EQ(unarchived(archived(document.diagram), &error), nullptr);
        EXPECT_EQ(error, QStringLiteral("The phase diagram \"Oil A\" is damaged: %1.").arg(c.fault));
    }
}

// A number beyond what it can be is refused, naming the class, the key and the value: read, it
// would be drawn, calculated with and saved again.
TEST(PhaseDiagramArchive, RefusesNumbersBeyondWhatTheyCanBeNamingClassKeyAndValue)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // Some cases capture this helper by reference, which is why damage below is a std::function
    // rather than a function pointer.
    const auto biphasicPoint = [](const Document& d) {
        return std::static_pointer_cast<CBiphasicIsochorPoint>(d.pair.biphasic->points()[1]);
    };
    const struct {
        const char* what;
        std::function<void(const Document&)> damage;
        const char* refusal;
    } cases[] = {
        {"an isochore's Th an infinity", [](const Document& d) { d.pair.monophasic->setTh(infinity); },
         "the \"Th\" of a CIsochor is the number inf, where a number from -273.15 to 1000000 is expected"},
        {"an isochore's Th of 1e300", [](const Document& d) { d.pair.monophasic->setTh(1e300); },
         "the \"Th\" of a CIsochor is the number 1e+300"},
        {"an isochore's Th below absolute zero", [](const Document& d) { d.pair.biphasic->setTh(-300); },
         "the \"Th\" of a CIsochor is the number -300"},
        {"a trapping pressure an infinity", [](const Document& d) { d.pair.monophasic->setPtrap(-infinity); },
         "the \"Ptrap\" of a CIsochor is the number -inf"},
        {"a line size of -1", [](const Document& d) { d.pair.monophasic->curveFormat()->setSize(-1); },
         "the \"size\" of a CCurveFormat is the number -1, where a whole number from 1 to 20 is expected"},
        {"a line size of 1e9", [](const Document& d) { d.diagram->liquidIsopleth()->curveFormat()->setSize(1'000'000'000); },
         "the \"size\" of a CCurveFormat is the number 1000000000"},
        {"a two-phase point's fraction of 9.2e18", [&](const Document& d) { biphasicPoint(d)->setOtherz({9.2e18, 0.5}); },
         "the \"otherz\" of a CBiphasicIsochorPoint is the number 9.2e+18, where a list of numbers from -1e-09 to 1.000000001"},
        {"a branch point's fraction of -9.2e18",
         [](const Document& d) { d.diagram->vapourIsopleth()->points()[0]->setOtherz({0.5, -9.2e18}); },
         "the \"otherz\" of a CIsoplethPoint is the number -9.2e+18"},
        {"a branch's reference fraction of 2", [](const Document& d) { d.diagram->liquidIsopleth()->setXref({2.0, -1.0}); },
         "the \"xref\" of a CIsopleth is the number 2"},
        {"a vapour volume of 250 %", [&](const Document& d) { biphasicPoint(d)->setFv(250); },
         "the \"Fv\" of a CBiphasicIsochorPoint is the number 250, where a number from 0 to 100 is expected"},
        {"a count of components below 0", [](const Document& d) { d.diagram->vapourIsopleth()->setN(-2); },
         "the \"N\" of a CIsopleth is the number -2, where a whole number from 0 to 1000 is expected"},
    };
    // Each value lies outside its range: a Th of −300 is below −273.15, an Fv of 250 is above 100,
    // an N of −2 is below 0, and an xref of 2 is above 1.000000001.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Document document = makeDocument();
        c.damage(document);
        QString error;
        EXPECT_EQ(unarchived(archived(document.diagram), &error), nullptr);
        // A substring match, so only the first case for each key spells out the accepted range;
        // the rest name just the class, key and value.
        EXPECT_TRUE(error.contains(test::inReadersLocale(QString::fromUtf8(c.refusal)))) << error.toStdString();
    }
}

// Hand-made archives that would read as something else: a two-phase point given the class of a
// one-phase point would lose its vapour fraction, component count, other phase's volume and
// fractions; an isochore part whose other part its list no longer holds would lose the link
// when saved again.
TEST(PhaseDiagramArchive, RefusesRecordsThatWouldLoseWhatTheyHold)
{
    const struct {
        const char* what;
        std::function<void(ArchiveEdit&)> edit;
        const char* refusal;
    } cases[] = {
        {"two-phase points of the one-phase class",
         [](ArchiveEdit& edit) { edit.renameClass("CBiphasicIsochorPoint", "CIsochorPoint"); },
         "a CIsochorPoint holds the \"Fv\" of a CBiphasicIsochorPoint, which it would lose"},
        {"a one-phase part left out of its list",
         [](ArchiveEdit& edit) { edit.dropLastOfList("CPhaseDiagram", "monophasicIsochors"); },
         "The phase diagram \"Oil A\" is damaged: the other part of its isochore \"Oil A : inclusion 1\" is in "
         "none of its lists."},
        {"a two-phase part left out of its list",
         [](ArchiveEdit& edit) { edit.dropLastOfList("CPhaseDiagram", "biphasicIsochors"); },
         "the other part of its isochore"},
    };
    // The document holds one pair, so dropping the last entry of a list removes its only part
    // while the sister part still links to it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh archive for each case; the edit changes only its bytes, never the records,
        // before they are read.
        ArchiveEdit edit(archived(makeDocument().diagram));
        c.edit(edit);
        QString error;
        EXPECT_EQ(unarchived(edit.bytes(), &error), nullptr);
        EXPECT_TRUE(error.contains(test::inReadersLocale(QString::fromUtf8(c.refusal)))) << error.toStdString();
    }
}

// The fluid a diagram models comes from another document: the diagram keeps a copy of
// its own, down to the component records, so later edits of the fluid leave it as computed.
TEST(PhaseDiagramArchive, TheModelIsACopyOfItsOwnDownToTheComponents)
{
    // The record carries a run-time curve key, which the diagram's model must not keep.
    Dictionary fluid{{"name", "Oil A"},
                     {"fluidType", 2},
                     {"components", Array{Dictionary{{"name", "C1"}, {"mole", 100.0}}}},
                     {"curve", Dictionary{{"name", "curve 1"}}}};
    auto diagram = std::make_shared<CPhaseDiagram>();
    diagram->setThermoModel(fluid);

    // These edits come after setting and reach down into a nested component record.
    fluid.setValue("name", "renamed");
    fluid.arrayValue("components").at(0).toDictionary().setValue("mole", 50.0);
    const Dictionary model = diagram->thermoModel();
    EXPECT_EQ(model.stringValue("name"), "Oil A");
    // The mole count stays 100, not the 50 set afterwards, so the copy reaches into the components
    // array.
    EXPECT_DOUBLE_EQ(model.arrayValue("components").at(0).toDictionary().doubleValue("mole"), 100.0);
    // The curve key is already gone when the model is set, not only when it is written to a file.
    EXPECT_FALSE(model.contains("curve"));
    EXPECT_TRUE(fluid.contains("curve")) << "the source record keeps its curve";
}

} // namespace
