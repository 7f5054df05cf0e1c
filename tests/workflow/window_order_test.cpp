// Which window is in front, under a window manager: the panel of the main window's document
// above the other panel, whichever document came last and after a question closes; the log
// window brought to the front by Show Log and by every Log and report button, over a maximised
// window and over the panels, until the user clicks a document window.

#include "support/message_box_answers.h"
#include "support/wait_for_events.h"
#include "support/window_manager_state.h"
#include "workflow/support/RunningApplication.h"

#include "app/CAlphaBetaPlotDocument.h"
#include "app/CFluidModelDataDocument.h"
#include "app/CInclusionDataDocument.h"
#include "app/CPhaseDiagDocument.h"
#include "app/CalculationLog.h"
#include "panels/CAlphaBetaPanel.h"
#include "panels/CFluidPropertiesPanel.h"
#include "panels/CPhaseDiagPanel.h"
#include "panels/NumberField.h"
#include "platform/ActionNames.h"
#include "platform/AlertService.h"
#include "platform/Responder.h"
#include "platform/WindowController.h"
#include "plot/CAxisRangeWindow.h"
#include "platform/ScreenPlacement.h"
#include "widgets/CLogWindow.h"

#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

using namespace quorvel;
using namespace quorvel::test;

namespace {

QString nameOf(const QWidget* window)
{
    return window->objectName().isEmpty() ? window->windowTitle() : window->objectName();
}

// Shown and drawn on the screen.
bool isExposed(const QWidget* window)
{
    return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

// Active for Qt and for the window manager.
bool isActive(const QWidget* window)
{
    return window->isActiveWindow() && isActiveForWindowManager(window);
}

struct WindowOrder : ::testing::Test
{
    RunningApplication app;
    QWidget* alphaBetaPanel = nullptr;
    QWidget* phaseDiagPanel = nullptr;

    void SetUp() override
    {
        if (isOffscreen())
            GTEST_SKIP() << "the offscreen platform keeps no stacking order";
        app.start();
        alphaBetaPanel = CAlphaBetaPanel::sharedAlphaBetaPanelCtroller()->window();
        phaseDiagPanel = CPhaseDiagPanel::sharedPhaseDiagPanelCtroller()->window();
    }
    void TearDown() override
    {
        if (!isOffscreen())
            app.stop();
    }

    // File > New of the kind from the toolbar window, chosen by the user's click; its window
    // once on screen and active.
    template <class DocumentClass>
    QWidget* newDocumentWindow(const QString& action)
    {
        QTest::mouseClick(app.toolBar.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        QWidget* window = windowOf(app.newDocument<DocumentClass>(action));
        EXPECT_NE(window, nullptr);
        if (window) {
            EXPECT_TRUE(waitUntil([window] { return isExposed(window) && isActive(window); })) << action.toStdString();
        }
        return window;
    }

    // Makes the window active as a click on it does, and waits until it is: the click reaches
    // the window, whose window manager raises it (asked here as the window's own raise, which
    // the window manager carries out in order with the program's) and activates it.
    static void bringForward(QWidget* window)
    {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        window->raise();
        ASSERT_TRUE(activateAsUser(window));
        ASSERT_TRUE(waitUntil([window] { return isActive(window); }))
            << nameOf(window).toStdString() << (isExposed(window) ? "" : ", not on screen,") << " while "
            << (QApplication::activeWindow() ? nameOf(QApplication::activeWindow()).toStdString() : "no window")
            << " is the key window";
    }

    static testing::AssertionResult comesAbove(const QWidget* upper, const QList<const QWidget*>& lower)
    {
        const bool above = waitUntil([&] {
            for (const QWidget* window : lower)
                if (!isStackedAbove(upper, window))
                    return false;
            return true;
        });
        if (above)
            return testing::AssertionSuccess();
        testing::AssertionResult failure = testing::AssertionFailure();
        failure << nameOf(upper).toStdString() << " is not above";
        for (const QWidget* window : lower)
            if (!isStackedAbove(upper, window))
                failure << " " << nameOf(window).toStdString();
        return failure;
    }
};

TEST_F(WindowOrder, ThePanelOfTheMainWindowsDocumentIsAboveTheOtherPanel)
{
    // Both orders of opening; each time the document opened last is main.
    for (const bool plotLast : {true, false}) {
        SCOPED_TRACE(plotLast ? "phase diagram, then alpha-beta plot" : "alpha-beta plot, then phase diagram");
        QWidget* diagram = nullptr;
        QWidget* plot = nullptr;
        for (int opened = 0; opened < 2; ++opened) {
            if ((opened == 1) == plotLast)
                plot = newDocumentWindow<CAlphaBetaPlotDocument>(actionname::newAlphaBetaPlotDocument);
            else
                diagram = newDocumentWindow<CPhaseDiagDocument>(actionname::newPhaseDiagDocument);
        }
        ASSERT_TRUE(diagram && plot);
        ASSERT_TRUE(waitUntil([this] { return isExposed(alphaBetaPanel) && isExposed(phaseDiagPanel); }));
        const auto mainPanelInFront = [&](QWidget* main) {
            QWidget* panel = main == plot ? alphaBetaPanel : phaseDiagPanel;
            return comesAbove(panel, {panel == alphaBetaPanel ? phaseDiagPanel : alphaBetaPanel, plot, diagram});
        };

        EXPECT_TRUE(mainPanelInFront(plotLast ? plot : diagram)) << "after the New command";
        // The frames the window manager drew: Qt's may still lack the frame of a panel just framed.
        ASSERT_TRUE(waitUntil([this] {
            return !frameAsShown(alphaBetaPanel).isEmpty() && !frameAsShown(phaseDiagPanel).isEmpty();
        }));
        const QPoint apart = frameAsShown(alphaBetaPanel).topLeft() - frameAsShown(phaseDiagPanel).topLeft();
        EXPECT_GE(apart.manhattanLength(), WindowController::kCascadeStep) << "the panels lie on each other";

        QWidget* other = plotLast ? diagram : plot;
        ASSERT_NO_FATAL_FAILURE(bringForward(other));
        EXPECT_TRUE(mainPanelInFront(other)) << "the other document made main";

        // A question over the main window, answered: its panel stays in front.
        {
            MessageBoxAnswers answers({BoxKey::Return});
            AlertService::current().run(Alert{.message = QStringLiteral("A question"), .window = other});
            ASSERT_EQ(answers.questions().size(), 1);
        }
        ASSERT_TRUE(waitUntil([other] { return isActive(other); }));
        EXPECT_TRUE(mainPanelInFront(other)) << "after a question";

        QWidget* first = other == plot ? diagram : plot;
        ASSERT_NO_FATAL_FAILURE(bringForward(first));
        EXPECT_TRUE(mainPanelInFront(first)) << "the first document made main again";

        for (Document* document : app.controller->documents())
            document->close();
        settle();
    }
}

TEST_F(WindowOrder, ShowLogAndEveryReportBringTheLogInFrontOfTheWindowsAndPanels)
{
    QWidget* diagram = newDocumentWindow<CPhaseDiagDocument>(actionname::newPhaseDiagDocument);
    QWidget* plot = newDocumentWindow<CAlphaBetaPlotDocument>(actionname::newAlphaBetaPlotDocument);
    ASSERT_TRUE(diagram && plot);
    ASSERT_TRUE(waitUntil([this] { return isExposed(alphaBetaPanel) && isExposed(phaseDiagPanel); }));
    QWidget* log = CLogWindow::sharedLogWindowCtroller()->window();
    QList<const QWidget*> others{alphaBetaPanel, phaseDiagPanel, plot, diagram};
    QAction showLog;
    setActionName(&showLog, actionname::showLogWindow);
    // The user clicks the log, then the plot.
    const auto coverTheLog = [&] {
        ASSERT_NO_FATAL_FAILURE(bringForward(log));
        ASSERT_NO_FATAL_FAILURE(bringForward(plot));
        ASSERT_TRUE(comesAbove(plot, {log})) << "the log is not covered";
    };

    // Show Log, from the menu, its shortcut and the toolbar's button, shown or covered.
    const struct
    {
        const char* way;
        std::function<void()> showTheLog;
    } ways[] = {
        {"Window > Show Log",
         [&] {
             EXPECT_TRUE(validateMenuItem(&showLog, plot)) << "Show Log is enabled";
             EXPECT_TRUE(sendAction(&showLog, plot));
         }},
        {"Ctrl+L", [&] { QTest::keyClick(plot, Qt::Key_L, Qt::ControlModifier); }},
        {"the toolbar's Show Log",
         [&] {
             for (QAction* item : app.toolBar->findChildren<QAction*>())
                 if (actionNameOf(item) == actionname::showLogWindow)
                     item->trigger();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        if (log->isVisible()) {
            ASSERT_NO_FATAL_FAILURE(coverTheLog());
        }
        way.showTheLog();
        EXPECT_TRUE(waitUntil([log] { return isActive(log); })) << "the log is not the key window";
        EXPECT_TRUE(comesAbove(log, others));
    }

    // The fluid model editor's report from the editor maximised over the log: the log comes in
    // front, the keyboard stays in the editor.
    QWidget* editor = newDocumentWindow<CFluidModelDataDocument>(actionname::newFluidModelDocument);
    ASSERT_NE(editor, nullptr);
    editor->findChild<QPushButton*>(QStringLiteral("mFluidAddButton"))->click();
    editor->showMaximized();
    ASSERT_TRUE(waitUntil([editor] { return editor->isMaximized() && isActive(editor); }));
    ASSERT_TRUE(comesAbove(editor, {log})) << "the maximised editor does not cover the log";
    editor->findChild<QPushButton*>(QStringLiteral("mLogButton"))->click();
    EXPECT_TRUE(comesAbove(log, {editor, alphaBetaPanel, phaseDiagPanel}));
    EXPECT_TRUE(isActive(editor));
    editor->showNormal();

    // A report written once a question is answered, as a grid is once its folder is chosen:
    // the panels raised back over the plot stay under the log.
    ASSERT_NO_FATAL_FAILURE(coverTheLog());
    {
        MessageBoxAnswers answers({BoxKey::Return});
        AlertService::current().run(Alert{.message = QStringLiteral("Choose"), .window = plot});
        ASSERT_EQ(answers.questions().size(), 1);
    }
    logReport("Grid written to a folder\n");
    ASSERT_TRUE(waitUntil([plot] { return isActive(plot); }));
    EXPECT_TRUE(comesAbove(log, {alphaBetaPanel, phaseDiagPanel, plot}));
    EXPECT_TRUE(comesAbove(alphaBetaPanel, {plot, phaseDiagPanel})) << "the plot's panel under the log only";

    // Chosen by the user, the plot goes over the log again and its panel with it.
    ASSERT_NO_FATAL_FAILURE(coverTheLog());
    EXPECT_TRUE(comesAbove(alphaBetaPanel, {log, plot}));
}

// Shows the tab page a control lies on, as a click on its tab does.
void showPageOf(QWidget* control)
{
    for (QWidget* page = control; page->parentWidget() && page->parentWidget()->parentWidget(); page = page->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()); tabs && tabs->indexOf(page) >= 0) {
            tabs->setCurrentWidget(page);
            return;
        }
}

// A number typed into a panel's field and taken, as when the user leaves it.
void type(QWidget* window, const char* field, const QString& text)
{
    auto* typed = window->findChild<NumberField*>(QLatin1String(field));
    ASSERT_NE(typed, nullptr) << field;
    typed->setText(text);
    typed->takeTypedText();
}

// Every button that writes a report to the log, clicked in its panel or window with the panels on
// screen: once what the click does has come through the window manager (the Fluids page gives
// the keyboard to the plot window), the log is above every panel and document window.
TEST_F(WindowOrder, EveryLogAndReportButtonBringsTheLogInFrontOfThePanels)
{
    auto* diagramDocument = app.newDocument<CPhaseDiagDocument>(actionname::newPhaseDiagDocument);
    auto* plotDocument = app.newDocument<CAlphaBetaPlotDocument>(actionname::newAlphaBetaPlotDocument);
    auto* editorDocument = app.newDocument<CFluidModelDataDocument>(actionname::newFluidModelDocument);
    ASSERT_TRUE(diagramDocument && plotDocument && editorDocument);
    QWidget* diagram = windowOf(diagramDocument);
    QWidget* plot = windowOf(plotDocument);
    QWidget* editor = windowOf(editorDocument);
    for (QWidget* window : {diagram, plot, editor})
        ASSERT_TRUE(waitUntil([window] { return isExposed(window); })) << nameOf(window).toStdString();
    editor->findChild<QPushButton*>(QStringLiteral("mFluidAddButton"))->click();
    CFluidPropertiesPanel* properties = CFluidPropertiesPanel::sharedFluidPropertiesPanel();
    QWidget* log = CLogWindow::sharedLogWindowCtroller()->window();

    const struct
    {
        const char* button;
        QWidget* main;  // the document window the user works in
        std::function<QAbstractButton*()> prepare;
        QWidget* keyboardAfter;
    } buttons[] = {
        {"the alpha-beta panel's Log on its Fluids page", plot,
         [&]() -> QAbstractButton* {
             CAlphaBetaPanel::sharedAlphaBetaPanelCtroller()->selectTabViewIndex(AlphaBetaPanelPage::Fluids);
             type(alphaBetaPanel, "mAlphaFluidsEditField", QStringLiteral("0.3"));
             type(alphaBetaPanel, "mBetaFluidsEditField", QStringLiteral("0.05"));
             return alphaBetaPanel->findChild<QPushButton*>(QStringLiteral("mLogButton"));
         },
         plot},
        {"the fluid-properties panel's stock-tank Write to log", plot,
         [&] { return properties->controls().logButton; }, properties->window()},
        {"the fluid-properties panel's bulk Write to log", plot,
         [&] { return properties->controls().logButton1; }, properties->window()},
        {"the fluid-properties panel's flash Write to log", plot,
         [&] { return properties->controls().logButton2; }, properties->window()},
        {"the phase-diagram panel's Log on its aqueous page", diagram,
         [&] {
             CPhaseDiagPanel::sharedPhaseDiagPanelCtroller()->selectTabViewIndex(PhaseDiagPanelPage::Aqueous);
             phaseDiagPanel->findChild<QLineEdit*>(QStringLiteral("mCH4MolalityEdit"))->setText(QStringLiteral("0.05"));
             phaseDiagPanel->findChild<QLineEdit*>(QStringLiteral("mNaClMolalityEdit"))->setText(QStringLiteral("1"));
             phaseDiagPanel->findChild<QPushButton*>(QStringLiteral("mAqueousCalcButton"))->click();
             return phaseDiagPanel->findChild<QPushButton*>(QStringLiteral("mAqueousLogButton"));
         },
         phaseDiagPanel},
        {"the fluid model editor's Report", editor,
         [&] { return editor->findChild<QPushButton*>(QStringLiteral("mLogButton")); }, editor},
    };
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.button);
        if (log->isVisible()) {
            ASSERT_NO_FATAL_FAILURE(bringForward(log));
        }
        ASSERT_NO_FATAL_FAILURE(bringForward(button.main));
        if (button.main == plot) {
            // The fluid the fluid-properties panel reports on, and its conditions.
            plotDocument->setAlphaBetaMarker(0.3, 0.05, 0, 0, 0, 0, std::nullopt);
            properties->showWindow();
            // Shown the first time, it is activated once on screen, whatever was clicked meanwhile.
            ASSERT_TRUE(waitUntil([&] { return isActive(properties->window()); }));
            type(properties->window(), "mTrapTemperature", QStringLiteral("100"));
            type(properties->window(), "mTrapPressure", QStringLiteral("50"));
            type(properties->window(), "mFlashTemperature", QStringLiteral("100"));
            type(properties->window(), "mFlashPressure", QStringLiteral("50"));
        }
        QAbstractButton* clicked = button.prepare();
        ASSERT_NE(clicked, nullptr);
        ASSERT_TRUE(clicked->isEnabled());
        showPageOf(clicked);
        if (clicked->window() != button.main) {
            ASSERT_NO_FATAL_FAILURE(bringForward(clicked->window()));
        }
        if (log->isVisible()) {  // hidden until the first report when this case runs first
            ASSERT_TRUE(comesAbove(button.main, {log})) << "the log is not covered";
        }
        QList<const QWidget*> others{plot, diagram, editor};
        for (QWidget* panel : {alphaBetaPanel, phaseDiagPanel, properties->window()})
            if (panel->isVisible())
                others << panel;

        QTest::mouseClick(clicked, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return isActive(button.keyboardAfter); }))
            << "the keyboard is in " << (QApplication::activeWindow() ? nameOf(QApplication::activeWindow()).toStdString() : "no window");
        EXPECT_TRUE(comesAbove(log, others));
    }
}

// Ctrl+W as pressed where the window's keyboard is.
void pressClose(QWidget* window)
{
    QWidget* at = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(at, Qt::Key_W, Qt::ControlModifier);
    settle();
}

// Ctrl+W closes the window it is pressed in, the log too; the keyboard goes on to the document
// window that was main before it, never to the toolbar, so that Ctrl+W goes on closing.
TEST_F(WindowOrder, CloseGivesTheKeyboardToTheDocumentWindowBeforeIt)
{
    // Each made from the toolbar window, the key window as its button is clicked.
    const auto fromToolbar = [this](const QString& action) {
        bringForward(app.toolBar.get());
        return action == actionname::newPhaseDiagDocument ? newDocumentWindow<CPhaseDiagDocument>(action)
                                                          : newDocumentWindow<CInclusionDataDocument>(action);
    };
    QWidget* first = fromToolbar(actionname::newInclusionDataDocument);
    QWidget* second = fromToolbar(actionname::newInclusionDataDocument);
    QWidget* diagram = fromToolbar(actionname::newPhaseDiagDocument);
    ASSERT_TRUE(first && second && diagram);
    for (Document* document : app.controller->documents())
        document->updateChangeCount(Document::ChangeCleared);

    QWidget* log = CLogWindow::sharedLogWindowCtroller()->window();
    const struct
    {
        QWidget* closed;
        QWidget* next;
    } closings[] = {{diagram, second}, {log, second}, {second, first}};
    for (const auto& closing : closings) {
        SCOPED_TRACE(nameOf(closing.closed).toStdString());
        if (closing.closed == log)
            CLogWindow::sharedLogWindowCtroller()->makeKeyAndOrderFront();
        else
            bringForward(closing.closed);
        ASSERT_TRUE(waitUntil([&] { return isActive(closing.closed); }));
        const QPointer<QWidget> closed = closing.closed;
        pressClose(closed);
        EXPECT_TRUE(waitUntil([&] { return !closed || !closed->isVisible(); })) << "Ctrl+W closes the window";
        EXPECT_TRUE(waitUntil([&] { return isActive(closing.next); }))
            << "the keyboard is in " << (QApplication::activeWindow() ? nameOf(QApplication::activeWindow()).toStdString() : "no window");
    }
}

// Axis Ranges, opened from a phase diagram with its panel beside it, covers none of the panel:
// the Alpha and Beta fields the user types into stay in sight.
TEST_F(WindowOrder, AxisRangesOpensClearOfThePanel)
{
    QWidget* diagram = newDocumentWindow<CPhaseDiagDocument>(actionname::newPhaseDiagDocument);
    ASSERT_NE(diagram, nullptr);
    ASSERT_TRUE(waitUntil([this] { return isExposed(phaseDiagPanel); }));
    choose(diagram, actionname::showAxisRangePanel);
    QWidget* ranges = CAxisRangeWindow::sharedAxisRangeWindowCtroller()->window();
    const auto closeRanges = qScopeGuard([ranges] { ranges->hide(); });
    ASSERT_TRUE(waitUntil([ranges] { return isExposed(ranges); }));
    settle();
    for (const char* name : {"mAlphaEdit", "mBetaEdit"}) {
        const auto* field = phaseDiagPanel->findChild<QWidget*>(name);
        ASSERT_NE(field, nullptr);
        const QRect shown(field->mapToGlobal(QPoint()), field->size());
        EXPECT_FALSE(ranges->frameGeometry().intersects(shown)) << name << " is covered";
    }
    EXPECT_FALSE(ranges->frameGeometry().intersects(phaseDiagPanel->frameGeometry()));
    EXPECT_TRUE(availableScreenGeometry(ranges).contains(ranges->frameGeometry()));
}

}  // namespace
