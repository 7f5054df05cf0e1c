#include "platform/MainWindowTracker.h"

#include "records/NotificationCenter.h"

#include <QApplication>
#include <QEvent>

namespace quorvel {

namespace {

const char* floatingPanelProperty = "quorvelFloatingPanel";

void post(const QString& name, QWidget* window)
{
    NotificationCenter::defaultCenter().postNotification(name, window);
}

bool isFloatingPanel(const QWidget* window)
{
    return window->property(floatingPanelProperty).toBool();
}

// The floating panels on screen go over the document windows, the one just activated included.
void raiseFloatingPanels()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && isFloatingPanel(window))
            window->raise();
}

bool isClosableWindow(const QWidget* widget)
{
    if (!widget || !widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool || type == Qt::Drawer;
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
    return window && window->isWindow() && window->windowType() == Qt::Window && !isFloatingPanel(window);
}

void MainWindowTracker::setFloatingPanel(QWidget* window, bool floating)
{
    window->setProperty(floatingPanelProperty, floating);
}

bool MainWindowTracker::isFloatingPanel(const QWidget* window)
{
    return window && window->property(floatingPanelProperty).toBool();
}

void MainWindowTracker::windowActivated(QWidget* window)
{
    if (!canBecomeMain(window))
        return;
    raiseFloatingPanels();
    if (window == mMain)
        return;
    if (QWidget* previous = mMain) {
        mMain = nullptr;
        post(WindowDidResignMainNotification, previous);
    }
    mMain = window;
    post(WindowDidBecomeMainNotification, window);
}

void MainWindowTracker::windowWillClose(QWidget* window)
{
    post(WindowWillCloseNotification, window);
    if (window == mMain) {
        mMain = nullptr;
        post(WindowDidResignMainNotification, window);
    }
}

bool MainWindowTracker::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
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
        break;
    case QEvent::Hide:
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
