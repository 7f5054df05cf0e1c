// The phase-diagram panel: following the main window, page refresh, the alpha-beta field
// checks, the summary tree, the fluid lists, the isochores, trapping and volumes pages, the
// plot selection on every page, and no dangling choice once a record or document goes.

#include "support/refusal_text.h"
#include "panels/support/PhaseDiagPanelSupport.h"
#include "panels/support/FieldLook.h"

#include "app/RecordDrawings.h"
#include "calc/AqueousMethane.h"
#include "calc/QuantityRules.h"
#include "panels/PhaseDiagOutlineModel.h"
#include "plot/CGraphCurve.h"
#include "plot/CGraphPoint.h"
#include "plot/CGraphPointCurve.h"
#include "support/screen_numbers.h"
#include "support/wait_for_events.h"
#include "widgets/CLogWindow.h"
#include "widgets/ValueStepper.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <typeinfo>

using namespace quorvel;
using namespace quorvel::test;

namespace {

struct PhaseDiagPanel : ::testing::Test, PanelFixture
{
    ScriptedCalculatorInstalled calculator;

    // The trapping page of the document's one liquid isochore, homogenising at -20 °C (below
    // 0 °C: a text read as 0 would be above its Th, and stored), its row chosen.
    IsochorPtr showTrappingOfALiquidIsochoreAtMinus20(CPhaseDiagDocument& document)
    {
        const PhaseDiagramPtr diagram = envelopeOf(alphaBetaFluid("Fluid A"));
        const IsochorPtr isochor = addIsochorPair(diagram, -20, 60, kToLiquid, "Q-m20").second;
        isochor->setBulkVolume(6.5e-5);  // m3/mol: a liquid of some 300 bar at -20 °C
        document.phaseDiagrams().push_back(diagram);
        document.plotData();
        makeMain(document);
        showPage(CPhaseDiagPanel::kTrappingPage);
        selectListRow(trappingUi.mIsochorsView1, 0);
        return isochor;
    }
};

QStringList listTexts(const QTableView* view, int column = 0)
{
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts << cell(view, row, column);
    return texts;
}

// ---- Following the main window ----

TEST_F(PhaseDiagPanel, AttachesToAPhaseDiagramWindowBesideItAndKeepsItForOtherWindows)
{
    CPhaseDiagDocument* first = phaseDiagDocument();
    CPhaseDiagDocument* second = phaseDiagDocument();
    auto* inclusions = shownDocumentOfType<CInclusionDataDocument>(DocumentTypes::InclusionData);
    windowOf(*second)->setGeometry(0, 40, 270, 400);  // room on its right for the panel on the offscreen screen
    PostedNotifications posted({PTPlotSelection});

    makeMain(*first);
    EXPECT_EQ(panel.document(), first);
    EXPECT_EQ(panel.plotView(), first->plotView());
    EXPECT_EQ(posted.count(PTPlotSelection), 1);

    // The attached window again: a refresh only.
    const QPoint placed = panel.window()->pos();
    makeMain(*first);
    EXPECT_EQ(posted.count(PTPlotSelection), 1);
    EXPECT_EQ(panel.window()->pos(), placed);

    // Another kind of window keeps the attachment.
    makeMain(*inclusions);
    EXPECT_EQ(panel.document(), first);

    // A second diagram window: attached, the panel's left edge on its right edge, tops level.
    makeMain(*second);
    EXPECT_EQ(panel.document(), second);
    EXPECT_EQ(posted.count(PTPlotSelection), 2);
    const QRect main = windowOf(*second)->frameGeometry();
    EXPECT_EQ(panel.window()->frameGeometry().left(), main.right() + 1);
    EXPECT_EQ(panel.window()->frameGeometry().top(), main.top());

    // Closing a window that is not the attached one changes nothing; the attached one detaches.
    NotificationCenter::defaultCenter().postNotification(WindowWillCloseNotification, windowOf(*first));
    EXPECT_EQ(panel.document(), second);
    showPage(CPhaseDiagPanel::kIsochoresPage);
    NotificationCenter::defaultCenter().postNotification(WindowWillCloseNotification, windowOf(*second));
    EXPECT_EQ(panel.document(), nullptr);
    EXPECT_EQ(panel.plotView(), nullptr);
    EXPECT_FALSE(isochoresUi.mIsochorCalcButton->isEnabled());
    EXPECT_FALSE(isochoresUi.mThEdit->isEnabled());
    EXPECT_EQ(listTexts(isochoresUi.mInclusionsView), QStringList{PhaseDiagIsochoresPage::kNoPhaseDiagram});
}

TEST_F(PhaseDiagPanel, PagesAreDisabledWithoutADocumentAndPageChangesThenPostNothing)
{
    PostedNotifications posted({PTPlotSelection});
    // Loading the window refreshes nothing: each page is refreshed as it comes to the front.
    for (const QString& page : {CPhaseDiagPanel::kIsochoresPage, CPhaseDiagPanel::kVolumesPage,
                                CPhaseDiagPanel::kTrappingPage, CPhaseDiagPanel::kAqueousPage,
                                CPhaseDiagPanel::kSummaryPage, CPhaseDiagPanel::kIsoplethsPage})
        showPage(page);
    EXPECT_EQ(posted.count(PTPlotSelection), 0);
    for (QWidget* control : std::initializer_list<QWidget*>{
             isoplethsUi.mIsoplethsView, isoplethsUi.mAlphaEdit, isoplethsUi.mIsoplethCalcButton,
             volumesUi.mIsochorsView2, trappingUi.mTrappingsView, trappingUi.mSetTrappingButton,
             aqueousUi.mAqueousCalcButton, summaryUi.mPhaseDiagView, summaryUi.mDeleteButton})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();

    // With a document each page change posts once, so the page takes up the plot's selection.
    attachedDocumentWithIsochores();
    const int before = posted.count(PTPlotSelection);
    panel.selectTabViewIndex(PhaseDiagPanelPage::Isochors);
    EXPECT_EQ(posted.count(PTPlotSelection), before + 1);
    EXPECT_TRUE(isochoresUi.mIsochorsView->isEnabled());
    EXPECT_EQ(panel.getSelectedPage(), PhaseDiagPanelPage::Isochors);
    EXPECT_EQ(panel.selectedPageIdentifier(), CPhaseDiagPanel::kIsochoresPage);
}


// ---- The alpha-beta fields ----

TEST_F(PhaseDiagPanel, AlphaBetaFieldsRefuseOutOfRangeAndNonNumbersKeepingThePreviousValue)
{
    attachedDocumentWithIsochores();
    showPage(CPhaseDiagPanel::kIsoplethsPage);
    selectListRow(isoplethsUi.mAlphaBetaModelsView, 0);  // a typed fluid: editable fields at 0
    struct Case
    {
        QLineEdit* field;
        QString typed;
        bool accepted;
        QString alert;
    };
    const QString alphaAlert = "This is not a valid number for the alpha parameter.";
    const QString betaAlert = "This is not a valid number for the beta parameter (which must be between 0 and 1).";
    const QString co2Alert = "This is not a valid number for a CO2 mole percent.";
    const Case cases[] = {
        {isoplethsUi.mAlphaEdit, "0.35", true, ""},      {isoplethsUi.mAlphaEdit, "1.5", false, alphaAlert},
        {isoplethsUi.mAlphaEdit, "abc", false, alphaAlert}, {isoplethsUi.mAlphaEdit, "1", false, alphaAlert},
        {isoplethsUi.mBetaEdit, "-0.1", false, betaAlert},  {isoplethsUi.mBetaEdit, "0", false, betaAlert},
        {isoplethsUi.mBetaEdit, "0.2", true, ""},
        {isoplethsUi.mCO2Edit, "99.5", true, ""},          {isoplethsUi.mCO2Edit, "101", false, co2Alert},
        {isoplethsUi.mN2Edit, "0.5", false, "This is not a valid number for a N2 mole percent."},  // 100 with CO2
        {isoplethsUi.mN2Edit, "-1", false, "This is not a valid number for a N2 mole percent."},
        {isoplethsUi.mH2SEdit, "100.5", false, "This is not a valid number for a H2S mole percent."},
    };
    for (const Case& c : cases) {
        const QString before = c.field->text();
        alerts.clear();
        c.field->setText(c.typed);
        EXPECT_EQ(isopleths.textShouldEndEditing(c.field), c.accepted) << c.typed.toStdString();
        if (c.accepted) {
            EXPECT_TRUE(alerts.alerts().isEmpty());
            EXPECT_EQ(c.field->text(), c.typed);
        } else {
            ASSERT_EQ(alerts.messages().size(), 1) << c.typed.toStdString();
            EXPECT_TRUE(alerts.messages().front().startsWith(c.alert + " ")) << alerts.messages().front().toStdString();
            EXPECT_TRUE(alerts.messages().front().contains(u'\u201c' + c.typed + u'\u201d')
                        || alerts.messages().front().contains("together make 100 %"))
                << alerts.messages().front().toStdString();
            EXPECT_EQ(c.field->text(), before) << c.typed.toStdString();
        }
    }
    // Any other control is not checked.
    isochoresUi.mThEdit->setText("5000");
    EXPECT_TRUE(isopleths.textShouldEndEditing(isochoresUi.mThEdit));
}

// ---- The summary tree and highlighting ----

TEST_F(PhaseDiagPanel, SummaryTreeShowsDocumentDiagramsIsochoresAndTrappingLines)
{
    CPhaseDiagDocument* document = phaseDiagDocument();
    const PhaseDiagramPtr first = envelopeOf(alphaBetaFluid("Fluid A"));
    const PhaseDiagramPtr second = envelopeOf(alphaBetaFluid("Fluid B", 0.6));
    addIsochorPair(first, 80, 140, kToLiquid, "Q-80");
    const auto [twoPhase, onePhase] = addIsochorPair(first, 120, 190, kToLiquid, "Q-120");
    document->phaseDiagrams() = {first, second};
    document->plotData();
    document->addTrappingLineTo(onePhase, 170);
    makeMain(*document);
    showPage(CPhaseDiagPanel::kSummaryPage);
    QTreeView* tree = summaryUi.mPhaseDiagView;
    QAbstractItemModel* model = tree->model();
    tree->expandAll();

    const QModelIndex root = model->index(0, 0);
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(root.data().toString(), QString());  // untitled
    EXPECT_EQ(model->index(0, 1).data().toString(), "Phase Diagram");
    ASSERT_EQ(model->rowCount(root), 2);
    const QModelIndex firstNode = model->index(0, 0, root);
    EXPECT_EQ(firstNode.data().toString(), "Fluid A");
    // An envelope whose branches meet gives the equation of state of its numbers and its critical
    // point, the marker's own numbers, whole in its column; the tooltip says it in full.
    EXPECT_EQ(model->index(0, 1, root).data().toString(), onScreen("Isopleth (PR), CP 200.00 \u00b0C, 210.00 bar"));
    EXPECT_EQ(model->index(0, 1, root).data(Qt::ToolTipRole).toString(),
              onScreen("Isopleth (Peng-Robinson), critical point 200.00 \u00b0C, 210.00 bar"));
    EXPECT_LE(tree->fontMetrics().horizontalAdvance(model->index(0, 1, root).data().toString()) + 8, tree->columnWidth(1));
    EXPECT_TRUE(model->hasChildren(firstNode));
    EXPECT_FALSE(model->hasChildren(model->index(1, 0, root)));
    ASSERT_EQ(model->rowCount(firstNode), 2);
    const QModelIndex isochoreNode = model->index(1, 0, firstNode);
    EXPECT_EQ(model->index(1, 1, firstNode).data().toString(), "Isochor");
    ASSERT_EQ(model->rowCount(isochoreNode), 1);
    EXPECT_EQ(model->index(0, 0, isochoreNode).data().toString(), "Q-120");
    // A trapping line gives its trapping temperature and pressure.
    const TrappingLinePtr line = onePhase->trappingLines().front();
    EXPECT_EQ(model->index(0, 1, isochoreNode).data().toString(),
              onScreen(QString::asprintf("Trap line, 170.00 \u00b0C, %.2f bar", line->Ptrap())));
    EXPECT_LE(tree->fontMetrics().horizontalAdvance(model->index(0, 1, isochoreNode).data().toString()) + 8,
              tree->columnWidth(1));
    EXPECT_FALSE(model->hasChildren(model->index(0, 0, isochoreNode)));

    // Choosing the isochore highlights its two parts and nothing else.
    tree->selectionModel()->setCurrentIndex(isochoreNode, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    CPlotView* view = document->plotView();
    int hilited = 0;
    for (const GraphObjectPtr& object : view->graphObjects())
        hilited += object->isHilited();
    EXPECT_EQ(hilited, 2);
    EXPECT_TRUE(graphCurve(*onePhase)->isHilited());
    EXPECT_TRUE(graphCurve(*twoPhase)->isHilited());
    EXPECT_EQ(view->selectedObject(), graphCurve(*onePhase).get());
    EXPECT_TRUE(summaryUi.mDeleteButton->isEnabled());

    // Removing it takes its twin and trapping line along; nothing chosen is left behind.
    summary.tableViewDeleteSelectedRow(summaryUi.mPhaseDiagView);
    EXPECT_EQ(first->monophasicIsochors().size(), 1u);
    EXPECT_EQ(first->biphasicIsochors().size(), 1u);
    EXPECT_EQ(view->selectedObject(), nullptr);
    EXPECT_TRUE(tree->selectionModel()->selectedRows().isEmpty());
    summary.onRemovePhaseDiagramElement();
    EXPECT_FALSE(summaryUi.mDeleteButton->isEnabled());
    EXPECT_EQ(first->monophasicIsochors().size(), 1u);

    // The document's node removes nothing.
    tree->selectionModel()->setCurrentIndex(model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_FALSE(summaryUi.mDeleteButton->isEnabled());
    summary.onRemovePhaseDiagramElement();
    EXPECT_EQ(document->phaseDiagrams().size(), 2u);
    EXPECT_EQ(first->monophasicIsochors().size(), 1u);
}


// ---- The isopleths page ----

TEST_F(PhaseDiagPanel, FluidListsOfferOpenFluidsExceptThoseWithAnEnvelope)
{
    auto* plot = listedDocument<CAlphaBetaPlotDocument>(DocumentTypes::AlphaBetaPlot);
    auto* fluids = listedDocument<CFluidModelDataDocument>(DocumentTypes::FluidModel);
    // A marker keeps its gases in percent: 2 % CO2 is the fluid typed with 0.02.
    Dictionary marker = newAlphaBetaPoint(0.4, 0.3, 2, 0, 0);
    plot->alphaBetaPoints().append(marker);
    Dictionary typeOne = alphaBetaFluid("AB one", 0.7, 0.1);
    Dictionary near = alphaBetaFluid("AB near", 0.7009, 0.1);
    Dictionary apart = alphaBetaFluid("AB apart", 0.701, 0.1);
    Dictionary withGas = alphaBetaFluid("AB gas", 0.8851697444915771, 0.6, 0.1);  // fractions, as fluid-model files hold them
    const auto methane = [] { return Array{Dictionary{{"name", "C1"}, {"mole", 100.0}}}; };
    Dictionary typeTwo{{"name", "Oil 2"}, {"fluidType", 2}, {"components", methane()}};
    Dictionary typeThree{{"name", "Gamma"}, {"fluidType", 3}};
    Dictionary typeFour{{"name", "Expanded"}, {"fluidType", 4}, {"components", methane()}};
    for (const Dictionary& fluid : {typeOne, near, apart, withGas, typeTwo, typeThree, typeFour})
        fluids->fluids().append(fluid);

    // Without a document: everything, disabled.
    showPage(CPhaseDiagPanel::kSummaryPage);
    showPage(CPhaseDiagPanel::kIsoplethsPage);
    EXPECT_EQ(listTexts(isoplethsUi.mAlphaBetaModelsView),
              (QStringList{"New alpha-beta fluid", marker.stringValue("name"), "AB one", "AB near", "AB apart", "AB gas"}));
    EXPECT_FALSE(isoplethsUi.mAlphaBetaModelsView->isEnabled());
    isoplethsUi.mModelTabView->setCurrentIndex(PhaseDiagIsoplethsPage::kComponentFluidsTab);
    EXPECT_EQ(listTexts(isoplethsUi.mFluidModelsView), (QStringList{"Oil 2", "Expanded"}));
    EXPECT_FALSE(isoplethsUi.mFluidModelsView->isEnabled());
    isoplethsUi.mModelTabView->setCurrentIndex(PhaseDiagIsoplethsPage::kAlphaBetaFluidsTab);

    CPhaseDiagDocument* document = phaseDiagDocument();
    makeMain(*document);
    EXPECT_TRUE(isoplethsUi.mAlphaBetaModelsView->isEnabled());

    // A fluid-model alpha-beta fluid holds fractions: 0.1 CO2 shows as 10 percent.
    selectListRow(isoplethsUi.mAlphaBetaModelsView, 5);
    EXPECT_EQ(isoplethsUi.mCO2Edit->text(), onScreen("10.00"));
    EXPECT_EQ(isoplethsUi.mN2Edit->text(), onScreen("0.00"));
    // Read-only alpha and beta read with five significant digits, every digit in the tooltip.
    EXPECT_TRUE(isoplethsUi.mAlphaEdit->isReadOnly());
    EXPECT_EQ(isoplethsUi.mAlphaEdit->text(), onScreen("0.88517"));
    EXPECT_EQ(isoplethsUi.mAlphaEdit->toolTip(), "0.8851697444915771");
    EXPECT_EQ(isoplethsUi.mBetaEdit->text(), onScreen("0.6"));

    // The marker's envelope is computed from fractions.
    selectListRow(isoplethsUi.mAlphaBetaModelsView, 1);
    EXPECT_EQ(isoplethsUi.mCO2Edit->text(), onScreen("2.00"));  // percent, as the marker holds it
    isopleths.onCalculateIsopleth();
    ASSERT_EQ(calculator.script.envelopes.size(), 1);
    EXPECT_DOUBLE_EQ(calculator.script.envelopes[0].fluid.doubleValue("CO2"), 0.02);
    EXPECT_EQ(marker.doubleValue("CO2"), 2);  // the marker itself is unchanged

    // A typed fluid of the same composition is the same fluid; the marker is left out.
    selectListRow(isoplethsUi.mAlphaBetaModelsView, 1);
    EXPECT_EQ(listTexts(isoplethsUi.mAlphaBetaModelsView), (QStringList{"New alpha-beta fluid", "AB one", "AB near", "AB apart", "AB gas"}));

    // Fluids within 0.001 of a computed one go; exactly 0.001 apart stays.
    selectListRow(isoplethsUi.mAlphaBetaModelsView, 1);
    isopleths.onCalculateIsopleth();
    EXPECT_EQ(listTexts(isoplethsUi.mAlphaBetaModelsView), (QStringList{"New alpha-beta fluid", "AB apart", "AB gas"}));

    // Component-list fluids: type 2 goes once computed, type 4 stays.
    isoplethsUi.mModelTabView->setCurrentIndex(PhaseDiagIsoplethsPage::kComponentFluidsTab);
    EXPECT_TRUE(isoplethsUi.mFluidModelsView->isEnabled());
    for (int computed = 0; computed < 2; ++computed) {
        isoplethsUi.mFluidModelsView->clearSelection();
        selectListRow(isoplethsUi.mFluidModelsView, 0);
        isopleths.onCalculateIsopleth();
    }
    EXPECT_TRUE(alerts.messages().isEmpty()) << alerts.messages().join("|").toStdString();
    EXPECT_EQ(listTexts(isoplethsUi.mFluidModelsView), (QStringList{"Expanded"}));
    EXPECT_EQ(document->phaseDiagrams().size(), 4u);
    EXPECT_EQ(listTexts(isoplethsUi.mIsoplethsView).size(), 4);
}

// A marker made before the rules held (alpha 1.5, gases beyond the whole) is listed but
// calculates nothing: the alert says why.
TEST_F(PhaseDiagPanel, AStoredImpossibleMarkerIsRefusedWithItsReason)
{
    auto* plot = listedDocument<CAlphaBetaPlotDocument>(DocumentTypes::AlphaBetaPlot);
    plot->alphaBetaPoints().append(newAlphaBetaPoint(1.5, 0.471, 0, 0, 0));
    plot->alphaBetaPoints().append(newAlphaBetaPoint(0.5, 0.2, 150, -3, 0));
    CPhaseDiagDocument* document = phaseDiagDocument();
    makeMain(*document);
    showPage(CPhaseDiagPanel::kIsoplethsPage);
    // The stored values are shown as numbers, with the locale's mark.
    const QString reasons[] = {onScreen(QString::fromUtf8("\u201c1.5\u201d is outside the allowed range: above 0 and at most %1.")
                                            .arg(rangeOf(InputQuantity::alpha).upper)),
                               QString::fromUtf8("\u201c150\u201d is outside the allowed range: from 0 % to 100 %.")};
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        alerts.clear();
        isoplethsUi.mAlphaBetaModelsView->clearSelection();
        selectListRow(isoplethsUi.mAlphaBetaModelsView, row);
        isopleths.onCalculateIsopleth();
        ASSERT_EQ(alerts.messages().size(), 1);
        EXPECT_TRUE(alerts.messages().front().contains(reasons[row - 1]))
            << alerts.messages().front().toStdString();
    }
    EXPECT_TRUE(calculator.script.envelopes.empty());
    EXPECT_TRUE(document->phaseDiagrams().empty());
}

// A component fluid whose mole percents are off 100 % is not calculated: the alert names its sum.
TEST_F(PhaseDiagPanel, AComponentFluidOffAHundredPercentIsRefusedNamingItsSum)
{
    auto* fluids = listedDocument<CFluidModelDataDocument>(DocumentTypes::FluidModel);
    fluids->fluids().append(Dictionary{{"name", "Oil 150"},
                                       {"fluidType", 2},
                                       {"components", Array{Dictionary{{"name", "C1"}, {"mole", 75.0}},
                                                            Dictionary{{"name", "C10"}, {"mole", 75.0}}}}});
    CPhaseDiagDocument* document = phaseDiagDocument();
    makeMain(*document);
    showPage(CPhaseDiagPanel::kIsoplethsPage);
    isoplethsUi.mModelTabView->setCurrentIndex(PhaseDiagIsoplethsPage::kComponentFluidsTab);
    selectListRow(isoplethsUi.mFluidModelsView, 0);
    alerts.clear();
    isopleths.onCalculateIsopleth();
    ASSERT_EQ(alerts.messages().size(), 1);
    EXPECT_TRUE(alerts.messages().front().contains(QString::fromUtf8("sum to 150 %, not 100 %")))
        << alerts.messages().front().toStdString();
    EXPECT_TRUE(calculator.script.envelopes.empty());
    EXPECT_TRUE(document->phaseDiagrams().empty());
}

TEST_F(PhaseDiagPanel, TypedFluidAndTheStatesOfTheIsoplethsPage)
{
    CPhaseDiagDocument* document = phaseDiagDocument();
    makeMain(*document);
    showPage(CPhaseDiagPanel::kIsoplethsPage);
    isoplethsUi.mAlphaBetaModelsView->clearSelection();
    selectListRow(isoplethsUi.mAlphaBetaModelsView, 0);
    EXPECT_FALSE(isoplethsUi.mAlphaEdit->isReadOnly());
    // A new fluid starts from values its rules take: none of alpha and beta is 0.
    const QStringList newFluid{isoplethsUi.mAlphaEdit->text(), isoplethsUi.mBetaEdit->text(), isoplethsUi.mCO2Edit->text(),
                               isoplethsUi.mN2Edit->text(), isoplethsUi.mH2SEdit->text()};
    EXPECT_EQ(newFluid, onScreen((QStringList{"0.9", "0.1", "0.00", "0.00", "0.00"})));
    EXPECT_TRUE(isoplethsUi.mIsoplethCalcButton->isEnabled());
    EXPECT_FALSE(isoplethsUi.mIsoplethDeleteButton->isEnabled());
    isoplethsUi.mAlphaEdit->setText("0.45");
    isoplethsUi.mBetaEdit->setText("0.25");
    isoplethsUi.mCO2Edit->setText("5");
    isoplethsUi.mN2Edit->setText("2");
    isoplethsUi.mH2SEdit->setText("1");
    isopleths.onCalculateIsopleth();
    ASSERT_EQ(calculator.script.envelopes.size(), 1);
    const Dictionary typed = calculator.script.envelopes[0].fluid;
    EXPECT_DOUBLE_EQ(typed.doubleValue("alpha"), 0.45);
    EXPECT_DOUBLE_EQ(typed.doubleValue("CO2"), 0.05);
    EXPECT_DOUBLE_EQ(typed.doubleValue("N2"), 0.02);
    EXPECT_DOUBLE_EQ(typed.doubleValue("H2S"), 0.01);
    EXPECT_EQ(typed.intValue("fluidType"), 1);
    EXPECT_EQ(typed.stringValue("name"), "AB 0.450 0.250 5.0 2.0 1.0");  // named from percents, as markers are

    // Choosing the envelope shows its fluid read-only and allows its deletion only.
    selectListRow(isoplethsUi.mIsoplethsView, 0);
    EXPECT_TRUE(isoplethsUi.mAlphaEdit->isReadOnly());
    EXPECT_EQ(isoplethsUi.mAlphaEdit->text(), onScreen("0.45"));
    const QStringList gasTexts{isoplethsUi.mCO2Edit->text(), isoplethsUi.mN2Edit->text(), isoplethsUi.mH2SEdit->text()};
    EXPECT_EQ(gasTexts, onScreen((QStringList{"5.00", "2.00", "1.00"})));  // percent, though the envelope holds fractions
    EXPECT_FALSE(isoplethsUi.mIsoplethCalcButton->isEnabled());
    EXPECT_TRUE(isoplethsUi.mIsoplethDeleteButton->isEnabled());
    EXPECT_TRUE(graphCurve(*document->phaseDiagrams().front()->liquidIsopleth())->isHilited());
    EXPECT_EQ(selectedRow(isoplethsUi.mAlphaBetaModelsView), -1);

    // The Delete key removes the chosen envelope.
    selectListRow(isoplethsUi.mIsoplethsView, 0);
    isopleths.tableViewDeleteSelectedRow(isoplethsUi.mIsoplethsView);
    EXPECT_TRUE(document->phaseDiagrams().empty());
}


// Typed into an alpha-beta field as the user does.
void typeIntoField(QLineEdit* field, const QString& text)
{
    field->selectAll();
    QTest::keyClicks(field, text);
}

QStringList fieldTexts(const PhaseDiagIsoplethsPage::Controls& ui)
{
    return {ui.mAlphaEdit->text(), ui.mBetaEdit->text(), ui.mCO2Edit->text(), ui.mN2Edit->text(), ui.mH2SEdit->text()};
}

TEST_F(PhaseDiagPanel, TheFieldsShowWhatTheChosenEnvelopeHoldsAndKeepWhatWasTyped)
{
    CPhaseDiagDocument* document = phaseDiagDocument();
    document->phaseDiagrams().push_back(envelopeOf(alphaBetaFluid("AB 0.500 0.200")));
    document->phaseDiagrams().push_back(envelopeOf(Dictionary{{"name", "New"}, {"fluidType", 2}}));
    document->plotData();
    CPhaseDiagDocument* other = phaseDiagDocument();
    makeMain(*document);
    showPage(CPhaseDiagPanel::kIsoplethsPage);

    // An envelope of a user-defined fluid has no alpha and beta: nothing left from the other one.
    selectListRow(isoplethsUi.mIsoplethsView, 0);
    EXPECT_EQ(isoplethsUi.mAlphaEdit->text(), onScreen("0.5"));
    selectListRow(isoplethsUi.mIsoplethsView, 1);
    EXPECT_EQ(fieldTexts(isoplethsUi), QStringList(5, QString()));
    EXPECT_TRUE(isoplethsUi.mAlphaEdit->isReadOnly());

    // What the user types stays through the choice of an envelope and of the typed-fluid row.
    selectListRow(isoplethsUi.mAlphaBetaModelsView, 0);
    typeIntoField(isoplethsUi.mAlphaEdit, "0.45");
    typeIntoField(isoplethsUi.mBetaEdit, "0.25");
    // Typed texts stay as typed; the gases' defaults show with the screen's mark.
    const QStringList typed{"0.45", "0.25", onScreen("0.00"), onScreen("0.00"), onScreen("0.00")};
    selectListRow(isoplethsUi.mIsoplethsView, 0);
    EXPECT_EQ(isoplethsUi.mAlphaEdit->text(), onScreen("0.5"));
    selectListRow(isoplethsUi.mAlphaBetaModelsView, 0);
    EXPECT_EQ(fieldTexts(isoplethsUi), typed);
    EXPECT_FALSE(isoplethsUi.mAlphaEdit->isReadOnly());

    // ... and through a change of document, there and back.
    makeMain(*other);
    EXPECT_EQ(fieldTexts(isoplethsUi), typed);
    makeMain(*document);
    EXPECT_EQ(fieldTexts(isoplethsUi), typed);
    isopleths.onCalculateIsopleth();
    ASSERT_EQ(calculator.script.envelopes.size(), 1);
    EXPECT_DOUBLE_EQ(calculator.script.envelopes[0].fluid.doubleValue("alpha"), 0.45);
}

TEST_F(PhaseDiagPanel, AfterADeleteNothingIsChosenAndTheButtonsSaySo)
{
    CPhaseDiagDocument* document = phaseDiagDocument();
    for (const char* name : {"AB one", "AB two"})
        document->phaseDiagrams().push_back(envelopeOf(alphaBetaFluid(name, name[3] == 'o' ? 0.5 : 0.7)));
    document->plotData();
    makeMain(*document);
    showPage(CPhaseDiagPanel::kIsoplethsPage);
    EXPECT_FALSE(isoplethsUi.mIsoplethDeleteButton->isEnabled()) << "nothing is chosen to delete";

    // The first of two: the other envelope does not take its place unseen.
    selectListRow(isoplethsUi.mIsoplethsView, 0);
    isopleths.onDeleteIsopleth();
    ASSERT_EQ(document->phaseDiagrams().size(), 1u);
    EXPECT_EQ(selectedRow(isoplethsUi.mIsoplethsView), -1);
    EXPECT_FALSE(isoplethsUi.mIsoplethDeleteButton->isEnabled());
    EXPECT_FALSE(graphCurve(*document->phaseDiagrams().front()->liquidIsopleth())->isHilited());

    // The last one: its fluid is offered again, and Calculate waits for a choice.
    selectListRow(isoplethsUi.mIsoplethsView, 0);
    isopleths.onDeleteIsopleth();
    EXPECT_TRUE(document->phaseDiagrams().empty());
    EXPECT_FALSE(isoplethsUi.mIsoplethDeleteButton->isEnabled());
    EXPECT_FALSE(isoplethsUi.mIsoplethCalcButton->isEnabled());
    alerts.clear();
    isopleths.onCalculateIsopleth();  // as a key would send it
    EXPECT_EQ(alerts.messages().size(), 1) << "Calculate says why it calculates nothing";

    // A fluid chosen again calculates; the list keeps the chosen fluid where it moves.
    selectListRow(isoplethsUi.mAlphaBetaModelsView, 0);
    EXPECT_TRUE(isoplethsUi.mIsoplethCalcButton->isEnabled());
    typeIntoField(isoplethsUi.mAlphaEdit, "0.6");
    typeIntoField(isoplethsUi.mBetaEdit, "0.2");
    isopleths.onCalculateIsopleth();
    EXPECT_EQ(document->phaseDiagrams().size(), 1u) << alerts.messages().join("|").toStdString();
    EXPECT_EQ(selectedRow(isoplethsUi.mAlphaBetaModelsView), 0);
    EXPECT_TRUE(isoplethsUi.mIsoplethCalcButton->isEnabled());
}

// Each envelope is named by the equation of state of its numbers: on the isochores page beside
// its stock tank, and in the summary.
TEST_F(PhaseDiagPanel, EachEnvelopeNamesTheEquationOfStateOfItsNumbers)
{
    CPhaseDiagDocument* document = phaseDiagDocument();
    const Dictionary srkOil{{"name", "SRK oil"}, {"fluidType", 2}, {"EOS", "SRK"}};
    document->phaseDiagrams() = {envelopeOf(alphaBetaFluid("Fluid A")), envelopeOf(srkOil)};
    document->plotData();
    makeMain(*document);
    showPage(CPhaseDiagPanel::kIsochoresPage);
    for (const auto& [row, name] : {std::pair{0, "Peng-Robinson"}, std::pair{1, "SRK"}}) {
        selectListRow(isochoresUi.mIsoplethsView1, row);
        EXPECT_EQ(isochoresUi.mEOSEdit->text(), name);
    }
    showPage(CPhaseDiagPanel::kSummaryPage);
    QAbstractItemModel* model = summaryUi.mPhaseDiagView->model();
    const QModelIndex root = model->index(0, 0);
    ASSERT_EQ(model->rowCount(root), 2);
    EXPECT_TRUE(model->index(0, 1, root).data().toString().startsWith("Isopleth (PR), CP"));
    EXPECT_TRUE(model->index(1, 1, root).data().toString().startsWith("Isopleth (SRK), CP"));
    EXPECT_TRUE(model->index(0, 1, root).data(Qt::ToolTipRole).toString().startsWith("Isopleth (Peng-Robinson), critical point"));
}

// ---- The isochores page ----

TEST_F(PhaseDiagPanel, InclusionListAndTheTwoInputModes)
{
    auto* data = listedDocument<CInclusionDataDocument>(DocumentTypes::InclusionData);
    for (const auto& [name, type, homog] : {std::tuple{"FI-1", "Oil", "liquid"}, std::tuple{"FI-2", "Gas", "liquid"},
                                            std::tuple{"FI-3", "Aq.", "liquid"}, std::tuple{"FI-4", "Oil", "gas"}})
        data->getInclusions().append(Dictionary{{"name", name}, {"type0", type}, {"homog", homog}, {"Th", 95.5}});
    showPage(CPhaseDiagPanel::kIsochoresPage);
    EXPECT_EQ(listTexts(isochoresUi.mInclusionsView), QStringList{PhaseDiagIsochoresPage::kNoPhaseDiagram});
    EXPECT_FALSE(isochoresUi.mInclusionsView->isEnabled());

    CPhaseDiagDocument* document = attachedDocumentWithIsochores();
    EXPECT_EQ(listTexts(isochoresUi.mInclusionsView), (QStringList{"New inclusion", "FI-1", "FI-4"}));

    // A diagram whose fluid came from an inclusion's curve lists that inclusion second.
    document->phaseDiagrams().front()->setThermoModel(
        [] { Dictionary f = alphaBetaFluid("Fluid A"); f.setValue("inclusion", Dictionary{{"name", "FI-0"}}); return f; }());
    selectListRow(isochoresUi.mIsoplethsView1, 0);
    EXPECT_EQ(listTexts(isochoresUi.mInclusionsView), (QStringList{"New inclusion", "FI-0", "FI-1", "FI-4"}));
    EXPECT_EQ(isochoresUi.mAPIEdit->text(), onScreen("35.50"));
    EXPECT_EQ(isochoresUi.mGOREdit->text(), onScreen("120.25"));
    EXPECT_EQ(isochoresUi.mEOSEdit->text(), "Peng-Robinson");
    // With isochores, the first one is chosen and shown.
    EXPECT_EQ(selectedRow(isochoresUi.mIsochorsView), 0);
    EXPECT_EQ(isochoresUi.mThEdit->text(), onScreen("120.00"));
    EXPECT_EQ(isochoresUi.mPhEdit->text(), onScreen("190.00"));
    EXPECT_EQ(isochoresUi.mDensityEdit->text(), onScreen("0.62"));
    // The density shown is Standing and Katz's: the label says so, the tip gives the equation's too.
    EXPECT_EQ(isochoresUi.mDensityLabel->text(), "S-K density (g/cm3):");
    EXPECT_TRUE(isochoresUi.mDensityEdit->toolTip().contains("by the equation of state"))
        << isochoresUi.mDensityEdit->toolTip().toStdString();

    selectListRow(isochoresUi.mInclusionsView, 0);
    EXPECT_EQ(isochoresUi.mThEdit->text(), onScreen("100.00"));
    EXPECT_FALSE(isochoresUi.mThEdit->isReadOnly());
    EXPECT_TRUE(isochoresUi.mLiquidRadio->isChecked());
    EXPECT_FALSE(isochoresUi.mGasRadio->isChecked());
    EXPECT_TRUE(isochoresUi.mIsochorCalcButton->isEnabled());

    selectListRow(isochoresUi.mInclusionsView, 3);
    EXPECT_EQ(isochoresUi.mThEdit->text(), "95.5");
    EXPECT_TRUE(isochoresUi.mThEdit->isReadOnly());
    EXPECT_FALSE(isochoresUi.mLiquidRadio->isChecked());
    EXPECT_TRUE(isochoresUi.mGasRadio->isChecked());
    EXPECT_FALSE(isochoresUi.mLiquidRadio->isEnabled());

    // Calculate passes the inclusion, the Th shown and the selection point's pressure.
    document->plotView()->setSelectedPointY(175);
    isochors.onCalculateIsochor();
    ASSERT_EQ(calculator.script.isochores.size(), 1);
    EXPECT_EQ(calculator.script.isochores[0].inclusion, "FI-4");
    EXPECT_NEAR(calculator.script.isochores[0].Th, 95.5, 1e-5);
    EXPECT_EQ(calculator.script.isochores[0].homog, kToVapour);
    EXPECT_EQ(calculator.script.isochores[0].Ph, 175);
    EXPECT_EQ(listTexts(isochoresUi.mIsochorsView).size(), 3);
}

// Fields that take no typing are drawn on the window's colour, not the colour of a field to
// type into; Th changes its look as it changes between the two.
TEST_F(PhaseDiagPanel, FieldsThatTakeNoTypingLookReadOnly)
{
    auto* data = listedDocument<CInclusionDataDocument>(DocumentTypes::InclusionData);
    data->getInclusions().append(Dictionary{{"name", "FI-1"}, {"type0", "Oil"}, {"homog", "liquid"}, {"Th", 95.5}});
    showPage(CPhaseDiagPanel::kIsochoresPage);
    attachedDocumentWithIsochores();
    selectListRow(isochoresUi.mInclusionsView, 0);
    ASSERT_FALSE(isochoresUi.mThEdit->isReadOnly());
    const QColor editable = fieldBackground(isochoresUi.mThEdit);
    const QColor window = isochoresUi.mThEdit->palette().color(QPalette::Window);
    ASSERT_NE(editable, window);

    selectListRow(isochoresUi.mInclusionsView, 1);
    ASSERT_TRUE(isochoresUi.mThEdit->isReadOnly());
    for (QLineEdit* field : {isochoresUi.mThEdit, isochoresUi.mDensityEdit, isochoresUi.mPhEdit, isochoresUi.mAPIEdit,
                             isochoresUi.mGOREdit}) {
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_TRUE(field->isReadOnly());
        EXPECT_EQ(fieldBackground(field), window);
    }
    selectListRow(isochoresUi.mInclusionsView, 0);
    EXPECT_EQ(fieldBackground(isochoresUi.mThEdit), editable);
}

TEST_F(PhaseDiagPanel, AnEmptyOrImpossibleThCalculatesNoIsochore)
{
    attachedDocumentWithIsochores();
    showPage(CPhaseDiagPanel::kIsochoresPage);
    selectListRow(isochoresUi.mIsoplethsView1, 0);
    selectListRow(isochoresUi.mInclusionsView, 0);
    const std::pair<const char*, const char*> cases[] = {
        {"", "The field of the homogenisation temperature Th is empty: fill it in to calculate."},
        {"nan", "This is not a valid number for the homogenisation temperature Th. \u201cnan\u201d is not a number."},
        {"1e308", "\u201c1e308\u201d is outside the allowed range: above -273.15 \u00b0C and at most 1000 \u00b0C."},
        {"-500", "\u201c-500\u201d is outside the allowed range"},
    };
    for (const auto& [typed, alert] : cases) {
        SCOPED_TRACE(typed);
        alerts.clear();
        isochoresUi.mThEdit->setText(typed);
        isochors.onCalculateIsochor();
        ASSERT_EQ(alerts.messages().size(), 1);
        EXPECT_TRUE(alerts.messages().front().contains(onScreenQuoting(QString::fromUtf8(alert), typed)))
            << alerts.messages().front().toStdString();
        EXPECT_TRUE(calculator.script.isochores.empty());
    }
}

// A Th the rule refuses, taken by Return, Tab or Calculate, gets one alert and gives way to the
// Th the field showed before it.
TEST_F(PhaseDiagPanel, ARefusedThGivesWayToTheThShownBefore)
{
    attachedDocumentWithIsochores();
    showPage(CPhaseDiagPanel::kIsochoresPage);
    selectListRow(isochoresUi.mIsoplethsView1, 0);
    selectListRow(isochoresUi.mInclusionsView, 0);
    QLineEdit* field = isochoresUi.mThEdit;
    const QString shown = field->text();
    ASSERT_FALSE(shown.isEmpty());
    const std::pair<const char*, std::function<void()>> takes[] = {
        {"Return", [&] { QTest::keyClick(field, Qt::Key_Return); }},
        {"Tab", [&] { emit field->editingFinished(); }},
        {"Calculate", [&] { isochors.onCalculateIsochor(); }},
    };
    for (const auto& [title, take] : takes) {
        SCOPED_TRACE(title);
        field->selectAll();
        QTest::keyClicks(field, "abc");
        ASSERT_TRUE(field->isModified());
        alerts.clear();
        take();
        EXPECT_EQ(alerts.messages().size(), 1) << alerts.messages().join("|").toStdString();
        EXPECT_EQ(field->text(), shown);
    }
    EXPECT_TRUE(calculator.script.isochores.empty());
}

TEST_F(PhaseDiagPanel, TypedThFindsTheHomogenisationPointAndExistingIsochores)
{
    CPhaseDiagDocument* document = attachedDocumentWithIsochores();
    showPage(CPhaseDiagPanel::kIsochoresPage);
    selectListRow(isochoresUi.mIsoplethsView1, 0);
    selectListRow(isochoresUi.mInclusionsView, 0);
    CPlotView* view = document->plotView();
    const PhaseDiagramPtr diagram = document->phaseDiagrams().front();

    // A new Th on the liquid branch: the selection point goes to the bubble point, Calculate on.
    isochoresUi.mThEdit->setText("125");
    isochors.onThChanged();
    EXPECT_FLOAT_EQ(view->selectedPointX(), 125);
    EXPECT_FLOAT_EQ(view->selectedPointY(), 170);  // halfway between (100, 150) and (150, 190)
    EXPECT_TRUE(isochoresUi.mIsochorCalcButton->isEnabled());
    EXPECT_FALSE(isochoresUi.mWriteLogButton->isEnabled());

    // Within 0.001 of an isochore of the same type: that isochore, Calculate off.
    for (const char* typed : {"120.0009", "119.9991"}) {
        isochoresUi.mIsochorsView->clearSelection();
        isochoresUi.mThEdit->setText(typed);
        isochoresUi.mLiquidRadio->setChecked(true);
        isochoresUi.mGasRadio->setChecked(false);
        isochors.onThChanged();
        EXPECT_FALSE(isochoresUi.mIsochorCalcButton->isEnabled()) << typed;
        EXPECT_TRUE(isochoresUi.mWriteLogButton->isEnabled());
        EXPECT_EQ(selectedRow(isochoresUi.mIsochorsView), 0);
        EXPECT_TRUE(graphCurve(*diagram->monophasicIsochors()[0])->isHilited());
    }
    // The same Th of the other type, or 0.002 away, is new.
    isochoresUi.mThEdit->setText("120");
    isochoresUi.mGasRadio->click();
    EXPECT_FALSE(isochoresUi.mLiquidRadio->isChecked());
    EXPECT_TRUE(isochoresUi.mIsochorCalcButton->isEnabled());
    isochoresUi.mThEdit->setText("120.002");
    isochoresUi.mLiquidRadio->click();
    EXPECT_TRUE(isochoresUi.mIsochorCalcButton->isEnabled());
    EXPECT_TRUE(isochoresUi.mLiquidRadio->isChecked());
    EXPECT_FALSE(isochoresUi.mGasRadio->isChecked());

    // A two-phase isochore without its one-phase twin has no row: the list keeps its choice.
    const auto [lonely, gone] = addIsochorPair(diagram, 150, 190, kToLiquid, "Q-150");
    diagram->monophasicIsochors().pop_back();
    selectListRow(isochoresUi.mIsochorsView, 1);
    isochoresUi.mThEdit->setText("150");
    isochoresUi.mLiquidRadio->setChecked(true);
    isochors.onThChanged();
    EXPECT_EQ(selectedRow(isochoresUi.mIsochorsView), 1);
    EXPECT_FALSE(isochoresUi.mIsochorCalcButton->isEnabled());
}


// A Th typed and left with Tab shows its homogenisation pressure at once, as Return does: Ph
// never shows the pressure of the Th the field showed before.
TEST_F(PhaseDiagPanel, ThTypedAndLeftWithTabShowsItsPh)
{
    attachedDocumentWithIsochores();
    showPage(CPhaseDiagPanel::kIsochoresPage);
    selectListRow(isochoresUi.mIsoplethsView1, 0);
    selectListRow(isochoresUi.mInclusionsView, 0);
    ASSERT_EQ(isochoresUi.mPhEdit->text(), onScreen("150.00"));
    // On the liquid branch through (100, 150) and (150, 190).
    for (const auto& [typed, key, Ph] : {std::tuple{"125", Qt::Key_Tab, "170.00"}, {"110", Qt::Key_Backtab, "158.00"},
                                         {"150", Qt::Key_Return, "190.00"}}) {
        SCOPED_TRACE(typed);
        isochoresUi.mThEdit->window()->activateWindow();
        isochoresUi.mThEdit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return isochoresUi.mThEdit->hasFocus(); }));
        isochoresUi.mThEdit->selectAll();
        QTest::keyClicks(isochoresUi.mThEdit, typed);
        QTest::keyClick(isochoresUi.mThEdit, key);
        settle();
        EXPECT_EQ(isochoresUi.mPhEdit->text(), onScreen(Ph));
    }
    EXPECT_TRUE(alerts.messages().isEmpty()) << alerts.messages().join("|").toStdString();
}


TEST_F(PhaseDiagPanel, CalculateShowsTheIsochoreItMadeAndGoesOff)
{
    CPhaseDiagDocument* document = attachedDocumentWithIsochores();
    showPage(CPhaseDiagPanel::kIsochoresPage);
    selectListRow(isochoresUi.mIsoplethsView1, 0);
    const PhaseDiagramPtr diagram = document->phaseDiagrams().front();

    // Before Calculate: the placeholder's Th and a typed one show their homogenisation pressure
    // on the liquid branch through (100, 150) and (150, 190); a Th off the branch shows none.
    selectListRow(isochoresUi.mInclusionsView, 0);
    EXPECT_EQ(isochoresUi.mThEdit->text(), onScreen("100.00"));
    EXPECT_EQ(isochoresUi.mPhEdit->text(), onScreen("150.00"));
    isochoresUi.mThEdit->setText("400");
    isochors.onThChanged();
    EXPECT_TRUE(isochoresUi.mPhEdit->text().isEmpty());
    isochoresUi.mThEdit->setText("125");
    isochors.onThChanged();
    EXPECT_EQ(isochoresUi.mPhEdit->text(), onScreen("170.00"));
    ASSERT_TRUE(isochoresUi.mIsochorCalcButton->isEnabled());

    // After it: the new isochore chosen, with its Th, Ph and bulk density, and Calculate off.
    calculator.script.madeDensity = 0.71;
    isochoresUi.mIsochorCalcButton->click();
    ASSERT_EQ(diagram->monophasicIsochors().size(), 3u);
    EXPECT_EQ(selectedRow(isochoresUi.mIsochorsView), 2);
    EXPECT_EQ(cell(isochoresUi.mIsochorsView, 2, 0), "made");
    EXPECT_EQ(isochoresUi.mThEdit->text(), onScreen("125.00"));
    EXPECT_EQ(isochoresUi.mPhEdit->text(), onScreen("170.00"));
    EXPECT_EQ(isochoresUi.mDensityEdit->text(), onScreen("0.71"));
    EXPECT_TRUE(isochoresUi.mLiquidRadio->isChecked());
    EXPECT_FALSE(isochoresUi.mIsochorCalcButton->isEnabled()) << "both isochores of that Th and type exist";
    EXPECT_TRUE(isochoresUi.mWriteLogButton->isEnabled());
    EXPECT_TRUE(isochoresUi.mIsochorDeleteButton->isEnabled());
    EXPECT_TRUE(graphCurve(*diagram->monophasicIsochors()[2])->isHilited());
}

// An isochore shows the values its records hold, the same after Calculate and when chosen again
// in the list: its bulk density, its pair's Ph and its diagram's API and GOR.
TEST_F(PhaseDiagPanel, AnIsochoreShowsItsRecordsAfterCalculateAndWhenChosenAgain)
{
    CPhaseDiagDocument* document = attachedDocumentWithIsochores();
    showPage(CPhaseDiagPanel::kIsochoresPage);
    selectListRow(isochoresUi.mIsoplethsView1, 0);
    const PhaseDiagramPtr diagram = document->phaseDiagrams().front();
    selectListRow(isochoresUi.mInclusionsView, 0);
    isochoresUi.mThEdit->setText("125");
    isochors.onThChanged();
    calculator.script.madeDensity = 0.71;
    isochoresUi.mIsochorCalcButton->click();
    ASSERT_EQ(diagram->monophasicIsochors().size(), 3u);
    const IsochorPtr made = diagram->monophasicIsochors()[2];
    const IsochorPtr pair = made->sister() ? made->sister() : made;
    const QStringList fromRecords{QString::asprintf("%.2f", made->bulkDensity1()), QString::asprintf("%.2f", pair->Ph()),
                                  QString::asprintf("%.2f", diagram->API()), QString::asprintf("%.2f", diagram->GOR())};
    const auto shown = [&] {
        return QStringList{isochoresUi.mDensityEdit->text(), isochoresUi.mPhEdit->text(), isochoresUi.mAPIEdit->text(),
                           isochoresUi.mGOREdit->text()};
    };
    EXPECT_EQ(shown(), onScreen(fromRecords));
    // Chosen again, with nothing left shown from before: every value comes from the records.
    selectListRow(isochoresUi.mIsochorsView, 0);
    for (QLineEdit* field : {isochoresUi.mDensityEdit, isochoresUi.mPhEdit, isochoresUi.mAPIEdit, isochoresUi.mGOREdit})
        field->clear();
    selectListRow(isochoresUi.mIsochorsView, 2);
    EXPECT_EQ(shown(), onScreen(fromRecords));
}

// The Log buttons write the chosen isochore's report, with its trapping lines', and the chosen
// trapping line's trapping report.
TEST_F(PhaseDiagPanel, LogButtonsWriteTheChosenRecordsReports)
{
    CPhaseDiagDocument* document = attachedDocumentWithIsochores();
    const IsochorPtr isochor = document->phaseDiagrams().front()->monophasicIsochors().front();
    auto line = std::make_shared<CTrappingLine>();
    line->setName(isochor->name());
    line->setTrap(170);
    line->setPtrap(360);
    line->setBulkDensity0(0.6);
    line->setBulkDensity1(0.62);
    line->setBulkMolarWeight(90);
    line->setIsochor(isochor);
    isochor->trappingLines().push_back(line);
    panel.updatePanel();
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();

    showPage(CPhaseDiagPanel::kIsochoresPage);
    selectListRow(isochoresUi.mIsoplethsView1, 0);
    selectListRow(isochoresUi.mIsochorsView, 0);
    ASSERT_TRUE(isochoresUi.mWriteLogButton->isEnabled());
    log->clearText();
    isochoresUi.mWriteLogButton->click();
    QString text = log->text().plainText();
    EXPECT_TRUE(text.startsWith("Isochor : Q-120\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(onScreen("\tHomogenisation        :       120.00 \u00b0C, 190.00 bar, to liquid\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(onScreen("\tTrapping pressure     :       360.00 bar\n"))) << "its trapping line's";

    showPage(CPhaseDiagPanel::kTrappingPage);
    selectListRow(trappingUi.mIsochorsView1, 0);
    selectListRow(trappingUi.mTrappingsView, 0);
    ASSERT_TRUE(trappingUi.mWriteLogButton1->isEnabled());
    log->clearText();
    trappingUi.mWriteLogButton1->click();
    text = log->text().plainText();
    EXPECT_TRUE(text.contains(onScreen("\tTrapping temperature  :       170.00 \u00b0C\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains("Homogenisation")) << "the line's report alone";
    for (QPushButton* button : {isochoresUi.mWriteLogButton, trappingUi.mWriteLogButton1})
        EXPECT_FALSE(button->toolTip().contains("nothing")) << button->objectName().toStdString();
    log->clearText();
}

// The aqueous page: Calculate makes the isopleth of the typed brine, choosing it and an
// isochore shows where they meet (on the isochore, to the shown digits), draws the temporary
// line there and stores a trapping line on request; Delete takes the isopleth away (Undo
// brings it back); Log writes its table and the trapping point.
TEST_F(PhaseDiagPanel, AqueousPageFindsWhereTheIsochoreMeetsTheBrinesIsopleth)
{
    CPhaseDiagDocument* document = phaseDiagDocument();
    const IsochorPtr isochor = showTrappingOfALiquidIsochoreAtMinus20(*document);
    // A brine of 1 mol/kg NaCl just saturated on the isochore at 20 °C.
    ASSERT_GT(isochor->getPressure(20, nullptr), 0);
    const std::optional<Pressure> P20 = isochor->homogeneousPressure(Temperature::fromCelsius(20));
    ASSERT_TRUE(P20);
    const double methane = aqueous::methaneSolubility(Temperature::fromCelsius(20), *P20, 1).value();
    showPage(CPhaseDiagPanel::kAqueousPage);
    EXPECT_FALSE(aqueousUi.mAqueousDeleteButton->isEnabled());
    EXPECT_FALSE(aqueousUi.mAqSetTrappingButton->isEnabled());

    aqueousUi.mCH4MolalityEdit->setText(QString::number(methane, 'f', 8));
    aqueousUi.mNaClMolalityEdit->setText("1");
    aqueousUi.mAqueousCalcButton->click();
    document->undoManager()->closeEventGroup();
    ASSERT_EQ(document->aqueousIsopleths().size(), 1u) << alerts.messages().join("|").toStdString();
    EXPECT_EQ(listTexts(aqueousUi.mAqueousView),
              QStringList{aqueous::isoplethName(QString::number(methane, 'f', 8).toDouble(), 1)});
    EXPECT_EQ(aqueousUi.mAqueousView->selectedRow(), 0);

    selectListRow(aqueousUi.mAqIsochoresView, 0);
    const double T = screenNumber(aqueousUi.mTrapAqEdit->text());
    const double P = screenNumber(aqueousUi.mPtrapAqEdit->text());
    EXPECT_NEAR(T, 20, 0.01) << aqueousUi.mAqCrossingLabel->text().toStdString();
    EXPECT_NEAR(P, isochor->homogeneousPressure(Temperature::fromCelsius(T))->bar(), 0.02);
    ASSERT_TRUE(document->aqueousHomogLine());
    EXPECT_NEAR(document->aqueousHomogLine()->points().front()->T(), T, 0.005);
    ASSERT_TRUE(aqueousUi.mAqSetTrappingButton->isEnabled());
    // Without its isopleth, or without its isochore, the crossing's line goes.
    for (QTableView* list : std::initializer_list<QTableView*>{aqueousUi.mAqueousView, aqueousUi.mAqIsochoresView}) {
        selectListRow(aqueousUi.mAqueousView, 0);
        selectListRow(aqueousUi.mAqIsochoresView, 0);
        ASSERT_FALSE(graphCurve(*document->aqueousHomogLine())->isHidden()) << list->objectName().toStdString();
        list->selectionModel()->clearSelection();
        EXPECT_TRUE(graphCurve(*document->aqueousHomogLine())->isHidden()) << list->objectName().toStdString();
        EXPECT_FALSE(aqueousUi.mAqSetTrappingButton->isEnabled());
    }
    selectListRow(aqueousUi.mAqueousView, 0);
    selectListRow(aqueousUi.mAqIsochoresView, 0);

    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    const qsizetype start = log->text().plainText().size();
    aqueousUi.mAqueousLogButton->click();
    const QString report = log->text().plainText().mid(start);
    EXPECT_TRUE(report.contains("T (°C)\tP (bar)")) << report.toStdString();
    EXPECT_TRUE(report.contains(onScreen("\t250.00\t"))) << report.toStdString();
    EXPECT_TRUE(report.contains("Trapping point with " + isochor->name())) << report.toStdString();
    EXPECT_TRUE(report.contains(aqueous::trustStatement())) << "how far to trust it, with its sizes";

    aqueousUi.mAqSetTrappingButton->click();
    ASSERT_EQ(isochor->trappingLines().size(), 1u);
    EXPECT_NEAR(isochor->trappingLines().front()->trapCelsius(), T, 0.005);

    selectListRow(aqueousUi.mAqueousView, 0);
    aqueousUi.mAqueousDeleteButton->click();
    EXPECT_TRUE(document->aqueousIsopleths().empty());
    EXPECT_EQ(aqueousUi.mAqueousView->model()->rowCount(), 0);
    EXPECT_TRUE(aqueousUi.mTrapAqEdit->text().isEmpty());
    document->undoManager()->closeEventGroup();
    document->undoManager()->undo();
    EXPECT_EQ(document->aqueousIsopleths().size(), 1u);
    EXPECT_EQ(aqueousUi.mAqueousView->model()->rowCount(), 1);
    // The Delete key in the list deletes the chosen isopleth too.
    selectListRow(aqueousUi.mAqueousView, 0);
    aqueous.tableViewDeleteSelectedRow(aqueousUi.mAqueousView);
    EXPECT_TRUE(document->aqueousIsopleths().empty());
}

// Choosing an isopleth shows its molalities whole: Calculate after changing only the salt makes
// the brine of the same methane, not one rounded to two decimals (0.035 is not 0.04).
TEST_F(PhaseDiagPanel, AqueousFieldsKeepTheWholeMolalityOfTheChosenIsopleth)
{
    CPhaseDiagDocument* document = attachedDocumentWithIsochores();
    showPage(CPhaseDiagPanel::kAqueousPage);
    for (const char* methane : {"0.035", "1e-9", "0.123456789"}) {
        SCOPED_TRACE(methane);
        aqueousUi.mCH4MolalityEdit->setText(onScreen(methane));
        aqueousUi.mNaClMolalityEdit->setText(onScreen("1.25"));
        aqueousUi.mAqueousCalcButton->click();
        const AqueousIsoplethPtr made = document->aqueousIsopleths().back();
        EXPECT_EQ(made->methane, QString(methane).toDouble()) << "the value stored is the one typed";
        aqueousUi.mCH4MolalityEdit->clear();
        aqueousUi.mNaClMolalityEdit->clear();
        aqueousUi.mAqueousView->selectionModel()->clearSelection();
        selectListRow(aqueousUi.mAqueousView, int(document->aqueousIsopleths().size()) - 1);
        EXPECT_EQ(screenNumber(aqueousUi.mCH4MolalityEdit->text()), QString(methane).toDouble())
            << aqueousUi.mCH4MolalityEdit->text().toStdString();
        EXPECT_EQ(aqueousUi.mNaClMolalityEdit->text(), onScreen("1.25"));
        aqueousUi.mNaClMolalityEdit->setText(onScreen("2"));
        aqueousUi.mAqueousCalcButton->click();
        ASSERT_TRUE(alerts.messages().isEmpty()) << alerts.messages().join("|").toStdString();
        EXPECT_EQ(document->aqueousIsopleths().back()->methane, QString(methane).toDouble());
        EXPECT_EQ(document->aqueousIsopleths().back()->nacl, 2);
    }
    // Their names tell them apart.
    QStringList names = listTexts(aqueousUi.mAqueousView);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << names.join("|").toStdString();
    EXPECT_TRUE(names.contains("Aqueous m(CH4) 1.00e-09, m(NaCl) 1.25")) << names.join("|").toStdString();
    // As it shows, to be looked at: renders/phase_diag_panel_aqueous.png under the build tree.
    aqueousUi.mAqueousView->selectionModel()->clearSelection();
    selectListRow(aqueousUi.mAqueousView, int(names.indexOf("Aqueous m(CH4) 1.00e-09, m(NaCl) 1.25")));
    settle();
    QDir().mkpath(QStringLiteral("renders"));
    EXPECT_TRUE(panel.window()->grab().save(QStringLiteral("renders/phase_diag_panel_aqueous.png")));
}

// A molality the shared rules refuse calculates nothing: the rule's alert, no isopleth.
TEST_F(PhaseDiagPanel, AqueousPageRefusesABrineOutsideTheModel)
{
    CPhaseDiagDocument* document = attachedDocumentWithIsochores();
    showPage(CPhaseDiagPanel::kAqueousPage);
    struct Case
    {
        const char* methane;
        const char* nacl;
        const char* alert;
    };
    for (const Case c : {Case{"2", "1", "This is not a valid number for a CH4 molality."},
                         Case{"0", "1", "This is not a valid number for a CH4 molality."},
                         Case{"0.1", "6.5", "This is not a valid number for a NaCl molality."},
                         Case{"0.1", "", "NaCl molality"}}) {
        alerts.clear();
        aqueousUi.mCH4MolalityEdit->setText(c.methane);
        aqueousUi.mNaClMolalityEdit->setText(c.nacl);
        aqueousUi.mAqueousCalcButton->click();
        ASSERT_EQ(alerts.messages().size(), 1) << c.methane << " " << c.nacl;
        EXPECT_TRUE(alerts.messages().front().contains(c.alert)) << alerts.messages().front().toStdString();
        EXPECT_TRUE(document->aqueousIsopleths().empty());
    }
}

// A trapping temperature is a temperature the shared rule takes: letters, an empty field, a number
// that is none, or one out of range are refused with the rule's alert, by Return and by the
// button alike, and no trapping line is set; the temporary line stays where it was.
TEST_F(PhaseDiagPanel, ATrappingTemperatureTheRuleRefusesSetsNoTrappingLine)
{
    CPhaseDiagDocument* document = phaseDiagDocument();
    const IsochorPtr isochor = showTrappingOfALiquidIsochoreAtMinus20(*document);
    ASSERT_EQ(trappingUi.mThAqEdit->text(), onScreen("-20.00"));
    ASSERT_TRUE(trappingUi.mSetTrappingButton->isEnabled());
    const QString shownPressure = trappingUi.mPtrapEdit->text();
    QString error;
    const QByteArray before = test::valueOrEmpty(document->dataRepresentationOfType(document->fileType()), &error);
    ASSERT_FALSE(before.isEmpty()) << error.toStdString();
    const char* const refused[] = {"abc", "", "nan", "inf", "-500", "1001"};
    for (const char* typed : refused) {
        SCOPED_TRACE(typed);
        const QString text = QString::fromLatin1(typed);
        const QString alert =
            text.isEmpty() ? emptyFieldAlert(InputQuantity::temperature) : readTypedValue(InputQuantity::temperature, text).alert;
        ASSERT_TRUE(alert.startsWith("This is not a valid number for a temperature.")
                    || alert == "The field of the temperature is empty: fill it in to calculate.")
            << alert.toStdString();
        // Return: one alert, and the field shows the line's temperature again.
        alerts.clear();
        trappingUi.mThAqEdit->setText(text);
        trappingUi.mThAqEdit->setModified(true);
        QTest::keyClick(trappingUi.mThAqEdit, Qt::Key_Return);
        EXPECT_EQ(alerts.messages(), QStringList{alert});
        EXPECT_EQ(trappingUi.mThAqEdit->text(), onScreen("-20.00"));
        EXPECT_EQ(trappingUi.mPtrapEdit->text(), shownPressure);
        // Set trapping line with the text still in the field: one alert, no line.
        alerts.clear();
        trappingUi.mThAqEdit->setText(text);
        trappingUi.mSetTrappingButton->click();
        EXPECT_EQ(alerts.messages(), QStringList{alert});
        EXPECT_TRUE(isochor->trappingLines().empty());
        EXPECT_EQ(test::valueOrEmpty(document->dataRepresentationOfType(document->fileType()), &error), before);
    }
    // A temperature the rule takes sets the line.
    alerts.clear();
    trappingUi.mThAqEdit->setText("0");
    trappingUi.mSetTrappingButton->click();
    ASSERT_EQ(isochor->trappingLines().size(), 1u) << alerts.messages().join("|").toStdString();
    EXPECT_DOUBLE_EQ(isochor->trappingLines().front()->Th(), 0);
}

// The fields show the temperature and pressure of the line they stand for, whichever way the
// temperature changed: Tab, Return, the stepper, or the stored line after Set trapping line.
TEST_F(PhaseDiagPanel, TheTrappingFieldsFollowTheirTemperatureByEveryPath)
{
    CPhaseDiagDocument* document = phaseDiagDocument();
    const IsochorPtr isochor = showTrappingOfALiquidIsochoreAtMinus20(*document);
    ASSERT_EQ(trappingUi.mThAqEdit->text(), onScreen("-20.00"));
    const auto pressureAt = [&](double T) {
        return QString::asprintf("%.2f", isochor->calculateTrappingPressure(Temperature::fromCelsius(T)).value().bar());
    };
    ASSERT_NE(pressureAt(35), pressureAt(-20));
    QLineEdit* field = trappingUi.mThAqEdit;
    const std::vector<std::tuple<const char*, double, std::function<void()>>> paths{
        {"Tab", 35,
         [&] {
             field->setText("35");
             field->setModified(true);
             emit field->editingFinished();
         }},
        {"Return", 40,
         [&] {
             field->setText("40");
             field->setModified(true);
             QTest::keyClick(field, Qt::Key_Return);
         }},
        {"stepper", 41, [&] { trappingUi.mThAqStepper->stepUp(); }},
    };
    for (const auto& [title, T, change] : paths) {
        SCOPED_TRACE(title);
        change();
        EXPECT_EQ(field->text(), onScreen(QString::asprintf("%.2f", T)));
        EXPECT_EQ(trappingUi.mPtrapEdit->text(), onScreen(pressureAt(T)));
    }
    alerts.clear();
    field->setText("35");
    trappingUi.mSetTrappingButton->click();
    ASSERT_EQ(isochor->trappingLines().size(), 1u) << alerts.messages().join("|").toStdString();
    const TrappingLinePtr line = isochor->trappingLines().front();
    EXPECT_DOUBLE_EQ(line->Th(), 35);
    EXPECT_EQ(field->text(), onScreen("35.00"));
    EXPECT_EQ(trappingUi.mPtrapEdit->text(), onScreen(QString::asprintf("%.2f", line->Ptrap())));
    EXPECT_EQ(trappingUi.mPtrapEdit->text(), onScreen(pressureAt(35)));
    EXPECT_TRUE(alerts.messages().isEmpty()) << alerts.messages().join("|").toStdString();
}

// ---- Plot selection ----

// What a click may hit in the plot of a document holding an envelope (with its critical
// marker), the isochores Q-120 (to liquid, with a trapping line at 170) and Q-60 (to vapour),
// and the two-phase part of Q-150 whose one-phase part was never made.
struct ClickTargets
{
    PhaseDiagramPtr diagram;
    IsochorPtr onePhase120, twoPhase120, onePhase60, twoPhase60, lonely;
    TrappingLinePtr line;
    CGraphObject* target(const QString& kind) const
    {
        if (kind == "isopleth") return graphCurve(*diagram->liquidIsopleth()).get();
        if (kind == "one-phase") return graphCurve(*onePhase60).get();
        if (kind == "two-phase") return graphCurve(*twoPhase60).get();
        if (kind == "lonely two-phase") return graphCurve(*lonely).get();
        if (kind == "trapping line") return graphCurve(*line).get();
        if (kind == "critical marker") return criticalPoint(*diagram).get();
        return nullptr;
    }
};

const QStringList kClickKinds{"isopleth",      "one-phase",       "two-phase", "lonely two-phase",
                              "trapping line", "critical marker", "nothing"};

struct PhaseDiagPlotSelection : PhaseDiagPanel
{
    ClickTargets targets;
    CPhaseDiagDocument* document = nullptr;

    void SetUp() override
    {
        document = phaseDiagDocument();
        targets.diagram = envelopeOf(alphaBetaFluid("Fluid A"));
        std::tie(targets.twoPhase120, targets.onePhase120) = addIsochorPair(targets.diagram, 120, 190, kToLiquid, "Q-120");
        std::tie(targets.twoPhase60, targets.onePhase60) = addIsochorPair(targets.diagram, 60, 110, kToVapour, "Q-60");
        targets.lonely = addIsochorPair(targets.diagram, 150, 190, kToLiquid, "Q-150").first;
        targets.diagram->monophasicIsochors().pop_back();
        document->phaseDiagrams().push_back(targets.diagram);
        document->plotData();
        targets.line = document->addTrappingLineTo(targets.onePhase120, 170);
        makeMain(*document);
        ASSERT_TRUE(targets.line);
        ASSERT_FALSE(targets.lonely->sister());
        ASSERT_TRUE(criticalPoint(*targets.diagram));
    }
    // The page in front, with nothing chosen yet, then a click at T on what the kind names.
    void click(const QString& page, const QString& kind, float T = 118)
    {
        showPage(page);
        for (QTableView* list : panel.window()->findChildren<QTableView*>())
            list->clearSelection();
        summaryUi.mPhaseDiagView->clearSelection();
        clickPlot(targets.target(kind), T, 150);
    }
};

TEST_F(PhaseDiagPlotSelection, IsoplethsPageSelectsTheDiagramOfWhatWasClicked)
{
    const std::map<QString, int> expectedRow{{"isopleth", 0},      {"one-phase", 0},        {"two-phase", 0},
                                             {"lonely two-phase", 0}, {"trapping line", 0}, {"critical marker", -1},
                                             {"nothing", -1}};
    for (const QString& kind : kClickKinds) {
        click(CPhaseDiagPanel::kIsoplethsPage, kind);
        EXPECT_EQ(selectedRow(isoplethsUi.mIsoplethsView), expectedRow.at(kind)) << kind.toStdString();
    }
    // Nothing clicked: back to a new typed fluid.
    EXPECT_EQ(selectedRow(isoplethsUi.mAlphaBetaModelsView), 0);
    EXPECT_EQ(isoplethsUi.mAlphaEdit->text(), onScreen("0.9"));
    EXPECT_FALSE(isoplethsUi.mAlphaEdit->isReadOnly());
    EXPECT_TRUE(isoplethsUi.mIsoplethCalcButton->isEnabled());
    EXPECT_FALSE(isoplethsUi.mIsoplethDeleteButton->isEnabled());
}

TEST_F(PhaseDiagPlotSelection, IsochorsPageShowsTheClickedIsochoreOrATypedTh)
{
    struct Expected
    {
        int isochoreRow;
        QString Th;
        bool liquid;
        bool calculate;
    };
    const std::map<QString, Expected> expected{
        {"isopleth", {0, "120.00", true, false}},         // Q-120 lies within 4 °C of 118
        {"one-phase", {1, "60.00", false, false}},
        {"two-phase", {1, "60.00", false, false}},        // its one-phase twin's row
        {"trapping line", {0, "120.00", true, false}},    // the isochore it stands on
    };
    for (const auto& [kind, want] : expected) {
        click(CPhaseDiagPanel::kIsochoresPage, kind);
        EXPECT_EQ(selectedRow(isochoresUi.mIsoplethsView1), 0) << kind.toStdString();
        EXPECT_EQ(selectedRow(isochoresUi.mIsochorsView), want.isochoreRow) << kind.toStdString();
        EXPECT_EQ(isochoresUi.mThEdit->text(), onScreen(want.Th)) << kind.toStdString();
        EXPECT_EQ(isochoresUi.mLiquidRadio->isChecked(), want.liquid) << kind.toStdString();
        EXPECT_EQ(isochoresUi.mIsochorCalcButton->isEnabled(), want.calculate) << kind.toStdString();
        EXPECT_EQ(isochoresUi.mAPIEdit->text(), onScreen("35.50"));
    }
    // An isopleth where no isochore lies within 4 °C: a new inclusion at the clicked Th.
    click(CPhaseDiagPanel::kIsochoresPage, "isopleth", 85);
    EXPECT_EQ(selectedRow(isochoresUi.mInclusionsView), 0);
    EXPECT_EQ(selectedRow(isochoresUi.mIsochorsView), -1);
    EXPECT_EQ(isochoresUi.mThEdit->text(), onScreen("85.00"));
    EXPECT_FALSE(isochoresUi.mThEdit->isReadOnly());
    EXPECT_TRUE(isochoresUi.mLiquidRadio->isChecked());
    EXPECT_TRUE(isochoresUi.mIsochorCalcButton->isEnabled());

    // A two-phase isochore without its twin has no row: the diagram's choice of its first
    // isochore stands. A marker of no diagram changes nothing.
    click(CPhaseDiagPanel::kIsochoresPage, "lonely two-phase");
    EXPECT_EQ(selectedRow(isochoresUi.mIsochorsView), 0);
    EXPECT_EQ(isochoresUi.mThEdit->text(), onScreen("150.00"));
    click(CPhaseDiagPanel::kIsochoresPage, "critical marker");
    EXPECT_EQ(selectedRow(isochoresUi.mIsoplethsView1), -1);
    EXPECT_EQ(selectedRow(isochoresUi.mIsochorsView), -1);
    click(CPhaseDiagPanel::kIsochoresPage, "nothing");
    EXPECT_EQ(isochoresUi.mThEdit->text(), QString());
    EXPECT_FALSE(isochoresUi.mThEdit->isEnabled());
    EXPECT_FALSE(isochoresUi.mIsochorCalcButton->isEnabled());
    EXPECT_TRUE(isochoresUi.mLiquidRadio->isChecked());
}

TEST_F(PhaseDiagPlotSelection, VolumesTrappingAndSummaryPagesSelectOnlyRowsTheyHave)
{
    // Volumes: an isochore's row; an isopleth selects every isochore of its diagram.
    const std::map<QString, QList<int>> volumeRows{
        {"isopleth", {0, 1}}, {"one-phase", {1}},     {"two-phase", {}},      {"lonely two-phase", {}},
        {"trapping line", {}}, {"critical marker", {}}, {"nothing", {}}};
    for (const QString& kind : kClickKinds) {
        click(CPhaseDiagPanel::kVolumesPage, kind);
        EXPECT_EQ(selectedRows(volumesUi.mIsochorsView2), volumeRows.at(kind)) << kind.toStdString();
    }

    // Trapping: isochore rows, trapping-line rows; no row for a two-phase isochore.
    const std::map<QString, std::pair<int, int>> trappingRows{
        {"isopleth", {-1, -1}},      {"one-phase", {1, -1}},        {"two-phase", {-1, -1}},
        {"lonely two-phase", {-1, -1}}, {"trapping line", {-1, 0}}, {"critical marker", {-1, -1}},
        {"nothing", {-1, -1}}};
    for (const QString& kind : kClickKinds) {
        click(CPhaseDiagPanel::kTrappingPage, kind);
        EXPECT_EQ(selectedRow(trappingUi.mIsochorsView1), trappingRows.at(kind).first) << kind.toStdString();
        EXPECT_EQ(selectedRow(trappingUi.mTrappingsView), trappingRows.at(kind).second) << kind.toStdString();
    }
    click(CPhaseDiagPanel::kTrappingPage, "trapping line");
    EXPECT_EQ(trappingUi.mThAqEdit->text(), onScreen("170.00"));
    EXPECT_EQ(trappingUi.mPtrapEdit->text(), onScreen(QString::asprintf("%.2f", targets.line->Ptrap())));
    EXPECT_FALSE(trappingUi.mSetTrappingButton->isEnabled());
    click(CPhaseDiagPanel::kTrappingPage, "critical marker");
    EXPECT_EQ(trappingUi.mThAqEdit->text(), onScreen("0.00"));
    EXPECT_EQ(trappingUi.mPtrapEdit->text(), "0.0");
    click(CPhaseDiagPanel::kTrappingPage, "nothing");
    EXPECT_FALSE(trappingUi.mThAqEdit->isEnabled());
    EXPECT_FALSE(trappingUi.mSetTrappingButton->isEnabled());

    // Summary: the clicked record's node once its parents are expanded; a collapsed diagram
    // selects nothing but still highlights the pair.
    showPage(CPhaseDiagPanel::kSummaryPage);
    QTreeView* tree = summaryUi.mPhaseDiagView;
    tree->collapseAll();
    tree->expand(tree->model()->index(0, 0));
    click(CPhaseDiagPanel::kSummaryPage, "one-phase");
    EXPECT_TRUE(tree->selectionModel()->selectedRows().isEmpty());
    EXPECT_TRUE(graphCurve(*targets.onePhase60)->isHilited());
    EXPECT_TRUE(graphCurve(*targets.twoPhase60)->isHilited());
    tree->expandAll();
    const std::map<QString, QString> node{{"isopleth", "Fluid A"}, {"one-phase", "Q-60"},  {"two-phase", "Q-60"},
                                          {"trapping line", "Q-120"}, {"lonely two-phase", ""},
                                          {"critical marker", ""}, {"nothing", ""}};
    for (const QString& kind : kClickKinds) {
        click(CPhaseDiagPanel::kSummaryPage, kind);
        const QModelIndexList rows = tree->selectionModel()->selectedRows();
        EXPECT_EQ(rows.isEmpty() ? QString() : rows.first().data().toString(), node.at(kind)) << kind.toStdString();
    }
}


// ---- Nothing dangling once a record or the document goes ----

TEST_F(PhaseDiagPlotSelection, DeletedDiagramsAndAClosedDocumentLeaveNothingChosen)
{
    struct Removal
    {
        const char* how;
        std::function<void(PhaseDiagPlotSelection&)> remove;
    };
    const Removal removals[] = {
        {"from the summary", [](PhaseDiagPlotSelection& t) {
             t.showPage(CPhaseDiagPanel::kSummaryPage);
             t.summaryUi.mPhaseDiagView->expandAll();
             QAbstractItemModel* model = t.summaryUi.mPhaseDiagView->model();
             t.summaryUi.mPhaseDiagView->selectionModel()->setCurrentIndex(
                 model->index(0, 0, model->index(0, 0)), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
             t.summary.onRemovePhaseDiagramElement();
         }},
        {"from the isopleths page", [](PhaseDiagPlotSelection& t) {
             t.showPage(CPhaseDiagPanel::kIsoplethsPage);
             selectListRow(t.isoplethsUi.mIsoplethsView, 0);
             t.isopleths.onDeleteIsopleth();
         }},
        {"by closing the document", [](PhaseDiagPlotSelection& t) {
             t.document->updateChangeCount(Document::ChangeCleared);
             t.document->close();
             settle();
         }},
    };
    for (const Removal& removal : removals) {
        if (!document || document->phaseDiagrams().empty())
            SetUp();
        showPage(CPhaseDiagPanel::kIsochoresPage);
        selectListRow(isochoresUi.mIsoplethsView1, 0);
        ASSERT_TRUE(isochors.selectedPhaseDiagram()) << removal.how;
        const std::weak_ptr<CPhaseDiagram> removed = targets.diagram;
        const CPhaseDiagDocument* const removedFrom = document;
        removal.remove(*this);
        targets = ClickTargets();
        EXPECT_FALSE(isochors.selectedPhaseDiagram()) << removal.how;
        EXPECT_TRUE(removed.expired()) << removal.how;

        // Then a click, a typed Th and Calculate: nothing happens and the controls stay off.
        showPage(CPhaseDiagPanel::kIsochoresPage);
        if (panel.document())
            clickPlot(nullptr);
        isochoresUi.mThEdit->setText("110");
        isochors.onThChanged();
        isochors.onCalculateIsochor();
        EXPECT_TRUE(calculator.script.isochores.isEmpty()) << removal.how;
        EXPECT_FALSE(isochoresUi.mIsochorCalcButton->isEnabled()) << removal.how;
        EXPECT_FALSE(isochoresUi.mThEdit->isEnabled()) << removal.how;
        if (panel.document()) {
            EXPECT_EQ(panel.document()->plotView()->selectedObject(), nullptr) << removal.how;
        }
        // The panel follows the document window the keyboard goes on to, if any, never the closed one.
        if (std::string(removal.how) == "by closing the document")
            EXPECT_NE(panel.document(), removedFrom);
        else
            document->phaseDiagrams().clear();
    }
}

TEST_F(PhaseDiagPlotSelection, ContextMenuOfAnotherDiagramWindowAttachesToItsOwnDocumentFirst)
{
    CPhaseDiagDocument* other = phaseDiagDocument();
    const PhaseDiagramPtr otherDiagram = envelopeOf(alphaBetaFluid("Fluid B", 0.6));
    const IsochorPtr otherIsochore = addIsochorPair(otherDiagram, 100, 160, kToLiquid, "Q-B").second;
    other->phaseDiagrams().push_back(otherDiagram);
    other->plotData();
    makeMain(*document);
    ASSERT_EQ(panel.document(), document);

    panel.showAqueousHomogLine(otherIsochore, 130);
    EXPECT_EQ(panel.document(), other);
    EXPECT_FALSE(document->aqueousHomogLine());
    ASSERT_TRUE(other->aqueousHomogLine());
    EXPECT_DOUBLE_EQ(other->aqueousHomogLine()->points().front()->T(), 130);

    // An isochore of no open document draws nothing anywhere.
    const IsochorPtr stray = addIsochorPair(envelopeOf(alphaBetaFluid("Stray")), 90, 120, kToLiquid, "S").second;
    panel.showAqueousHomogLine(stray, 130);
    EXPECT_EQ(panel.document(), other);
    EXPECT_EQ(trappingUi.mPtrapEdit->text(), "0.0");
    EXPECT_TRUE(graphCurve(*other->aqueousHomogLine())->isHidden());
}

// ---- The Delete key ----

TEST_F(PhaseDiagPlotSelection, DeleteKeyRemovesTheChosenRecordOnlyFromTheDeletableLists)
{
    struct Case
    {
        const char* list;
        QString page;
        std::function<QAbstractItemView*(PhaseDiagPlotSelection&)> choose;
        std::function<size_t(PhaseDiagPlotSelection&)> count;  // of what the list deletes
        bool deletes;
    };
    const auto diagrams = [](PhaseDiagPlotSelection& t) { return t.document->phaseDiagrams().size(); };
    const auto onePhase = [](PhaseDiagPlotSelection& t) { return t.targets.diagram->monophasicIsochors().size(); };
    const auto lines = [](PhaseDiagPlotSelection& t) { return t.targets.onePhase120->trappingLines().size(); };
    const auto chooseRow = [](RecordTable* view) {
        selectListRow(view, 0);
        return view;
    };
    const Case cases[] = {
        {"envelopes", CPhaseDiagPanel::kIsoplethsPage,
         [&](PhaseDiagPlotSelection& t) { return chooseRow(t.isoplethsUi.mIsoplethsView); }, diagrams, true},
        {"envelopes of the isochores page", CPhaseDiagPanel::kIsochoresPage,
         [&](PhaseDiagPlotSelection& t) { return chooseRow(t.isochoresUi.mIsoplethsView1); }, diagrams, false},
        {"isochores", CPhaseDiagPanel::kIsochoresPage,
         [&](PhaseDiagPlotSelection& t) {
             chooseRow(t.isochoresUi.mIsoplethsView1);
             return chooseRow(t.isochoresUi.mIsochorsView);
         },
         onePhase, true},
        {"trapping lines", CPhaseDiagPanel::kTrappingPage,
         [&](PhaseDiagPlotSelection& t) { return chooseRow(t.trappingUi.mTrappingsView); }, lines, true},
        {"summary tree", CPhaseDiagPanel::kSummaryPage,
         [](PhaseDiagPlotSelection& t) {
             QTreeView* tree = t.summaryUi.mPhaseDiagView;
             tree->expandAll();
             const QModelIndex diagramNode = tree->model()->index(0, 0, tree->model()->index(0, 0));
             tree->selectionModel()->setCurrentIndex(diagramNode,
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
             return tree;
         },
         diagrams, true},
    };
    for (const Case& c : cases) {
        if (document->phaseDiagrams().empty())
            SetUp();
        showPage(c.page);
        QAbstractItemView* list = c.choose(*this);
        const size_t before = c.count(*this);
        ASSERT_GT(before, 0u) << c.list;
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(c.count(*this), c.deletes ? before - 1 : before) << c.list;
        document->phaseDiagrams().clear();
    }
}

// ---- The volumes page ----

TEST_F(PhaseDiagPlotSelection, VolumesPlotRangesAndColours)
{
    auto* data = listedDocument<CInclusionDataDocument>(DocumentTypes::InclusionData);
    for (int i = 0; i < 7; ++i) {
        Dictionary inclusion{{"name", QString("FI-%1").arg(i)}, {"type0", "Oil"}};
        if (i != 2)  // FI-2 has no measured volumes
            inclusion.setValue("volumes", Array{Dictionary{{"Tvol", 30.0 + i}, {"Fvol", 5.0}},
                                                Dictionary{{"Tvol", 80.0}, {"Fvol", 2.0 + i}}});
        data->getInclusions().append(inclusion);
    }
    showPage(CPhaseDiagPanel::kVolumesPage);
    CPlotView* plot = volumesUi.mVolumePlotView;

    // its two-phase points run from 80 to 120 °C, the bubble from 10 % to 0.
    selectListRow(volumesUi.mIsochorsView2, 0);
    float minX, maxX, minY, maxY;
    plot->getDefaultXYRange(minX, maxX, minY, maxY);
    EXPECT_FLOAT_EQ(minX, 1);     // Tmin 80 is not below 1
    EXPECT_FLOAT_EQ(maxX, 130);   // (120 / 10 + 1) x 10
    EXPECT_FLOAT_EQ(minY, 0);
    EXPECT_FLOAT_EQ(maxY, 10);
    // An isochore with a point below 1 °C (-15) gives an x minimum of -20.
    const auto [cold, coldOne] = addIsochorPair(targets.diagram, 25, 50, kToLiquid, "Q-25");
    document->plotIsochorsOfPhaseDiagram(targets.diagram);
    showPage(CPhaseDiagPanel::kSummaryPage);
    showPage(CPhaseDiagPanel::kVolumesPage);
    selectListRow(volumesUi.mIsochorsView2, 2);
    plot->getDefaultXYRange(minX, maxX, minY, maxY);
    EXPECT_FLOAT_EQ(minX, -20);

    // Six inclusions with volumes: blue, green, orange, cyan, no colour, blue; FI-2 skipped.
    QItemSelection all;
    all.select(volumesUi.mInclusionsView2->model()->index(0, 0), volumesUi.mInclusionsView2->model()->index(6, 0));
    volumesUi.mInclusionsView2->selectionModel()->select(all, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    std::vector<std::optional<Color>> colours;
    int redCurves = 0;
    for (const GraphObjectPtr& object : plot->graphObjects()) {
        if (typeid(*object) == typeid(CGraphPointCurve) && !object->hasReferenceObject())
            colours.push_back(object->color());
        redCurves += typeid(*object) == typeid(CGraphCurve);
    }
    const std::vector<std::optional<Color>> wanted{Color::fromRgb(0, 0, 1), Color::fromRgb(0, 1, 0),
                                                   Color::fromRgb(1, 0.5, 0), Color::fromRgb(0, 1, 1), std::nullopt,
                                                   Color::fromRgb(0, 0, 1)};
    EXPECT_EQ(colours, wanted);
    EXPECT_EQ(redCurves, 1);
    // Each list replaces only its own curves.
    volumesUi.mIsochorsView2->clearSelection();
    EXPECT_EQ(plot->graphObjects().size(), 6u);
    volumesUi.mInclusionsView2->clearSelection();
    EXPECT_TRUE(plot->graphObjects().empty());
}


// ---- The real flow, on the engine ----

// The panel's window beside the document's, drawn into one image.
QImage sideBySide(QWidget* documentWindow, QWidget* panelWindow)
{
    const QImage left = documentWindow->grab().toImage();
    const QImage right = panelWindow->grab().toImage();
    QImage both(left.width() + right.width(), std::max(left.height(), right.height()), QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width(), 0, right);
    return both;
}

TEST_F(PhaseDiagPanel, EnvelopeIsochoreAndTrappingLineFromThePanelOnTheEngine)
{
    PhaseDiagramCalculator::setFactory(nullptr);
    auto* data = listedDocument<CInclusionDataDocument>(DocumentTypes::InclusionData);
    data->getInclusions().append(Dictionary{
        {"name", "FI-1"}, {"type0", "Oil"}, {"homog", "liquid"}, {"Th", 100.0},
        {"volumes", Array{Dictionary{{"Tvol", 20.0}, {"Fvol", 9.0}}, Dictionary{{"Tvol", 60.0}, {"Fvol", 5.5}}}}});
    CPhaseDiagDocument* document = phaseDiagDocument();
    makeMain(*document);
    // Beside the window as far as the (small, offscreen) screen leaves room for the whole panel.
    const QRect main = windowOf(*document)->frameGeometry();
    const QRect frame = panel.window()->frameGeometry();
    const QRect screen = panel.window()->screen()->availableGeometry();
    EXPECT_EQ(frame.left(), std::min(main.right() + 1, screen.right() + 1 - frame.width()));
    EXPECT_EQ(frame.top(), std::max(screen.top(), std::min(main.top(), screen.bottom() + 1 - frame.height())));

    // The envelope of a typed fluid.
    showPage(CPhaseDiagPanel::kIsoplethsPage);
    selectListRow(isoplethsUi.mAlphaBetaModelsView, 0);
    isoplethsUi.mAlphaEdit->setText("0.5");
    isoplethsUi.mBetaEdit->setText("0.2");
    isopleths.onCalculateIsopleth();
    ASSERT_EQ(document->phaseDiagrams().size(), 1u) << alerts.messages().join("|").toStdString();
    EXPECT_EQ(listTexts(isoplethsUi.mIsoplethsView), QStringList{"AB 0.500 0.200"});
    const PhaseDiagramPtr diagram = document->phaseDiagrams().front();

    // An isochore of a typed Th to liquid, from the homogenisation point on the liquid branch
    // (a third of the way along it, where the one-phase isochore rises with temperature).
    showPage(CPhaseDiagPanel::kIsochoresPage);
    selectListRow(isochoresUi.mIsoplethsView1, 0);
    EXPECT_EQ(selectedRow(isochoresUi.mInclusionsView), 0);
    EXPECT_EQ(isochoresUi.mThEdit->text(), onScreen("100.00"));
    const auto& branchPoints = diagram->liquidIsopleth()->points();
    const double Th = std::round(branchPoints[branchPoints.size() / 3]->T());
    isochoresUi.mThEdit->setText(QString::number(Th));
    isochors.onThChanged();
    const double Ph = diagram->getPh(Th, kToLiquid, 0, nullptr, nullptr);
    ASSERT_GT(Ph, 0);
    EXPECT_NEAR(document->plotView()->selectedPointY(), Ph, 1e-3 * Ph);
    EXPECT_TRUE(isochoresUi.mIsochorCalcButton->isEnabled());
    isochors.onCalculateIsochor();
    ASSERT_EQ(diagram->monophasicIsochors().size(), 1u) << alerts.messages().join("|").toStdString();
    const IsochorPtr isochor = diagram->monophasicIsochors().front();
    EXPECT_NEAR(isochor->Th(), Th, 1e-4);
    EXPECT_NEAR(isochor->Ph(), Ph, 0.01 * Ph);

    // A vapour Th above the cricondentherm, the hottest point of the vapour branch, has no dew
    // point: the calculation is refused with the reason, and nothing is added or drawn.
    double cricondentherm = -INFINITY;
    for (const IsoplethPointPtr& point : diagram->vapourIsopleth()->points())
        if (point->isOrdinary())
            cricondentherm = std::max(cricondentherm, point->T());
    const QString above = QString::asprintf("%.2f", cricondentherm + 1);
    const std::size_t drawn = document->plotView()->graphObjects().size();
    isochoresUi.mThEdit->setText(above);
    isochoresUi.mGasRadio->click();
    alerts.clear();
    isochors.onCalculateIsochor();
    EXPECT_EQ(alerts.messages(),
              onScreen(QStringList{QStringLiteral("No dew point at %1 °C: the cricondentherm is %2 °C.\nNo isochor can start at "
                                         "this homogenisation temperature.")
                              .arg(above, QString::asprintf("%.2f", cricondentherm))}));
    EXPECT_EQ(diagram->monophasicIsochors().size(), 1u);
    EXPECT_EQ(diagram->biphasicIsochors().size(), 1u);
    EXPECT_EQ(document->plotView()->graphObjects().size(), drawn);
    EXPECT_EQ(listTexts(isochoresUi.mIsochorsView).size(), 1);
    isochoresUi.mLiquidRadio->click();

    // Calculate is off for a Th within 0.001 of it, on for one 0.002 away.
    selectListRow(isochoresUi.mInclusionsView, 0);
    isochoresUi.mThEdit->setText(QString::number(Th + 0.0005, 'f', 4));
    isochors.onThChanged();
    EXPECT_FALSE(isochoresUi.mIsochorCalcButton->isEnabled());
    EXPECT_EQ(selectedRow(isochoresUi.mIsochorsView), 0);
    selectListRow(isochoresUi.mInclusionsView, 0);
    isochoresUi.mThEdit->setText(QString::number(Th + 0.002, 'f', 4));
    isochors.onThChanged();
    EXPECT_TRUE(isochoresUi.mIsochorCalcButton->isEnabled());

    // The trapping page starts at Th, where the homogeneous fluid is at its homogenisation
    // pressure; a temperature below Th is raised to it; above it the pressure rises.
    showPage(CPhaseDiagPanel::kTrappingPage);
    selectListRow(trappingUi.mIsochorsView1, 0);
    const QString atTh = QString::asprintf("%.2f", Th);
    EXPECT_EQ(trappingUi.mThAqEdit->text(), onScreen(atTh));
    EXPECT_NEAR(screenNumber(trappingUi.mPtrapEdit->text()), Ph, 0.02 * Ph);
    trappingUi.mThAqEdit->setText(QString::number(Th - 10));
    trapping.onChangeTrapTemp();
    EXPECT_EQ(trappingUi.mThAqEdit->text(), onScreen(atTh));
    EXPECT_DOUBLE_EQ(trappingUi.mThAqStepper->value(), Th);
    const double Taq = Th + 30;
    trappingUi.mThAqEdit->setText(QString::number(Taq));
    trapping.onChangeTrapTemp();
    const double onIsochore = isochor->getPressure(Taq, nullptr);
    ASSERT_GT(onIsochore, Ph);
    EXPECT_NEAR(screenNumber(trappingUi.mPtrapEdit->text()), onIsochore, 0.01 * onIsochore);
    ASSERT_TRUE(document->aqueousHomogLine());
    EXPECT_FALSE(graphCurve(*document->aqueousHomogLine())->isHidden());

    // A trapping line stored, listed with the isochore's name, the isochore still chosen.
    trapping.onSetTrappingLine();
    ASSERT_EQ(isochor->trappingLines().size(), 1u) << alerts.messages().join("|").toStdString();
    EXPECT_EQ(listTexts(trappingUi.mTrappingsView), QStringList{isochor->name()});
    EXPECT_EQ(selectedRow(trappingUi.mIsochorsView1), 0);
    EXPECT_TRUE(graphCurve(*document->aqueousHomogLine())->isHidden());

    // Every page drawn beside the document's window.
    const QDir out(QCoreApplication::applicationDirPath());
    for (int page = 0; page < panel.tabView().count(); ++page) {
        const QString name = panel.tabView().identifierAt(page);
        showPage(name);
        if (name == CPhaseDiagPanel::kVolumesPage) {
            for (QTableView* list : {(QTableView*)volumesUi.mIsochorsView2, (QTableView*)volumesUi.mInclusionsView2}) {
                list->clearSelection();
                selectListRow(list, 0);
            }
        }
        if (name == CPhaseDiagPanel::kSummaryPage)
            summaryUi.mPhaseDiagView->expandAll();
        if (name == CPhaseDiagPanel::kAqueousPage) {
            aqueousUi.mCH4MolalityEdit->setText("0.1");
            aqueousUi.mNaClMolalityEdit->setText("1");
            aqueousUi.mAqueousCalcButton->click();
            selectListRow(aqueousUi.mAqIsochoresView, 0);
        }
        settle();
        const QImage image = sideBySide(windowOf(*document), panel.window());
        EXPECT_TRUE(image.save(out.filePath("phase_diag_panel_" + name + ".png")));
        // On a real display the screen shows the panel touching the document's window.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            QGuiApplication::primaryScreen()->grabWindow(0).save(out.filePath("phase_diag_screen_" + name + ".png"));
        if (name == CPhaseDiagPanel::kVolumesPage) {
            // The measured points (blue) and the computed bubble curve (red) are drawn.
            int red = 0, blue = 0;
            const QImage plot = volumesUi.mVolumePlotView->grab().toImage();
            for (int y = 0; y < plot.height(); ++y)
                for (int x = 0; x < plot.width(); ++x) {
                    const QColor c = plot.pixelColor(x, y);
                    red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
                    blue += c.blue() > 200 && c.red() < 80 && c.green() < 80;
                }
            EXPECT_GT(red, 20);
            EXPECT_GT(blue, 5);
        }
    }

    // The stored trapping line deleted from its list.
    showPage(CPhaseDiagPanel::kTrappingPage);
    selectListRow(trappingUi.mTrappingsView, 0);
    EXPECT_FALSE(trappingUi.mSetTrappingButton->isEnabled());
    trapping.tableViewDeleteSelectedRow(trappingUi.mTrappingsView);
    EXPECT_TRUE(isochor->trappingLines().empty());
    EXPECT_EQ(trappingUi.mTrappingsView->model()->rowCount(), 0);
}

// Every button of the panel's pages says in a tooltip what it does.
TEST_F(PhaseDiagPanel, EveryButtonCarriesATooltip)
{
    const QList<QPushButton*> buttons = panel.window()->findChildren<QPushButton*>();
    EXPECT_GT(buttons.size(), 8);
    for (const QPushButton* button : buttons)
        EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();
}

}  // namespace
