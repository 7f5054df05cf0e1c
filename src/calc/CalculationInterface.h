#pragma once

#include "calc/CalculationNotes.h"
#include "numeric/Progress.h"
#include "numeric/Quantities.h"
#include "records/FluidRecordKeys.h"
#include "records/Outcome.h"
#include "records/Value.h"
#include "thermo/ClaCubic0.h"
#include "thermo/Oil.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quorvel {

class CIsochor;
class CPhaseDiagram;

// A fluid record ("fluidType", "components", the alpha-beta keys, ...) and one entry of its
// "components" array ("name", "nc", "mole", "mw", "SG", "Tc", "Tb", "Pc", "Vc", "omega",
// "corr", optionally "slope"). Record units: degrees Celsius, bar, cm3/mol, mole percent.
using FluidRecord = Dictionary;
using ComponentRecord = Dictionary;
// An inclusion of the inclusion-data document; the isochores read only its "name".
using InclusionRecord = Dictionary;

// How a value that could not be computed shows in reports and panels.
inline constexpr const char* kNotAvailableText = "not available";

// A saturation pressure found, and what the log says beside it (which of two dew points it
// is), or nothing.
struct SaturationPressure {
    Pressure pressure = Pressure::fromPascal(0);
    QString note;
};

// Result of a next-point step of an envelope or isochore continuation.
enum class step_code : std::int8_t {
    new_point = 0,
    retry = 1,               // retried with a halved step (envelope only)
    failed = -1,             // the curve is abandoned
    end_of_curve = -2,       // a limit was passed; the point belongs to the curve
    liquid_liquid_gas = -3,  // two distinct liquids met (envelope only)
};

// How an envelope trace ended: end_of_curve where every trace reached the ends of its range,
// failed where one stopped short, or the failure of the first point where none started.
using EnvelopeEnd = std::variant<equilibrium_failure, step_code>;

// Where a second liquid breaks a branch of the envelope: the last point drawn before the break
// (from) and the first after it (to), in the branch's order.
struct ThreePhaseStretch
{
    Temperature fromT;
    Pressure fromP;
    Temperature toT;
    Pressure toP;
};

// A place on an envelope.
struct EnvelopePlace
{
    Temperature T;
    Pressure P;
};

// How an envelope trace ended, and where a second liquid breaks its branches.
struct EnvelopeTrace
{
    EnvelopeEnd end;
    bool metLiquidLiquidGas = false;  // a second liquid stops the bubble-point branch, nothing goes on above
    std::optional<EnvelopePlace> liquidLiquidGasAt{};  // the last bubble point drawn there
    // Each break of the bubble-point branch where a second liquid appears and the branch goes on
    // above it, from the coldest.
    std::vector<ThreePhaseStretch> bubbleBreaks{};
    // Where the bubble-point branch starts above bubble points whose liquid splits in two when
    // compressed: the first of them (from) and the branch's first point (to).
    std::optional<ThreePhaseStretch> threePhasesAtStart{};
    // The same breaks of the dew-point branch.
    std::vector<ThreePhaseStretch> dewBreaks{};
    // Where a second liquid stops the dew-point branch.
    std::optional<EnvelopePlace> secondLiquidOnDewBranch{};
};

// A traced envelope: its diagram and how the trace went.
struct Envelope : EnvelopeTrace
{
    std::shared_ptr<CPhaseDiagram> diagram;
};

// What the log and the alert say when the liquid branch ran into a liquid-liquid-gas region.
QString liquidLiquidGasSentence(const std::optional<EnvelopePlace>& at);

// What the log says of a flash: why it gave no two phases, or that a third phase appears,
// naming the state with the numbers in the reader's locale; none for a plain answer and for a
// feed that is one phase.
[[nodiscard]] std::optional<QString> flashNote(const Oil::FlashResult& flash);

// The isochores of an inclusion, both appended to their diagram's lists.
struct Isochores
{
    std::shared_ptr<CIsochor> monophasic;
    std::shared_ptr<CIsochor> biphasic;
    // The two-phase isochore holds the homogenisation point alone: no two-phase state was
    // found below it (the notes say so).
    bool homogenisationPointOnly = false;
};


// The critical volume (cm3/mol) the calculations take for a component: its own, or for one
// without it the alpha-beta model's correlation of its critical temperature and pressure.
[[nodiscard]] double criticalVolumeOf(const ComponentRecord& component);
// Writes one note for each component of the fluid that has no critical volume, naming it and
// the volume the calculations take.
void writeCorrelatedCriticalVolumeNotes(const FluidRecord& fluid, const NoteSink& notes);
// The fluid's typed interaction coefficients as pairs of component indices (the first component
// of each name), the lower index first, in component order; a pair naming a component the fluid
// does not hold, or one component twice, is left out.
[[nodiscard]] std::vector<GivenKaij> givenKaijOf(const FluidRecord& fluid);
// What a report names for the equation of state a fluid of the type is calculated with, and for
// where its interaction coefficients come from.
[[nodiscard]] QString equationOfStateTitle(FluidType type, EquationOfState eos);
[[nodiscard]] QString interactionSourceTitle(FluidType type);
// The interaction coefficients on a the fluid is calculated with (its own equation of state),
// the whole symmetric matrix in component order; none when the engine cannot load the fluid.
[[nodiscard]] std::optional<std::vector<std::vector<double>>> interactionCoefficientsOf(const FluidRecord& fluid);

// The door to the thermodynamic engine for one fluid: owns a liquid-type and a vapour-type
// phase model and the equilibrium object on them, loads a fluid record into them, runs
// point calculations and keeps the stock-tank results callers read back (the property
// reports on it are PropertyReports.h's).
//
// An interface answers calculations only once a fluid is loaded: a component fluid after a
// successful setModelFluid, the alpha-beta fluid from construction on. Without an engine,
// after a record of another fluid type or a refused record, every calculation gives its
// failure value (a refusal, false or not-a-number) without reaching the engine.
class CalculationInterface {
public:
    // What the log should show (a refused fluid, the choices an isochore made) goes to `notes`.
    CalculationInterface(FluidType fluidType, EquationOfState eos, NoteSink notes = NoteSink());
    ~CalculationInterface();
    CalculationInterface(const CalculationInterface&) = delete;
    CalculationInterface& operator=(const CalculationInterface&) = delete;

    // ---- Loading ----
    // Loads a record of the interface's own fluid type; another type is refused with a note.
    void setThermodynamicModel(const FluidRecord& record);
    // Loads the record's components into both phase models and the equilibrium object.
    // Refused, with a note saying why and nothing loaded, for a record the engine cannot
    // take (a component without a positive critical temperature or pressure, an alpha-beta
    // fluid without its 17 components, no engine); refused without a note for a record
    // without components.
    [[nodiscard]] Done setModelFluid(FluidType modelFluidType, const FluidRecord& record);
    // Hands the alpha-beta fields to the alpha-beta model fluid; nothing for other types.
    // Fields whose distribution has a negative or non-finite mole fraction leave nothing
    // loaded, with a note saying why.
    void finalize();
    bool isLoaded() const { return loaded; }

    [[nodiscard]] FluidType getFluidType() const { return fluidType; }
    // Where the interface writes its notes for the log.
    [[nodiscard]] NoteSink& notes() { return mNotes; }
    // Where the phase models take their interaction coefficients on a from: the engine's own
    // (the default) or none, every kij 0. Kept when another fluid is loaded; nothing without
    // an engine.
    void setInteractionCoefficients(InteractionCoefficients source);

    // ---- The engine's phase models: null for a fluid type without an engine ----
    [[nodiscard]] ClaCubic0* liquidModel() const { return liquidPhase.get(); }
    [[nodiscard]] ClaCubic0* vapourModel() const { return vapourPhase.get(); }
    // The phase model of the homogeneous fluid in the last trapping-pressure calculation (not
    // owned; null before one).
    [[nodiscard]] FluidPhase* getCurrentPhase() const { return currentPhase; }

    // ---- Inputs ----
    [[nodiscard]] Homogenisation getHomog() const { return homog; }
    void setHomog(Homogenisation value) { homog = value; }
    bool homogenisesToLiquid() const { return homog == Homogenisation::toLiquid; }
    // The phase model of the fluid homogenised the way `homog` says.
    [[nodiscard]] PhaseModel homogeneousPhaseModel() const
    {
        return homogenisesToLiquid() ? PhaseModel::liquid : PhaseModel::vapour;
    }
    [[nodiscard]] double getBulkVolume() const { return bulkVolume; }  // m3/mol
    void setBulkVolume(double value) { bulkVolume = value; }
    // The alpha-beta fluid; the gases as mole fractions.
    [[nodiscard]] double getAlpha() const { return alpha; }
    void setAlpha(double value) { alpha = value; }
    [[nodiscard]] double getBeta() const { return beta; }
    void setBeta(double value) { beta = value; }
    [[nodiscard]] double getCO2() const { return CO2; }
    void setCO2(double value) { CO2 = value; }
    [[nodiscard]] double getN2() const { return N2; }
    void setN2(double value) { N2 = value; }
    [[nodiscard]] double getH2S() const { return H2S; }
    void setH2S(double value) { H2S = value; }

    // ---- Results ----
    // Stock-tank results of calculateGOR, by method: non-translated PR EOS, Standing-Katz,
    // Alani-Kennedy, translated PR EOS.
    [[nodiscard]] const std::array<double, 4>& getGOR() const { return GOR; }  // Stdm3/Stdm3
    [[nodiscard]] const std::array<double, 4>& getAPI() const { return API; }  // degrees API
    [[nodiscard]] double getCH4() const { return CH4; }                 // mole percent
    // The feed's C7+ part as calculateGOR found it.
    [[nodiscard]] double getStockTankC7plus() const { return C7plus; }  // mole percent
    [[nodiscard]] double getMwC7plus() const { return mwC7plus; }       // g/mol
    [[nodiscard]] double getSGC7plus() const { return SGC7plus; }
    // Everything the last calculateGOR found, when it ran on an engine.
    [[nodiscard]] const std::optional<Oil::StockTank>& lastStockTank() const { return stockTankResults; }

    // ---- The loaded fluid (none or not-a-number without an engine) ----
    int getNumberOfComponents() const;
    double getIsoplethComposition(int i) const;  // feed mole fraction
    double getC7plus() const;                    // mole percent of the feed

    // ---- Point calculations ----
    // Pressure of the homogeneous fluid at T and bulkVolume, with the phase model chosen by
    // homog; refused without an engine or a molar volume, or when the pressure there is not
    // positive.
    [[nodiscard]] Outcome<Pressure> calculateTrappingPressure(Temperature T);
    // Bubble or dew pressure (bar) at T, or why there is none: the engine's
    // saturation point, the one the property reports give.
    [[nodiscard]] Outcome<SaturationPressure> saturationPressure(Temperature T, SaturationKind kind);
    // The same with the dew point of a retrograde gas chosen.
    [[nodiscard]] Outcome<SaturationPressure> saturationPressure(Temperature T, SaturationKind kind,
                                                                 Oil::DewChoice choice);
    // Its pressure alone at T. The dew point of a retrograde gas is the one the ideal-mixture
    // start reaches, on which the alpha-beta fits and volume equations work, where
    // saturationPressure gives the upper one.
    [[nodiscard]] Outcome<Pressure> calculateSaturation(Temperature T, SaturationKind kind);
    // Flash at T and P; with two phases fills the given records with them. The
    // feed is given back afterwards. Writes nothing when the fluid stays one phase or the
    // flash fails (no fluid loaded, or a phase that cannot be recovered, counts as a failure).
    [[nodiscard]] Oil::FlashResult calculateFlash(Temperature T, Pressure P, std::optional<FluidRecord> liquid,
                                                 std::optional<FluidRecord> vapour);
    // The engine's flash at T and P as a value, the feed kept; the flashed phases of
    // a two-phase answer are kept for recuperateFlashedFluid, any other answer leaves none.
    // A failed flash without a loaded fluid.
    [[nodiscard]] Oil::FlashResult flash(Temperature T, Pressure P);
    // The last flash's liquid or vapour (any other phase: the vapour) as a new component fluid.
    // Refused, with the record untouched, without a loaded fluid (badInput) or when the last
    // flash gave no two phases (it failed or stayed one phase) or none was run (noSuchState).
    [[nodiscard]] Done recuperateFlashedFluid(FluidRecord& record, phase_kind phase);
    // The volumetric vapour fraction at T of the alpha-beta fluid of (alpha, beta) and the
    // gas fractions, homogenising at Th as homog says; not-a-number when the engine finds
    // none or the interface's fluid is of another type.
    [[nodiscard]] double vapourFractionAt(Temperature T, double alpha, double beta, double n2, double co2, double h2s,
                                          Temperature Th, Homogenisation homog);
    // Single-phase properties of the feed at T and P; all unavailable without a
    // loaded fluid.
    Oil::BulkProperties calculateBulkDensity(Temperature T, Pressure P, PhaseModel model);
    // Stock-tank gas-oil ratios, API gravities, CH4 and C7+ data into the fields; refused
    // without a loaded fluid, or when the fluid does not separate into gas and oil at
    // stock-tank conditions. A value that could not be computed is not-a-number.
    [[nodiscard]] Done calculateGOR();
    // Asked between the Newton iterations of the stock-tank calculation; once it answers
    // to stop, the calculation gives up and stockTankStopped() is true until the next one.
    void setStockTankProgress(ProgressCallback progress) { stockTankProgress = std::move(progress); }
    [[nodiscard]] bool stockTankStopped() const { return stockTankWasStopped; }
    // Why the translated PR EOS values of the last calculateGOR are not available; none
    // when they are, or when there was no tank oil to translate.
    [[nodiscard]] std::optional<std::string> translationNote() const;
    // Ahmed split of the loaded fluid's C7+ part into single carbon numbers from C7 on: at
    // most 38 mole fractions, summing to the C7+ fraction; none for a fluid without heavy
    // components or with a C7+ molar weight not above that of C7.
    std::vector<double> generateAhmedFluid() const;

    // ---- Phase envelope (degrees Celsius, bar) ----
    // Traces the envelope of the record into a new diagram (null when neither branch has a
    // point), or says why there is none. The tracing is EnvelopeTracer's.
    [[nodiscard]] Outcome<Envelope> calculateImmiscibilityLoop(const FluidRecord& record);

    // ---- Isochores (records in degrees Celsius, bar) ----
    // The two-phase isochore of the inclusion homogenising at Th as homog says and the
    // one-phase isochore beyond it, appended to the diagram's lists; or why Th is refused, in
    // the words of the alert, with nothing added. Ph picks the homogenisation point where Th
    // meets the branch twice (none: the branch's own). The notes for the log go to notes().
    // The tracing is IsochoreTracer's.
    [[nodiscard]] Outcome<Isochores> calculateIsochors(const std::shared_ptr<CPhaseDiagram>& diagram,
                                                       const InclusionRecord* inclusion, Temperature Th,
                                                       std::optional<Pressure> Ph, Homogenisation homog);

    // Whether the last isochore started against the requested direction.
    [[nodiscard]] bool isochoreReversed() const { return oil && oil->isochoreReversed(); }

private:
    // The tracers drive the engine they are given; EngineAccess (tests/support) looks into it.
    friend class EnvelopeTracer;
    friend class IsochoreTracer;
    friend struct EngineAccess;
    // The reports (PropertyReports.h) ask the engine for what no calculation here gives: the
    // formation volume factors, the flashed phases as feed.
    friend std::string flashPropertiesReport(CalculationInterface& calculation, Temperature T, Pressure P);
    friend std::string stockTankPropertiesReport(CalculationInterface& calculation);
    friend std::string bulkPropertiesReport(CalculationInterface& calculation, Temperature T, Pressure P);

    bool isEngineReady() const { return oil && loaded; }
    // Whether the engine can take the record, or why not.
    [[nodiscard]] Done loadable(const FluidRecord& record) const;
    void writeComponent(int i, const ComponentRecord& component);
    // A component's critical data as the flash used them.
    struct ComponentData
    {
        double Tc, Pc, Vc, omega, mw;  // K, Pa, cm3/mol, -, g/mol
    };
    ComponentData flashedComponentData(int i) const;
    // The engine's stock-tank calculation with no result of an earlier one left over; the
    // results stay in stockTankResults.
    const Oil::StockTank& runStockTank();
    void clearStockTankFields();


    std::unique_ptr<ClaCubic0> liquidPhase;
    std::unique_ptr<ClaCubic0> vapourPhase;
    std::unique_ptr<Oil> oil;
    FluidType fluidType = FluidType::none;
    double alpha = 0;
    double beta = 0;
    double CO2 = 0;                 // mole fraction
    double N2 = 0;                  // mole fraction
    double H2S = 0;                 // mole fraction
    // Non-translated PR EOS, Standing-Katz, Alani-Kennedy, translated PR EOS.
    std::array<double, 4> GOR{};    // Stdm3/Stdm3
    std::array<double, 4> API{};    // degrees API
    double CH4 = 0;                 // mole percent
    double C7plus = 0;              // mole percent
    double mwC7plus = 0;            // g/mol
    double SGC7plus = 0;
    Homogenisation homog = Homogenisation::toLiquid;
    double bulkVolume = 0;          // m3/mol
    FluidPhase* currentPhase = nullptr;  // not owned
    bool loaded = false;
    ProgressCallback stockTankProgress;
    bool stockTankWasStopped = false;
    std::optional<Oil::StockTank> stockTankResults;  // of the last stock-tank calculation
    NoteSink mNotes;
    std::vector<double> flashedLiquid;  // of the last flash, when it gave two phases
    std::vector<double> flashedVapour;
};

} // namespace quorvel
