// Benchmarks of the inspector panels: the phase-diagram panel's refresh of each page on a
// document of 20 diagrams with 10 isochores each (it runs on every notification), an
// envelope and an isochore requested from the panel on the engine, and one alpha-beta curve
// through the calculation panel's loop with its longest single turn (how long Stop may wait).
#include "support/platform_fakes.h"
#include "app/CAlphaBetaPlotDocument.h"
#include "app/CCQuorvelDocumentController.h"
#include "app/CPhaseDiagDocument.h"
#include "app/DocumentTypes.h"
#include "calc/CPhaseDiagram.h"
#include "numeric/Units.h"
#include "panels/CAlphaBetaCalcPanel.h"
#include "panels/CPhaseDiagPanel.h"
#include "panels/PhaseDiagIsochoresPage.h"
#include "panels/PhaseDiagIsoplethsPage.h"
#include "platform/AlertService.h"
#include "plot/CPlotView.h"
#include "records/NotificationCenter.h"


#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace phase_diag_panel_bench {

using namespace quorvel;

// Each diagram gets two branches of 150 points plus 10 isochores of two 30-point halves, so the 20
// diagrams hold 20 × (300 + 600) = 18,000 points in all.
constexpr int kDiagrams = 20;
constexpr int kIsochoresPerDiagram = 10;
constexpr int kBranchPoints = 150;
constexpr int kIsochorePoints = 30;

// Builds one branch of the envelope: T = 120 − 110·cos(angle) runs from 10 to 230, and P =
// amplitude·sin(angle) + 10 starts and ends at 10 and peaks at T = 120, at 190 for the liquid
// branch or 70 for the vapour branch.
IsoplethPtr branch(const PhaseDiagramPtr& diagram, Homogenisation homog)
{
    auto isopleth = std::make_shared<CIsopleth>();
    isopleth->setHomog(homog);
    isopleth->setPhaseDiagram(diagram);
    for (int i = 0; i < kBranchPoints; ++i) {
        // The angle spans 0 to π inclusive: i = 0 gives 0 and i = 149 gives π. This needs
        // kBranchPoints > 1.
        const double angle = std::numbers::pi * i / (kBranchPoints - 1);
        auto point = std::make_shared<CIsoplethPoint>();
        point->setT(120 - 110 * std::cos(angle));
        point->setP((homog == Homogenisation::toLiquid ? 180 : 60) * std::sin(angle) + 10);
        isopleth->points().push_back(point);
    }
    return isopleth;
}

// Adds one isochore as a linked pair of halves that both start at (Th, 150). With Th = 40, the
// two-phase half ends at (−18, 106.5) and the one-phase half ends at (185, 498).
void addIsochore(const PhaseDiagramPtr& diagram, double Th)
{
    auto twoPhase = std::make_shared<CIsochor>();
    auto onePhase = std::make_shared<CIsochor>();
    // Both halves get the same Th, Ph, homogenisation, name (for example "Fluid 3 : Th = 40") and
    // owning diagram. Only their points differ.
    for (const IsochorPtr& part : {twoPhase, onePhase}) {
        part->setTh(Th);
        part->setPh(150);
        part->setHomog(Homogenisation::toLiquid);
        part->setName(QStringLiteral("%1 : Th = %2").arg(diagram->name()).arg(Th));
        part->setPhaseDiagram(diagram);
        for (int i = 0; i < kIsochorePoints; ++i) {
            auto point = std::make_shared<CBiphasicIsochorPoint>();
            // This compares pointers, so only the first object of the pair gets the falling
            // two-phase points.
            point->setT(part == twoPhase ? Th - 2.0 * i : Th + 5.0 * i);
            point->setP(part == twoPhase ? 150 - 1.5 * i : 150 + 12.0 * i);
            part->points().push_back(point);
        }
    }
    // The sisters are linked both ways, and each half goes into its own list of the diagram.
    twoPhase->setIsBiphasic(true);
    twoPhase->setSister(onePhase);
    onePhase->setSister(twoPhase);
    diagram->biphasicIsochors().push_back(twoPhase);
    diagram->monophasicIsochors().push_back(onePhase);
}

// A listed phase-diagram document with its window, attached to a panel.
struct AttachedPanel
{
    RecordingAlertService alerts;
    CCQuorvelDocumentController controller;
    CPhaseDiagPanel panel;
    CPhaseDiagDocument* document = nullptr;

    // The document is made and attached in order. Its window controllers must exist before front()
    // is read for the notification.
    AttachedPanel()
    {
        std::unique_ptr<Document> made = controller.makeUntitledDocumentOfType(DocumentTypes::PhaseDiagram);
        // The raw pointer is taken before ownership moves to the controller. It stays valid while
        // the controller member lives.
        document = static_cast<CPhaseDiagDocument*>(made.get());
        controller.addDocument(std::move(made));
        document->makeWindowControllers();
        document->showWindows();
        panel.showWindow();
        // Posting this notification with the document's window is what attaches the panel to the
        // document.
        NotificationCenter::defaultCenter().postNotification(WindowDidBecomeMainNotification,
                                                             document->windowControllers().front()->window());
    }
    // The destructor body runs before any member is destroyed, so the document is still held by
    // the controller when its change count is cleared.
    ~AttachedPanel() { document->updateChangeCount(Document::ChangeCleared); }
};

// Each timed iteration refreshes all five pages once, so the items processed are iterations × 5.
void BM_PanelRefreshOfEachPage(benchmark::State& state)
{
    AttachedPanel attached;
    for (int d = 0; d < kDiagrams; ++d) {
        auto diagram = std::make_shared<CPhaseDiagram>();
        diagram->setName(QStringLiteral("Fluid %1").arg(d));
        diagram->setLiquidIsopleth(branch(diagram, Homogenisation::toLiquid));
        diagram->setVapourIsopleth(branch(diagram, Homogenisation::toVapour));
        for (int i = 0; i < kIsochoresPerDiagram; ++i)
            addIsochore(diagram, 40 + 10 * i);
        attached.document->phaseDiagrams().push_back(diagram);
    }
    // This is called once after the diagrams are pushed straight onto the list, outside the timed
    // loop.
    attached.document->plotData();
    const QString pages[] = {CPhaseDiagPanel::kIsoplethsPage, CPhaseDiagPanel::kIsochoresPage,
                             CPhaseDiagPanel::kVolumesPage,   CPhaseDiagPanel::kTrappingPage,
                             CPhaseDiagPanel::kSummaryPage};
    for (auto _ : state)
        for (const QString& page : pages)
            attached.panel.updatePanel(page);
    state.SetItemsProcessed(state.iterations() * std::size(pages));
}
BENCHMARK(BM_PanelRefreshOfEachPage)->Unit(benchmark::kMillisecond);

void BM_EnvelopeRequestedFromThePanel(benchmark::State& state)
{
    AttachedPanel attached;
    CPhaseDiagPanel& panel = attached.panel;
    PhaseDiagIsoplethsPage& isopleths = panel.isoplethsPage();
    const PhaseDiagIsoplethsPage::Controls& ui = isopleths.controls();
    panel.selectTabViewIndex(PhaseDiagPanelPage::Isopleths);
    for (auto _ : state) {
        // The selection is cleared first so that every iteration starts from the same selection of
        // row 0.
        ui.mAlphaBetaModelsView->clearSelection();
        ui.mAlphaBetaModelsView->selectRowAndScroll(0);
        ui.mAlphaEdit->setText(QStringLiteral("0.5"));
        ui.mBetaEdit->setText(QStringLiteral("0.2"));
        isopleths.onCalculateIsopleth();
        // Removing the new diagrams is paused, so only the request is timed and each iteration
        // starts with an empty document. `auto` deduces a copy, so the loop does not walk the list
        // it empties.
        state.PauseTiming();
        const auto diagrams = attached.document->phaseDiagrams();
        for (const PhaseDiagramPtr& diagram : diagrams)
            attached.document->removeFluidPhaseDiagram(diagram);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EnvelopeRequestedFromThePanel)->Unit(benchmark::kMillisecond);

void BM_IsochoreRequestedFromThePanel(benchmark::State& state)
{
    AttachedPanel attached;
    CPhaseDiagPanel& panel = attached.panel;
    PhaseDiagIsoplethsPage& isopleths = panel.isoplethsPage();
    PhaseDiagIsochoresPage& isochors = panel.isochoresPage();
    panel.selectTabViewIndex(PhaseDiagPanelPage::Isopleths);
    isopleths.controls().mAlphaBetaModelsView->selectRowAndScroll(0);
    isopleths.controls().mAlphaEdit->setText(QStringLiteral("0.5"));
    isopleths.controls().mBetaEdit->setText(QStringLiteral("0.2"));
    // One envelope is computed untimed, because the isochore needs a liquid branch to start from.
    isopleths.onCalculateIsopleth();
    if (attached.document->phaseDiagrams().empty()) {
        state.SkipWithError("no envelope");
        return;
    }
    const PhaseDiagramPtr diagram = attached.document->phaseDiagrams().front();
    const auto& points = diagram->liquidIsopleth()->points();
    // Th is the rounded temperature a third of the way along the liquid branch: with 150 points,
    // that is index 50.
    const double Th = std::round(points[points.size() / 3]->T());
    panel.selectTabViewIndex(PhaseDiagPanelPage::Isochors);
    const PhaseDiagIsochoresPage::Controls& ui = isochors.controls();
    ui.mIsoplethsView1->selectRowAndScroll(0);
    for (auto _ : state) {
        ui.mInclusionsView->clearSelection();
        ui.mInclusionsView->selectRowAndScroll(0);
        ui.mThEdit->setText(QString::number(Th));
        // The handler is called directly after setText, then the calculation runs.
        isochors.onThChanged();
        isochors.onCalculateIsochor();
        state.PauseTiming();
        // This is a copy of the monophasic list, because deleteIsochor removes entries while the
        // loop runs.
        const auto made = diagram->monophasicIsochors();
        for (const IsochorPtr& isochor : made)
            attached.document->deleteIsochor(isochor);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IsochoreRequestedFromThePanel)->Unit(benchmark::kMillisecond);

// The document's calculation, timing each turn the panel asks for.
class TimedCalculation : public AlphaBetaCalculation
{
public:
    explicit TimedCalculation(std::shared_ptr<AlphaBetaCalculation> calculation)
        : mCalculation(std::move(calculation))
    {
    }
    AlphaBetaTurn calculateAlphaBetaPoint(double* alpha, double* beta) override
    {
        const auto start = std::chrono::steady_clock::now();
        const AlphaBetaTurn code = mCalculation->calculateAlphaBetaPoint(alpha, beta);
        const std::chrono::duration<double, std::milli> turn = std::chrono::steady_clock::now() - start;
        // longestTurnMs keeps the slowest single turn, and turns counts every turn, of this
        // object's life.
        longestTurnMs = std::max(longestTurnMs, turn.count());
        ++turns;
        return code;
    }
    AlphaBetaTurn calculateAlphaBetaPoint1(double* alpha, double* beta) override
    {
        return mCalculation->calculateAlphaBetaPoint1(alpha, beta);
    }
    QString getCurveName() const override { return mCalculation->getCurveName(); }

    double longestTurnMs = 0;
    int turns = 0;

private:
    std::shared_ptr<AlphaBetaCalculation> mCalculation;
};

// One curve of a liquid-homogenising inclusion (Th 100 °C, Fv 10 % at 20 °C) on the engine.
void BM_AlphaBetaCurveThroughTheCalculationPanel(benchmark::State& state)
{
    RecordingAlertService alerts;
    CCQuorvelDocumentController controller;
    std::unique_ptr<Document> made = controller.makeUntitledDocumentOfType(DocumentTypes::AlphaBetaPlot);
    auto* document = static_cast<CAlphaBetaPlotDocument*>(made.get());
    controller.addDocument(std::move(made));
    CAlphaBetaCalcPanel panel;
    double longestTurnMs = 0;
    int turns = 0;
    for (auto _ : state) {
        // Th of 100 °C and T of 20 °C are turned into kelvin, with Fv = 0.10 for a
        // liquid-homogenising inclusion.
        document->prepareCalculation(100 + units::kKelvinOffset, 20 + units::kKelvinOffset, 0.10, 0, 0, 0, Homogenisation::toLiquid,
                                     QStringLiteral("bench"), std::nullopt);
        // A fresh wrapper each iteration restarts the counts for that run of the panel.
        auto timed = std::make_shared<TimedCalculation>(calculationOfDocument(document));
        panel.setCalculation(timed);
        panel.doModal();
        state.PauseTiming();
        // The longest turn is the maximum over all iterations, but turns keeps only the last
        // iteration's count.
        longestTurnMs = std::max(longestTurnMs, timed->longestTurnMs);
        turns = timed->turns;
        // The curves are copied before removal so that each iteration starts from a document
        // without curves.
        const Array curves = document->alphaBetaCurves();
        for (const Value& curve : curves)
            document->removeAlphaBetaCurve(curve.toDictionary());
        state.ResumeTiming();
    }
    state.counters["turns"] = turns;
    state.counters["longestTurnMs"] = longestTurnMs;
    // The change count is cleared while the document is still owned by the controller, which
    // outlives this line.
    document->updateChangeCount(Document::ChangeCleared);
}
BENCHMARK(BM_AlphaBetaCurveThroughTheCalculationPanel)->Unit(benchmark::kMillisecond);

}  // namespace phase_diag_panel_bench
