#pragma once

#include <QString>

namespace quorvel {
class CAlphaBetaPlotDocument;
class CCQuorvelDocumentController;
class CFluidModelDataDocument;
class CInclusionDataDocument;
class CPhaseDiagDocument;
class PresetFileChooser;
}  // namespace quorvel

namespace quorvel::snapshot {

// The documents of the snapshot, left open for the renders and the logs.
struct SnapshotDocuments {
    CPhaseDiagDocument* phaseDiagram = nullptr;
    CAlphaBetaPlotDocument* alphaBeta = nullptr;
    CFluidModelDataDocument* fluidModel = nullptr;
    CInclusionDataDocument* inclusions = nullptr;
};

// One document of each type built on the real engine as a user builds it (envelopes,
// isochores and a trapping line; alpha-beta curves and a marker; fluids generated from the
// alpha-beta model; inclusions with volume points), each saved through Save As into `folder`.
// Null members for documents that could not be made or saved.
SnapshotDocuments saveDocuments(CCQuorvelDocumentController& controller, PresetFileChooser& chooser,
                                const QString& folder);

}  // namespace quorvel::snapshot
