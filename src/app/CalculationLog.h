#pragma once
// What the calculations tell the user, written into the shared log window: their reports and
// their notes (a refused fluid, the choices of an isochore, the note on the volume translation).

#include <QWidget>  // before CLogWindow.h, which holds a QPointer<QWidget>

#include "calc/CalculationNotes.h"
#include "widgets/CLogWindow.h"

#include <string>

namespace quorvel {

// Appends a report (UTF-8) and shows the window, redrawn.
void logReport(const std::string& report);
// The log window's sink: by default each note brings the window forward, scrolled to its end.
[[nodiscard]] NoteSink calculationLog(CLogWindow::NotesShown shown = CLogWindow::NotesShown::inFront);

} // namespace quorvel
