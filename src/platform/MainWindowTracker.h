#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QWindow;

namespace quorvel {

// Follows which document window is the main window and posts the platform's
// window notifications on the default notification centre: became-main and
// resigned-main when another document window is activated (floating panels,
// dialogs, tool windows and the windows marked as never main never become main),
// will-close when a window is closed (followed by resigned-main when it was the main
// window). Keeps the floating panels on screen above the document windows: each activation
// of a document window raises them over it (a window manager keeps them above the windows
// it raises itself), the panel that shows the main window's document last, on top. A window
// the program brings to the front (the log, for a report) stays above the panels until the
// user goes to a document window by a click in it, or by a key (the window manager's Alt+Tab)
// and the activation that follows. An activation alone is no choice of the user's: the window
// manager's own, late on a busy desktop, the program's, and the return to the window a
// question or dialog was shown over (recorded as it is shown) once it closes. A window closing with
// the keyboard gives it to the document window that was main before it, or last, the platform's
// order, never to a window that shows no document (the toolbar).
class MainWindowTracker : public QObject
{
    Q_OBJECT

public:
    // The tracker of the application, watching every window from the first call on.
    static MainWindowTracker& instance();

    QWidget* mainWindow() const { return mMain; }

    // A top-level window of plain window type marked neither as a floating panel nor as never main.
    static bool canBecomeMain(const QWidget* window);
    // Marks a plain window as a floating panel, which never becomes main.
    static void setFloatingPanel(QWidget* window, bool floating = true);
    static bool isFloatingPanel(const QWidget* window);
    // Marks a plain window that shows no document (the log) as one that never becomes main.
    static void setNeverMain(QWidget* window);

    // The document window whose document a floating panel shows (none: no document), which
    // puts the panel above the others while that window is main.
    void setPanelDocumentWindow(QWidget* panel, QWidget* documentWindow);
    // Shows the window, minimised no more, above every other window of the application, the
    // floating panels included, without making it active.
    void bringToFront(QWidget* window);

    // What the event watching calls; windows may also announce themselves.
    void windowActivated(QWidget* window);
    void windowWillClose(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainWindowTracker();
    // The floating panels on screen over the document windows, the main window's panel last.
    void raiseFloatingPanels();
    // The panels, then the windows brought to the front since the user last chose a document window.
    void raiseAboveDocumentWindows();
    void dialogShown(QWidget* dialog);
    void dialogClosing(const QWidget* dialog);
    // A click or a key of the user's, in the window.
    void userInput(QWidget* window, bool click);
    void windowExposed(const QWindow* exposed);
    // The document window main most recently, shown and not minimised; none when there is none.
    QWidget* lastMainWindowOnScreen() const;
    void giveKeyboardToLastMainWindow();

    QPointer<QWidget> mMain;
    QList<QPointer<QWidget>> mMainOrder;  // the document windows, the one main most recently last
    QList<QPointer<QWidget>> mClosing;  // asked to close; they close when they hide
    QHash<const QWidget*, QPointer<QWidget>> mPanelDocumentWindows;
    QList<QPointer<QWidget>> mBroughtToFront;  // in front of the panels, oldest first
    QList<QPointer<QWidget>> mAwaitingExposure;  // brought to the front before they were on screen
    struct ShownDialog
    {
        QPointer<QWidget> dialog;
        QPointer<QWidget> owner;  // the window it was shown over, which the window manager activates again
    };
    QList<ShownDialog> mShownDialogs;
    QPointer<QWidget> mReturningTo;  // the owner of the dialog closed last, until a document window is activated
    // A click or key of the user's since the program last acted on its windows (brought one to the
    // front, closed one, a dialog closed) or a window was activated: the activation it leads to is the user's.
    bool mUserInputPending = false;
};

}  // namespace quorvel
