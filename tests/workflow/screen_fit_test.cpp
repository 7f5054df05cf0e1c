// Every window and panel of the application on the screen it runs on: a laptop's (1366 x 768)
// and, under a window manager, a netbook's (1024 x 600) and a full-HD one at 200 % too. None
// is larger than the screen at its smallest, document windows fit below the toolbar window's
// frame, panels open inside the screen, new document windows cascade below the toolbar window,
// and Window > Show Toolbar brings the toolbar window back when it is hidden or covered. The
// program also runs on an X server under a window manager, where the frames and the screen
// are real.

#include "support/platform_fakes.h"
#include "support/screen_numbers.h"
#include "support/wait_for_events.h"
#include "support/window_manager_state.h"
#include "workflow/support/RunningApplication.h"

#include "app/CCQuorvelDocumentController.h"
#include "app/CFluidModelDataDocument.h"
#include "app/CInclusionDataDocument.h"
#include "app/InclusionDataController.h"
#include "app/ToolBarWindow.h"
#include "editor/FluidModelController.h"
#include "panels/CAlphaBetaCalcPanel.h"
#include "panels/CAlphaBetaCurveNamePanel.h"
#include "panels/CAlphaBetaPanel.h"
#include "panels/CFluidPropertiesPanel.h"
#include "panels/CPhaseDiagPanel.h"
#include "panels/FloatingPanel.h"
#include "panels/InstalledPanels.h"
#include "panels/RecordTable.h"
#include "platform/AlertService.h"
#include "platform/Document.h"
#include "platform/DocumentController.h"
#include "platform/Responder.h"
#include "platform/WindowController.h"
#include "plot/CAxisRangeWindow.h"
#include "plot/CCurveSettingsWindow.h"
#include "plot/CPointSettingsWindow.h"
#include "widgets/CLogWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace quorvel;
using quorvel::test::isActiveForWindowManager;
using quorvel::test::isStackedAbove;
using quorvel::test::waitUntil;
using quorvel::test::atomNames;

namespace {

// A laptop screen, less what a window manager's frame takes around a window.
const QSize kLaptopScreen(1366, 768);

// The offscreen platform's screen is a laptop's too: set before the application starts.
[[maybe_unused]] const bool kOffscreenOnALaptopScreen = [] {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QUORVEL_LAPTOP_SCREEN_CONFIG);
    return true;
}();
const QSize kFrameAllowance(2 * 4, 30 + 4);
constexpr int kCascadeStep = WindowController::kCascadeStep;

// The posted events handled and the window system's pending events taken in.
void settle()
{
    QCoreApplication::processEvents();
    QGuiApplication::sync();
}

QString nameOf(const QWidget* window)
{
    return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                          : window->objectName();
}

// The smallest a window can be made: its own minimum, or its layout's.
QSize smallestSize(const QWidget* window)
{
    return window->minimumSize().expandedTo(window->minimumSizeHint());
}

// Whether the screen can hold the window whole: the offscreen platform's screen is smaller
// than a laptop's.
bool fitsOn(const QRect& available, const QWidget* window)
{
    const QSize needed = smallestSize(window) + kFrameAllowance;
    return needed.width() <= available.width() && needed.height() <= available.height();
}

// Whether a window at its smallest leaves a third of the screen beside or below it: the fluid
// model editor, nearly as large as a laptop's screen at its smallest, covers whatever lies in
// the screen's middle wherever it goes (it still never lies on another window's place).
bool leavesRoomBeside(const QRect& available, const QWidget* window)
{
    const QSize needed = smallestSize(window) + kFrameAllowance;
    return 3 * needed.width() <= 2 * available.width() || 3 * needed.height() <= 2 * available.height();
}

// Whether the screen is at least a laptop's, on which a window shows at its full size.
bool onALaptopScreenOrLarger()
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    return screen.width() >= kLaptopScreen.width() && screen.height() >= kLaptopScreen.height();
}

// Where the renders go, one folder per platform and screen: the program runs offscreen and
// under a window manager on several screens at once. Empty when it cannot be made.
QString rendersFolder()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QString name = QStringLiteral("screen_fit_renders/%1_%2x%3_at_%4")
                             .arg(QGuiApplication::platformName())
                             .arg(screen->size().width())
                             .arg(screen->size().height())
                             .arg(qRound(screen->devicePixelRatio() * 100));
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    return QDir().mkpath(folder) ? folder : QString();
}

// The document whose window it is.
Document* documentOfWindow(const QWidget* window)
{
    for (Document* document : DocumentController::sharedDocumentController()->documents())
        for (const auto& controller : document->windowControllers())
            if (controller->isWindowLoaded() && controller->window() == window)
                return document;
    return nullptr;
}

struct ScreenFit : ::testing::Test, test::RunningApplication
{
    RecordingAlertService alerts;

    void SetUp() override
    {
        QSettings().remove(QStringLiteral("WindowFrames"));  // a new user's: no frame remembered
        start();
        settle();
    }

    void TearDown() override { stop(); }

    // File > New of a kind, from the toolbar window.
    QWidget* newDocumentWindow(const QString& action)
    {
        QAction item;
        setActionName(&item, action);
        const QList<Document*> before = controller->documents();
        EXPECT_TRUE(sendAction(&item, toolBar.get())) << action.toStdString();
        settle();
        for (const Document* document : controller->documents())
            if (!before.contains(document) && !document->windowControllers().empty())
                return document->windowControllers().front()->window();
        return nullptr;
    }

    void newDocumentOfEveryKind()
    {
        for (const char* action : {"onNewInclusionDataDocument:", "onNewFluidModelDocument:",
                                   "onNewPhaseDiagDocument:", "onNewAlphaBetaPlotDocument:"})
            EXPECT_NE(newDocumentWindow(QString::fromLatin1(action)), nullptr) << action;
    }
};

} // namespace

TEST_F(ScreenFit, EveryWindowAndPanelFitsTheScreenAndEveryDocumentWindowFitsBelowTheToolbar)
{
    newDocumentOfEveryKind();
    // The panels and the application's own windows, each made once.
    const QList<QWidget*> panels{CAlphaBetaPanel::sharedAlphaBetaPanelCtroller()->window(),
                                 CPhaseDiagPanel::sharedPhaseDiagPanelCtroller()->window(),
                                 CFluidPropertiesPanel::sharedFluidPropertiesPanel()->window(),
                                 CAlphaBetaCalcPanel::sharedAlphaBetaCalcCtroller()->window(),
                                 CAlphaBetaCurveNamePanel::sharedAlphaBetaCurveNameCtroller()->window(),
                                 CLogWindow::sharedLogWindowCtroller()->window(),
                                 CAxisRangeWindow::sharedAxisRangeWindowCtroller()->window(),
                                 CCurveSettingsWindow::sharedCurvesSettingsCtroller()->window(),
                                 CPointSettingsWindow::sharedPointsSettingsCtroller()->window()};
    EXPECT_EQ(panels.count(nullptr), 0);

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize largest = available.size() - kFrameAllowance;
    // Below the toolbar window's frame, with room for a second window a cascade step lower.
    const int belowToolBar = available.bottom() - toolBar->frameGeometry().bottom() - kCascadeStep;
    int windows = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isWindow() || qobject_cast<QMenu*>(window) || window->windowType() == Qt::ToolTip)
            continue;
        ++windows;
        const QSize smallest = smallestSize(window);
        EXPECT_LE(smallest.width(), largest.width()) << nameOf(window).toStdString() << " is at least "
                                                     << smallest.width() << " wide";
        EXPECT_LE(smallest.height(), largest.height()) << nameOf(window).toStdString() << " is at least "
                                                       << smallest.height() << " high";
        if (documentOfWindow(window)) {
            EXPECT_LE(smallest.height() + kFrameAllowance.height(), belowToolBar)
                << nameOf(window).toStdString() << " is at least " << smallest.height() << " high";
        }
    }
    EXPECT_GE(windows, 4 + panels.size());
}

TEST_F(ScreenFit, NewDocumentWindowsOfEveryKindCascadeAndNoneHidesAnother)
{
    toolBar->activateWindow();
    ASSERT_TRUE(waitUntil([this] { return toolBar->isActiveWindow(); }));
    const QRect available = toolBar->screen()->availableGeometry();
    const QRect toolBarFrame = toolBar->frameGeometry();
    EXPECT_TRUE(available.contains(toolBarFrame)) << "the toolbar window's title is on screen";

    const QString inclusions = QStringLiteral("onNewInclusionDataDocument:");
    const QString fluids = QStringLiteral("onNewFluidModelDocument:");
    const QString diagrams = QStringLiteral("onNewPhaseDiagDocument:");
    const QString plots = QStringLiteral("onNewAlphaBetaPlotDocument:");
    // Two of every kind in each order; the rounds after the first open at remembered frames.
    const QList<QStringList> orders{{inclusions, plots, fluids, diagrams, inclusions, plots, fluids, diagrams},
                                    {fluids, fluids, plots, plots, diagrams, diagrams, inclusions, inclusions},
                                    {diagrams, plots, inclusions, fluids, fluids, inclusions, plots, diagrams}};
    for (int round = 0; round < orders.size(); ++round) {
        QList<QWidget*> opened;
        QStringList names;
        for (const QString& action : orders[round]) {
            QWidget* window = newDocumentWindow(action);
            ASSERT_NE(window, nullptr) << action.toStdString();
            ASSERT_TRUE(waitUntil([window] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
            opened << window;
            names << QStringLiteral("%1 (%2)").arg(nameOf(window)).arg(opened.size());
        }
        settle();
        for (int later = 0; later < opened.size(); ++later) {
            const QRect frame = opened[later]->frameGeometry();
            const std::string name = QStringLiteral("round %1: %2").arg(round).arg(names[later]).toStdString();
            EXPECT_TRUE(available.contains(frame)) << name << " leaves the screen";
            EXPECT_GT(frame.top(), toolBarFrame.bottom()) << name << " is not below the toolbar window";
            for (int earlier = 0; earlier < later; ++earlier) {
                const QRect under = opened[earlier]->frameGeometry();
                EXPECT_GE((frame.topLeft() - under.topLeft()).manhattanLength(), kCascadeStep)
                    << name << " lies on " << names[earlier].toStdString();
                if (leavesRoomBeside(available, opened[later])) {
                    EXPECT_FALSE(frame.contains(under)) << name << " covers " << names[earlier].toStdString();
                }
            }
        }
        for (Document* document : controller->documents())
            document->close();
        settle();
    }
}

TEST_F(ScreenFit, TheWindowMenuListsTheOpenDocumentWindowsAndBringsTheChosenOneToTheFront)
{
    QWidget* inclusions = newDocumentWindow(QStringLiteral("onNewInclusionDataDocument:"));
    QWidget* plot = newDocumentWindow(QStringLiteral("onNewAlphaBetaPlotDocument:"));
    QWidget* editor = newDocumentWindow(QStringLiteral("onNewFluidModelDocument:"));
    ASSERT_TRUE(inclusions && plot && editor);
    editor->activateWindow();
    ASSERT_TRUE(waitUntil([editor] { return editor->isActiveWindow(); }));
    const QList<QWidget*> documentWindows{inclusions, plot, editor};

    // The list at the end of the Window menu of a window: each title once, the main one ticked.
    const auto listed = [](QWidget* window) {
        QMenu* menu = quorvel::test::windowMenuOf(window);
        emit menu->aboutToShow();
        QList<QAction*> items;
        for (QAction* item : menu->actions())
            if (item->isCheckable())
                items << item;
        return items;
    };
    const auto titles = [](const QList<QAction*>& items) {
        QStringList texts;
        for (const QAction* item : items)
            texts << item->text() + (item->isChecked() ? QStringLiteral(" (ticked)") : QString());
        return texts.join(QStringLiteral(" | ")).toStdString();
    };
    const auto expected = [&](QWidget* main) {
        QStringList texts;
        for (const QWidget* window : documentWindows)
            texts << window->windowTitle().remove(QStringLiteral("[*]")) + (window == main ? QStringLiteral(" (ticked)") : QString());
        return texts.join(QStringLiteral(" | ")).toStdString();
    };
    EXPECT_EQ(titles(listed(editor)), expected(editor));
    EXPECT_EQ(titles(listed(toolBar.get())), expected(editor)) << "the toolbar window lists them too";

    // Chosen from the menu, the inclusion window comes to the front, even from behind the others.
    const QList<QAction*> items = listed(editor);
    ASSERT_EQ(items.size(), documentWindows.size());
    items.first()->trigger();
    EXPECT_TRUE(waitUntil([inclusions] { return inclusions->isActiveWindow(); }));
    EXPECT_EQ(titles(listed(plot)), expected(inclusions)) << "listed afresh each time, the new main window ticked";

    // A closed document's window leaves the list.
    for (Document* document : controller->documents())
        if (!document->windowControllers().empty() && document->windowControllers().front()->window() == plot)
            document->close();
    settle();
    EXPECT_EQ(listed(editor).size(), 2);

    // A minimised window comes back from the menu.
    editor->activateWindow();
    ASSERT_TRUE(waitUntil([editor] { return editor->isActiveWindow(); }));
    inclusions->showMinimized();
    ASSERT_TRUE(waitUntil([inclusions] { return inclusions->isMinimized(); }));
    listed(editor).first()->trigger();
    EXPECT_TRUE(waitUntil([inclusions] { return !inclusions->isMinimized() && inclusions->isActiveWindow(); }));

    // The log window on screen comes last, unticked; chosen, it comes to the front as the key window.
    QWidget* log = CLogWindow::sharedLogWindowCtroller()->window();
    CLogWindow::sharedLogWindowCtroller()->showWindow();
    QMenu* menu = quorvel::test::windowMenuOf(editor);
    emit menu->aboutToShow();
    QAction* last = menu->actions().constLast();
    EXPECT_EQ(last->text(), log->windowTitle());
    EXPECT_FALSE(last->isChecked());
    last->trigger();
    EXPECT_TRUE(waitUntil([log] { return log->isActiveWindow(); }));
}

TEST_F(ScreenFit, InspectorPanelsStayAboveTheDocumentWindowsAndComeBackWithTheirDocument)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "the offscreen platform keeps no stacking order";
    QWidget* plot = newDocumentWindow(QStringLiteral("onNewAlphaBetaPlotDocument:"));
    ASSERT_NE(plot, nullptr);
    QWidget* panel = CAlphaBetaPanel::sharedAlphaBetaPanelCtroller()->window();
    ASSERT_TRUE(waitUntil([panel] { return panel->isVisible() && panel->windowHandle()->isExposed(); }));

    // A window shown over the plot and its panel, as the editor is after "Generate fluid".
    QWidget* editor = newDocumentWindow(QStringLiteral("onNewFluidModelDocument:"));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(waitUntil([editor] { return editor->isActiveWindow(); }));
    EXPECT_TRUE(waitUntil([&] { return isStackedAbove(panel, editor); })) << "the panel sank under the editor";

    plot->activateWindow();
    ASSERT_TRUE(waitUntil([plot] { return plot->isActiveWindow(); }));
    EXPECT_TRUE(waitUntil([&] { return isStackedAbove(panel, plot) && isStackedAbove(panel, editor); }))
        << "the panel is not in front with its document";
}

TEST_F(ScreenFit, FloatingPanelsBesideAWindowAtTheScreensEdgeStayOnScreen)
{
    QWidget* document = newDocumentWindow(QStringLiteral("onNewInclusionDataDocument:"));
    ASSERT_NE(document, nullptr);
    const QRect available = document->screen()->availableGeometry();
    const QList<QWidget*> panels{CAlphaBetaPanel::sharedAlphaBetaPanelCtroller()->window(),
                                 CPhaseDiagPanel::sharedPhaseDiagPanelCtroller()->window(),
                                 CFluidPropertiesPanel::sharedFluidPropertiesPanel()->window()};
    // A main window pushed against the right edge, its title bar just above the screen.
    document->move(available.right() - document->frameGeometry().width() / 2, available.top() - 20);
    for (QWidget* panel : panels) {
        placeBesideWindow(panel, document, 0);
        panel->show();
        ASSERT_TRUE(waitUntil([panel] { return panel->windowHandle() && panel->windowHandle()->isExposed(); }));
        if (!fitsOn(available, panel))
            continue;
        EXPECT_TRUE(available.contains(panel->frameGeometry()))
            << nameOf(panel).toStdString() << " at " << panel->frameGeometry().x() << ", "
            << panel->frameGeometry().y();
        panel->hide();
    }
}

TEST_F(ScreenFit, ShowToolbarBringsTheToolbarWindowBackWhenHiddenOrCovered)
{
    QWidget* document = newDocumentWindow(QStringLiteral("onNewFluidModelDocument:"));
    ASSERT_NE(document, nullptr);
    // Shown on the screen first: Qt asks for the activation of a window that is not yet
    // shown once the window system has shown it, which on a loaded machine can be after
    // Show Toolbar has asked for the toolbar window's.
    ASSERT_TRUE(waitUntil([document] { return document->windowHandle() && document->windowHandle()->isExposed(); }));
    QAction showToolBar;
    setActionName(&showToolBar, QStringLiteral("onShowToolBarWindow:"));
    const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");  // no window manager there
    // Active as Qt and, under a window manager, as the window manager sees it.
    const auto isActive = [offscreen](const QWidget* window) {
        return window->isActiveWindow() && (offscreen || isActiveForWindowManager(window));
    };
    const auto toolBarInFront = [this, document, offscreen, isActive] {
        return isActive(toolBar.get()) && (offscreen || isStackedAbove(toolBar.get(), document));
    };

    // Covered: the document's window in front of it, over it.
    document->move(toolBar->frameGeometry().topLeft());
    document->activateWindow();
    ASSERT_TRUE(waitUntil([document, isActive] { return isActive(document); }));
    EXPECT_TRUE(validateMenuItem(&showToolBar, document));
    EXPECT_TRUE(sendAction(&showToolBar, document));
    EXPECT_TRUE(waitUntil(toolBarInFront));

    // Hidden, as a user leaves it: a window manager has taken the focus from it.
    toolBar->hide();
    if (!offscreen) {
        ASSERT_TRUE(waitUntil([this] { return !isActiveForWindowManager(toolBar.get()); }));
    }
    EXPECT_TRUE(validateMenuItem(&showToolBar, document));
    EXPECT_TRUE(sendAction(&showToolBar, document));
    EXPECT_TRUE(toolBar->isVisible());
    if (!offscreen) {  // which activates no window shown again
        EXPECT_TRUE(waitUntil(toolBarInFront));
    }
}

TEST_F(ScreenFit, TheEditorOnALaptopScreenAndATableOfLongNumbersReadWhole)
{
    if (!onALaptopScreenOrLarger())
        GTEST_SKIP() << "the screen is smaller than a laptop's";
    const QString folder = rendersFolder();
    ASSERT_FALSE(folder.isEmpty());

    // The fluid model editor with one fluid, on the whole of a laptop screen.
    QWidget* editor = newDocumentWindow(QStringLiteral("onNewFluidModelDocument:"));
    ASSERT_NE(editor, nullptr);
    if (auto* add = editor->findChild<QPushButton*>(QStringLiteral("mFluidAddButton")))
        add->click();
    editor->resize(kLaptopScreen - kFrameAllowance);
    // A window manager answers the resize in its own time, later on a loaded machine.
    EXPECT_TRUE(waitUntil([editor] { return editor->size() == kLaptopScreen - kFrameAllowance; }))
        << editor->width() << " x " << editor->height();
    EXPECT_TRUE(editor->grab().save(folder + QStringLiteral("/fluid_model_editor_1366x768.png")));

    // A panel's list of curves whose values carry every digit of a double.
    const Array records{Dictionary{{"name", Value(QStringLiteral("New alpha-beta curve of FI-12 liquid"))},
                                   {"Th", Value(123.45678901234567)},
                                   {"alpha0", Value(0.8228254228150703)}},
                        Dictionary{{"name", Value(QStringLiteral("FI-3"))},
                                   {"Th", Value(87.9)},
                                   {"alpha0", Value(0.904814541123)}}};
    RecordTable table({{"name", QStringLiteral("Curve")}, {"Th", QStringLiteral("Th (\u00b0C)")},
                       {"alpha0", QStringLiteral("First alpha")}},
                      {[&] { return int(records.size()); },
                       [&](const QString& key, int row) { return recordCell(records, row, key); },
                       [](const Value&, const QString&, int) {}});
    table.resize(420, 120);
    table.show();
    settle();
    const QFontMetrics metrics(table.font());
    const QStringList expected =
        onScreen(QStringList{"New alpha-beta curve of FI-12 liquid", "123.46", "0.82283", "FI-3", "87.9", "0.90481"});
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QModelIndex cell = table.model()->index(row, column);
            const QString text = cell.data(Qt::DisplayRole).toString();
            EXPECT_EQ(text, expected[row * 3 + column]);
            // The whole text within its column, beside the cell's margins.
            EXPECT_GE(table.columnWidth(column), metrics.horizontalAdvance(text) + 2 * 3) << text.toStdString();
        }
    }
    EXPECT_EQ(table.model()->index(0, 2).data(Qt::ToolTipRole).toString(), onScreen("0.8228254228150703"));
    EXPECT_EQ(table.model()->index(0, 2).data(Qt::EditRole).toString(), onScreen("0.8228254228150703"));
    EXPECT_TRUE(table.grab().save(folder + QStringLiteral("/table_of_long_numbers.png")));
}
TEST_F(ScreenFit, TheEditorAtItsDefaultSizeShowsEightRowsOfASeventeenComponentFluid)
{
    QWidget* editor = newDocumentWindow(QStringLiteral("onNewFluidModelDocument:"));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(waitUntil([editor] { return editor->windowHandle() && editor->windowHandle()->isExposed(); }));
    auto* document = qobject_cast<CFluidModelDataDocument*>(documentOfWindow(editor));
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->generateFluidFromAlphaBetaModel(0.9, 0.1, 0.02, 0, 0));
    static_cast<FluidModelController*>(document->windowControllers().front().get())->finishGenerateAlphaBetaFluid();
    settle();

    auto* table = editor->findChild<QTableView*>(QStringLiteral("mComponentsView"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->model()->rowCount(), 17);
    int shown = 0;
    for (int row = 0; row < 17; ++row)
        shown += table->viewport()->rect().contains(table->visualRect(table->model()->index(row, 0))) ? 1 : 0;
    if (onALaptopScreenOrLarger()) {
        EXPECT_GE(shown, 8) << "at " << editor->width() << " x " << editor->height();
    }

    // The fluids table's columns fit the stock-tank numbers computed for the new fluid.
    auto* fluids = editor->findChild<QTableView*>(QStringLiteral("mFluidsView"));
    ASSERT_NE(fluids, nullptr);
    const QFontMetrics metrics(fluids->font());
    for (int column = 0; column < fluids->model()->columnCount(); ++column) {
        const QString text = fluids->model()->index(1, column).data(Qt::DisplayRole).toString();
        EXPECT_GE(fluids->columnWidth(column), metrics.horizontalAdvance(text) + 2 * 3) << text.toStdString();
    }
    // A window manager frames and places the window after it is shown: wait for its place.
    EXPECT_TRUE(waitUntil([editor] { return editor->screen()->availableGeometry().contains(editor->frameGeometry()); }))
        << "frame " << editor->frameGeometry().x() << "," << editor->frameGeometry().y() << " "
        << editor->frameGeometry().width() << " x " << editor->frameGeometry().height();
    EXPECT_TRUE(editor->grab().save(rendersFolder() + QStringLiteral("/fluid_model_editor_17_components_default_size.png")));
}

TEST_F(ScreenFit, TheFourDocumentKindsOpenedInARowWithTheirPanelsRenderToPng)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "only a window manager's screen shows the windows together";
    const char* kinds[] = {"inclusion_data", "fluid_model", "phase_diagram", "alpha_beta_plot"};
    QList<QWidget*> windows;
    for (const char* action : {"onNewInclusionDataDocument:", "onNewFluidModelDocument:", "onNewPhaseDiagDocument:",
                               "onNewAlphaBetaPlotDocument:"}) {
        QWidget* window = newDocumentWindow(QString::fromLatin1(action));
        ASSERT_NE(window, nullptr) << action;
        ASSERT_TRUE(waitUntil([window] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        windows << window;
    }
    CAlphaBetaPanel* panel = CAlphaBetaPanel::sharedAlphaBetaPanelCtroller();
    QWidget* panelWindow = panel->window();
    ASSERT_TRUE(waitUntil([panelWindow] { return panelWindow->isVisible() && panelWindow->windowHandle()->isExposed(); }));
    settle();
    const QString folder = rendersFolder();
    QScreen* screen = toolBar->screen();
    EXPECT_TRUE(screen->grabWindow(0).save(folder + QStringLiteral("/four_documents_and_the_alpha_beta_panel.png")));
    // Each kind's window made main in turn, the two panels on screen.
    for (int kind = 0; kind < windows.size(); ++kind) {
        QWidget* window = windows[kind];
        window->raise();
        window->activateWindow();
        ASSERT_TRUE(waitUntil([window] { return window->isActiveWindow() && isActiveForWindowManager(window); }));
        settle();
        EXPECT_TRUE(screen->grabWindow(0).save(folder + QStringLiteral("/both_panels_%1_main.png").arg(kinds[kind])));
    }
    panel->selectTabViewIndex(AlphaBetaPanelPage::Fluids);
    settle();
    EXPECT_TRUE(screen->grabWindow(0).save(folder + QStringLiteral("/alpha_beta_panel_fluids_page.png")));
}

TEST_F(ScreenFit, DialogsOfferNoMaximiseButtonAndShowTheirWholeTitle)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "only a window manager decorates the dialogs";
    const QList<QWidget*> dialogs{CCurveSettingsWindow::sharedCurvesSettingsCtroller()->window(),
                                  CPointSettingsWindow::sharedPointsSettingsCtroller()->window(),
                                  CAlphaBetaCurveNamePanel::sharedAlphaBetaCurveNameCtroller()->window(),
                                  CAxisRangeWindow::sharedAxisRangeWindowCtroller()->window()};
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    for (QWidget* dialog : dialogs) {
        const std::string name = nameOf(dialog).toStdString();
        const Qt::WindowModality modality = dialog->windowModality();
        dialog->setWindowModality(Qt::NonModal);  // shown here outside its modal session
        dialog->show();
        ASSERT_TRUE(waitUntil([dialog] { return dialog->windowHandle()->isExposed(); })) << name;
        settle();
        EXPECT_TRUE(atomNames(dialog, "_NET_WM_WINDOW_TYPE").contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG"))) << name;
        const QStringList actions = atomNames(dialog, "_NET_WM_ALLOWED_ACTIONS");
        EXPECT_FALSE(actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE")))
            << name << ": " << actions.join(QLatin1Char(' ')).toStdString();
        // The title with room for the window manager's icon and three buttons beside it.
        EXPECT_GE(dialog->frameGeometry().width(), QFontMetrics(titleFont).horizontalAdvance(dialog->windowTitle()) + 4 * 24)
            << name;
        EXPECT_TRUE(toolBar->screen()->grabWindow(0, dialog->frameGeometry().x(), dialog->frameGeometry().y(),
                                                  dialog->frameGeometry().width(), dialog->frameGeometry().height())
                        .save(rendersFolder() + QStringLiteral("/dialog_%1.png").arg(nameOf(dialog))));
        dialog->hide();
        dialog->setWindowModality(modality);
    }
}
