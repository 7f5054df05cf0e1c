#include "calc/CalculationNotes.h"

#include <cstdio>
#include <utility>

namespace quorvel {

namespace {
CalculationNoteWriter& installedWriter()
{
    static CalculationNoteWriter writer;
    return writer;
}
}  // namespace

CalculationNoteWriter setCalculationNoteWriter(CalculationNoteWriter writer)
{
    return std::exchange(installedWriter(), std::move(writer));
}

void writeCalculationNote(const std::string& note)
{
    if (const CalculationNoteWriter& writer = installedWriter())
        writer(note);
    else
        std::fprintf(stderr, "%s\n", note.c_str());
}

}  // namespace quorvel
