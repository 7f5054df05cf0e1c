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
#include "numeric/Quantities.h"
#include "numeric/Units.h"
#include "records/FluidRecordKeys.h"
#include "records/InclusionRecordKeys.h"
#include "records/PropertySources.h"
#include "records/TypedKij.h"
#include "thermo/FluidType.h"

#include <QApplication>
#include <QDir>

#include <cmath>
#include <cstdio>
#include <tuple>

namespace {

using namespace quorvel;
using snapshot::inclusionRecord;
using snapshot::runAlphaBetaCurve;

// Killough and Kossack, "Fifth SPE Comparative Solution Project: Evaluation of Miscible Flood
// Simulators", SPE 16000 (1987), Tables 2 and 3: the oil's mole percents and, for each
// component, its molar weight, critical temperature (degrees Rankine), critical pressure
// (psia), acentric factor and critical compressibility (its Vc = Zc R Tc / Pc); Peng-Robinson
// with the published interaction coefficients (those not listed are 0). Published bubble point
// 2302.3 psia at 160 degrees Fahrenheit. Tb and SG, which the paper does not give, keep the
// built-in data and the carbon-number correlation.
struct PublishedComponent
{
    const char* name;
    double mole, mw, tcRankine, pcPsia, omega, zc;
};
constexpr PublishedComponent kSpe5[]{
    {"C1", 50, 16.04, 343.0, 667.8, 0.0130, 0.290},   {"C3", 3, 44.10, 665.7, 616.3, 0.1524, 0.277},
    {"C6", 7, 86.18, 913.4, 436.9, 0.3007, 0.264},    {"C10", 20, 142.29, 1111.8, 304.0, 0.4885, 0.257},
    {"C15", 15, 206.0, 1270.0, 200.0, 0.6500, 0.245}, {"C20", 5, 282.0, 1380.0, 162.0, 0.8500, 0.235}};
constexpr std::tuple<const char*, const char*, double> kSpe5Kij[]{
    {"C1", "C15", 0.05}, {"C1", "C20", 0.05}, {"C3", "C15", 0.005}, {"C3", "C20", 0.005}};
constexpr double kGasConstant = 8.314472;         // J/(mol K)
constexpr double kBarPerPsia = 0.06894757293168;  // exact

FluidRecord spe5Oil()
{
    Array components;
    for (const PublishedComponent& published : kSpe5) {
        ComponentRecord component;
        (void)setComponentName(QString::fromLatin1(published.name), component, CorrelationCode::jianzhong0);
        component.setValue(componentkey::mole, published.mole);
        const double tc = published.tcRankine / units::kRankinePerKelvin;  // K
        const double pc = published.pcPsia * kBarPerPsia;                 // bar
        const QList<std::pair<QString, double>> typed{
            {componentkey::mw, published.mw},
            {componentkey::tc, units::celsiusOfKelvin(tc)},
            {componentkey::pc, pc},
            {componentkey::vc, published.zc * kGasConstant * tc / units::pascalOfBar(pc) * units::kCm3PerCubicMetre},
            {componentkey::omega, published.omega}};
        for (const auto& [key, value] : typed) {
            component.setValue(key, value);
            setPropertySource(component, key, sourcevalue::typed);
        }
        components.append(component);
    }
    FluidRecord oil{{fluidkey::name, QStringLiteral("SPE5 oil")},
                    {fluidkey::comment, QStringLiteral("Killough and Kossack (1987), fifth SPE comparative solution "
                                                       "project (SPE 16000): published Mw, Tc, Pc, omega, Zc and kij; "
                                                       "published bubble point 2302.3 psia (158.74 bar) at 160 \u00b0F "
                                                       "(71.11 \u00b0C)")},
                    {fluidkey::fluidType, code_number(FluidType::componentList)},
                    {fluidkey::eos, QStringLiteral("PR")},
                    {fluidkey::components, components}};
    // Every pair as published, the zeros too: none takes the correlation's.
    for (std::size_t i = 0; i < std::size(kSpe5); ++i)
        for (std::size_t j = i + 1; j < std::size(kSpe5); ++j)
            oil.setValue(fluidkey::kij, kijListWith(oil, kSpe5[i].name, kSpe5[j].name, 0.0));
    for (const auto& [first, second, kij] : kSpe5Kij)
        oil.setValue(fluidkey::kij, kijListWith(oil, first, second, kij));
    return oil;
}

void addFluids(CFluidModelDataDocument& document)
{
    document.fluids().append(spe5Oil());
    (void)document.generateFluidFromAlphaBetaModel(0.5, 0.2, 0, 0, 0);  // a sound composition
    // Named after the model's parameters, not "New".
    Dictionary generated = document.fluids().at(document.fluids().size() - 1).toDictionary();
    generated.setValue(fluidkey::name, QStringLiteral("Alpha-beta oil (alpha 0.5, beta 0.2)"));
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

// Inclusions read at 20 °C, their bubbles shrinking as they are heated until they vanish at Th: the
// readings between lie on the straight line from the first reading to Th, a little below it
// (a bubble shrinks faster near Th).
void addInclusions(CInclusionDataDocument& document)
{
    const struct
    {
        const char* name;
        double Th, Fv;
        const char* comment;
    } measured[]{{"FI-1", 60, 8, "Quartz overgrowth, primary"},
                 {"FI-2", 95, 12, "Healed fracture, secondary"},
                 {"FI-3", 140, 20, "Calcite cement"}};
    for (const auto& inclusion : measured) {
        Dictionary record = inclusionRecord(inclusion.name, inclusion.Th, homogvalue::liquid, inclusion.Fv, 0,
                                            QString::fromLatin1(inclusion.comment));
        const double Tv = record.doubleValue(inclusionkey::Tv);
        for (const double share : {0.25, 0.5, 0.75}) {
            const double T = Tv + share * (inclusion.Th - Tv);
            const double Fv = inclusion.Fv * (1 - share) * (1 - 0.1 * share);
            record.arrayValue(inclusionkey::volumes).append(newVolumePoint(std::round(T), std::round(10 * Fv) / 10, VolumeCode::User));
        }
        sortVolumes(record.arrayValue(inclusionkey::volumes));
        document.getInclusions().append(record);
    }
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
