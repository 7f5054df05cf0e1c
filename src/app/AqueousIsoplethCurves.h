#pragma once
// The curves of a phase-diagram document's aqueous isopleths as its file keeps them, so that
// a document opens showing them without computing them again. Each saved curve carries what
// it was computed from (the brine, the model and the revision of its isopleths) and a digest
// of that and its numbers; a curve opens as kept only where all of it matches the entry's
// brine and this model, the digest holds and the model confirms it (aqueous::confirmedIsopleths),
// and is computed again otherwise.

#include "calc/AqueousMethane.h"
#include "records/Value.h"

#include <vector>

namespace quorvel {

// The dictionary of aqueouscurvekey that keeps the brine's computed isopleth.
[[nodiscard]] Dictionary keptCurveEntry(const aqueous::Brine& brine, const aqueous::Isopleth& curve);

// The curves of a file's brines, in their order: each brine's curve kept in its entry's value
// (null where the entry keeps none) where it may be trusted, the others computed (all of them
// in one call of AqueousIsoplethCalculator).
[[nodiscard]] std::vector<Outcome<aqueous::Isopleth>> keptOrComputedCurves(const std::vector<aqueous::Brine>& brines,
                                                                           const std::vector<Value>& kept);

}  // namespace quorvel
