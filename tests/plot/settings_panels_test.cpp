// The curve and marker settings panels: what they show, what each control changes,
// what OK keeps and what Cancel (or the close box) puts back.
#include "support/PanelLayout.h"
#include "support/ProbeView.h"
#include "support/wait_for_events.h"

#include "platform/ColorConversion.h"
#include "plot/CCurveSettingsWindow.h"
#include "plot/CGraphCurve.h"
#include "plot/CGraphPoint.h"
#include "plot/CGraphStringPointCurve.h"
#include "plot/CPointSettingsWindow.h"

#include "widgets/ColorPanel.h"
#include "widgets/ColorWell.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QKeySequence>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QAbstractItemView>
#include <QFontMetrics>
#include <QScopeGuard>

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace quorvel;
using quorvel::test::ProbeView;
using quorvel::test::expectTidyLayout;

namespace {

// Each test gets a fresh ProbeView holding a blue curve and a green marker in known states, so
// every test can check what a panel shows and what Cancel restores. Each test binds the panel it
// uses to this fixture's view and object before using it, because the panels come from static
// accessors rather than from the fixture.
class SettingsPanels : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two points at the same height from x 0.1 to 0.9 give the curve a visible horizontal
        // segment.
        curve->addPoint(0.1f, 0.5f, false);
        curve->addPoint(0.9f, 0.5f, false);
        // Size and tool size factor both start at 2. The curve test expects thickness entry 1 for
        // this and expects Cancel to bring both values back to 2.
        curve->setSize(2);
        curve->setToolSizeFactor(2);
        curve->setColor(Color::blue());
        // Factor 3 and FilledSquare are expected to show as entry 2 in both of the marker panel's
        // menus. Cancel must restore them as factor 3 and marker code 3.
        point->setToolSizeFactor(3);
        point->setSelector(MarkerCode::FilledSquare);
        point->setColor(Color::green());
        view.addGraphObject(curve);
        view.addGraphObject(point);
    }

    // Picks a colour in the shared colour panel that the well opens.
    static void pickColor(ColorWell* well, const QColor& color)
    {
        // An ASSERT inside a void helper only returns from the helper. A failed check here still
        // fails the test, but the caller goes on to its own checks.
        well->click();
        ASSERT_TRUE(ColorPanel::shared().isVisible());
        // Setting the dialog's colour is expected to reach the well and the edited object at once,
        // with no OK in the colour panel, as the tests check right after.
        ColorPanel::shared().dialog()->setCurrentColor(color);
    }

    // Picks a menu entry as a user would.
    static void choose(QComboBox* menu, int item)
    {
        // setCurrentIndex alone emits only currentIndexChanged. Emitting activated as well mimics
        // a user's choice, so a panel that reacts only to activated still sees the change.
        menu->setCurrentIndex(item);
        emit menu->activated(item);
    }

    ProbeView view;
    std::shared_ptr<CGraphCurve> curve = std::make_shared<CGraphCurve>();
    std::shared_ptr<CGraphPoint> point = CGraphPoint::newGraphPoint(0.5f, 0.5f);
};

} // namespace

// Thickness entries map to factors as index plus one: entry 1 shows factor 2, and choosing entry 2
// gives factor 3.
TEST_F(SettingsPanels, CurvePanelShowsTheCurveAppliesChangesAndCancelPutsThemBack)
{
    CCurveSettingsWindow* panel = CCurveSettingsWindow::sharedCurvesSettingsCtroller();
    panel->showWindow();
    panel->setPlotView(&view);
    panel->setGraphCurve(curve.get());
    EXPECT_EQ(panel->thicknessMenu()->count(), 3);
    EXPECT_EQ(panel->thicknessMenu()->currentIndex(), 1);
    EXPECT_EQ(panel->foreColorWell()->color(), Color::blue());

    choose(panel->thicknessMenu(), 2);
    EXPECT_EQ(curve->getToolSizeFactor(), 3.f);
    // The drawn size must follow the factor, not only the stored factor itself.
    EXPECT_EQ(curve->size(), 3.f); // so that the next draw shows it
    pickColor(panel->foreColorWell(), QColor(255, 128, 0));
    EXPECT_EQ(toQColor(*curve->color()), QColor(255, 128, 0));

    // Cancel must undo every change made while the panel was open: factor, size and colour. It
    // must also close the shared colour panel and leave nothing on the undo stack.
    panel->cancelButton()->click();
    EXPECT_EQ(curve->getToolSizeFactor(), 2.f);
    EXPECT_EQ(curve->size(), 2.f);
    EXPECT_EQ(curve->color(), Color::blue());
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_FALSE(ColorPanel::shared().isVisible()); // closed with the panel
    EXPECT_FALSE(view.undoManager()->canUndo());

    // A factor the pop-up does not list leaves its selection as it was.
    const int shown = panel->thicknessMenu()->currentIndex();
    // 2.5 matches no entry, so the menu must keep whatever entry it showed before instead of
    // jumping to some other one.
    curve->setToolSizeFactor(2.5f);
    panel->setGraphCurve(curve.get());
    EXPECT_EQ(panel->thicknessMenu()->currentIndex(), shown);
}

TEST_F(SettingsPanels, OkKeepsTheChangesOfAModalSession)
{
    CCurveSettingsWindow* panel = CCurveSettingsWindow::sharedCurvesSettingsCtroller();
    panel->showWindow();
    panel->setPlotView(&view);
    panel->setGraphCurve(curve.get());
    // startModalSession blocks until the session ends, so the choice and the OK press are queued
    // first. They run from the session's own event loop once it starts.
    QTimer::singleShot(0, [&] {
        choose(panel->thicknessMenu(), 0);
        panel->okButton()->click();
    });
    panel->startModalSession();
    EXPECT_FALSE(panel->isRunningModal());
    EXPECT_EQ(curve->getToolSizeFactor(), 1.f);
    EXPECT_EQ(curve->size(), 1.f);
    EXPECT_FALSE(view.undoManager()->canUndo());
    // Ending with OK is expected to save the panel's frame in QSettings under this key.
    EXPECT_TRUE(QSettings().contains(QStringLiteral("WindowFrames/CurvesSettingsPanel")));
}

// Size entry 8 and marker entry 10 are changed, then the window is closed through its close box.
// The test expects the marker to return to factor 3 and code 3, as with Cancel.
TEST_F(SettingsPanels, TheCloseBoxEndsTheSessionAsCancel)
{
    CPointSettingsWindow* panel = CPointSettingsWindow::sharedPointsSettingsCtroller();
    panel->showWindow();
    panel->setPlotView(&view);
    panel->setGraphObject(point.get());
    QTimer::singleShot(0, [&] {
        choose(panel->sizeMenu(), 8);
        choose(panel->markerTypeMenu(), 10);
        panel->window()->close();
    });
    panel->startModalSession();
    EXPECT_FALSE(panel->isRunningModal());
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_EQ(point->getToolSizeFactor(), 3.f);
    EXPECT_EQ(code_number(point->selector()), 3);
}

// Escape, wherever the focus is in the panel, is Cancel: the changes go back; Return presses
// the default button, OK: the changes stay.
TEST_F(SettingsPanels, EscapeEndsTheSessionAsCancelAndReturnAsOK)
{
    // Each key paired with whether the change it ends on should be kept: Escape cancels, while
    // Return and Enter (the keypad key) both press OK.
    const struct
    {
        Qt::Key key;
        bool kept;
    } keys[] = {{Qt::Key_Escape, false}, {Qt::Key_Return, true}, {Qt::Key_Enter, true}};
    CCurveSettingsWindow* panel = CCurveSettingsWindow::sharedCurvesSettingsCtroller();
    // The same panel is reused for all three keys.
    for (const auto& k : keys) {
        SCOPED_TRACE(QKeySequence(k.key).toString().toStdString());
        // The factor is reset each round, so every key starts from 2, whatever the previous round
        // kept.
        curve->setToolSizeFactor(2);
        panel->showWindow();
        panel->setPlotView(&view);
        panel->setGraphCurve(curve.get());
        const float sizeBefore = curve->getToolSizeFactor();
        float chosen = sizeBefore;
        // The flag is held by a shared pointer because the 100 ms fallback captures it by value
        // and may fire after this iteration's locals are gone.
        const auto ended = std::make_shared<bool>(false);
        // Capturing by reference is fine here, because this lambda runs inside startModalSession,
        // before the iteration ends.
        QTimer::singleShot(0, [&] {
            choose(panel->thicknessMenu(), 0);
            // Recording the new factor lets the test tell kept apart from reverted. If the menu
            // had not changed the curve, both outcomes would look the same.
            chosen = curve->getToolSizeFactor();
            QWidget* focus = panel->thicknessMenu();
            focus->setFocus();
            // The key goes to the combo box that holds focus, not to the window, which checks that
            // the panel handles it wherever focus sits.
            QTest::keyClick(focus, k.key);
            // A key that ends nothing leaves the panel open: closed, as Cancel, for the next.
            QTimer::singleShot(100, panel, [panel, ended] {
                if (!*ended) {
                    ADD_FAILURE() << "the key did not end the session";
                    // Pressing Cancel makes startModalSession return, so a key that does nothing
                    // fails the test instead of hanging it.
                    panel->cancelButton()->click();
                }
            });
        });
        panel->startModalSession();
        *ended = true;
        ASSERT_NE(chosen, sizeBefore) << "the menu changes the curve";
        EXPECT_FALSE(panel->isRunningModal());
        EXPECT_FALSE(panel->window()->isVisible());
        EXPECT_EQ(curve->getToolSizeFactor(), k.kept ? chosen : sizeBefore);
    }
}

TEST_F(SettingsPanels, MarkerPanelChangesSizeShapeAndColourAndCancelPutsAllBack)
{
    CPointSettingsWindow* panel = CPointSettingsWindow::sharedPointsSettingsCtroller();
    panel->showWindow();
    panel->setPlotView(&view);
    panel->setGraphObject(point.get());
    // The marker panel offers ten sizes and twelve marker shapes.
    EXPECT_EQ(panel->sizeMenu()->count(), 10);
    EXPECT_EQ(panel->markerTypeMenu()->count(), 12);
    EXPECT_EQ(panel->sizeMenu()->currentIndex(), 2);
    EXPECT_EQ(panel->markerTypeMenu()->currentIndex(), 2);
    EXPECT_EQ(panel->foreColorWell()->color(), Color::green());

    // Size entries map to factors as index plus one: entry 5 gives factor 6, just as factor 3
    // showed as entry 2.
    choose(panel->sizeMenu(), 5);
    EXPECT_EQ(point->getToolSizeFactor(), 6.f);
    // Marker entry 6 gives code 7, as entry 2 stood for code 3.
    choose(panel->markerTypeMenu(), 6);
    EXPECT_EQ(code_number(point->selector()), 7);
    pickColor(panel->foreColorWell(), QColor(10, 20, 30));
    EXPECT_EQ(toQColor(*point->color()), QColor(10, 20, 30));

    panel->cancelButton()->click();
    EXPECT_EQ(point->getToolSizeFactor(), 3.f);
    EXPECT_EQ(code_number(point->selector()), 3);
    EXPECT_EQ(point->color(), Color::green());
    EXPECT_FALSE(view.undoManager()->canUndo());
}

TEST_F(SettingsPanels, MarkerPanelKeepsItsSizeSelectionForAnUnlistedFactor)
{
    CPointSettingsWindow* panel = CPointSettingsWindow::sharedPointsSettingsCtroller();
    // The same setGraphObject call accepts a labelled point curve as well as a single point.
    auto list = std::make_shared<CGraphStringPointCurve>();
    list->addPoint(QStringLiteral("A"), 0.2f, 0.2f);
    list->setToolSizeFactor(4);
    list->setSelector(MarkerCode::FilledDiamond);
    panel->setPlotView(&view);
    panel->setGraphObject(list.get());
    // Factor 4 selects size entry 3. This selection is what the next step must keep.
    ASSERT_EQ(panel->sizeMenu()->currentIndex(), 3);
    EXPECT_EQ(panel->markerTypeMenu()->currentIndex(), 10);

    // Factor 0 matches no size entry, so when the point is shown the entry left over from the
    // previous object must stay.
    point->setToolSizeFactor(0);
    panel->setGraphObject(point.get());
    EXPECT_EQ(panel->sizeMenu()->currentIndex(), 3);

    // With OK the changes stay.
    choose(panel->sizeMenu(), 9);
    panel->okButton()->click();
    EXPECT_EQ(point->getToolSizeFactor(), 10.f);
}

// Written beside the test as PNG images, to be looked at.
TEST_F(SettingsPanels, BothPanelsAreLaidOutTidily)
{
    CCurveSettingsWindow* curvePanel = CCurveSettingsWindow::sharedCurvesSettingsCtroller();
    curvePanel->showWindow();
    curvePanel->setPlotView(&view);
    curvePanel->setGraphCurve(curve.get());
    CPointSettingsWindow* pointPanel = CPointSettingsWindow::sharedPointsSettingsCtroller();
    pointPanel->showWindow();
    pointPanel->setPlotView(&view);
    pointPanel->setGraphObject(point.get());
    // Each panel's window is paired with the file name its picture is saved under.
    for (auto [window, file] : {std::pair{curvePanel->window(), "curve_settings_panel.png"},
                                std::pair{pointPanel->window(), "point_settings_panel.png"}}) {
        SCOPED_TRACE(file);
        expectTidyLayout(window);
        // The picture is written to the current working directory.
        EXPECT_TRUE(window->grab().toImage().save(QDir::current().filePath(QLatin1String(file))));
        // The window is hidden after its check, so it is not left open for later tests.
        window->hide();
    }
}

// Under a larger font every marker name shows whole, in the panel and in the list it opens:
// none is cut to "Filled t\u2026gle down".
TEST_F(SettingsPanels, TheMarkerListShowsItsLongestNameWholeUnderALargerFont)
{
    // The font is saved first so the scope guard below can put it back.
    const QFont before = QApplication::font();
    QFont larger = before;
    larger.setPointSizeF(before.pointSizeF() * 1.6);
    QFont largest = before;
    largest.setPointSizeF(before.pointSizeF() * 2);
    QApplication::setFont(larger);
    // As a desktop's theme gives the lists of choices a font of their own, larger still.
    QApplication::setFont(largest, "QComboMenuItem");
    // The guard restores both fonts even when a failed ASSERT returns early, so later tests run
    // under the normal font.
    const auto restore = qScopeGuard([before] {
        QApplication::setFont(before);
        QApplication::setFont(before, "QComboMenuItem");
    });
    CPointSettingsWindow* panel = CPointSettingsWindow::sharedPointsSettingsCtroller();
    panel->setPlotView(&view);
    panel->setGraphObject(point.get());
    panel->showWindow();
    QComboBox* markers = panel->markerTypeMenu();
    const int longest = markers->findText(QStringLiteral("Filled triangle down"));
    ASSERT_GE(longest, 0);
    markers->setCurrentIndex(longest);
    // Whole means the combo box is at least as wide as its size hint for the chosen (longest)
    // name, and its rectangle, mapped into the window, lies inside the window.
    const auto whole = [markers] {
        const QRect inPanel(markers->mapTo(markers->window(), QPoint()), markers->size());
        return markers->width() >= markers->sizeHint().width() && markers->window()->rect().contains(inPanel);
    };
    // The test waits for the condition instead of checking it once, because the layout may only
    // settle after the font change has been handled.
    EXPECT_TRUE(quorvel::test::waitUntil(whole)) << "the list is " << markers->width() << " wide in a panel "
                                                 << markers->window()->width() << " wide; its longest name needs "
                                                 << markers->sizeHint().width();
    markers->showPopup();
    QAbstractItemView* list = markers->view();
    ASSERT_TRUE(quorvel::test::waitUntil([list] { return list->isVisible(); }));
    // At the least the name in the list's font beside its marker.
    const QString name = markers->itemText(longest);
    // The wider of the two fonts the pop-up might use decides the width needed, and the icon width
    // is added for the marker shown beside each name.
    const int needed = std::max(QFontMetrics(QApplication::font("QComboMenuItem")).horizontalAdvance(name),
                                QFontMetrics(list->font()).horizontalAdvance(name))
                       + markers->iconSize().width();
    EXPECT_GE(list->viewport()->width(), needed) << "the opened list cuts the name";
    // The picture is grabbed while the pop-up is still open, since a hidden window cannot be
    // grabbed. It is saved only after the pop-up and the panel are hidden.
    const QImage picture = list->window()->grab().toImage();
    markers->hidePopup();
    panel->window()->hide();
    EXPECT_TRUE(picture.save(QDir::current().filePath(QStringLiteral("marker_list_larger_font.png"))));
}
