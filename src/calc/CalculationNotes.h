#pragma once
// Where a calculation tells the user why it could not run: the application installs a writer
// that appends to the log window; without one, notes go to standard error.

#include <functional>
#include <string>

namespace quorvel {

using CalculationNoteWriter = std::function<void(const std::string& note)>;

// Installs the writer and answers the one it replaces (an empty writer writes to standard error).
CalculationNoteWriter setCalculationNoteWriter(CalculationNoteWriter writer);

// Hands one note (UTF-8, one line without its end) to the installed writer.
void writeCalculationNote(const std::string& note);

}  // namespace quorvel
