// The alpha-beta panel's frame and curves page on real documents: attaching to the main
// alpha-beta plot window, the tables, the field checks, the inclusions list and its
// filter, the calculation of one and of all curves through the calculation panel.

#include "support/PanelsTestSupport.h"
#include "support/screen_numbers.h"

#include "panels/CAlphaBetaCalcPanel.h"
#include "panels/CAlphaBetaPanel.h"
#include "panels/InstalledPanels.h"
#include "panels/NumberField.h"
#include "panels/PanelPages.h"
#include "panels/RecordTable.h"

#include "app/CPhaseDiagDocument.h"
#include "app/Ports.h"
#include "plot/CPlotView.h"

#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using namespace test;

// Reads the display text of one cell through the table's model, not the widget. Column 0 is the
// default, and it holds the names the tests compare, such as "New Inclusion" or an inclusion name.
QString cell(RecordTable* table, int row, int column = 0)
{
    return table->model()->data(table->model()->index(row, column), Qt::DisplayRole).toString();
}

// Collects one column from row 0 to `numberOfRows()-1`. Message rows and placeholder rows are
// included, so an empty inclusions list still yields `{"New Inclusion"}`.
QStringList column(RecordTable* table, int column = 0)
{
    QStringList cells;
    for (int row = 0; row < table->numberOfRows(); ++row)
        cells << cell(table, row, column);
    return cells;
}

// Fixture for the alpha-beta panel tests. Its members are set up in declaration order, so `panel`
// is fetched before `curves`, `fluids`, `correlations` and `tabView` are bound through it. Moving
// `panel` below them would bind those references through an unset pointer.
struct PanelFixture : PanelsFixture
{
    // The panel comes from a static accessor, not from `new`, so the fixture does not own it and
    // does not delete it.
    CAlphaBetaPanel* panel = CAlphaBetaPanel::sharedAlphaBetaPanelCtroller();
    // These are const references to each page's control set. They stay usable only as long as
    // `panel` and its pages live.
    const AlphaBetaCurvesPage::Controls& curves = panel->curvesPage().controls();
    const AlphaBetaFluidsPage::Controls& fluids = panel->fluidsPage().controls();
    const AlphaBetaCorrelationsPage::Controls& correlations = panel->correlationsPage().controls();
    PanelPages* tabView = &panel->tabView();
    PanelFixture()
    {
        // Installing with nullptr leaves no prompt in place, so a curve keeps its default name
        // (see the "New inclusion" check). A case that needs the real panels installs them itself,
        // as the pages-menu case does with `installInspectorPanels()`.
        InspectorPanels::install(nullptr);  // no prompt, unless the case installs the panels
        panel->showWindow();
        // Every case starts on the Curves page. Cases about the Fluids or Correlations page switch
        // to it first.
        panel->selectTabViewIndex(AlphaBetaPanelPage::Curves);
    }
};

TEST(AlphaBetaPanelTest, AttachesBesideEachAlphaBetaPlotWindowAndIgnoresOtherMainWindows)
{
    // Two alpha-beta plot windows and one phase-diagram window. Only the plot windows should move
    // the panel or change what it is attached to.
    PanelFixture f;
    CAlphaBetaPlotDocument* first = f.plotDocument();
    CAlphaBetaPlotDocument* second = f.plotDocument();
    auto* diagram = f.newDocument<CPhaseDiagDocument>(DocumentTypes::PhaseDiagram, true);
    // Room on their right for the panel on the offscreen screen.
    f.windowOf(first)->setGeometry(10, 60, 250, 250);
    f.windowOf(second)->setGeometry(30, 90, 230, 200);
    // Only the second plot document holds a curve. A curves table showing "S" therefore proves the
    // page shows the second document, and an empty table proves it shows the first.
    second->alphaBetaCurves().append(curveRecordOf(inclusionRecord("S", 90), {{0.2, 0, 100}, {0.3, 0.1, 120}}));

    // The panel's frame must sit 10 pixels right of the main window's frame and share its top
    // edge. For example, a main frame at x 10 and 250 wide puts the panel at x 270.
    const auto expectBeside = [&](Document* document) {
        const QRect main = PanelsFixture::windowOf(document)->frameGeometry();
        EXPECT_EQ(f.panel->window()->frameGeometry().x(), main.x() + main.width() + 10);
        EXPECT_EQ(f.panel->window()->frameGeometry().y(), main.y());
    };
    f.becomeMain(first);
    // Two windows become main in turn. The panel follows the last one.
    f.becomeMain(second);
    EXPECT_EQ(f.panel->attachedDocument(), second);
    EXPECT_EQ(f.panel->plotView(), second->plotView());
    EXPECT_EQ(column(f.curves.curvesView1), QStringList{"S"});
    expectBeside(second);

    // Switching back re-attaches to the first document and reloads its tables, so the curve "S" of
    // the other document is gone.
    f.becomeMain(first);
    EXPECT_EQ(f.panel->attachedDocument(), first);
    EXPECT_EQ(f.curves.curvesView1->numberOfRows(), 0);
    expectBeside(first);

    // The position is saved before a non-alpha-beta window becomes main, so the check can show the
    // panel neither re-attaches nor moves.
    const QPoint before = f.panel->window()->pos();
    f.becomeMain(diagram);
    EXPECT_EQ(f.panel->attachedDocument(), first);
    EXPECT_EQ(f.panel->window()->pos(), before);
}

TEST(AlphaBetaPanelTest, ClosingTheAttachedWindowDetachesAndEmptiesThePage)
{
    PanelFixture f;
    CAlphaBetaPlotDocument* attached = f.plotDocument();
    CAlphaBetaPlotDocument* other = f.plotDocument();
    // An open inclusion document gives the inclusions table a real row under the placeholder, so
    // the table must later empty out from two rows, not from one.
    f.inclusionDocument({inclusionRecord("I1", 100)});
    f.becomeMain(attached);
    // Two rows: the "New Inclusion" placeholder and I1.
    ASSERT_EQ(f.curves.inclusionsView->numberOfRows(), 2);

    // Closing a window the panel is not attached to must leave the attachment as it is.
    f.windowOf(other)->close();
    // `settle()` runs after each close, before the checks, so the panel's reaction to the close
    // has taken effect.
    settle();
    EXPECT_EQ(f.panel->attachedDocument(), attached);

    f.windowOf(attached)->close();
    settle();
    // Closing the attached window detaches the panel. Both tables empty out, placeholder included,
    // and the page's inputs are disabled.
    EXPECT_EQ(f.panel->attachedDocument(), nullptr);
    EXPECT_EQ(f.curves.inclusionsView->numberOfRows(), 0);
    EXPECT_EQ(f.curves.curvesView1->numberOfRows(), 0);
    // Each control that stays enabled is named by its `objectName` in the failure message.
    for (QWidget* control : std::initializer_list<QWidget*>{f.curves.th, f.curves.calcButton, f.curves.calculateAllButton,
                                                             f.curves.inclusionsView, f.curves.liquidRadio})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
}

TEST(AlphaBetaPanelTest, WithoutADocumentTheTablesShowTheirMessageRowsOnly)
{
    PanelFixture f;
    // With no document, the correlations table shows a single message row, and the add button is
    // disabled.
    f.panel->selectTabViewIndex(AlphaBetaPanelPage::Correlations);
    EXPECT_EQ(column(f.correlations.correlationsView), QStringList{"No alpha-beta plot document"});
    EXPECT_FALSE(f.correlations.addCorrelationButton->isEnabled());
    f.panel->selectTabViewIndex(AlphaBetaPanelPage::Fluids);
    // With no document, the fluids points table shows no rows at all, not even a message row.
    EXPECT_EQ(f.fluids.pointsView->numberOfRows(), 0);

    CAlphaBetaPlotDocument* document = f.plotDocument();
    f.becomeMain(document);
    // The marker's first two arguments, 0.3 and 0.1, appear in the new row as "AB 0.300 0.100",
    // written to three decimals. The "New alpha-beta point" row stays above it.
    document->setAlphaBetaMarker(0.3, 0.1, 0, 0, 0, 0, std::nullopt);
    EXPECT_EQ(column(f.fluids.pointsView), (QStringList{"New alpha-beta point", "AB 0.300 0.100"}));
    // The message row shows the same text in column 1 as in column 0.
    EXPECT_EQ(cell(f.fluids.pointsView, 0, 1), "New alpha-beta point");
}

TEST(AlphaBetaPanelTest, NumberFieldsRefuseTextOutsideTheirRuleNamingItAndKeepTheirValue)
{
    PanelFixture f;
    f.becomeMain(f.plotDocument());
    // With the placeholder selected, the fields are editable. With a listed inclusion selected
    // they are read-only, and typing could not be tested.
    ASSERT_EQ(f.curves.inclusionsView->selectedRow(), 0);
    const QString th = "This is not a valid number for the homogenisation temperature Th. ";
    const QString fv = "This is not a valid number for the bubble % volume Fv. ";
    const QString co2 = "This is not a valid number for a CO2 mole percent. ";
    const QString n2 = "This is not a valid number for a N2 mole percent. ";
    const struct
    {
        NumberField* field;
        QString typed;
        QString message;
    } cases[] = {
        {f.curves.th, "12o", th + "\u201c12o\u201d is not a number."},
        {f.curves.th, "1e308", th + "\u201c1e308\u201d is outside the allowed range: above -273.15 \u00b0C and at most 1000 \u00b0C."},
        {f.curves.fv, "150", fv + "\u201c150\u201d is outside the allowed range: from 0 % to 100 %."},
        {f.curves.fv, "-30", fv + "\u201c-30\u201d is outside the allowed range: from 0 % to 100 %."},
        {f.curves.tv, "nan",
         "This is not a valid number for the temperature Tfv, at which is measured a bubble size. \u201cnan\u201d is not a "
         "number."},
        {f.curves.co2, "-5", co2 + "\u201c-5\u201d is outside the allowed range: from 0 % to 100 %."},
        {f.curves.n2, "150", n2 + "\u201c150\u201d is outside the allowed range: from 0 % to 100 %."},
        {f.curves.n2, "100", n2 + "CO2, N2 and H2S together make 100 %: they must stay below 100 %."},
        {f.curves.h2s, "1;5", "This is not a valid number for a H2S mole percent. \u201c1;5\u201d is not a number."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Alerts are cleared per case, so each case expects exactly one message.
        f.alerts.clear();
        // The text and value are recorded before typing, to prove that a refusal restores both
        // instead of keeping the bad text.
        const QString before = c.field->text();
        const double value = c.field->doubleValue();
        c.field->setText(c.typed);
        EXPECT_FALSE(c.field->takeTypedText());
        // The expected message goes through `onScreenQuoting` with the typed text before it is
        // compared.
        EXPECT_EQ(f.alerts.messages(), QStringList{onScreenQuoting(c.message, c.typed)});
        EXPECT_EQ(c.field->text(), before);
        EXPECT_EQ(c.field->doubleValue(), value);
    }
}

TEST(AlphaBetaPanelTest, TypedTextNotANumberStopsTheCalculationBeforeItStarts)
{
    PanelFixture f;
    CAlphaBetaPlotDocument* document = f.plotDocument();
    f.becomeMain(document);
    // `setModified(true)` marks the text as typed, so Calculate reads it instead of the field's
    // stored value.
    f.curves.fv->setText("ten");
    f.curves.fv->setModified(true);
    f.curves.calcButton->click();
    EXPECT_EQ(f.alerts.messages(),
              QStringList{"This is not a valid number for the bubble % volume Fv. \u201cten\u201d is not a number."});
    // The refusal comes before any engine exists: no engine on the document, and the script counts
    // zero steps.
    EXPECT_FALSE(document->hasEngine());
    EXPECT_EQ(f.script.steps, 0);
}

TEST(AlphaBetaPanelTest, AnEmptiedFieldStopsTheCalculationAndNamesTheField)
{
    PanelFixture f;
    CAlphaBetaPlotDocument* document = f.plotDocument();
    f.becomeMain(document);
    // An emptied field gets its own message, which names the field, instead of the "not a number"
    // alert.
    f.curves.tv->setText("");
    f.curves.tv->setModified(true);
    f.curves.calcButton->click();
    EXPECT_EQ(f.alerts.messages(), QStringList{"The field of the temperature Tfv is empty: fill it in to calculate."});
    EXPECT_FALSE(document->hasEngine());
    EXPECT_EQ(f.script.steps, 0);
}

// Every bound the fields take is taken by Calculate: the curve starts, and its record holds
// the values as typed.
TEST(AlphaBetaPanelTest, BoundsTheFieldsTakeAreTakenByCalculate)
{
    PanelFixture f;
    CAlphaBetaPlotDocument* document = f.plotDocument();
    f.becomeMain(document);
    // The scripted engine is keyed by the homogenisation temperature in kelvin, so 1000 °C becomes
    // `1000 + kCelsiusZero`. Two points and then `{-1}` is the same shape the other cases use for
    // a complete curve.
    f.script.stepsByTh[1000 + kCelsiusZero] = {{0, 0.2, 0.0, 150}, {0, 0.3, 0.1, 160}, {-1}};
    // Both Th and Tfv get their upper bound, 1000. `editingFinished` makes each field take its
    // text, and the alerts must stay empty, which shows "at most 1000" includes 1000.
    for (const auto& [field, text] : {std::pair{f.curves.th, "1000"}, {f.curves.tv, "1000"}}) {
        field->setText(text);
        field->setModified(true);
        emit field->editingFinished();
    }
    ASSERT_TRUE(f.alerts.messages().isEmpty()) << f.alerts.messages().join("|").toStdString();
    f.curves.calcButton->click();
    EXPECT_TRUE(f.alerts.messages().isEmpty()) << f.alerts.messages().join("|").toStdString();
    ASSERT_EQ(document->alphaBetaCurves().size(), 1);
    const Dictionary curve = document->alphaBetaCurves().at(0).toDictionary();
    // The record holds the values in °C as typed, not the kelvin the engine was given.
    EXPECT_EQ(curve.doubleValue("Th"), 1000);
    EXPECT_EQ(curve.doubleValue("Tv"), 1000);
}

// The inclusions list as a table of cases: one inclusion and one curve, is the inclusion listed?
TEST(AlphaBetaPanelTest, InclusionsListKeepsOilInclusionsWithoutAMatchingCurve)
{
    // One case per change made to the listed copy of an inclusion that already has a curve.
    // `listed` says whether the changed inclusion must still show in the table.
    struct Case
    {
        const char* label;
        std::function<void(Dictionary&)> changeInclusion;
        bool listed;
    };
    // Returns a change that overwrites one key with a fixed value, such as a type of "Gas".
    const auto set = [](const char* key, Value value) {
        return [key, value](Dictionary& inclusion) { inclusion.setValue(key, value); };
    };
    // Returns a change that adds a number to one key's numeric value. This is how the cases probe
    // the matching tolerance.
    const auto shift = [](const char* key, double by) {
        return [key, by](Dictionary& inclusion) { inclusion.setValue(key, inclusion.doubleValue(key) + by); };
    };
    // Gas and aqueous inclusions are never listed. Numeric fields match within 1e-6: 0.5e-6 and
    // 0.9e-6 match, while 1.0001e-6 and 2e-6 do not. Names and homogenisation compare exactly.
    // "100.0000001" as text is read as a number only 1e-7 from 100, so it still matches.
    const std::vector<Case> cases{
        {"same inclusion", [](Dictionary&) {}, false},
        {"gas inclusion", set("type0", "Gas"), false},
        {"aqueous inclusion", set("type0", "Aq."), false},
        {"Th within 1e-6", shift("Th", 0.5e-6), false},
        {"Th off by 1e-6", shift("Th", 1.0001e-6), true},
        {"Tv lower by 2e-6", shift("Tv", -2e-6), true},
        {"Fv off", shift("Fv", 1.0001e-6), true},
        {"CO2 off", shift("CO2", 1.0001e-6), true},
        {"N2 off", shift("N2", -1.0001e-6), true},
        {"H2S within", shift("H2S", -0.9e-6), false},
        {"other name", set("name", "I1b"), true},
        {"other homogenisation", set("homog", "gas"), true},
        {"number as text", set("Th", "100.0000001"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case builds its own fixture, plot document and inclusion document.
        PanelFixture f;
        CAlphaBetaPlotDocument* document = f.plotDocument();
        Dictionary inclusion = inclusionRecord("I1", 100);
        // CO2 is non-zero, so the "CO2 off" case shifts a real value, 2.5, and gases take part in
        // the match.
        inclusion.setValue("CO2", 2.5);
        document->alphaBetaCurves().append(curveRecordOf(inclusion, {{0.2, 0, 100}, {0.3, 0.1, 110}}));
        // The curve is built from the original inclusion. Only the document's copy is changed.
        Dictionary changed = inclusion.copy();
        c.changeInclusion(changed);
        f.inclusionDocument({changed});
        f.becomeMain(document);
        // Two rows means the placeholder plus the inclusion. One row means the placeholder alone,
        // because the inclusion matched its curve or is not an oil inclusion.
        EXPECT_EQ(f.panel->curvesPage().inclusions().size(), c.listed ? 2 : 1);
        EXPECT_EQ(cell(f.curves.inclusionsView, 0), "New Inclusion");
    }
}

TEST(AlphaBetaPanelTest, InclusionsOfTwoDocumentsAreListedInDocumentThenRecordOrder)
{
    PanelFixture f;
    // The first document mixes two oil inclusions with a gas inclusion, Gx, which must be left
    // out.
    f.inclusionDocument({inclusionRecord("A2", 100), inclusionRecord("A1", 110), inclusionRecord("Gx", 90, "Gas")});
    f.inclusionDocument({inclusionRecord("B1", 120)});
    f.becomeMain(f.plotDocument());
    // Rows follow document order, then record order within each document, without sorting: A2
    // stays before A1.
    EXPECT_EQ(column(f.curves.inclusionsView), (QStringList{"New Inclusion", "A2", "A1", "B1"}));
    // The rows are the inclusion-data documents' records themselves.
    EXPECT_EQ(f.panel->curvesPage().inclusions().at(1).identity(),
              dynamic_cast<CInclusionDataDocument*>(f.controller->documents().at(0))->getInclusions().at(0).identity());
}

TEST(AlphaBetaPanelTest, SelectingThePlaceholderOrAnInclusionFillsTheFields)
{
    PanelFixture f;
    Dictionary gas = inclusionRecord("V1", 130, "Oil", "gas");
    gas.setValue("CO2", 3.0);
    f.inclusionDocument({gas});
    f.becomeMain(f.plotDocument());
    // Selecting a listed inclusion fills the fields from its record and locks them. Its "gas"
    // homogenisation checks the gas radio button, and the radio buttons are disabled too.
    f.curves.inclusionsView->selectRowAndScroll(1);
    EXPECT_EQ(f.curves.th->doubleValue(), 130);
    EXPECT_EQ(f.curves.co2->doubleValue(), 3);
    EXPECT_TRUE(f.curves.th->isReadOnly());
    EXPECT_TRUE(f.curves.gasRadio->isChecked());
    EXPECT_FALSE(f.curves.gasRadio->isEnabled());

    f.curves.inclusionsView->selectRowAndScroll(0);
    // The placeholder's defaults: Th 100, Fv 10, Tfv 20, and no CO2, N2 or H2S. All six fields
    // become editable again.
    const std::pair<NumberField*, double> defaults[] = {{f.curves.th, 100}, {f.curves.fv, 10}, {f.curves.tv, 20},
                                                        {f.curves.co2, 0},  {f.curves.n2, 0},  {f.curves.h2s, 0}};
    for (const auto& [field, value] : defaults) {
        EXPECT_EQ(field->doubleValue(), value);
        EXPECT_FALSE(field->isReadOnly());
    }
    EXPECT_TRUE(f.curves.liquidRadio->isChecked());
    EXPECT_TRUE(f.curves.liquidRadio->isEnabled());
    EXPECT_TRUE(f.curves.calcButton->isEnabled());
}

TEST(AlphaBetaPanelTest, TypedInclusionIsCalculatedNamedAtThePromptAndSelectedAtTheEnd)
{
    PanelFixture f;
    CAlphaBetaPlotDocument* document = f.plotDocument();
    f.becomeMain(document);
    // The placeholder defaults give Th 100 °C, so the script is keyed at `100 + kCelsiusZero`.
    f.script.stepsByTh[100 + kCelsiusZero] = {{0, 0.2, 0.0, 150}, {0, 0.3, 0.1, 160}, {-1}};
    f.curves.calcButton->click();
    ASSERT_EQ(document->alphaBetaCurves().size(), 1);
    const Dictionary curve = document->alphaBetaCurves().at(0).toDictionary();
    // Th, Tv and Fv come from the placeholder defaults. A typed inclusion's record has no
    // "inclusion" entry.
    EXPECT_EQ(curve.stringValue("name"), "New inclusion");  // no prompt installed: the name stays
    EXPECT_NEAR(curve.doubleValue("Th"), 100, 1e-9);
    EXPECT_NEAR(curve.doubleValue("Tv"), 20, 1e-9);
    EXPECT_NEAR(curve.doubleValue("Fv"), 10, 1e-9);
    EXPECT_EQ(curve.stringValue("homog"), "liquid");
    EXPECT_FALSE(curve.contains("inclusion"));
    // When the click returns, the run is over: the new curve is row 0 and selected, the document
    // is edited, and the calculation panel is no longer running.
    EXPECT_EQ(f.curves.curvesView1->selectedRow(), 0);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_FALSE(CAlphaBetaCalcPanel::sharedAlphaBetaCalcCtroller()->isRunning());
    EXPECT_EQ(f.script.started.size(), 1) << "one curve started";
}

// The field's background as drawn, at its middle right, past any text.

// After a curve is calculated its values show: Calculate, with no inclusion chosen, cannot act
// and is disabled; the fields, which take no typing, look read-only; choosing the placeholder
// again makes them editable.
TEST(AlphaBetaPanelTest, AfterACurveCalculateIsDisabledAndTheFieldsLookReadOnly)
{
    PanelFixture f;
    CAlphaBetaPlotDocument* document = f.plotDocument();
    f.becomeMain(document);
    // The editable background is sampled while the placeholder is selected, before any curve
    // exists, and serves as the reference colour for the rest of the case.
    const QColor editable = fieldBackground(f.curves.th);
    f.script.stepsByTh[100 + kCelsiusZero] = {{0, 0.2, 0.0, 150}, {0, 0.3, 0.1, 160}, {-1}};
    f.curves.calcButton->click();
    ASSERT_EQ(f.curves.curvesView1->selectedRow(), 0);

    // Selecting the new curve clears the inclusion selection, which leaves Calculate nothing to
    // act on.
    EXPECT_EQ(f.curves.inclusionsView->selectedRow(), -1);
    EXPECT_FALSE(f.curves.calcButton->isEnabled());
    for (NumberField* field : {f.curves.th, f.curves.fv, f.curves.tv, f.curves.co2, f.curves.n2, f.curves.h2s}) {
        EXPECT_TRUE(field->isReadOnly());
        // Each field must be read-only and also drawn in a colour other than the editable one.
        EXPECT_NE(fieldBackground(field), editable) << field->objectName().toStdString() << " looks editable";
    }

    // Choosing the placeholder again makes Calculate available and Th editable, with its editable
    // background back.
    f.curves.inclusionsView->selectRowAndScroll(0);
    EXPECT_TRUE(f.curves.calcButton->isEnabled());
    EXPECT_FALSE(f.curves.th->isReadOnly());
    EXPECT_EQ(fieldBackground(f.curves.th), editable);
}

// Percent on screen and in the records, fractions in the engine; each gas its own amount.
void expectEngineInputs(const EngineInputs& engine, double ThCelsius, double co2, double n2, double h2s)
{
    // The engine gets Th in kelvin and each gas as a fraction of its own percent. For example, 4.5
    // % CO2 becomes 0.045.
    EXPECT_DOUBLE_EQ(engine.Th, ThCelsius + kCelsiusZero);
    EXPECT_DOUBLE_EQ(engine.CO2, co2 / 100);
    EXPECT_DOUBLE_EQ(engine.N2, n2 / 100);
    EXPECT_DOUBLE_EQ(engine.H2S, h2s / 100);
}

// Fv is fixed at 12.5 and Tv at 25, so the engine must receive Fv 0.125 and Tfv `25 +
// kCelsiusZero` for every inclusion built here.
Dictionary inclusionWithGases(const QString& name, double Th, double co2, double n2, double h2s)
{
    Dictionary inclusion = inclusionRecord(name, Th);
    inclusion.setValue("Fv", 12.5);
    inclusion.setValue("Tv", 25.0);
    inclusion.setValue("CO2", co2);
    inclusion.setValue("N2", n2);
    inclusion.setValue("H2S", h2s);
    return inclusion;
}

TEST(AlphaBetaPanelTest, CalculateGivesTheEngineEachGasOfTheTypedOrListedInclusionAsAFraction)
{
    PanelFixture f;
    CAlphaBetaPlotDocument* document = f.plotDocument();
    f.inclusionDocument({inclusionWithGases("L", 110, 1.25, 3.5, 0.75)});
    f.becomeMain(document);
    // All six typed values differ from the listed inclusion's values, so each engine input shows
    // where it came from.
    const std::pair<NumberField*, QString> typed[] = {
        {f.curves.th, "105"}, {f.curves.fv, "8"}, {f.curves.tv, "22"}, {f.curves.co2, "4.5"}, {f.curves.n2, "2.25"}, {f.curves.h2s, "0.5"}};
    for (const auto& [field, text] : typed) {
        field->setText(text);
        field->setModified(true);
    }
    f.curves.calcButton->click();
    ASSERT_EQ(f.script.started.size(), 1);
    // The typed percentages reach the engine as fractions: Fv 8 becomes 0.08, and Tfv 22 °C
    // becomes kelvin.
    expectEngineInputs(f.script.started[0], 105, 4.5, 2.25, 0.5);
    EXPECT_DOUBLE_EQ(f.script.started[0].Fv, 0.08);
    EXPECT_DOUBLE_EQ(f.script.started[0].Tfv, 22 + kCelsiusZero);

    // Row 1 is inclusion L. Its record, not the earlier typed text, must feed the second run.
    f.curves.inclusionsView->selectRowAndScroll(1);
    f.curves.calcButton->click();
    ASSERT_EQ(f.script.started.size(), 2);
    expectEngineInputs(f.script.started[1], 110, 1.25, 3.5, 0.75);
    EXPECT_DOUBLE_EQ(f.script.started[1].Fv, 0.125);
    EXPECT_DOUBLE_EQ(f.script.started[1].Tfv, 25 + kCelsiusZero);
}

TEST(AlphaBetaPanelTest, CalculateAllGivesTheEngineEachInclusionsOwnGasesAsFractions)
{
    PanelFixture f;
    CAlphaBetaPlotDocument* document = f.plotDocument();
    // Two inclusions with different gases. Each run must receive its own inclusion's amounts, in
    // record order.
    f.inclusionDocument({inclusionWithGases("A", 100, 4.5, 2.25, 0.5), inclusionWithGases("B", 120, 1.25, 3.5, 0.75)});
    f.becomeMain(document);
    f.curves.calculateAllButton->click();
    ASSERT_EQ(f.script.started.size(), 2);
    expectEngineInputs(f.script.started[0], 100, 4.5, 2.25, 0.5);
    expectEngineInputs(f.script.started[1], 120, 1.25, 3.5, 0.75);
    for (const EngineInputs& engine : f.script.started) {
        EXPECT_DOUBLE_EQ(engine.Fv, 0.125);
        EXPECT_DOUBLE_EQ(engine.Tfv, 25 + kCelsiusZero);
    }
}

TEST(AlphaBetaPanelTest, CalculateAllRunsEveryListedInclusionAndEndsAtThePlaceholder)
{
    PanelFixture f;
    CAlphaBetaPlotDocument* document = f.plotDocument();
    // Three inclusions. The script gives A a complete curve, fails B at once, and gives C a script
    // with an extra entry between its two points.
    f.inclusionDocument({inclusionRecord("A", 100), inclusionRecord("B", 110), inclusionRecord("C", 120)});
    f.script.stepsByTh[100 + kCelsiusZero] = {{0, 0.2, 0.0, 150}, {0, 0.3, 0.1, 160}, {-1}};
    f.script.stepsByTh[110 + kCelsiusZero] = {{7}};  // the middle inclusion fails at its first point
    f.script.stepsByTh[120 + kCelsiusZero] = {{0, 0.4, 0.0, 90}, {1}, {0, 0.5, 0.05, 95}, {-1}};
    f.becomeMain(document);
    // Four rows: the placeholder plus A, B and C.
    ASSERT_EQ(f.panel->curvesPage().inclusions().size(), 4);
    int ends = 0;
    // `counting` is the connection's context object. When it is destroyed at the end of the case,
    // Qt drops the connection, so the lambda cannot touch `ends` after it is gone.
    const QObject counting;  // the count stops with the test
    QObject::connect(CAlphaBetaCalcPanel::sharedAlphaBetaCalcCtroller(), &CAlphaBetaCalcPanel::calculationEnded,
                     &counting, [&ends] { ++ends; });

    f.curves.calculateAllButton->click();

    // A whole Calculate-all run, failure included, ends the calculation once, not once per
    // inclusion.
    EXPECT_EQ(ends, 1);
    ASSERT_EQ(document->alphaBetaCurves().size(), 2);
    EXPECT_EQ(document->alphaBetaCurves().at(0).toDictionary().stringValue("name"), "A");
    EXPECT_EQ(document->alphaBetaCurves().at(1).toDictionary().stringValue("name"), "C");
    // The step count is capped, so the script's failure or extra entries cannot keep the run going
    // without end.
    EXPECT_LE(f.script.steps, 12) << "a bounded number of engine steps";
    // The failed inclusion has no curve: it stays listed after the placeholder.
    EXPECT_EQ(column(f.curves.inclusionsView), (QStringList{"New Inclusion", "B"}));
    // The last curve calculated, C at row 1, is the one left selected.
    EXPECT_EQ(f.curves.curvesView1->selectedRow(), 1);
    EXPECT_TRUE(document->isDocumentEdited());
}

// Calculate all with no inclusion left to calculate says why, and starts no run: every oil
// inclusion already has its curve, or there is no oil inclusion at all.
TEST(AlphaBetaPanelTest, CalculateAllWithNothingToCalculateSaysSo)
{
    struct Case
    {
        const char* label;
        bool withCurve;
        const char* message;
    };
    // Each case leaves only the placeholder listed, for a different reason, and expects its own
    // alert.
    const Case cases[] = {
        {"every inclusion has its curve", true,
         "Every oil inclusion of the open inclusion documents already has its alpha-beta curve: there is none to "
         "calculate."},
        {"no oil inclusion", false, "No open inclusion document holds an oil inclusion: there is none to calculate."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PanelFixture f;
        CAlphaBetaPlotDocument* document = f.plotDocument();
        const Dictionary inclusion = inclusionRecord("A", 100);
        // With a curve, the same record goes to both the curve and the inclusion document, so it
        // matches and is not listed. Without one, the document holds only a gas inclusion.
        if (c.withCurve) {
            document->alphaBetaCurves().append(curveRecordOf(inclusion, {{0.2, 0, 100}, {0.3, 0.1, 110}}));
            f.inclusionDocument({inclusion});
        } else {
            f.inclusionDocument({inclusionRecord("G", 90, "Gas")});
        }
        f.becomeMain(document);
        ASSERT_EQ(column(f.curves.inclusionsView), QStringList{"New Inclusion"});
        f.curves.inclusionsView->selectRowAndScroll(0);
        // The button stays enabled, so the alert comes from the click itself and not from a
        // disabled button.
        ASSERT_TRUE(f.curves.calculateAllButton->isEnabled());
        f.alerts.clear();

        f.curves.calculateAllButton->click();

        // Joining with "|" makes any second alert fail the comparison.
        EXPECT_EQ(f.alerts.messages().join("|").toStdString(), c.message);
        EXPECT_TRUE(f.script.started.empty());
        // The curve count is unchanged: the one existing curve, or none.
        EXPECT_EQ(document->alphaBetaCurves().size(), c.withCurve ? 1 : 0);
    }
}

TEST(AlphaBetaPanelTest, CalculateAllOnTheEngineSkipsAnInclusionWithoutACurve)
{
    PanelFixture f;
    // With no factory set, the alpha-beta model itself computes the curves instead of a script.
    AlphaBetaCurveEngine::setFactory(nullptr);  // the alpha-beta model itself
    CAlphaBetaPlotDocument* document = f.plotDocument();
    // A liquid-homogenising inclusion cannot hold 95 % vapour at 20 °C: no fluid of the model gives it.
    Dictionary impossible = inclusionRecord("B", 110);
    // Fv of 95 % is the only change from a plain liquid-homogenising record, which is why B gets
    // no curve.
    impossible.setValue("Fv", 95.0);
    f.inclusionDocument({inclusionRecord("A", 100), impossible, inclusionRecord("C", 120)});
    f.becomeMain(document);
    ASSERT_EQ(f.panel->curvesPage().inclusions().size(), 4);
    int ends = 0;
    const QObject counting;  // the count stops with the test
    QObject::connect(CAlphaBetaCalcPanel::sharedAlphaBetaCalcCtroller(), &CAlphaBetaCalcPanel::calculationEnded,
                     &counting, [&ends] { ++ends; });

    f.curves.calculateAllButton->click();

    EXPECT_EQ(ends, 1);
    ASSERT_EQ(document->alphaBetaCurves().size(), 2);
    for (int i = 0; i < 2; ++i) {
        const Dictionary curve = document->alphaBetaCurves().at(i).toDictionary();
        EXPECT_EQ(curve.stringValue("name"), i == 0 ? "A" : "C");
        // Each curve that was made must carry more than two data points.
        EXPECT_GT(curve.arrayValue("data").size(), 2);
    }
    // B, which has no curve, stays listed after the placeholder.
    EXPECT_EQ(column(f.curves.inclusionsView), (QStringList{"New Inclusion", "B"}));
}

TEST(AlphaBetaPanelTest, RemoveAndSortActOnTheSelectedCurveAndRetitleTheSortButton)
{
    PanelFixture f;
    CAlphaBetaPlotDocument* document = f.plotDocument();
    Dictionary late = curveRecordOf(inclusionRecord("late", 90), {{0.6, 0, 100}, {0.7, 0.1, 120}});
    Dictionary early = curveRecordOf(inclusionRecord("early", 95), {{0.1, 0, 100}, {0.2, 0.1, 120}});
    // Only `early` is given an "index"; `late` is given none. Appending `late` first makes the
    // starting order late, then early.
    early.setValue("index", 1);
    document->alphaBetaCurves().append(late);
    document->alphaBetaCurves().append(early);
    f.becomeMain(document);
    // Refreshes the panel before the checks, so the sort button's state and title are current.
    f.panel->updatePanel();
    // The title names the order a click will give. It reads "Sorted" while the list is unsorted.
    EXPECT_EQ(f.curves.sortButton->text(), "Sorted");
    f.curves.curvesView1->selectRowAndScroll(0);
    // Selecting a curve fills the fields from its record (Th 90 for `late`) and clears the
    // inclusion selection.
    EXPECT_EQ(f.curves.th->doubleValue(), 90);
    EXPECT_EQ(f.curves.inclusionsView->selectedRow(), -1);
    EXPECT_TRUE(f.curves.sortButton->isEnabled());

    f.curves.sortButton->click();
    EXPECT_EQ(column(f.curves.curvesView1), (QStringList{"early", "late"}));
    EXPECT_EQ(f.curves.sortButton->text(), "Non sorted");
    // The selection stays on row 0 across the sort, so the fields now show `early`, with Th 95.
    EXPECT_EQ(f.curves.th->doubleValue(), 95);  // the selected row now shows the curve sorted there
    f.curves.sortButton->click();
    // A second click restores the append order, and the title flips back.
    EXPECT_EQ(column(f.curves.curvesView1), (QStringList{"late", "early"}));
    EXPECT_EQ(f.curves.sortButton->text(), "Sorted");

    // Remove acts on the selected row, 0, which after the second click holds `late`.
    f.curves.removeCurveButton->click();
    EXPECT_EQ(column(f.curves.curvesView1), QStringList{"early"});
    f.panel->updatePanel();
    EXPECT_TRUE(f.curves.removeCurveButton->isEnabled());
    // With one curve left, sorting can change nothing and is disabled. Remove stays enabled.
    EXPECT_FALSE(f.curves.sortButton->isEnabled());
}

TEST(AlphaBetaPanelTest, PageChangesAndThePagesMenuItems)
{
    PanelFixture f;
    // This case installs the real panels, unlike the fixture's `install(nullptr)`.
    installInspectorPanels();
    CAlphaBetaPlotDocument* document = f.plotDocument();
    f.becomeMain(document);
    int selections = 0;
    // Counts AlphaBetaPlotSelection notifications from any sender. The observer is removed right
    // after the menu action, so later notifications are not counted.
    const auto id = NotificationCenter::defaultCenter().addObserver(
        AlphaBetaPlotSelection, nullptr, [&selections](const Notification&) { ++selections; });
    document->onShowAlphaBetaPanelPage3(nullptr);
    NotificationCenter::defaultCenter().removeObserver(id);
    // The action selects the Correlations page both by enum and by the tab identifier
    // "correlations", and posts exactly one selection notification.
    EXPECT_EQ(f.panel->getSelectedPage(), AlphaBetaPanelPage::Correlations);
    EXPECT_EQ(f.tabView->selectedIdentifier(), "correlations");
    EXPECT_EQ(selections, 1);
    // With a document attached, the add-correlation button is enabled. It was disabled with no
    // document.
    EXPECT_TRUE(f.correlations.addCorrelationButton->isEnabled());
}

// Every button of the panel's pages says in a tooltip what it does.
TEST(AlphaBetaPanelTest, EveryButtonCarriesATooltip)
{
    PanelFixture f;
    // Collects every push button on every page of the panel window, not only the visible page.
    const QList<QPushButton*> buttons = f.panel->window()->findChildren<QPushButton*>();
    // At least ten buttons must be found, so a search that misses the pages cannot pass trivially.
    EXPECT_GE(buttons.size(), 10);
    for (const QPushButton* button : buttons)
        EXPECT_FALSE(button->toolTip().isEmpty()) << button->text().toStdString();
}

}  // namespace
}  // namespace quorvel
