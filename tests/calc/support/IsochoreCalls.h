#pragma once

// The isochores of an inclusion as the tests compare them: what calculateIsochors answered,
// told apart by the refusal's code and the alert's words, with the isochores, the notes and
// the refusal's sentence handed out through the places given (each may be null).

#include "calc/CIsochor.h"
#include "calc/CalculationInterface.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::test {

enum class isochor_result {
    both_made,
    only_homogenisation_point,
    below_envelope,       // "The homogenisation temperature is too low."
    above_envelope,       // "... too high."
    no_branch,            // "For the given composition, the inclusion cannot homogenize to ..."
    start_failed,         // the saturation solve at Th failed
    no_saturation_point,  // Th has no saturation point on its branch
};

inline isochor_result resultOf(const Outcome<Isochores>& made)
{
    if (made)
        return made->homogenisationPointOnly ? isochor_result::only_homogenisation_point : isochor_result::both_made;
    const Refusal& refusal = made.refusal();
    switch (refusal.code) {
    case RefusalCode::badInput:
        return refusal.sentence.contains("too low") ? isochor_result::below_envelope : isochor_result::above_envelope;
    case RefusalCode::notConverged: return isochor_result::start_failed;
    default:
        return refusal.sentence.startsWith("For the given composition") ? isochor_result::no_branch
                                                                        : isochor_result::no_saturation_point;
    }
}

inline isochor_result calculateIsochors(CalculationInterface& ci, const std::shared_ptr<CPhaseDiagram>& diagram,
                                        const InclusionRecord* inclusion, double Th, double Ph, Homogenisation homog,
                                        std::shared_ptr<CIsochor>* monophasic, std::shared_ptr<CIsochor>* biphasic,
                                        std::vector<std::string>* notes = nullptr, std::string* refusal = nullptr)
{
    NoteWriter previous;
    if (notes)
        previous = ci.notes().setWriter([notes](const QString& text) { notes->push_back(text.toStdString()); });
    const std::optional<Pressure> picked = Ph > 0 ? std::optional(Pressure::fromBar(Ph)) : std::nullopt;
    const Outcome<Isochores> made = ci.calculateIsochors(diagram, inclusion, Temperature::fromCelsius(Th), picked, homog);
    if (notes)
        ci.notes().setWriter(previous);
    if (made) {
        if (monophasic)
            *monophasic = made->monophasic;
        if (biphasic)
            *biphasic = made->biphasic;
    } else if (refusal) {
        *refusal = made.refusal().sentence.toStdString();
    }
    return resultOf(made);
}

}  // namespace quorvel::test
