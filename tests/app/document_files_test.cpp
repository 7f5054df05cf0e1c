// Documents through the controller: round trips of each document kind, damaged files,
// failed saves, revert, and closing or quitting with unsaved changes.

#include "support/refusal_text.h"
#include "support/readers_locale.h"
#include "support/AppTestSupport.h"
#include "support/KeyRemoval.h"
#include "support/file_bytes.h"
#include "support/unprivileged_user.h"

#include "app/CFluidModelDataDocument.h"
#include "app/CInclusionDataDocument.h"
#include "app/DocumentTypes.h"
#include "app/InclusionDataController.h"
#include "app/InclusionRecord.h"
#include "calc/CPhaseDiagram.h"
#include "platform/UndoManager.h"
#include "plot/CPlotFormat.h"
#include "records/Color.h"
#include "records/KeyedUnarchiver.h"
#include "records/NotificationCenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// The root keys of an archive as python's plistlib reads them.
QString rootKeysByPlistlib(const QString& path)
{
    QProcess python;
    python.start("python3", {"-c",
                             "import plistlib,sys\n"
                             "d=plistlib.load(open(sys.argv[1],'rb'))\n"
                             "assert d['$archiver']=='NSKeyedArchiver'\n"
                             "print(','.join(sorted(d['$top'].keys())))",
                             path});
    python.waitForFinished();
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

Dictionary twoPointInclusion(const QString& name, double th)
{
    Dictionary inclusion = newInclusionRecord();
    inclusion.setValue("name", name);
    inclusion.setValue("Th", th);
    inclusion.setValue("CO2", 2.5);
    inclusion.setValue("comment", QString::fromUtf8("Quartz, zone é"));
    inclusion.arrayValue("volumes").insert(0, newVolumePoint(-5.5, 12.25, VolumeCode::User));
    return inclusion;
}

// A component fluid of two characterised components, with what the editor computes.
Dictionary componentFluid(const QString& name)
{
    const Array components{Dictionary{{"name", "C1"}, {"nc", 1}, {"mole", 80.5}, {"mw", 16.04}, {"SG", 0.3},
                                      {"Tc", -82.6}, {"Tb", -161.5}, {"Pc", 46.0}, {"Vc", 99.0}, {"omega", 0.011},
                                      {"corr", 0}},
                           Dictionary{{"name", "C10"}, {"nc", 10}, {"mole", 19.5}, {"mw", 142.3}, {"SG", 0.73},
                                      {"Tc", 344.55}, {"Tb", 174.1}, {"Pc", 21.1}, {"Vc", 603.0}, {"omega", 0.489},
                                      {"corr", 3}}};
    return Dictionary{{"name", name},    {"comment", "measured"}, {"fluidType", 2},      {"EOS", "SRK"},
                      {"Tsat", 100.0},   {"satPhase", 1},          {"GOR", 120.25},      {"API", 41.5},
                      {"API0", 41.5},    {"API1", "err"},          {"Texp", "95"},       {"components", components}};
}

Dictionary alphaBetaFluid(const QString& name)
{
    return Dictionary{{"name", name}, {"fluidType", 1}, {"alpha", 0.3}, {"beta", 0.1}, {"CO2", 0.01},
                      {"N2", 0.0},    {"H2S", 0.0},     {"GOR", 120.0}, {"components", Array()}};
}

struct DocumentFiles : ::testing::Test, AppFixture
{
    CInclusionDataDocument* newInclusionDocument()
    {
        controller->performAction("onNewInclusionDataDocument:", nullptr);
        settle();
        return dynamic_cast<CInclusionDataDocument*>(controller->documents().last());
    }
    CInclusionDataDocument* savedInclusionDocument(const QString& name)
    {
        CInclusionDataDocument* document = newInclusionDocument();
        document->getInclusions().append(twoPointInclusion("B-2", 131.5));
        chooser.queuePath(path(name));
        EXPECT_TRUE(document->saveDocumentAs());
        return document;
    }
};

TEST_F(DocumentFiles, InclusionDataRoundTripKeepsEveryValueAndKind)
{
    CInclusionDataDocument* document = savedInclusionDocument("data.inc");
    const Array saved = document->getInclusions().deepCopy();
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(document->displayName(), "data.inc");
    EXPECT_EQ(rootKeysByPlistlib(path("data.inc")), "InclusionsArray");

    document->close();
    settle();
    EXPECT_TRUE(controller->documents().isEmpty());

    auto* reopened = dynamic_cast<CInclusionDataDocument*>(controller->openDocumentWithContentsOfFile(path("data.inc"), true));
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->getInclusions().isEqualTo(saved));
    const Dictionary point = reopened->getInclusions().at(1).toDictionary().arrayValue("volumes").at(0).toDictionary();
    EXPECT_TRUE(point.value("code").isInt());
    EXPECT_EQ(point.doubleValue("Tvol"), -5.5);
    EXPECT_TRUE(alerts.alerts().isEmpty());
    // The reopened editor shows the saved list without adding a first inclusion.
    EXPECT_EQ(reopened->getInclusions().size(), 2);
    EXPECT_FALSE(reopened->isDocumentEdited());
    // An open file gives back its open document.
    EXPECT_EQ(controller->openDocumentWithContentsOfFile(path("data.inc"), true), reopened);
    EXPECT_EQ(controller->documents().size(), 1);
}

// A saved document opened and saved again writes the bytes it was saved with, also when it
// holds hundreds of records.
TEST_F(DocumentFiles, SavedInclusionsAndFluidsOpenedAndSavedAgainGiveTheSameBytes)
{
    CInclusionDataDocument* document = newInclusionDocument();
    for (int i = 0; i < 500; ++i)
        document->getInclusions().append(twoPointInclusion(QStringLiteral("B-%1").arg(i), 100 + 0.25 * i));
    chooser.queuePath(path("same.inc"));
    ASSERT_TRUE(document->saveDocumentAs());
    const QByteArray inclusions = savedAgain(DocumentTypes::InclusionData, path("same.inc"));
    EXPECT_FALSE(inclusions.isEmpty());
    EXPECT_TRUE(inclusions == readBytes(path("same.inc")));

    controller->performAction("onNewFluidModelDocument:", nullptr);
    auto* fluids = dynamic_cast<CFluidModelDataDocument*>(controller->documents().last());
    ASSERT_NE(fluids, nullptr);
    fluids->fluids().append(componentFluid("Oil A"));
    fluids->fluids().append(alphaBetaFluid("AB 1"));
    chooser.queuePath(path("same.flu"));
    ASSERT_TRUE(fluids->saveDocumentAs());
    const QByteArray fluidBytes = savedAgain(DocumentTypes::FluidModel, path("same.flu"));
    EXPECT_FALSE(fluidBytes.isEmpty());
    EXPECT_TRUE(fluidBytes == readBytes(path("same.flu")));
}

TEST_F(DocumentFiles, FluidModelRoundTripKeepsComputedKeysAndOrder)
{
    RecordingEditorFactory editors;
    controller->performAction("onNewFluidModelDocument:", nullptr);
    auto* document = dynamic_cast<CFluidModelDataDocument*>(controller->documents().last());
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(editors.made.size(), 1);
    EXPECT_EQ(editors.made[0]->given.value(0), document->fluids());  // the editor shares the list

    Array components{Dictionary{{"name", "C1"}, {"nc", 1}, {"mole", 80.5}},
                     Dictionary{{"name", "C7+"}, {"nc", 7}, {"mole", 19.5}, {"mw", 180.0}}};
    document->fluids().append(Dictionary{{"name", "Oil A"}, {"fluidType", 2}, {"GOR", 120.25}, {"components", components}});
    document->fluids().append(Dictionary{{"name", "Gas"}, {"fluidType", 1}, {"alpha", 0.9}, {"beta", 0.2}, {"CO2", 0.0},
                                         {"N2", 0.0}, {"H2S", 0.0}, {"components", Array()}});
    const Array saved = document->fluids().deepCopy();
    chooser.queuePath(path("model.flu"));
    ASSERT_TRUE(document->saveDocumentAs());
    EXPECT_EQ(rootKeysByPlistlib(path("model.flu")), "fluids");
    document->close();
    settle();

    auto* reopened = dynamic_cast<CFluidModelDataDocument*>(controller->openDocumentWithContentsOfFile(path("model.flu"), true));
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->fluids().isEqualTo(saved));
    EXPECT_EQ(editors.made.last()->given.last(), reopened->fluids());

    // Revert gives the editor the file's list in place of the one it edited.
    reopened->fluids().append(Dictionary{{"name", "unsaved"}});
    reopened->updateChangeCount(Document::ChangeDone);
    int posted = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(FluidModelDataDocModified, &observer,
                                                    [&](const Notification&) { ++posted; });
    ASSERT_TRUE(reopened->revertDocumentToSaved());
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(reopened->fluids().isEqualTo(saved));
    EXPECT_EQ(editors.made.last()->given.last(), reopened->fluids());
    EXPECT_FALSE(reopened->isDocumentEdited());
}

TEST_F(DocumentFiles, NewFluidModelSavesAnEmptyList)
{
    controller->performAction("onNewFluidModelDocument:", nullptr);
    Document* document = controller->documents().last();
    EXPECT_EQ(controller->defaultType(), DocumentTypes::FluidModel);
    ASSERT_TRUE(document->writeToFile(path("empty.flu")).ok());
    auto* reopened = dynamic_cast<CFluidModelDataDocument*>(controller->openDocumentWithContentsOfFile(path("empty.flu"), false));
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->fluids().isEmpty());
}

// Each damaged file: one alert naming it, no document made, the open document untouched.
TEST_F(DocumentFiles, DamagedFilesAreRefusedWithOneAlert)
{
    CInclusionDataDocument* open = savedInclusionDocument("good.inc");
    const Array before = open->getInclusions().deepCopy();
    const QByteArray good = readBytes(path("good.inc"));

    QString deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<array>";
    const QString plistHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
    const QString archiveOf =
        plistHead + "<dict><key>$archiver</key><string>NSKeyedArchiver</string><key>$version</key><integer>100000</integer>"
                    "<key>$top</key><dict><key>InclusionsArray</key><dict><key>CF$UID</key><integer>1</integer></dict></dict>"
                    "<key>$objects</key><array><string>$null</string>%1</array></dict></plist>";
    const QList<std::pair<QString, QByteArray>> cases{
        {"truncated.inc", good.left(good.size() / 2)},
        {"text.inc", "These are not inclusions."},
        {"empty.inc", ""},
        {"plain-list.inc", (plistHead + "<dict><key>InclusionsArray</key><array/></dict></plist>").toUtf8()},
        {"deep.inc", (plistHead + deep).toUtf8()},
        {"string-list.inc", archiveOf.arg("<string>not a list</string>").toUtf8()},
        {"wrong-root.inc", readBytes(QStringLiteral(QUORVEL_FUZZ_SEEDS "/pasteboard.bin"))},
        {"colour.inc", readBytes(QStringLiteral(QUORVEL_FUZZ_SEEDS "/colour.bin"))},
        {"objects.inc", readBytes(QStringLiteral(QUORVEL_FUZZ_SEEDS "/objects.bin"))},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name.toStdString());
        writeBytes(path(name), bytes);
        alerts.clear();
        EXPECT_EQ(controller->openDocumentWithContentsOfFile(path(name), true), nullptr);
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_TRUE(alerts.alerts()[0].message.contains(path(name)));
        EXPECT_EQ(controller->documents().size(), 1);
    }
    // A named pipe is refused before it is opened: reading it would wait for ever.
    ASSERT_EQ(mkfifo(QFile::encodeName(path("pipe.inc")).constData(), 0600), 0);
    alerts.clear();
    EXPECT_EQ(controller->openDocumentWithContentsOfFile(path("pipe.inc"), true), nullptr);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(alerts.alerts()[0].message.contains("not a regular file"));
    EXPECT_TRUE(open->getInclusions().isEqualTo(before));
}

// A document of each kind under a name without its kind's extension (none, or another) opens as
// the kind its contents hold; a keyed archive of something else, or no archive, is refused.
TEST_F(DocumentFiles, AFileWithoutItsKindsExtensionOpensAsTheKindItsContentsHold)
{
    const struct
    {
        const char* example;
        const char* copy;
        QString type;
    } documents[] = {{"quartz_inclusions.inc", "inclusions", DocumentTypes::InclusionData},
                     {"spe5_oil.flu", "oil.backup", DocumentTypes::FluidModel},
                     {"spe5_oil_envelope.ptd", "envelope", DocumentTypes::PhaseDiagram},
                     {"inclusion_oils.abp", "plot", DocumentTypes::AlphaBetaPlot}};
    for (const auto& document : documents) {
        SCOPED_TRACE(document.copy);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVEL_EXAMPLES "/") + document.example, path(document.copy)));
        const Document* opened = controller->openDocumentWithContentsOfFile(path(document.copy), false);
        ASSERT_NE(opened, nullptr) << alerts.messages().join("|").toStdString();
        EXPECT_EQ(opened->fileType(), document.type);
        EXPECT_EQ(opened->filePath(), QFileInfo(path(document.copy)).canonicalFilePath());
    }
    EXPECT_TRUE(alerts.alerts().isEmpty()) << alerts.messages().join("|").toStdString();

    const QList<std::pair<QString, QByteArray>> foreign{
        {"fluids-copied", readBytes(QStringLiteral(QUORVEL_FUZZ_SEEDS "/pasteboard.bin"))},
        {"notes", "These are not inclusions."}};
    for (const auto& [name, bytes] : foreign) {
        SCOPED_TRACE(name.toStdString());
        writeBytes(path(name), bytes);
        alerts.clear();
        EXPECT_EQ(controller->openDocumentWithContentsOfFile(path(name), false), nullptr);
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_TRUE(alerts.alerts()[0].message.contains("not one Quorvel reads")) << alerts.alerts()[0].message.toStdString();
    }
    EXPECT_EQ(controller->documents().size(), 4);
}

// Plot files with a root entry missing or of the wrong kind, or another document's file renamed,
// are refused with the entry's name: opening them half empty and saving would lose what they held.
TEST_F(DocumentFiles, DamagedOrForeignPlotFilesAreRefusedNamingTheEntryOrTheKind)
{
    const Value format(std::make_shared<CPlotFormat>());
    const KeyedArchiver::RootList plot{{"curves", Array()}, {"points", Array()}, {"correlations", Array()},
                                       {"plotFormat", format}};
    const KeyedArchiver::RootList diagram{{"phaseDiagrams", Array()}, {"plotFormat", format}};
    const auto without = [](KeyedArchiver::RootList roots, const QString& key) {
        roots.erase(std::remove_if(roots.begin(), roots.end(), [&](const auto& root) { return root.first == key; }),
                    roots.end());
        return roots;
    };
    const auto with = [](KeyedArchiver::RootList roots, const QString& key, const Value& value) {
        for (auto& root : roots)
            if (root.first == key)
                root.second = value;
        return roots;
    };
    const struct
    {
        const char* file;
        KeyedArchiver::RootList roots;
        QString named;  // in the alert: the entry, or the kind of file it is; empty: the file opens
    } cases[] = {
        {"good.abp", plot, {}},
        {"good.ptd", diagram, {}},
        {"inclusions.abp", {{"InclusionsArray", Array()}},
         "is a Quorvel Inclusion Data document, not a Quorvel Alpha-Beta Plot document"},
        {"fluids.ptd", {{"fluids", Array()}}, "is a Quorvel Fluid Model document, not a Quorvel Phase Diagram document"},
        {"diagram.inc", diagram, "is a Quorvel Phase Diagram document, not a Quorvel Inclusion Data document"},
        {"plot.flu", plot, "is a Quorvel Alpha-Beta Plot document, not a Quorvel Fluid Model document"},
        {"unknown.ptd", {{"other", Array()}}, "\"phaseDiagrams\""},
        {"no-correlations.abp", without(plot, "correlations"), "\"correlations\""},
        {"no-points.abp", without(plot, "points"), "\"points\""},
        {"no-format.abp", without(plot, "plotFormat"), "\"plotFormat\""},
        {"no-format.ptd", without(diagram, "plotFormat"), "\"plotFormat\""},
        {"curves-a-text.abp", with(plot, "curves", "x"), "\"curves\""},
        {"points-of-numbers.abp", with(plot, "points", Array{1, 2}), "\"points\""},
        {"format-a-list.abp", with(plot, "plotFormat", Array()), "\"plotFormat\""},
        {"diagrams-a-number.ptd", with(diagram, "phaseDiagrams", 3), "\"phaseDiagrams\""},
        {"diagrams-of-records.ptd", with(diagram, "phaseDiagrams", Array{Dictionary()}), "\"phaseDiagrams\""},
        {"format-a-text.ptd", with(diagram, "plotFormat", "x"), "\"plotFormat\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(KeyedArchiver::writeFile(path(c.file), c.roots).ok());
        alerts.clear();
        Document* opened = controller->openDocumentWithContentsOfFile(path(c.file), false);
        if (c.named.isEmpty()) {
            EXPECT_NE(opened, nullptr);
            EXPECT_TRUE(alerts.alerts().isEmpty());
            continue;
        }
        EXPECT_EQ(opened, nullptr);
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_TRUE(alerts.alerts()[0].message.contains(path(c.file)));
        EXPECT_TRUE(alerts.alerts()[0].message.contains(c.named)) << alerts.alerts()[0].message.toStdString();
    }
    EXPECT_EQ(controller->documents().size(), 2);
}

TEST_F(DocumentFiles, WrongContainerKindsInsideRecordsAreRefused)
{
    Array volumesNotAList{Dictionary{{"name", "A"}, {"volumes", 3}}};
    Array numbersNotRecords{1, 2};
    Array pointsNotRecords{Dictionary{{"name", "A"}, {"volumes", Array{"x"}}}};
    for (const Array& list : {volumesNotAList, numbersNotRecords, pointsNotRecords}) {
        ASSERT_TRUE(KeyedArchiver::writeFile(path("bad.inc"), {{"InclusionsArray", list}}).ok());
        alerts.clear();
        EXPECT_EQ(controller->openDocumentWithContentsOfFile(path("bad.inc"), false), nullptr);
        EXPECT_EQ(alerts.alerts().size(), 1);
    }
    Array fluidsBadComponents{Dictionary{{"name", "F"}, {"components", "none"}}};
    ASSERT_TRUE(KeyedArchiver::writeFile(path("bad.flu"), {{"fluids", fluidsBadComponents}}).ok());
    EXPECT_EQ(controller->openDocumentWithContentsOfFile(path("bad.flu"), false), nullptr);
    EXPECT_TRUE(controller->documents().isEmpty());
}

// A root entry that should hold a list of records is refused, naming what it holds instead:
// the entry itself when it is no list, else its first element that is no record.
TEST_F(DocumentFiles, ARootListOfRecordsHoldingSomethingElseIsRefusedNamingIt)
{
    const struct
    {
        const char* file;
        const char* key;
        Value entry;
        QString says;
    } cases[] = {
        {"number.inc", "InclusionsArray", 3,
         "The archive's \"InclusionsArray\" entry is damaged: it holds the number 3, where a list of inclusion records "
         "is expected."},
        {"numbers.inc", "InclusionsArray", Array{1, 2},
         "The archive's \"InclusionsArray\" entry is damaged: it holds the number 1, where a list of inclusion "
         "records is expected."},
        {"text.flu", "fluids", "none",
         "The archive's \"fluids\" entry is damaged: it holds the text \u201cnone\u201d, where a list of fluid records "
         "is expected."},
        {"mixed.flu", "fluids", Array{componentFluid("Oil A"), 7},
         "The archive's \"fluids\" entry is damaged: it holds the number 7, where a list of fluid records is "
         "expected."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(KeyedArchiver::writeFile(path(c.file), {{c.key, c.entry}}).ok());
        alerts.clear();
        EXPECT_EQ(controller->openDocumentWithContentsOfFile(path(c.file), false), nullptr);
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_TRUE(alerts.alerts()[0].message.contains(c.says)) << alerts.alerts()[0].message.toStdString();
    }
    EXPECT_TRUE(controller->documents().isEmpty());
}

// A small file whose list holds one record a million times: read, every document would build
// it at each place. Each type is refused with the reason, whatever its records.
TEST_F(DocumentFiles, ARecordRepeatedBeyondTheBudgetIsRefusedInEveryDocumentType)
{
    constexpr int kTimes = 1'000'000;
    const auto repeated = [](const Value& record) {
        Array list;
        for (int i = 0; i < kTimes; ++i)
            list.append(record);
        return list;
    };
    const Value format(std::make_shared<CPlotFormat>());
    auto diagram = std::make_shared<CPhaseDiagram>();
    diagram->setThermoModel(Dictionary{{"name", "AB"}, {"fluidType", 1}, {"alpha", 0.5}, {"beta", 0.2},
                                       {"CO2", 0.0}, {"N2", 0.0}, {"H2S", 0.0}});
    const Dictionary fluid{{"name", "Oil"}, {"fluidType", 2},
                           {"components", Array{Dictionary{{"name", "C1"}, {"mole", 100.0}}}}};
    const Dictionary curve{{"name", "Q"}, {"Th", 120.0}, {"Fv", 10.0},       {"Tv", 20.0},        {"CO2", 0.0},
                           {"N2", 0.0},   {"H2S", 0.0},  {"homog", "liquid"}, {"data", Array{Array{0.2, 0.1, 90.0}}},
                           {"size", 1},   {"color", Color::fromRgb(1, 0, 0)}, {"alpha0", 0.2}, {"index", 0}};
    const struct
    {
        const char* file;
        KeyedArchiver::RootList roots;
    } cases[] = {
        {"repeated.inc", {{"InclusionsArray", repeated(twoPointInclusion("B-2", 131.5))}}},
        {"repeated.flu", {{"fluids", repeated(fluid)}}},
        {"repeated.abp", {{"curves", repeated(curve)}, {"points", Array()}, {"correlations", Array()}, {"plotFormat", format}}},
        {"repeated.ptd", {{"phaseDiagrams", repeated(Value(diagram))}, {"plotFormat", format}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(KeyedArchiver::writeFile(path(c.file), c.roots).ok());
        EXPECT_LT(QFileInfo(path(c.file)).size(), 8 << 20);
        alerts.clear();
        EXPECT_EQ(controller->openDocumentWithContentsOfFile(path(c.file), false), nullptr);
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_TRUE(alerts.alerts()[0].message.contains("too large")) << alerts.alerts()[0].message.toStdString();
    }
}

// The seed archive holds a record with only "Th": it is not an inclusion record, and the
// file is refused naming the first key it lacks (opened, a save would write it half empty).
TEST_F(DocumentFiles, ARecordWithKeysMissingIsRefusedNamingTheKey)
{
    QFile::copy(QStringLiteral(QUORVEL_FUZZ_SEEDS "/inclusions.xml"), path("seed.inc"));
    EXPECT_EQ(controller->openDocumentWithContentsOfFile(path("seed.inc"), true), nullptr);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(alerts.alerts()[0].message.contains("inclusion record has no \"name\" key"))
        << alerts.alerts()[0].message.toStdString();
}

// The keys that older files may lack (read as their documented defaults). A fluid is its name,
// type and components; what else it holds may be missing (not set or not computed yet), and so
// may a component's properties, which its correlation gives.
const QList<std::pair<QString, QString>> kOptionalInclusionKeys{{"InclusionsArray", "type1"},
                                                                {"InclusionsArray", "comment"}};
const QList<std::pair<QString, QString>> kOptionalFluidKeys{
    {"fluids", "comment"},         {"fluids", "EOS"},           {"fluids", "Tsat"},
    {"fluids", "satPhase"},        {"fluids", "GOR"},           {"fluids/components", "nc"},
    {"fluids/components", "mw"},   {"fluids/components", "Tc"}, {"fluids/components", "Pc"},
    {"fluids/components", "omega"}, {"fluids/components", "corr"}};

// Every key of a saved document, removed one at a time: refused naming the key, or one that
// older files may lack (read as its documented default).
TEST_F(DocumentFiles, EveryKeyOfASavedDocumentRemovedIsRefusedByNameOrDocumentedOptional)
{
    savedInclusionDocument("keys.inc");
    const RemovalRun inclusions =
        runKeyRemovals(*this, DocumentTypes::InclusionData, path("keys.inc"), kOptionalInclusionKeys);
    EXPECT_EQ(inclusions.findings, "");
    EXPECT_EQ(inclusions.refused, 1 + 10 + 3) << "the list, the inclusion's keys and a reading's";

    controller->performAction("onNewFluidModelDocument:", nullptr);
    auto* fluids = dynamic_cast<CFluidModelDataDocument*>(controller->documents().last());
    ASSERT_NE(fluids, nullptr);
    const Array components{Dictionary{{"name", "C1"}, {"nc", 1}, {"mole", 80.5}, {"mw", 16.04}, {"Tc", -82.6},
                                      {"Pc", 46.0}, {"omega", 0.011}, {"corr", 0}}};
    fluids->fluids().append(Dictionary{{"name", "Oil A"}, {"comment", ""}, {"fluidType", 2}, {"EOS", "PR"},
                                       {"Tsat", 100.0}, {"satPhase", 1}, {"GOR", 120.25}, {"components", components}});
    chooser.queuePath(path("keys.flu"));
    ASSERT_TRUE(fluids->saveDocumentAs());
    const RemovalRun fluidRun = runKeyRemovals(*this, DocumentTypes::FluidModel, path("keys.flu"), kOptionalFluidKeys);
    EXPECT_EQ(fluidRun.findings, "");
    EXPECT_EQ(fluidRun.refused, 1 + 3 + 2) << "the list, the fluid's keys and a component's";
}

// Every value of a saved document swapped for one of another kind: refused naming the key and
// what it holds, or read as it was (a number of the other kind of the same value).
TEST_F(DocumentFiles, EveryValueOfASavedDocumentSwappedForAnotherKindIsRefusedOrReadEqual)
{
    savedInclusionDocument("kinds.inc");
    const SwapRun inclusions = runValueSwaps(*this, DocumentTypes::InclusionData, path("kinds.inc"), {},
                                                  kOptionalInclusionKeys);
    EXPECT_EQ(inclusions.findings, "");
    EXPECT_GE(inclusions.refused, 40) << "of " << inclusions.swaps;

    const QString fluids = path("kinds.flu");
    ASSERT_TRUE(KeyedArchiver::writeFile(fluids, {{"fluids", Array{componentFluid("Oil A"), alphaBetaFluid("AB 1")}}}).ok());
    // A stock-tank API gravity is a number, or a word when the stock tank gave none.
    const SwapRun fluidRun = runValueSwaps(*this, DocumentTypes::FluidModel, fluids, {{"API1", "number"}},
                                                 kOptionalFluidKeys);
    EXPECT_EQ(fluidRun.findings, "");
    EXPECT_GE(fluidRun.refused, 80) << "of " << fluidRun.swaps;
}

// An inclusion's values of the wrong kind, or a homogenisation that is neither "liquid" nor
// "gas", would put every curve and isochore of the inclusion on the wrong branch: refused,
// naming the key, what it holds and what is expected. A number typed as text reads as it.
TEST_F(DocumentFiles, InclusionValuesOfTheWrongKindAreRefusedNamingTheKey)
{
    const struct
    {
        const char* what;
        const char* key;
        Value value;
        const char* refusal;  // empty: the file opens
        double th = 131.5;    // "Th" as the opened document reads it
    } cases[] = {
        {"homog capitalised", "homog", "Liquid", "the text \u201cLiquid\u201d, where \u201cliquid\u201d or \u201cgas\u201d is expected"},
        {"homog upper case", "homog", "LIQUID", "the text \u201cLIQUID\u201d"},
        {"homog a number", "homog", 1, "the number 1, where \u201cliquid\u201d or \u201cgas\u201d"},
        {"homog a boolean", "homog", true, "the boolean true"},
        {"homog empty", "homog", "", "the text \u201c\u201d"},
        {"homog gas", "homog", "gas", ""},
        {"Th a boolean", "Th", true, "the \"Th\" of an inclusion record \u201cB-2\u201d is the boolean true, where a number is expected"},
        {"Th as text", "Th", " 131.25", "", 131.25},
        {"Th an integer", "Th", 131, "", 131},
        {"N2 a colour name", "N2", "Q4-yellow", "the \"N2\" of an inclusion record \u201cB-2\u201d is the text \u201cQ4-yellow\u201d"},
        {"type0 lower case", "type0", "oil", "\u201cOil\u201d, \u201cGas\u201d or \u201cAq.\u201d"},
        {"name a number", "name", 7, "the \"name\" of an inclusion record \u201c7\u201d is the number 7, where a text is expected"},
        {"volumes a text", "volumes", "none", "the \"volumes\" of an inclusion record \u201cB-2\u201d is the text \u201cnone\u201d, where a list is expected"},
        {"a reading a text", "volumes", Array{"none"}, "the \"volumes\" of an inclusion record \u201cB-2\u201d is the text \u201cnone\u201d, where a list of volume readings is expected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dictionary inclusion = twoPointInclusion("B-2", 131.5);
        inclusion.setValue(c.key, c.value);
        ASSERT_TRUE(KeyedArchiver::writeFile(path("kinds.inc"), {{"InclusionsArray", Array{inclusion}}}).ok());
        alerts.clear();
        Document* opened = controller->openDocumentWithContentsOfFile(path("kinds.inc"), false);
        if (QString(c.refusal).isEmpty()) {
            ASSERT_NE(opened, nullptr) << alerts.alerts().value(0).message.toStdString();
            const Dictionary read = dynamic_cast<CInclusionDataDocument*>(opened)->getInclusions().at(0).toDictionary();
            EXPECT_EQ(read.doubleValue("Th"), c.th);
            EXPECT_EQ(homogenisationOf(read), QString(c.key) == "homog" ? Homogenisation::toVapour : Homogenisation::toLiquid);
            opened->close();
            settle();
            continue;
        }
        EXPECT_EQ(opened, nullptr);
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_TRUE(alerts.alerts()[0].message.contains(QString::fromUtf8(c.refusal)))
            << alerts.alerts()[0].message.toStdString();
    }
    // A reading's code is a whole number; one stored as a real of that value is read.
    for (const auto& [code, opens] : {std::pair{Value(1.0), true}, std::pair{Value(1.5), false}}) {
        Dictionary inclusion = twoPointInclusion("B-2", 131.5);
        inclusion.arrayValue("volumes").at(1).toDictionary().setValue("code", code);
        ASSERT_TRUE(KeyedArchiver::writeFile(path("code.inc"), {{"InclusionsArray", Array{inclusion}}}).ok());
        alerts.clear();
        Document* opened = controller->openDocumentWithContentsOfFile(path("code.inc"), false);
        EXPECT_EQ(opened != nullptr, opens);
        if (opened) {
            opened->close();
            settle();
        } else {
            EXPECT_TRUE(alerts.alerts().value(0).message.contains(test::inReadersLocale(
                "the \"code\" of a volume reading of inclusion \u201cB-2\u201d is the number 1.5, where a whole number "
                "is expected")))
                << alerts.alerts().value(0).message.toStdString();
        }
    }
}

// An alpha-beta fluid is its model's parameters and gases: one without any of them is refused
// on open, as a fluid of more components than a fluid may hold is, with the count and the limit.
TEST_F(DocumentFiles, FluidsTheCalculationsCannotTakeAreRefusedOnOpen)
{
    for (const char* key : {"alpha", "beta", "CO2", "N2", "H2S"}) {
        SCOPED_TRACE(key);
        Dictionary fluid = alphaBetaFluid("AB 1");
        fluid.remove(key);
        ASSERT_TRUE(KeyedArchiver::writeFile(path("lacking.flu"), {{"fluids", Array{componentFluid("Oil A"), fluid}}}).ok());
        alerts.clear();
        EXPECT_EQ(controller->openDocumentWithContentsOfFile(path("lacking.flu"), false), nullptr);
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_TRUE(alerts.alerts()[0].message.contains(QStringLiteral("fluid record has no \"%1\" key").arg(key)))
            << alerts.alerts()[0].message.toStdString();
    }
    const auto withComponents = [](int count) {
        Dictionary fluid = componentFluid("Wide");
        Array components;
        for (int i = 0; i < count; ++i)
            components.append(componentFluid("x").arrayValue("components").at(0).toDictionary().copy());
        fluid.setValue("components", components);
        return fluid;
    };
    ASSERT_TRUE(KeyedArchiver::writeFile(path("wide.flu"), {{"fluids", Array{withComponents(8000)}}}).ok());
    alerts.clear();
    EXPECT_EQ(controller->openDocumentWithContentsOfFile(path("wide.flu"), false), nullptr);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(alerts.alerts()[0].message.contains("The fluid \u201cWide\u201d holds 8000 components, more than the "
                                                    "1000 a fluid may hold."))
        << alerts.alerts()[0].message.toStdString();
    ASSERT_TRUE(KeyedArchiver::writeFile(path("widest.flu"), {{"fluids", Array{withComponents(1000)}}}).ok());
    EXPECT_NE(controller->openDocumentWithContentsOfFile(path("widest.flu"), false), nullptr);

    Dictionary numbered = componentFluid("Oil N");
    numbered.arrayValue("components").append(7);
    ASSERT_TRUE(KeyedArchiver::writeFile(path("numbered.flu"), {{"fluids", Array{numbered}}}).ok());
    alerts.clear();
    EXPECT_EQ(controller->openDocumentWithContentsOfFile(path("numbered.flu"), false), nullptr);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(alerts.alerts()[0].message.contains("the \"components\" of a fluid record \u201cOil N\u201d is the number "
                                                    "7, where a list of component records is expected"))
        << alerts.alerts()[0].message.toStdString();
}

// Save As proposes the document's own name, with its extension once, in the document's own
// folder; an untitled document its untitled name with the extension, in the chooser's folder.
TEST_F(DocumentFiles, SaveAsProposesTheDocumentsNameInItsFolder)
{
    QDir().mkpath(path("elsewhere"));
    CInclusionDataDocument* document = newInclusionDocument();
    chooser.queuePath(QString());
    EXPECT_FALSE(document->saveDocumentAs());
    EXPECT_EQ(chooser.requests().last().proposedName, "Untitled.inc");

    chooser.queuePath(path("elsewhere/doc.inc"));
    ASSERT_TRUE(document->saveDocumentAs());
    chooser.queuePath(QString());
    EXPECT_FALSE(document->saveDocumentAs());
    EXPECT_EQ(chooser.requests().last().proposedName, path("elsewhere/doc.inc"));
}

TEST_F(DocumentFiles, FailedSaveKeepsTheOldFileThePathAndTheModifiedState)
{
    CInclusionDataDocument* document = savedInclusionDocument("kept.inc");
    const QByteArray oldBytes = readBytes(path("kept.inc"));
    document->controller()->onAddInclusion();
    settle();
    ASSERT_TRUE(document->isDocumentEdited());

    // Save As into a folder that does not exist (a file stands where its parent should be).
    writeBytes(path("plain"), "x");
    alerts.clear();
    chooser.queuePath(path("plain/other.inc"));
    EXPECT_FALSE(document->saveDocumentAs());
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(alerts.alerts()[0].message.contains(path("plain/other.inc")));
    EXPECT_TRUE(alerts.alerts()[0].message.contains(QString::fromLocal8Bit(std::strerror(ENOTDIR))))
        << "the system's reason: " << alerts.alerts()[0].message.toStdString();
    EXPECT_EQ(QFileInfo(document->filePath()).fileName(), "kept.inc");
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(readBytes(path("kept.inc")), oldBytes);
}

TEST_F(DocumentFiles, SaveAsAddsTheTypesExtensionUnlessTheNameEndsWithIt)
{
    const QList<std::pair<QString, QString>> names{
        {"QZ-12.5", "QZ-12.5.inc"}, {"plain", "plain.inc"},        {"B-2.inc", "B-2.inc"},
        {"upper.INC", "upper.INC"}, {"notes.txt", "notes.txt.inc"}, {"v1.0.inc", "v1.0.inc"},
        {"QZ.", "QZ.inc"},          {"QZ-7...", "QZ-7.inc"},
    };
    for (const auto& [typed, saved] : names) {
        SCOPED_TRACE(typed.toStdString());
        CInclusionDataDocument* document = newInclusionDocument();
        chooser.queuePath(path(typed));
        ASSERT_TRUE(document->saveDocumentAs());
        EXPECT_EQ(document->filePath(), path(saved));
        EXPECT_TRUE(QFile::exists(path(saved)));
        document->close();
        settle();
        EXPECT_NE(controller->openDocumentWithContentsOfFile(path(saved), false), nullptr) << "it opens again";
    }
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

// The chooser confirmed "QZ-12.5"; replacing an existing "QZ-12.5.inc" is asked about.
TEST_F(DocumentFiles, SaveAsAsksBeforeReplacingTheFileItsExtensionNames)
{
    writeBytes(path("QZ-12.5.inc"), "another document");
    CInclusionDataDocument* document = newInclusionDocument();
    alerts.queueResponse(AlertResponse::Alternate);  // Cancel
    chooser.queuePath(path("QZ-12.5"));
    EXPECT_FALSE(document->saveDocumentAs());
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(alerts.alerts()[0].message.contains("\u201cQZ-12.5.inc\u201d already exists"));
    EXPECT_EQ(readBytes(path("QZ-12.5.inc")), "another document");
    EXPECT_TRUE(document->filePath().isEmpty());

    alerts.clear();
    alerts.queueResponse(AlertResponse::Default);  // Replace
    chooser.queuePath(path("QZ-12.5"));
    EXPECT_TRUE(document->saveDocumentAs());
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(document->filePath(), path("QZ-12.5.inc"));
    EXPECT_NE(readBytes(path("QZ-12.5.inc")), "another document");

    alerts.clear();
    chooser.queuePath(path("QZ-12.5"));
    EXPECT_TRUE(document->saveDocumentAs()) << "its own file is saved again without a question";
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

// Findings in words: as the superuser the checks run in a child process as another user.
void expectThat(bool holds, const char* finding, std::string& findings)
{
    if (!holds)
        findings += std::string(finding) + "; ";
}

TEST_F(DocumentFiles, SaveIntoAReadOnlyFolderLeavesTheOldBytes)
{
    QDir().mkdir(path("locked"));
    CInclusionDataDocument* document = savedInclusionDocument("locked/data.inc");
    const QByteArray oldBytes = readBytes(path("locked/data.inc"));
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::ExeOwner);
    document->controller()->onAddInclusion();
    settle();
    alerts.clear();
    const UnprivilegedRun run = runAsUnprivilegedUser(dir.path(), [&] {
        std::string findings;
        expectThat(!document->saveDocument(), "the save succeeded", findings);
        expectThat(alerts.alerts().size() == 1, "not one alert", findings);
        expectThat(document->isDocumentEdited(), "the document no longer counts as edited", findings);
        expectThat(readBytes(path("locked/data.inc")) == oldBytes, "the old bytes are gone", findings);
        return findings;
    });
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!run.ran)
        GTEST_SKIP() << run.whyNot;
    EXPECT_EQ(run.findings, "");
}

// Its folder would let the rename replace it; the file itself is locked.
TEST_F(DocumentFiles, SavingOverALockedFileAsksForACopyElsewhereAndNeverReplacesIt)
{
    CInclusionDataDocument* document = savedInclusionDocument("locked.inc");
    const QByteArray oldBytes = readBytes(path("locked.inc"));
    QFile::setPermissions(path("locked.inc"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    document->controller()->onAddInclusion();
    settle();
    alerts.clear();
    const UnprivilegedRun run = runAsUnprivilegedUser(dir.path(), [&] {
        std::string findings;
        alerts.queueResponse(AlertResponse::Alternate);  // Cancel
        expectThat(!document->saveDocument(), "the cancelled save succeeded", findings);
        expectThat(alerts.alerts().size() == 1 && alerts.alerts()[0].message.contains("\u201clocked.inc\u201d is locked")
                       && alerts.alerts()[0].defaultButton.startsWith("Save As"),
                   "the locked file was not asked about", findings);
        expectThat(document->isDocumentEdited(), "the cancelled save cleared the edits", findings);

        alerts.clear();
        alerts.queueResponse(AlertResponse::Default);  // Save As...
        chooser.queuePath(path("copy.inc"));
        expectThat(document->saveDocument(), "the copy was not saved", findings);
        expectThat(alerts.alerts().size() == 1, "not one question", findings);
        expectThat(document->filePath() == path("copy.inc"), "the document is not the copy", findings);
        expectThat(!document->isDocumentEdited(), "the saved copy still counts as edited", findings);
        expectThat(readBytes(path("locked.inc")) == oldBytes, "the locked file was replaced", findings);
        expectThat(readBytes(path("copy.inc")) != oldBytes, "the copy holds the old contents", findings);

        // Save As onto the locked file, confirmed as a replacement: asked about again, and cancelled.
        alerts.clear();
        alerts.queueResponse(AlertResponse::Alternate);
        chooser.queuePath(path("locked.inc"));
        expectThat(!document->saveDocumentAs(), "Save As replaced the locked file", findings);
        expectThat(readBytes(path("locked.inc")) == oldBytes, "Save As changed the locked file", findings);
        return findings;
    });
    if (!run.ran)
        GTEST_SKIP() << run.whyNot;
    EXPECT_EQ(run.findings, "");
}

TEST_F(DocumentFiles, RevertAsksFirstAndItsCancelKeepsTheChangesAndTheirUndo)
{
    CInclusionDataDocument* document = savedInclusionDocument("asked.inc");
    document->controller()->onAddInclusion();
    settle();
    const Array edited = document->getInclusions().deepCopy();

    alerts.queueResponse(AlertResponse::Alternate);
    EXPECT_FALSE(document->revertDocumentToSaved());
    ASSERT_EQ(alerts.alerts().size(), 1);
    const Alert& question = alerts.alerts()[0];
    EXPECT_EQ(question.message, "Revert to the saved version? Your current changes will be lost.");
    EXPECT_EQ(question.defaultButton, "Revert");
    EXPECT_EQ(question.alternateButton, "Cancel");
    EXPECT_EQ(question.cancelResponse, AlertResponse::Alternate) << "Escape and the close box cancel";
    EXPECT_EQ(question.window, document->controller()->window()) << "asked over the document's window";
    EXPECT_TRUE(document->getInclusions().isEqualTo(edited));
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->undoManager()->canUndo());

    alerts.queueResponse(AlertResponse::Default);
    EXPECT_TRUE(document->revertDocumentToSaved());
    EXPECT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(document->getInclusions().size(), 2);
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(DocumentFiles, RevertRestoresTheFileClearsUndoAndPostsTheNotification)
{
    CInclusionDataDocument* document = savedInclusionDocument("revert.inc");
    const Array saved = document->getInclusions().deepCopy();
    document->controller()->onAddInclusion();
    settle();
    ASSERT_TRUE(document->undoManager()->canUndo());

    int posted = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(InclusionsDataDocModified, &observer,
                                                    [&](const Notification&) { ++posted; });
    ASSERT_TRUE(document->revertDocumentToSaved());
    EXPECT_TRUE(document->getInclusions().isEqualTo(saved));
    EXPECT_EQ(document->controller()->inclusionsArray(), document->getInclusions());
    EXPECT_FALSE(document->undoManager()->canUndo());
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_GE(posted, 1);

    // A file damaged since: the revert is refused and the contents stay.
    document->controller()->onAddInclusion();
    settle();
    const Array current = document->getInclusions();
    writeBytes(path("revert.inc"), "damaged");
    alerts.clear();
    EXPECT_FALSE(document->revertDocumentToSaved());
    EXPECT_EQ(alerts.alerts().size(), 2) << "the question, then the refusal";
    EXPECT_EQ(document->getInclusions(), current);
    EXPECT_EQ(document->getInclusions().size(), 3);
    EXPECT_TRUE(document->isDocumentEdited());
}

TEST_F(DocumentFiles, ClosingAnEditedDocumentAsksSaveDontSaveCancel)
{
    CInclusionDataDocument* document = newInclusionDocument();
    ASSERT_TRUE(document->isDocumentEdited());  // the editor added the first inclusion
    QWidget* window = document->controller()->window();

    alerts.queueResponse(AlertResponse::Other);  // Cancel
    EXPECT_FALSE(window->close());
    settle();
    EXPECT_EQ(controller->documents().size(), 1);
    EXPECT_EQ(alerts.alerts().size(), 1);

    alerts.queueResponse(AlertResponse::Default);  // Save, then the chooser is cancelled
    EXPECT_FALSE(window->close());
    EXPECT_EQ(controller->documents().size(), 1);

    alerts.queueResponse(AlertResponse::Default);  // Save into a file
    chooser.queuePath(path("closed.inc"));
    EXPECT_TRUE(window->close());
    settle();
    EXPECT_TRUE(controller->documents().isEmpty());
    EXPECT_TRUE(QFile::exists(path("closed.inc")));

    CInclusionDataDocument* second = newInclusionDocument();
    alerts.queueResponse(AlertResponse::Alternate);  // Don't Save
    EXPECT_TRUE(second->controller()->window()->close());
    settle();
    EXPECT_TRUE(controller->documents().isEmpty());
}

TEST_F(DocumentFiles, QuitReviewsEveryUnsavedDocument)
{
    newInclusionDocument();
    newInclusionDocument();
    EXPECT_EQ(controller->documents()[1]->displayName(), "Untitled 2");

    alerts.queueResponse(AlertResponse::Alternate);  // first: Don't Save
    alerts.queueResponse(AlertResponse::Other);      // second: Cancel
    EXPECT_FALSE(controller->reviewUnsavedDocumentsForQuit());
    EXPECT_EQ(controller->documents().size(), 2);

    alerts.clear();
    alerts.queueResponse(AlertResponse::Alternate);
    alerts.queueResponse(AlertResponse::Default);
    chooser.queuePath(path("quit.inc"));
    EXPECT_TRUE(controller->reviewUnsavedDocumentsForQuit());
    EXPECT_EQ(alerts.alerts().size(), 2);
    EXPECT_TRUE(QFile::exists(path("quit.inc")));
}

TEST_F(DocumentFiles, ViewOnlyUndoGroupsDoNotMarkTheDocument)
{
    CInclusionDataDocument* document = savedInclusionDocument("view.inc");
    UndoManager* undo = document->undoManager();
    int viewTarget = 0;
    undo->addViewOnlyTarget(&viewTarget);
    undo->registerUndo(&viewTarget, [] {});
    settle();
    EXPECT_FALSE(document->isDocumentEdited());
    undo->undo();
    EXPECT_FALSE(document->isDocumentEdited());

    std::function<void()> edit = [&] { undo->registerUndo(document, edit); };  // undo registers the redo
    undo->registerUndo(document, edit);
    settle();
    EXPECT_TRUE(document->isDocumentEdited());
    undo->undo();
    EXPECT_FALSE(document->isDocumentEdited());
    undo->redo();
    EXPECT_TRUE(document->isDocumentEdited());
}

}  // namespace
