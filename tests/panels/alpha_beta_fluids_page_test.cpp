// The fluids and correlations pages of the alpha-beta panel: the current fluid from the
// fields, a curve or a marker, its stock-tank properties and type, markers added and
// removed, and the correlation lines with their fluids.

#include "support/screen_numbers.h"
#include "support/PanelsTestSupport.h"

#include "panels/CAlphaBetaPanel.h"
#include "panels/NumberField.h"
#include "panels/PanelPages.h"
#include "panels/RecordTable.h"

#include "app/CFluidModelDataDocument.h"
#include "calc/CalculationInterface.h"
#include "editor/FluidModelController.h"
#include "plot/CPlotView.h"
#include "widgets/CLogWindow.h"
#include "widgets/ValueStepper.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace quorvel {
namespace {

using namespace test;

struct FluidsFixture : PanelsFixture
{
    CAlphaBetaPanel* panel = CAlphaBetaPanel::sharedAlphaBetaPanelCtroller();
    const AlphaBetaCurvesPage::Controls& curves = panel->curvesPage().controls();
    const AlphaBetaFluidsPage::Controls& fluids = panel->fluidsPage().controls();
    const AlphaBetaCorrelationsPage::Controls& correlations = panel->correlationsPage().controls();
    PanelPages* tabView = &panel->tabView();
    CAlphaBetaPlotDocument* document = plotDocument();
    FluidsFixture()
    {
        becomeMain(document);
        panel->selectTabViewIndex(AlphaBetaPanelPage::Fluids);
    }
    void type(NumberField* field, const QString& text)
    {
        field->setText(text);
        field->takeTypedText();
    }
    // A curve through (0.2, 0) and (0.6, 0.4), homogenisation pressure 100 to 140 bar, with gases.
    Dictionary addCurve()
    {
        Dictionary inclusion = inclusionRecord("K", 95);
        inclusion.setValue("CO2", 4.0);
        inclusion.setValue("N2", 1.0);
        Dictionary curve = curveRecordOf(inclusion, {{0.2, 0.0, 100}, {0.6, 0.4, 140}});
        document->alphaBetaCurves().append(curve);
        document->plotAlphaBetaCurve(curve);
        panel->updatePanel();
        return curve;
    }
};

TEST(PetroleumTypeTest, BoundariesOfTheFluidTypes)
{
    struct Case
    {
        double GOR, API, C7plus, CH4, gases;
        const char* type;
    };
    const Case cases[] = {
        {100, 15, 30, 30, 0, "Heavy black oil"},   {100, 20, 30, 30, 0, "Black oil"},
        {100, 44.9, 20.1, 30, 0, "Black oil"},     {100, 45, 25, 30, 0, "Volatile oil"},
        {100, 30, 20, 30, 0, "Volatile oil"},      {100, 30, 12.6, 30, 0, "Volatile oil"},
        {100, 30, 12.5, 30, 0, "Gas condensate"},  {10000, 60, 5, 70, 0, "Gas condensate"},
        {10001, 60, 5, 70, 0, "Wet gas"},          {0, 0, 1, 90, 5, "Wet gas"},
        {0, 0, 1, 90, 5.5, "Dry gas"},             {-1, 0, 30, 10, 0, "Wet gas"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(petroleumTypeText(c.GOR, c.API, c.C7plus, c.CH4, c.gases, 0, 0), c.type)
            << c.GOR << " " << c.API << " " << c.C7plus;
}

// A fluid whose alpha or beta the rule refuses, as a click in the plot on a bound gives it,
// shows no stock tank: four fields of zeros and no type.
TEST(AlphaBetaFluidsPageTest, AFluidTheRulesRefuseIsNotComputed)
{
    FluidsFixture f;
    CPlotView* view = f.document->plotView();
    ASSERT_NE(f.fluids.gorField->text(), "0.00") << "the default fluid is computed";
    const std::pair<float, float> refused[] = {{0, 0.1f}, {1, 0.1f}, {0.5f, 0}, {0.5f, 1}, {-0.2f, 0.1f}};
    for (const auto& [alpha, beta] : refused) {
        SCOPED_TRACE(std::to_string(alpha) + ", " + std::to_string(beta));
        f.type(f.fluids.alphaField, "0.5");
        f.type(f.fluids.betaField, "0.2");
        ASSERT_NE(f.fluids.gorField->text(), "0.00");
        view->setSelectedObject(nullptr);
        view->setSelectedPoint(alpha, beta);
        NotificationCenter::defaultCenter().postNotification(AlphaBetaPlotSelection, view);
        for (QLabel* field : {f.fluids.gorField, f.fluids.apiField, f.fluids.ch4Field, f.fluids.c7plusField})
            EXPECT_EQ(field->text(), onScreen("0.00"));
        EXPECT_EQ(f.fluids.petroleumLabel->text(), "Petroleum type: undetermined");
    }
}

// The steppers stop at their last step inside the open range of alpha and beta: neither
// field ever shows 0 or 1, and every fluid stepped to is computed.
TEST(AlphaBetaFluidsPageTest, SteppersStopInsideTheRangeOfAlphaAndBeta)
{
    FluidsFixture f;
    const struct
    {
        NumberField* field;
        ValueStepper* stepper;
        const char *nearTop, *top;  // alpha stops where the model's physical fluids end
    } pairs[] = {{f.fluids.alphaField, f.fluids.alphaStep, "0.94", "0.9670"},
                 {f.fluids.betaField, f.fluids.betaStep, "0.97", "0.9900"}};
    for (const auto& [field, stepper, nearTop, top] : pairs) {
        SCOPED_TRACE(field->objectName().toStdString());
        for (const auto& [start, step, last] : {std::tuple{"0.03", &ValueStepper::stepDown, "0.0100"},
                                                 std::tuple{nearTop, &ValueStepper::stepUp, top}}) {
            f.type(field, start);
            for (int i = 0; i < 5; ++i) {
                (stepper->*step)();
                EXPECT_NE(f.fluids.gorField->text(), "0.00") << field->text().toStdString();
            }
            EXPECT_EQ(field->text(), onScreen(last));
            EXPECT_TRUE(f.alerts.messages().isEmpty()) << f.alerts.messages().join("|").toStdString();
        }
    }
}

// One alpha-beta fluid whose tank oil lies between the two published branches of the
// translation: the fluids page, the point's stock-tank report and the fluid model editor
// give it one translated API gravity, the bridged one, not the untranslated value.
TEST(AlphaBetaFluidsPageTest, TranslatedApiIsOneValueOnThePageInTheReportAndInTheEditor)
{
    installFluidModelEditor();
    FluidsFixture f;
    for (NumberField* gas : {f.fluids.co2Field, f.fluids.n2Field, f.fluids.h2sField})
        f.type(gas, "0");
    f.type(f.fluids.alphaField, "0.8663");
    f.type(f.fluids.betaField, "0.2326");
    const double page = screenNumber(f.fluids.apiField->text());
    ASSERT_FALSE(std::isnan(page)) << f.fluids.apiField->text().toStdString();

    f.document->setAlphaBetaMarker(0.8663, 0.2326, 0, 0, 0, 0, std::nullopt);
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    const qsizetype start = log->text().plainText().size();
    f.document->writeToLog(int(f.document->alphaBetaPoints().size()) - 1);
    const QString report = log->text().plainText().mid(start);
    const auto line = [&report](const char* label) {
        const QRegularExpressionMatch match =
            QRegularExpression(QString::fromLatin1(label) + QStringLiteral(R"(\s*:\s*(-?[0-9.,]+)°)")).match(report);
        return match.hasMatch() ? screenNumber(match.captured(1)) : std::nan("");
    };
    const double reported = line("API degree, translated PR EOS");
    const double untranslated = line("API degree, non translated PR EOS");

    f.document->generateFluidModel(0.8663, 0.2326, 0, 0, 0);
    settle();
    CFluidModelDataDocument* fluids = nullptr;
    for (Document* document : f.controller->documents())
        if (auto* candidate = dynamic_cast<CFluidModelDataDocument*>(document))
            fluids = candidate;
    ASSERT_NE(fluids, nullptr);
    ASSERT_EQ(fluids->fluids().size(), 1);
    const double editor = fluids->fluids().at(0).toDictionary().doubleValue("API3");
    auto* controller = dynamic_cast<FluidModelController*>(fluids->windowControllers().front().get());
    ASSERT_NE(controller, nullptr);

    EXPECT_NEAR(reported, page, 0.005 + 1e-9);
    EXPECT_NEAR(editor, page, 0.00005 + 1e-9);
    EXPECT_EQ(controller->control<QLineEdit>("mAPCEditField")->text(), onScreen(QString::asprintf("%.2f", editor)));
    // A correction of a few degrees, not the 40-point leap of the bare branches.
    EXPECT_LT(std::fabs(page - untranslated), 10) << page << " " << untranslated;
}

TEST(AlphaBetaFluidsPageTest, StockTankPropertiesAreThoseOfTheInterfaceForTheGasesAsFractions)
{
    FluidsFixture f;
    // The panel is shared: gases typed by an earlier test stay in its fields.
    f.type(f.fluids.n2Field, "0");
    f.type(f.fluids.h2sField, "0");
    f.type(f.fluids.co2Field, "5");
    f.type(f.fluids.alphaField, "0.3");
    f.type(f.fluids.betaField, "0.05");
    // The same fluid through an interface of its own, the gases given as fractions.
    CalculationInterface reference(FluidType::alphaBeta, EquationOfState::pengRobinson);
    reference.setAlpha(0.3);
    reference.setBeta(0.05);
    reference.setCO2(0.05);
    reference.finalize();
    ASSERT_TRUE(reference.calculateGOR().ok());
    ASSERT_GT(reference.getGOR()[3], 0);
    EXPECT_EQ(f.fluids.gorField->text(), onScreen(QString::asprintf("%.4f", reference.getGOR()[3])));
    EXPECT_EQ(f.fluids.apiField->text(), onScreen(QString::asprintf("%.4f", reference.getAPI()[3])));
    EXPECT_EQ(f.fluids.c7plusField->text(), onScreen(QString::asprintf("%.2f", reference.getC7plus())));
    EXPECT_EQ(f.fluids.petroleumLabel->text(),
              petroleumTypeText(reference.getGOR()[3], reference.getAPI()[3], reference.getC7plus(),
                                reference.getCH4(), 5, 0, 0));
    EXPECT_TRUE(f.fluids.logButton->isEnabled());
    EXPECT_EQ(f.document->plotView()->selectedPointX(), 0.3f);
    EXPECT_EQ(f.document->plotView()->selectedPointY(), 0.05f);
}

TEST(AlphaBetaFluidsPageTest, OnACurveTheMarkerCarriesTheCurvesGasesAndPressure)
{
    FluidsFixture f;
    const Dictionary curve = f.addCurve();
    f.type(f.fluids.co2Field, "9");  // typed before taking the curve
    f.type(f.fluids.alphaField, "0.4");
    f.fluids.curvesView->selectRowAndScroll(0);
    f.fluids.isOnCurveCheckBox->click();
    EXPECT_EQ(f.fluids.betaField->text(), onScreen("0.2000"));
    EXPECT_EQ(f.fluids.phField->text(), onScreen("120.00"));
    EXPECT_EQ(f.fluids.co2Field->text(), onScreen("4.00"));
    EXPECT_TRUE(f.fluids.co2Field->isReadOnly());

    f.fluids.newFluidButton->click();
    ASSERT_EQ(f.document->alphaBetaPoints().size(), 1);
    const Dictionary marker = f.document->alphaBetaPoints().at(0).toDictionary();
    EXPECT_DOUBLE_EQ(marker.doubleValue("beta"), 0.2);
    EXPECT_DOUBLE_EQ(marker.doubleValue("CO2"), 4);
    EXPECT_DOUBLE_EQ(marker.doubleValue("N2"), 1);
    EXPECT_DOUBLE_EQ(marker.doubleValue("Ph"), 120);
    EXPECT_EQ(marker.value("curve").identity(), curve.identity());
    // The new marker is shown selected, read-only.
    EXPECT_EQ(f.fluids.pointsView->selectedRow(), 1);
    EXPECT_TRUE(f.fluids.alphaField->isReadOnly());
    EXPECT_TRUE(f.fluids.deleteFluidButton->isEnabled());

    // Beta typed on the curve gives alpha with two decimals.
    f.fluids.pointsView->selectRowAndScroll(0);
    f.fluids.isOnCurveCheckBox->setChecked(true);
    f.type(f.fluids.betaField, "0.1");
    EXPECT_EQ(f.fluids.alphaField->text(), onScreen("0.30"));
    EXPECT_EQ(f.fluids.phField->text(), onScreen("110.00"));
}

TEST(AlphaBetaFluidsPageTest, AlphaOutsideTheCurveLeavesTheCurveAndKeepsBeta)
{
    FluidsFixture f;
    f.addCurve();
    f.type(f.fluids.alphaField, "0.5");
    f.fluids.curvesView->selectRowAndScroll(0);
    f.fluids.isOnCurveCheckBox->click();
    ASSERT_EQ(f.fluids.betaField->text(), onScreen("0.3000"));
    f.type(f.fluids.alphaField, "0.9");
    EXPECT_FALSE(f.fluids.isOnCurveCheckBox->isChecked());
    EXPECT_NEAR(f.panel->fluidsPage().beta(), 0.3, 1e-12);
    EXPECT_EQ(f.fluids.phField->text(), "");
}

TEST(AlphaBetaFluidsPageTest, MarkersAddedOffTheCurveRemovedByButtonAndDeleteKeyAndGeneratedAsFractions)
{
    FluidsFixture f;
    f.type(f.fluids.alphaField, "0.35");
    f.type(f.fluids.betaField, "0.08");
    f.type(f.fluids.co2Field, "5");
    f.fluids.newFluidButton->click();
    ASSERT_EQ(f.document->alphaBetaPoints().size(), 1);
    Dictionary marker = f.document->alphaBetaPoints().at(0).toDictionary();
    EXPECT_DOUBLE_EQ(marker.doubleValue("CO2"), 5);
    EXPECT_DOUBLE_EQ(marker.doubleValue("Ph"), 0);
    EXPECT_FALSE(marker.contains("curve"));

    f.fluids.pointsView->selectRowAndScroll(0);
    f.type(f.fluids.co2Field, "5");
    f.fluids.generateButton->click();
    CFluidModelDataDocument* fluids = nullptr;
    for (Document* document : f.controller->documents())
        if (auto* fluidModel = dynamic_cast<CFluidModelDataDocument*>(document))
            fluids = fluidModel;
    ASSERT_NE(fluids, nullptr);
    const Dictionary generated = fluids->fluids().at(fluids->fluids().size() - 1).toDictionary();
    EXPECT_TRUE(generated.stringValue("comment").contains("CO2=0.0500")) << generated.stringValue("comment").toStdString();

    f.fluids.pointsView->selectRowAndScroll(1);
    f.fluids.deleteFluidButton->click();
    EXPECT_TRUE(f.document->alphaBetaPoints().isEmpty());
    f.document->setAlphaBetaMarker(0.2, 0.1, 0, 0, 0, 0, std::nullopt);
    f.fluids.pointsView->selectRowAndScroll(1);
    f.panel->fluidsPage().tableViewDeleteSelectedRow(f.fluids.pointsView);
    EXPECT_TRUE(f.document->alphaBetaPoints().isEmpty());
    f.document->setAlphaBetaMarker(0.2, 0.1, 0, 0, 0, 0, std::nullopt);
    f.panel->fluidsPage().tableViewDeleteSelectedRow(f.fluids.curvesView);
    EXPECT_EQ(f.document->alphaBetaPoints().size(), 1);
}

// A new user types alpha 1.5, CO2 150 and N2 -3: each is refused with its alert, the field
// keeps its value, and New marker and Generate fluid make nothing from an impossible fluid.
TEST(AlphaBetaFluidsPageTest, ImpossibleTypedFluidsAreRefusedAndMakeNoMarker)
{
    FluidsFixture f;
    f.type(f.fluids.alphaField, "0.35");
    f.type(f.fluids.betaField, "0.08");
    f.alerts.clear();
    const struct
    {
        NumberField* field;
        const char* typed;
        const char* alert;
    } cases[] = {
        {f.fluids.alphaField, "1.5",
         "This is not a valid number for the alpha parameter. \u201c1.5\u201d is "
         "outside the allowed range: above 0 and at most 0.967."},
        {f.fluids.betaField, "0", "the beta parameter (which must be between 0 and 1). \u201c0\u201d is outside"},
        {f.fluids.co2Field, "150", "a CO2 mole percent. \u201c150\u201d is outside the allowed range: from 0 % to 100 %."},
        {f.fluids.n2Field, "-3", "a N2 mole percent. \u201c-3\u201d is outside the allowed range: from 0 % to 100 %."},
        {f.fluids.h2sField, "nan", "a H2S mole percent. \u201cnan\u201d is not a number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString before = c.field->text();
        f.alerts.clear();
        f.type(c.field, c.typed);
        ASSERT_EQ(f.alerts.messages().size(), 1);
        EXPECT_TRUE(f.alerts.messages().front().contains(
            onScreenQuoting(QString::fromUtf8(c.alert), QString::fromUtf8(c.typed))))
            << f.alerts.messages().front().toStdString();
        EXPECT_EQ(c.field->text(), before);
    }
    f.fluids.newFluidButton->click();
    EXPECT_EQ(f.document->alphaBetaPoints().size(), 1) << "the valid fluid typed before is the one marked";
    const Dictionary marker = f.document->alphaBetaPoints().at(0).toDictionary();
    EXPECT_DOUBLE_EQ(marker.doubleValue("alpha"), 0.35);
    EXPECT_DOUBLE_EQ(marker.doubleValue("CO2"), 0);

    // A fluid made impossible from the plot (alpha 1.2 clicked) is refused at the button.
    f.fluids.pointsView->selectRowAndScroll(0);
    CPlotView* view = f.document->plotView();
    view->setSelectedObject(nullptr);
    view->setSelectedPoint(1.2f, 0.1f);
    NotificationCenter::defaultCenter().postNotification(AlphaBetaPlotSelection, view);
    f.alerts.clear();
    f.fluids.newFluidButton->click();
    EXPECT_EQ(f.document->alphaBetaPoints().size(), 1);
    ASSERT_EQ(f.alerts.messages().size(), 1);
    EXPECT_TRUE(f.alerts.messages().front().contains(onScreen("\u201c1.2000\u201d is outside")))
        << f.alerts.messages().front().toStdString();
    f.alerts.clear();
    const int documentsBefore = int(f.controller->documents().size());
    f.fluids.generateButton->click();
    EXPECT_EQ(int(f.controller->documents().size()), documentsBefore) << "no fluid-model document made";
    EXPECT_EQ(f.alerts.messages().size(), 1);
}

TEST(AlphaBetaFluidsPageTest, ClickingEmptyPlotSpaceShowsANewFluidThere)
{
    FluidsFixture f;
    CPlotView* view = f.document->plotView();
    view->setSelectedObject(nullptr);
    view->setSelectedPoint(0.25f, 0.125f);
    NotificationCenter::defaultCenter().postNotification(AlphaBetaPlotSelection, view);
    EXPECT_EQ(f.fluids.pointsView->selectedRow(), 0);
    EXPECT_EQ(f.fluids.alphaField->text(), onScreen("0.2500"));
    EXPECT_EQ(f.fluids.betaField->text(), onScreen("0.1250"));
    EXPECT_EQ(f.fluids.co2Field->text(), onScreen("0.00"));
    EXPECT_FALSE(f.fluids.alphaField->isReadOnly());
}

struct CorrelationsFixture : FluidsFixture
{
    CorrelationsFixture() { panel->selectTabViewIndex(AlphaBetaPanelPage::Correlations); }
    Dictionary addCorrelation(const QString& name, int fluids)
    {
        Array data;
        for (int i = 0; i < fluids; ++i)
            data.append(Dictionary{{"name", QStringLiteral("%1-%2").arg(name).arg(i)}, {"alpha", 0.1 * i}});
        Dictionary correlation{{"name", name}, {"data", data}};
        document->alphaBetaCorrelations().append(correlation);
        panel->updatePanel();
        return correlation;
    }
};

TEST(AlphaBetaCorrelationsPageTest, TheFluidsTableShowsTheSelectedCorrelationsFluidsOnly)
{
    CorrelationsFixture f;
    f.addCorrelation("three", 3);
    f.addCorrelation("one", 1);
    EXPECT_EQ(f.correlations.correlationsView1->numberOfRows(), 0);
    EXPECT_FALSE(f.correlations.removeCorrelationButton->isEnabled());

    f.correlations.correlationsView->selectRowAndScroll(0);
    EXPECT_EQ(f.correlations.correlationsView1->numberOfRows(), 3);
    EXPECT_TRUE(f.correlations.removeCorrelationButton->isEnabled());
    EXPECT_TRUE(f.correlations.showCorrelation->isEnabled());

    f.correlations.correlationsView->selectRowAndScroll(1);
    ASSERT_EQ(f.correlations.correlationsView1->numberOfRows(), 1);
    const QAbstractItemModel* model = f.correlations.correlationsView1->model();
    EXPECT_EQ(model->data(model->index(0, 0), Qt::DisplayRole).toString(), "one-0");
    EXPECT_FALSE(model->data(model->index(2, 0), Qt::DisplayRole).isValid());

    f.correlations.removeCorrelationButton->click();
    EXPECT_EQ(f.document->alphaBetaCorrelations().size(), 1);
    EXPECT_EQ(f.correlations.correlationsView->numberOfRows(), 1);
    EXPECT_EQ(f.correlations.correlationsView1->numberOfRows(), f.correlations.correlationsView->selectedRow() < 0 ? 0 : 3);
}

TEST(AlphaBetaCorrelationsPageTest, ReferenceCurveBoxesShowAndHideTheFamiliesAndFollowTheDocument)
{
    CorrelationsFixture f;
    f.correlations.showIsoGORCheckBox->click();
    EXPECT_TRUE(f.document->areIsoGORCurvesVisible());
    f.correlations.showMcCainCheckBox->click();
    EXPECT_TRUE(f.document->areMcCainCurvesVisible());
    f.correlations.showIsoGORCheckBox->click();
    EXPECT_FALSE(f.document->areIsoGORCurvesVisible());
    f.document->showIsoAPICurves(true);
    f.panel->updatePanel();
    EXPECT_TRUE(f.correlations.showIsoAPICheckBox->isChecked());
    EXPECT_TRUE(f.correlations.showMcCainCheckBox->isChecked());
    EXPECT_FALSE(f.correlations.showIsoGORCheckBox->isChecked());
}

// The stock-tank values of an alpha-beta fluid through an interface of its own, gases as fractions.
double referenceGOR(double alpha, double beta, double CO2Fraction)
{
    CalculationInterface reference(FluidType::alphaBeta, EquationOfState::pengRobinson);
    reference.setAlpha(alpha);
    reference.setBeta(beta);
    reference.setCO2(CO2Fraction);
    reference.finalize();
    (void)reference.calculateGOR();
    return reference.getGOR()[3];
}

TEST(AlphaBetaFluidsPageTest, AGasTypedAfterTheAttachedPlotWasClosedAndAnotherOpenedIsKept)
{
    FluidsFixture f;
    f.type(f.fluids.n2Field, "1");
    f.type(f.fluids.alphaField, "0.5");
    f.type(f.fluids.betaField, "0.1");
    ASSERT_NE(f.fluids.gorField->text(), "0.00");
    f.windowOf(f.document)->close();
    settle();
    ASSERT_EQ(f.panel->attachedDocument(), nullptr);

    // The closed document's fluid and stock-tank values are gone: the new fluid of the defaults.
    CAlphaBetaPlotDocument* second = f.plotDocument();
    f.becomeMain(second);
    ASSERT_EQ(f.panel->attachedDocument(), second);
    f.type(f.fluids.co2Field, "5");
    EXPECT_EQ(f.fluids.co2Field->text(), onScreen("5.00"));
    EXPECT_EQ(f.fluids.n2Field->text(), onScreen("0.00"));
    EXPECT_EQ(f.fluids.alphaField->text(), onScreen("0.9000"));
    EXPECT_EQ(f.fluids.betaField->text(), onScreen("0.1000"));
    EXPECT_EQ(f.fluids.gorField->text(), onScreen(QString::asprintf("%.4f", referenceGOR(0.9f, 0.1f, 0.05))));

    f.type(f.fluids.alphaField, "0.3");
    f.type(f.fluids.betaField, "0.05");
    EXPECT_EQ(f.fluids.co2Field->text(), onScreen("5.00"));
    EXPECT_EQ(f.fluids.gorField->text(), onScreen(QString::asprintf("%.4f", referenceGOR(0.3, 0.05, 0.05))));
}

}  // namespace
}  // namespace quorvel
