#pragma once
// The phase-diagram document ("Quorvel Phase Diagram", .ptd): the phase diagrams of
// fluids (envelope branches, isochores of inclusions, trapping lines) drawn in one P-T
// plot. It runs the envelope and isochore calculations that the phase-diagram panel and
// the plot's context menus ask for, turns their failures into alerts, keeps the plot
// drawn and tells the panel of every change ("PTPlotModified").
// Units: degrees Celsius and bar.

#include "calc/AqueousMethane.h"
#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"
#include "platform/Document.h"
#include "plot/PlotViewProvider.h"
#include "records/Color.h"
#include "records/Value.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace quorvel {

class CPlotFormat;
class CPlotView;
class CPhaseDiagWindow;
class LogReport;

inline const QString PTPlotModified = QStringLiteral("PTPlotModified");
inline const QString PTPlotSelection = QStringLiteral("PTPlotSelection");

// A point of a diagram, degrees Celsius and bar.
struct DiagramPoint
{
    double celsius = 0;
    double bar = 0;
};
// Where the diagram's two branches meet at a critical point, as the plot marks it: their last
// points less than 1 degC apart, and the liquid's last no point of a second liquid; none otherwise.
[[nodiscard]] std::optional<DiagramPoint> criticalPointOf(const CPhaseDiagram& diagram);
// The highest pressure and the highest temperature of the diagram's branches; none without a point.
[[nodiscard]] std::optional<DiagramPoint> cricondenbarOf(const CPhaseDiagram& diagram);
[[nodiscard]] std::optional<DiagramPoint> cricondenthermOf(const CPhaseDiagram& diagram);
// For a diagram of one pure species drawn below the species' triple point, the sentence saying
// that it has no liquid there, its numbers with '.' for a file, else with the user's decimal
// mark; none otherwise.
[[nodiscard]] std::optional<QString> belowTriplePointNote(const CPhaseDiagram& diagram, bool forFile);

// Where the liquid branch met a liquid-liquid-gas region, when known, in the sentence.
void Msg_IsoplethLLG(const std::optional<EnvelopePlace>& at);

// An aqueous isopleth of the document: a brine's methane and NaCl molalities (mol/kg of
// water), its name and its curve; the drawing is run time only.
struct AqueousIsoplethRecord
{
    double methane = 0;
    double nacl = 0;
    QString name;
    aqueous::Isopleth curve;
    IsochorPtr drawing;  // the record of the plotted curve, or null
};
using AqueousIsoplethPtr = std::shared_ptr<AqueousIsoplethRecord>;

class CPhaseDiagDocument : public Document, public PlotViewProvider
{
    Q_OBJECT

public:
    CPhaseDiagDocument();
    ~CPhaseDiagDocument() override;

    // The diagrams in creation order (the live list).
    std::vector<PhaseDiagramPtr>& phaseDiagrams() { return mPhaseDiagrams; }
    const std::vector<PhaseDiagramPtr>& phaseDiagrams() const { return mPhaseDiagrams; }
    const CPlotFormat& plotFormat() const { return *mPlotFormat; }
    // The file's name; a null string while the document has never been saved.
    QString name() const;

    CPlotView* plotView() const override { return mPlotView; }
    void setPlotView(CPlotView* view) { mPlotView = view; }

    void makeWindowControllers() override;
    Outcome<QByteArray> dataRepresentationOfType(const QString& type) override;
    // Refuses data that is not a phase-diagram archive and then changes nothing.
    Done loadDataRepresentation(const QByteArray& data, const QString& type) override;

    // ---- Calculations (each alerts, draws, marks the document changed and posts) ----
    // The phase envelope of a fluid record, added and drawn as a new diagram.
    void calculateImmiscibilityLoop(const FluidRecord& fluid);
    // The isochores of an inclusion (none: typed Th and homog) homogenising at Th on the
    // diagram, Ph the pressure picked on the plot or 0. The one-phase isochore goes to the
    // place (may be null). False, with an alert saying why, when none was made.
    bool calculateIsochor(const PhaseDiagramPtr& diagram, const std::optional<InclusionRecord>& inclusion, double Th,
                          Homogenisation homog, IsochorPtr* monophasic, double Ph);
    // A trapping line at T on the isochore; none (nothing changed, an alert) when the
    // isochore has no pressure at T.
    TrappingLinePtr addTrappingLineTo(const IsochorPtr& isochor, double T);

    // ---- The temporary aqueous homogenisation line (never saved) ----
    void setTemporaryAqueousHomogLine(double T, double P);
    void hideTemporaryAqueousHomogLine();
    void removeAqueousHomogLine();
    const IsochorPtr& aqueousHomogLine() const { return mAqueousHomogLine; }

    // ---- Aqueous isopleths (saved under their own key) ----
    // The most a document holds: a file of more is refused, as each curve may be computed when it opens.
    static constexpr int kMostAqueousIsopleths = 100;
    const std::vector<AqueousIsoplethPtr>& aqueousIsopleths() const { return mAqueousIsopleths; }
    // The isopleth of a brine, added and drawn; none, after an alert naming why, when the
    // document holds the most it may, or the brine is out of the model's range or has no
    // saturation pressure at any temperature.
    AqueousIsoplethPtr calculateAqueousIsopleth(double methane, double nacl);
    // Takes the isopleth out of the document and the plot; Undo puts it back.
    void removeAqueousIsopleth(const AqueousIsoplethPtr& isopleth);
    void plotAqueousIsopleth(const AqueousIsoplethPtr& isopleth);
    // Where the one-phase isochore meets the isopleth, above the isochore's Th and where it is
    // drawn: the trapping point of co-genetic inclusions; or why they do not meet.
    [[nodiscard]] static Outcome<aqueous::IsoplethPoint> aqueousCrossing(const CIsochor& isochor,
                                                                         const AqueousIsoplethRecord& isopleth);

    // ---- Removals (the caller redraws) ----
    void removeTrappingLine(const TrappingLinePtr& line);
    // Either part of an isochore: both parts leave their diagram.
    void deleteIsochor(const IsochorPtr& isochor);
    void removeFluidPhaseDiagram(const PhaseDiagramPtr& diagram);

    // ---- Drawing ----
    void plotData();
    void plotIsoplethsOfPhaseDiagram(const PhaseDiagramPtr& diagram);
    // After a calculation the legend moves, at the next draw, where it covers the least data.
    void placeLegendClearOfData();
    void plotIsochorsOfPhaseDiagram(const PhaseDiagramPtr& diagram);
    void plotIsoplethCurve(const IsoplethPtr& isopleth);
    void plotBiphasicIsochorCurve(const IsochorPtr& isochor);
    void plotMonophasicIsochorCurve(const IsochorPtr& isochor);
    void plotTrappingLine(const IsochorPtr& line);
    // The view grown, where it does not show it, to show the trapping line's point.
    void showTrappingPoint(const CTrappingLine& line);

    // The trapping report of an isochore or trapping line into the log window.
    void writeTrappingInfoLog(const IsochorPtr& record);
    // The one-phase isochore's homogenisation and bulk properties into the log window, then the
    // trapping report of each of its trapping lines, as one report.
    void writeIsochoreInfoLog(const IsochorPtr& isochore);

    // ---- Panel pages and menus ----
    void onShowPhaseDiagPanelPage1(QObject* sender);
    void onShowPhaseDiagPanelPage2(QObject* sender);
    void onShowPhaseDiagPanelPage3(QObject* sender);
    void onShowPhaseDiagPanelPage4(QObject* sender);
    void onShowPhaseDiagPanelPage5(QObject* sender);

    // The document's report laid out with its plot (PhaseDiagramExports) on the device's pages.
    void printToDevice(QPagedPaintDevice& device) const;
    void printReport(QPainter& painter) const;
    bool canPrint() const override { return true; }
    void printDocument() override;

protected:
    void documentDidRevert() override;

private:
    void postModified();
    void redraw();
    // The colour of the plot area the curves are drawn on.
    Color plotBackground() const;
    // The report in the log window, shown and scrolled to its end, and the document's window
    // in front again.
    void writeReport(const LogReport& report);
    void unplotAll();
    void insertAqueousIsopleth(const AqueousIsoplethPtr& isopleth, std::size_t index);

    std::vector<PhaseDiagramPtr> mPhaseDiagrams;
    IsochorPtr mAqueousHomogLine;
    std::vector<AqueousIsoplethPtr> mAqueousIsopleths;
    std::shared_ptr<CPlotFormat> mPlotFormat;
    CPlotView* mPlotView = nullptr;  // the window's, not owned
};

}  // namespace quorvel
