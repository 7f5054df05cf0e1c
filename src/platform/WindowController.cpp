#include "platform/WindowController.h"

#include "platform/ActionNames.h"
#include "platform/Document.h"
#include "platform/MainWindowTracker.h"
#include "platform/ScreenPlacement.h"
#include "platform/TabOrder.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QTimer>
#include <QPoint>
#include <QPointer>
#include <QSettings>

#include <algorithm>
#include <optional>

namespace quorvel {

namespace {
const QString kFramesGroup = QStringLiteral("WindowFrames/");

struct Cascade
{
    QPointer<QWidget> anchor;  // new windows go below it
    QPoint topLeft;            // the first place, below the anchor
    QPoint columnTop;          // the first place of the column the cascade is in
    QPoint next;               // a step past the window opened last
};

Cascade& cascade()
{
    static Cascade shared;
    return shared;
}

constexpr QPoint kStep(WindowController::kCascadeStep, WindowController::kCascadeStep);

// Where the cascade starts: below its anchor window as it is now, or the screen's top-left corner.
QPoint cascadeTopLeft(const QRect& available)
{
    const QWidget* anchor = cascade().anchor;
    if (!anchor || !anchor->isVisible())
        return available.topLeft();
    const QRect frame = anchor->frameGeometry();
    return QPoint(std::max(available.left(), frame.left()),
                  std::max(available.top(), frame.bottom() + 1));
}

// The anchor's frame, empty when it is not on screen.
QRect anchorFrame()
{
    const QWidget* anchor = cascade().anchor;
    return anchor && anchor->isVisible() ? anchor->frameGeometry() : QRect();
}

// Moves the document window, when the anchor's frame covers it, to just below it, kept on screen.
void moveBelowAnchor(QWidget* window)
{
    const QRect anchor = anchorFrame();
    if (!anchor.isEmpty() && window != cascade().anchor && window->isVisible()
        && MainWindowTracker::canBecomeMain(window) && window->frameGeometry().intersects(anchor))
        moveInsideScreen(window, QPoint(window->frameGeometry().left(), anchor.bottom() + 1));
}

// A window manager frames a window some time after it was shown, and may move it to make
// room for its title bar, in more than one step and not always with a move Qt reports: for
// a few seconds after the anchor, or a new document window, is shown, the document windows
// its frame covers once it is framed go below it.
class BelowAnchorOnceFramed : public QObject
{
public:
    // Watching the anchor moves every document window it covers; watching a document window, that one.
    explicit BelowAnchorOnceFramed(QWidget* watched) : QObject(watched), mWindow(watched)
    {
        watched->installEventFilter(this);
        mTicks.setInterval(kTickMs);
        connect(&mTicks, &QTimer::timeout, this, &BelowAnchorOnceFramed::check);
        // Its own timer, gone with the window: nothing of a closed window waits out the watch.
        mWatch.setSingleShot(true);
        mWatch.setInterval(kFramingWatchMs);
        connect(&mWatch, &QTimer::timeout, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !mTicks.isActive()) {
            mTicks.start();
            mWatch.start();
        }
        return false;
    }

private:
    static constexpr int kTickMs = 100;

    void check()
    {
        if (!mWindow->isVisible() || mWindow->frameGeometry() == mWindow->geometry())
            return;
        if (mWindow != cascade().anchor)
            return moveBelowAnchor(mWindow);
        for (QWidget* other : QApplication::topLevelWidgets())
            moveBelowAnchor(other);
    }

    QWidget* mWindow;  // the parent: lives longer
    QTimer mTicks;
    QTimer mWatch;
};

// The frames of the other document windows on screen (any window that can become main).
QList<QRect> openWindowFrames(const QWidget* window)
{
    QList<QRect> frames;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && MainWindowTracker::canBecomeMain(other))
            frames << other->frameGeometry();
    return frames;
}

// A frame lies on an open window when their corners are within a step: the same place to the eye.
bool liesOnAnyOf(const QRect& frame, const QList<QRect>& others)
{
    return std::any_of(others.begin(), others.end(), [&](const QRect& other) {
        return (frame.topLeft() - other.topLeft()).manhattanLength() < WindowController::kCascadeStep;
    });
}

// The open windows a frame covers whole.
qsizetype coveredCount(const QRect& frame, const QList<QRect>& others)
{
    return std::count_if(others.begin(), others.end(), [&](const QRect& other) { return frame.contains(other); });
}

// A frame hides an open window when it lies on it or covers it whole.
bool hidesAnyOf(const QRect& frame, const QList<QRect>& others)
{
    return liesOnAnyOf(frame, others) || coveredCount(frame, others) > 0;
}

// Puts a new window at the cascade's first place from its next one that hides no open window,
// within the area below the anchor: a step right and down at a time, a new column a step right
// of the last one's top once the window would leave the area even at its smallest. The window
// shrinks to the room it has there. A window so large at its smallest that it covers some open
// window wherever it goes takes the place where it covers the fewest, lying on none. True when
// it was placed.
bool cascadeWindow(QWidget* window)
{
    Cascade& places = cascade();
    const QRect available = availableScreenGeometry(window);
    if (available.isEmpty())
        return false;
    const QPoint topLeft = cascadeTopLeft(available);
    if (topLeft != places.topLeft)
        places.next = places.columnTop = places.topLeft = topLeft;
    const QRect area(topLeft, available.bottomRight());
    const QSize frameExtra = frameExtraOf(window);
    const QSize smallest = smallestSizeOf(window) + frameExtra;
    const auto fits = [&](QPoint at) { return area.contains(QRect(at, smallest)); };
    const auto frameAt = [&](QPoint at) {
        const QSize room(area.right() + 1 - at.x(), area.bottom() + 1 - at.y());
        return QRect(at, (window->size() + frameExtra).boundedTo(room).expandedTo(smallest));
    };
    const QList<QRect> others = openWindowFrames(window);
    std::optional<QRect> best;  // lying on no window, covering the fewest
    QPoint at = places.next;
    // Bounded by the number of places the area holds.
    const int step = WindowController::kCascadeStep;
    const int placesInArea = (area.width() / step + 1) * (area.height() / step + 1);
    for (int tried = 0; tried < placesInArea; ++tried) {
        if (!fits(at)) {
            places.columnTop += QPoint(step, 0);
            if (!fits(places.columnTop))
                places.columnTop = topLeft;
            at = places.columnTop;
            if (!fits(at))
                break;  // larger than the area at its smallest
        }
        const QRect frame = frameAt(at);
        if (!liesOnAnyOf(frame, others) && (!best || coveredCount(frame, others) < coveredCount(*best, others)))
            best = frame;
        if (best && coveredCount(*best, others) == 0)
            break;
        at += kStep;
    }
    if (!best)
        return false;
    window->resize(best->size() - frameExtra);
    window->move(best->topLeft());
    places.next = best->topLeft() + kStep;
    return true;
}

// A new document window keeps the place remembered for it or given by its controller unless it
// would hide an open window there; else it takes the cascade's place (on a screen too small for
// any, the next place, the window kept on screen). The next window is cascaded from it.
// The open windows the anchor's frame covers go below it first: framed after they were placed,
// they would go there soon after, onto the place the new window took meanwhile.
void placeNewDocumentWindow(QWidget* window, bool placed)
{
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != window)
            moveBelowAnchor(other);
    const QRect frame(window->pos(), window->size() + frameExtraOf(window));
    const QRect available = availableScreenGeometry(window);
    const bool onScreen = available.isEmpty() || available.contains(frame);
    if (placed && onScreen && !frame.intersects(anchorFrame()) && !hidesAnyOf(frame, openWindowFrames(window))) {
        cascade().next = frame.topLeft() + kStep;
        return;
    }
    if (!cascadeWindow(window)) {
        moveInsideScreen(window, cascade().next);
        cascade().next += kStep;
    }
}

}  // namespace

void WindowController::setCascadeAnchor(QWidget* window)
{
    cascade().anchor = window;
    if (window)
        new BelowAnchorOnceFramed(window);  // owned by the anchor
}

QWidget* WindowController::cascadeAnchor()
{
    return cascade().anchor;
}

WindowController::WindowController(const QString& frameAutosaveName) : mFrameAutosaveName(frameAutosaveName)
{
    answerActions({{actionname::performClose, [this](QAction*) { return mWindow != nullptr; },
                    [this](QObject*) { close(); }}});
}

WindowController::~WindowController()
{
    destroyWindow();
}

void WindowController::destroyWindow()
{
    delete mWindow.data();
}

QWidget* WindowController::window()
{
    if (mWindow)
        return mWindow;
    mWindow = makeWindow();
    setWindowResponder(mWindow, this);
    mWindow->installEventFilter(this);
    if (!mFrameAutosaveName.isEmpty()) {
        const QByteArray frame = QSettings().value(kFramesGroup + mFrameAutosaveName).toByteArray();
        if (!frame.isEmpty())
            mRemembered = mWindow->restoreGeometry(frame);
    }
    synchronizeWindowTitleWithDocumentName();
    windowDidLoad();
    orderTabByLayout(mWindow);
    return mWindow;
}

void WindowController::showWindow()
{
    QWidget* w = window();
    if (!mShown && mDocument) {
        placeNewDocumentWindow(w, mRemembered || w->testAttribute(Qt::WA_Moved));
        new BelowAnchorOnceFramed(w);  // owned by the window
    }
    mShown = true;
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    const QPointer<QWidget> keyWindow = QApplication::activeWindow();
    w->show();
    w->raise();
    if (mActivatesWhenShown)
        w->activateWindow();
    else if (keyWindow && keyWindow != w)
        keyWindow->activateWindow();  // where the platform activates every window it shows
}

void WindowController::close()
{
    if (mWindow)
        mWindow->close();
}

Document* WindowController::document() const
{
    return mDocument;
}

void WindowController::setDocument(Document* document)
{
    mDocument = document;
    if (!document)
        return;
    connect(document, &Document::editedChanged, this, &WindowController::synchronizeWindowTitleWithDocumentName);
    connect(document, &Document::displayNameChanged, this,
            &WindowController::synchronizeWindowTitleWithDocumentName);
    synchronizeWindowTitleWithDocumentName();
}

void WindowController::setFixedWindowTitle(const QString& title)
{
    mFixedTitle = title;
    mHasFixedTitle = true;
    synchronizeWindowTitleWithDocumentName();
}

void WindowController::synchronizeWindowTitleWithDocumentName()
{
    if (!mWindow)
        return;
    if (mHasFixedTitle) {
        mWindow->setWindowTitle(mFixedTitle);
        return;
    }
    if (!mDocument)
        return;
    // "[*]" is where the window shows its modified marker.
    mWindow->setWindowTitle(windowTitleForDocumentDisplayName(mDocument->displayName()) + QStringLiteral("[*]"));
    mWindow->setWindowModified(mDocument->isDocumentEdited());
}

bool WindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mWindow && event->type() == QEvent::Close) {
        if (!mFrameAutosaveName.isEmpty())
            QSettings().setValue(kFramesGroup + mFrameAutosaveName, mWindow->saveGeometry());
        if (mShouldCloseDocument && mDocument && !mDocument->isClosing()) {
            if (!mDocument->canCloseDocument()) {
                event->ignore();
                return true;
            }
            mDocument->close();
        }
    }
    return QObject::eventFilter(watched, event);
}

Responder* WindowController::nextResponder() const
{
    return mDocument.data();
}

}  // namespace quorvel
