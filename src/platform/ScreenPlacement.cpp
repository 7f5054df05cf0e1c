#include "platform/ScreenPlacement.h"

#include "platform/MainWindowTracker.h"

#include <QApplication>
#include <QList>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace quorvel {

namespace {
// What a window manager's frame typically adds around a window: borders and a title bar.
const QSize kTypicalFrameExtra(2 * 4, 30 + 4);
}  // namespace

QSize frameExtraOf(const QWidget* window)
{
    const QSize known = window->frameGeometry().size() - window->size();
    return window->isVisible() || window->testAttribute(Qt::WA_WState_ExplicitShowHide) ? known
                                                                                       : known.expandedTo(kTypicalFrameExtra);
}

QSize smallestSizeOf(const QWidget* window)
{
    return window->minimumSize().expandedTo(window->minimumSizeHint());
}

QRect availableScreenGeometry(const QWidget* window)
{
    const QScreen* screen = window && window->isVisible() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void fitInsideScreen(QWidget* window)
{
    const QRect available = availableScreenGeometry(window);
    if (!window || available.isEmpty())
        return;
    const QSize frameExtra = frameExtraOf(window);
    const QSize smallest = smallestSizeOf(window);
    const QSize fitting = window->size().boundedTo(available.size() - frameExtra).expandedTo(smallest);
    if (fitting != window->size())
        window->resize(fitting);
    const QSize frame = fitting + frameExtra;
    const QPoint at = window->frameGeometry().topLeft();
    const int x = std::max(available.left(), std::min(at.x(), available.right() + 1 - frame.width()));
    const int y = std::max(available.top(), std::min(at.y(), available.bottom() + 1 - frame.height()));
    if (QPoint(x, y) != at)
        window->move(x, y);
}

void moveInsideScreen(QWidget* window, QPoint topLeft)
{
    if (!window)
        return;
    window->move(topLeft);
    fitInsideScreen(window);
}

namespace {

// The frames of the floating panels on screen.
QList<QRect> floatingPanelFrames(const QWidget* besides)
{
    QList<QRect> frames;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window != besides && window->isVisible() && MainWindowTracker::isFloatingPanel(window))
            frames << window->frameGeometry();
    return frames;
}

bool coversAny(const QRect& frame, const QList<QRect>& frames)
{
    return std::ranges::any_of(frames, [&frame](const QRect& other) { return frame.intersects(other); });
}

}  // namespace

void placeClearOfFloatingPanels(QWidget* window, const QWidget* over)
{
    const QRect screen = availableScreenGeometry(over ? over : window);
    if (!window || screen.isEmpty())
        return;
    const QSize frameSize = window->size().expandedTo(window->sizeHint()) + frameExtraOf(window);
    const QPoint middle = (over ? over->frameGeometry() : screen).center();
    const QPoint wanted = middle - QPoint(frameSize.width() / 2, frameSize.height() / 2);
    const QList<QRect> panels = floatingPanelFrames(window);
    // Every place of the screen a step apart: the one clear of the panels nearest the middle.
    constexpr int kStep = 16;
    std::optional<QPoint> best;
    for (int y = screen.top(); y + frameSize.height() <= screen.bottom() + 1; y += kStep)
        for (int x = screen.left(); x + frameSize.width() <= screen.right() + 1; x += kStep) {
            const QPoint at(x, y);
            if (coversAny(QRect(at, frameSize), panels))
                continue;
            if (!best || (at - wanted).manhattanLength() < (*best - wanted).manhattanLength())
                best = at;
        }
    moveInsideScreen(window, best.value_or(wanted));
}

}  // namespace quorvel
