#include "app/AppMenus.h"

#include "app/ExampleDocuments.h"
#include "app/MySplashDocument.h"
#include "platform/ActionNames.h"
#include "platform/Document.h"
#include "platform/DocumentController.h"
#include "platform/MainWindowTracker.h"
#include "platform/WindowController.h"
#include "widgets/CLogWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>

namespace quorvel {

namespace {

QString tr(const char* text)
{
    return QObject::tr(text);
}

QList<MenuDefinition> fileAndEditMenus()
{
    return {
        {tr("&File"),
         {{tr("New Inclusion Data"), actionname::newInclusionDataDocument, "Ctrl+N"},
          {tr("New Fluid Model"), actionname::newFluidModelDocument, ""},
          {tr("New Phase Diagram"), actionname::newPhaseDiagDocument, ""},
          {tr("New Alpha-Beta Plot"), actionname::newAlphaBetaPlotDocument, ""},
          {tr("New Alpha-Beta Correlation"), actionname::newCorrelationDocument, ""},
          {},
          {tr("Open..."), actionname::openDocument, "Ctrl+O"},
          {tr("Open Inclusion Data..."), actionname::openInclusionDataDocument, ""},
          {tr("Open Fluid Model..."), actionname::openFluidModelDocument, ""},
          {tr("Open Phase Diagram..."), actionname::openPhaseDiagDocument, ""},
          {tr("Open Alpha-Beta Plot..."), actionname::openAlphaBetaPlotDocument, ""},
          {tr("Open Alpha-Beta Correlation..."), actionname::openCorrelationDocument, ""},
          {tr("Open Recent"), actionname::openRecentDocument, ""},
          {},
          {tr("Close"), actionname::performClose, "Ctrl+W"},
          {tr("Save"), actionname::saveDocument, "Ctrl+S"},
          {tr("Save As..."), actionname::saveDocumentAs, "Ctrl+Shift+S"},
          {tr("Revert to Saved"), actionname::revertDocumentToSaved, ""},
          {},
          {tr("Export as Text..."), actionname::exportToASCII, ""},
          {tr("Export as LaTeX..."), actionname::exportToLaTeX, ""},
          {tr("Export as HTML..."), actionname::exportToHTML, ""},
          {},
          {tr("Print..."), actionname::printDocument, "Ctrl+P"},
          {},
          {tr("Quit"), actionname::terminate, "Ctrl+Q"}}},
        {tr("&Edit"),
         {{tr("Undo"), actionname::undo, "Ctrl+Z"},
          {tr("Redo"), actionname::redo, "Ctrl+Shift+Z"},
          {},
          {tr("Copy"), actionname::copy, "Ctrl+C"},
          {tr("Paste"), actionname::paste, "Ctrl+V"},
          {},
          {tr("Add Row"), actionname::addRow, ""},
          {tr("Delete Row"), actionname::deleteRow, ""}}},
    };
}

MenuDefinition windowMenu()
{
    return {tr("&Window"),
            {{tr("Show Toolbar"), actionname::showToolBarWindow, ""},
             {tr("Show Log"), actionname::showLogWindow, "Ctrl+L"},
             {tr("Show Axis Range"), actionname::showAxisRangePanel, ""}}};
}

MenuDefinition helpMenu()
{
    MenuDefinition help{tr("&Help"), {{tr("Getting Started"), actionname::showGettingStarted, "F1"}, {}}};
    for (const ExampleDocument& example : exampleDocuments())
        help.items.append({example.title, example.action, ""});
    help.items.append(MenuItemDefinition{});
    help.items.append({tr("About Quorvel"), actionname::showAboutPanel, ""});
    return help;
}

// The controllers of the open documents' windows on screen, in the order the documents were
// opened; the splash window greets the user and is no document's window.
QList<WindowController*> shownDocumentWindows()
{
    QList<WindowController*> shown;
    const DocumentController* documents = DocumentController::sharedDocumentController();
    if (!documents)
        return shown;
    for (const Document* document : documents->documents()) {
        if (qobject_cast<const MySplashDocument*>(document))
            continue;
        for (const auto& controller : document->windowControllers())
            if (controller->isWindowLoaded() && controller->window()->isVisible())
                shown << controller.get();
    }
    return shown;
}

// The open document windows after the Window menu's commands, listed afresh each time the menu
// opens, the main window ticked, then the log window while it is on screen; choosing one brings
// it to the front as the key window.
void listDocumentWindows(QMenu* menu)
{
    auto* listed = new QActionGroup(menu);
    listed->setExclusive(false);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, listed] {
        qDeleteAll(listed->actions());
        const QList<WindowController*> controllers = shownDocumentWindows();
        CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
        const bool logShown = log->isWindowLoaded() && log->window()->isVisible();
        if (!controllers.isEmpty() || logShown)
            listed->addAction(menu->addSeparator());
        for (WindowController* controller : controllers) {
            QWidget* window = controller->window();
            QAction* item = listed->addAction(menu->addAction(window->windowTitle().remove(QStringLiteral("[*]"))));
            item->setCheckable(true);
            item->setChecked(window == MainWindowTracker::instance().mainWindow());
            QObject::connect(item, &QAction::triggered, item, [shown = QPointer<WindowController>(controller)] {
                if (shown)
                    shown->showWindow();
            });
        }
        if (logShown)
            QObject::connect(listed->addAction(menu->addAction(log->window()->windowTitle())), &QAction::triggered, log,
                             &CLogWindow::makeKeyAndOrderFront);
    });
}

}  // namespace

void installApplicationMenus(QMainWindow* window, const QList<MenuDefinition>& documentMenus)
{
    buildMenuBar(window->menuBar(), fileAndEditMenus() + documentMenus + QList<MenuDefinition>{windowMenu(), helpMenu()});
    for (QAction* menu : window->menuBar()->actions())
        if (menu->text() == windowMenu().title)
            listDocumentWindows(menu->menu());
}

void installApplicationShortcuts(QWidget* panel)
{
    addMenuShortcuts(panel, fileAndEditMenus() + QList<MenuDefinition>{windowMenu(), helpMenu()});
}

QList<MenuDefinition> alphaBetaPlotMenus()
{
    return {{tr("&Alpha-Beta"),
             {{tr("Alpha-Beta Curves"), actionname::showAlphaBetaPanelPage1, ""},
              {tr("Alpha-Beta Fluids and Markers"), actionname::showAlphaBetaPanelPage2, ""},
              {tr("Correlations and Reference Curves"), actionname::showAlphaBetaPanelPage3, ""},
              {},
              {tr("Fluid Properties..."), actionname::showFluidPropertiesPanel, ""},
              {},
              {tr("Save Composition Grid..."), actionname::calculateCompoGrid, ""},
              {tr("Save GOR-API Grid..."), actionname::calculateGORAPIGrid, ""},
              {tr("Save Fv Grid..."), actionname::calculateFvGrid, ""},
              {tr("Save McCain Classification Grid..."), actionname::calculateMacCainGrid, ""}}}};
}

QList<MenuDefinition> phaseDiagramMenus()
{
    return {{tr("&Phase Diagram"),
             {{tr("Isopleths (Phase Envelopes)"), actionname::showPhaseDiagPanelPage1, ""},
              {tr("Isochors"), actionname::showPhaseDiagPanelPage2, ""},
              {tr("Bubble Volumes"), actionname::showPhaseDiagPanelPage3, ""},
              {tr("Trapping"), actionname::showPhaseDiagPanelPage4, ""},
              {tr("Aqueous Inclusions"), actionname::showPhaseDiagPanelPage5, ""}}}};
}

}  // namespace quorvel
