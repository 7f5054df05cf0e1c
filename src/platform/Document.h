#pragma once
// A document of the application: its file type and path, its own undo manager and
// change count, its window controllers, and its contents read from and written to
// whole files. Subclasses give the data of the whole document and load it back.

#include "platform/Responder.h"
#include "records/FileAccess.h"
#include "records/KeyedArchiver.h"
#include "records/Outcome.h"
#include "records/Value.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace quorvel {

class UndoManager;
class WindowController;

class Document : public QObject, public Responder
{
    Q_OBJECT

public:
    enum class ChangeType { ChangeDone, ChangeUndone, ChangeRedone, ChangeCleared };
    using enum ChangeType;
    // What closing a document with unsaved changes answers.
    enum class CloseChoice { Save, DontSave, Cancel };

    Document();
    ~Document() override;

    QString fileType() const { return mFileType; }
    void setFileType(const QString& type) { mFileType = type; }
    QString filePath() const { return mFilePath; }
    void setFilePath(const QString& path);
    // The file's name, or for a document never saved its own name when given one (a copy of
    // an example), else "Untitled", "Untitled 2", ...
    QString displayName() const;
    void setUntitledNumber(int number) { mUntitledNumber = number; }
    // Work recovered after a crash keeps the file it came from; its first Save asks before it
    // replaces what that file holds.
    void setRecoveredFrom(const QString& path);
    bool isRecoveredWork() const { return mRecovered; }
    void setUntitledName(const QString& name) { mUntitledName = name; }

    UndoManager* undoManager() const { return mUndoManager.get(); }

    // The change count: done and redone add one, undone takes one, cleared resets it.
    void updateChangeCount(ChangeType change);
    bool isDocumentEdited() const { return mChangeCount != 0; }
    int changeCount() const { return mChangeCount; }

    // Window controllers, owned by the document.
    virtual void makeWindowControllers() {}
    void addWindowController(std::unique_ptr<WindowController> controller);
    const std::vector<std::unique_ptr<WindowController>>& windowControllers() const { return mWindowControllers; }
    void showWindows();

    // The whole document's data, and loading it back.
    virtual Outcome<QByteArray> dataRepresentationOfType(const QString& type) = 0;
    virtual Done loadDataRepresentation(const QByteArray& data, const QString& type) = 0;

    // Reads the file into the document.
    Done readFromFile(const QString& path);
    // Writes the document atomically: the old file stays byte for byte when it fails. A
    // `notice` receives what the saved file could not keep of the old one (its owner or group).
    Done writeToFile(const QString& path, WriteOptions options = {});

    // The user's commands; failures are reported by one alert and change nothing.
    bool saveDocument();
    bool saveDocumentAs();
    bool revertDocumentToSaved();
    // Asks Save / Don't Save / Cancel when edited; answers whether the document may close.
    bool canCloseDocument();
    // Closes the windows and takes the document out of the controller (deleted later).
    void close();
    bool isClosing() const { return mClosing; }
    // Printing, for the documents that can print (Print is disabled for the others).
    virtual bool canPrint() const { return false; }
    virtual void printDocument() {}

    // The keyed archive of root values, written without the run-time keys.
    static Outcome<QByteArray> archiveRoots(const KeyedArchiver::RootList& roots);
    // The root values of an archive holding every required key.
    static Outcome<Dictionary> unarchiveRoots(const QByteArray& data, const QStringList& requiredKeys);

signals:
    void editedChanged(bool edited);
    void displayNameChanged();
    void willClose();
    // After a load replaced the contents of the open document (revert).
    void documentReloaded();

protected:
    // Prints the first window's contents as they show, on one page, after the print panel; false when
    // cancelled or failed (a failure is reported by one alert).
    bool printFirstWindow();
    // A revert also tells the document's observers; subclasses post their notification here.
    virtual void documentDidRevert() {}

private:
    void setChangeCount(int count);
    void followUndoManager();
    void answerDocumentActions();
    // Saves to the path, asking first how where the file needs it.
    bool saveTo(const QString& path);
    // Writes the document to the path and takes it as its file; a failure is reported by one alert.
    bool saveWith(const QString& path, WriteMethod method);
    // Whether the user lets a save replace the existing file.
    bool confirmReplacing(const QString& path) const;
    // Whether the user lets the recovered work replace its file (true), or saves it elsewhere.
    bool confirmSavingRecoveredWork();
    // Whether the user lets a revert throw the unsaved changes away.
    bool confirmReverting() const;
    // The window a question about the document is asked over: its first, once loaded.
    QWidget* questionWindow() const;
    // A file its permissions lock is never replaced: the user may save a copy elsewhere.
    bool offerCopyOfLockedFile(const QString& path);
    // Another user's file its folder lets only them replace is written into, or saved as a copy
    // elsewhere, as the user answers.
    bool offerWritingIntoOthersFile(const QString& path);
    // How a file of several names (hard links) is saved, as the user answers; none: cancelled.
    std::optional<WriteMethod> askAboutHardLinks(const QString& path) const;

    QString mFileType;
    QString mFilePath;
    int mUntitledNumber = 1;
    QString mUntitledName;
    int mChangeCount = 0;
    bool mClosing = false;
    bool mRecovered = false;  // recovered work not yet saved into its file
    std::unique_ptr<UndoManager> mUndoManager;
    std::vector<std::unique_ptr<WindowController>> mWindowControllers;
};

// Whether a value read from a file is a list of records (an array of dictionaries only).
bool isArrayOfDictionaries(const Value& value);

// The message for a root entry of an archive that holds another kind of value than its key's:
// `found` is the entry, or the element of its list that is not what the list should hold.
QString damagedRootEntryMessage(const QString& key, const Value& found, const QString& expected);
// Alert for a file that could not be read or written, naming it.
void alertFileProblem(const QString& verb, const QString& path, const QString& reason);

// A name for a new item of a document: `proposed` while no item has it, else the first of
// "proposed 2", "proposed 3", ... that none has.
QString uniqueName(const QString& proposed, const QStringList& taken);

}  // namespace quorvel
