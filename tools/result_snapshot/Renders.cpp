#include "Renders.h"

#include "Documents.h"
#include "ShownDocuments.h"

#include "app/CAlphaBetaPlotDocument.h"
#include "app/CFluidModelDataDocument.h"
#include "app/CInclusionDataDocument.h"
#include "app/CPhaseDiagDocument.h"
#include "app/Ports.h"
#include "panels/CAlphaBetaPanel.h"
#include "panels/CFluidPropertiesPanel.h"
#include "panels/CPhaseDiagPanel.h"
#include "records/NotificationCenter.h"
#include "platform/WindowController.h"

#include <QDir>
#include <QImage>
#include <QWidget>

namespace quorvel::snapshot {
namespace {

QWidget* windowOf(const Document* document)
{
    return document && !document->windowControllers().empty() ? document->windowControllers().front()->window()
                                                                : nullptr;
}

class Renderer {
public:
    explicit Renderer(const QString& folder) : mFolder(folder) {}

    // A document's window at a fixed size.
    void document(const Document* document, QSize size, const QString& name)
    {
        QWidget* window = windowOf(document);
        if (!window)
            return;
        window->resize(size);
        save(window, name);
    }

    // Each page of a panel after the document's window became the main one.
    template <class Panel, class Page>
    void panelPages(Panel* panel, const Document* mainDocument, std::initializer_list<Page> pages, const QString& name)
    {
        if (QWidget* window = windowOf(mainDocument))
            NotificationCenter::defaultCenter().postNotification(WindowDidBecomeMainNotification, window);
        panel->showWindow();
        for (const Page page : pages) {
            panel->selectTabViewIndex(page);
            save(panel->window(), QStringLiteral("%1_%2.png").arg(name).arg(static_cast<int>(page)));
        }
    }

    void panel(FloatingPanel* panel, const QString& name)
    {
        panel->showWindow();
        save(panel->window(), name);
    }

    [[nodiscard]] bool allSaved() const { return mAllSaved; }

private:
    void save(QWidget* window, const QString& name)
    {
        settle();
        mAllSaved = window->grab().toImage().save(QDir(mFolder).filePath(name)) && mAllSaved;
    }

    QString mFolder;
    bool mAllSaved = true;
};

}  // namespace

bool writeRenders(const SnapshotDocuments& documents, const QString& folder)
{
    Renderer renderer(folder);
    renderer.document(documents.phaseDiagram, QSize(720, 540), "phase_diagram_window.png");
    renderer.document(documents.alphaBeta, QSize(640, 480), "alpha_beta_window.png");
    renderer.document(documents.fluidModel, QSize(900, 600), "fluid_model_window.png");
    renderer.document(documents.inclusions, QSize(900, 600), "inclusions_window.png");
    using PD = PhaseDiagPanelPage;
    renderer.panelPages(CPhaseDiagPanel::sharedPhaseDiagPanelCtroller(), documents.phaseDiagram,
                        {PD::Isopleths, PD::Isochors, PD::Volumes, PD::Trapping, PD::Aqueous, PD::Summary},
                        "phase_diag_panel");
    using AB = AlphaBetaPanelPage;
    renderer.panelPages(CAlphaBetaPanel::sharedAlphaBetaPanelCtroller(), documents.alphaBeta,
                        {AB::Curves, AB::Fluids, AB::Correlations}, "alpha_beta_panel");
    renderer.panel(CFluidPropertiesPanel::sharedFluidPropertiesPanel(), "fluid_properties_panel.png");
    return renderer.allSaved();
}

}  // namespace quorvel::snapshot
