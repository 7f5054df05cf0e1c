#pragma once

#include "numeric/Progress.h"
#include "thermo/CorrelationCodes.h"
#include "thermo/FeedFlash.h"
#include "thermo/FeedStability.h"
#include "thermo/Homogenisation.h"
#include "thermo/PhaseStability.h"
#include "thermo/LiquidDensities.h"
#include "thermo/Quenta.h"
#include "thermo/StockTankCorrelations.h"
#include "thermo/StockTankSeparation.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {

class ClaCubic0;
class EnvelopeStarts;
class SaturationSearch;
struct SolveSettings;

// Which of the fluid's two phase models computes a property of the whole feed.
enum class PhaseModel : std::int8_t { vapour, liquid };

// Petroleum fluid on top of the rigorous equilibrium: per-component data of the fluid and
// the robust entry points: a flash with a pressure ladder of retries, a bubble-point search,
// the first points of the phase envelope, and the stock-tank properties (gas-oil ratio, API
// gravity, bulk and correlation densities, C7+ data), each answered as a value.
//
// Entry points take a Temperature and a Pressure; the first envelope points are returned in
// degrees Celsius and bar. A property that could not be computed holds
// kUnavailable (not-a-number).
class Oil : public Quenta {
public:
    Oil(FluidPhase& liquid, FluidPhase& vapour);
    ~Oil() override;

    // How a solve starts.
    enum class Start {
        from_estimates,      // the estimated state, normally the previous solution
        new_curve,           // the estimated state; the next predictor step is a curve's first
        from_ideal_mixture,  // an ideal-mixture estimate
    };
    // Poses the problem of the state and solves it; the solution is the current state.
    [[nodiscard]] SolveResult solve(const FixedPair& state, Start start);
    // Start values of the next solve from estimates: T, P, liquid and vapour mole fractions.
    void takeStartState(Temperature T, Pressure P, const std::vector<double>& x, const std::vector<double>& y);
    // Start values of the next solve from a state solved before, or one reached from such
    // states, in its own units (K, Pa): its pressure is taken as it is, to the last bit.
    void takeStartState(const EquilibriumState& state);
    // The next point of the current isopleth: a predictor step of the given factor from the
    // saved state, then the solve.
    [[nodiscard]] SolveResult stepAlongIsopleth(double factor, double dT, double dP);
    // The next predictor steps trace a new isopleth at the molar vapour fraction from the
    // current point.
    void startIsopleth(double vapourFraction);
    // The next steps follow the isochore of the feed's molar volume v (m3/mol).
    void followIsochore(double v);
    // The next point of the isochore: a predictor step of the given factor from the saved
    // state, then the solve; nothing when the predictor could not make a start.
    [[nodiscard]] std::optional<SolveResult> stepAlongIsochore(double factor, double dT);

    // Asked between the Newton iterations of the next solves; none: never asked.
    void setSolveProgress(ProgressCallback progress) { newton.set_progress(std::move(progress)); }

    // The constants of one component: T in K, P in Pa, Vc in cm3/mol, mw in g/mol; slope,
    // when given, replaces the phase models' alpha-function polynomial.
    struct ComponentConstants {
        double Tc, Pc, omega, mw, Vc, SG, Tb;
        int carbon_number;
        CorrelationCode correlation;
        std::optional<double> slope;
    };
    // Writes component i's constants into the fluid and both phase models, before its
    // add_component.
    void setComponentConstants(short i, const ComponentConstants& c, ClaCubic0& liquidModel, ClaCubic0& vapourModel);

    // Component data are written directly into the members: nothing to read here.
    void read_component_data(short i, const char* name) override;
    void number_of_components(short n) override;
    void add_component(short i, const char* name) override;
    // Index of methane in the component order, -1 for a fluid without it.
    virtual int methaneIndex() const;
    // Feed mole fraction of methane; 0 for a fluid without it.
    double getCH4() const;

    void setCarbonIndex(int i, int speciesIdentifier);
    void setModelFluidType(FluidType type);

    // Flash of the feed at T and P by the fluid's FeedFlash, its outcome in failure_code and its
    // phases kept for formationVolumeFactors; flash answers it with the phases' properties.
    void calculateFlash(Temperature T, Pressure P);
    using ThirdPhase = quorvel::ThirdPhase;
    using FlashSplit = quorvel::FlashSplit;
    using FlashResult = quorvel::FlashResult;
    [[nodiscard]] FlashResult flash(Temperature T, Pressure P);
    struct FormationVolumeFactors {
        double Bo, Bg;
    };
    // Bo and Bg of the last successful flash: each flashed phase separated at stock-tank
    // conditions; unavailable after a failed flash. The feed is given back afterwards.
    [[nodiscard]] FormationVolumeFactors formationVolumeFactors();
    // Why a saturation point was not found.
    enum class SaturationMiss : std::int8_t {
        // No pressure of the search, 1 to 1500 bar, where a gas splits off the feed.
        noGasSplitsOff,
        // Just above the highest pressure at which a gas splits off, the feed is not stable
        // either: another phase splits off there (a second liquid, or the liquid of a gas
        // beyond its critical temperature).
        noStableLiquid,
        // The solves did not converge, though the feed is stable above a pressure and a gas
        // splits off below it.
        notConverged,
        // The fluid has a saturation point of the other kind at this temperature (a dew point
        // where a bubble point was asked, or the other way round), at the pressure named where
        // it was solved.
        otherKind,
        // No pressure of the search, 1 to 1500 bar, where a liquid drops out of the feed.
        noLiquidDropsOut,
        // The bubble point solved has a liquid that splits off a second, heavier liquid when
        // compressed, and the liquid brought down from above releases no gas first: three
        // phases meet there (at the pressure named), and no liquid is one stable phase
        // just above a bubble point.
        secondLiquid,
    };
    // Why no saturation point was found, with the pressure the miss names: for otherKind the
    // point of the other kind (none where it was not solved), for secondLiquid the bubble point
    // whose liquid splits when compressed.
    class SaturationMissed {
    public:
        SaturationMissed(SaturationMiss why, std::optional<Pressure> at = std::nullopt) : mWhy(why), mAt(at) {}
        [[nodiscard]] SaturationMiss why() const { return mWhy; }
        [[nodiscard]] std::optional<Pressure> pressure() const { return mAt; }

    private:
        SaturationMiss mWhy;
        std::optional<Pressure> mAt;
    };
    // A saturation point found: the solve that reached it and, for a dew point of a fluid with
    // two at this temperature (the upper one), the lower one.
    struct SaturationFound {
        Solution point;
        std::optional<Pressure> lower_dew_pressure{};
    };
    using SaturationPoint = Coded<SaturationFound, SaturationMissed>;
    // The bubble or dew point at T, the one saturation point of the calculations and
    // reports. A bubble point is solved from the ideal-mixture start (whose incipient gas must be
    // lighter than the feed); one that start misses is searched where the liquid feed, stable
    // above it, releases a gas below it. A dew point is searched where the feed, stable above
    // it, releases a liquid below it, and the lower dew point of a retrograde gas where it is
    // stable again; the ideal-mixture start is the last resort. Where there is none, the point
    // of the other kind the fluid has instead is solved.
    // The dew point a saturation gives of a retrograde gas: the upper one, or the one the
    // ideal-mixture start reaches (the one the alpha-beta volume equations are solved on).
    enum class DewChoice : std::int8_t { upper, idealMixtureStart };
    [[nodiscard]] SaturationPoint saturationPoint(Temperature T, SaturationKind kind, DewChoice choice = DewChoice::upper);
    // The saturation point of the kind at T solved from the pressure `from` with the incipient
    // phase given, within the bracket of `from` and `other` widened by a thousandth: every
    // iterate of the solve stays there. Nothing where the solve does not converge within it.
    [[nodiscard]] std::optional<Solution> saturationWithin(Temperature T, SaturationKind kind, Pressure from,
                                                           Pressure other, const std::vector<double>& incipient);
    // A bubble point found, carried on to the smallest residual within a thousandth of its
    // pressure; where that fails, the point found, whose state is the current one again.
    [[nodiscard]] Solution refinedBubblePoint(const Solution& found);
    // Where three phases stop meeting above the bubble point at P whose liquid splits off a
    // second liquid when compressed: the lowest pressure above it, to a ten-thousandth, at which
    // the flash finds no third phase (the gas dissolved in the two liquids, or one phase); P
    // itself where the flash finds a third phase just below it and none just above. None where
    // it finds no third phase about P (a point inside a two-phase region, not on its edge), or
    // still finds one far above it.
    [[nodiscard]] std::optional<Pressure> threePhasePressureAbove(Temperature T, Pressure P);
    // Bubble point at T, tried from a ladder of start pressures.
    void calculateBubblePressure(Temperature T);
    // calculateBubblePressure with the bubble point it reached.
    [[nodiscard]] SolveResult bubblePoint(Temperature T);

    // First points of the phase envelope: the solve that reached them, whose state is the point.
    struct FirstBubblePoint {
        SolveResult point = equilibrium_failure::solve_failed;
        bool lowTemperatureStart = false;  // found only by the fallbacks after 273.15 K failed
    };
    [[nodiscard]] FirstBubblePoint firstLiquidIsoplethPoint();
    [[nodiscard]] SolveResult firstGasIsoplethPoint();
    // A further dew point searched by flashes from T, P and the incipient vapour y: asked with
    // notFound it searches, asked with skipped it does nothing; the point when found, with the
    // solve that reached it.
    enum class DewSearch : std::int8_t { skipped, notFound, found };
    struct FurtherDewPoint {
        DewSearch search = DewSearch::notFound;
        Temperature T = Temperature::fromKelvin(0);
        Pressure P = Pressure::fromBar(0);
        std::optional<Solution> point{};  // when found
    };
    [[nodiscard]] FurtherDewPoint otherGasIsoplethPoint(DewSearch asked, Temperature T, Pressure P, const double* y);
    void searchGasIsoplethByFlash(Temperature T, Pressure P, const double* y);
    // What a failed isopleth step met: a liquid-liquid-gas region where the phases differ by
    // 0.03 or more in the mole fraction of methane, else a plain failure (always for a fluid
    // without methane).
    enum class FailedStep : std::int8_t { plainFailure, liquidLiquidGas };
    [[nodiscard]] FailedStep checkLLG() const;

    // Stock-tank properties of the feed at 288.7 K and 1 bar, the fluid left at the stock-tank
    // flash; the argument is not used.
    using StockTank = quorvel::StockTank;
    [[nodiscard]] StockTank calculateGOR(double unused = 0);
    // Single-phase properties of the feed, in the units of the fields below: densities in
    // g/cm3 (ranges low, high), the feed's molar weight and C7+ data.
    struct BulkProperties {
        double molar_weight = kUnavailable;
        double density = kUnavailable;
        double density_standing_katz = kUnavailable;
        double density_alani_kennedy = kUnavailable;
        std::array<double, 2> density_standing_katz_range{kUnavailable, kUnavailable};
        std::array<double, 2> density_alani_kennedy_range{kUnavailable, kUnavailable};
        double c7plus_fraction = kUnavailable;
        double c7plus_molar_weight = kUnavailable;
        double c7plus_specific_gravity = kUnavailable;
        // The equation of state gave a density.
        [[nodiscard]] bool densityFound() const { return std::isfinite(density); }
    };
    // Single-phase densities of the feed at T and P with the given phase model.
    [[nodiscard]] BulkProperties calculateBulkDensity(Temperature T, Pressure P, PhaseModel model);
    // C7+ fraction, molar weight and specific gravity of composition z.
    [[nodiscard]] C7plusPart characterizeC7plus(const double* z) const;
    [[nodiscard]] double calculateBulkMw() const;

    // Standing-Katz density (g/cm3) of composition x at T and P, with the values for a C7+
    // density 5 % lower and higher.
    [[nodiscard]] BandedDensity calculateDensityStandingKatzMethod(const double* x, Temperature T, Pressure P) const;
    // Alani-Kennedy density (g/cm3) with the smallest and largest value over 5 % changes
    // of the C7+ molar weight and specific gravity.
    [[nodiscard]] BandedDensity calculateDensityAlaniKennedyMethod(const double* x, Temperature T, Pressure P,
                                                                   double M7, double SG7) const;
    // Volume translations, cm3/mol.
    double calculateMontelTranslationVolume(const double* x) const;
    double calculateDorvaneTranslationVolume(const double* x, double M) const;

    // The inclusion of the alpha-beta searches: molar volume at Th (m3/mol) and type.
    [[nodiscard]] double homogenizationVolume() const { return homogenization_volume; }
    [[nodiscard]] Homogenisation inclusionType() const { return inclusion_type; }
    void setInclusionType(Homogenisation type) { inclusion_type = type; }

    // Per-component data, written by setComponentConstants.
    [[nodiscard]] const std::vector<double>& specificGravity() const { return specific_gravity; }
    // Specific gravity of component i alone, the other constants kept.
    void setSpecificGravity(short i, double sg) { specific_gravity[i] = sg; }
    [[nodiscard]] const std::vector<double>& acentricFactor() const { return acentric_factor; }
    [[nodiscard]] const std::vector<double>& criticalVolumeCm3() const { return critical_volume_cm3; }
    [[nodiscard]] const std::vector<double>& componentMolarWeight() const { return component_molar_weight; }
    [[nodiscard]] const std::vector<int>& carbonNumber() const { return carbon_number; }
    [[nodiscard]] const auto& correlationCodes() const { return correlation; }
    [[nodiscard]] FluidType modelFluidType() const { return model_fluid_type; }

    // Saturation pressure at Th of the alpha-beta searches and its kept copy (Pa; 0 = none).
    [[nodiscard]] double homogenizationPressure() const { return working_states.homogenization_pressure; }
    [[nodiscard]] double savedHomogenizationPressure() const { return saved_working_states.homogenization_pressure; }

protected:
    // Inclusion measurement and alpha-beta working states (driven by Oil1).
    double homogenization_temperature = 0;  // K
    double inclusion_temperature = 0;       // K
    double inclusion_vapour_fraction = 0;   // volumetric
    double homogenization_volume = 0;       // m3/mol
    Homogenisation inclusion_type = Homogenisation::toLiquid;

    // Per-component data written by the calculation interface.
    std::vector<double> specific_gravity;
    std::vector<double> acentric_factor;
    std::vector<double> critical_volume_cm3;
    std::vector<double> component_molar_weight;
    std::vector<int> carbon_number;  // species identifiers
    std::vector<CorrelationCode> correlation;
    FluidType model_fluid_type = FluidType::none;
    // Where each component enters the liquid-density correlations, found from its name
    // when it is added.
    std::vector<DensityCorrelationSlot> density_correlation_slot;

    // Saturation point at Th and two-phase point at T of the alpha-beta searches (Pa;
    // 0 = none), with the copies kept after the last successful search.
    struct WorkingStates {
        double homogenization_pressure = 0;
        std::vector<double> homogenization_liquid_composition;
        std::vector<double> homogenization_vapour_composition;
        double inclusion_pressure = 0;
        std::vector<double> inclusion_liquid_composition;
        std::vector<double> inclusion_vapour_composition;
    };
    WorkingStates working_states;
    WorkingStates saved_working_states;

    void setFeed(const std::vector<double>& z);

private:
    // The saturation searches and the envelope starts over this solver, its phase models and
    // the test of its feed.
    [[nodiscard]] SaturationSearch saturationSearch();
    [[nodiscard]] EnvelopeStarts envelopeStarts();
    // Whether the feed splits into two phases at stock-tank conditions (FeedFlash).
    bool stockTankFlash();
    // The correlations over the components of the fluid, by the liquid model's molar weights.
    LiquidDensities liquidDensities() const;
    // The stock-tank properties of the feed: of the two phases the stock-tank flash left, or of
    // the feed as one phase.
    StockTank stockTankTwoPhase(const TankFeed& feed);
    StockTank stockTankSinglePhase(const TankFeed& feed);
    // Bo and Bg of the phases of the last successful flash, each flashed on its own at stock-tank
    // conditions.
    FormationVolumeFactors separateAtStockTank(double reservoirLiquidVolume, double reservoirGasVolume,
                                               double reservoirLiquidMoles, double reservoirGasMoles);

    FeedStability feed_stability;
    FeedFlash feed_flash{*this, feed_stability};
    // The phases of the last successful flash, as its solve left them.
    std::optional<FlashedPhases> flashed_phases;
};

}  // namespace quorvel
