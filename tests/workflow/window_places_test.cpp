// Windows where the user put them, also under a window manager: the first document window of
// a launch goes below the toolbar's frame once the window manager has framed the toolbar,
// whether a document was named on the command line or opened later, on the first launch and
// on the next one (where its place is remembered); the toolbar stays where the user moved it,
// when it becomes active again and at the next launch.
#include "support/refusal_text.h"
#include "support/wait_for_events.h"
#include "support/window_manager_state.h"
#include "workflow/support/RunningApplication.h"

#include "app/CAlphaBetaPlotDocument.h"
#include "app/CInclusionDataDocument.h"
#include "app/CPhaseDiagDocument.h"
#include "app/DocumentTypes.h"
#include "panels/CAlphaBetaPanel.h"
#include "panels/CPhaseDiagPanel.h"
#include "platform/ActionNames.h"
#include "platform/WindowController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

bool isExposed(const QWidget* window)
{
    return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

// Under a window manager, framed (its frame larger than the window); on the offscreen platform, shown.
bool isFramed(const QWidget* window)
{
    return isExposed(window) && (isOffscreen() || window->frameGeometry() != window->geometry());
}

// Waits until the window and the toolbar are framed and their places settled, then tells
// whether the window's frame keeps clear of the toolbar's.
::testing::AssertionResult clearOfTheToolbar(QWidget* window, QWidget* toolBar)
{
    if (!waitUntil([&] { return isFramed(window) && isFramed(toolBar); }))
        return ::testing::AssertionFailure() << "never framed";
    waitUntil([&] { return !window->frameGeometry().intersects(toolBar->frameGeometry()); });
    settle();
    const QRect frame = window->frameGeometry();
    const QRect bar = toolBar->frameGeometry();
    if (frame.intersects(bar))
        return ::testing::AssertionFailure() << "window y " << frame.top() << "-" << frame.bottom() << " over toolbar y "
                                             << bar.top() << "-" << bar.bottom();
    return ::testing::AssertionSuccess();
}

class WindowPlaces : public ::testing::Test {
protected:
    void TearDown() override { app.stop(); }

    // A saved inclusion document, as a user names on the command line.
    QString savedDocument()
    {
        const QString path = files.filePath(QStringLiteral("inclusions.inc"));
        if (!QFile::exists(path)) {
            std::unique_ptr<Document> document = app.controller->makeUntitledDocumentOfType(DocumentTypes::InclusionData);
            QString error;
            EXPECT_TRUE(test::holdsValue(document->writeToFile(path), &error)) << error.toStdString();
        }
        return path;
    }
    // What main does with a document argument: opened at once, the toolbar just shown.
    QWidget* launchWith(const QString& path)
    {
        app.start();
        return windowOf(app.controller->openDocumentWithContentsOfFile(path, true));
    }
    void relaunch()
    {
        app.stop();
        app.start();
    }

    QTemporaryDir files;
    RunningApplication app;
};

}  // namespace

TEST_F(WindowPlaces, ADocumentNamedAtLaunchGoesBelowTheToolbarOnEveryLaunch)
{
    app.start();
    const QString path = savedDocument();
    app.stop();
    QWidget* window = launchWith(path);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(clearOfTheToolbar(window, app.toolBar.get())) << "first launch";

    app.stop();  // the place is remembered
    window = launchWith(path);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(clearOfTheToolbar(window, app.toolBar.get())) << "next launch";
}

TEST_F(WindowPlaces, ADocumentOpenedAfterALaunchWithoutOneGoesBelowTheToolbar)
{
    app.start();
    const QString path = savedDocument();
    QWidget* window = windowOf(app.controller->openDocumentWithContentsOfFile(path, true));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(clearOfTheToolbar(window, app.toolBar.get()));
    // Its remembered place put over the toolbar, as a window moved there and closed leaves it.
    window->move(app.toolBar->frameGeometry().topLeft());
    settle();
    relaunch();
    window = windowOf(app.controller->openDocumentWithContentsOfFile(path, true));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(clearOfTheToolbar(window, app.toolBar.get())) << "a remembered place over the toolbar is not taken";
}

TEST_F(WindowPlaces, TheToolbarStaysWhereTheUserMovedItAndComesBackThere)
{
    app.start();
    QWidget* toolBar = app.toolBar.get();
    ASSERT_TRUE(waitUntil([&] { return isFramed(toolBar); }));
    const QRect room = toolBar->screen()->availableGeometry();
    const QPoint place = room.topLeft() + QPoint(0, 120);
    toolBar->move(place);  // what a drag by its title bar ends with
    ASSERT_TRUE(waitUntil([&] { return toolBar->frameGeometry().topLeft() == place; }));
    QWidget* document = windowOf(app.newDocument<CInclusionDataDocument>(actionname::newInclusionDataDocument));
    ASSERT_NE(document, nullptr);
    document->activateWindow();
    waitUntil([&] { return document->isActiveWindow(); });
    toolBar->activateWindow();  // a click on its title bar
    waitUntil([&] { return toolBar->isActiveWindow(); });
    settle();
    EXPECT_EQ(toolBar->frameGeometry().topLeft(), place) << "activation leaves it where it is";

    relaunch();
    toolBar = app.toolBar.get();
    ASSERT_TRUE(waitUntil([&] { return isFramed(toolBar); }));
    waitUntil([&] { return toolBar->frameGeometry().topLeft() == place; });
    EXPECT_EQ(toolBar->frameGeometry().topLeft(), place) << "the next launch puts it back";
}

namespace {

// The file dialog on screen; none when no file dialog shows.
QFileDialog* shownFileDialog()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// The window's frame as the window manager drew it, read from the X server (Qt's frameGeometry()
// can keep a frame it read while the window manager was still framing the window, until the
// window moves); the window itself on the offscreen platform. Empty while not framed.
QRect frameOnScreen(const QWidget* window)
{
    if (!isExposed(window))
        return {};
    return frameAsShown(window);
}

// The Open dialog as the window manager placed it once framed and still for a moment, the Open
// item chosen in `from`; cancelled then, or after 15 s whatever its state. Null when no dialog
// showed framed and still.
QRect openDialogPlaceFrom(QWidget* from)
{
    QRect placed;
    QRect last;
    int stillTicks = 0;
    int ticks = 0;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QFileDialog* dialog = shownFileDialog();
        if (++ticks > 300) {
            if (dialog)
                dialog->reject();
            return;
        }
        const QRect frame = dialog ? frameOnScreen(dialog) : QRect();
        if (frame.isEmpty())
            return;
        stillTicks = frame == last ? stillTicks + 1 : 0;
        last = frame;
        if (stillTicks < 6)
            return;
        placed = last;
        dialog->reject();
    });
    watch.start();
    choose(from, actionname::openDocument);
    return placed;
}

std::string placeText(const QRect& frame)
{
    return QStringLiteral("%1,%2 %3 x %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()).toStdString();
}

}  // namespace

// File > Open shows its dialog over the main window, from its own menu or from the toolbar's,
// clear of the toolbar; with no document window, over the screen's middle: never at the
// screen's top-left over the toolbar.
TEST_F(WindowPlaces, TheOpenDialogOpensOverTheMainWindowClearOfTheToolbar)
{
    app.start();
    QWidget* toolBar = app.toolBar.get();
    ASSERT_TRUE(waitUntil([toolBar] { return isFramed(toolBar); }));
    const QRect screen = toolBar->screen()->availableGeometry();
    const QRect alone = openDialogPlaceFrom(toolBar);
    ASSERT_FALSE(alone.isNull()) << "no Open dialog";
    EXPECT_LE((alone.center() - screen.center()).manhattanLength(), screen.height() / 4)
        << "dialog at " << placeText(alone) << " on a screen " << placeText(screen);

    QWidget* window = windowOf(app.newDocument<CInclusionDataDocument>(actionname::newInclusionDataDocument));
    ASSERT_TRUE(clearOfTheToolbar(window, toolBar));
    window->activateWindow();
    ASSERT_TRUE(waitUntil([window] { return window->isActiveWindow(); }));
    for (QWidget* from : {window, toolBar}) {
        SCOPED_TRACE(from == window ? "from the document's window" : "from the toolbar");
        const QRect placed = openDialogPlaceFrom(from);
        ASSERT_FALSE(placed.isNull()) << "no Open dialog";
        EXPECT_TRUE(frameOnScreen(window).contains(placed.center()))
            << "dialog at " << placeText(placed) << "; the main window at " << placeText(frameOnScreen(window));
        EXPECT_FALSE(placed.intersects(frameOnScreen(toolBar))) << "dialog at " << placeText(placed) << " over the toolbar";
    }
}

namespace {

// Waits until the frames the window manager drew of the windows have all stayed the same for a
// second; answers whether they did.
bool framesSettle(const QList<QWidget*>& windows)
{
    QList<QRect> last;
    QElapsedTimer still;
    return waitUntil([&] {
        QList<QRect> now;
        for (const QWidget* window : windows)
            now << frameOnScreen(window);
        if (now.contains(QRect()) || now != last) {
            last = now;
            still.start();
            return false;
        }
        return still.elapsed() >= 1000;
    });
}

}  // namespace

// The toolbar and the first document window framed late, as by a window manager kept busy on a
// loaded machine, the next document opened the moment the toolbar's frame is known: the two
// document windows go below the toolbar a cascade step apart, and each inspector panel lies
// beside its document's window as the window manager drew it (the tops aligned).
TEST_F(WindowPlaces, WindowsOpenedWhileTheWindowManagerIsBusyKeepApartWithTheirPanelsBeside)
{
    WindowManagerPause busy;
    app.start();
    if (!busy.holds())
        GTEST_SKIP() << "needs a window manager to hold still";
    QWidget* diagram = windowOf(app.newDocument<CPhaseDiagDocument>(actionname::newPhaseDiagDocument));
    ASSERT_NE(diagram, nullptr);
    busy.resume();
    QWidget* toolBar = app.toolBar.get();
    ASSERT_TRUE(waitUntil([toolBar] { return toolBar->frameGeometry() != toolBar->geometry(); }));
    QWidget* plot = windowOf(app.newDocument<CAlphaBetaPlotDocument>(actionname::newAlphaBetaPlotDocument));
    ASSERT_NE(plot, nullptr);
    QWidget* alphaBetaPanel = CAlphaBetaPanel::sharedAlphaBetaPanelCtroller()->window();
    QWidget* phaseDiagPanel = CPhaseDiagPanel::sharedPhaseDiagPanelCtroller()->window();
    // The panels outlive the case: hidden after it, as the next case finds them at launch.
    const auto hidePanels = qScopeGuard([&] {
        alphaBetaPanel->hide();
        phaseDiagPanel->hide();
    });
    ASSERT_TRUE(waitUntil([plot] { return plot->isActiveWindow(); })) << "the plot's window never became main";
    ASSERT_TRUE(framesSettle({toolBar, diagram, plot, alphaBetaPanel, phaseDiagPanel}));

    const QRect bar = frameOnScreen(toolBar);
    const QRect diagramFrame = frameOnScreen(diagram);
    const QRect plotFrame = frameOnScreen(plot);
    EXPECT_FALSE(diagramFrame.intersects(bar)) << "the diagram at " << placeText(diagramFrame);
    EXPECT_FALSE(plotFrame.intersects(bar)) << "the plot at " << placeText(plotFrame);
    EXPECT_GE((plotFrame.topLeft() - diagramFrame.topLeft()).manhattanLength(), WindowController::kCascadeStep)
        << "the plot at " << placeText(plotFrame) << " lies on the diagram at " << placeText(diagramFrame);
    const struct
    {
        const char* panel;
        QWidget* window;
        QRect beside;
        int gap;
    } panels[] = {{"the phase-diagram panel", phaseDiagPanel, diagramFrame, 0},
                  {"the alpha-beta panel", alphaBetaPanel, plotFrame, CAlphaBetaPanel::kGapToMainWindow}};
    for (const auto& panel : panels)
        EXPECT_EQ(frameOnScreen(panel.window).topLeft(), QPoint(panel.beside.right() + 1 + panel.gap, panel.beside.top()))
            << panel.panel << " at " << placeText(frameOnScreen(panel.window)) << " beside " << placeText(panel.beside);
}
