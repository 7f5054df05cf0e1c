#pragma once
// The application's document types, matched exactly by name, their extensions, and the
// entries at the root of each type's archive, by which a file shows which type it holds.

#include "records/Outcome.h"
#include "records/Value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel::DocumentTypes {

inline const QString PhaseDiagram = QStringLiteral("Quorvel Phase Diagram");
inline const QString FluidModel = QStringLiteral("Quorvel Fluid Model");
inline const QString AlphaBetaCorrelation = QStringLiteral("Quorvel Alpha-Beta Correlation");
inline const QString AlphaBetaPlot = QStringLiteral("Quorvel Alpha-Beta Plot");
inline const QString InclusionData = QStringLiteral("Quorvel Inclusion Data");
inline const QString SplashWindow = QStringLiteral("Quorvel Splash Window");

inline const QString PhaseDiagramExtension = QStringLiteral("ptd");
inline const QString FluidModelExtension = QStringLiteral("flu");
inline const QString AlphaBetaCorrelationExtension = QStringLiteral("abe");
inline const QString AlphaBetaPlotExtension = QStringLiteral("abp");
inline const QString InclusionDataExtension = QStringLiteral("inc");

// The entries at the roots of the archives.
namespace rootkey {
inline const QString phaseDiagrams = QStringLiteral("phaseDiagrams");
inline const QString plotFormat = QStringLiteral("plotFormat");
inline const QString fluids = QStringLiteral("fluids");
inline const QString curves = QStringLiteral("curves");
inline const QString points = QStringLiteral("points");
inline const QString correlations = QStringLiteral("correlations");
inline const QString inclusions = QStringLiteral("InclusionsArray");
// Optional: a phase-diagram document's aqueous isopleths, plain dictionaries of aqueouskey.
inline const QString aqueousIsopleths = QStringLiteral("aqueousIsopleths");
}  // namespace rootkey

namespace aqueouskey {
inline const QString name = QStringLiteral("name");  // written for other readers; made again from the molalities
inline const QString methaneMolality = QStringLiteral("CH4Molality");  // mol/kg of water
inline const QString naclMolality = QStringLiteral("NaClMolality");    // mol/kg of water
// Optional: the isopleth's curve as it was computed, a dictionary of aqueouscurvekey. A reader
// that finds none, or one damaged or not of the entry's brine and the model, computes the curve.
inline const QString curve = QStringLiteral("curve");
}  // namespace aqueouskey

// The curve of an aqueous isopleth: what it was computed from (the brine, under the molality
// keys of aqueouskey, and the model), its points and gaps, and the digest of all of them.
namespace aqueouscurvekey {
inline const QString model = QStringLiteral("model");                  // the model's name
inline const QString modelRevision = QStringLiteral("modelRevision");  // the revision of its isopleths
inline const QString celsius = QStringLiteral("celsius");              // the points' temperatures, degC
inline const QString bar = QStringLiteral("bar");                      // their pressures, bar
inline const QString gapCelsius = QStringLiteral("gapCelsius");        // the temperatures without one, degC
inline const QString digest = QStringLiteral("digest");  // SHA-256 of the above and the brine, hexadecimal
}  // namespace aqueouscurvekey

// The entries an archive of the type holds at its root, every one of them.
QStringList rootKeysOfType(const QString& type);

// The type whose entries the archive holds at its root; empty for data that is no archive of
// the types read from keyed archives.
QString typeOfArchive(const QByteArray& data);

// The root values of an archive of the type. A file holding another type's entries instead
// is refused naming the type it is and the one expected.
Outcome<Dictionary> unarchiveRootsOfType(const QByteArray& data, const QString& type);

}  // namespace quorvel::DocumentTypes
