// The toolbar window as the user meets it, also under a window manager: active at launch with
// the splash on screen and once the splash has gone, its buttons reached by Tab, its Window menu
// listing the document windows (the splash is none) with the main one ticked, the panels placed
// clear of it; and the plot views showing the focus Tab gives them.

#include "support/wait_for_events.h"
#include "support/window_manager_state.h"
#include "workflow/support/RunningApplication.h"

#include "app/CAlphaBetaPlotDocument.h"
#include "app/CInclusionDataDocument.h"
#include "app/CPhaseDiagDocument.h"
#include "app/MySplashDocument.h"
#include "panels/CAlphaBetaPanel.h"
#include "panels/CPhaseDiagPanel.h"
#include "platform/ActionNames.h"
#include "plot/CPlotView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

using namespace quorvel;
using namespace quorvel::test;

// Texts in the failure messages as text.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Shown and drawn on the screen.
bool isExposed(const QWidget* window)
{
    return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

// Active for Qt and, under a window manager, for it too.
bool isActive(const QWidget* window)
{
    return window->isActiveWindow() && (isOffscreen() || isActiveForWindowManager(window));
}

struct ToolBarWindowTest : ::testing::Test
{
    RunningApplication app;

    void SetUp() override { app.start(); }
    void TearDown() override { app.stop(); }

    QWidget* toolBar() const { return app.toolBar.get(); }

    // File > New of the kind from the toolbar window; its window once on screen and active.
    template <class DocumentClass>
    QWidget* newDocumentWindow(const QString& action)
    {
        QWidget* window = windowOf(app.newDocument<DocumentClass>(action));
        EXPECT_NE(window, nullptr);
        if (window)
            window->activateWindow();  // a window manager activates a new window by itself, Qt's offscreen platform not
        if (window) {
            EXPECT_TRUE(waitUntil([window] { return isExposed(window) && isActive(window); })) << action.toStdString();
        }
        return window;
    }

    // The items of the toolbar's Window menu as it opens, after its commands.
    QList<QAction*> listedWindows() const
    {
        QMenu* menu = windowMenuOf(app.toolBar.get());
        emit menu->aboutToShow();
        QList<QAction*> listed;
        bool afterSeparator = false;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator())
                afterSeparator = true;
            else if (afterSeparator)
                listed << item;
        }
        return listed;
    }
};

TEST_F(ToolBarWindowTest, TheToolbarIsActiveAtLaunchAndOnceTheSplashHasGone)
{
    ASSERT_TRUE(waitUntil([this] { return isExposed(toolBar()) && isActive(toolBar()); }));
    // As main starts the application without a file: the splash document.
    Document* splash = app.controller->openUntitledDocumentAndDisplay(true);
    ASSERT_NE(dynamic_cast<MySplashDocument*>(splash), nullptr);
    QWidget* splashWindow = windowOf(splash);
    ASSERT_TRUE(waitUntil([splashWindow] { return isExposed(splashWindow); }));
    EXPECT_TRUE(waitUntil([this] { return isActive(toolBar()); })) << "the splash took the toolbar's place";
    EXPECT_FALSE(splashWindow->isActiveWindow());

    splash->close();
    settle();
    EXPECT_TRUE(app.controller->documents().isEmpty());
    EXPECT_TRUE(waitUntil([this] { return isActive(toolBar()); })) << "once the splash has gone";
}

TEST_F(ToolBarWindowTest, TheWindowMenuListsTheDocumentWindowsWithTheMainOneTicked)
{
    app.controller->openUntitledDocumentAndDisplay(true);  // the splash
    QWidget* diagram = newDocumentWindow<CPhaseDiagDocument>(actionname::newPhaseDiagDocument);
    ASSERT_NE(diagram, nullptr);

    // From the toolbar, the document window stays the main window.
    app.toolBar->activateWindow();
    ASSERT_TRUE(waitUntil([this] { return isActive(toolBar()); }));
    const QList<QAction*> listed = listedWindows();
    ASSERT_EQ(listed.size(), 1) << "the splash is no document window";
    EXPECT_EQ(listed.front()->text(), diagram->windowTitle().remove("[*]"));
    EXPECT_TRUE(listed.front()->isChecked()) << "the main window is ticked";
    for (QAction* item : listed)
        EXPECT_FALSE(item->text().trimmed().isEmpty()) << "an unlabelled item";
}

TEST_F(ToolBarWindowTest, TabReachesEveryToolbarButton)
{
    QStringList buttons;
    for (QAction* item : app.toolBar->findChild<QToolBar*>()->actions())
        if (!item->isSeparator())
            buttons << item->text();
    ASSERT_EQ(buttons.size(), 7);

    app.toolBar->activateWindow();
    ASSERT_TRUE(waitUntil([this] { return isActive(toolBar()); }));
    QStringList reached;
    for (int press = 0; press < 2 * buttons.size() && reached.size() < buttons.size(); ++press) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : toolBar(), Qt::Key_Tab);
        if (auto* button = qobject_cast<QToolButton*>(QApplication::focusWidget()); button && button->defaultAction())
            if (!reached.contains(button->defaultAction()->text()))
                reached << button->defaultAction()->text();
    }
    // The walk may start at any button: from the first one on, they come in the order they stand.
    std::rotate(reached.begin(), std::find(reached.begin(), reached.end(), buttons.front()), reached.end());
    EXPECT_EQ(reached, buttons);
}

// A phase-diagram window moved up to the top of the screen, over the toolbar: its panel, beside
// it, goes below the toolbar, leaving its buttons ("Axis Range" last) uncovered.
TEST_F(ToolBarWindowTest, ThePanelsKeepClearOfTheToolbar)
{
    ASSERT_TRUE(waitUntil([this] { return isExposed(toolBar()); }));
    QWidget* moved = newDocumentWindow<CPhaseDiagDocument>(actionname::newPhaseDiagDocument);
    newDocumentWindow<CAlphaBetaPlotDocument>(actionname::newAlphaBetaPlotDocument);
    QWidget* other = newDocumentWindow<CPhaseDiagDocument>(actionname::newPhaseDiagDocument);
    ASSERT_TRUE(moved && other);
    QWidget* panels[] = {CAlphaBetaPanel::sharedAlphaBetaPanelCtroller()->window(),
                         CPhaseDiagPanel::sharedPhaseDiagPanelCtroller()->window()};
    ASSERT_TRUE(waitUntil([&] { return isExposed(panels[0]) && isExposed(panels[1]); }));

    const QPoint top = moved->screen()->availableGeometry().topLeft();
    moved->move(top);
    ASSERT_TRUE(waitUntil([moved, top] { return moved->frameGeometry().topLeft() == top; }));
    const QPoint before = panels[1]->frameGeometry().topLeft();
    moved->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return isActive(moved) && panels[1]->frameGeometry().topLeft() != before; }))
        << "the panel follows the main window";
    // It gets there in more than one move (beside the window, then below the toolbar once the
    // window manager has framed it): the first move is not yet its place.
    for (QWidget* panel : panels)
        EXPECT_TRUE(waitUntil([this, panel] { return !panel->frameGeometry().intersects(toolBar()->frameGeometry()); }))
            << panel->windowTitle().toStdString() << " covers the toolbar";
}

TEST_F(ToolBarWindowTest, APlotViewShowsTheFocusTabGivesIt)
{
    // The inclusion editor's plot, the stop after the volume points' button.
    QWidget* editor = newDocumentWindow<CInclusionDataDocument>(actionname::newInclusionDataDocument);
    ASSERT_NE(editor, nullptr);
    auto* plot = editor->findChild<CPlotView*>();
    QAbstractButton* addPoint = nullptr;
    for (QAbstractButton* button : editor->findChildren<QAbstractButton*>())
        if (button->text() == "Add point")
            addPoint = button;
    ASSERT_TRUE(plot && addPoint);
    addPoint->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([addPoint] { return addPoint->hasFocus(); }));
    settle();
    const QImage unfocused = plot->grab().toImage();

    QTest::keyClick(addPoint, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([plot] { return plot->hasFocus(); }));
    EXPECT_NE(plot->grab().toImage(), unfocused) << "the focus is not seen";
}

}  // namespace
