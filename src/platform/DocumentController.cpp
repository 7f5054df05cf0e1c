/*
 * Keeps the application's shared document controller: a table of document types looked up by name
 * or extension, the open documents it owns, and a recent-files list stored in QSettings. Opening a
 * file first looks for an open document with the same canonical path. Otherwise it reads the file
 * by its extension, or by its contents when no extension matches, then lists the document and
 * gives it windows. A new document takes the next untitled number above those already listed. Quit
 * reviews each edited document first, then closes them all without asking again.
 */
#include "platform/DocumentController.h"

#include "platform/ActionNames.h"
#include "platform/BusyCursor.h"
#include "platform/Document.h"
#include "platform/FileChooser.h"
#include "platform/UndoManager.h"
#include "platform/WindowController.h"
#include "records/FileAccess.h"
#include "records/PropertyListCheck.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace quorvel {

namespace {
// The first controller constructed; its destructor clears it, after which sharedDocumentController
// returns null.
DocumentController* gShared = nullptr;

const QString kRecentKey = QStringLiteral("RecentDocuments");
constexpr int kMaxRecentDocuments = 10;

// Resolves links and "." or ".." so two spellings of one file compare equal; canonicalFilePath is
// empty for a path not on disk, so the absolute path stands in then.
QString canonical(const QString& path)
{
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? info.absoluteFilePath() : resolved;
}
}  // namespace

DocumentController::DocumentController()
{
    if (!gShared)
        gShared = this;
    // The recent list persists between runs under kRecentKey; nothing stored gives an empty list.
    mRecentPaths = QSettings().value(kRecentKey).toStringList();
    setLastResponder(this);
    // Each entry gives an action name, an optional enabling test (null leaves the action always
    // enabled), and the handler that receives the sender.
    answerActions({
        {actionname::newDocument, nullptr, [this](QObject*) { openUntitledDocumentAndDisplay(true); }},
        {actionname::openDocument, nullptr, [this](QObject*) { openChosenDocument(); }},
        {actionname::openRecentDocument, [this](QAction*) { return !mRecentPaths.isEmpty(); },
         [this](QObject* sender) {
             // An Open Recent item carries its path as the action's data; a sender that is no
             // QAction opens nothing.
             if (auto* item = qobject_cast<QAction*>(sender))
                 openRecentDocument(item->data().toString());
         }},
        {actionname::clearRecentDocuments, [this](QAction*) { return !mRecentPaths.isEmpty(); },
         [this](QObject*) { clearRecentDocuments(); }},
        {actionname::terminate, nullptr,
         [this](QObject*) {
             // A Cancel or a failed save leaves the application running with every document still
             // open.
             if (!reviewUnsavedDocumentsForQuit())
                 return;
             // Answered already: closing the windows on the way out asks nothing again.
             closeAllDocuments();
             QApplication::quit();
         }},
    });
}

DocumentController::~DocumentController()
{
    // Cleared only while it is still this controller, so a responder set by someone else is kept.
    if (lastResponder() == this)
        setLastResponder(nullptr);
    // One at a time from the last: a document going may tell observers, who read the list.
    while (!mDocuments.empty()) {
        // The document leaves mDocuments before its destructor runs, so observers reading
        // documents() no longer find it.
        std::unique_ptr<Document> going = std::move(mDocuments.back());
        mDocuments.pop_back();
        going.reset();
    }
    if (gShared == this)
        gShared = nullptr;
}

DocumentController* DocumentController::sharedDocumentController()
{
    return gShared;
}

void DocumentController::addDocumentType(DocumentType type)
{
    // Only types with an extension are passed to setFileKindName.
    if (!type.extension.isEmpty())
        setFileKindName(type.extension, type.name);
    mTypes.push_back(std::move(type));
}

const DocumentType* DocumentController::typeNamed(const QString& name) const
{
    // The first type with the name wins; a later type of the same name is never found.
    auto found = std::find_if(mTypes.begin(), mTypes.end(), [&](const DocumentType& t) { return t.name == name; });
    return found == mTypes.end() ? nullptr : &*found;
}

const DocumentType* DocumentController::typeForExtension(const QString& extension) const
{
    auto found = std::find_if(mTypes.begin(), mTypes.end(), [&](const DocumentType& t) {
        // Case-insensitive, so "INC" finds "inc"; types with an empty extension never match, not
        // even an empty suffix.
        return !t.extension.isEmpty() && t.extension.compare(extension, Qt::CaseInsensitive) == 0;
    });
    return found == mTypes.end() ? nullptr : &*found;
}

QString DocumentController::extensionForType(const QString& name) const
{
    const DocumentType* type = typeNamed(name);
    return type ? type->extension : QString();
}

QString DocumentController::defaultType() const
{
    // The first type added is the default; with no types the name is empty and
    // makeUntitledDocumentOfType returns null for it.
    return mTypes.empty() ? QString() : mTypes.front().name;
}

QList<Document*> DocumentController::documents() const
{
    QList<Document*> list;
    for (const auto& document : mDocuments)
        list.append(document.get());
    return list;
}

void DocumentController::addDocument(std::unique_ptr<Document> document)
{
    mDocuments.push_back(std::move(document));
    emit documentsChanged();
}

void DocumentController::removeDocument(Document* document)
{
    auto found = std::find_if(mDocuments.begin(), mDocuments.end(),
                              [document](const auto& d) { return d.get() == document; });
    if (found == mDocuments.end())
        return;
    // release keeps erase from deleting the document; deleteLater destroys it only once control
    // returns to the event loop, so code still running inside it can finish.
    found->release()->deleteLater();
    mDocuments.erase(found);
    emit documentsChanged();
}

Document* DocumentController::documentForFile(const QString& path) const
{
    // Both sides are canonicalised; untitled documents, with an empty path, are skipped.
    const QString wanted = canonical(path);
    for (const auto& document : mDocuments)
        if (!document->filePath().isEmpty() && canonical(document->filePath()) == wanted)
            return document.get();
    return nullptr;
}

int DocumentController::nextUntitledNumber() const
{
    // Only untitled documents of types that have an extension count. With Untitled 1 and Untitled
    // 3 open the next is 4, so gaps are never reused.
    int highest = 0;
    for (const auto& document : mDocuments)
        if (document->filePath().isEmpty() && !extensionForType(document->fileType()).isEmpty())
            highest = std::max(highest, document->property("untitledNumber").toInt());
    return highest + 1;
}

std::unique_ptr<Document> DocumentController::makeUntitledDocumentOfType(const QString& typeName)
{
    const DocumentType* type = typeNamed(typeName);
    if (!type || !type->make)
        return nullptr;
    std::unique_ptr<Document> document = type->make();
    if (!document)
        return nullptr;
    document->setFileType(type->name);
    const int number = nextUntitledNumber();
    // The number is kept both as the dynamic property read by nextUntitledNumber and in the
    // document for its display name.
    document->setProperty("untitledNumber", number);
    document->setUntitledNumber(number);
    return document;
}

Document* DocumentController::openUntitledDocumentAndDisplay(bool display)
{
    std::unique_ptr<Document> made = makeUntitledDocumentOfType(defaultType());
    if (!made)
        return nullptr;
    return listAndDisplay(std::move(made), display);
}

Document* DocumentController::openDocumentWithContentsOfFile(const QString& path, bool display)
{
    // An open file is brought forward instead of being read twice, and it is not noted again in
    // the recent list.
    if (Document* open = documentForFile(path)) {
        if (display)
            open->showWindows();
        return open;
    }
    std::unique_ptr<Document> made = readDocumentOfFile(path);
    if (!made)
        return nullptr;
    // The canonical path is stored so later documentForFile lookups and recent entries match it.
    made->setFilePath(canonical(path));
    noteNewRecentDocument(made->filePath());
    return listAndDisplay(std::move(made), display);
}

Document* DocumentController::openUntitledCopyOfFile(const QString& path, bool display)
{
    std::unique_ptr<Document> made = readDocumentOfFile(path);
    if (!made)
        return nullptr;
    // No file path is set, so the document stays untitled and takes the file's name without its
    // last extension: "report.v2.inc" gives "report.v2".
    made->setUntitledName(QFileInfo(path).completeBaseName());
    return listAndDisplay(std::move(made), display);
}

QString DocumentController::typeOfContents(const QByteArray&) const
{
    return {};
}

std::unique_ptr<Document> DocumentController::readDocumentByContents(const QString& path)
{
    const BusyCursor opening;
    // The whole file is read up to PropertyListCheck::maxSize; a failed read is reported with its
    // refusal sentence.
    const Outcome<QByteArray> contents = readWholeFile(path, PropertyListCheck::maxSize);
    if (!contents) {
        alertFileProblem(tr("opened"), path, contents.refusal().sentence);
        return nullptr;
    }
    // The base typeOfContents answers an empty name, so unless a subclass overrides it such files
    // end in the alert below.
    const DocumentType* type = typeNamed(typeOfContents(contents.value()));
    if (!type || !type->make) {
        alertFileProblem(tr("opened"), path, tr("Its kind of file is not one Quorvel reads."));
        return nullptr;
    }
    std::unique_ptr<Document> made = type->make();
    made->setFileType(type->name);
    if (Done read = made->loadDataRepresentation(contents.value(), type->name); !read) {
        alertFileProblem(tr("opened"), path, read.refusal().sentence);
        return nullptr;
    }
    return made;
}

std::unique_ptr<Document> DocumentController::readDocumentOfFile(const QString& path)
{
    // suffix is the text after the last dot ("a.tar.inc" gives "inc"); a known extension decides
    // the type before any contents are looked at.
    const DocumentType* type = typeForExtension(QFileInfo(path).suffix());
    if (!type)
        return readDocumentByContents(path);
    if (!type->make) {
        alertFileProblem(tr("opened"), path, tr("Its kind of file is not one Quorvel reads."));
        return nullptr;
    }
    const BusyCursor opening;  // reading the file and drawing what it holds may take a while
    std::unique_ptr<Document> made = type->make();
    made->setFileType(type->name);
    if (Done read = made->readFromFile(path); !read) {
        alertFileProblem(tr("opened"), path, read.refusal().sentence);
        return nullptr;
    }
    return made;
}

Document* DocumentController::listAndDisplay(std::unique_ptr<Document> made, bool display)
{
    Document* document = made.get();
    addDocument(std::move(made));
    // documentsChanged is emitted by addDocument before the windows exist.
    document->makeWindowControllers();
    if (display)
        document->showWindows();
    return document;
}

QString DocumentController::runModalOpenPanel(const QStringList& extensions)
{
    // With no extensions given, the panel offers the extension of every type that has one and can
    // make documents.
    QStringList allowed = extensions;
    if (allowed.isEmpty())
        for (const DocumentType& type : mTypes)
            if (!type.extension.isEmpty() && type.make)  // a kind only saved is not offered
                allowed.append(type.extension);
    return FileChooser::current().chooseFileToOpen(tr("Open"), allowed);
}

void DocumentController::openChosenDocument()
{
    const QString path = runModalOpenPanel({});
    if (!path.isEmpty())
        openDocumentWithContentsOfFile(path, true);
}

QStringList DocumentController::recentDocumentPaths() const
{
    return mRecentPaths;
}

void DocumentController::noteNewRecentDocument(const QString& path)
{
    // One entry per file, however its path was spelled.
    const QString file = canonical(path);
    // Removing before prepending moves a file already listed to the front instead of listing it
    // twice; beyond ten entries the oldest go, and the list is saved at once.
    mRecentPaths.removeAll(file);
    mRecentPaths.prepend(file);
    while (mRecentPaths.size() > kMaxRecentDocuments)
        mRecentPaths.removeLast();
    QSettings().setValue(kRecentKey, mRecentPaths);
}

void DocumentController::openRecentDocument(const QString& path)
{
    // A file gone since it was listed is reported once by the open and leaves the list.
    if (!openDocumentWithContentsOfFile(path, true) && !QFileInfo::exists(path)) {
        mRecentPaths.removeAll(path);
        QSettings().setValue(kRecentKey, mRecentPaths);
    }
}

void DocumentController::clearRecentDocuments()
{
    mRecentPaths.clear();
    QSettings().setValue(kRecentKey, mRecentPaths);
}

bool DocumentController::reviewUnsavedDocumentsForQuit()
{
    // documents() returns a snapshot, and documents are asked about in the order they were listed.
    for (Document* document : documents()) {
        document->undoManager()->closeEventGroup();  // an edit just committed counts
        if (!document->isDocumentEdited())
            continue;
        document->showWindows();  // the user sees the document asked about
        if (!document->canCloseDocument())
            return false;
    }
    return true;
}

void DocumentController::closeAllDocuments()
{
    // Iterates a snapshot because each close takes its document out of mDocuments.
    for (Document* document : documents())
        document->close();
}

}  // namespace quorvel
