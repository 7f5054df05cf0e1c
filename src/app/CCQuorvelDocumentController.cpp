/*
 * Registers the application's document types and answers its menu commands. A static table ties
 * each type to its New and Open action names and to the inspector panel shown afterwards.
 * answerApplicationActions installs handlers for the window commands, each shipped example and
 * each table row. The alpha-beta correlation type is registered without a factory, and its
 * commands show an alert instead. The controller also remembers where the toolbar window was put,
 * through QSettings, and anchors window cascading on it.
 */
#include "app/CCQuorvelDocumentController.h"

#include "app/AppMenus.h"
#include "app/CAlphaBetaPlotDocument.h"
#include "app/CFluidModelDataDocument.h"
#include "app/CInclusionDataDocument.h"
#include "app/CPhaseDiagDocument.h"
#include "app/DocumentTypes.h"
#include "app/ExampleDocuments.h"
#include "app/GettingStartedWindow.h"
#include "app/HelpTexts.h"
#include "app/MySplashDocument.h"
#include "app/Ports.h"
#include "platform/ActionNames.h"
#include "platform/AlertService.h"
#include "platform/Document.h"
#include "platform/ScreenPlacement.h"
#include "platform/WindowController.h"
#include "plot/CAxisRangeWindow.h"
#include "widgets/CLogWindow.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QWidget>

#include <span>

namespace quorvel {

namespace {

// Where the toolbar window's frame was put last.
const QString kToolBarPlaceKey = QStringLiteral("WindowFrames/ToolBarPlace");

// One row per document type: its New and Open actions and the panel its commands show.
enum class Panel { None, PhaseDiagram, AlphaBeta };
// The action fields are references to the actionname constants, not copies.
struct TypeCommands
{
    QString type;
    QString extension;
    const QString& newAction;
    const QString& openAction;
    // Panel shown after New or after Open; None shows nothing.
    Panel newPanel;
    Panel openPanel;
};

std::span<const TypeCommands> typeCommands()
{
    using namespace DocumentTypes;
    // Static, so the returned span and the &row captures in the action handlers stay valid for the
    // program's whole run.
    static const TypeCommands rows[]{
        {PhaseDiagram, PhaseDiagramExtension, actionname::newPhaseDiagDocument, actionname::openPhaseDiagDocument,
         Panel::PhaseDiagram, Panel::None},
        {FluidModel, FluidModelExtension, actionname::newFluidModelDocument, actionname::openFluidModelDocument,
         Panel::None, Panel::None},
        {AlphaBetaCorrelation, AlphaBetaCorrelationExtension, actionname::newCorrelationDocument,
         actionname::openCorrelationDocument, Panel::None, Panel::None},
        {AlphaBetaPlot, AlphaBetaPlotExtension, actionname::newAlphaBetaPlotDocument,
         actionname::openAlphaBetaPlotDocument, Panel::AlphaBeta, Panel::AlphaBeta},
        {InclusionData, InclusionDataExtension, actionname::newInclusionDataDocument,
         actionname::openInclusionDataDocument, Panel::None, Panel::None},
    };
    return rows;
}

// No document class reads or writes alpha-beta correlations: their commands say so.
void explainNoCorrelationDocument()
{
    showTitledAlert(QObject::tr("Alpha-Beta Correlation"), noCorrelationDocumentText());
}

// Linear search of the table; an unknown type, such as the splash window, gives Panel::None.
Panel panelOfOpened(const QString& type)
{
    for (const TypeCommands& row : typeCommands())
        if (row.type == type)
            return row.openPanel;
    return Panel::None;
}

void showPanel(Panel panel, QObject* sender)
{
    if (panel == Panel::PhaseDiagram)
        InspectorPanels::current().showPhaseDiagPanel(sender);
    else if (panel == Panel::AlphaBeta)
        InspectorPanels::current().showAlphaBetaPanel(sender);
}

}  // namespace

// Starting with the splash type makes the first untitled document the splash document.
CCQuorvelDocumentController::CCQuorvelDocumentController() : mDefaultType(DocumentTypes::SplashWindow)
{
    using namespace DocumentTypes;
    // The correlation documents come with their own subsystem.
    addDocumentType({PhaseDiagram, PhaseDiagramExtension, [] { return std::make_unique<CPhaseDiagDocument>(); }});
    addDocumentType({FluidModel, FluidModelExtension, [] { return std::make_unique<CFluidModelDataDocument>(); }});
    // A null factory registers the type with no document class behind it.
    addDocumentType({AlphaBetaCorrelation, AlphaBetaCorrelationExtension, nullptr});
    addDocumentType({AlphaBetaPlot, AlphaBetaPlotExtension, [] { return std::make_unique<CAlphaBetaPlotDocument>(); }});
    addDocumentType({InclusionData, InclusionDataExtension, [] { return std::make_unique<CInclusionDataDocument>(); }});
    addDocumentType({SplashWindow, QString(), [] { return std::make_unique<MySplashDocument>(); }});
    answerApplicationActions();
    // The log window receives the function that installs the application's shortcuts on it.
    CLogWindow::sharedLogWindowCtroller()->setShortcutInstaller(&installApplicationShortcuts);
}

void CCQuorvelDocumentController::answerApplicationActions()
{
    answerActions({
        // Also when the toolbar window is on screen but covered.
        {actionname::showToolBarWindow, [this](QAction*) { return mToolBarWindow != nullptr; },
         [this](QObject* sender) { onShowToolBarWindow(sender); }},
        // Also when the log window is on screen but covered.
        {actionname::showLogWindow, nullptr, [this](QObject* sender) { onShowLogWindow(sender); }},
        {actionname::showAxisRangePanel, nullptr, [this](QObject* sender) { onShowAxisRangePanel(sender); }},
        {actionname::showAboutPanel, nullptr,
         [](QObject*) { showTitledAlert(QObject::tr("About Quorvel"), aboutQuorvelText()); }},
        {actionname::showGettingStarted, nullptr,
         [](QObject*) { showGettingStartedWindow(); }},
    });
    // Each example gets its own handler; its panel is the one its type shows after Open, and it is
    // shown only when the copy was opened.
    for (const ExampleDocument& example : exampleDocuments())
        answerActions({{example.action, nullptr, [this, &example](QObject* sender) {
                             if (openExample(example))
                                 showPanel(panelOfOpened(example.type), sender);
                         }}});
    for (const TypeCommands& row : typeCommands()) {
        answerActions({
            {row.newAction, nullptr,
             [this, &row](QObject* sender) {
                 // Returning the void call ends the handler before any document is made.
                 if (row.type == DocumentTypes::AlphaBetaCorrelation)
                     return explainNoCorrelationDocument();
                 // This also changes the default type, which later untitled documents keep.
                 newDocumentOfType(row.type);
                 showPanel(row.newPanel, sender);
             }},
            {row.openAction, nullptr,
             [this, &row](QObject* sender) {
                 if (row.type == DocumentTypes::AlphaBetaCorrelation)
                     return explainNoCorrelationDocument();
                 openDocumentWithExtension(row.extension);
                 showPanel(row.openPanel, sender);
             }},
        });
    }
}

void CCQuorvelDocumentController::applicationDidFinishLaunching()
{
    // The panels are made by whoever installed them; asking for them is all launching does.
    InspectorPanels::current();
}

void CCQuorvelDocumentController::setToolBarWindow(QWidget* window)
{
    mToolBarWindow = window;
    // New document windows cascade from this window.
    WindowController::setCascadeAnchor(window);
    // The available geometry, not the whole screen: a desktop's panel never covers its title.
    const QVariant remembered = QSettings().value(kToolBarPlaceKey);
    // The saved point is used when present, otherwise the top-left of the available geometry.
    // Either way it goes through moveInsideScreen.
    moveInsideScreen(window, remembered.isValid() ? remembered.toPoint() : availableScreenGeometry(window).topLeft());
}

void CCQuorvelDocumentController::windowDidBecomeKey(QWidget* window)
{
    if (window == mToolBarWindow)
        fitInsideScreen(window);
}

void CCQuorvelDocumentController::toolBarWindowDidMove(QWidget* window)
{
    // Moves of a hidden toolbar window are not saved.
    if (window == mToolBarWindow && window->isVisible())
        QSettings().setValue(kToolBarPlaceKey, window->frameGeometry().topLeft());
}

void CCQuorvelDocumentController::onShowToolBarWindow(QObject*)
{
    if (!mToolBarWindow)
        return;
    // Only the minimized flag is cleared; other state flags such as maximized are kept. Show,
    // raise and activate then bring the window to the front.
    mToolBarWindow->setWindowState(mToolBarWindow->windowState() & ~Qt::WindowMinimized);
    mToolBarWindow->show();
    mToolBarWindow->raise();
    mToolBarWindow->activateWindow();
}

void CCQuorvelDocumentController::onShowLogWindow(QObject*)
{
    CLogWindow::sharedLogWindowCtroller()->makeKeyAndOrderFront();
}

void CCQuorvelDocumentController::onShowAxisRangePanel(QObject* sender)
{
    CAxisRangeWindow::sharedAxisRangeWindowCtroller()->showWindow(sender);
}

Document* CCQuorvelDocumentController::newDocumentOfType(const QString& type)
{
    // The type is set first because openUntitledDocumentAndDisplay makes its document from the
    // default type.
    mDefaultType = type;
    return openUntitledDocumentAndDisplay(true);
}

Document* CCQuorvelDocumentController::openDocumentWithExtension(const QString& extension)
{
    // An empty path means the panel was cancelled, and no document is opened.
    const QString path = runModalOpenPanel({extension});
    return path.isEmpty() ? nullptr : openDocumentWithContentsOfFile(path, true);
}

Document* CCQuorvelDocumentController::openExample(const ExampleDocument& example)
{
    const QString folder = exampleDocumentsFolder();
    const QString path = QDir(folder).filePath(example.fileName);
    // A missing examples folder and a missing file both end in the same alert and nullptr.
    if (folder.isEmpty() || !QFileInfo::exists(path)) {
        showTitledAlert(example.title,
                        QObject::tr("The example documents are not installed: %1 is neither in "
                                    "../share/quorvel/examples nor in examples next to the program.")
                            .arg(example.fileName));
        return nullptr;
    }
    // Opening an untitled copy keeps the shipped file from being overwritten by Save.
    return openUntitledCopyOfFile(path, true);
}

// Works through the shared controller and gives nullptr when there is none. Passing false opens
// the document without displaying it.
Document* openDocumentNoDisplay(const QString& extension)
{
    auto* controller = DocumentController::sharedDocumentController();
    if (!controller)
        return nullptr;
    const QString path = controller->runModalOpenPanel({extension});
    return path.isEmpty() ? nullptr : controller->openDocumentWithContentsOfFile(path, false);
}

}  // namespace quorvel
