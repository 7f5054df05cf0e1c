#include "Logs.h"

#include "Documents.h"
#include "Fluids.h"

#include <QWidget>  // before the headers that hold a QPointer<QWidget>

#include "support/platform_fakes.h"
#include "app/CAlphaBetaPlotDocument.h"
#include "app/CalculationLog.h"
#include "app/CPhaseDiagDocument.h"
#include "calc/CIsochor.h"
#include "calc/PropertyReports.h"
#include "numeric/Units.h"
#include "platform/AlertService.h"
#include "widgets/CLogWindow.h"

#include <QFile>

#include <functional>

namespace quorvel::snapshot {
namespace {

class LogCapture {
public:
    // The log's text appended while `report` runs, under the title.
    void add(const QString& title, const std::function<void()>& report)
    {
        CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
        const qsizetype start = log->text().plainText().size();
        report();
        mText += QStringLiteral("## %1\n").arg(title) + log->text().plainText().mid(start) + "\n";
    }
    void addLines(const QString& title, const QStringList& lines)
    {
        mText += QStringLiteral("## %1\n").arg(title) + lines.join('\n') + "\n";
    }
    [[nodiscard]] bool save(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(mText.toUtf8()) >= 0;
    }

private:
    QString mText;
};

constexpr double kReportConditions[][2] = {{80, 120}, {150, 30}};  // degrees Celsius, bar

void addFluidReports(LogCapture& logs)
{
    for (const SnapshotFluid& fluid : snapshotFluids()) {
        if (fluid.name != "ab_0.7_0.1" && fluid.name != "oil9_pr" && fluid.name != "condensate9_srk")
            continue;
        CalculationInterface ci(fluid.type, fluid.eos);
        ci.setThermodynamicModel(fluid.record);
        for (const auto& [T, P] : kReportConditions) {
            const QString where = QStringLiteral("%1 at %2 C, %3 bar").arg(QString::fromStdString(fluid.name)).arg(T).arg(P);
            logs.add("flash report " + where, [&] { logReport(flashPropertiesReport(ci, Temperature::fromCelsius(T), Pressure::fromBar(P))); });
            logs.add("bulk report " + where, [&] { logReport(bulkPropertiesReport(ci, Temperature::fromCelsius(T), Pressure::fromBar(P))); });
        }
        logs.add("stock-tank report " + QString::fromStdString(fluid.name), [&] { logReport(stockTankPropertiesReport(ci)); });
    }
}

// A vapour inclusion meeting the dew curve of alpha 0.7, beta 0.1 twice: the calculation
// logs which dew point its isochore starts on.
void addIsochoreLines(LogCapture& logs)
{
    const InclusionRecord inclusion{{"name", "FI-V"}, {"Th", 250.0}, {"homog", "gas"}, {"Fv", 60.0}, {"Tv", 20.0}};
    FluidRecord fluid = alphaBetaRecord(0.7, 0.1);
    fluid.setValue("inclusion", inclusion);  // the fluid made on the inclusion's alpha-beta curve
    CalculationInterface envelope(FluidType::alphaBeta, EquationOfState::pengRobinson);
    const Outcome<Envelope> traced = envelope.calculateImmiscibilityLoop(fluid);
    if (!traced)
        return;
    const PhaseDiagramPtr diagram = traced->diagram;
    for (const InclusionRecord* given : {&inclusion, static_cast<const InclusionRecord*>(nullptr)})
        logs.add(given ? "isochore of FI-V" : "isochore at a typed Th", [&] {
            CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson, calculationLog());
            (void)ci.calculateIsochors(diagram, given, Temperature::fromCelsius(250), std::nullopt,
                                       Homogenisation::toVapour);
        });
}

// The reports of the trapping lines (an isochore without one reports nothing).
void addTrappingReports(LogCapture& logs, CPhaseDiagDocument& document)
{
    for (const PhaseDiagramPtr& diagram : document.phaseDiagrams())
        for (const IsochorPtr& isochore : diagram->monophasicIsochors())
            for (const TrappingLinePtr& line : isochore->trappingLines())
                logs.add("trapping report of a line on " + isochore->name(), [&] { document.writeTrappingInfoLog(line); });
}

void addMarkerReports(LogCapture& logs, CAlphaBetaPlotDocument& document)
{
    for (int i = 0; i < document.alphaBetaPoints().size(); ++i) {
        const QString marker = QStringLiteral("marker %1").arg(i);
        logs.add("flash and bulk report of " + marker, [&] { document.writeToLog2(i, Temperature::fromCelsius(80), Pressure::fromBar(120)); });
        logs.add("point report of " + marker, [&] { document.writeToLog1(i, Temperature::fromCelsius(80), Pressure::fromBar(120)); });
        logs.add("stock-tank report of " + marker, [&] { document.writeToLog(i); });
    }
}

}  // namespace

bool writeLogs(const SnapshotDocuments& documents, const RecordingAlertService& alerts, const QString& path)
{
    LogCapture logs;
    addFluidReports(logs);
    addIsochoreLines(logs);
    if (documents.phaseDiagram)
        addTrappingReports(logs, *documents.phaseDiagram);
    if (documents.alphaBeta)
        addMarkerReports(logs, *documents.alphaBeta);
    logs.addLines("alerts", alerts.messages());
    return logs.save(path);
}

}  // namespace quorvel::snapshot
