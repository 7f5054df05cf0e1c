// Writes the example documents of the Help menu into a folder (the source tree's examples/):
// the fifth SPE comparative solution project's oil as a fluid model and as a phase diagram
// with an isochore and a trapping line, inclusion data, and an alpha-beta plot, each made
// with the program's own engine and saved through Save As.
// Usage: generate_example_documents <output folder>
#include "result_snapshot/ShownDocuments.h"

#include "app/AlphaBetaTurn.h"
#include "app/CAlphaBetaPlotDocument.h"
#include "app/CFluidModelDataDocument.h"
#include "app/CInclusionDataDocument.h"
#include "app/CPhaseDiagDocument.h"
#include "app/DocumentTypes.h"
#include "app/ExampleDocuments.h"
#include "app/InclusionRecord.h"
#include "characterisation/Correlations.h"
#include "editor/FluidModelController.h"
#include "panels/InstalledPanels.h"
#include "numeric/Units.h"
#include "records/FluidRecordKeys.h"
#include "records/InclusionRecordKeys.h"
#include "thermo/FluidType.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace {

using namespace quorvel;
using snapshot::inclusionRecord;
using snapshot::runAlphaBetaCurve;

// Killough and Kossack (1987), the fifth SPE comparative solution project: C1 50, C3 3, C6 7,
// C10 20, C15 15, C20 5 mole %, bubble point near 2,300 psia at 160 °F.
FluidRecord spe5Oil()
{
    const std::pair<const char*, double> moles[]{{"C1", 50}, {"C3", 3}, {"C6", 7}, {"C10", 20}, {"C15", 15}, {"C20", 5}};
    Array components;
    for (const auto& [name, mole] : moles) {
        ComponentRecord component;
        (void)setComponentName(QString::fromLatin1(name), component, CorrelationCode::jianzhong0);
        component.setValue(componentkey::mole, mole);
        components.append(component);
    }
    return FluidRecord{{fluidkey::name, QStringLiteral("SPE5 oil")},
                       {fluidkey::comment, QStringLiteral("Killough and Kossack (1987), fifth SPE comparative "
                                                          "solution project; bubble point near 158 bar at 71.1 \u00b0C")},
                       {fluidkey::fluidType, code_number(FluidType::componentList)},
                       {fluidkey::eos, QStringLiteral("PR")},
                       {fluidkey::components, components}};
}

void addFluids(CFluidModelDataDocument& document)
{
    document.fluids().append(spe5Oil());
    document.generateFluidFromAlphaBetaModel(0.5, 0.2, 0, 0, 0);
}

void addPhaseDiagram(CPhaseDiagDocument& document)
{
    document.calculateImmiscibilityLoop(spe5Oil());
    if (document.phaseDiagrams().empty())
        return;
    IsochorPtr onePhase;
    document.calculateIsochor(document.phaseDiagrams().front(), Dictionary{{"name", "FI-1"}}, 60,
                              Homogenisation::toLiquid, &onePhase, 0);
    if (onePhase)
        document.addTrappingLineTo(onePhase, 120);
}

void addInclusions(CInclusionDataDocument& document)
{
    Dictionary first = inclusionRecord("FI-1", 60, homogvalue::liquid, 8, 0, QStringLiteral("Quartz overgrowth, primary"));
    first.arrayValue(inclusionkey::volumes).append(newVolumePoint(20, 8, VolumeCode::User));
    first.arrayValue(inclusionkey::volumes).append(newVolumePoint(45, 4, VolumeCode::User));
    document.getInclusions().append(first);
    document.getInclusions().append(
        inclusionRecord("FI-2", 95, homogvalue::liquid, 12, 0, QStringLiteral("Healed fracture, secondary")));
    document.getInclusions().append(inclusionRecord("FI-3", 140, homogvalue::liquid, 20, 0, QStringLiteral("Calcite cement")));
}

void addAlphaBetaCurves(CAlphaBetaPlotDocument& document)
{
    const double zero = units::kKelvinOffset;
    document.prepareCalculation(60 + zero, 20 + zero, 0.08, 0, 0, 0, Homogenisation::toLiquid, "FI-1", std::nullopt);
    runAlphaBetaCurve(document);
    document.prepareCalculation(95 + zero, 20 + zero, 0.12, 0, 0, 0, Homogenisation::toLiquid, "FI-2", std::nullopt);
    runAlphaBetaCurve(document);
    document.setShowLabels(true);
}

const ExampleDocument& exampleOf(const QString& type)
{
    for (const ExampleDocument& example : exampleDocuments())
        if (example.type == type)
            return example;
    return exampleDocuments().front();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    RecordingAlertService alerts;
    PresetFileChooser chooser;
    installFluidModelEditor();
    installInspectorPanels();
    CCQuorvelDocumentController controller;
    using namespace snapshot;
    const auto path = [&](const QString& type) { return out.filePath(exampleOf(type).fileName); };

    bool ok = savedAs(shownDocument<CFluidModelDataDocument>(controller, DocumentTypes::FluidModel, addFluids), chooser,
                      path(DocumentTypes::FluidModel));
    ok = savedAs(shownDocument<CInclusionDataDocument>(controller, DocumentTypes::InclusionData, addInclusions),
                 chooser, path(DocumentTypes::InclusionData))
         && ok;
    auto* diagram = shownDocument<CPhaseDiagDocument>(controller, DocumentTypes::PhaseDiagram);
    if (diagram)
        addPhaseDiagram(*diagram);
    ok = savedAs(diagram, chooser, path(DocumentTypes::PhaseDiagram)) && ok;
    auto* plot = shownDocument<CAlphaBetaPlotDocument>(controller, DocumentTypes::AlphaBetaPlot);
    if (plot)
        addAlphaBetaCurves(*plot);
    ok = savedAs(plot, chooser, path(DocumentTypes::AlphaBetaPlot)) && ok;
    for (const Alert& alert : alerts.alerts())
        std::fprintf(stderr, "alert: %s\n", qPrintable(alert.message));
    return ok && alerts.alerts().isEmpty() ? 0 : 1;
}
