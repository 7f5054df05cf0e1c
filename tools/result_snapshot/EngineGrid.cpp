#include "EngineGrid.h"

#include "EnvelopeLines.h"
#include "Fluids.h"
#include "SnapshotText.h"

#include "calc/CAlphaBetaModelInterface.h"
#include "calc/CPhaseDiagram.h"
#include "numeric/Units.h"
#include "support/engine_access.h"

#include <memory>
#include <variant>

namespace quorvel::snapshot {
namespace {

constexpr double kTemperatures[] = {20, 80, 150, 250};     // degrees Celsius
constexpr double kPressures[] = {1.01325, 30, 120, 300};   // bar

// Each calculation group starts on an interface of its own, so that no result depends on
// what an earlier calculation left in the engine.
std::unique_ptr<CalculationInterface> loaded(const SnapshotFluid& fluid)
{
    auto ci = std::make_unique<CalculationInterface>(fluid.type, fluid.eos);
    ci->setThermodynamicModel(fluid.record);
    return ci;
}

void writeStockTank(SnapshotText& out, const SnapshotFluid& fluid)
{
    const std::string label = fluid.name + " stocktank";
    auto ci = loaded(fluid);
    out.code(label + " separated", ci->calculateGOR().ok());
    out.numbers(label + " GOR", {ci->getGOR().begin(), ci->getGOR().end()});
    out.numbers(label + " API", {ci->getAPI().begin(), ci->getAPI().end()});
    out.number(label + " CH4", ci->getCH4());
    out.number(label + " C7plus", ci->getStockTankC7plus());
    out.number(label + " mwC7plus", ci->getMwC7plus());
    out.number(label + " SGC7plus", ci->getSGC7plus());
    out.text(label + " translationNote", ci->translationNote().value_or(std::string()));
    if (!ci->lastStockTank())
        return;
    const Oil::StockTank& t = *ci->lastStockTank();
    out.code(label + " failure", t.separation.failure());
    out.code(label + " state", t.state);
    out.numbers(label + " GOR_SK_range", {t.gor_standing_katz_range.begin(), t.gor_standing_katz_range.end()});
    out.numbers(label + " API_SK_range", {t.api_standing_katz_range.begin(), t.api_standing_katz_range.end()});
    out.numbers(label + " GOR_AK_range", {t.gor_alani_kennedy_range.begin(), t.gor_alani_kennedy_range.end()});
    out.numbers(label + " API_AK_range", {t.api_alani_kennedy_range.begin(), t.api_alani_kennedy_range.end()});
    // A tank of one phase has no phases of a separation.
    const TankPhases none;
    const TankPhases& phases = t.separation.found() ? t.separation.phases() : none;
    out.numbers(label + " x", phases.liquid_composition);
    out.numbers(label + " y", phases.vapour_composition);
    out.number(label + " bulkMw", t.bulk_molar_weight);
    out.number(label + " liquidMw", phases.liquid_molar_weight);
    out.number(label + " liquidMolarVolume", t.liquid_molar_volume);
    out.number(label + " liquidDensity", t.liquid_density);
    out.number(label + " translatedLiquidDensity", t.translated_liquid_density);
    out.number(label + " liquidDensitySK", t.liquid_density_standing_katz.value);
    out.number(label + " liquidDensityAK", t.liquid_density_alani_kennedy.value);
    out.number(label + " gasVolumeFraction", phases.volumetric_gas_fraction);
    out.number(label + " gasVolumeFractionSK", phases.volumetric_gas_fraction_standing_katz);
    out.number(label + " gasVolumeFractionAK", phases.volumetric_gas_fraction_alani_kennedy);
    out.number(label + " liquidC7plus", phases.liquid_c7plus.fraction);
    out.number(label + " liquidMwC7plus", phases.liquid_c7plus.molar_weight);
    out.number(label + " liquidSGC7plus", phases.liquid_c7plus.specific_gravity);
    out.number(label + " dorvaneVolume", t.dorvane_translation_volume);
    out.code(label + " dorvaneOutcome", t.dorvane_translation_outcome);
}

// How the snapshots write a saturation point there is none of.
constexpr double kNoSaturationPoint = -10000;

void writeSaturation(SnapshotText& out, const SnapshotFluid& fluid, double T)
{
    const std::string label = fluid.name + " " + at("T", T);
    for (const SaturationKind kind : {SaturationKind::bubblePoint, SaturationKind::dewPoint}) {
        const Outcome<Pressure> P = loaded(fluid)->calculateSaturation(Temperature::fromCelsius(T), kind);
        out.number(label + (kind == SaturationKind::bubblePoint ? " bubblePressure" : " dewPressure"),
                   P ? P->bar() : kNoSaturationPoint);
    }
}

// The flash through the calculation interface: outcome, phase volumes, densities and compositions.
void writeInterfaceFlash(SnapshotText& out, const std::string& label, const SnapshotFluid& fluid, double T, double P)
{
    auto ci = loaded(fluid);
    const Oil::FlashResult flash = ci->flash(Temperature::fromCelsius(T), Pressure::fromBar(P));
    // Coded 0 two phases, 1 one phase, 2 no answer.
    out.code(label + " flash", flash.twoPhases() ? 0 : flash.onePhase() ? 1 : 2);
    if (!flash.twoPhases())
        return;
    out.number(label + " liquidVolume", flash->volumes.liquid.molar_volume);
    out.number(label + " liquidDensity", flash->volumes.liquid.density);
    out.number(label + " vapourVolume", flash->volumes.vapour.molar_volume);
    out.number(label + " vapourDensity", flash->volumes.vapour.density);
    out.number(label + " bubbleVolumeFraction", flash->volumes.volumetric_vapour_fraction);
    out.numbers(label + " x", flash->liquid_composition);
    out.numbers(label + " y", flash->vapour_composition);
    FluidRecord liquid;
    out.code(label + " recoveredLiquid", ci->recuperateFlashedFluid(liquid, phase_kind::liquid).ok());
}

// The engine's flash as a value, with the formation volume factors of its phases.
void writeEngineFlash(SnapshotText& out, const std::string& label, const SnapshotFluid& fluid, double T, double P)
{
    auto ci = loaded(fluid);
    Oil& oil = *engineOf(*ci);
    const Oil::FlashResult flash = oil.flash(Temperature::fromCelsius(T), Pressure::fromBar(P));
    out.code(label + " engineFlash", flash.twoPhases() ? equilibrium_failure::none : flash.failure());
    if (!flash.twoPhases())
        return;
    out.number(label + " molarGasFraction", flash->molar_gas_fraction);
    out.number(label + " massGasFraction", flash->mass_gas_fraction);
    out.numbers(label + " volumetricGasFraction",
                {flash->volumetric_gas_fraction.begin(), flash->volumetric_gas_fraction.end()});
    out.number(label + " gasZ", flash->gas_compressibility_factor);
    const Oil::FormationVolumeFactors factors = oil.formationVolumeFactors();
    out.number(label + " Bo", factors.Bo);
    out.number(label + " Bg", factors.Bg);
}

void writeBulkDensities(SnapshotText& out, const std::string& label, const SnapshotFluid& fluid, double T, double P)
{
    for (const auto& [name, model] : {std::pair{"liquidModel", PhaseModel::liquid}, {"vapourModel", PhaseModel::vapour}}) {
        auto ci = loaded(fluid);
        const std::string bulk = label + " bulk " + name;
        const Oil::BulkProperties properties = ci->calculateBulkDensity(Temperature::fromCelsius(T), Pressure::fromBar(P), model);
        out.code(bulk + " found", properties.densityFound());
        out.number(bulk + " density", properties.density);
        out.number(bulk + " densitySK", properties.density_standing_katz);
        out.number(bulk + " densityAK", properties.density_alani_kennedy);
    }
}

void writeEnvelope(SnapshotText& out, const SnapshotFluid& fluid)
{
    auto ci = loaded(fluid);
    writeEnvelopeLines(out, fluid.name + " envelope", ci->calculateImmiscibilityLoop(fluid.record));
}

void writeFluid(SnapshotText& out, const SnapshotFluid& fluid)
{
    out.section(fluid.name);
    auto ci = loaded(fluid);
    out.code(fluid.name + " loaded", ci->isLoaded());
    if (!ci->isLoaded())
        return;
    std::vector<double> feed;
    for (int i = 0; i < ci->getNumberOfComponents(); ++i)
        feed.push_back(ci->getIsoplethComposition(i));
    out.numbers(fluid.name + " feed", feed);
    out.number(fluid.name + " C7plus", ci->getC7plus());
    writeStockTank(out, fluid);
    for (const double T : kTemperatures) {
        writeSaturation(out, fluid, T);
        for (const double P : kPressures) {
            const std::string label = fluid.name + " " + at("T", T) + " " + at("P", P);
            writeInterfaceFlash(out, label, fluid, T, P);
            writeEngineFlash(out, label, fluid, T, P);
            writeBulkDensities(out, label, fluid, T, P);
        }
    }
    writeEnvelope(out, fluid);
}

// An inclusion of the alpha-beta curves: Th and Tv in degrees Celsius, Fv and gases in percent.
struct CurveInclusion {
    const char* name;
    double Th, Tv, Fv, CO2;
    Homogenisation homog;
};

constexpr CurveInclusion kCurveInclusions[] = {
    {"liquid_Th100_Fv10", 100, 20, 10, 0, Homogenisation::toLiquid},
    {"liquid_Th140_Fv15_CO2", 140, 20, 15, 2, Homogenisation::toLiquid},
    {"vapour_Th250_Fv60", 250, 20, 60, 0, Homogenisation::toVapour},
};

constexpr int kMaximumCurveSteps = 2000;

void writeAlphaBetaCurve(SnapshotText& out, const CurveInclusion& inclusion)
{
    const std::string label = std::string("curve ") + inclusion.name;
    CAlphaBetaModelInterface model;
    model.setInputParameters(Temperature::fromCelsius(inclusion.Th), Temperature::fromCelsius(inclusion.Tv), inclusion.Fv, inclusion.CO2, 0, 0, inclusion.homog);
    const FirstCurvePoint first = model.firstAlphaBeta();
    out.code(label + " first", first ? equilibrium_failure::none : first.failure());
    if (!first)
        return;
    int point = 0;
    const auto writePoint = [&](const AlphaBetaPoint& p) {
        const std::string at = label + " point" + std::to_string(point++);
        out.numbers(at, {p.alpha, p.beta, p.pressure.bar()});
    };
    writePoint(first.value());
    equilibrium_failure lastFailure = equilibrium_failure::none;
    for (int step = 0; step < kMaximumCurveSteps; ++step) {
        const NextCurvePoint next = model.nextAlphaBeta();
        lastFailure = next ? equilibrium_failure::none : next.failure().failure();
        if (!next && !next.failure().retries())
            break;
        if (next)
            writePoint(next.value());
    }
    out.code(label + " lastFailure", lastFailure);
}

}  // namespace

bool writeEngineGrid(const QString& path)
{
    SnapshotText out(path);
    if (!out.isOpen())
        return false;
    for (const SnapshotFluid& fluid : snapshotFluids())
        writeFluid(out, fluid);
    out.section("alpha-beta curves");
    for (const CurveInclusion& inclusion : kCurveInclusions)
        writeAlphaBetaCurve(out, inclusion);
    return true;
}

}  // namespace quorvel::snapshot
