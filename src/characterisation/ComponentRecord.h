#pragma once
// What the characterisation functions share about a component record: the units its
// keys hold, the factors between those and the units of the published correlations,
// and why a correlation applied to a record may leave it unchanged.

#include "numeric/Quantities.h"
#include "numeric/Units.h"
#include "records/FluidRecordKeys.h"
#include "records/Outcome.h"
#include "records/Value.h"
#include "thermo/CorrelationCodes.h"

#include <initializer_list>

namespace quorvel {

// Records hold degrees Celsius, bar, cm3/mol and g/mol; the correlations work in
// kelvin or degrees Rankine, psia and ft3/lb (numeric/Quantities.h, numeric/Units.h).

// A correlation applied to a record writes its outputs and "corr", or leaves the record
// unchanged with one of these refusals:
// the component's carbon number lies outside the correlation's range (badInput);
Refusal outsideCorrelationRange();
// an input molar weight or gravity is not positive, a solve failed, a result is not finite, or
// a temperature, pressure, volume, molar weight or gravity is not positive (noSuchState);
Refusal noValidCorrelationResult();
// not a correlation code (badInput).
Refusal unknownCorrelationCode();

// The correlation code the record stores under "corr" (jianzhong0 when it stores none).
[[nodiscard]] inline CorrelationCode correlationCodeOf(const Dictionary& component)
{
    return correlationCodeFromNumber(component.intValue(componentkey::corr));
}

// One output of a correlation, in record units.
struct RecordValue
{
    QString key;  // of componentkey
    double value;
};

// A slope of the alpha function given by a correlation replaces the one the acentric factor
// gives: once another omega is written, the slope made for the former one is dropped.
void dropGivenSlope(Dictionary& component);

// Writes the values in order, with the correlation as their source (an omega without a slope
// drops the given slope), then "corr" = code, when every value is acceptable for its key
// (finite; "Tc" and "Tb" above absolute zero; "Pc", "Vc", "mw" and "SG" positive); otherwise
// writes nothing and is refused with noValidCorrelationResult.
Done writeCorrelationResult(Dictionary& component, std::initializer_list<RecordValue> values, CorrelationCode code);

}  // namespace quorvel
