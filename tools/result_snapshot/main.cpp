// Writes the results of the program into a folder, to be compared with those of another
// build by compare.sh: the engine grid and the near-critical isochore table as text, one
// saved document of each type, and renders of the windows and panels with the log
// window's reports. Usage: result_snapshot <output folder>
#include "Documents.h"
#include "EngineGrid.h"
#include "Logs.h"
#include "NearCritical.h"
#include "Renders.h"

#include "support/platform_fakes.h"
#include "app/CCQuorvelDocumentController.h"
#include "editor/FluidModelController.h"
#include "panels/InstalledPanels.h"
#include "platform/AlertService.h"
#include "platform/FileChooser.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

using namespace quorvel;

// Runs one part and says how long it took; false when it failed.
bool timed(const char* part, const std::function<bool()>& run)
{
    QElapsedTimer timer;
    timer.start();
    const bool done = run();
    std::printf("%-22s %s in %.1f s\n", part, done ? "written" : "FAILED", timer.elapsed() / 1000.0);
    std::fflush(stdout);
    return done;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Empty settings of the run's own: no window frame or default of the user's shows.
    const QTemporaryDir settings;
    if (!settings.isValid())
        return 1;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings.path());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));

    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath("documents") || !out.mkpath("renders")) {
        std::fprintf(stderr, "cannot make the folders in %s\n", argv[1]);
        return 1;
    }
    RecordingAlertService alerts;
    PresetFileChooser chooser;
    installFluidModelEditor();
    installInspectorPanels();
    auto controller = std::make_unique<CCQuorvelDocumentController>();

    bool ok = timed("engine_grid.txt", [&] { return snapshot::writeEngineGrid(out.filePath("engine_grid.txt")); });
    ok = timed("near_critical.txt", [&] { return snapshot::writeNearCriticalTable(out.filePath("near_critical.txt")); })
         && ok;
    snapshot::SnapshotDocuments documents;
    ok = timed("documents/", [&] {
             documents = snapshot::saveDocuments(*controller, chooser, out.filePath("documents"));
             return documents.phaseDiagram && documents.alphaBeta && documents.fluidModel && documents.inclusions;
         })
         && ok;
    ok = timed("renders/", [&] { return snapshot::writeRenders(documents, out.filePath("renders")); }) && ok;
    ok = timed("renders/logs.txt",
               [&] { return snapshot::writeLogs(documents, alerts, out.filePath("renders/logs.txt")); })
         && ok;
    return ok ? 0 : 1;
}
