/*
 * Shows the document's contents as an outline of diagrams, isochores and trapping lines, and links
 * that outline to the plot in both directions. Choosing a node selects the matching curve in the
 * plot view, asks the host to highlight it, and enables Delete. Delete, or a delete request from
 * the view, removes the chosen record from the document according to its kind, then has the host
 * update the panel and redraw. A click in the plot comes back through takePlotSelection, which
 * highlights the record and selects its node only where the outline already shows it.
 */
#include "panels/PhaseDiagSummaryPage.h"

#include "app/RecordDrawings.h"
#include "panels/FloatingPanel.h"
#include "panels/PhaseDiagOutlineModel.h"
#include "plot/CGraphCurve.h"
#include "plot/CPlotView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// Wide enough for the names of a document, its envelopes and isochores; the nature takes the rest.
constexpr int kNameColumnWidth = 200;

// The curve standing for a diagram: its liquid branch's, else its vapour branch's.
CGraphObject* diagramCurve(const CPhaseDiagram& diagram)
{
    // Liquid is tried before vapour. A branch that is null or has no graph curve is skipped, so a
    // diagram with neither yields null and the caller leaves the plot selection alone.
    for (const IsoplethPtr& branch : {diagram.liquidIsopleth(), diagram.vapourIsopleth()})
        if (branch && graphCurve(*branch))
            return graphCurve(*branch).get();
    return nullptr;
}

}  // namespace

PhaseDiagSummaryPage::PhaseDiagSummaryPage(PhaseDiagPageHost& host, const QString& identifier)
    : PhaseDiagPage(host, identifier)
{
    ui.mPhaseDiagView = new MyOutlineView(mWidget);
    ui.mPhaseDiagView->setObjectName(QStringLiteral("mPhaseDiagView"));
    // The page is the view's delegate. tableViewDeleteSelectedRow compares the view it is handed
    // with this one before deleting.
    ui.mPhaseDiagView->setDelegate(this);
    ui.mPhaseDiagView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.mPhaseDiagView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Node names are shown, not edited in place.
    ui.mPhaseDiagView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mOutlineModel = new PhaseDiagOutlineModel(ui.mPhaseDiagView);
    ui.mPhaseDiagView->setModel(mOutlineModel);
    ui.mPhaseDiagView->header()->resizeSection(0, kNameColumnWidth);
    // Every change of selection in the outline, whether from a click or from selectNodeOf, runs
    // the selection handler.
    connect(ui.mPhaseDiagView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { onSelectPhaseDiagramElement(); });
    ui.mDeleteButton = makeButton(tr("Delete"), "mDeleteButton");
    connect(ui.mDeleteButton, &QPushButton::clicked, this, [this] { onRemovePhaseDiagramElement(ui.mDeleteButton); });
    QHBoxLayout* buttons = buttonRow({}, {ui.mDeleteButton});
    auto* layout = new QVBoxLayout(mWidget);
    layout->addWidget(titleLabel(tr("Content of the document")));
    layout->addWidget(ui.mPhaseDiagView, 1);
    layout->addLayout(buttons);
}

void PhaseDiagSummaryPage::refresh(bool attached)
{
    // The outline and Delete follow whether a document is attached.
    setControlsEnabled({ui.mPhaseDiagView, ui.mDeleteButton}, attached);
    mHost.refreshIsochorsList();
    mHost.refreshTrappingsList();
    // The host's isochore and trapping lists are refreshed first, then the model is rebuilt from
    // the host's current document.
    mOutlineModel->reload(mHost.document(), ui.mPhaseDiagView);
}

void PhaseDiagSummaryPage::onSelectPhaseDiagramElement()
{
    const QModelIndex chosen = ui.mPhaseDiagView->selectedItem();
    const std::shared_ptr<ArchivableObject> record = mOutlineModel->recordOf(chosen);
    CPlotView* view = mHost.plotView();
    if (!chosen.isValid() || !record) {
        // No node, the document's node, or a record gone since the last reload.
        ui.mDeleteButton->setEnabled(false);
        return;
    }
    // Each case casts the record to the type that kindOf names. hiliteOff runs before the new
    // highlight, so only the chosen record stays lit.
    switch (mOutlineModel->kindOf(chosen)) {
    case PhaseDiagOutlineModel::Kind::PhaseDiagram: {
        const auto diagram = std::static_pointer_cast<CPhaseDiagram>(record);
        // Without a view or a curve the plot selection is left as it was, but the highlight below
        // still happens.
        if (CGraphObject* curve = diagramCurve(*diagram); curve && view)
            view->setSelectedObject(curve);
        mHost.hiliteOff();
        mHost.hiliteTheIsopleths(diagram);
        break;
    }
    case PhaseDiagOutlineModel::Kind::Isochor: {
        const auto isochor = std::static_pointer_cast<CIsochor>(record);
        if (view)
            view->setSelectedObject(graphCurve(*isochor).get());
        mHost.hiliteOff();
        // The sister is passed along, so both isochores of the pair are lit together.
        mHost.hiliteTheIsochors(isochor, isochor->sister());
        break;
    }
    case PhaseDiagOutlineModel::Kind::TrappingLine: {
        const auto line = std::static_pointer_cast<CTrappingLine>(record);
        if (view)
            view->setSelectedObject(graphCurve(*line).get());
        mHost.hiliteOff();
        mHost.hiliteTheTrappingLine(line);
        break;
    }
    case PhaseDiagOutlineModel::Kind::Document: break;
    }
    // Delete is enabled only after a node with a live record was found.
    ui.mDeleteButton->setEnabled(true);
}

void PhaseDiagSummaryPage::onRemovePhaseDiagramElement(QObject*)
{
    const QModelIndex chosen = ui.mPhaseDiagView->selectedItem();
    if (!chosen.isValid()) {
        ui.mDeleteButton->setEnabled(false);
        return;
    }
    const std::shared_ptr<ArchivableObject> record = mOutlineModel->recordOf(chosen);
    // A node without a record, such as the document's own node, removes nothing. The panel is
    // still updated and the plot redrawn below.
    if (CPhaseDiagDocument* document = mHost.document(); document && record) {
        switch (mOutlineModel->kindOf(chosen)) {
        case PhaseDiagOutlineModel::Kind::PhaseDiagram:
            document->removeFluidPhaseDiagram(std::static_pointer_cast<CPhaseDiagram>(record));
            break;
        case PhaseDiagOutlineModel::Kind::Isochor:
            document->deleteIsochor(std::static_pointer_cast<CIsochor>(record));
            break;
        case PhaseDiagOutlineModel::Kind::TrappingLine:
            document->removeTrappingLine(std::static_pointer_cast<CTrappingLine>(record));
            break;
        case PhaseDiagOutlineModel::Kind::Document: break;
        }
    }
    mHost.updatePanel();
    mHost.redrawPlot();
}

void PhaseDiagSummaryPage::tableViewDeleteSelectedRow(MyOutlineView* view)
{
    // Only the outline's own view deletes here.
    if (view == ui.mPhaseDiagView)
        onRemovePhaseDiagramElement(this);
}

// ---- A click in the plot ----

void PhaseDiagSummaryPage::selectNodeOf(const ArchivableObject* record)
{
    // An invalid index has no parents, so the loop does nothing and the validity test below
    // selects nothing. If any ancestor is collapsed, the method returns, so a plot click never
    // opens a closed branch.
    const QModelIndex node = mOutlineModel->indexOf(record);
    for (QModelIndex parent = node.parent(); parent.isValid(); parent = parent.parent())
        if (!ui.mPhaseDiagView->isExpanded(parent))
            return;
    if (node.isValid())
        ui.mPhaseDiagView->selectRowAndScroll(node);
}

void PhaseDiagSummaryPage::takePlotSelection(const PlotClick& click)
{
    switch (click.curveKind()) {
    case PlotClickKind::Isopleth: {
        const PhaseDiagramPtr diagram = click.diagram();
        mHost.hiliteTheIsopleths(diagram);
        selectNodeOf(diagram.get());
        break;
    }
    case PlotClickKind::Isochor: {
        const auto isochor = std::static_pointer_cast<CIsochor>(click.record);
        const IsochorPtr sister = isochor->sister();
        // For a biphasic isochore the sister's node is selected, while both isochores are
        // highlighted.
        selectNodeOf(isochor->isBiphasic() ? sister.get() : isochor.get());
        mHost.hiliteTheIsochors(isochor, sister);
        break;
    }
    case PlotClickKind::TrappingLine: {
        const auto line = std::static_pointer_cast<CTrappingLine>(click.record);
        selectNodeOf(line.get());
        mHost.hiliteTheTrappingLine(line);
        break;
    }
    // A click on empty plot space clears the outline selection, which in turn runs the selection
    // handler.
    case PlotClickKind::Nothing: ui.mPhaseDiagView->clearSelection(); break;
    case PlotClickKind::OtherCurve:
    case PlotClickKind::Point: break;
    }
}

}  // namespace quorvel
