#include "platform/DocumentRecovery.h"

#include "platform/AlertService.h"
#include "platform/Document.h"
#include "platform/DocumentController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>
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

bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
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

DocumentRecovery::DocumentRecovery(DocumentController& controller) : mController(&controller)
{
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
    QString error;
    const QByteArray data = document.dataRepresentationOfType(document.fileType(), &error);
    if (data.isEmpty() || !QDir().mkpath(recoveryFolder()))
        return false;
    const QDir folder(recoveryFolder());
    const QString name = mNames.value(&document);
    const QJsonObject record{
        {kTypeKey, document.fileType()},
        {kSourceKey, document.filePath()},
        {kNameKey, document.displayName()},
        {kWrittenKey, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
    };
    // The data first: a record always names data that are whole.
    return writeAtomically(folder.filePath(name + QLatin1String(kDataSuffix)), data)
           && writeAtomically(folder.filePath(name + QLatin1String(kRecordSuffix)),
                              QJsonDocument(record).toJson());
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
    for (const RecoveredDocument& recovered : recoveredDocuments()) {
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
}

void DocumentRecovery::openRecovered(const RecoveredDocument& recovered)
{
    QFile file(recovered.dataPath);
    std::unique_ptr<Document> made = mController->makeUntitledDocumentOfType(recovered.type);
    QString error;
    if (!made || !file.open(QIODevice::ReadOnly) || !made->loadDataRepresentation(file.readAll(), recovered.type, &error)) {
        showAlert(tr("The recovered work from %1 could not be read. %2").arg(recovered.name, error));
        return;
    }
    made->updateChangeCount(Document::ChangeDone);  // it has never been saved where it is
    Document* document = made.get();
    mController->addDocument(std::move(made));
    document->makeWindowControllers();
    document->showWindows();
}

}  // namespace quorvel
