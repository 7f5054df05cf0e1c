#pragma once
// The entry to component characterisation: correlation codes carried out on a component
// record, component naming, the whole-fluid correlation and McCain's classification.

#include "calc/CalculationNotes.h"
#include "characterisation/BulkPropertyCorrelations.h"
#include "characterisation/CarbonNumberCorrelations.h"
#include "characterisation/ComponentRecord.h"
#include "characterisation/SpeciesIdentifier.h"
#include "records/PropertySources.h"
#include "thermo/CorrelationCodes.h"

#include <QList>

namespace quorvel {

// Applies one correlation (0 to 16) or a set (101 to 117, in its order) to the record in
// place; any other code changes nothing (unknownCorrelationCode). A set either completes or,
// when one of its correlations leaves the record unchanged, is undone as a whole (that
// correlation's refusal is answered). After a set "corr" holds the code of its last correlation.
Done applyCorrelation(Dictionary& component, CorrelationCode code);

// The correlations a set (101 to 117) runs, in their order; empty for any other code.
QList<CorrelationCode> correlationsOfSet(CorrelationCode set);

// What a user reads for a correlation code: the authors of a single correlation
// ("Riazi-Daubert"), or what a set runs in its order ("Riazi-Daubert, then Edmister");
// "correlation <n>" for a number of no correlation.
QString correlationTitle(CorrelationCode code);

// What a user reads for a source of records/PropertySources.h: "typed", "built-in data of C1",
// "Winn", "imported from a file", ...
QString propertySourceTitle(const QString& source);
// The source of one of the component's properties, in words: the one recorded, or for a record
// that recorded none (an older file) the one its name and correlation give where they give the
// value it holds; "not recorded" otherwise.
QString propertySourceText(const Dictionary& component, const QString& key);
// Each property the component holds after its source, grouped by source in the order of
// sourcedPropertyKeys(): "typed (Mw, SG); Riazi-Daubert (Tc, Pc, Vc, Tb); Edmister (omega)".
QString propertySourcesText(const Dictionary& component);

// Stores "name" and its "nc"; the eleven light species get their built-in data and
// "corr" = code, any other name is characterised by applyCorrelation(code), whose refusal is
// answered (the name and "nc" are stored all the same).
Done setComponentName(const QString& name, Dictionary& component, CorrelationCode code);

// Applies the code to each heavy component of the fluid's "components" ("nc" above 6,
// iC4 and iC5 excepted, which keep their built-in data). Each component that the code
// leaves unchanged is reported to notes; answers their number.
int applyFluidCorrelation(const Dictionary& fluid, CorrelationCode code, const NoteSink& notes);

// The names of the fluid's components that name no species the program knows ("O2"): the
// calculations take them for heavy fractions, counted in the C7+ and in McCain's class.
QStringList unknownSpeciesNames(const Dictionary& fluid);

// McCain's class of the fluid's composition: "Low shrinkage oil", "Ordinary black oil",
// "Volatile oil", "Dry gas" or "Gas condensate"; "not calculated" for a fluid of no amount.
QString getMcCainFluidType(const Dictionary& fluid);

}  // namespace quorvel
