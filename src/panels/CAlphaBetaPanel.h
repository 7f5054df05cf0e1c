#pragma once
// The alpha-beta panel: the floating inspector of the alpha-beta plot document whose
// window is main. Three pages, each its own class: "curves" (compute the alpha-beta curves
// of inclusions, list, sort and remove them), "fluids" (alpha-beta fluids and the plot's
// markers, their stock-tank properties) and "correlations" (correlation lines and the
// reference curves). There is one panel for the whole run; it observes the documents from
// its creation and builds its window the first time it is shown.

#include "app/Ports.h"
#include "panels/AlphaBetaCorrelationsPage.h"
#include "panels/AlphaBetaCurvesPage.h"
#include "panels/AlphaBetaFluidsPage.h"
#include "panels/FloatingPanel.h"
#include "plot/CPlotView.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace quorvel {

class PanelPages;

class CAlphaBetaPanel : public FloatingPanel, private AlphaBetaPageHost
{
    Q_OBJECT

public:
    static CAlphaBetaPanel* sharedAlphaBetaPanelCtroller();
    CAlphaBetaPanel();
    ~CAlphaBetaPanel() override;

    // Page identifiers, in their order.
    static const QString kCurvesPage;
    static const QString kFluidsPage;
    static const QString kCorrelationsPage;
    static constexpr int kGapToMainWindow = 10;

    CAlphaBetaPlotDocument* attachedDocument() const override { return mDocument; }
    CPlotView* plotView() const override { return mPlotView; }

    AlphaBetaPanelPage getSelectedPage();
    void selectTabViewIndex(AlphaBetaPanelPage page);
    // Refreshes the page (none: the selected one): its controls follow the attached document.
    void updatePanel(const QString& page = QString()) override;

    // The pages and their tabs (the window is made first), for the panel's users and tests.
    AlphaBetaCurvesPage& curvesPage();
    AlphaBetaFluidsPage& fluidsPage();
    AlphaBetaCorrelationsPage& correlationsPage();
    PanelPages& tabView();

protected:
    QWidget* makeWindow() override;
    void windowDidLoad() override;

private:
    // ---- Notifications ----
    void mainWindowChanged(const Notification& notification);
    void windowClosed(const Notification& notification);
    void onAlphaBetaPlotModified(const Notification& notification);
    void onInclusionsDataDocModified(const Notification& notification);
    void onAlphaBetaPlotSelection(const Notification& notification);
    void onEndAlphaBetaCalculation();

    void attach(CAlphaBetaPlotDocument* document);
    // What the pages picked in the document they leave: rows, the curve followed, the correlation.
    void forgetDocumentSelections();
    // Detaches from the document that closes (or went without its window closing) and forgets its fluid.
    void letGoOfClosedDocument();
    void postPlotSelection();
    AlphaBetaPage* pageOf(const QString& identifier) const;
    // The page, its window made first.
    template <class Page>
    Page& loaded(const std::unique_ptr<Page>& page);

    QPointer<CAlphaBetaPlotDocument> mDocument;
    QMetaObject::Connection mDocumentGone;
    QPointer<CPlotView> mPlotView;
    PanelPages* mTabView = nullptr;
    // Made with the window, in the order of the tabs.
    std::unique_ptr<AlphaBetaCurvesPage> mCurves;
    std::unique_ptr<AlphaBetaFluidsPage> mFluids;
    std::unique_ptr<AlphaBetaCorrelationsPage> mCorrelations;
    std::vector<AlphaBetaPage*> mPages;
};

}  // namespace quorvel
