#pragma once

// The isochores of an inclusion as the tests ask for them: calculateIsochors with the notes it
// wrote for the log meanwhile, and a check that both isochores were made that says what was
// answered instead.

#include "calc/CIsochor.h"
#include "calc/CalculationInterface.h"
#include "support/refusal_text.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::test {

// What calculateIsochors answered, and the notes it wrote.
struct IsochoresWithNotes
{
    Outcome<Isochores> made;
    std::vector<std::string> notes;
};

inline IsochoresWithNotes isochoresWithNotes(CalculationInterface& ci, const std::shared_ptr<CPhaseDiagram>& diagram,
                                             const InclusionRecord* inclusion, Temperature Th,
                                             std::optional<Pressure> Ph, Homogenisation homog)
{
    std::vector<std::string> notes;
    const NoteWriter previous =
        ci.notes().setWriter([&notes](const QString& text) { notes.push_back(text.toStdString()); });
    Outcome<Isochores> made = ci.calculateIsochors(diagram, inclusion, Th, Ph, homog);
    ci.notes().setWriter(previous);
    return {std::move(made), std::move(notes)};
}

// Both isochores made, the two-phase one more than its homogenisation point; otherwise what
// was answered instead.
inline testing::AssertionResult bothMade(const Outcome<Isochores>& made)
{
    if (!made)
        return testing::AssertionFailure() << "refused (code " << int(made.refusal().code)
                                           << "): " << made.refusal().sentence.toStdString();
    if (made->homogenisationPointOnly)
        return testing::AssertionFailure() << "the two-phase isochore holds its homogenisation point alone";
    return testing::AssertionSuccess();
}

}  // namespace quorvel::test
