#include "platform/DocumentRecovery.h"

#include "platform/AlertService.h"
#include "platform/Document.h"
#include "platform/DocumentController.h"
#include "records/FileAccess.h"
#include "records/PropertyListCheck.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <optional>
#include <utility>

#include <sys/stat.h>

namespace quorvel {

namespace {

constexpr auto kRecordSuffix = ".json";
constexpr auto kDataSuffix = ".data";
// A record is a few lines of text: anything larger is no record of this program's.
constexpr qint64 kRecordMaxSize = 64 * 1024;
const QString kTypeKey = QStringLiteral("type");
const QString kSourceKey = QStringLiteral("file");
const QString kNameKey = QStringLiteral("name");
const QString kWrittenKey = QStringLiteral("written");
const QString kSessionKey = QStringLiteral("session");

constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The locks of the runs, in a folder of their own beside the documents written.
QString runningFolder()
{
    return DocumentRecovery::recoveryFolder() + QStringLiteral("/Running");
}

QString sessionLockPath(const QString& session)
{
    return runningFolder() + QLatin1Char('/') + session + QStringLiteral(".lock");
}

std::unique_ptr<QLockFile> sessionLock(const QString& session)
{
    auto lock = std::make_unique<QLockFile>(sessionLockPath(session));
    lock->setStaleLockTime(0);  // a lock is stale only once its process is gone, however long it ran
    return lock;
}

// Removes the locks of ended runs that left nothing to offer.
void removeEndedSessionLocks()
{
    for (const QFileInfo& info : QDir(runningFolder()).entryInfoList({QStringLiteral("*.lock")}, QDir::Files)) {
        std::unique_ptr<QLockFile> lock = sessionLock(info.completeBaseName());
        if (lock->tryLock(0))
            lock->unlock();
    }
}

// Whether a run of another process holds its lock: what has no record to name its run may be
// that run's, written a moment before its record.
bool anotherRunIsGoing()
{
    for (const QFileInfo& info : QDir(runningFolder()).entryInfoList({QStringLiteral("*.lock")}, QDir::Files)) {
        std::unique_ptr<QLockFile> lock = sessionLock(info.completeBaseName());
        if (lock->tryLock(0)) {
            lock->unlock();
            continue;
        }
        qint64 pid = 0;
        QString host, application;
        if (!lock->getLockInfo(&pid, &host, &application) || pid != QCoreApplication::applicationPid())
            return true;
    }
    return false;
}

int intervalMilliseconds()
{
    const int seconds = QSettings().value(kRecoveryIntervalKey, kDefaultRecoveryIntervalSeconds).toInt();
    return std::clamp(seconds, 1, 24 * 3600) * 1000;
}

// Makes the folder and keeps it to its owner; why it cannot be written there, empty when it can.
QString makePrivateFolder(const QString& path)
{
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir())
        return QObject::tr("The folder cannot be made.");
    if (!QFile::setPermissions(path, kOwnerOnlyFolder))
        return QObject::tr("The folder cannot be kept to you alone.");
    return {};
}

// Writes the file atomically and keeps it to its owner.
Done writePrivateFile(const QString& path, const QByteArray& bytes)
{
    if (Done written = writeFileAtomically(path, bytes); !written)
        return written;
    if (!QFile::setPermissions(path, kOwnerOnlyFile))
        return Refusal{RefusalCode::unwritable, QObject::tr("It cannot be kept to you alone.")};
    return {};
}

// What a name of the folder is, its links not followed.
enum class Entry { none, regularFile, other };

Entry entryAt(const QString& path)
{
    struct stat status{};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return Entry::none;
    return S_ISREG(status.st_mode) ? Entry::regularFile : Entry::other;
}

void removeFiles(const QString& name)
{
    const QDir folder(DocumentRecovery::recoveryFolder());
    QFile::remove(folder.filePath(name + QLatin1String(kRecordSuffix)));
    QFile::remove(folder.filePath(name + QLatin1String(kDataSuffix)));
}

// Removes the entry's names; a link goes, never what it names.
void removeFiles(const RecoveredDocument& recovered)
{
    QFile::remove(recovered.recordPath);
    QFile::remove(recovered.dataPath);
}

// Moves the entry's files into the folder of data kept aside, where no start offers them again;
// a file that cannot be moved stays where it is, never removed.
void keepAside(const RecoveredDocument& recovered)
{
    const QString folder = DocumentRecovery::keptAsideFolder();
    if (!makePrivateFolder(folder).isEmpty())
        return;
    for (const QString& path : {recovered.dataPath, recovered.recordPath})
        if (entryAt(path) != Entry::none)
            (void)QFile::rename(path, QDir(folder).filePath(QFileInfo(path).fileName()));
}

// The record of the entry: what the program wrote of the document beside its data; none when
// it is missing, is no regular file of a record's size or does not read as one.
std::optional<QJsonObject> readRecord(const QString& path)
{
    const Outcome<QByteArray> bytes = readWholeFile(path, kRecordMaxSize, {}, SymbolicLinks::Refuse);
    if (!bytes)
        return std::nullopt;
    const QJsonDocument json = QJsonDocument::fromJson(bytes.value());
    if (!json.isObject() || !json.object().value(kTypeKey).isString())
        return std::nullopt;
    return json.object();
}

// Every document the folder holds, by the name its record and data share, oldest first.
std::vector<RecoveredDocument> recoveredDocuments()
{
    std::vector<RecoveredDocument> found;
    const QDir folder(DocumentRecovery::recoveryFolder());
    QStringList names;
    const QStringList patterns{QStringLiteral("*") + QLatin1String(kRecordSuffix),
                               QStringLiteral("*") + QLatin1String(kDataSuffix)};
    for (const QFileInfo& info : folder.entryInfoList(patterns, QDir::Files | QDir::System | QDir::Hidden))
        if (!names.contains(info.completeBaseName()))
            names << info.completeBaseName();
    for (const QString& name : std::as_const(names)) {
        RecoveredDocument recovered{.dataPath = folder.filePath(name + QLatin1String(kDataSuffix)),
                                    .recordPath = folder.filePath(name + QLatin1String(kRecordSuffix))};
        if (const std::optional<QJsonObject> record = readRecord(recovered.recordPath)) {
            recovered.recordRead = true;
            recovered.type = record->value(kTypeKey).toString();
            recovered.sourcePath = record->value(kSourceKey).toString();
            recovered.name = record->value(kNameKey).toString();
            recovered.session = record->value(kSessionKey).toString();
            recovered.written = QDateTime::fromString(record->value(kWrittenKey).toString(), Qt::ISODateWithMs);
        }
        if (!recovered.written.isValid())
            recovered.written = QFileInfo(recovered.dataPath).lastModified().toUTC();
        found.push_back(std::move(recovered));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.written < b.written; });
    return found;
}

}  // namespace

DocumentRecovery::DocumentRecovery(DocumentController& controller)
    : mController(&controller), mSession(QUuid::createUuid().toString(QUuid::WithoutBraces)), mLock(sessionLock(mSession))
{
    // Without the lock (a folder that takes no file) nothing can be written there either.
    if (makePrivateFolder(recoveryFolder()).isEmpty() && makePrivateFolder(runningFolder()).isEmpty())
        (void)mLock->tryLock(0);
    for (Document* document : controller.documents())
        watch(document);
    connect(&controller, &DocumentController::documentsChanged, this, [this] {
        for (Document* document : mController->documents())
            if (!mNames.contains(document))
                watch(document);
    });
    mTimer.setInterval(intervalMilliseconds());
    connect(&mTimer, &QTimer::timeout, this, [this] {
        (void)writeEditedDocuments();  // a failure leaves the earlier copy; the next round tries again
        mTimer.setInterval(intervalMilliseconds());
    });
    mTimer.start();
}

DocumentRecovery::~DocumentRecovery()
{
    // A normal end: what was written is no longer needed.
    for (const QString& name : std::as_const(mNames))
        removeFiles(name);
}

QString DocumentRecovery::recoveryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Recovery");
}

QString DocumentRecovery::keptAsideFolder()
{
    return recoveryFolder() + QStringLiteral("/Kept Aside");
}

void DocumentRecovery::watch(Document* document)
{
    mNames.insert(document, QUuid::createUuid().toString(QUuid::WithoutBraces));
    connect(document, &Document::editedChanged, this, [this, document](bool edited) {
        if (!edited)
            removeFiles(mNames.value(document));
    });
    connect(document, &Document::willClose, this, [this, document] { forget(document); });
    connect(document, &QObject::destroyed, this, [this, document] { forget(document); });
}

void DocumentRecovery::forget(Document* document)
{
    if (!mNames.contains(document))
        return;
    removeFiles(mNames.take(document));
}

bool DocumentRecovery::writeEditedDocuments()
{
    bool written = true;
    if (!mController)
        return false;
    for (Document* document : mController->documents())
        if (document->isDocumentEdited() && !document->isClosing() && mNames.contains(document))
            written = write(*document) && written;
    return written;
}

bool DocumentRecovery::write(Document& document)
{
    const Outcome<QByteArray> data = document.dataRepresentationOfType(document.fileType());
    if (!data)
        return false;
    if (const QString problem = makePrivateFolder(recoveryFolder()); !problem.isEmpty()) {
        reportUnwritableFolder(problem);
        return false;
    }
    const QDir folder(recoveryFolder());
    const QString name = mNames.value(&document);
    const QJsonObject record{
        {kTypeKey, document.fileType()},
        {kSourceKey, document.filePath()},
        {kNameKey, document.displayName()},
        {kWrittenKey, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {kSessionKey, mSession},
    };
    // The data first: a record always names data that are whole.
    Done written = writePrivateFile(folder.filePath(name + QLatin1String(kDataSuffix)), data.value());
    if (written)
        written = writePrivateFile(folder.filePath(name + QLatin1String(kRecordSuffix)), QJsonDocument(record).toJson());
    if (!written)
        reportUnwritableFolder(written.refusal().sentence);
    return written.ok();
}

void DocumentRecovery::reportUnwritableFolder(const QString& reason)
{
    if (std::exchange(mUnwritableReported, true))
        return;
    showAlert(tr("Quorvel cannot keep copies of your unsaved work in the folder \u201c%1\u201d: %2 Until it can, "
                 "changes not saved are lost if Quorvel ends unexpectedly; save your documents often.")
                  .arg(QDir::toNativeSeparators(recoveryFolder()), reason));
}

void DocumentRecovery::offerRecoveredDocuments()
{
    if (!mController)
        return;
    std::vector<std::unique_ptr<QLockFile>> claimed;
    bool keptAside = false;
    for (const RecoveredDocument& recovered : recoveredDocuments()) {
        if (recovered.recordRead && !recovered.session.isEmpty() && !claimSession(recovered.session, claimed))
            continue;  // the work of an instance still running
        if (!recovered.recordRead && anotherRunIsGoing())
            continue;  // perhaps an instance still running, between writing its data and its record
        keptAside = !offer(recovered) || keptAside;
    }
    if (keptAside)
        showAlert(tr("Quorvel kept recovered work it could not open in the folder \u201c%1\u201d.")
                      .arg(QDir::toNativeSeparators(keptAsideFolder())));
    removeEndedSessionLocks();
}

bool DocumentRecovery::offer(const RecoveredDocument& recovered)
{
    switch (entryAt(recovered.dataPath)) {
    case Entry::none:  // a record without its data: nothing to offer
    case Entry::other:  // a link, a pipe or a folder: no data the program wrote
        removeFiles(recovered);
        return true;
    case Entry::regularFile: break;
    }
    const Outcome<QByteArray> data =
        readWholeFile(recovered.dataPath, PropertyListCheck::maxSize, {}, SymbolicLinks::Refuse);
    const DocumentType* known = recovered.recordRead ? mController->typeNamed(recovered.type) : nullptr;
    const QString type = known && known->make ? known->name : data ? mController->typeOfContents(data.value()) : QString();
    if (!data || type.isEmpty()) {
        keepAside(recovered);
        return false;
    }
    const QString when = QLocale().toString(recovered.written.toLocalTime(), QLocale::LongFormat);
    QString message;
    if (!known)
        message = tr("Quorvel found recovered data of unknown origin, written on %1: a document of the kind \u201c%2\u201d. "
                     "It can be opened as a new document.")
                      .arg(when, type);
    else if (recovered.sourcePath.isEmpty())
        message = tr("Quorvel ended without saving changes to the untitled document \u201c%1\u201d. They were written on "
                     "%2 and can be opened as a new document.")
                      .arg(recovered.name, when);
    else
        message = tr("Quorvel ended without saving changes to the file \u201c%1\u201d. They were written on %2 and can be "
                     "opened again; saving them into the file asks first.")
                      .arg(QDir::toNativeSeparators(recovered.sourcePath), when);
    const AlertResponse answer = confirm(tr("Recovered Work"), message, tr("Open Recovered"), tr("Discard"),
                                         QString(), AlertResponse::Alternate);
    RecoveredDocument opened = recovered;
    opened.type = type;
    if (answer == AlertResponse::Default && !openRecovered(opened, data.value())) {
        keepAside(recovered);
        return false;
    }
    removeFiles(recovered);
    return true;
}

bool DocumentRecovery::claimSession(const QString& session, std::vector<std::unique_ptr<QLockFile>>& claimed)
{
    for (const auto& lock : claimed)
        if (lock->fileName() == sessionLockPath(session))
            return true;
    std::unique_ptr<QLockFile> lock = sessionLock(session);
    if (lock->tryLock(0)) {  // its process is gone: the lock was stale, or never made
        claimed.push_back(std::move(lock));
        return true;
    }
    if (lock->error() != QLockFile::LockFailedError)
        return true;  // no lock can be made there: nothing tells of a run still going
    qint64 pid = 0;
    QString host, application;
    // Held by this process (a second watcher of the same folder), it is no other instance's.
    return lock->getLockInfo(&pid, &host, &application) && pid == QCoreApplication::applicationPid();
}

bool DocumentRecovery::openRecovered(const RecoveredDocument& recovered, const QByteArray& data)
{
    std::unique_ptr<Document> made = mController->makeUntitledDocumentOfType(recovered.type);
    const Done loaded =
        made ? made->loadDataRepresentation(data, recovered.type) : Done(Refusal{RefusalCode::unreadable, QString()});
    if (!loaded) {
        showAlert(tr("The recovered work from %1 could not be read. %2")
                      .arg(recovered.name.isEmpty() ? QFileInfo(recovered.dataPath).fileName() : recovered.name,
                           loaded.refusal().sentence));
        return false;
    }
    // It keeps its file, unless that file is open already as a document of its own.
    if (!recovered.sourcePath.isEmpty() && !mController->documentForFile(recovered.sourcePath))
        made->setRecoveredFrom(recovered.sourcePath);
    else if (!recovered.sourcePath.isEmpty())
        made->setUntitledName(QFileInfo(recovered.sourcePath).completeBaseName());
    made->updateChangeCount(Document::ChangeDone);  // it has never been saved where it is
    Document* document = made.get();
    mController->addDocument(std::move(made));
    document->makeWindowControllers();
    document->showWindows();
    return true;
}

}  // namespace quorvel
