#pragma once
// Work kept through a crash: every few minutes (the setting kRecoveryIntervalKey, in
// seconds) each open document with unsaved changes is written to a folder of its own under
// the application-data location, atomically and never over the document's own file; the
// folder and what is written there are the user's alone (0700, 0600). A folder that cannot be
// written is reported once. Saving the document, closing it without saving and quitting
// remove what was written for it; what a crash left behind is offered at the next start, one
// question per document (Open Recovered / Discard), and removed once answered. A running
// instance holds a lock on what it writes, so that another instance started meanwhile neither
// offers nor removes it.
//
// What the folder holds is read as files of the program's own: regular files of a bounded
// size, never through a link nor from a pipe. A data file whose record is damaged or missing
// is offered as recovered data of unknown origin when it holds a document; data that cannot be
// offered (unreadable, too large, of no known kind) is never removed: it is kept aside in a
// folder of its own, which the user is told of.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "platform/DocumentController.h"

#include <memory>
#include <vector>

namespace quorvel {

class Document;

inline const QString kRecoveryIntervalKey = QStringLiteral("RecoveryIntervalSeconds");
inline constexpr int kDefaultRecoveryIntervalSeconds = 180;

// What a crash left of one document.
struct RecoveredDocument
{
    QString dataPath{};    // the document's data, as its own file holds it
    QString recordPath{};  // what is known of it: kind, file, time written
    bool recordRead = false;  // false: the record is missing or damaged, its origin unknown
    QString type{};        // the document type's name
    QString sourcePath{};  // the file it was opened from; empty for an untitled document
    QString name{};        // the name its window showed
    QString session{};     // the run that wrote it; empty when written before runs were told apart
    QDateTime written{};
};

class DocumentRecovery : public QObject
{
    Q_OBJECT

public:
    // Watches the controller's documents from now on; writes on the interval the settings give.
    explicit DocumentRecovery(DocumentController& controller);
    ~DocumentRecovery() override;

    // The folder what is written goes to.
    static QString recoveryFolder();
    // Where data that could not be offered is kept.
    static QString keptAsideFolder();
    // Writes every edited document now (the timer's work); false when one failed to be written.
    bool writeEditedDocuments();
    // Asks about each recovered document in turn: Open Recovered opens it as an edited document
    // of its kind, which keeps the file it came from (its first Save asks before replacing it),
    // Discard throws it away; either way its files go. Data it cannot offer is kept aside.
    void offerRecoveredDocuments();

private:
    void watch(Document* document);
    void forget(Document* document);
    bool write(Document& document);
    // Says once a run that what is typed is not protected: the folder cannot be written.
    void reportUnwritableFolder(const QString& reason);
    // The document of the recovered data, listed and shown; false after an alert.
    bool openRecovered(const RecoveredDocument& recovered, const QByteArray& data);
    // Offers one entry of the folder; false when its data had to be kept aside.
    bool offer(const RecoveredDocument& recovered);
    // Whether what the run `session` wrote may be offered: false while another process that
    // runs holds its lock. An ended run's lock is taken into `claimed` until the offers are
    // answered, so that an instance started meanwhile leaves them alone.
    static bool claimSession(const QString& session, std::vector<std::unique_ptr<QLockFile>>& claimed);

    QPointer<DocumentController> mController;  // gone first when a test ends the application
    QTimer mTimer;
    QHash<Document*, QString> mNames;  // each watched document's name in the folder
    QString mSession;                  // this run's name, in what it writes
    std::unique_ptr<QLockFile> mLock;  // held while the run lasts
    bool mUnwritableReported = false;
};

}  // namespace quorvel
