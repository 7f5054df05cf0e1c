// The shared axis-range panel: the increment table, stepping, typing, Cancel, the
// default and maximum buttons, refused input, and following the main window.
#include "support/platform_fakes.h"
#include "support/PanelLayout.h"
#include "support/ProbeView.h"
#include "support/screen_numbers.h"

#include "calc/QuantityRules.h"
#include "plot/CAxisRangeWindow.h"
#include "plot/PlotViewProvider.h"

#include "widgets/ValueStepper.h"

#include "platform/AlertService.h"
#include "platform/MainWindowTracker.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ProbeView;
using quorvel::test::expectTidyLayout;

namespace {

struct IncrementCase {
    float width;
    double increment;
    std::optional<int> digits;
};

const IncrementCase kIncrements[] = {
    {2000.f, 50, 0},       {1000.f, 20, 0},       {600.f, 20, 0},         {500.f, 10, 0},
    {400.f, 10, 0},        {200.f, 5, 0},         {150.f, 5, 0},          {100.f, 1, 1},
    {11.f, 1, 1},          {10.f, 0.1f, 1},       {5.f, 0.1f, 1},         {1.f, 0.01f, 2},
    {0.5f, 0.01f, 2},      {0.05f, 0.001f, 3},    {0.005f, 0.0001f, 4},   {0.0005f, 0.0005f, std::nullopt},
    {0.f, 0.0, std::nullopt}, {-3.f, -3.0, std::nullopt},
};

void pressIn(QLineEdit* field, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    field->setFocus();
    QTest::keyClick(field, key, modifiers);
}

class AxisPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.setDefaultXYRange(0, 300, 0, 500);
        view.setMaxXYRange(-50, 1000, -100, 2000);
        view.setXYRange(0, 400, 0, 5);
        panel->window()->hide();
    }
    std::array<float, 4> ranges() const
    {
        float x0, x1, y0, y1;
        view.getXYRange(x0, x1, y0, y1);
        return {x0, x1, y0, y1};
    }
    void type(const char* xMin, const char* xMax, const char* yMin, const char* yMax)
    {
        panel->xminEditField()->setText(QLatin1String(xMin));
        panel->xmaxEditField()->setText(QLatin1String(xMax));
        panel->yminEditField()->setText(QLatin1String(yMin));
        panel->ymaxEditField()->setText(QLatin1String(yMax));
    }

    CAxisRangeWindow* panel = CAxisRangeWindow::sharedAxisRangeWindowCtroller();
    ProbeView view;
};

struct PlotDocument : PlotViewProvider {
    CPlotView* view = nullptr;
    CPlotView* plotView() const override { return view; }
};

} // namespace

TEST(AxisRangeStep, IncrementAndDecimalsByRangeWidth)
{
    for (const IncrementCase& c : kIncrements) {
        SCOPED_TRACE(c.width);
        const AxisRangeStep step = axisRangeStep(c.width);
        EXPECT_EQ(step.increment, c.increment);
        EXPECT_EQ(step.tickDigits, c.digits);
    }
}

TEST_F(AxisPanel, ShowingItForAViewSetsTheViewsDecimalsAndTheSteps)
{
    view.setTicksDigits(3, 3);
    view.perform(PlotCommand::ShowAxisRangePanel);
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_EQ(panel->plotView(), &view);
    EXPECT_EQ(view.mXTicksDigits(), 0);
    EXPECT_EQ(view.mYTicksDigits(), 1);
    EXPECT_EQ(panel->stepXmin()->increment(), 10.0);
    EXPECT_EQ(panel->stepXmax()->increment(), 10.0);
    EXPECT_EQ(panel->stepYmax()->increment(), double(0.1f));
    EXPECT_EQ(panel->xmaxEditField()->text(), QStringLiteral("400"));
    EXPECT_EQ(panel->ymaxEditField()->text(), QStringLiteral("5"));
    EXPECT_EQ(panel->stepXmax()->value(), 400.0);
    EXPECT_TRUE(panel->okButton()->isEnabled());
}

// Cancel, by its button or by Escape in a field, puts back the ranges the panel took.
TEST_F(AxisPanel, StepsApplyAtOnceAndCancelPutsBackTheRangesItTook)
{
    const struct
    {
        const char* way;
        std::function<void(CAxisRangeWindow*)> cancel;
    } ways[] = {
        {"the Cancel button", [](CAxisRangeWindow* p) { p->cancelButton()->click(); }},
        {"Escape in a field", [](CAxisRangeWindow* p) { QTest::keyClick(p->xmaxEditField(), Qt::Key_Escape); }},
        {"Return on the Cancel button",
         [](CAxisRangeWindow* p) {
             p->cancelButton()->setFocus();
             QTest::keyClick(p->cancelButton(), Qt::Key_Return);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        view.perform(PlotCommand::ShowAxisRangePanel);
        panel->stepXmax()->stepUp();
        panel->stepXmax()->stepUp();
        panel->stepYmin()->stepDown();
        EXPECT_EQ(ranges(), (std::array{0.f, 420.f, -0.1f, 5.f}));
        EXPECT_EQ(panel->xmaxEditField()->text(), QStringLiteral("420"));
        EXPECT_FALSE(view.undoManager()->canUndo());

        way.cancel(panel);
        EXPECT_EQ(ranges(), (std::array{0.f, 400.f, 0.f, 5.f}));
        EXPECT_FALSE(panel->window()->isVisible());
    }
}

TEST_F(AxisPanel, AStepIntoAnotherWidthClassChangesTheStepAndTheDecimals)
{
    view.setXYRange(0, 1000, 0, 5);
    view.perform(PlotCommand::ShowAxisRangePanel);
    ASSERT_EQ(panel->stepXmax()->increment(), 20.0);
    panel->stepXmax()->stepUp(); // 0 to 1020 is wider than 1000
    EXPECT_EQ(panel->stepXmax()->increment(), 50.0);
    EXPECT_EQ(panel->stepXmin()->increment(), 50.0);
}

// Return in any field presses the default button, OK: the typed ranges apply and the panel closes.
TEST_F(AxisPanel, TypedRangesApplyWithoutUndoAndOkHidesThePanel)
{
    const struct
    {
        const char* way;
        std::function<void(CAxisRangeWindow*)> accept;
    } ways[] = {
        {"the OK button", [](CAxisRangeWindow* p) { p->okButton()->click(); }},
        // A key goes to the field that has the keyboard, as when the user types there.
        {"Return in X min", [](CAxisRangeWindow* p) { pressIn(p->xminEditField(), Qt::Key_Return); }},
        {"Return in Y max", [](CAxisRangeWindow* p) { pressIn(p->ymaxEditField(), Qt::Key_Return); }},
        {"Enter in X max", [](CAxisRangeWindow* p) { pressIn(p->xmaxEditField(), Qt::Key_Enter, Qt::KeypadModifier); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        view.setXYRange(0, 400, 0, 5);
        view.perform(PlotCommand::ShowAxisRangePanel);
        EXPECT_TRUE(panel->okButton()->isDefault());
        type("10", "300.5", "-2", "8");
        way.accept(panel);
        EXPECT_EQ(ranges(), (std::array{10.f, 300.5f, -2.f, 8.f}));
        EXPECT_FALSE(panel->window()->isVisible());
        EXPECT_FALSE(view.undoManager()->canUndo());
    }
}

// Return on a refused range keeps the panel open with one message, as OK does.
TEST_F(AxisPanel, ReturnOnARefusedRangeWarnsOnceAndKeepsThePanel)
{
    RecordingAlertService alerts;
    view.perform(PlotCommand::ShowAxisRangePanel);
    type("500", "400", "0", "5");
    // Typed in the field, the keyboard there: the shared panel keeps it where an earlier test left it.
    pressIn(panel->xmaxEditField(), Qt::Key_Return);
    EXPECT_EQ(ranges(), (std::array{0.f, 400.f, 0.f, 5.f}));
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_EQ(alerts.messages(), QStringList{"The minimum of each axis must be less than its maximum."});
}

TEST_F(AxisPanel, AMinimumNotBelowItsMaximumOrTextThatIsNoNumberIsRefused)
{
    RecordingAlertService alerts;
    view.perform(PlotCommand::ShowAxisRangePanel);
    type("500", "400", "0", "5");
    panel->okButton()->click();
    EXPECT_EQ(ranges(), (std::array{0.f, 400.f, 0.f, 5.f}));
    EXPECT_TRUE(panel->window()->isVisible());
    type("0", "400", "abc", "5");
    EXPECT_FALSE(panel->onChangeCoordinates());
    type("0", "400", "3", "3");
    EXPECT_FALSE(panel->onChangeCoordinates());
    EXPECT_EQ(ranges(), (std::array{0.f, 400.f, 0.f, 5.f}));
    EXPECT_EQ(alerts.messages(),
              (QStringList{"The minimum of each axis must be less than its maximum.",
                           "This is not a valid number for an axis limit. \u201cabc\u201d is not a number.",
                           "The minimum of each axis must be less than its maximum."}));

    // Text a float cannot hold, in any of the four fields: a stored range must stay finite.
    const char* const notFinite[] = {"inf", "-inf", "nan", "1e39", "-1e39", "infinity", "3.5e38"};
    for (const char* text : notFinite)
        for (int field = 0; field < 4; ++field) {
            SCOPED_TRACE(std::string(text) + " in field " + std::to_string(field));
            std::array<const char*, 4> fields{"0", "400", "0", "5"};
            fields[field] = text;
            type(fields[0], fields[1], fields[2], fields[3]);
            alerts.clear();
            EXPECT_FALSE(panel->onChangeCoordinates());
            ASSERT_EQ(alerts.messages().size(), 1);
            EXPECT_EQ(alerts.messages().front(), readTypedValue(InputQuantity::axisLimit, text).alert);
            EXPECT_TRUE(alerts.messages().front().startsWith("This is not a valid number for an axis limit. \u201c"
                                                             + QString::fromLatin1(text) + "\u201d"));
            EXPECT_EQ(ranges(), (std::array{0.f, 400.f, 0.f, 5.f}));
        }
    // The largest float is a range still.
    type("0", "3.4e38", "0", "5");
    EXPECT_TRUE(panel->onChangeCoordinates());
    EXPECT_EQ(ranges(), (std::array{0.f, 3.4e38f, 0.f, 5.f}));
    view.setXYRange(0, 400, 0, 5);
    alerts.clear();

    // A step onto the other bound is refused too, and the fields show the ranges in force.
    // (Below a width of 0.001 the step is the width itself.)
    view.setXYRange(0, 400, 1, 1.0005f);
    panel->stepYmin()->stepUp();
    EXPECT_EQ(ranges(), (std::array{0.f, 400.f, 1.f, 1.0005f}));
    EXPECT_EQ(panel->yminEditField()->text(), QStringLiteral("1"));
    EXPECT_EQ(alerts.messages().size(), 1);
}

TEST_F(AxisPanel, TheFieldsShowTheLimitsWithTheLocalesDecimalMark)
{
    view.setXYRange(-12.5f, 400.25f, 0.0625f, 1.0005f);
    view.perform(PlotCommand::ShowAxisRangePanel);
    EXPECT_EQ(panel->xminEditField()->text(), onScreen("-12.5"));
    EXPECT_EQ(panel->xmaxEditField()->text(), onScreen("400.25"));
    EXPECT_EQ(panel->ymaxEditField()->text(), onScreen("1.0005"));
}

// The panel opens on the ranges the plot shows then, however they changed while it was away
// (an envelope widening them, say): one field changed and Return keep the others as shown, and
// Cancel goes back to them.
TEST_F(AxisPanel, ItOpensWithThePlotsCurrentRanges)
{
    view.perform(PlotCommand::ShowAxisRangePanel);
    panel->okButton()->click();
    ASSERT_FALSE(panel->window()->isVisible());
    view.adjustXYRange(-80, 300, 0, 210, 10, 10);  // defaults widened and shown, without a word to the panel
    const std::array<float, 4> shown = ranges();
    ASSERT_EQ(shown[0], -90.f);

    panel->showWindow();  // Window > Show Axis Range
    EXPECT_EQ(panel->xminEditField()->text(), onScreen("-90"));
    EXPECT_EQ(panel->ymaxEditField()->text(), onScreen("500"));
    panel->ymaxEditField()->setText(QStringLiteral("1000"));
    pressIn(panel->ymaxEditField(), Qt::Key_Return);
    EXPECT_EQ(ranges(), (std::array{shown[0], shown[1], shown[2], 1000.f}));

    panel->showWindow();
    panel->stepXmax()->stepUp();
    panel->cancelButton()->click();
    EXPECT_EQ(ranges(), (std::array{shown[0], shown[1], shown[2], 1000.f}));
}

TEST_F(AxisPanel, TheDefaultAndMaximumButtonsAreUndoable)
{
    view.perform(PlotCommand::ShowAxisRangePanel);
    panel->useMaxButton()->click();
    EXPECT_EQ(ranges(), (std::array{-50.f, 1000.f, -100.f, 2000.f}));
    EXPECT_EQ(panel->xminEditField()->text(), QStringLiteral("-50"));
    EXPECT_EQ(view.undoManager()->undoActionName(), QStringLiteral("Changes Of Axis Ranges"));
    panel->useDefaultButton()->click();
    EXPECT_EQ(ranges(), (std::array{0.f, 300.f, 0.f, 500.f}));
    view.undoManager()->undo();
    view.undoManager()->undo();
    EXPECT_EQ(ranges(), (std::array{0.f, 400.f, 0.f, 5.f}));
    EXPECT_EQ(panel->xmaxEditField()->text(), QStringLiteral("400")); // refreshed by the range change
}

TEST_F(AxisPanel, ItFollowsTheMainWindowsPlotDocument)
{
    panel->window()->show();
    QWidget plotWindow;
    plotWindow.setGeometry(20, 100, 300, 400);  // room on its right for the panel on the offscreen screen
    plotWindow.show();
    PlotDocument document;
    document.view = &view;
    PlotViewProvider::setDocumentOfWindow(&plotWindow, &document);
    QWidget otherWindow; // a window of another kind of document
    otherWindow.show();

    MainWindowTracker& tracker = MainWindowTracker::instance();
    tracker.windowActivated(&plotWindow);
    EXPECT_EQ(panel->plotView(), &view);
    EXPECT_TRUE(panel->xminEditField()->isEnabled());
    const QRect main = plotWindow.frameGeometry();
    const QRect placed = panel->window()->frameGeometry();
    EXPECT_EQ(placed.x(), main.x() + main.width() + 10);
    EXPECT_EQ(placed.y() + placed.height(), main.y() + main.height() - 10);

    tracker.windowActivated(&otherWindow);
    EXPECT_EQ(panel->plotView(), nullptr);
    for (QWidget* control : std::initializer_list<QWidget*>{panel->xminEditField(), panel->stepYmax(),
                                                           panel->useDefaultButton(), panel->okButton()})
        EXPECT_FALSE(control->isEnabled());

    tracker.windowActivated(&plotWindow);
    EXPECT_EQ(panel->plotView(), &view);
    EXPECT_TRUE(panel->okButton()->isEnabled());
    tracker.windowWillClose(&plotWindow);
    EXPECT_EQ(panel->plotView(), nullptr);
}

// Written beside the test as a PNG image, to be looked at.
TEST_F(AxisPanel, ThePanelIsLaidOutTidily)
{
    view.perform(PlotCommand::ShowAxisRangePanel);
    expectTidyLayout(panel->window());
    EXPECT_TRUE(panel->window()->grab().toImage().save(QDir::current().filePath(QStringLiteral("axis_range_panel.png"))));
    panel->window()->hide();
}
