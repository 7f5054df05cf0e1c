#include "platform/MainWindowTracker.h"

#include "records/NotificationCenter.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

#include <utility>

namespace quorvel {

namespace {

const char* floatingPanelProperty = "quorvelFloatingPanel";
const char* neverMainProperty = "quorvelNeverMain";

void post(const QString& name, QWidget* window)
{
    NotificationCenter::defaultCenter().postNotification(name, window);
}

bool isClosableWindow(const QWidget* widget)
{
    if (!widget || !widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool || type == Qt::Drawer;
}

// A question or dialog of the application, which a window manager raises its window with.
bool isDialog(const QWidget* widget)
{
    return widget->windowType() == Qt::Dialog || widget->windowType() == Qt::Sheet || widget->isModal();
}

// A click or key of the user's, from the window system; a key that a shortcut takes is
// offered to the widget with the keyboard only as a shortcut override.
bool isUserInput(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        return event.spontaneous();
    case QEvent::ShortcutOverride:
        return true;
    default:
        return false;
    }
}

}  // namespace

MainWindowTracker& MainWindowTracker::instance()
{
    static MainWindowTracker* tracker = new MainWindowTracker;  // lives as long as the application
    return *tracker;
}

MainWindowTracker::MainWindowTracker()
{
    qApp->installEventFilter(this);
}

bool MainWindowTracker::canBecomeMain(const QWidget* window)
{
    return window && window->isWindow() && window->windowType() == Qt::Window && !isFloatingPanel(window)
           && !window->property(neverMainProperty).toBool();
}

void MainWindowTracker::setNeverMain(QWidget* window)
{
    window->setProperty(neverMainProperty, true);
}

void MainWindowTracker::setFloatingPanel(QWidget* window, bool floating)
{
    window->setProperty(floatingPanelProperty, floating);
}

bool MainWindowTracker::isFloatingPanel(const QWidget* window)
{
    return window && window->property(floatingPanelProperty).toBool();
}

void MainWindowTracker::setPanelDocumentWindow(QWidget* panel, QWidget* documentWindow)
{
    mPanelDocumentWindows.insert(panel, documentWindow);
}

void MainWindowTracker::bringToFront(QWidget* window)
{
    // A window manager stacks a window it maps as it sees fit: raised again once on screen.
    if (!window->windowHandle() || !window->windowHandle()->isExposed())
        mAwaitingExposure.append(window);
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    mBroughtToFront.removeAll(window);
    mBroughtToFront.append(window);
    mUserInputPending = false;  // the click or key that asked for it chose no document window
}

void MainWindowTracker::windowExposed(const QWindow* exposed)
{
    mAwaitingExposure.removeAll(nullptr);
    for (const QPointer<QWidget>& window : std::as_const(mAwaitingExposure))
        if (window->windowHandle() == exposed && exposed->isExposed()) {
            window->raise();
            mAwaitingExposure.removeAll(window);
            return;
        }
}

void MainWindowTracker::raiseFloatingPanels()
{
    QList<QWidget*> mainPanels;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !isFloatingPanel(window))
            continue;
        if (mMain && mPanelDocumentWindows.value(window) == mMain)
            mainPanels << window;
        else
            window->raise();
    }
    for (QWidget* panel : mainPanels)
        panel->raise();
}

void MainWindowTracker::windowActivated(QWidget* window)
{
    const bool userInput = std::exchange(mUserInputPending, false);
    if (!canBecomeMain(window)) {
        // Over the panels the activation of a document window may have raised meanwhile.
        if (mBroughtToFront.contains(window))
            window->raise();
        return;
    }
    mMainOrder.removeAll(nullptr);
    mMainOrder.removeAll(window);
    mMainOrder.append(window);
    if (window != mMain) {
        if (QWidget* previous = mMain) {
            mMain = nullptr;
            post(WindowDidResignMainNotification, previous);
        }
        mMain = window;
        post(WindowDidBecomeMainNotification, window);  // the panels attach to its document first
    }
    // A document window the user goes to goes over the windows the program brought forward;
    // back from a question, or activated by the program or the window manager, it stays under them.
    const bool backFromDialog = std::exchange(mReturningTo, nullptr) == window;
    if (userInput && !backFromDialog)
        mBroughtToFront.clear();
    raiseAboveDocumentWindows();
}

void MainWindowTracker::dialogShown(QWidget* dialog)
{
    mShownDialogs.removeIf([dialog](const ShownDialog& shown) { return !shown.dialog || shown.dialog == dialog; });
    QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : QApplication::activeWindow();
    mShownDialogs.append(ShownDialog{dialog, owner != dialog ? owner : nullptr});
}

// A window manager raises a question's window with it: the panels go back over that window
// now, and the window it was shown over, activated again once it has gone, is taken for a
// return from it, not for the user's choice; nor is the key or click that answered it.
void MainWindowTracker::dialogClosing(const QWidget* dialog)
{
    raiseAboveDocumentWindows();
    for (const ShownDialog& shown : std::as_const(mShownDialogs))
        if (shown.dialog == dialog && shown.owner)
            mReturningTo = shown.owner;
    mShownDialogs.removeIf([dialog](const ShownDialog& shown) { return !shown.dialog || shown.dialog == dialog; });
    mUserInputPending = false;
}

void MainWindowTracker::userInput(QWidget* window, bool click)
{
    mUserInputPending = true;
    // A click in a document window goes to it, also when it is the active window already.
    if (click && canBecomeMain(window) && !mBroughtToFront.isEmpty()) {
        mBroughtToFront.clear();
        raiseFloatingPanels();
    }
}

void MainWindowTracker::raiseAboveDocumentWindows()
{
    raiseFloatingPanels();
    mBroughtToFront.removeAll(nullptr);
    for (QWidget* inFront : std::as_const(mBroughtToFront))
        if (inFront->isVisible())
            inFront->raise();
}

void MainWindowTracker::windowWillClose(QWidget* window)
{
    const bool hadKeyboard = QApplication::activeWindow() == window || !QApplication::activeWindow();
    mUserInputPending = false;  // the window that gets the keyboard next is no choice of the user's
    mMainOrder.removeAll(window);
    post(WindowWillCloseNotification, window);
    if (window == mMain) {
        mMain = nullptr;
        post(WindowDidResignMainNotification, window);
    }
    if (hadKeyboard)
        giveKeyboardToLastMainWindow();
}

QWidget* MainWindowTracker::lastMainWindowOnScreen() const
{
    for (auto at = mMainOrder.crbegin(); at != mMainOrder.crend(); ++at)
        if (QWidget* window = *at; window && window->isVisible() && !(window->windowState() & Qt::WindowMinimized))
            return window;
    return nullptr;
}

void MainWindowTracker::giveKeyboardToLastMainWindow()
{
    QWidget* next = lastMainWindowOnScreen();
    if (!next)
        return;
    next->raise();
    next->activateWindow();
    // Again once the closed window's events are through: a window manager gives the keyboard
    // to a window of its choice as a window goes.
    QMetaObject::invokeMethod(
        next,
        [this, guarded = QPointer<QWidget>(next)] {
            const QWidget* active = QApplication::activeWindow();
            if (guarded && guarded == lastMainWindowOnScreen() && (!active || active->property(neverMainProperty).toBool()))
                guarded->activateWindow();
        },
        Qt::QueuedConnection);
}

bool MainWindowTracker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && !mAwaitingExposure.isEmpty()) {
        if (const auto* exposed = qobject_cast<const QWindow*>(watched))
            windowExposed(exposed);
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && isUserInput(*event))
        userInput(widget->window(), event->type() == QEvent::MouseButtonPress);
    if (!isClosableWindow(widget))
        return false;
    switch (event->type()) {
    case QEvent::WindowActivate:
        windowActivated(widget);
        break;
    case QEvent::Close:
        if (!mClosing.contains(widget))
            mClosing.append(widget);
        break;
    case QEvent::Show:
        mClosing.removeAll(widget);
        if (isDialog(widget))
            dialogShown(widget);
        break;
    case QEvent::Hide:
        if (isDialog(widget))
            dialogClosing(widget);
        // A hide that follows an accepted close: the window is closing.
        if (mClosing.removeAll(widget) > 0)
            windowWillClose(widget);
        break;
    default:
        break;
    }
    mClosing.removeAll(nullptr);
    return false;
}

}  // namespace quorvel
