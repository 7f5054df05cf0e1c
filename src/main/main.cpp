#include "app/CCQuorvelDocumentController.h"
#include "app/CalculationLog.h"
#include "app/ToolBarWindow.h"
#include "app/Version.h"
#include "editor/FluidModelController.h"
#include "panels/InstalledPanels.h"
#include "platform/Document.h"
#include "records/FileAccess.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // A write past a file-size limit or into a closed pipe then fails with its reason
    // instead of ending the application with every unsaved document.
    quorvel::ignoreWriteFailureSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QApplication::setApplicationVersion(quorvel::ApplicationVersion);

    quorvel::installFluidModelEditor();
    quorvel::installInspectorPanels();
    quorvel::installCalculationLogWindow();
    quorvel::CCQuorvelDocumentController controller;
    quorvel::ToolBarWindow toolBar(controller);
    toolBar.show();
    controller.applicationDidFinishLaunching();

    // Files named on the command line open; without any, the splash document shows.
    bool opened = false;
    for (const QString& path : QApplication::arguments().mid(1))
        opened = controller.openDocumentWithContentsOfFile(path, true) || opened;
    if (!opened)
        controller.openUntitledDocumentAndDisplay(true);
    return app.exec();
}
