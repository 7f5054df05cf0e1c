#include "panels/FloatingPanel.h"

#include "app/AppMenus.h"
#include "platform/Document.h"
#include "platform/DocumentController.h"
#include "platform/MainWindowTracker.h"
#include "platform/ScreenPlacement.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace quorvel {

FloatingPanel::FloatingPanel(const QString& frameAutosaveName) : WindowController(frameAutosaveName) {}

bool FloatingPanel::isWindowVisible() const
{
    return isWindowLoaded() && const_cast<FloatingPanel*>(this)->window()->isVisible();
}

void FloatingPanel::makeKeyAndOrderFront()
{
    showWindow();
}

QWidget* FloatingPanel::makePanelWindow(const QString& objectName, const QString& title)
{
    auto* window = new QWidget(nullptr, Qt::Tool);
    window->setObjectName(objectName);
    window->setWindowTitle(title);
    MainWindowTracker::setFloatingPanel(window);
    installApplicationShortcuts(window);
    return window;
}

void FloatingPanel::observe(const QString& name, std::function<void(const Notification&)> handler)
{
    NotificationCenter::defaultCenter().addObserver(name, this, std::move(handler));
}

void FloatingPanel::setDocumentWindow(QWidget* documentWindow)
{
    MainWindowTracker::instance().setPanelDocumentWindow(window(), documentWindow);
}

WindowController* windowControllerOfWindow(const QWidget* window)
{
    const DocumentController* documents = DocumentController::sharedDocumentController();
    if (!window || !documents)
        return nullptr;
    for (Document* document : documents->documents())
        for (const auto& controller : document->windowControllers())
            if (controller->isWindowLoaded() && controller->window() == window)
                return controller.get();
    return nullptr;
}

namespace {

// Another floating panel on screen whose frame starts within a cascade step of the panel's: the
// same place to the eye, one panel hiding the other.
bool liesOnAnotherPanel(const QWidget* panel)
{
    const QPoint at = panel->frameGeometry().topLeft();
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != panel && other->isVisible() && MainWindowTracker::isFloatingPanel(other)
            && (other->frameGeometry().topLeft() - at).manhattanLength() < WindowController::kCascadeStep)
            return true;
    return false;
}

// The panel's frame off the window the document windows open below (the toolbar): below it as
// well, made shorter where the room left there asks for it.
void keepClearOfAnchor(QWidget* panel)
{
    const QWidget* anchor = WindowController::cascadeAnchor();
    if (!anchor || anchor == panel || !anchor->isVisible() || !panel->frameGeometry().intersects(anchor->frameGeometry()))
        return;
    const int below = anchor->frameGeometry().bottom() + 1;
    const int room = availableScreenGeometry(panel).bottom() + 1 - below - frameExtraOf(panel).height();
    if (panel->height() > room)
        panel->resize(panel->width(), std::max(room, smallestSizeOf(panel).height()));
    moveInsideScreen(panel, {panel->frameGeometry().x(), below});
}

// The panel beside the window, as frames are known now.
void placeBeside(QWidget* panel, const QWidget* mainWindow, int gap)
{
    const QRect main = mainWindow->frameGeometry();
    moveInsideScreen(panel, QPoint(main.x() + main.width() + gap, main.y()));
    keepClearOfAnchor(panel);
    // Lower down beside the window, a step at a time, past the panels already there.
    QPoint at = panel->frameGeometry().topLeft();
    const qsizetype panels = QApplication::topLevelWidgets().size();
    for (qsizetype tried = 0; tried < panels && liesOnAnotherPanel(panel); ++tried) {
        at.ry() += WindowController::kCascadeStep;
        moveInsideScreen(panel, at);
    }
}

// A window manager frames a document window some time after it is shown and may move it then
// (below the toolbar, say); until it is done, what Qt reports of the window's frame can lack
// the frame or lag behind a move, and a panel placed beside it lands off by a frame's extents
// or beside a place the window left. For a while after the panel was placed, whenever the
// window's frame changes, the panel (once framed itself) is placed beside it again.
class BesideWindowOnceFramed : public QObject
{
public:
    BesideWindowOnceFramed(QWidget* panel, const QWidget* window, int gap)
        : QObject(panel), mPanel(panel), mWindow(window), mGap(gap), mPlacedBeside(window->frameGeometry())
    {
        setObjectName(kName);
        mTicks.setInterval(kTickMs);
        connect(&mTicks, &QTimer::timeout, this, &BesideWindowOnceFramed::check);
        mTicks.start();
        mWatch.setSingleShot(true);
        mWatch.setInterval(kFramingWatchMs);
        connect(&mWatch, &QTimer::timeout, this, &QObject::deleteLater);
        mWatch.start();
    }

    // Only the panel's last placement is watched.
    static void forgetEarlier(QWidget* panel)
    {
        for (QObject* earlier : panel->findChildren<QObject*>(kName, Qt::FindDirectChildrenOnly))
            delete earlier;
    }

private:
    static constexpr int kTickMs = 100;
    static constexpr QLatin1StringView kName{"besideWindowOnceFramed"};  // found by it, having no meta-object of its own

    void check()
    {
        if (!mWindow)
            return deleteLater();
        // A panel still being framed itself reports where it is no better than the window.
        const bool panelFramed = mPanel->isVisible() && mPanel->frameGeometry() != mPanel->geometry();
        if (!panelFramed || !mWindow->isVisible() || mWindow->frameGeometry() == mPlacedBeside)
            return;
        mPlacedBeside = mWindow->frameGeometry();
        placeBeside(mPanel, mWindow, mGap);
    }

    QWidget* mPanel;  // the parent: lives longer
    QPointer<const QWidget> mWindow;
    int mGap;
    QRect mPlacedBeside;  // the window's frame as the panel was last placed beside it
    QTimer mTicks;
    QTimer mWatch;
};

}  // namespace

void placeBesideWindow(QWidget* panel, const QWidget* mainWindow, int gap)
{
    if (!panel || !mainWindow)
        return;
    BesideWindowOnceFramed::forgetEarlier(panel);
    placeBeside(panel, mainWindow, gap);
    new BesideWindowOnceFramed(panel, mainWindow, gap);  // owned by the panel
}

void setControlsEnabled(std::initializer_list<QWidget*> controls, bool enabled)
{
    for (QWidget* control : controls)
        if (control)
            control->setEnabled(enabled);
}

}  // namespace quorvel
