#include "platform/Document.h"

#include "platform/ActionNames.h"
#include "platform/AlertService.h"
#include "platform/BusyCursor.h"
#include "platform/DocumentController.h"
#include "platform/FileChooser.h"
#include "platform/PrintPanel.h"
#include "platform/UndoManager.h"
#include "platform/WindowController.h"
#include "records/FileAccess.h"
#include "records/KeyedUnarchiver.h"
#include "records/PropertyListCheck.h"
#include "records/RecordKinds.h"
#include "records/RunTimeKeys.h"

#include <QAction>
#include <QFileInfo>
#include <QMainWindow>
#include <QPainter>

namespace quorvel {

bool isArrayOfDictionaries(const Value& value)
{
    return !notARecordIn(value);
}

QString damagedRootEntryMessage(const QString& key, const Value& found, const QString& expected)
{
    return QObject::tr("The archive's \"%1\" entry is damaged: it holds %2, where %3 is expected.")
        .arg(key, describedValue(found), expected);
}

void alertFileProblem(const QString& verb, const QString& path, const QString& reason)
{
    showCriticalAlert(QObject::tr("Alert"), QObject::tr("The document \u201c%1\u201d could not be %2.\n%3")
                                                .arg(path, verb, reason));
}

Document::Document() : mUndoManager(std::make_unique<UndoManager>())
{
    followUndoManager();
    answerDocumentActions();
}

Document::~Document()
{
    mWindowControllers.clear();
}

// Every closed group of edits counts as one change, an undo takes it back and a redo
// makes it again; groups that only change what a view shows do not count.
void Document::followUndoManager()
{
    UndoManager* undo = mUndoManager.get();
    connect(undo, &UndoManager::didCloseUndoGroup, this, [this, undo] {
        if (!undo->isUndoing() && !undo->isRedoing() && !undo->lastGroupWasViewOnly())
            updateChangeCount(ChangeDone);
    });
    connect(undo, &UndoManager::didUndo, this, [this, undo] {
        if (!undo->lastGroupWasViewOnly())
            updateChangeCount(ChangeUndone);
    });
    connect(undo, &UndoManager::didRedo, this, [this, undo] {
        if (!undo->lastGroupWasViewOnly())
            updateChangeCount(ChangeRedone);
    });
}

void Document::setFilePath(const QString& path)
{
    mFilePath = path;
    emit displayNameChanged();
}

QString Document::displayName() const
{
    if (!mFilePath.isEmpty())
        return QFileInfo(mFilePath).fileName();
    if (!mUntitledName.isEmpty())
        return mUntitledName;
    return mUntitledNumber <= 1 ? tr("Untitled") : tr("Untitled %1").arg(mUntitledNumber);
}

void Document::updateChangeCount(ChangeType change)
{
    switch (change) {
    case ChangeDone:
    case ChangeRedone: setChangeCount(mChangeCount + 1); break;
    case ChangeUndone: setChangeCount(mChangeCount - 1); break;
    case ChangeCleared: setChangeCount(0); break;
    }
}

void Document::setChangeCount(int count)
{
    const bool wasEdited = isDocumentEdited();
    mChangeCount = count;
    if (wasEdited != isDocumentEdited())
        emit editedChanged(isDocumentEdited());
}

void Document::addWindowController(std::unique_ptr<WindowController> controller)
{
    controller->setDocument(this);
    mWindowControllers.push_back(std::move(controller));
}

void Document::showWindows()
{
    for (const auto& controller : mWindowControllers)
        controller->showWindow();
}

Done Document::readFromFile(const QString& path)
{
    const BusyCursor reading;
    const Outcome<QByteArray> file = readWholeFile(path, PropertyListCheck::maxSize);
    if (!file)
        return Refusal{RefusalCode::unreadable, file.refusal().sentence};
    return loadDataRepresentation(file.value(), mFileType);
}

Done Document::writeToFile(const QString& path, WriteOptions options)
{
    const BusyCursor writing;
    const Outcome<QByteArray> data = dataRepresentationOfType(mFileType);
    if (!data)
        return data.refusal();
    return writeFileAtomically(path, data.value(), options);
}

bool Document::saveTo(const QString& path)
{
    mUndoManager->closeEventGroup();  // an edit just committed is saved and counted as saved
    if (isWriteProtected(path))
        return offerCopyOfLockedFile(path);
    if (isReplacementRefusedByFolder(path))
        return offerWritingIntoOthersFile(path);
    const std::optional<WriteMethod> method = askAboutHardLinks(path);
    return method && saveWith(path, *method);
}

bool Document::saveWith(const QString& path, WriteMethod method)
{
    QString notice;
    if (Done written = writeToFile(path, {method, &notice}); !written) {
        alertFileProblem(tr("saved"), path, written.refusal().sentence);
        return false;
    }
    if (!notice.isEmpty())
        showTitledAlert(tr("Alert"), notice);
    const bool renamed = path != mFilePath;
    mFilePath = path;
    mRecovered = false;
    updateChangeCount(ChangeCleared);
    if (renamed) {
        emit displayNameChanged();
        if (auto* controller = DocumentController::sharedDocumentController())
            controller->noteNewRecentDocument(path);
    }
    return true;
}

void Document::answerDocumentActions()
{
    answerActions({
        {actionname::saveDocument, nullptr, [this](QObject*) { saveDocument(); }},
        {actionname::saveDocumentAs, nullptr, [this](QObject*) { saveDocumentAs(); }},
        {actionname::revertDocumentToSaved, [this](QAction*) { return !mFilePath.isEmpty() && isDocumentEdited(); },
         [this](QObject*) { revertDocumentToSaved(); }},
        {actionname::performClose, nullptr,
         [this](QObject*) {
             if (canCloseDocument())
                 close();
         }},
        {actionname::printDocument, [this](QAction*) { return canPrint(); }, [this](QObject*) { printDocument(); }},
        {actionname::undo,
         [this](QAction* item) {
             item->setText(mUndoManager->undoMenuItemTitle());
             return mUndoManager->canUndo();
         },
         [this](QObject*) { mUndoManager->undo(); }},
        {actionname::redo,
         [this](QAction* item) {
             item->setText(mUndoManager->redoMenuItemTitle());
             return mUndoManager->canRedo();
         },
         [this](QObject*) { mUndoManager->redo(); }},
    });
}

void Document::setRecoveredFrom(const QString& path)
{
    mRecovered = true;
    setFilePath(path);
}

bool Document::saveDocument()
{
    if (mFilePath.isEmpty())
        return saveDocumentAs();
    if (mRecovered && QFileInfo::exists(mFilePath) && !confirmSavingRecoveredWork())
        return false;
    return saveTo(mFilePath);
}

bool Document::confirmSavingRecoveredWork()
{
    const Alert question{
        .style = Alert::Style::Warning,
        .title = tr("Save the recovered work into \u201c%1\u201d?").arg(displayName()),
        .message = tr("The work recovered after Quorvel ended unexpectedly replaces what the file holds now. "
                      "Choose Save As to keep both."),
        .defaultButton = tr("Save"),
        .alternateButton = tr("Cancel"),
        .otherButton = tr("Save As\u2026"),
        .cancelResponse = AlertResponse::Alternate,
        .window = questionWindow(),
        .refusedField = {}};
    switch (AlertService::current().run(question)) {
    case AlertResponse::Default: return true;
    case AlertResponse::Other: saveDocumentAs(); return false;
    case AlertResponse::Alternate: return false;
    }
    return false;
}

bool Document::saveDocumentAs()
{
    QString extension;
    if (auto* controller = DocumentController::sharedDocumentController())
        extension = controller->extensionForType(mFileType);
    // The document's own name in its own folder; an untitled one in the chooser's.
    const QString name = extension.isEmpty() ? displayName() : pathWithExtension(displayName(), extension);
    const QString folder = mFilePath.isEmpty() ? QString() : QFileInfo(mFilePath).absolutePath();
    QString path = FileChooser::current().chooseFileToSave(tr("Save"), proposedPathIn(folder, name),
                                                           extension.isEmpty() ? QStringList() : QStringList{extension});
    if (path.isEmpty())
        return false;
    // A name with a dot of its own ("QZ-12.5") still gets the type's extension.
    if (const QString full = extension.isEmpty() ? path : pathWithExtension(path, extension); full != path) {
        path = full;
        // The chooser asked about the name without it; a file of the full name is asked about here.
        if (path != mFilePath && QFileInfo::exists(path) && !confirmReplacingFile(path))
            return false;
    }
    return saveTo(path);
}

bool Document::offerCopyOfLockedFile(const QString& path)
{
    const AlertResponse answer =
        confirm(tr("Alert"),
                tr("The file \u201c%1\u201d is locked: you may not change it. Do you want to save a copy elsewhere?")
                    .arg(QFileInfo(path).fileName()),
                tr("Save As\u2026"), tr("Cancel"), QString(), AlertResponse::Alternate);
    return answer == AlertResponse::Default && saveDocumentAs();
}

bool Document::offerWritingIntoOthersFile(const QString& path)
{
    const AlertResponse answer = confirm(
        tr("Alert"),
        tr("The file \u201c%1\u201d belongs to another user, and its folder lets only the file's owner replace it. "
           "You may write into it: it stays theirs, and a save that cannot complete leaves it as it was. Or you "
           "may save a copy elsewhere.")
            .arg(QFileInfo(path).fileName()),
        tr("Write into It"), tr("Cancel"), tr("Save As\u2026"), AlertResponse::Alternate);
    switch (answer) {
    case AlertResponse::Default: return saveWith(path, WriteMethod::WriteInto);
    case AlertResponse::Other: return saveDocumentAs();
    default: return false;
    }
}

std::optional<WriteMethod> Document::askAboutHardLinks(const QString& path) const
{
    const int names = hardLinkCount(path);
    if (names < 2)
        return WriteMethod::Replace;
    const AlertResponse answer = confirm(
        tr("Alert"),
        tr("The file \u201c%1\u201d has %n other name(s) (hard links). Writing into it keeps them; a save that "
           "cannot complete leaves it as it was. Replacing it breaks the link: the other names keep the old "
           "contents.",
           nullptr, names - 1)
            .arg(QFileInfo(path).fileName()),
        tr("Write into It"), tr("Cancel"), tr("Replace and Break the Link"), AlertResponse::Alternate);
    switch (answer) {
    case AlertResponse::Default: return WriteMethod::WriteInto;
    case AlertResponse::Other: return WriteMethod::Replace;
    default: return std::nullopt;
    }
}

bool Document::revertDocumentToSaved()
{
    if (mFilePath.isEmpty() || !confirmReverting())
        return false;
    if (Done read = readFromFile(mFilePath); !read) {
        alertFileProblem(tr("reverted"), mFilePath, read.refusal().sentence);
        return false;
    }
    mUndoManager->removeAllActions();
    updateChangeCount(ChangeCleared);
    emit documentReloaded();
    documentDidRevert();
    return true;
}

// Reverting throws away every change since the last save, which no Undo brings back.
bool Document::confirmReverting() const
{
    const Alert question{.title = tr("Alert"),
                         .message = tr("Revert to the saved version? Your current changes will be lost."),
                         .defaultButton = tr("Revert"),
                         .alternateButton = tr("Cancel"),
                         .otherButton = {},
                         .cancelResponse = AlertResponse::Alternate,
                         .window = questionWindow(),
                         .refusedField = {}};
    return AlertService::current().run(question) == AlertResponse::Default;
}

QWidget* Document::questionWindow() const
{
    if (mWindowControllers.empty() || !mWindowControllers.front()->isWindowLoaded())
        return nullptr;
    return mWindowControllers.front()->window();
}

bool Document::canCloseDocument()
{
    mUndoManager->closeEventGroup();  // an edit just committed counts
    if (!isDocumentEdited())
        return true;
    const Alert question{
        .style = Alert::Style::Warning,
        .title = tr("Do you want to save the changes you made in the document \u201c%1\u201d?").arg(displayName()),
        .message = tr("Your changes will be lost if you don't save them."),
        .defaultButton = tr("Save"),
        .alternateButton = tr("Don't Save"),
        .otherButton = tr("Cancel"),
        .cancelResponse = AlertResponse::Other,
        .window = questionWindow(),
        .refusedField = {}};
    switch (AlertService::current().run(question)) {
    case AlertResponse::Default: return saveDocument();
    case AlertResponse::Alternate: return true;
    case AlertResponse::Other: return false;
    }
    return false;
}

void Document::close()
{
    if (mClosing)
        return;
    mClosing = true;
    emit willClose();
    for (const auto& controller : mWindowControllers)
        controller->close();
    if (auto* controller = DocumentController::sharedDocumentController())
        controller->removeDocument(this);
}

bool Document::printFirstWindow()
{
    if (mWindowControllers.empty())
        return false;
    QWidget* window = mWindowControllers.front()->window();
    // The document's contents, without the window's menu bar.
    auto* mainWindow = qobject_cast<QMainWindow*>(window);
    QWidget* contents = mainWindow && mainWindow->centralWidget() ? mainWindow->centralWidget() : window;
    return printWithPanel(displayName(), window,
                          [contents](QPainter& painter) { drawWidgetOnOnePage(painter, *contents); });
}

Outcome<QByteArray> Document::archiveRoots(const KeyedArchiver::RootList& roots)
{
    KeyedArchiver archiver;
    archiver.setTransientKeys(kRunTimeKeys);
    for (const auto& [key, value] : roots)
        archiver.encodeObject(value, key);
    QByteArray data = archiver.finishEncoding();
    if (const std::optional<Refusal>& refusal = archiver.refusal())
        return *refusal;
    return data;
}

Outcome<Dictionary> Document::unarchiveRoots(const QByteArray& data, const QStringList& requiredKeys)
{
    return KeyedUnarchiver::unarchivedRootKeys(data, requiredKeys);
}

QString uniqueName(const QString& proposed, const QStringList& taken)
{
    QString name = proposed;
    // Bounded: among taken.size() + 1 numbered names one is free.
    for (qsizetype number = 2; taken.contains(name) && number <= taken.size() + 1; ++number)
        name = QStringLiteral("%1 %2").arg(proposed).arg(number);
    return name;
}

}  // namespace quorvel
