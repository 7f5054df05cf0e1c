#include "platform/DocumentRecovery.h"

#include "platform/AlertService.h"
#include "platform/Document.h"
#include "platform/DocumentController.h"
#include "records/FileAccess.h"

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

namespace quorvel {

namespace {

constexpr auto kRecordSuffix = ".json";
constexpr auto kDataSuffix = ".data";
const QString kTypeKey = QStringLiteral("type");
const QString kSourceKey = QStringLiteral("file");
const QString kNameKey = QStringLiteral("name");
const QString kWrittenKey = QStringLiteral("written");
const QString kSessionKey = QStringLiteral("session");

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

int intervalMilliseconds()
{
    const int seconds = QSettings().value(kRecoveryIntervalKey, kDefaultRecoveryIntervalSeconds).toInt();
    return std::clamp(seconds, 1, 24 * 3600) * 1000;
}

void removeFiles(const QString& name)
{
    const QDir folder(DocumentRecovery::recoveryFolder());
    QFile::remove(folder.filePath(name + QLatin1String(kRecordSuffix)));
    QFile::remove(folder.filePath(name + QLatin1String(kDataSuffix)));
}

void removeFiles(const RecoveredDocument& recovered)
{
    QFile::remove(recovered.recordPath);
    QFile::remove(recovered.dataPath);
}

}  // namespace

DocumentRecovery::DocumentRecovery(DocumentController& controller)
    : mController(&controller), mSession(QUuid::createUuid().toString(QUuid::WithoutBraces)), mLock(sessionLock(mSession))
{
    // Without the lock (a folder that takes no file) nothing can be written there either.
    if (QDir().mkpath(runningFolder()))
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
    if (!data || !QDir().mkpath(recoveryFolder()))
        return false;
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
    return writeFileAtomically(folder.filePath(name + QLatin1String(kDataSuffix)), data.value()).ok()
           && writeFileAtomically(folder.filePath(name + QLatin1String(kRecordSuffix)), QJsonDocument(record).toJson())
                  .ok();
}

std::vector<RecoveredDocument> DocumentRecovery::recoveredDocuments()
{
    std::vector<RecoveredDocument> found;
    const QDir folder(recoveryFolder());
    for (const QFileInfo& info : folder.entryInfoList({QStringLiteral("*") + QLatin1String(kRecordSuffix)}, QDir::Files)) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
        RecoveredDocument recovered{
            .dataPath = folder.filePath(info.completeBaseName() + QLatin1String(kDataSuffix)),
            .recordPath = info.filePath(),
            .type = record.value(kTypeKey).toString(),
            .sourcePath = record.value(kSourceKey).toString(),
            .name = record.value(kNameKey).toString(),
            .session = record.value(kSessionKey).toString(),
            .written = QDateTime::fromString(record.value(kWrittenKey).toString(), Qt::ISODateWithMs),
        };
        found.push_back(std::move(recovered));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.written < b.written; });
    return found;
}

void DocumentRecovery::offerRecoveredDocuments()
{
    if (!mController)
        return;
    std::vector<std::unique_ptr<QLockFile>> claimed;
    for (const RecoveredDocument& recovered : recoveredDocuments()) {
        if (!recovered.session.isEmpty() && !claimSession(recovered.session, claimed))
            continue;  // the work of an instance still running
        if (!QFileInfo::exists(recovered.dataPath) || !mController->typeNamed(recovered.type)) {
            removeFiles(recovered);  // a record without its data, or of a kind no longer known
            continue;
        }
        const QString from = recovered.sourcePath.isEmpty()
                                 ? tr("the untitled document \u201c%1\u201d").arg(recovered.name)
                                 : tr("the file \u201c%1\u201d").arg(QDir::toNativeSeparators(recovered.sourcePath));
        const QString when = QLocale().toString(recovered.written.toLocalTime(), QLocale::LongFormat);
        const QString message =
            tr("Quorvel ended without saving changes to %1. They were written on %2 and can be opened "
               "as a new document.").arg(from, when);
        const AlertResponse answer = confirm(tr("Recovered Work"), message, tr("Open Recovered"), tr("Discard"),
                                             QString(), AlertResponse::Alternate);
        if (answer == AlertResponse::Default)
            openRecovered(recovered);
        removeFiles(recovered);
    }
    removeEndedSessionLocks();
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



void DocumentRecovery::openRecovered(const RecoveredDocument& recovered)
{
    QFile file(recovered.dataPath);
    std::unique_ptr<Document> made = mController->makeUntitledDocumentOfType(recovered.type);
    const auto load = [&]() -> Done {
        if (!made)
            return Refusal{RefusalCode::unreadable, QString()};
        if (!file.open(QIODevice::ReadOnly))
            return Refusal{RefusalCode::unreadable, file.errorString()};
        return made->loadDataRepresentation(file.readAll(), recovered.type);
    };
    if (const Done loaded = load(); !loaded) {
        showAlert(tr("The recovered work from %1 could not be read. %2")
                      .arg(recovered.name, loaded.refusal().sentence));
        return;
    }
    made->updateChangeCount(Document::ChangeDone);  // it has never been saved where it is
    Document* document = made.get();
    mController->addDocument(std::move(made));
    document->makeWindowControllers();
    document->showWindows();
}

}  // namespace quorvel
