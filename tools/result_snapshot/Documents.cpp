/*
 * Fills the shown documents with fixed content and saves each into the folder given: a phase
 * diagram, an alpha-beta plot, a fluid model and an inclusion list. The phase diagram gets three
 * envelopes with isochores and trapping lines on them. The alpha-beta plot gets two curves and two
 * markers. The fluid model gets three fluids, and the inclusion list gets three inclusions. The
 * saved results are gathered in SnapshotDocuments.
 */
#include "Documents.h"

#include "Fluids.h"
#include "ShownDocuments.h"

#include "app/AlphaBetaTurn.h"
#include "app/CAlphaBetaPlotDocument.h"
#include "app/CCQuorvelDocumentController.h"
#include "app/CFluidModelDataDocument.h"
#include "app/CInclusionDataDocument.h"
#include "app/CPhaseDiagDocument.h"
#include "app/DocumentTypes.h"
#include "app/InclusionRecord.h"
#include "records/InclusionRecordKeys.h"
#include "calc/support/TestFluids.h"
#include "numeric/Units.h"
#include "platform/FileChooser.h"

#include <QCoreApplication>
#include <QDir>

#include <functional>

namespace quorvel::snapshot {

namespace {

void addPhaseDiagrams(CPhaseDiagDocument& document)
{
    FluidRecord alphaBeta = alphaBetaRecord(0.5, 0.2);
    // Only the first envelope's record carries an inclusion, FI-1.
    alphaBeta.setValue("inclusion", Dictionary{{"name", "FI-1"}});
    document.calculateImmiscibilityLoop(alphaBeta);
    document.calculateImmiscibilityLoop(alphaBetaRecord(0.7, 0.1, 0.02, 0.01, 0));
    FluidRecord oil = test::fluidRecord(code_number(FluidType::componentList), test::nineComponentOil());
    oil.setValue("name", "Oil 9");
    document.calculateImmiscibilityLoop(oil);

    struct Isochore {
        std::size_t diagram;
        const char* inclusion;
        double Th;
        Homogenisation homog;
        double trappingT;  // degrees Celsius, 0 for no trapping line
    };
    // diagram indexes the envelopes in the order they were calculated above: 0 for alpha 0.5 beta
    // 0.2, 1 for alpha 0.7 beta 0.1, and 2 for the nine-component oil.
    const Isochore isochores[] = {
        {0, "FI-1", 100, Homogenisation::toLiquid, 150}, {0, "FI-2", 90, Homogenisation::toLiquid, 0},
        {0, "FI-3", 120, Homogenisation::toVapour, 0},   {1, "FI-4", 230, Homogenisation::toLiquid, 280},
        {1, "FI-5", 250, Homogenisation::toVapour, 0},   {2, "FI-6", 120, Homogenisation::toLiquid, 200},
    };
    for (const Isochore& isochore : isochores) {
        // A refused envelope leaves fewer diagrams, so its isochores are skipped rather than
        // indexed past the end.
        if (isochore.diagram >= document.phaseDiagrams().size())
            continue;
        IsochorPtr onePhase;
        document.calculateIsochor(document.phaseDiagrams()[isochore.diagram], Dictionary{{"name", isochore.inclusion}},
                                  isochore.Th, isochore.homog, &onePhase, 0);
        // A trapping line needs both a one-phase isochore and a trapping temperature above 0.
        if (onePhase && isochore.trappingT > 0)
            document.addTrappingLineTo(onePhase, isochore.trappingT);
    }
}

void addAlphaBetaCurves(CAlphaBetaPlotDocument& document)
{
    // Temperatures are given in kelvin, as degrees Celsius plus this offset, so 100 + zero is 100
    // °C.
    const double zero = units::kKelvinOffset;
    document.prepareCalculation(100 + zero, 20 + zero, 0.10, 0, 0, 0, Homogenisation::toLiquid, "FI-1", std::nullopt);
    runAlphaBetaCurve(document);
    document.prepareCalculation(140 + zero, 20 + zero, 0.15, 0.02, 0, 0, Homogenisation::toLiquid, "FI-2", std::nullopt);
    runAlphaBetaCurve(document);
    // Only the first marker refers to a curve, the first one, and it is set only when a curve was
    // made.
    if (!document.alphaBetaCurves().isEmpty())
        document.setAlphaBetaMarker(0.6, 0.2, 0, 0, 0, 0, document.alphaBetaCurves().at(0).toDictionary());
    document.setAlphaBetaMarker(0.8, 0.3, 2, 1, 0, 0, std::nullopt);
    document.setShowLabels(true);
}

void addFluids(CFluidModelDataDocument& document)
{
    // Both are sound compositions; a refused one would show as a fluid missing from the snapshot.
    (void)document.generateFluidFromAlphaBetaModel(0.5, 0.2, 0, 0, 0);
    (void)document.generateFluidFromAlphaBetaModel(0.7, 0.1, 0.02, 0.01, 0);
    FluidRecord oil = test::fluidRecord(code_number(FluidType::componentList), test::nineComponentOil());
    oil.setValue("name", "Oil 9");
    document.fluids().append(oil);
}

// Built from UTF-8 so the non-ASCII letter comes through intact.
const QString kInclusionComment = QString::fromUtf8("Quartz, zone \u00e9");

void addInclusions(CInclusionDataDocument& document)
{
    Dictionary first = inclusionRecord("FI-1", 100, homogvalue::liquid, 10, 0, kInclusionComment);
    // FI-1 alone gets user volume points, two of them.
    first.arrayValue(inclusionkey::volumes).append(newVolumePoint(-5.5, 12.25, VolumeCode::User));
    first.arrayValue(inclusionkey::volumes).append(newVolumePoint(60, 6.5, VolumeCode::User));
    document.getInclusions().append(first);
    document.getInclusions().append(inclusionRecord("FI-2", 140, homogvalue::liquid, 15, 2, kInclusionComment));
    document.getInclusions().append(inclusionRecord("FI-3", 250, homogvalue::gas, 60, 0, kInclusionComment));
}

}  // namespace

SnapshotDocuments saveDocuments(CCQuorvelDocumentController& controller, PresetFileChooser& chooser,
                                const QString& folder)
{
    const QDir dir(folder);
    SnapshotDocuments made;
    // The phase diagram and alpha-beta plot are filled and saved only when a shown document is
    // found. The other two pass their fill function to shownDocument and hand its result straight
    // to savedAs.
    if (auto* document = shownDocument<CPhaseDiagDocument>(controller, DocumentTypes::PhaseDiagram)) {
        addPhaseDiagrams(*document);
        made.phaseDiagram = savedAs(document, chooser, dir.filePath("phase_diagram.ptd"));
    }
    if (auto* document = shownDocument<CAlphaBetaPlotDocument>(controller, DocumentTypes::AlphaBetaPlot)) {
        addAlphaBetaCurves(*document);
        made.alphaBeta = savedAs(document, chooser, dir.filePath("alpha_beta.abp"));
    }
    made.fluidModel = savedAs(shownDocument<CFluidModelDataDocument>(controller, DocumentTypes::FluidModel, addFluids),
                              chooser, dir.filePath("fluid_model.flu"));
    made.inclusions = savedAs(
        shownDocument<CInclusionDataDocument>(controller, DocumentTypes::InclusionData, addInclusions), chooser,
        dir.filePath("inclusions.inc"));
    settle();
    return made;
}

}  // namespace quorvel::snapshot
