// The settings panels' modal sessions as a user meets them: the panel opened by a double
// click is on screen (mapped, exposed, modal, active) for as long as its session runs.
// The program also runs on an X server under a window manager, where a window hidden
// and shown again at once could stay unmapped and leave the application unusable.
#include "support/InteractivePlot.h"
#include "support/wait_for_events.h"
#include "support/window_manager_state.h"

#include "plot/CAxisRangeWindow.h"
#include "plot/CCurveSettingsWindow.h"
#include "plot/CGraphCurve.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::InteractivePlot;
using quorvel::test::waitUntil;

namespace {

// What the running session's panel looked like once it had settled (or at the deadline).
struct PanelOnScreen
{
    bool running = false;
    bool exposed = false;
    bool modal = false;
    bool active = false;
    bool stillExposedLater = false;
};

bool settled(QWidget* panel)
{
    const QWindow* handle = panel->windowHandle();
    return handle && handle->isExposed() && QGuiApplication::modalWindow() == handle
           && QApplication::activeWindow() == panel;
}

// Waits in the running session, by the event loop's turns, until the panel is on screen
// (or the wait's bound has passed); looks again once the window system's pending events
// have come in; then presses OK.
void watchThenPressOK(CCurveSettingsWindow* controller, PanelOnScreen& seen)
{
    auto deadline = std::make_shared<QDeadlineTimer>(test::kEventWaitBoundMs);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [controller, &seen, deadline, poll] {
        QWidget* panel = controller->window();
        if (!settled(panel) && !deadline->hasExpired()) {
            QTimer::singleShot(10, *poll);
            return;
        }
        seen.running = controller->isRunningModal();
        seen.exposed = panel->windowHandle() && panel->windowHandle()->isExposed();
        seen.modal = QGuiApplication::modalWindow() == panel->windowHandle();
        seen.active = QApplication::activeWindow() == panel;
        QTimer::singleShot(0, [controller, &seen, poll] {
            QGuiApplication::sync();  // a round trip: what the server sent by now has arrived
            seen.stillExposedLater = controller->window()->windowHandle()->isExposed();
            controller->okButton()->click();
            *poll = nullptr;  // the last turn releases the loop's own reference
        });
    };
    QTimer::singleShot(0, *poll);
}

// Under a window manager the rounds are many, for a fault that shows now and then; the
// offscreen platform, which has no window manager to race, needs a few.
int modalRounds()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen") ? 3 : 20;
}

// A curve across the plot at y 50, for a double click at (5, 50) to open its settings panel.
void addCurveAcross(InteractivePlot& plot)
{
    auto curve = std::make_shared<CGraphCurve>();
    curve->setName(QStringLiteral("Isochore"));
    curve->addPoint(1.0f, 50.0f, false);
    curve->addPoint(9.0f, 50.0f, false);
    plot.view->addGraphObject(curve);
    plot.redraw();
}

} // namespace

TEST(ModalPanels, ACurveDoubleClickedRoundAfterRoundShowsItsSettingsPanelOnScreenEachTime)
{
    InteractivePlot plot;
    addCurveAcross(plot);
    CCurveSettingsWindow* controller = CCurveSettingsWindow::sharedCurvesSettingsCtroller();
    CAxisRangeWindow* axisRange = CAxisRangeWindow::sharedAxisRangeWindowCtroller();

    for (int run = 1; run <= modalRounds(); ++run) {
        SCOPED_TRACE(run);
        // As the user did it: Window > Show Axis Range, OK, then a double click on a curve.
        axisRange->showWindow();
        QWidget* axisWindow = axisRange->window();
        EXPECT_TRUE(waitUntil([axisWindow] { return axisWindow->windowHandle()->isExposed(); }));
        axisRange->setCurrentPlotView(plot.view);  // the test's plot is no document's main window
        axisRange->okButton()->click();
        EXPECT_FALSE(axisWindow->isVisible());
        EXPECT_TRUE(waitUntil([axisWindow] { return QApplication::activeWindow() != axisWindow; }))
            << "the focus leaves the hidden panel";
        PanelOnScreen seen;
        watchThenPressOK(controller, seen);
        QTest::mouseDClick(plot.view, Qt::LeftButton, {}, plot.widgetAt(5, 50));

        EXPECT_TRUE(seen.running);
        EXPECT_TRUE(seen.exposed) << "the panel of a running session is not on screen";
        EXPECT_TRUE(seen.modal);
        EXPECT_TRUE(seen.active);
        EXPECT_TRUE(seen.stillExposedLater);
        EXPECT_FALSE(controller->isRunningModal());
        EXPECT_FALSE(controller->window()->isVisible());
        ASSERT_EQ(QGuiApplication::modalWindow(), nullptr) << "a modal window outlived its session";
    }
}

TEST(ModalPanels, TheCurvePanelIsWideEnoughForItsTitle)
{
    QWidget* panel = CCurveSettingsWindow::sharedCurvesSettingsCtroller()->window();
    // A title bar holds the title and, typically, three buttons of about 24 points each.
    const int titleBarWidth = panel->fontMetrics().horizontalAdvance(panel->windowTitle()) + 3 * 24;
    EXPECT_GE(panel->minimumSizeHint().width(), titleBarWidth);
    EXPECT_GE(panel->sizeHint().width(), titleBarWidth);
}

// Under a window manager: the settings panel is kept with the window of its plot and, minimised,
// comes back at once, its session still running.
TEST(ModalPanels, TheSettingsPanelIsKeptWithItsPlotsWindowAndComesBackWhenMinimised)
{
    if (test::isOffscreen())
        GTEST_SKIP() << "only a window manager minimises";
    InteractivePlot plot;
    addCurveAcross(plot);
    QWidget* window = plot.view->window();
    window->activateWindow();
    ASSERT_TRUE(waitUntil([window] { return window->isActiveWindow(); }));
    CCurveSettingsWindow* controller = CCurveSettingsWindow::sharedCurvesSettingsCtroller();

    WId keptWith = 0;
    bool cameBack = false;
    QTimer::singleShot(0, [&] {
        QWidget* panel = controller->window();
        if (waitUntil([panel] { return settled(panel); })) {
            keptWith = test::transientFor(panel);
            panel->showMinimized();  // as the window manager's minimise button does
            cameBack = waitUntil([&] {
                return panel->windowHandle()->isExposed() && !test::isIconifiedForWindowManager(panel)
                       && !test::isIconifiedForWindowManager(window);
            });
            panel->showNormal();
        }
        controller->okButton()->click();
    });
    QTest::mouseDClick(plot.view, Qt::LeftButton, {}, plot.widgetAt(5, 50));
    EXPECT_EQ(keptWith, window->winId()) << "the panel is not kept with the plot's window";
    EXPECT_TRUE(cameBack) << "the panel stayed minimised";
    EXPECT_FALSE(controller->isRunningModal());
}
