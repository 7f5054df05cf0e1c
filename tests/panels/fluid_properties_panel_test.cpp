// The fluid-properties panel: the document and marker it reports on, and its reports
// through the alpha-beta plot document.

#include "support/PanelsTestSupport.h"
#include "support/screen_numbers.h"

#include "panels/CFluidPropertiesPanel.h"
#include "panels/NumberField.h"
#include "panels/RecordTable.h"

#include "app/CFluidModelDataDocument.h"
#include "platform/MainWindowTracker.h"
#include "plot/CGraphObject.h"
#include "plot/CPlotView.h"
#include "widgets/CLogWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <cmath>

namespace quorvel {
namespace {

using namespace test;

struct PropertiesFixture : PanelsFixture
{
    CFluidPropertiesPanel* panel = CFluidPropertiesPanel::sharedFluidPropertiesPanel();
    MainWindowTracker& tracker = MainWindowTracker::instance();

    void makeMain(Document* document)
    {
        tracker.windowActivated(windowOf(document));
        panel->updatePanel();
    }
    // An alpha-beta plot with one marker, main, and the panel shown.
    void showPlotWithAMarker()
    {
        CAlphaBetaPlotDocument* plot = plotDocument();
        plot->setAlphaBetaMarker(0.3, 0.05, 0, 0, 0, 0, std::nullopt);
        makeMain(plot);
        panel->showWindow();
    }
};

TEST(FluidPropertiesPanelTest, ChoosesTheMainAlphaBetaPlotUnlessAFluidModelWindowIsMain)
{
    PropertiesFixture f;
    f.panel->updatePanel();
    EXPECT_EQ(f.panel->fluids().size(), 1);
    EXPECT_EQ(f.panel->fluids().at(0).toString(), "None");

    auto* fluids = f.newDocument<CFluidModelDataDocument>(DocumentTypes::FluidModel, false);
    CAlphaBetaPlotDocument* plot = f.plotDocument();
    f.makeMain(plot);
    EXPECT_EQ(f.panel->alphaBetaDocument(), plot);
    EXPECT_TRUE(f.panel->fluids().isEmpty());

    // A fluid-model document without a window is never main: the plot stays chosen until one
    // is, and also once no fluid-model document is left.
    EXPECT_EQ(f.panel->fluidModelDocument(), nullptr);
    fluids->close();
    settle();
    EXPECT_EQ(f.panel->alphaBetaDocument(), plot);
    EXPECT_EQ(f.panel->fluids().at(0).toString(), "None");
}

// Each report button with the title its report starts with.
struct ReportButton
{
    QPushButton* CFluidPropertiesPanel::Controls::*button;
    const char* title;
};
const ReportButton kReportButtons[] = {
    {&CFluidPropertiesPanel::Controls::logButton, "STP Fluid Properties (alpha-beta model AB 0.300 0.050)"},
    {&CFluidPropertiesPanel::Controls::logButton1, "Bulk fluid properties (fluid AB 0.300 0.050)"},
    {&CFluidPropertiesPanel::Controls::logButton2, "Flash properties (fluid AB 0.300 0.050)"},
};

TEST(FluidPropertiesPanelTest, WithOnlyAnAlphaBetaPlotOpenEveryReportIsWritten)
{
    PropertiesFixture f;
    f.showPlotWithAMarker();
    const auto& c = f.panel->controls();
    for (NumberField* field : {c.trapTemperature, c.flashTemperature}) {
        field->setText("100");
        field->takeTypedText();
    }
    for (NumberField* field : {c.trapPressure, c.flashPressure}) {
        field->setText("50");
        field->takeTypedText();
    }
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    log->window();  // loads the log's text view
    for (const ReportButton& report : kReportButtons) {
        const qsizetype before = log->textView()->toPlainText().size();
        (c.*report.button)->click();
        const QString written = log->textView()->toPlainText().mid(before);
        EXPECT_TRUE(written.contains(report.title)) << report.title << "\n" << written.toStdString();
    }
    EXPECT_TRUE(f.alerts.messages().isEmpty()) << f.alerts.messages().join('\n').toStdString();
}

// Empty fields are no values: the report is not written and the alert names the field to fill.
TEST(FluidPropertiesPanelTest, AnEmptyConditionFieldWritesNoReportAndNamesTheField)
{
    PropertiesFixture f;
    f.showPlotWithAMarker();
    const auto& c = f.panel->controls();
    // The shared panel keeps what an earlier case typed.
    for (NumberField* field : {c.trapTemperature, c.trapPressure, c.flashTemperature, c.flashPressure}) {
        field->setText(QString());
        field->takeTypedText();
    }
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    log->window();
    const QString before = log->textView()->toPlainText();
    c.logButton1->click();
    c.flashTemperature->setText("100");
    c.flashTemperature->takeTypedText();
    c.logButton2->click();
    EXPECT_EQ(f.alerts.messages(), (QStringList{"The field of the temperature is empty: fill it in to calculate.",
                                                "The field of the pressure is empty: fill it in to calculate."}));
    EXPECT_EQ(log->textView()->toPlainText(), before);
}

TEST(FluidPropertiesPanelTest, WithoutAnAlphaBetaPlotEveryReportSaysWhy)
{
    PropertiesFixture f;
    f.panel->updatePanel();
    ASSERT_EQ(f.panel->alphaBetaDocument(), nullptr);
    const auto& c = f.panel->controls();
    for (const ReportButton& report : kReportButtons)
        (c.*report.button)->click();
    const QString why = "The reports are about a marker of an alpha-beta plot: bring the plot's window to the front "
                        "and select the marker first.";
    EXPECT_EQ(f.alerts.messages(), QStringList({why, why, why}));
}

TEST(FluidPropertiesPanelTest, ReportsAreAboutTheMarkerSelectedInThePlotAndNeedOne)
{
    PropertiesFixture f;
    f.newDocument<CFluidModelDataDocument>(DocumentTypes::FluidModel, false);
    CAlphaBetaPlotDocument* plot = f.plotDocument();
    plot->setAlphaBetaMarker(0.3, 0.05, 0, 0, 0, 0, std::nullopt);
    plot->setAlphaBetaMarker(0.32, 0.06, 0, 0, 0, 0, std::nullopt);
    f.makeMain(plot);
    f.panel->showWindow();
    // The second marker was added last and is the plot's selection.
    EXPECT_EQ(f.panel->alphaBetaIndex(), 1);

    const auto& c = f.panel->controls();
    c.trapTemperature->setText("100");
    c.trapTemperature->takeTypedText();
    c.trapPressure->setText("250");
    c.trapPressure->takeTypedText();
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    c.logButton1->click();
    const QString report = log->textView()->toPlainText();
    EXPECT_TRUE(report.contains("Bulk fluid properties")) << report.toStdString();
    EXPECT_TRUE(report.contains("AB 0.320 0.060")) << report.toStdString();
    EXPECT_TRUE(f.alerts.messages().isEmpty());

    plot->plotView()->setSelectedObject(nullptr);
    EXPECT_EQ(f.panel->alphaBetaIndex(), -1);
    c.logButton2->click();
    EXPECT_EQ(f.alerts.messages(), QStringList{"Select an alpha-beta point in the plot first."});
}

TEST(FluidPropertiesPanelTest, TheInertControlsAreDisabledAndTheFieldsRefuseText)
{
    PropertiesFixture f;
    const auto& c = f.panel->controls();
    for (QComboBox* unit : {c.unitTemperature, c.unitPressure, c.unitTemperature1, c.unitPressure1})
        EXPECT_FALSE(unit->isEnabled());
    for (QPushButton* fromFlash : {c.flashLiquidButton, c.flashVapourButton})
        EXPECT_FALSE(fromFlash->isEnabled());
    c.flashPressure->setText("12");
    c.flashPressure->takeTypedText();
    c.flashPressure->setText("twelve");
    EXPECT_FALSE(c.flashPressure->takeTypedText());
    EXPECT_EQ(c.flashPressure->doubleValue(), 12);
    EXPECT_EQ(f.alerts.messages(),
              QStringList{"This is not a valid number for a pressure. \u201ctwelve\u201d is not a number."});
    f.alerts.clear();
    c.flashTemperature->setText("-500");
    EXPECT_FALSE(c.flashTemperature->takeTypedText());
    EXPECT_EQ(f.alerts.messages(),
              QStringList{onScreenQuoting("This is not a valid number for a temperature. \u201c-500\u201d is outside "
                                          "the allowed range: above -273.15 \u00b0C and at most 1000 \u00b0C.",
                                          "-500")});
}

// The stock-tank fields show results and take no typing: they look read-only beside a field
// that takes a pressure.
TEST(FluidPropertiesPanelTest, TheStockTankFieldsLookReadOnly)
{
    PropertiesFixture f;
    const auto& c = f.panel->controls();
    const QColor window = c.gorField->palette().color(QPalette::Window);
    ASSERT_NE(fieldBackground(c.flashPressure), window);
    for (QLineEdit* field : {c.gorField, c.apiField}) {
        EXPECT_TRUE(field->isReadOnly());
        EXPECT_EQ(fieldBackground(field), window);
    }
}

}  // namespace
}  // namespace quorvel
