#pragma once
// The application's document controller: the document types with their New and Open
// commands, the Show commands of the log, axis-range and toolbar windows, and the
// default type of the untitled documents it makes (the splash document at launch).

#include "app/DocumentTypes.h"
#include "platform/DocumentController.h"

#include <QPointer>

class QWidget;

namespace quorvel {

class Document;
struct ExampleDocument;

class CCQuorvelDocumentController : public DocumentController
{
    Q_OBJECT

public:
    CCQuorvelDocumentController();

    QString defaultType() const override { return mDefaultType; }
    QString typeOfContents(const QByteArray& contents) const override { return DocumentTypes::typeOfArchive(contents); }

    // New document windows cascade from below the toolbar window, which starts where the user
    // last put it (the top-left corner of the main screen the first time).
    void setToolBarWindow(QWidget* window);
    QWidget* toolBarWindow() const { return mToolBarWindow; }

    // After launch: the inspector panels start following the documents.
    void applicationDidFinishLaunching();
    // The toolbar window stays where it is when it becomes key, only kept on screen.
    void windowDidBecomeKey(QWidget* window);
    // Where the user puts the toolbar window is where it comes back at the next launch.
    void toolBarWindowDidMove(QWidget* window);

    void onShowToolBarWindow(QObject* sender);
    void onShowLogWindow(QObject* sender);
    void onShowAxisRangePanel(QObject* sender);

    // New of a type: the type becomes the default one for good, then an untitled document
    // of it is made and shown (nothing when the type has no document class).
    Document* newDocumentOfType(const QString& type);
    // The open panel limited to the extension; the document, or none when cancelled or refused.
    Document* openDocumentWithExtension(const QString& extension);

    // A copy of the shipped example, untitled and shown (saving it asks for a new file); none
    // (after an alert) when it is not installed.
    Document* openExample(const ExampleDocument& example);

private:
    void answerApplicationActions();

    QString mDefaultType;
    QPointer<QWidget> mToolBarWindow;
};

// An open panel for files of the extension; the document opened without a window
// (the caller closes it when done), or none.
Document* openDocumentNoDisplay(const QString& extension);

}  // namespace quorvel
