#include "platform/DialogWindows.h"

#include "platform/MainWindowTracker.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace quorvel {

namespace {

void showUnminimised(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
}

// Watches a dialog and its window while the dialog is on screen: a minimise of either brings
// both back, the dialog in front as the key window.
class MinimiseGuard : public QObject
{
public:
    static constexpr const char* kName = "quorvelMinimiseGuard";

    explicit MinimiseGuard(QWidget* dialog) : QObject(dialog), mDialog(dialog)
    {
        setObjectName(QLatin1String(kName));
        dialog->installEventFilter(this);
    }

    // The window the dialog is about, in place of the one before.
    void watch(QWidget* window)
    {
        if (mWindow)
            mWindow->removeEventFilter(this);
        mWindow = window;
        if (window)
            window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange && mDialog->isVisible()
            && static_cast<QWidget*>(watched)->isMinimized())
            // Once the window system has finished minimising.
            QTimer::singleShot(0, this, &MinimiseGuard::bringBack);
        return false;
    }

private:
    void bringBack()
    {
        if (!mDialog->isVisible())
            return;
        if (mWindow)
            showUnminimised(mWindow);
        showUnminimised(mDialog);
        mDialog->raise();
        mDialog->activateWindow();
    }

    QWidget* mDialog;  // the guard's parent
    QPointer<QWidget> mWindow;
};

}  // namespace

QWidget* windowForDialog(QWidget* given)
{
    if (given)
        return given->window();
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return MainWindowTracker::instance().mainWindow();
}

void keepWithWindow(QWidget* dialog, QWidget* window)
{
    if (window && window != dialog) {
        window->winId();
        dialog->winId();
        dialog->windowHandle()->setTransientParent(window->windowHandle());
    }
    // One guard a dialog, however often it is shown.
    auto* guard = static_cast<MinimiseGuard*>(
        dialog->findChild<QObject*>(QLatin1String(MinimiseGuard::kName), Qt::FindDirectChildrenOnly));
    if (!guard)
        guard = new MinimiseGuard(dialog);
    guard->watch(window);
}

}  // namespace quorvel
