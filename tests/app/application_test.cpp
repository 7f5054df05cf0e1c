// Start-up and the application's commands: the splash document, New and Open of each
// type with their panels, the Show commands and their validation, menu validation by
// the responder chain, and renders of the application's windows.

#include "support/AppTestSupport.h"

#include "app/CInclusionDataDocument.h"
#include "app/DocumentTypes.h"
#include "app/HelpTexts.h"
#include "app/InclusionDataController.h"
#include "app/MySplashDocument.h"
#include "app/ToolBarWindow.h"
#include "platform/Responder.h"
#include "widgets/CLogWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

struct Application : ::testing::Test, AppFixture
{
    RecordingPanels panels;
};

TEST_F(Application, LaunchShowsOneUntitledSplashWindow)
{
    Document* splash = controller->openUntitledDocumentAndDisplay(true);
    ASSERT_NE(dynamic_cast<MySplashDocument*>(splash), nullptr);
    EXPECT_EQ(splash->fileType(), DocumentTypes::SplashWindow);
    QWidget* window = splash->windowControllers().front()->window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QString());
    // Centred, so the toolbar window in the screen's top-left corner stays in sight.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((window->geometry().center() - screen.center()).manhattanLength(), 10);
    EXPECT_FALSE(window->frameGeometry().contains(screen.topLeft()));

    window->close();
    settle();
    EXPECT_TRUE(controller->documents().isEmpty());
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(Application, NewCommandsSetTheDefaultTypeForGoodAndShowTheirPanels)
{
    controller->performAction("onNewFluidModelDocument:", nullptr);
    EXPECT_EQ(controller->defaultType(), DocumentTypes::FluidModel);
    EXPECT_EQ(controller->documents().last()->fileType(), DocumentTypes::FluidModel);

    // An alpha-beta plot or a phase diagram: its window shows the panel, and so does the command.
    const int count = controller->documents().size();
    controller->performAction("onNewAlphaBetaPlotDocument:", nullptr);
    EXPECT_EQ(controller->defaultType(), DocumentTypes::AlphaBetaPlot);
    ASSERT_EQ(controller->documents().size(), count + 1);
    EXPECT_EQ(controller->documents().last()->fileType(), DocumentTypes::AlphaBetaPlot);
    controller->performAction("onNewPhaseDiagDocument:", nullptr);
    EXPECT_EQ(controller->defaultType(), DocumentTypes::PhaseDiagram);
    ASSERT_EQ(controller->documents().size(), count + 2);
    EXPECT_EQ(controller->documents().last()->fileType(), DocumentTypes::PhaseDiagram);
    EXPECT_EQ(panels.calls, (QStringList{"showAlphaBetaPanel", "showAlphaBetaPanel", "showPhaseDiagPanel",
                                         "showPhaseDiagPanel"}));

    // Open of an alpha-beta plot, cancelled: no document, the panel shown.
    panels.calls.clear();
    controller->performAction("onOpenAlphaBetaPlotDocument:", nullptr);
    EXPECT_EQ(panels.calls, QStringList{"showAlphaBetaPanel"});
    ASSERT_EQ(chooser.requests().size(), 1);
    EXPECT_EQ(chooser.requests()[0].extensions, QStringList{"abp"});
    EXPECT_EQ(controller->documents().size(), count + 2);
}

TEST_F(Application, OpenOfATypeOffersItsExtensionAndOpensTheFile)
{
    controller->performAction("onNewInclusionDataDocument:", nullptr);
    settle();
    Document* made = controller->documents().last();
    chooser.queuePath(path("a.inc"));
    ASSERT_TRUE(made->saveDocumentAs());
    made->close();
    settle();

    chooser.queuePath(path("a.inc"));
    controller->performAction("onOpenInclusionDataDocument:", nullptr);
    EXPECT_EQ(chooser.requests().last().extensions, QStringList{"inc"});
    ASSERT_EQ(controller->documents().size(), 1);
    EXPECT_EQ(controller->documents()[0]->displayName(), "a.inc");
    EXPECT_EQ(controller->recentDocumentPaths().value(0), controller->documents()[0]->filePath());

    // Opened without display, for a caller that closes it.
    chooser.queuePath(path("a.inc"));
    EXPECT_EQ(openDocumentNoDisplay("inc"), controller->documents()[0]);
}

TEST_F(Application, ShowCommandsBringTheirWindowBackHiddenCoveredOrMinimised)
{
    ToolBarWindow toolBar(*controller);
    QAction* showLog = menuItem(&toolBar, "onShowLogWindow:");
    QAction* showToolBar = menuItem(&toolBar, "onShowToolBarWindow:");
    ASSERT_TRUE(showLog && showToolBar);

    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    if (log->isWindowLoaded())
        log->window()->hide();
    EXPECT_TRUE(validateMenuItem(showLog, &toolBar));
    controller->performAction("onShowLogWindow:", showLog);
    EXPECT_TRUE(log->window()->isVisible());
    // On screen it may be covered: the item brings it to the front, minimised no more.
    EXPECT_TRUE(validateMenuItem(showLog, &toolBar));
    log->window()->showMinimized();
    controller->performAction("onShowLogWindow:", showLog);
    EXPECT_FALSE(log->window()->isMinimized());
    log->window()->close();
    EXPECT_TRUE(validateMenuItem(showLog, &toolBar));

    EXPECT_TRUE(validateMenuItem(showToolBar, &toolBar));
    controller->performAction("onShowToolBarWindow:", showToolBar);
    EXPECT_TRUE(toolBar.isVisible());
    // On screen it may still be covered by a document's window: the item brings it to the front.
    EXPECT_TRUE(validateMenuItem(showToolBar, &toolBar));
    toolBar.showMinimized();
    controller->performAction("onShowToolBarWindow:", showToolBar);
    EXPECT_FALSE(toolBar.isMinimized());

    // Becoming key leaves the toolbar window where the user put it, only kept on the screen.
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint place = room.topLeft() + QPoint(5, 150);
    toolBar.move(place);
    controller->windowDidBecomeKey(&toolBar);
    EXPECT_EQ(toolBar.pos(), place);
    toolBar.move(room.right() + 100, 200);
    controller->windowDidBecomeKey(&toolBar);
    EXPECT_TRUE(room.contains(toolBar.frameGeometry()));
}

TEST_F(Application, MenuItemsGoToTheFirstResponderThatAnswers)
{
    controller->performAction("onNewInclusionDataDocument:", nullptr);
    settle();
    auto* document = dynamic_cast<CInclusionDataDocument*>(controller->documents().last());
    QWidget* window = document->controller()->window();

    // The editor answers Delete Row, the document Save and Revert, the controller Open.
    QAction* deleteRow = menuItem(window, "onDeleteRow:");
    QAction* revert = menuItem(window, "revertDocumentToSaved:");
    QAction* exportHtml = menuItem(window, "exportToHTML:");
    ASSERT_TRUE(deleteRow && revert && exportHtml);
    EXPECT_EQ(targetForAction("onDeleteRow:", window), document->controller());
    EXPECT_EQ(targetForAction("saveDocument:", window), document);
    EXPECT_EQ(targetForAction("openDocument:", window), controller.get());
    EXPECT_TRUE(validateMenuItem(deleteRow, window));
    EXPECT_FALSE(validateMenuItem(revert, window));  // never saved
    EXPECT_TRUE(validateMenuItem(exportHtml, window));

    // Nobody answers a document's command in the toolbar window: disabled, and not sent.
    ToolBarWindow toolBar(*controller);
    QAction* save = menuItem(&toolBar, "saveDocument:");
    EXPECT_FALSE(validateMenuItem(save, &toolBar));
    EXPECT_FALSE(sendAction(save, &toolBar));

    // Delete Row by its menu item: the inclusion goes and the item is disabled afterwards.
    EXPECT_TRUE(sendAction(deleteRow, window));
    EXPECT_TRUE(document->getInclusions().isEmpty());
    EXPECT_FALSE(validateMenuItem(deleteRow, window));
}

// The plot documents' windows carry the menus too: Save, Close and Undo reach their document.
TEST_F(Application, PlotDocumentWindowsAnswerTheFileAndEditMenus)
{
    for (const QString& command : {QStringLiteral("onNewAlphaBetaPlotDocument:"), QStringLiteral("onNewPhaseDiagDocument:")}) {
        SCOPED_TRACE(command.toStdString());
        controller->performAction(command, nullptr);
        settle();
        Document* document = controller->documents().last();
        QWidget* window = document->windowControllers().front()->window();
        for (const char* action : {"saveDocumentAs:", "undo:", "printDocument:"})
            EXPECT_EQ(targetForAction(action, window), document) << action;
        EXPECT_EQ(targetForAction("performClose:", window), document->windowControllers().front().get());

        const QString file = path(QStringLiteral("plot.%1").arg(controller->extensionForType(document->fileType())));
        chooser.queuePath(file);
        QAction* saveAs = menuItem(window, "saveDocumentAs:");
        ASSERT_NE(saveAs, nullptr);
        EXPECT_TRUE(sendAction(saveAs, window));
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_EQ(document->filePath(), file);

        EXPECT_TRUE(sendAction(menuItem(window, "performClose:"), window));
        settle();
        EXPECT_FALSE(controller->documents().contains(document));
    }
}

// Renders for a look: the splash, the toolbar window and the editor with two inclusions.
TEST_F(Application, RendersOfTheApplicationWindows)
{
    const QString folder = QDir::current().filePath("renders");
    QDir().mkpath(folder);
    auto save = [&](QWidget* window, const QString& name) {
        window->show();
        settle();
        const QImage image = window->grab().toImage();
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(folder + "/" + name));
    };

    Document* splash = controller->openUntitledDocumentAndDisplay(true);
    save(splash->windowControllers().front()->window(), "splash.png");
    ToolBarWindow toolBar(*controller);
    save(&toolBar, "toolbar.png");

    controller->performAction("onNewInclusionDataDocument:", nullptr);
    settle();
    auto* document = dynamic_cast<CInclusionDataDocument*>(controller->documents().last());
    InclusionDataController* editor = document->controller();
    editor->onAddInclusion();
    Dictionary inclusion = editor->selectedInclusion();
    editor->setInclusion(inclusion, "Quartz B-2", "name");
    editor->setInclusion(inclusion, 131.5, "Th");
    editor->onAddVolume();
    Dictionary point = inclusion.arrayValue("volumes").at(editor->selectedVolumeRow()).toDictionary();
    editor->setInclusionVolume(inclusion, point, 60.0, "Tvol");
    editor->setInclusionVolume(inclusion, point, 6.5, "Fvol");
    settle();
    save(editor->window(), "inclusion_editor.png");
}

// The application binary under a file-size limit of 0 bytes, as a full quota looks: opening a
// document writes the list of recent documents into the settings, past the limit. The write
// fails and the application goes on (killed by SIGXFSZ, it would lose every unsaved document).
TEST_F(Application, TheApplicationOutlivesAWritePastTheFileSizeLimit)
{
    controller->performAction("onNewInclusionDataDocument:", nullptr);
    settle();
    chooser.queuePath(path("data.inc"));
    ASSERT_TRUE(controller->documents().last()->saveDocumentAs());
    const QString settingsFolder = path("config/Quorvel");
    ASSERT_TRUE(QDir().mkpath(settingsFolder));
    QFileSystemWatcher watcher{QStringList{settingsFolder}};
    bool settingsTouched = false;
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, [&] { settingsTouched = true; });

    QProcess application;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", path("config"));
    environment.insert("XDG_CACHE_HOME", path("cache"));
    application.setProcessEnvironment(environment);
    application.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_DFL);  // as a user's shell starts it
        const rlimit limit{0, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    application.start(QUORVEL_APPLICATION, {path("data.inc")});
    ASSERT_TRUE(application.waitForStarted());

    // The settings are written under a lock file, removed again when the write fails.
    const auto settingsFolderEmpty = [&] {
        return QDir(settingsFolder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return application.state() != QProcess::Running || (settingsTouched && settingsFolderEmpty()); },
        120'000));
    EXPECT_EQ(application.state(), QProcess::Running)
        << "it ended: " << application.readAllStandardError().toStdString();
    application.kill();
    application.waitForFinished();
}

}  // namespace

namespace {

// The menu bar of a window as "Menu › Item" paths, the mnemonics left out.
QSet<QString> menuPaths(QWidget* window)
{
    QSet<QString> paths;
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QAction* menu : bar->actions())
            for (QAction* item : menu->menu()->actions())
                if (!item->isSeparator())
                    paths << menu->text().remove('&') + QStringLiteral(" \u203a ") + item->text();
    return paths;
}

TEST_F(Application, AboutNamesTheRunningVersionTheLicenceAndTheLibraries)
{
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("7.3.1"));
    controller->performAction(QStringLiteral("orderFrontStandardAboutPanel:"), nullptr);
    QCoreApplication::setApplicationVersion(version);

    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().front().title, QStringLiteral("About Quorvel"));
    const QString text = alerts.alerts().front().message;
    EXPECT_TRUE(text.contains(QStringLiteral("Quorvel 7.3.1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Licence: proprietary."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(the file LICENSE)"))) << text.toStdString();
    // The copyright line About shows is the licence file's own.
    QFile licence(QStringLiteral(QUORVEL_LICENSE_FILE));
    ASSERT_TRUE(licence.open(QIODevice::ReadOnly)) << QUORVEL_LICENSE_FILE;
    const QStringList lines = QString::fromUtf8(licence.readAll()).split('\n');
    ASSERT_GT(lines.size(), 1);
    EXPECT_TRUE(lines[1].startsWith(QString::fromUtf8("Copyright © 2026 Quorvel. All rights reserved.")));
    EXPECT_TRUE(text.contains(lines[1])) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Qt ") + QString::fromLatin1(qVersion()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("libplist 2."))) << text.toStdString();
}

// The guide stays open beside the windows it sends the user to: a window of its own that asks for
// no answer, shown again (not a second one) when asked for again, that fits the screen.
TEST_F(Application, GettingStartedIsAWindowThatLeavesTheOthersAtHand)
{
    alerts.clear();
    controller->performAction(QStringLiteral("showHelp:"), nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(alerts.alerts().isEmpty()) << "no modal box";
    QWidget* guide = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "GettingStartedWindow" && window->isVisible())
            guide = window;
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(guide->findChild<QLabel*>("mGettingStartedText")->text(), gettingStartedText());
    EXPECT_LE(guide->frameGeometry().width(), 1366);
    EXPECT_LE(guide->frameGeometry().height(), 768);
    controller->performAction(QStringLiteral("showHelp:"), nullptr);
    int guides = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        guides += window->objectName() == "GettingStartedWindow" && window->isVisible();
    EXPECT_EQ(guides, 1);
    guide->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every "Menu › Item" the guide names is an item of the menu bar of the windows it sends the
// user to, and its six steps are numbered in order.
TEST_F(Application, TheGettingStartedGuideNamesMenuItemsThatExist)
{
    QSet<QString> paths;
    for (const char* action : {"onNewPhaseDiagDocument:", "onNewAlphaBetaPlotDocument:"}) {
        controller->performAction(QString::fromLatin1(action), nullptr);
        paths += menuPaths(controller->documents().last()->windowControllers().front()->window());
    }
    ASSERT_TRUE(paths.contains(QStringLiteral("Help \u203a Getting Started")));
    const QString guide = gettingStartedText();

    for (int step = 1; step <= 7; ++step)
        EXPECT_TRUE(guide.contains(QStringLiteral("\n%1. ").arg(step))) << step;
    EXPECT_FALSE(guide.contains(QStringLiteral("\n8. ")));
    // Each named path: the menu's title before the arrow, the longest item title the text goes on with.
    const QRegularExpression menuName(QStringLiteral("([A-Z][A-Za-z-]*(?: [A-Z][A-Za-z-]*)*) \u203a "));
    int named = 0;
    for (const QRegularExpressionMatch& match : menuName.globalMatch(guide)) {
        const QString after = guide.mid(match.capturedEnd());
        const QString prefix = match.captured(1) + QStringLiteral(" \u203a ");
        bool found = false;
        for (const QString& path : paths)
            found = found || (path.startsWith(prefix) && after.startsWith(path.mid(prefix.size())));
        EXPECT_TRUE(found) << "no such menu item: " << (prefix + after.left(30)).toStdString();
        ++named;
    }
    EXPECT_GE(named, 7);
}

TEST_F(Application, NewAndOpenOfAnAlphaBetaCorrelationSayWhyTheyMakeNoDocument)
{
    for (const char* action : {"onNewCorrelationDocument:", "onOpenCorrelationDocument:"}) {
        alerts.clear();
        const qsizetype count = controller->documents().size();
        controller->performAction(QString::fromLatin1(action), nullptr);
        EXPECT_EQ(controller->documents().size(), count) << action;
        ASSERT_EQ(alerts.alerts().size(), 1) << action;
        EXPECT_TRUE(alerts.alerts().front().message.contains(QStringLiteral("Alpha-Beta \u203a Correlations and Reference Curves")))
            << action;
    }
    EXPECT_TRUE(chooser.requests().isEmpty()) << "no open panel for a file nothing can read";
}

}  // namespace
