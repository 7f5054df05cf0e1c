// The keyboard through the application's windows and panels: Tab walks every window's
// controls in the order of its layout and leaves tables, the current cell shows, values
// typed with Tab between them are all taken, and the standard shortcuts pressed in a field
// or in a floating panel act on the document.

#include "support/refusal_text.h"
#include "support/screen_numbers.h"
#include "support/message_box_answers.h"
#include "support/platform_fakes.h"
#include "support/wait_for_events.h"
#include "support/window_manager_state.h"
#include "workflow/support/RunningApplication.h"

#include "app/CAlphaBetaPlotDocument.h"
#include "app/CFluidModelDataDocument.h"
#include "app/CInclusionDataDocument.h"
#include "app/CPhaseDiagDocument.h"
#include "app/InclusionDataController.h"
#include "app/support/PhaseDiagramRecords.h"
#include "calc/CPhaseDiagram.h"
#include "characterisation/Correlations.h"
#include "editor/FluidModelController.h"
#include "panels/CAlphaBetaPanel.h"
#include "panels/CFluidPropertiesPanel.h"
#include "panels/CPhaseDiagPanel.h"
#include "panels/FloatingPanel.h"
#include "panels/NumberField.h"
#include "panels/PanelPages.h"
#include "panels/AlphaBetaCurvesPage.h"
#include "panels/PhaseDiagIsochoresPage.h"
#include "panels/PhaseDiagIsoplethsPage.h"
#include "panels/PhaseDiagTrappingPage.h"
#include "platform/ActionNames.h"
#include "platform/AlertService.h"
#include "platform/FileChooser.h"
#include "platform/Pasteboard.h"
#include "platform/PrintPanel.h"
#include "platform/WindowController.h"
#include "plot/CAxisRangeWindow.h"
#include "plot/CPlotView.h"
#include "records/FluidRecordKeys.h"
#include "records/InclusionRecordKeys.h"
#include "widgets/CLogWindow.h"
#include "widgets/MyTableView.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QMimeData>
#include <QTextEdit>
#include <QSet>
#include <QHash>
#include <QTabWidget>
#include <QApplication>
#include <QString>
#include <QComboBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <functional>

// Texts in the failure messages as text.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Grey levels (of 255) between the current cell's frame and the row's highlight: a difference
// the eye sees at once, as between a highlighted row and its text.
constexpr int kVisibleContrast = 80;

// More Tab presses than any window has controls: a walk this long is trapped.
constexpr int kMaxTabStops = 200;

// A control as the walks name it: its object name, else its class and text.
QString nameOf(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("(none)");
    if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_")))
        return widget->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (qobject_cast<const QTabBar*>(widget))
        return nameOf(widget->parentWidget()) + QStringLiteral(" tabs");
    return QString::fromLatin1(widget->metaObject()->className());
}

// Brings the window in front as the key window, waiting for the platform to say so and, under
// a window manager, for it too: until then a focus it owes another window (one just shown) may
// still come and take the keyboard away.
void activate(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
    // As long as a machine under load may take, not the toolkit's five seconds.
    ASSERT_TRUE(waitUntil([window] {
        return window->isActiveWindow() && (isOffscreen() || isActiveForWindowManager(window));
    }));
}

// The controls that Tab visits from `first` until it comes back to it.
QStringList tabWalk(QWidget* first)
{
    activate(first->window());
    first->setFocus(Qt::TabFocusReason);
    QStringList walk;
    QWidget* at = QApplication::focusWidget();
    first = at;
    for (int stop = 0; stop < kMaxTabStops; ++stop) {
        walk << nameOf(at);
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        if (at == first || !at)
            return walk;
    }
    ADD_FAILURE() << "Tab never came back to " << nameOf(first).toStdString() << ": " << walk.join(", ").toStdString();
    return walk;
}

struct KeyboardPaths : ::testing::Test
{
    RunningApplication app;
    PresetFileChooser chooser;
    RecordingAlertService alerts;
    QTemporaryDir folder;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        app.start();
    }
    void TearDown() override { app.stop(); }

};

// The controls Tab may stop at: shown, enabled, taking focus by Tab, not the inner part of a
// control; of a group of exclusive buttons only the checked one.
QSet<QString> tabStopsOf(QWidget* window)
{
    QSet<QString> stops;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus)
            || widget->focusProxy() || widget->window() != window)
            continue;
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
            button && button->autoExclusive() && !button->isChecked())
            continue;
        stops.insert(nameOf(widget));
    }
    return stops;
}

// One window or panel: what opens it, where the walk starts, and the order its layout gives.
struct WindowWalk
{
    const char* window;
    std::function<QWidget*(KeyboardPaths&)> openAndFirstControl;
    QStringList expected;
};

TEST_F(KeyboardPaths, TabWalksEveryWindowAndPanelInTheOrderOfItsLayout)
{
    const auto firstOf = [](const Document* document) { return windowOf(document); };
    const WindowWalk walks[] = {
        {"inclusion editor",
         [&](KeyboardPaths& t) {
             auto* document = t.app.newDocument<CInclusionDataDocument>(actionname::newInclusionDataDocument);
             return document->controller()->window()->findChild<QWidget*>("mInclusionsView");
         },
         // The table and its buttons over the inclusion's form (left) and the volume points
         // (right); the plot at the right edge, the whole height.
         {"mInclusionsView", "Add inclusion", "Delete inclusion", "name", "Th", "Fv", "Tv", "Liquid", "CO2", "N2",
          "H2S", "type0", "type1", "comment", "mVolumesView", "Add point", "quorvel::CPlotView"}},
        {"fluid model editor",
         [&](KeyboardPaths& t) {
             auto* document = t.app.newDocument<CFluidModelDataDocument>(actionname::newFluidModelDocument);
             return firstOf(document)->findChild<QWidget*>("mFluidsView");
         },
         // Left column: the fluids with the fluid's name, comment and type, the model, the chart;
         // right column: the components, then the stock tank beside the saturation point.
         {"mFluidsView", "mFluidAddButton", "mDuplicateButton", "mFluidDeleteButton", "mFlashButton", "mTestButton",
          "mLumpButton", "mSplitButton", "mMixButton", "mAlphaBetaize", "mImportFileButton", "mFluidNameEdit",
          "mFluidCommentEdit", "mMcCainType", "mUserDefinedRadio", "mReferenceCheckBox", "mComponentsView",
          "mAddButton", "mImportButton", "mLogButton", "mKijButton", "mEquationOfState", "mMoleSum", "mGOREditField",
          "mC7plusEditField", "mAPIEditField", "mMWC7plusEditField", "mAPCEditField", "mSGC7plusEditField",
          "mTsatEditField0", "mTsatEditField1", "mPsatEditField0", "mPsatEditField1", "Bubble point"}},
        {"phase-diagram panel, envelopes page",
         [&](KeyboardPaths& t) {
             // The document's window first, as its activation would take the focus from the panel.
             activate(windowOf(t.app.newDocument<CPhaseDiagDocument>(actionname::newPhaseDiagDocument)));
             return CPhaseDiagPanel::sharedPhaseDiagPanelCtroller()->window()->findChild<QWidget*>("mTabView");
         },
         // Pages, the document's envelopes (none yet: disabled), the fluid lists, the five
         // fields row by row (Alpha, Beta / CO2, N2 / H2S), Delete (disabled) and Calculate.
         {"mTabView tabs", "mModelTabView tabs", "mAlphaBetaModelsView", "mAlphaEdit", "mBetaEdit", "mCO2Edit",
          "mN2Edit", "mH2SEdit", "mIsoplethCalcButton"}},
        {"alpha-beta panel, curves page",
         [&](KeyboardPaths& t) {
             activate(windowOf(t.app.newDocument<CAlphaBetaPlotDocument>(actionname::newAlphaBetaPlotDocument)));
             QWidget* panel = CAlphaBetaPanel::sharedAlphaBetaPanelCtroller()->window();
             return static_cast<QWidget*>(panel->findChild<QTabWidget*>());
         },
         // Pages, inclusions, the measured values row by row (Th, CO2 / Fv, N2 / Tv, H2S), the
         // homogenisation, the buttons, the curves.
         {"quorvel::PanelPages tabs", "mInclusionsView", "mThEditField", "mCO2EditField", "mFvEditField",
          "mN2EditField", "mTvEditField", "mH2SEditField", "To liquid", "mCalcButton", "mCalculateAllButton",
          "mAlphaBetaCurvesView1"}},
        {"fluid-properties panel",
         [&](KeyboardPaths&) {
             CFluidPropertiesPanel* panel = CFluidPropertiesPanel::sharedFluidPropertiesPanel();
             panel->showWindow();
             return static_cast<QWidget*>(panel->window()->findChild<QTabWidget*>());
         },
         {"quorvel::PanelPages tabs", "mFluidsView", "QLineEdit", "QLineEdit", "Write to log"}},
        {"alpha-beta plot window",
         [&](KeyboardPaths& t) {
             QWidget* window = windowOf(t.app.newDocument<CAlphaBetaPlotDocument>(actionname::newAlphaBetaPlotDocument));
             return static_cast<QWidget*>(window->findChild<CPlotView*>());
         },
         {"quorvel::CAlphaBetaPlotView"}},
        {"phase-diagram window",
         [&](KeyboardPaths& t) {
             QWidget* window = windowOf(t.app.newDocument<CPhaseDiagDocument>(actionname::newPhaseDiagDocument));
             return static_cast<QWidget*>(window->findChild<CPlotView*>());
         },
         {"quorvel::CPhaseDiagView"}},
        {"axis-range panel",
         [&](KeyboardPaths& t) {
             activate(windowOf(t.app.newDocument<CPhaseDiagDocument>(actionname::newPhaseDiagDocument)));
             CAxisRangeWindow* ranges = CAxisRangeWindow::sharedAxisRangeWindowCtroller();
             ranges->showWindow(nullptr);
             return ranges->window()->findChild<QWidget*>("mXminEditField");
         },
         // The ranges row by row (X min, X max / Y min, Y max), then the buttons left to right.
         {"mXminEditField", "mXmaxEditField", "mYminEditField", "mYmaxEditField", "mUseDefaultButton",
          "mUseMaxButton", "mCancelButton", "mOKButton"}},
    };
    for (const WindowWalk& walk : walks) {
        SCOPED_TRACE(walk.window);
        QWidget* first = walk.openAndFirstControl(*this);
        ASSERT_NE(first, nullptr);
        const QStringList visited = tabWalk(first);
        EXPECT_EQ(visited, walk.expected);
        EXPECT_EQ(QSet<QString>(visited.begin(), visited.end()), tabStopsOf(first->window()))
            << "every control on the window is on the path, once";
    }
    EXPECT_TRUE(alerts.alerts().isEmpty()) << "fields passed by untouched judge nothing: "
                                           << alerts.messages().join("|").toStdString();
}

// Typed into the field as the user does: the text replaced, then Return.
void typeInto(QLineEdit* field, const QString& text)
{
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
}

TEST_F(KeyboardPaths, ValuesTypedWithTabBetweenThemMakeTheEnvelopeOfThatFluid)
{
    auto* diagram = app.newDocument<CPhaseDiagDocument>(actionname::newPhaseDiagDocument);
    ASSERT_NO_FATAL_FAILURE(activate(windowOf(diagram)));
    CPhaseDiagPanel* panel = CPhaseDiagPanel::sharedPhaseDiagPanelCtroller();
    const PhaseDiagIsoplethsPage::Controls& page = panel->isoplethsPage().controls();
    ASSERT_NO_FATAL_FAILURE(activate(panel->window()));

    // Click Alpha, type 0.5, Tab, type 0.2, Tab, Calculate.
    QTest::mouseClick(page.mAlphaEdit, Qt::LeftButton);
    page.mAlphaEdit->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "0.5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "0.2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), page.mCO2Edit);
    QTest::mouseClick(page.mIsoplethCalcButton, Qt::LeftButton);
    settle();

    ASSERT_EQ(diagram->phaseDiagrams().size(), 1u) << alerts.messages().join("|").toStdString();
    EXPECT_EQ(diagram->phaseDiagrams().front()->thermoModel().stringValue("name").toStdString(), "AB 0.500 0.200");
}

// On the isochores page, a Th typed and left with Tab shows its homogenisation pressure at once,
// before Calculate: Ph never shows the pressure of the Th the field showed before.
TEST_F(KeyboardPaths, ThTypedAndLeftWithTabShowsItsHomogenisationPressure)
{
    auto* document = app.newDocument<CPhaseDiagDocument>(actionname::newPhaseDiagDocument);
    auto diagram = std::make_shared<CPhaseDiagram>();
    diagram->setName("Fluid A");
    diagram->setThermoModel(alphaBetaFluid("Fluid A"));
    IsoplethPtr liquid = branch(kToLiquid, {{0, 60}, {50, 100}, {100, 150}});
    liquid->setPhaseDiagram(diagram);
    diagram->setLiquidIsopleth(liquid);
    document->phaseDiagrams().push_back(diagram);
    document->plotData();
    ASSERT_NO_FATAL_FAILURE(activate(windowOf(document)));
    CPhaseDiagPanel* panel = CPhaseDiagPanel::sharedPhaseDiagPanelCtroller();
    auto* pages = panel->window()->findChild<PanelPages*>();
    ASSERT_NE(pages, nullptr);
    // The panel outlives the test: the page it showed comes back for the next.
    const auto showAgain = qScopeGuard([pages, shown = pages->currentIndex()] { pages->setCurrentIndex(shown); });
    pages->setCurrentIndex(pages->indexOfIdentifier(CPhaseDiagPanel::kIsochoresPage));
    const PhaseDiagIsochoresPage::Controls& page = panel->isochoresPage().controls();
    for (QTableView* list : {static_cast<QTableView*>(page.mIsoplethsView1), static_cast<QTableView*>(page.mInclusionsView)})
        list->selectionModel()->setCurrentIndex(list->model()->index(0, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_NO_FATAL_FAILURE(activate(panel->window()));
    ASSERT_TRUE(page.mThEdit->isEnabled() && !page.mThEdit->isReadOnly());

    // On the branch through (50, 100) and (100, 150).
    QTest::mouseClick(page.mThEdit, Qt::LeftButton);
    page.mThEdit->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "75");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    EXPECT_NE(QApplication::focusWidget(), page.mThEdit);
    EXPECT_EQ(page.mPhEdit->text(), onScreen("125.00"));
    EXPECT_TRUE(alerts.messages().isEmpty()) << alerts.messages().join("|").toStdString();
}

struct TableKeys : KeyboardPaths
{
    CInclusionDataDocument* document = nullptr;
    QWidget* window = nullptr;
    MyTableView* table = nullptr;

    void SetUp() override
    {
        KeyboardPaths::SetUp();
        document = app.newDocument<CInclusionDataDocument>(actionname::newInclusionDataDocument);
        choose(windowOf(document), "onAddRow:");
        window = windowOf(document);
        table = window->findChild<MyTableView*>("mInclusionsView");
        ASSERT_NE(table, nullptr);
        ASSERT_NO_FATAL_FAILURE(activate(window));
        table->setFocus(Qt::TabFocusReason);
        table->setCurrentIndex(table->model()->index(0, 0));
    }

    bool focusInTable() const
    {
        QWidget* focus = QApplication::focusWidget();
        return focus == table || table->isAncestorOf(focus);
    }
};

TEST_F(TableKeys, TabAndShiftTabLeaveTheTableAndArrowsMoveBetweenCells)
{
    QTest::keyClick(table, Qt::Key_Right);
    EXPECT_EQ(table->currentIndex().column(), 1);
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->currentIndex().row(), 1);
    EXPECT_TRUE(focusInTable());

    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_EQ(nameOf(QApplication::focusWidget()).toStdString(), "Add inclusion");
    table->setFocus(Qt::TabFocusReason);
    QTest::keyClick(table, Qt::Key_Backtab);
    EXPECT_FALSE(focusInTable()) << nameOf(QApplication::focusWidget()).toStdString();
}

// In a cell being edited, Tab and Shift+Tab take the text and edit the next (previous) editable
// cell, from the row's last the next row's first; with Control they leave the table.
TEST_F(TableKeys, TabInACellBeingEditedTakesTheTextAndEditsTheNextCell)
{
    ASSERT_GE(document->getInclusions().size(), 2) << "a row to go on to";
    constexpr int kTh = 1, kHomog = 4;  // the Type and Points columns after Homog. are not typed into
    const struct
    {
        const char* way;
        int row, column;
        const char* typed;  // nullptr: the cell left as it shows
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int nextRow, nextColumn;  // -1: the keyboard leaves the table
    } cases[] = {
        {"Tab from Th", 0, kTh, "55", Qt::Key_Tab, Qt::NoModifier, 0, kTh + 1},
        {"Shift+Tab from Th", 0, kTh, "56", Qt::Key_Backtab, Qt::ShiftModifier, 0, 0},
        {"Tab from the row's last typed cell", 0, kHomog, nullptr, Qt::Key_Tab, Qt::NoModifier, 1, 0},
        {"Shift+Tab from the row's first cell", 1, 0, nullptr, Qt::Key_Backtab, Qt::ShiftModifier, 0, kHomog},
        {"Ctrl+Tab from Th", 0, kTh, "57", Qt::Key_Tab, Qt::ControlModifier, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        table->setFocus(Qt::TabFocusReason);
        const QModelIndex cell = table->model()->index(c.row, c.column);
        table->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        table->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        if (c.typed) {
            editor->selectAll();
            QTest::keyClicks(editor, c.typed);
        }
        QTest::keyClick(editor, c.key, c.modifiers);
        settle();
        if (c.typed) {
            EXPECT_EQ(document->getInclusions().at(c.row).toDictionary().doubleValue("Th"), QString(c.typed).toDouble());
        }
        QWidget* focus = QApplication::focusWidget();
        if (c.nextRow < 0) {
            EXPECT_EQ(nameOf(focus).toStdString(), "Add inclusion");
            continue;
        }
        EXPECT_TRUE(qobject_cast<QLineEdit*>(focus) && table->isAncestorOf(focus))
            << "a cell is edited, not " << nameOf(focus).toStdString();
        EXPECT_EQ(table->currentIndex(), table->model()->index(c.nextRow, c.nextColumn));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settle();
    }
}

// The table views' warnings while it lives (an editor closed that the view no longer knows),
// for the tests that must see none.
class TableViewWarnings
{
public:
    TableViewWarnings() : mPrevious(qInstallMessageHandler(&TableViewWarnings::record)) { caught().clear(); }
    ~TableViewWarnings() { qInstallMessageHandler(mPrevious); }
    QStringList messages() const { return caught(); }

private:
    static QStringList& caught()
    {
        static QStringList messages;
        return messages;
    }
    static void record(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg && message.startsWith(QLatin1String("QAbstractItemView")))
            caught() << message;
    }
    QtMessageHandler mPrevious;
};

// Keys typed one at a time where the keyboard's focus is, as a user types them.
void typeAtFocus(const QString& keys)
{
    for (const QChar key : keys)
        QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
}

void pressAtFocus(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
    settle();
}

// Types the keys as a user does where the keyboard is: words naming a key press it, any other
// word is typed as text ("QZ-1 Tab 120 Return").
void typeKeys(const QString& keys)
{
    static const QHash<QString, Qt::Key> named{{"Tab", Qt::Key_Tab},       {"Return", Qt::Key_Return},
                                               {"Right", Qt::Key_Right},   {"Space", Qt::Key_Space},
                                               {"Escape", Qt::Key_Escape}};
    for (const QString& word : keys.split(' ', Qt::SkipEmptyParts)) {
        if (named.contains(word))
            pressAtFocus(named.value(word));
        else
            typeAtFocus(word);
    }
}

// A new inclusion typed as a user types a row: the name, Th, Fv and Tv with keys between them,
// in the table's cells or in the inclusion's fields; saved and read back.
TEST_F(KeyboardPaths, AnInclusionTypedValueAfterValueIsSavedAsTyped)
{
    const struct
    {
        const char* start;  // the table, or the field the typing starts in
        const char* keys;
    } ways[] = {
        // A space starts editing the cell; no button under the table takes it.
        {"mInclusionsView", "QZ-1 Return Right 120 Return Right 8 Return Right 25 Return Space Escape"},
        {"mInclusionsView", "QZ-1 Tab 120 Tab 8 Tab 25 Return"},
        {"mInclusionsView", "QZ-1 Tab 120 Return Right 8 Tab 25 Return"},
        // Tab after Return goes on to the row's next cell, as Tab in the cell would have.
        {"mInclusionsView", "QZ-1 Return Tab 120 Return Tab 8 Return Tab 25 Return"},
        {"name", "QZ-1 Tab 120 Tab 8 Tab 25 Tab"},
    };
    int saved = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.keys);
        TableViewWarnings warnings;
        auto* document = app.newDocument<CInclusionDataDocument>(actionname::newInclusionDataDocument);
        QWidget* window = windowOf(document);
        ASSERT_NO_FATAL_FAILURE(activate(window));
        auto* table = window->findChild<MyTableView*>("mInclusionsView");
        QWidget* start = window->findChild<QWidget*>(way.start);
        ASSERT_TRUE(table && start);
        const bool inTable = start == table;
        start->setFocus(Qt::TabFocusReason);
        if (inTable)
            table->setCurrentIndex(table->model()->index(0, 0));

        typeKeys(way.keys);
        if (inTable) {
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(focus == table) << "the keyboard left the table for " << nameOf(focus).toStdString();
            EXPECT_EQ(table->currentIndex(), table->model()->index(0, 3)) << "the keyboard stays on the last cell typed";
        }
        ASSERT_EQ(document->getInclusions().size(), 1);

        const QString path = folder.filePath(QStringLiteral("typed%1.inc").arg(++saved));
        chooser.queuePath(path);
        choose(window, actionname::saveDocument);
        CInclusionDataDocument reread;
        reread.setFileType(document->fileType());
        QString error;
        ASSERT_TRUE(test::holdsValue(reread.readFromFile(path), &error)) << error.toStdString();
        ASSERT_EQ(reread.getInclusions().size(), 1);
        const Dictionary inclusion = reread.getInclusions().at(0).toDictionary();
        EXPECT_EQ(inclusion.stringValue(inclusionkey::name), "QZ-1");
        EXPECT_EQ(inclusion.doubleValue(inclusionkey::Th), 120);
        EXPECT_EQ(inclusion.doubleValue(inclusionkey::Fv), 8);
        EXPECT_EQ(inclusion.doubleValue(inclusionkey::Tv), 25);
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join(" | ").toStdString();
        document->close();
        settle();
    }
}

// A field that refuses a typed value: how it is reached, the refused and the meant value, where
// the meant value lands, and whether a widget is that field.
struct RefusingField
{
    const char* where;
    const char* refused;
    const char* meant;
    // Opens the window, activates it and gives the field the keyboard.
    std::function<void(KeyboardPaths&)> open;
    std::function<bool(const QWidget*)> isField;
    std::function<double()> taken;
};

TEST_F(KeyboardPaths, AfterARefusalTheNextValueTypedReplacesTheRefusedOne)
{
    // The application's own message boxes, answered with Return as a user does.
    AlertService* recording = AlertService::setCurrent(nullptr);
    const auto restore = qScopeGuard([recording] { AlertService::setCurrent(recording); });
    CInclusionDataDocument* inclusions = nullptr;
    MyTableView* table = nullptr;
    const auto inclusionTh = [&] { return inclusions->getInclusions().at(0).toDictionary().doubleValue("Th"); };
    const auto openInclusions = [&](KeyboardPaths& t) {
        inclusions = t.app.newDocument<CInclusionDataDocument>(actionname::newInclusionDataDocument);
        table = windowOf(inclusions)->findChild<MyTableView*>("mInclusionsView");
        activate(windowOf(inclusions));
    };
    const auto giveKeyboard = [](QLineEdit* field) {
        activate(field->window());
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
    };
    const auto isThCell = [&](const QWidget* widget) {
        return qobject_cast<const QLineEdit*>(widget) && table->isAncestorOf(widget)
               && table->currentIndex() == table->model()->index(0, 1);
    };
    CPhaseDiagPanel* phasePanel = CPhaseDiagPanel::sharedPhaseDiagPanelCtroller();
    CAlphaBetaPanel* alphaBetaPanel = CAlphaBetaPanel::sharedAlphaBetaPanelCtroller();
    QLineEdit* alpha = phasePanel->isoplethsPage().controls().mAlphaEdit;
    NumberField* curveTh = alphaBetaPanel->curvesPage().controls().th;
    const RefusingField fields[] = {
        {"the inclusion's Th field", "abc", "40",
         [&](KeyboardPaths& t) {
             openInclusions(t);
             giveKeyboard(inclusions->controller()->field("Th"));
         },
         [&](const QWidget* w) { return w == inclusions->controller()->field("Th"); }, inclusionTh},
        {"the inclusions table's Th cell", "abc", "40",
         [&](KeyboardPaths& t) {
             openInclusions(t);
             table->setFocus(Qt::TabFocusReason);
             table->setCurrentIndex(table->model()->index(0, 1));
             table->edit(table->currentIndex());
             qobject_cast<QLineEdit*>(QApplication::focusWidget())->selectAll();
         },
         isThCell, inclusionTh},
        {"the phase-diagram panel's Alpha", "7", "0.6",
         [&](KeyboardPaths& t) {
             activate(windowOf(t.app.newDocument<CPhaseDiagDocument>(actionname::newPhaseDiagDocument)));
             giveKeyboard(alpha);
         },
         [&](const QWidget* w) { return w == alpha; }, [&] { return screenNumber(alpha->text()); }},
        {"the alpha-beta panel's Th", "abc", "40",
         [&](KeyboardPaths& t) {
             activate(windowOf(t.app.newDocument<CAlphaBetaPlotDocument>(actionname::newAlphaBetaPlotDocument)));
             giveKeyboard(curveTh);
         },
         [&](const QWidget* w) { return w == curveTh; }, [&] { return curveTh->value().value_or(-1); }},
    };
    for (const RefusingField& field : fields) {
        SCOPED_TRACE(field.where);
        MessageBoxAnswers answers({BoxKey::Return});
        ASSERT_NO_FATAL_FAILURE(field.open(*this));
        typeAtFocus(field.refused);
        pressAtFocus(Qt::Key_Tab);
        ASSERT_EQ(answers.questions().size(), 1) << "the value is refused";
        const auto keyboardBack = [&] {
            auto* at = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return at && field.isField(at) && at->isActiveWindow() && at->selectedText() == at->text();
        };
        EXPECT_TRUE(waitUntil(keyboardBack)) << "the keyboard is in " << nameOf(QApplication::focusWidget()).toStdString()
                                             << " of " << nameOf(QApplication::activeWindow()).toStdString();
        typeAtFocus(field.meant);
        pressAtFocus(Qt::Key_Tab);
        EXPECT_EQ(field.taken(), QString(field.meant).toDouble());
        EXPECT_EQ(answers.questions().size(), 1) << answers.questions().last().text.toStdString();
    }
}

// A molality the rule refuses when the Calculate button the mouse clicked takes it: the keyboard
// goes back to the refused field, its text selected, as after Return in it, wherever it was.
TEST_F(KeyboardPaths, AFieldRefusedByTheButtonThatTakesItGetsTheKeyboardBack)
{
    AlertService* recording = AlertService::setCurrent(nullptr);
    const auto restore = qScopeGuard([recording] { AlertService::setCurrent(recording); });
    activate(windowOf(app.newDocument<CPhaseDiagDocument>(actionname::newPhaseDiagDocument)));
    CPhaseDiagPanel* panel = CPhaseDiagPanel::sharedPhaseDiagPanelCtroller();
    const PhaseDiagAqueousPage::Controls& ui = panel->aqueousPage().controls();
    // The shared panel is left as found: valid molalities, which no later focus change refuses,
    // and the first page.
    const auto leavePanel = qScopeGuard([&ui, panel, methane = ui.mCH4MolalityEdit->text(),
                                         nacl = ui.mNaClMolalityEdit->text()] {
        ui.mCH4MolalityEdit->setText(methane);
        ui.mNaClMolalityEdit->setText(nacl);
        panel->selectTabViewIndex(PhaseDiagPanelPage::Isopleths);
    });
    struct Case
    {
        const char* methane;
        const char* nacl;
        QLineEdit* typedIn;
        QLineEdit* refused;
    };
    const Case cases[] = {
        {"9", "1", ui.mCH4MolalityEdit, ui.mCH4MolalityEdit},
        {"0.1", "abc", ui.mCH4MolalityEdit, ui.mNaClMolalityEdit},
        {"0.1", "", ui.mNaClMolalityEdit, ui.mNaClMolalityEdit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.methane) + " / " + c.nacl);
        MessageBoxAnswers answers({BoxKey::Return});
        activate(ui.mCH4MolalityEdit->window());
        panel->selectTabViewIndex(PhaseDiagPanelPage::Aqueous);
        ui.mCH4MolalityEdit->setText(c.methane);
        ui.mNaClMolalityEdit->setText(c.nacl);
        QTest::mouseClick(c.typedIn, Qt::LeftButton);
        QTest::mouseClick(ui.mAqueousCalcButton, Qt::LeftButton);
        ASSERT_EQ(answers.questions().size(), 1) << "the molality is refused";
        const auto keyboardBack = [&] {
            auto* at = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return at == c.refused && at->isActiveWindow() && at->selectedText() == at->text();
        };
        EXPECT_TRUE(waitUntil(keyboardBack)) << "the keyboard is in " << nameOf(QApplication::focusWidget()).toStdString()
                                             << " of " << nameOf(QApplication::activeWindow()).toStdString();
    }
}

TEST_F(TableKeys, TheCurrentCellShowsInsideTheHighlightedRow)
{
    table->selectRow(0);
    table->setCurrentIndex(table->model()->index(0, 1));
    settle();
    const QImage picture = table->viewport()->grab().toImage();
    picture.save(QCoreApplication::applicationDirPath() + "/keyboard_current_cell.png");
    // The same point of two cells of the selected row, on the current cell's edge and on its
    // neighbour's: the frame stands out from the highlight as clearly as the row's text does.
    const QRect current = table->visualRect(table->model()->index(0, 1));
    const QRect neighbour = table->visualRect(table->model()->index(0, 2));
    const int y = current.center().y();
    EXPECT_GE(std::abs(qGray(picture.pixel(current.left() + 1, y)) - qGray(picture.pixel(neighbour.left() + 1, y))),
              kVisibleContrast);
    EXPECT_EQ(picture.pixel(current.left() + 1, current.bottom() + 4), picture.pixel(neighbour.left() + 1, neighbour.bottom() + 4))
        << "the other row shows no frame";
}

struct Shortcuts : KeyboardPaths
{
    CInclusionDataDocument* document = nullptr;
    QLineEdit* th = nullptr;

    void SetUp() override
    {
        KeyboardPaths::SetUp();
        document = app.newDocument<CInclusionDataDocument>(actionname::newInclusionDataDocument);
        th = document->controller()->field("Th");
        ASSERT_NO_FATAL_FAILURE(activate(windowOf(document)));
    }

    double documentTh() const { return document->getInclusions().at(0).toDictionary().doubleValue("Th"); }

    static void press(QWidget* at, QKeySequence::StandardKey key)
    {
        const QKeyCombination combination = QKeySequence(key)[0];
        QTest::keyClick(at, combination.key(), combination.keyboardModifiers());
        settle();
    }
    static void press(QWidget* at, const QString& shortcut)
    {
        const QKeyCombination combination = QKeySequence(shortcut)[0];
        QTest::keyClick(at, combination.key(), combination.keyboardModifiers());
        settle();
    }
};

TEST_F(Shortcuts, UndoAndRedoInAFieldUndoTheFieldsTypingFirstThenTheDocumentsLastChange)
{
    const double before = documentTh();
    typeInto(th, "123");
    ASSERT_EQ(documentTh(), 123);

    press(th, "Ctrl+Z");
    EXPECT_EQ(documentTh(), before) << "the typed value taken back";
    press(th, "Ctrl+Shift+Z");
    EXPECT_EQ(documentTh(), 123) << "and made again";

    // Typing not yet taken: undone in the field first, then the document's change.
    th->setFocus();
    th->end(false);
    QTest::keyClicks(th, "7");
    press(th, "Ctrl+Z");
    EXPECT_EQ(th->text(), "123");
    EXPECT_EQ(documentTh(), 123);
    press(th, "Ctrl+Z");
    EXPECT_EQ(documentTh(), before);
}

// The fluid model editor: a component's mole percent typed and taken, then Undo in the field.
TEST_F(Shortcuts, UndoInTheFluidEditorsMoleFieldTakesBackTheTypedPercent)
{
    auto* fluids = app.newDocument<CFluidModelDataDocument>(actionname::newFluidModelDocument);
    auto* editor = dynamic_cast<FluidModelController*>(fluids->windowControllers().front().get());
    ASSERT_NE(editor, nullptr);
    Array list = fluids->fluids();
    list.append(nitrogenMethaneFluid("F"));
    editor->setFluids(list);
    const int fluid = int(list.size()) - 1;
    editor->selectFluidRow(fluid);
    editor->selectComponentRow(0);
    settle();
    const auto n2Mole = [&] {
        return fluids->fluids().at(fluid).toDictionary().arrayValue(fluidkey::components).at(0).toDictionary().doubleValue(
            componentkey::mole);
    };
    ASSERT_NO_FATAL_FAILURE(activate(windowOf(fluids)));
    auto* mole = editor->control<QLineEdit>("mMoleEditField");
    ASSERT_NE(mole, nullptr);
    typeInto(mole, "1");
    ASSERT_EQ(n2Mole(), 1);

    press(mole, "Ctrl+Z");
    EXPECT_EQ(n2Mole(), 50);
    press(mole, "Ctrl+Shift+Z");
    EXPECT_EQ(n2Mole(), 1);
}

TEST_F(Shortcuts, SaveInAFieldSavesWhatWasTypedIntoIt)
{
    const QString path = folder.filePath("typed.inc");
    th->setFocus();
    th->selectAll();
    QTest::keyClicks(th, "124");  // no Return
    chooser.queuePath(path);
    press(th, "Ctrl+S");
    EXPECT_EQ(documentTh(), 124);
    EXPECT_EQ(document->filePath(), path);
    EXPECT_FALSE(document->isDocumentEdited()) << "saved with the typed value";
}

// A print panel the user cancels, which counts its showings.
class CancelledPrintPanel : public PrintPanel
{
public:
    CancelledPrintPanel() { PrintPanel::setCurrent(this); }
    ~CancelledPrintPanel() override { PrintPanel::setCurrent(nullptr); }
    bool runModal(QPrinter&, QWidget*) override
    {
        ++shown;
        return false;
    }
    int shown = 0;
};

// Save and Print take the field's typing first: a text the field refuses gets its alert once,
// from the application's own message box, the command waits for a value the field takes (no
// print panel, no save of the old value), and the keyboard goes back to the field.
TEST_F(Shortcuts, ARefusedTextTakenBySaveOrPrintIsRefusedOnce)
{
    AlertService* recording = AlertService::setCurrent(nullptr);
    const auto restore = qScopeGuard([recording] { AlertService::setCurrent(recording); });
    CancelledPrintPanel printPanel;
    const double before = documentTh();
    for (const char* shortcut : {"Ctrl+S", "Ctrl+P"}) {
        SCOPED_TRACE(shortcut);
        MessageBoxAnswers answers({BoxKey::Return, BoxKey::Return});
        ASSERT_NO_FATAL_FAILURE(activate(windowOf(document)));
        th->setFocus();
        th->selectAll();
        QTest::keyClicks(th, "abc");
        if (QString(shortcut) == "Ctrl+S")
            chooser.queuePath(folder.filePath("refused.inc"));  // where a save would go
        press(th, shortcut);
        ASSERT_TRUE(waitUntil([] { return !QApplication::activeModalWidget(); }));
        ASSERT_GE(answers.questions().size(), 1);
        EXPECT_EQ(answers.questions().size(), 1) << "again: " << answers.questions().last().text.toStdString();
        EXPECT_TRUE(answers.questions().first().text.contains("\u201cabc\u201d is not a number"))
            << answers.questions().first().text.toStdString();
        EXPECT_EQ(documentTh(), before);
        EXPECT_EQ(printPanel.shown, 0) << "no print panel for the old value";
        EXPECT_TRUE(document->filePath().isEmpty()) << "nothing saved with the old value";
        EXPECT_TRUE(waitUntil([this] { return QApplication::focusWidget() == th; }))
            << "the keyboard is in " << nameOf(QApplication::focusWidget()).toStdString();
    }
}

TEST_F(Shortcuts, CloseInAFieldWithTypingAsksAboutTheTypedValue)
{
    document->updateChangeCount(Document::ChangeCleared);
    th->setFocus();
    th->selectAll();
    QTest::keyClicks(th, "125");  // no Return
    alerts.queueResponse(AlertResponse::Other);  // Cancel
    press(th, "Ctrl+W");
    ASSERT_EQ(alerts.alerts().size(), 1) << "the typed value is a change to save";
    EXPECT_TRUE(app.controller->documents().contains(document));
    EXPECT_EQ(documentTh(), 125);
    EXPECT_TRUE(document->isDocumentEdited());
}

TEST_F(Shortcuts, MenuShortcutsInEachFloatingPanelActOnTheMainWindowsDocument)
{
    const QString path = folder.filePath("inclusions.inc");
    QWidget* log = CLogWindow::sharedLogWindowCtroller()->window();
    const struct
    {
        const char* panel;
        FloatingPanel* controller;
    } panels[] = {{"alpha-beta", CAlphaBetaPanel::sharedAlphaBetaPanelCtroller()},
                  {"phase diagram", CPhaseDiagPanel::sharedPhaseDiagPanelCtroller()},
                  {"fluid properties", CFluidPropertiesPanel::sharedFluidPropertiesPanel()}};
    double typed = 120;
    for (const auto& p : panels) {
        SCOPED_TRACE(p.panel);
        ASSERT_NO_FATAL_FAILURE(activate(windowOf(document)));
        const double previous = documentTh();
        typeInto(th, QString::number(++typed));
        ASSERT_TRUE(document->isDocumentEdited());
        log->hide();

        p.controller->showWindow();
        ASSERT_NO_FATAL_FAILURE(activate(p.controller->window()));
        QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : p.controller->window();
        press(at, "Ctrl+Z");
        EXPECT_EQ(documentTh(), previous);
        press(at, "Ctrl+Shift+Z");
        EXPECT_EQ(documentTh(), typed);
        chooser.queuePath(path);
        press(at, "Ctrl+S");
        EXPECT_FALSE(document->isDocumentEdited());
        EXPECT_EQ(document->filePath(), path);
        press(at, "Ctrl+L");
        EXPECT_TRUE(log->isVisible());
        // Show Log makes it the key window, once the window system has it on screen.
        EXPECT_TRUE(waitUntil([log] { return log->isActiveWindow(); }));
        EXPECT_TRUE(app.controller->documents().contains(document));
        p.controller->window()->hide();
    }
}

}  // namespace

namespace {

// The Copy item of the window: its Edit menu's, or in a floating panel without a menu bar the
// shortcut's action.
QAction* copyItemOf(QWidget* window)
{
    QList<QAction*> items = window->actions();
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QAction* menu : bar->actions())
            if (menu->menu())
                items += menu->menu()->actions();
    for (QAction* item : items)
        if (actionNameOf(item) == actionname::copy)
            return item;
    return nullptr;
}

enum class CopyBy { Key, Menu };

// What the clipboard holds once the user copied, by Ctrl+C where the keyboard is or by the
// window's Copy item.
const QMimeData* copied(CopyBy by)
{
    QGuiApplication::clipboard()->clear();
    QWidget* focus = QApplication::focusWidget();
    if (!focus) {
        ADD_FAILURE() << "nothing has the keyboard";
        return nullptr;
    }
    if (by == CopyBy::Key) {
        QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
    } else if (QAction* item = copyItemOf(focus->window())) {
        item->trigger();
    } else {
        ADD_FAILURE() << "no Copy item in " << nameOf(focus->window()).toStdString();
    }
    settle();
    return QGuiApplication::clipboard()->mimeData();
}

// The fields of the copied lines.
QList<QStringList> copiedCells(const QMimeData* data)
{
    QList<QStringList> rows;
    if (data)
        for (const QString& line : data->text().split(QLatin1Char('\n')))
            rows << line.split(QLatin1Char('\t'));
    return rows;
}

// A copied cell holding a number keeps '.' whatever the decimal mark the table shows.
bool isNumberWithPoint(const QString& cell, double expected)
{
    bool ok = false;
    return cell.toDouble(&ok) == expected && ok && !cell.contains(QLatin1Char(','));
}

}  // namespace

// Ctrl+C and Edit > Copy in the running program copy what the control with the keyboard has
// selected: a table's cells (numbers with '.'), the fluids list's fluids also in the editor's
// own format, the log's selected text; the window's Copy item never takes the key from them.
TEST_F(KeyboardPaths, CopyTakesTheSelectionOfTheControlWithTheKeyboard)
{
    for (const CopyBy by : {CopyBy::Key, CopyBy::Menu}) {
        SCOPED_TRACE(by == CopyBy::Key ? "Ctrl+C" : "Edit > Copy");
        {
            SCOPED_TRACE("inclusions table");
            auto* document = app.newDocument<CInclusionDataDocument>(actionname::newInclusionDataDocument);
            QWidget* window = windowOf(document);
            ASSERT_NO_FATAL_FAILURE(activate(window));
            typeInto(document->controller()->field(inclusionkey::Th), onScreen("123.5"));
            auto* table = window->findChild<MyTableView*>("mInclusionsView");
            table->selectRowAndScroll(0);
            table->setFocus(Qt::TabFocusReason);
            const QList<QStringList> cells = copiedCells(copied(by));
            ASSERT_EQ(cells.size(), 1);
            ASSERT_EQ(cells[0].size(), table->model()->columnCount());
            EXPECT_TRUE(isNumberWithPoint(cells[0][1], 123.5)) << cells[0][1].toStdString();
        }
        {
            SCOPED_TRACE("fluid model editor");
            auto* fluids = app.newDocument<CFluidModelDataDocument>(actionname::newFluidModelDocument);
            auto* editor = dynamic_cast<FluidModelController*>(fluids->windowControllers().front().get());
            ASSERT_NE(editor, nullptr);
            Array list = fluids->fluids();
            list.append(nitrogenMethaneFluid("Fluid N"));
            editor->setFluids(list);
            const int row = int(list.size()) - 1;
            editor->selectFluidRow(row);
            settle();
            ASSERT_NO_FATAL_FAILURE(activate(windowOf(fluids)));

            MyTableView* components = editor->componentsView();
            components->selectAll();
            components->setFocus(Qt::TabFocusReason);
            const QMimeData* data = copied(by);
            const QList<QStringList> cells = copiedCells(data);
            ASSERT_EQ(cells.size(), 2) << "the selected components, not the fluid";
            EXPECT_EQ(cells[0].value(0), "N2");
            EXPECT_EQ(cells[1].value(0), "C1");
            EXPECT_TRUE(std::ranges::any_of(cells[0], [](const QString& cell) { return isNumberWithPoint(cell, 50); }))
                << cells[0].join(" | ").toStdString();
            EXPECT_FALSE(data->hasFormat(Pasteboard::fluidsDataType));

            editor->selectFluidRow(row);
            editor->fluidsView()->setFocus(Qt::TabFocusReason);
            data = copied(by);
            ASSERT_NE(data, nullptr);
            EXPECT_TRUE(copiedCells(data).value(0).contains("Fluid N")) << data->text().toStdString();
            ASSERT_TRUE(data->hasFormat(Pasteboard::fluidsDataType)) << "pasted back into an editor as fluids";
            const Outcome<Value> pasted = Pasteboard::archivedValue(Pasteboard::fluidsDataType);
            ASSERT_TRUE(pasted.ok() && pasted.value().isArray());
            ASSERT_EQ(pasted.value().toArray().size(), 1);
            EXPECT_EQ(pasted.value().toArray().at(0).toDictionary().stringValue(fluidkey::name), "Fluid N");
        }
        {
            SCOPED_TRACE("isochores of the phase-diagram panel");
            auto* document = app.newDocument<CPhaseDiagDocument>(actionname::newPhaseDiagDocument);
            auto diagram = std::make_shared<CPhaseDiagram>();
            diagram->setName("Fluid A");
            diagram->setThermoModel(alphaBetaFluid("Fluid A"));
            IsoplethPtr liquid = branch(kToLiquid, {{0, 60}, {50, 100}, {100, 150}});
            liquid->setPhaseDiagram(diagram);
            diagram->setLiquidIsopleth(liquid);
            addIsochorPair(diagram, 75, 125, kToLiquid, "Isochore of FI-7");
            document->phaseDiagrams().push_back(diagram);
            document->plotData();
            ASSERT_NO_FATAL_FAILURE(activate(windowOf(document)));
            CPhaseDiagPanel* panel = CPhaseDiagPanel::sharedPhaseDiagPanelCtroller();
            auto* pages = panel->window()->findChild<PanelPages*>();
            ASSERT_NE(pages, nullptr);
            const auto showAgain = qScopeGuard([pages, shown = pages->currentIndex()] { pages->setCurrentIndex(shown); });
            pages->setCurrentIndex(pages->indexOfIdentifier(CPhaseDiagPanel::kIsochoresPage));
            const PhaseDiagIsochoresPage::Controls& page = panel->isochoresPage().controls();
            page.mIsoplethsView1->selectRowAndScroll(0);
            settle();
            ASSERT_NO_FATAL_FAILURE(activate(panel->window()));
            ASSERT_EQ(page.mIsochorsView->numberOfRows(), 1);
            page.mIsochorsView->selectRowAndScroll(0);
            page.mIsochorsView->setFocus(Qt::TabFocusReason);
            const QMimeData* data = copied(by);
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->text(), page.mIsochorsView->model()->index(0, 0).data().toString());
            EXPECT_TRUE(data->text().contains("FI-7")) << data->text().toStdString();
        }
        {
            SCOPED_TRACE("log");
            CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
            log->appendString1(QStringLiteral("Th = 123.5 \u00b0C"));
            log->makeKeyAndOrderFront();
            ASSERT_NO_FATAL_FAILURE(activate(log->window()));
            QTextEdit* text = log->textView();
            text->setFocus(Qt::TabFocusReason);
            QTextCursor cursor = text->document()->find(QStringLiteral("123.5"));
            ASSERT_FALSE(cursor.isNull());
            text->setTextCursor(cursor);
            const QMimeData* data = copied(by);
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->text(), "123.5");
            log->window()->hide();
        }
    }
    EXPECT_TRUE(alerts.alerts().isEmpty()) << alerts.messages().join("|").toStdString();
}
