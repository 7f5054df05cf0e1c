#include "app/CCQuorvelDocumentController.h"
#include "app/CalculationLog.h"
#include "app/ToolBarWindow.h"
#include "app/Version.h"
#include "editor/FluidModelController.h"
#include "panels/InstalledPanels.h"
#include "platform/AccessibleNames.h"
#include "platform/ApplicationIcon.h"
#include "platform/Document.h"
#include "platform/DocumentRecovery.h"
#include "records/FileAccess.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

constexpr const char* kUsage =
    "Usage: quorvel [OPTION]... [DOCUMENT]...\n"
    "Models petroleum fluid inclusions with cubic equations of state, and opens each DOCUMENT\n"
    "(inclusion data .inc, fluid models .flu, phase diagrams .ptd, alpha-beta plots .abp).\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n"
    "  --             take every later argument as a document\n";

enum class Request { run, help, version };

// What the options ask for, or the first unknown option.
struct Options
{
    Request request = Request::run;
    std::optional<QString> unknown;
    QStringList documents;
};

// The toolkit's own options, which QApplication takes before the program reads the rest: those
// followed by a value, then those without one (either spelled with one dash or two).
const QStringList kToolkitOptionsWithValue{
    QStringLiteral("platform"),    QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),      QStringLiteral("qwindowgeometry"),    QStringLiteral("geometry"),
    QStringLiteral("qwindowtitle"), QStringLiteral("title"),             QStringLiteral("qwindowicon"),
    QStringLiteral("icon"),        QStringLiteral("session"),            QStringLiteral("display"),
    QStringLiteral("name"),        QStringLiteral("style"),              QStringLiteral("stylesheet"),
    QStringLiteral("visual"),      QStringLiteral("ncols"),              QStringLiteral("im"),
    QStringLiteral("inputstyle")};
const QStringList kToolkitFlags{QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                                QStringLiteral("dograb"),  QStringLiteral("cmap"),        QStringLiteral("noxim"),
                                QStringLiteral("testability")};

// The toolkit option's name ("-style=fusion" and "--style" are "style"); empty for another.
QString toolkitOptionName(const QString& argument)
{
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
    if (name == QLatin1String("qmljsdebugger") && argument.contains(QLatin1Char('=')))
        return name;
    return kToolkitOptionsWithValue.contains(name) || kToolkitFlags.contains(name) ? name : QString();
}

Options readOptions(const QStringList& arguments)
{
    Options options;
    bool onlyDocuments = false;
    for (qsizetype at = 1; at < arguments.size(); ++at) {
        const QString& argument = arguments.at(at);
        if (onlyDocuments || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            options.documents << argument;
        } else if (argument == QLatin1String("--")) {
            onlyDocuments = true;
        } else if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            options.request = Request::help;
        } else if (argument == QLatin1String("-v") || argument == QLatin1String("--version")) {
            options.request = options.request == Request::help ? Request::help : Request::version;
        } else if (const QString toolkit = toolkitOptionName(argument); !toolkit.isEmpty()) {
            if (kToolkitOptionsWithValue.contains(toolkit) && !argument.contains(QLatin1Char('=')))
                ++at;  // its value
        } else if (!options.unknown) {
            options.unknown = argument;
        }
    }
    return options;
}

// Help, version and an unknown option need no display: they are answered before QApplication
// starts, which would end the program without one.
std::optional<int> answerWithoutWindows(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Options options = readOptions(arguments);
    if (options.request == Request::help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options.request == Request::version) {
        std::printf("Quorvel %s\n", qPrintable(quorvel::ApplicationVersion));
        return 0;
    }
    if (options.unknown) {
        std::fprintf(stderr, "quorvel: unknown option '%s'\n%s", qPrintable(*options.unknown), kUsage);
        return 2;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> answered = answerWithoutWindows(argc, argv))
        return *answered;
    // A write past a file-size limit or into a closed pipe then fails with its reason
    // instead of ending the application with every unsaved document.
    quorvel::ignoreWriteFailureSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QApplication::setApplicationVersion(quorvel::ApplicationVersion);
    QApplication::setDesktopFileName(QStringLiteral("quorvel"));
    QApplication::setWindowIcon(quorvel::applicationIcon());

    const Options options = readOptions(QApplication::arguments());

    quorvel::installAccessibleNames();
    quorvel::installFluidModelEditor();
    quorvel::installInspectorPanels();
    quorvel::CCQuorvelDocumentController controller;
    quorvel::ToolBarWindow toolBar(controller);
    toolBar.show();
    controller.applicationDidFinishLaunching();
    quorvel::DocumentRecovery recovery(controller);

    // Files named on the command line open; work a crash left behind is offered; without
    // either, the splash document shows.
    for (const QString& path : options.documents)
        controller.openDocumentWithContentsOfFile(path, true);
    recovery.offerRecoveredDocuments();
    if (controller.documents().isEmpty())
        controller.openUntitledDocumentAndDisplay(true);
    return app.exec();
}
