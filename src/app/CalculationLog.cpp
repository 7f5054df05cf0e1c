#include "app/CalculationLog.h"

#include <QWidget>

namespace quorvel {

void logReport(const std::string& report)
{
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    log->write(LogReport::ofText(QString::fromStdString(report)));
    log->showWindow(log);
    log->window()->update();
}

NoteSink calculationLog(CLogWindow::NotesShown shown)
{
    return CLogWindow::sharedLogWindowCtroller()->notes(shown);
}

} // namespace quorvel
