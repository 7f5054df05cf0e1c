// An alpha-beta point of the plot document treated as a fluid: its flash, bulk and
// stock-tank reports in the log window, its gas-oil ratio and API gravity, and the
// developers' grids of the alpha-beta model.

#include "app/CAlphaBetaPlotDocument.h"
#include "app/CalculationLog.h"
#include "app/Ports.h"
#include "calc/CAlphaBetaModelInterface.h"
#include "calc/CalculationInterface.h"
#include "calc/PropertyReports.h"
#include "numeric/Quantities.h"
#include "numeric/Units.h"
#include "platform/AlertService.h"
#include "platform/FileChooser.h"
#include "plot/CPlotView.h"
#include "records/FluidRecordKeys.h"
#include "widgets/CLogWindow.h"

#include <QDir>
#include <QWidget>

namespace quorvel {

namespace {

constexpr double kPercent = 0.01;  // the points keep their gases in mole percent

// The calculation interface of a point's alpha-beta fluid.
class PointFluid
{
public:
    explicit PointFluid(const Dictionary& point)
        : mInterface(FluidType::alphaBeta, EquationOfState::pengRobinson, calculationLog())
    {
        mInterface.setAlpha(point.doubleValue(fluidkey::alpha));
        mInterface.setBeta(point.doubleValue(fluidkey::beta));
        mInterface.setCO2(point.doubleValue(fluidkey::CO2) * kPercent);
        mInterface.setN2(point.doubleValue(fluidkey::N2) * kPercent);
        mInterface.setH2S(point.doubleValue(fluidkey::H2S) * kPercent);
        mInterface.finalize();
    }
    CalculationInterface& operator*() { return mInterface; }
    CalculationInterface* operator->() { return &mInterface; }

private:
    CalculationInterface mInterface;
};

// Every report starts on a new line of the shown log window.
CLogWindow* preparedLog(bool asCString)
{
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    if (asCString)
        log->appendText("\n");
    else
        log->appendString(QStringLiteral("\n"));
    log->showWindow(log);
    log->window()->update();
    return log;
}

// A report of the point's fluid at T (K) and P (bar), under a title naming the point.
void writeConditionsReport(const Dictionary& point, const char* titleFormat,
                           std::string (*report)(CalculationInterface&, Temperature, Pressure), Temperature T,
                           Pressure P)
{
    preparedLog(false)->write(LogReport::ofText(formatString(titleFormat, point.stringValue(fluidkey::name))));
    PointFluid fluid(point);
    logReport(report(*fluid, T, P));
    CLogWindow::sharedLogWindowCtroller()->scrollToEnd();
}

// The model fluid's 17 components with their properties, one row each, and a blank line; or
// why the model has no fluid there, in place of the table.
void addComponentTable(LogReport& report, const Dictionary& point)
{
    CAlphaBetaModelInterface model;
    const Done composed = model.calculateComposition(
        point.doubleValue(fluidkey::alpha), point.doubleValue(fluidkey::beta), point.doubleValue(fluidkey::CO2) * kPercent,
        point.doubleValue(fluidkey::N2) * kPercent, point.doubleValue(fluidkey::H2S) * kPercent);
    if (!composed) {
        report.line(composed.refusal().sentence).blankLine();
        return;
    }
    const int count = model.getNumberOfComponents();
    report.line(formatString("Number of components : %d", count));
    report.line(formatString("\t%12s %12s %12s %12s  %12s %12s %12s %12s", "Component", "Mole %", "Mw (g/mol)", "SG",
                             "Tc (C)", "Pc (bar)", "Vc (cm3/mol)", "Omega"));
    for (int i = 0; i < count; ++i)
        report.line(formatString("\t%12s %12.4f %12.2f %12.2f %12.2f %12.2f %12.2f %12.4f", model.getComponentName(i),
                                 model.getMoleFraction(i) * 100, model.getMw(i), model.getSG(i),
                                 units::celsiusOfKelvin(model.getSaturationTc(i)),
                                 units::barOfPascal(model.getSaturationPc(i)), model.getVc(i) * units::kCm3PerCubicMetre,
                                 model.getOmega(i)));
    report.blankLine();
}

// Writes one grid into a folder the user chooses and says in the log where it went; a
// cancelled choice computes nothing and a file that cannot be written is explained.
void writeGridIntoChosenFolder(Done (CAlphaBetaModelInterface::*grid)(const QString&),
                               const char* fileName, QWidget* parent)
{
    const QString folder = FileChooser::current().chooseFolder(
        QObject::tr("Choose the folder for \u201c%1\u201d").arg(QLatin1String(fileName)), parent);
    if (folder.isEmpty())
        return;
    CAlphaBetaModelInterface model;
    if (const Done written = (model.*grid)(folder); !written) {
        showAlert(written.refusal().sentence);
        return;
    }
    CLogWindow* log = preparedLog(false);
    log->write(LogReport(LogReport::LineEnd::lf,
                         {QObject::tr("Grid written to %1")
                              .arg(QDir::toNativeSeparators(QDir(folder).filePath(QLatin1String(fileName))))}));
    log->scrollToEnd();
}

}  // namespace

std::optional<Dictionary> CAlphaBetaPlotDocument::alphaBetaPointAt(int index) const
{
    if (index < 0 || index >= mAlphaBetaPoints.size())
        return std::nullopt;
    return mAlphaBetaPoints.at(index).toDictionary();
}

void CAlphaBetaPlotDocument::writeToLog2(int index, Temperature T, Pressure P)
{
    if (const std::optional<Dictionary> point = alphaBetaPointAt(index))
        writeConditionsReport(*point, "\nFlash properties (fluid %@):\n",
                              &flashPropertiesReport, T, P);
}

void CAlphaBetaPlotDocument::writeToLog1(int index, Temperature T, Pressure P)
{
    if (const std::optional<Dictionary> point = alphaBetaPointAt(index))
        writeConditionsReport(*point, "\nBulk fluid properties (fluid %@):\n",
                              &bulkPropertiesReport, T, P);
}

void CAlphaBetaPlotDocument::writeToLog(int index)
{
    const std::optional<Dictionary> point = alphaBetaPointAt(index);
    if (!point)
        return;
    CLogWindow* log = preparedLog(true);
    LogReport report(LogReport::LineEnd::lf);
    report.blankLine().line(
        formatString("STP Fluid Properties (alpha-beta model %@):", point->stringValue(fluidkey::name)));
    const auto line = [&report](const char* format, double value) { report.line(formatString(format, value)); };
    line("\talpha       : %.4lf", point->doubleValue(fluidkey::alpha));
    line("\tbeta        : %.4lf", point->doubleValue(fluidkey::beta));
    line("\tCO2 mole %%  : %.4lf %%", point->doubleValue(fluidkey::CO2));
    line("\tN2  mole %%  : %.4lf %%", point->doubleValue(fluidkey::N2));
    line("\tH2S mole %%  : %.4lf %%", point->doubleValue(fluidkey::H2S));
    addComponentTable(report, *point);
    log->write(report);
    logReport(stockTankPropertiesReport(*PointFluid(*point)));
    log->scrollToEnd();
    // The report leaves no curve engine behind; the next curve makes a fresh one.
    dropEngine();
}

void CAlphaBetaPlotDocument::calculateGORAPI(int index, double* GOR, double* API)
{
    const std::optional<Dictionary> point = alphaBetaPointAt(index);
    if (!point)
        return;
    PointFluid fluid(*point);
    (void)fluid->calculateGOR();  // what it could not compute is not-a-number
    *GOR = fluid->getGOR()[0];
    *API = fluid->getAPI()[0];
}

void CAlphaBetaPlotDocument::calculateFvGrid(QObject*)
{
    writeGridIntoChosenFolder(&CAlphaBetaModelInterface::calculateFvGrid, "grid3.txt", gridChooserParent());
}

void CAlphaBetaPlotDocument::calculateMacCainGrid(QObject*)
{
    writeGridIntoChosenFolder(&CAlphaBetaModelInterface::calculateMacCainGrid, "grid2.txt", gridChooserParent());
}

void CAlphaBetaPlotDocument::calculateCompoGrid(QObject*)
{
    writeGridIntoChosenFolder(&CAlphaBetaModelInterface::calculateCompoGrid, "grid1.txt", gridChooserParent());
}

void CAlphaBetaPlotDocument::calculateGORAPIGrid(QObject*)
{
    writeGridIntoChosenFolder(&CAlphaBetaModelInterface::calculateGORAPIGrid, "grid.txt", gridChooserParent());
}

void CAlphaBetaPlotDocument::showFluidPropertiesPanel(QObject*)
{
    InspectorPanels::current().showFluidPropertiesPanel(nullptr);
}

QWidget* CAlphaBetaPlotDocument::gridChooserParent() const
{
    return mPlotView ? mPlotView->window() : nullptr;
}

}  // namespace quorvel
