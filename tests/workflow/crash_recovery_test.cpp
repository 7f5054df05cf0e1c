// Work survives a crash: the test starts itself again as the application with an untitled
// inclusion document whose Th was typed, kills it (SIGKILL) once the document was written
// for recovery, and starts the application again, which offers the document back.
#include "support/refusal_text.h"
#include "support/RunningApplication.h"

#include "app/CInclusionDataDocument.h"
#include "app/CCQuorvelDocumentController.h"
#include "app/InclusionDataController.h"
#include "app/InclusionRecord.h"
#include "platform/DocumentRecovery.h"
#include "support/platform_fakes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

constexpr auto kChildVariable = "QUORVEL_RECOVERY_CHILD";
const QString kTypedTh = QStringLiteral("123.5");

void typeInto(QLineEdit* field, const QString& text)
{
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
}

// A folder of the test's own standing in for the user's data folder while it lives.
class DataHome {
public:
    DataHome() : mPrevious(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", mFolder.path().toLocal8Bit()); }
    ~DataHome() { qputenv("XDG_DATA_HOME", mPrevious); }
    QString path() const { return mFolder.path(); }

private:
    QTemporaryDir mFolder;
    QByteArray mPrevious;
};

// The entries of the recovery folder, pipes and links included; not its folders.
QStringList recoveryFiles()
{
    return QDir(DocumentRecovery::recoveryFolder()).entryList(QDir::Files | QDir::System | QDir::Hidden);
}

}  // namespace

// The application the parent kills: an edited untitled document, written for recovery
// within the second the setting asks for; it says so on its output and waits.
TEST(CrashRecoveryChild, TypesThAndWaitsToBeKilled)
{
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "runs only as the application the crash test kills";
    QSettings().setValue(kRecoveryIntervalKey, 1);
    RunningApplication app;
    app.start();
    DocumentRecovery recovery(*app.controller);
    auto* document = app.newDocument<CInclusionDataDocument>("onNewInclusionDataDocument:");
    ASSERT_NE(document, nullptr);
    typeInto(document->controller()->field("Th"), kTypedTh);
    ASSERT_TRUE(document->isDocumentEdited());
    QElapsedTimer waited;
    waited.start();
    while (recoveryFiles().size() < 2 && waited.elapsed() < 20000)
        QTest::qWait(50);
    ASSERT_EQ(recoveryFiles().size(), 2);
    std::puts("written");
    std::fflush(stdout);
    while (waited.elapsed() < 60000)  // the parent kills it long before
        QTest::qWait(100);
    FAIL() << "not killed";
}

namespace {

// Starts the application of CrashRecoveryChild with the data folder `home` and waits until it
// has written its document for recovery.
void startWritingChild(QProcess& child, const DataHome& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=CrashRecoveryChild.TypesThAndWaitsToBeKilled")});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    while (!output.contains("written") && child.state() == QProcess::Running && waited.elapsed() < 60000) {
        child.waitForReadyRead(200);
        output += child.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains("written")) << output.toStdString() << child.readAllStandardError().toStdString();
}

}  // namespace

TEST(CrashRecovery, AKilledApplicationsUnsavedDocumentIsOfferedAtTheNextStartWithItsTypedValue)
{
    const DataHome home;
    QProcess child;
    ASSERT_NO_FATAL_FAILURE(startWritingChild(child, home));
    child.kill();  // SIGKILL: nothing of the application runs after it
    ASSERT_TRUE(child.waitForFinished(10000));
    ASSERT_EQ(recoveryFiles().size(), 2) << "the killed application's copy stays";

    RecordingAlertService alerts;
    alerts.queueResponse(AlertResponse::Default);  // Open Recovered
    RunningApplication app;
    app.start();
    {
        DocumentRecovery recovery(*app.controller);
        recovery.offerRecoveredDocuments();
        ASSERT_EQ(alerts.alerts().size(), 1);
        const Alert& offer = alerts.alerts().front();
        EXPECT_EQ(offer.defaultButton, QStringLiteral("Open Recovered"));
        EXPECT_EQ(offer.alternateButton, QStringLiteral("Discard"));
        EXPECT_TRUE(offer.message.contains(QStringLiteral("Untitled"))) << offer.message.toStdString();
        EXPECT_TRUE(offer.message.contains(QString::number(QDate::currentDate().year()))) << offer.message.toStdString();
        EXPECT_TRUE(recoveryFiles().isEmpty()) << "answered: its files go";

        ASSERT_EQ(app.controller->documents().size(), 1);
        auto* recovered = dynamic_cast<CInclusionDataDocument*>(app.controller->documents().front());
        ASSERT_NE(recovered, nullptr);
        EXPECT_TRUE(recovered->isDocumentEdited());
        EXPECT_TRUE(recovered->filePath().isEmpty()) << "never written over a file of the user";
        EXPECT_EQ(recovered->getInclusions().at(0).toDictionary().doubleValue(QStringLiteral("Th")), 123.5);
    }
    app.stop();
}

// A second instance started while the first runs neither offers nor removes the first one's
// work; once the first is killed, the next start offers it.
TEST(CrashRecovery, TheWorkOfAnInstanceStillRunningIsLeftAlone)
{
    const DataHome home;
    QProcess child;
    ASSERT_NO_FATAL_FAILURE(startWritingChild(child, home));
    const QStringList written = recoveryFiles();
    ASSERT_EQ(written.size(), 2);

    RecordingAlertService alerts;
    alerts.queueResponse(AlertResponse::Alternate);  // Discard, when it is asked
    RunningApplication app;
    app.start();
    {
        DocumentRecovery second(*app.controller);
        second.offerRecoveredDocuments();
        EXPECT_TRUE(alerts.alerts().isEmpty()) << "the running instance's work is not offered";
        EXPECT_EQ(recoveryFiles(), written) << "nor removed";
        EXPECT_TRUE(app.controller->documents().isEmpty());

        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        DocumentRecovery third(*app.controller);
        third.offerRecoveredDocuments();
        EXPECT_EQ(alerts.alerts().size(), 1) << "offered once its instance is gone";
        EXPECT_TRUE(recoveryFiles().isEmpty());
    }
    app.stop();
}

TEST(CrashRecovery, SavingClosingAndDiscardingRemoveWhatWasWritten)
{
    const DataHome home;
    QTemporaryDir files;
    RunningApplication app;
    app.start();
    DocumentRecovery recovery(*app.controller);
    auto* saved = app.newDocument<CInclusionDataDocument>("onNewInclusionDataDocument:");
    typeInto(saved->controller()->field("Th"), kTypedTh);
    auto* closed = app.newDocument<CInclusionDataDocument>("onNewInclusionDataDocument:");
    typeInto(closed->controller()->field("Th"), QStringLiteral("150"));
    ASSERT_TRUE(recovery.writeEditedDocuments());
    EXPECT_EQ(recoveryFiles().size(), 4);

    ASSERT_TRUE(saved->writeToFile(files.filePath(QStringLiteral("saved.inc"))).ok());
    saved->updateChangeCount(Document::ChangeCleared);  // what a save does once written
    EXPECT_EQ(recoveryFiles().size(), 2) << "saving removes the saved document's copy";

    closed->updateChangeCount(Document::ChangeCleared);
    closed->close();
    settle();
    EXPECT_TRUE(recoveryFiles().isEmpty()) << "closing removes it";

    // A copy left by an earlier run, discarded when offered.
    typeInto(saved->controller()->field("Th"), QStringLiteral("160"));
    ASSERT_TRUE(recovery.writeEditedDocuments());
    const QStringList left = recoveryFiles();
    ASSERT_EQ(left.size(), 2);
    const QString copies = files.filePath(QStringLiteral("copies"));
    ASSERT_TRUE(QDir().mkpath(copies));
    for (const QString& name : left)
        ASSERT_TRUE(QFile::copy(QDir(DocumentRecovery::recoveryFolder()).filePath(name), copies + "/" + name));
    app.stop();
    EXPECT_TRUE(recoveryFiles().isEmpty()) << "a normal end removes it";
    for (const QString& name : left)
        ASSERT_TRUE(QFile::copy(copies + "/" + name, QDir(DocumentRecovery::recoveryFolder()).filePath(name)));

    RecordingAlertService alerts;
    alerts.queueResponse(AlertResponse::Alternate);  // Discard
    RunningApplication next;
    next.start();
    {
        DocumentRecovery offering(*next.controller);
        offering.offerRecoveredDocuments();
        EXPECT_EQ(alerts.alerts().size(), 1);
        EXPECT_TRUE(next.controller->documents().isEmpty());
        EXPECT_TRUE(recoveryFiles().isEmpty());
    }
    next.stop();
}

namespace {

// An entry of the recovery folder as a crash or a stranger may leave it: the record beside the
// data, each written as given (a null text: no file).
void plantEntry(const QString& name, const QByteArray& record, const QByteArray& data)
{
    const QDir folder(DocumentRecovery::recoveryFolder());
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    const auto write = [&folder](const QString& file, const QByteArray& bytes) {
        QFile out(folder.filePath(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    if (!record.isNull())
        write(name + ".json", record);
    if (!data.isNull())
        write(name + ".data", data);
}

QByteArray recordOf(const QString& type, const QString& file = {})
{
    return QStringLiteral(R"({"type": "%1", "file": "%2", "name": "FI-7", "written": "2026-12-01T10:00:00.000Z"})")
        .arg(type, file)
        .toUtf8();
}

// What an inclusion document with the Th holds, as its file and its recovery data hold it.
QByteArray inclusionDocumentBytes(CCQuorvelDocumentController& controller, double th)
{
    std::unique_ptr<Document> made = controller.makeUntitledDocumentOfType("Quorvel Inclusion Data");
    auto* document = dynamic_cast<CInclusionDataDocument*>(made.get());
    Dictionary inclusion = newInclusionRecord();
    inclusion.setValue("name", "FI-7");
    inclusion.setValue("Th", th);
    document->getInclusions().append(inclusion);
    return document->dataRepresentationOfType("Quorvel Inclusion Data").value();
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QFileDevice::Permissions modeOf(const QString& path)
{
    return QFileInfo(path).permissions() & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

}  // namespace

// A record that is damaged, or names a kind no longer known, never costs the data beside it:
// data holding a document is offered as of unknown origin; other data is kept aside, said once.
TEST(CrashRecovery, DataWhoseRecordIsDamagedIsOfferedOrKeptAsideNeverRemoved)
{
    const DataHome home;
    RecordingAlertService alerts;
    RunningApplication app;
    app.start();
    const QByteArray document = inclusionDocumentBytes(*app.controller, 123.5);
    const QByteArray noDocument = "not a document of any kind";
    plantEntry("damaged-record", "{\"type\": \"Quorvel Incl", document);
    plantEntry("unknown-kind", recordOf("Quorvel Sketch"), document);
    plantEntry("no-record", QByteArray(), document);
    plantEntry("damaged-record-and-data", "}}", noDocument);
    plantEntry("no-data", recordOf("Quorvel Inclusion Data"), QByteArray());
    for (int offer = 0; offer < 3; ++offer)
        alerts.queueResponse(AlertResponse::Default);  // Open Recovered
    {
        DocumentRecovery recovery(*app.controller);
        recovery.offerRecoveredDocuments();
    }
    QStringList offers;
    for (const Alert& alert : alerts.alerts())
        if (alert.defaultButton == "Open Recovered")
            offers << alert.message;
    ASSERT_EQ(offers.size(), 3) << alerts.messages().join("|").toStdString();
    for (const QString& offer : offers)
        EXPECT_TRUE(offer.contains("recovered data of unknown origin") && offer.contains("Quorvel Inclusion Data"))
            << offer.toStdString();
    ASSERT_EQ(app.controller->documents().size(), 3);
    for (Document* opened : app.controller->documents()) {
        auto* inclusions = dynamic_cast<CInclusionDataDocument*>(opened);
        ASSERT_NE(inclusions, nullptr);
        EXPECT_EQ(inclusions->getInclusions().at(0).toDictionary().doubleValue("Th"), 123.5);
        EXPECT_TRUE(inclusions->isDocumentEdited());
    }
    // The data no kind reads is kept aside, whole, and the user told where, once.
    EXPECT_EQ(bytesOf(QDir(DocumentRecovery::keptAsideFolder()).filePath("damaged-record-and-data.data")), noDocument);
    const QStringList told = alerts.messages().filter(QDir::toNativeSeparators(DocumentRecovery::keptAsideFolder()));
    EXPECT_EQ(told.size(), 1) << alerts.messages().join("|").toStdString();
    EXPECT_TRUE(recoveryFiles().isEmpty()) << recoveryFiles().join(", ").toStdString();
    app.stop();
}

// Work recovered from a file keeps that file: its first Save asks, and writes there only when
// the user says so.
TEST(CrashRecovery, RecoveredWorkKeepsItsFileAndItsFirstSaveAsksBeforeWritingThere)
{
    const DataHome home;
    QTemporaryDir files;
    RecordingAlertService alerts;
    RunningApplication app;
    app.start();
    const QString path = files.filePath("quartz.inc");
    const QByteArray saved = inclusionDocumentBytes(*app.controller, 100);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(saved);
    }
    plantEntry("from-a-file", recordOf("Quorvel Inclusion Data", path), inclusionDocumentBytes(*app.controller, 123.5));
    alerts.queueResponse(AlertResponse::Default);  // Open Recovered
    {
        DocumentRecovery recovery(*app.controller);
        recovery.offerRecoveredDocuments();
    }
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(alerts.alerts()[0].message.contains(QDir::toNativeSeparators(path))) << alerts.alerts()[0].message.toStdString();
    ASSERT_EQ(app.controller->documents().size(), 1);
    auto* recovered = dynamic_cast<CInclusionDataDocument*>(app.controller->documents().front());
    ASSERT_NE(recovered, nullptr);
    EXPECT_EQ(recovered->filePath(), path);
    EXPECT_EQ(recovered->displayName(), "quartz.inc");
    EXPECT_TRUE(recovered->isDocumentEdited());

    alerts.clear();
    alerts.queueResponse(AlertResponse::Alternate);  // Cancel
    EXPECT_FALSE(recovered->saveDocument());
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].defaultButton, "Save");
    EXPECT_EQ(alerts.alerts()[0].style, Alert::Style::Warning);
    EXPECT_EQ(bytesOf(path), saved) << "the file as it was";
    EXPECT_TRUE(recovered->isDocumentEdited());

    alerts.queueResponse(AlertResponse::Default);  // Save
    EXPECT_TRUE(recovered->saveDocument());
    EXPECT_FALSE(recovered->isDocumentEdited());
    CCQuorvelDocumentController reader;
    std::unique_ptr<Document> reread = reader.makeUntitledDocumentOfType("Quorvel Inclusion Data");
    ASSERT_TRUE(reread->readFromFile(path).ok());
    EXPECT_EQ(dynamic_cast<CInclusionDataDocument*>(reread.get())->getInclusions().at(0).toDictionary().doubleValue("Th"),
              123.5);

    alerts.clear();
    recovered->updateChangeCount(Document::ChangeDone);
    EXPECT_TRUE(recovered->saveDocument());
    EXPECT_TRUE(alerts.alerts().isEmpty()) << "asked once";
    app.stop();
}

// A recovery folder that cannot be written leaves the work unprotected: the user is told,
// once a run, not at every round.
TEST(CrashRecovery, AFolderThatCannotBeWrittenIsReportedOnce)
{
    const DataHome home;
    const QString folder = DocumentRecovery::recoveryFolder();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).path()));
    {
        QFile blocking(folder);  // a file where the folder would be
        ASSERT_TRUE(blocking.open(QIODevice::WriteOnly));
    }
    RecordingAlertService alerts;
    RunningApplication app;
    app.start();
    {
        DocumentRecovery recovery(*app.controller);
        auto* document = app.newDocument<CInclusionDataDocument>("onNewInclusionDataDocument:");
        typeInto(document->controller()->field("Th"), kTypedTh);
        alerts.clear();
        EXPECT_FALSE(recovery.writeEditedDocuments());
        EXPECT_FALSE(recovery.writeEditedDocuments());
        ASSERT_EQ(alerts.alerts().size(), 1) << alerts.messages().join("|").toStdString();
        EXPECT_TRUE(alerts.alerts()[0].message.contains(QDir::toNativeSeparators(folder)))
            << alerts.alerts()[0].message.toStdString();
    }
    app.stop();
}

// What is written for recovery is the user's alone, and entries planted in the folder are read
// as files of the program's own or not at all: no link followed, no pipe waited on, no file of
// any size read whole, nothing a link names removed.
TEST(CrashRecovery, RecoveryFilesArePrivateAndPlantedEntriesAreNeitherFollowedNorWaitedOn)
{
    const DataHome home;
    QTemporaryDir elsewhere;
    const QString folder = DocumentRecovery::recoveryFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));  // as an earlier run made it
    RecordingAlertService alerts;
    RunningApplication app;
    app.start();
    {
        DocumentRecovery recovery(*app.controller);
        auto* document = app.newDocument<CInclusionDataDocument>("onNewInclusionDataDocument:");
        typeInto(document->controller()->field("Th"), kTypedTh);
        ASSERT_TRUE(recovery.writeEditedDocuments());
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        EXPECT_EQ(modeOf(folder), ownerOnly | QFileDevice::ExeOwner);
        EXPECT_EQ(modeOf(folder + "/Running"), ownerOnly | QFileDevice::ExeOwner);
        const QStringList written = recoveryFiles();
        ASSERT_EQ(written.size(), 2);
        for (const QString& name : written)
            EXPECT_EQ(modeOf(QDir(folder).filePath(name)), ownerOnly) << name.toStdString();
        document->updateChangeCount(Document::ChangeCleared);
    }
    ASSERT_TRUE(recoveryFiles().isEmpty());

    const QString pipe = elsewhere.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString secret = elsewhere.filePath("secret.inc");
    const QByteArray secretBytes = inclusionDocumentBytes(*app.controller, 150);
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(secretBytes);
    }
    const QDir recovery(folder);
    ASSERT_TRUE(QFile::link(pipe, recovery.filePath("record-is-a-pipe.json")));
    plantEntry("data-is-a-pipe", recordOf("Quorvel Inclusion Data"), QByteArray());
    ASSERT_EQ(::mkfifo(QFile::encodeName(recovery.filePath("data-is-a-pipe.data")).constData(), 0600), 0);
    plantEntry("data-is-a-link", recordOf("Quorvel Inclusion Data"), QByteArray());
    ASSERT_TRUE(QFile::link(secret, recovery.filePath("data-is-a-link.data")));
    plantEntry("data-is-huge", recordOf("Quorvel Inclusion Data"), QByteArray(""));
    constexpr qint64 kThreeGigabytes = qint64(3) << 30;
    ASSERT_TRUE(QFile::resize(recovery.filePath("data-is-huge.data"), kThreeGigabytes));  // sparse

    alerts.clear();
    {
        DocumentRecovery offering(*app.controller);
        offering.offerRecoveredDocuments();
    }
    for (const Alert& alert : alerts.alerts())
        EXPECT_NE(alert.defaultButton, "Open Recovered") << "offered: " << alert.message.toStdString();
    EXPECT_TRUE(app.controller->documents().size() == 1) << "nothing opened";
    EXPECT_EQ(bytesOf(secret), secretBytes) << "what a link names stays";
    EXPECT_EQ(QFileInfo(pipe).exists(), true);
    EXPECT_EQ(QFileInfo(recovery.filePath("Kept Aside/data-is-huge.data")).size(), kThreeGigabytes)
        << "a regular file never offered is kept, not removed";
    EXPECT_TRUE(recoveryFiles().isEmpty()) << recoveryFiles().join(", ").toStdString();
    app.stop();
}
