#include "thermo/Oil.h"

#include "numeric/Quantities.h"
#include "numeric/Units.h"
#include "thermo/ClaCubic0.h"
#include "thermo/CriticalPoint.h"
#include "thermo/FluidPhase.h"
#include "thermo/ICubic.h"
#include "thermo/SolveSettings.h"
#include "thermo/StockTankCorrelations.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <typeinfo>

namespace quorvel {

namespace {

// The stock-tank conditions the separations and stock-tank densities are worked out at.
constexpr Temperature kStockTankT = Temperature::fromKelvin(kStockTankTemperature);
constexpr Pressure kStockTankP = Pressure::fromBar(kStockTankPressure);

// Stability tests that work out ln phi alone for as long as the guard lives.
class LnPhiOnly {
public:
    explicit LnPhiOnly(PhaseStability& test) : test(test) { test.setLnPhiOnly(true); }
    ~LnPhiOnly() { test.setLnPhiOnly(false); }
    LnPhiOnly(const LnPhiOnly&) = delete;
    LnPhiOnly& operator=(const LnPhiOnly&) = delete;

private:
    PhaseStability& test;
};

// A cubic model without its temperature derivatives for as long as the guard lives.
class WithoutTemperatureDerivatives {
public:
    explicit WithoutTemperatureDerivatives(ICubic* model) : model(model)
    {
        if (model)
            model->setTemperatureDerivatives(false);
    }
    ~WithoutTemperatureDerivatives()
    {
        if (model)
            model->setTemperatureDerivatives(true);
    }
    WithoutTemperatureDerivatives(const WithoutTemperatureDerivatives&) = delete;
    WithoutTemperatureDerivatives& operator=(const WithoutTemperatureDerivatives&) = delete;

private:
    ICubic* model;
};

// Flash retries walk up this ladder (bar) until a flash converges there and the
// requested flash converges from its compositions.
constexpr auto kFlashLadder = [] {
    std::array<double, 61> p{};
    int k = 0;
    for (double v : {1, 2, 4, 6, 10, 15, 20, 25, 30, 35, 40, 45, 50})
        p[k++] = v;
    for (int v = 60; v <= 400; v += 10)
        p[k++] = v;
    for (double v : {420, 440, 460, 480, 500})
        p[k++] = v;
    for (int v = 525; v <= 700; v += 25)
        p[k++] = v;
    return p;
}();

// Start pressures (bar) of the bubble-point search, from the highest down.
constexpr double kBubbleLadder[] = {1500, 1200, 1000, 900, 800, 700, 600, 500, 400, 300,
                                    250, 200, 150, 100, 40, 20, 10, 5, 1};

// Components that are not part of the C7+ fraction.
constexpr const char* kLightNames[] = {"C1", "CH4", "C2", "C3", "iC4", "nC4", "C4",
                                       "iC5", "nC5", "C5", "C6", "CO2", "H2S", "N2"};

// Upper pressure (bar) of the flash walk towards the bubble point at 523.15 K.
constexpr double kFlashWalkLimit = 1500;
// Widest temperature walk (K) of the dew-point search by flashes, its first and largest steps.
constexpr double kDewWalkLimit = 1000;
constexpr double kDewWalkFirstStep = 1;
constexpr double kDewWalkLargestStep = 32;
// Newton steps of the split from the stability trials, and the largest difference of
// ln f_i between the phases that ends them.
constexpr int kTrialSplitSteps = 60;
constexpr double kTrialSplitTolerance = 1e-13;
// Steps of the successive substitution from a trial's K-values, the largest difference of
// ln f_i that hands over to the Newton steps, and the Newton steps of the Gibbs-energy
// minimisation, which starts farther away.
constexpr int kSubstitutionSteps = 200;
constexpr double kSubstitutionTolerance = 1e-6;
// Steps and end of the substitution that finishes a split Newton's steps do not.
constexpr int kFinishingSubstitutionSteps = 2000;
constexpr double kSplitConverged = 1e-9;
constexpr int kMinimisationSteps = 200;
// Smallest sum |w_i - y_i| of a phase splitting off a flashed phase that is not the other one.
constexpr double kDistinctPhase = 1e-3;
// Most splits of the feed tried in turn where a phase splits off the answer, and the share of
// a split's Gibbs energy (over RT) by which another must lie below it to replace it.
constexpr int kMostResplits = 4;
constexpr double kGibbsEnergyResolution = 1e-12;
// Pressures (Pa) that differ by no more than this share, the rounding of a conversion, are one.
constexpr double kSamePressure = 1e-12;
// Relative width at which the bracket of a bubble point is solved, and the most halvings.
constexpr double kBracketWidth = 1e-4;
constexpr int kBracketHalvings = 40;
// How far (relative) the bubble point solved from a bracket may lie outside it: next to the
// critical point the tangent-plane test proves the gas a little below the bubble point only.
constexpr double kBracketTolerance = 1e-3;
// Relative step, and most steps, of the search up from a bubble point for where the three phases
// a second liquid makes with the gas stop meeting.
constexpr double kThreePhaseStep = 1.02;
constexpr int kThreePhaseSteps = 120;
// Relative step, and most steps, of the liquid brought down to its bubble point from a stable
// rung of the ladder: a second liquid's band above a three-phase point can be a tenth of a bar.
constexpr double kDescentStep = 1e-3;
constexpr int kDescentSteps = 2000;
// How far (relative) a bubble point found next to the critical point may move when carried on
// to the smallest residual: the solve's own residual leaves it loose by less.
constexpr double kRefinementReach = 1e-3;
// Relative width at which a bisection stops.
constexpr double kRelativeBisectionWidth = 1e-15;
// A saturation point the solves at its temperature miss next to the critical point is followed
// along its curve from one solved this far from it (K), the nearest first; the walk takes at
// most this many solves, and gives up once its step is below the smallest (K).
constexpr std::array kCurveStartsAway{1.0, 3.0};
constexpr int kMaxCurveSolves = 60;
constexpr double kSmallestCurveStep = 1e-5;
// The incipient phase of a saturation point followed along the curve differs from the feed by at least
// this (sum |ln K_i|): nearer, the solve has fallen on the feed itself.
constexpr double kTrivialCurveLnK = 1e-6;
// A saturation point whose incipient phase lies this near the feed (sum |w_i - z_i|) is next to
// the critical point, where only the critical temperature tells its kind.
constexpr double kNextToCriticalPoint = 0.02;
// Vapour fraction at which the walk hands over to the dew-point solve.
constexpr double kDewWalkVapourFraction = 0.98;

double ratio(double numerator, double denominator)
{
    return denominator != 0 && std::isfinite(denominator) ? numerator / denominator : kUnavailable;
}

// A number with two decimals and '.', whatever the locale: the note is kept in records too.
std::string twoDecimals(double value)
{
    std::array<char, 64> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, 2);
    return std::string(digits.data(), end.ptr);
}

// The text of format (two %s) with the temperature T in degrees C and the pressure P in bar.
std::string describeState(const char* format, Temperature T, Pressure P)
{
    std::array<char, 512> text{};
    std::snprintf(text.data(), text.size(), format, twoDecimals(T.celsius()).c_str(), twoDecimals(P.bar()).c_str());
    return text.data();
}

} // namespace

static_assert(kFlashLadder[60] == 700);

Oil::Oil(FluidPhase& liquidModel, FluidPhase& vapourModel) : Quenta(liquidModel, vapourModel) {}

Oil::~Oil() = default;

namespace {

// Standing-Katz masses: C1 to C6 in slots 0 to 5, the C7+ part in the last; the
// non-hydrocarbons enter none.
constexpr signed char kStandingKatzHeavy = 6;
constexpr signed char kStandingKatzNone = -1;

signed char standingKatzSlot(const std::string& name)
{
    static constexpr std::pair<const char*, signed char> kLight[] = {
        {"C1", 0},  {"CH4", 0}, {"C2", 1},  {"C3", 2}, {"iC4", 3},
        {"nC4", 3}, {"iC5", 4}, {"nC5", 4}, {"C6", 5}, {"CO2", kStandingKatzNone},
        {"H2S", kStandingKatzNone}, {"N2", kStandingKatzNone}};
    for (const auto& [lightName, slot] : kLight)
        if (name == lightName)
            return slot;
    return kStandingKatzHeavy;
}

bool inC7plus(const std::string& name)
{
    return std::none_of(std::begin(kLightNames), std::end(kLightNames),
                        [&](const char* lightName) { return name == lightName; });
}

} // namespace

void Oil::read_component_data(short, const char*) {}

void Oil::number_of_components(short n)
{
    Quenta::number_of_components(n);
    // The fluid's two phase models of one equation of state work out and keep one set of pair
    // parameters: a flash asks both for them at the same temperature.
    auto* liquidModel = dynamic_cast<ClaCubic0*>(liquid);
    auto* vapourModel = dynamic_cast<ClaCubic0*>(vapour);
    if (liquidModel && vapourModel && liquidModel != vapourModel && typeid(*liquidModel) == typeid(*vapourModel))
        vapourModel->shareParametersWith(*liquidModel);
    specific_gravity.assign(n, 0.0);
    carbon_number.assign(n, 0);
    correlation.assign(n, CorrelationCode::jianzhong0);
    critical_volume_cm3.assign(n, 0.0);
    acentric_factor.assign(n, 0.0);
    component_molar_weight.assign(n, 0.0);
    density_correlation_slot.assign(n, {kStandingKatzHeavy, alaniKennedyRows(""), inC7plus("")});
    for (WorkingStates* states : {&working_states, &saved_working_states})
        for (auto* v : {&states->homogenization_liquid_composition, &states->homogenization_vapour_composition,
                        &states->inclusion_liquid_composition, &states->inclusion_vapour_composition})
            v->assign(n, 0.0);
}

int Oil::methaneIndex() const { return -1; }

double Oil::getCH4() const
{
    const int methane = methaneIndex();
    return methane >= 0 ? feed_composition[methane] : 0;
}

void Oil::setCarbonIndex(int i, int speciesIdentifier) { carbon_number[i] = speciesIdentifier; }

void Oil::setModelFluidType(FluidType type) { model_fluid_type = type; }

void Oil::add_component(short i, const char* name)
{
    Quenta::add_component(i, name);
    if (isComponent(i))
        density_correlation_slot[i] = {standingKatzSlot(component_name[i]),
                                       alaniKennedyRows(component_name[i].c_str()), inC7plus(component_name[i])};
}

void Oil::setComponentConstants(short i, const ComponentConstants& c, ClaCubic0& liquidModel,
                                ClaCubic0& vapourModel)
{
    setCarbonIndex(i, c.carbon_number);
    for (ClaCubic0* phase : {&liquidModel, &vapourModel}) {
        phase->setCriticalTemperature(i, c.Tc);
        phase->setCriticalPressure(i, c.Pc);
        phase->setAcentricFactor(i, c.omega);
        if (c.slope) {
            phase->setGivenSlope(i, *c.slope);
        }
        phase->setMolarWeight(i, c.mw);
        phase->setCriticalVolume(i, c.Vc * units::kCubicMetrePerCm3);
    }
    critical_temperature[i] = c.Tc;
    critical_pressure[i] = c.Pc;
    acentric_factor[i] = c.omega;
    component_molar_weight[i] = c.mw;
    critical_volume_cm3[i] = c.Vc;
    specific_gravity[i] = c.SG;
    boiling_temperature[i] = c.Tb;
    correlation[i] = c.correlation;
}

void Oil::clearStockTankResults()
{
    stock_tank_state = StockTankState::None;
    gor.fill(kUnavailable);
    api.fill(kUnavailable);
    for (auto* range : {&gor_standing_katz_range, &api_standing_katz_range, &gor_alani_kennedy_range,
                        &api_alani_kennedy_range, &liquid_density_standing_katz_range,
                        &liquid_density_alani_kennedy_range})
        range->fill(kUnavailable);
    for (double* value : {&api_montel, &api_from_molar_weight, &liquid_molar_weight, &vapour_molar_weight,
                          &liquid_density, &translated_liquid_density, &vapour_density, &liquid_molar_volume,
                          &vapour_molar_volume, &liquid_density_standing_katz, &liquid_density_alani_kennedy,
                          &volumetric_gas_fraction, &volumetric_gas_fraction_standing_katz,
                          &volumetric_gas_fraction_alani_kennedy, &liquid_c7plus_fraction,
                          &liquid_c7plus_molar_weight, &liquid_c7plus_specific_gravity})
        *value = kUnavailable;
}

void Oil::clearBulkResults()
{
    bulk_molar_weight = bulk_density = kUnavailable;
    bulk_density_standing_katz = bulk_density_alani_kennedy = kUnavailable;
    bulk_density_standing_katz_range.fill(kUnavailable);
    bulk_density_alani_kennedy_range.fill(kUnavailable);
}

SolveResult Oil::solve(const FixedPair& state, Start start)
{
    specify(state);
    if (start == Start::new_curve)
        startNewCurve();
    set_initialization_flag(start == Start::from_ideal_mixture ? initialization::from_ideal_mixture
                                                               : initialization::from_estimates);
    calculateVLE();
    return solveResult();
}

void Oil::takeStartState(Temperature T, Pressure P, const std::vector<double>& x, const std::vector<double>& y)
{
    estimated_temperature = T.kelvin();
    estimated_pressure = P.pascal();
    estimated_liquid_composition = x;
    estimated_vapour_composition = y;
}

void Oil::takeStartState(const EquilibriumState& state)
{
    estimated_temperature = state.temperature;
    estimated_pressure = state.pressure;
    estimated_liquid_composition = state.liquid_composition;
    estimated_vapour_composition = state.vapour_composition;
}

SolveResult Oil::stepAlongIsopleth(double factor, double dT, double dP)
{
    set_initialization_flag(initialization::from_estimates);
    // A failed prediction makes the solve fail without solving.
    (void)estimateNextIsoplethPoint(factor, dT, dP);
    calculateVLE();
    return solveResult();
}

void Oil::startIsopleth(double vapourFraction)
{
    startNewCurve();
    set_type_of_problem(problem_type::fixed_T_and_Fv);
    set_initialization_flag(initialization::from_estimates);
    set_the_vaporization_ratio(vapourFraction);
}

void Oil::followIsochore(double v)
{
    set_initialization_flag(initialization::from_estimates);
    set_type_of_problem(problem_type::fixed_T_and_v);
    set_the_volume(v);
}

std::optional<SolveResult> Oil::stepAlongIsochore(double factor, double dT)
{
    if (!estimateNextIsochorPoint(factor, dT))
        return std::nullopt;
    calculateVLE();
    return solveResult();
}

void Oil::setFeed(const std::vector<double>& z)
{
    for (short i = 0; i < component_count; ++i)
        composition(i, z[i]);
}

// ---- Flash -----------------------------------------------------------------------------

void Oil::calculateFlash(Temperature T, Pressure P)
{
    // The tangent-plane test judges the feed first: stable is one phase at once, which spares
    // the equilibrium solve that can only fail there. Unstable is flashed from the
    // ideal-mixture start, the answers the flash always gave where it converges; where it
    // does not, from the trial phases, and the ladder is the last resort.
    const auto fromIdealMixture = [&] {
        return twoPhaseFlash(solveFromIdealMixture(FixedPair::temperatureAndPressure(T, P)));
    };
    flash_third_phase = false;
    flash_note.clear();
    const Stability judged = judgeStability(T, P, PhaseStability::Trials::everyComponent, true);
    switch (judged) {
    case Stability::stable:
        // Next to the critical point a trial may end just short of proving instability:
        // a split of lower Gibbs energy than the feed's settles it.
        if (!stability->marginal() || !flashFromStabilityTrial(T, P))
            reportOnePhase(T, P);
        break;
    case Stability::unstable:
        if (!fromIdealMixture() && !flashFromStabilityTrial(T, P) && !flashFromComponentTrials(T, P))
            flashFromPressureLadder(T, P);
        break;
    case Stability::unknown:
        if (!fromIdealMixture())
            flashFromPressureLadder(T, P);
        break;
    }
    flashed_phases.reset();
    if (failure_code != equilibrium_failure::none) {
        if (failure_code == equilibrium_failure::solve_failed)
            flash_note = describeState(
                "No two phases were found at %s°C and %s bar: the equilibrium solve did not converge from "
                "the ideal-mixture start, the stability test's trial phases, the trials of each component nearly "
                "pure (by successive substitution and by Gibbs-energy minimisation) or the pressure ladder.",
                T, P);
        clearFlashProperties();
        return;
    }
    if (judged != Stability::unknown && thirdPhaseSplitsOff(T, P)) {
        flash_third_phase = true;
        flash_note = describeState(third_phase_off_vapour
                                       ? (third_phase_lighter ? "A third phase appears at %s°C and %s bar: the two phases "
                                                                "found are not stable, a lighter phase splits off their vapour."
                                                              : "A third phase appears at %s°C and %s bar: the two phases "
                                                                "found are not stable, a liquid splits off their vapour.")
                                       : (third_phase_lighter ? "A third phase appears at %s°C and %s bar: the two phases "
                                                                "found are not stable, a lighter phase splits off their liquid."
                                                              : "A third phase appears at %s°C and %s bar: the two phases "
                                                                "found are not stable, a heavier liquid splits off their liquid."),
                                   T, P);
    }
    recordFlashedPhases();

    const Temperature flashedT = Temperature::fromKelvin(current.temperature);
    const Pressure flashedP = Pressure::fromPascal(current.pressure);
    const double nL = current.liquid_moles;
    const double nV = current.vapour_moles;
    const double vV = vapour->molarVolume();

    liquid_density_standing_katz = calculateDensityStandingKatzMethod(
        flash_liquid_composition.data(), flashedT, flashedP, liquid_density_standing_katz_range[0],
        liquid_density_standing_katz_range[1]);
    liquid_density_alani_kennedy = calculateDensityAlaniKennedyMethod(
        flash_liquid_composition.data(), flashedT, flashedP, liquid_c7plus_molar_weight,
        liquid_c7plus_specific_gravity, liquid_density_alani_kennedy_range[0],
        liquid_density_alani_kennedy_range[1]);
    const double gasVolume = vapour_molar_volume * nV;  // cm3
    const auto gasFraction = [&](double density) {
        const double liquidVolume = ratio(liquid_molar_weight, density) * nL;
        return gasVolume / (gasVolume + liquidVolume);
    };
    volumetric_gas_fraction_standing_katz = gasFraction(liquid_density_standing_katz);
    volumetric_gas_fraction_alani_kennedy = gasFraction(liquid_density_alani_kennedy);

    flashed_phases = FlashedPhases{nL, nV, vV};
    oil_formation_volume_factor = gas_formation_volume_factor = kUnavailable;
}

Oil::FlashResult Oil::flash(Temperature T, Pressure P)
{
    calculateFlash(T, P);
    FlashResult result;
    result.failure = failure_code;
    result.note = flash_note;
    if (!result.twoPhases())
        return result;
    result.liquid_composition = flash_liquid_composition;
    result.vapour_composition = flash_vapour_composition;
    result.molar_gas_fraction = molar_gas_fraction;
    result.mass_gas_fraction = mass_gas_fraction;
    result.volumetric_gas_fraction = {volumetric_gas_fraction, volumetric_gas_fraction_standing_katz,
                                      volumetric_gas_fraction_alani_kennedy};
    result.gas_compressibility_factor = gas_compressibility_factor;
    result.volumes = phaseVolumes();
    result.third_phase = flash_third_phase;
    result.note = flash_note;
    return result;
}

Oil::FormationVolumeFactors Oil::formationVolumeFactors()
{
    calculateFormationVolumeFactors();
    return {oil_formation_volume_factor, gas_formation_volume_factor};
}

void Oil::calculateFormationVolumeFactors()
{
    if (!flashed_phases) {
        oil_formation_volume_factor = gas_formation_volume_factor = kUnavailable;
        return;
    }
    const auto [nL, nV, vV] = *flashed_phases;
    const double reservoirLiquidVolume = ratio(liquid_molar_weight, liquid_density_standing_katz) * nL;  // cm3
    const double reservoirGasVolume = vV * nV;  // m3
    const std::vector<double> reservoirFeed = feed_composition;
    separateAtStockTank(reservoirLiquidVolume, reservoirGasVolume, nL, nV);
    // The stock-tank solves flashed the separated phases: give the fluid its feed back.
    setFeed(reservoirFeed);
    failure_code = equilibrium_failure::none;
}

void Oil::flashFromPressureLadder(Temperature T, Pressure P)
{
    for (double ladder : kFlashLadder) {
        if (!solveFromIdealMixture(FixedPair::temperatureAndPressure(T, Pressure::fromBar(ladder))))
            continue;
        estimated_liquid_composition = current.liquid_composition;
        estimated_vapour_composition = current.vapour_composition;
        set_the_pressure(P);
        set_initialization_flag(initialization::from_estimates);
        calculateVLE();
        if (twoPhaseFlash(failure_code == equilibrium_failure::none))
            return;
    }
}

bool Oil::twoPhaseFlash(bool solved)
{
    if (!solved)
        return false;
    // A split with a negative phase amount lies outside the two-phase region.
    if (current.liquid_moles < 0 || current.vapour_moles < 0) {
        failure_code = equilibrium_failure::solve_failed;
        return false;
    }
    return true;
}

ClaCubic0* Oil::CubicCast::of(FluidPhase* phase)
{
    if (phase != model) {
        model = phase;
        cubic = dynamic_cast<ClaCubic0*>(phase);
    }
    return cubic;
}

Oil::Stability Oil::judgeStability(Temperature T, Pressure P, PhaseStability::Trials trials, bool lnPhiAlone)
{
    ClaCubic0* liquidModel = liquid_cubic.of(liquid);
    ClaCubic0* vapourModel = vapour_cubic.of(vapour);
    if (!liquidModel || !vapourModel || liquid_liquid)
        return Stability::unknown;
    const double pressure = P.pascal();
    if (!stability)
        stability = std::make_unique<PhaseStability>(*liquidModel, *vapourModel);
    stability->setLnPhiOnly(lnPhiAlone);
    PhaseStability::wilsonKValues(*liquidModel, T, pressure, wilson_k_values);
    const bool stable = stability->test(feed_composition, T, pressure, wilson_k_values, trials);
    stability->setLnPhiOnly(false);
    return stable ? Stability::stable : Stability::unstable;
}

void Oil::reportOnePhase(Temperature T, Pressure P)
{
    set_type_of_problem(problem_type::fixed_T_and_P);
    set_the_temperature(T);
    set_the_pressure(P);
    failure_code = equilibrium_failure::one_phase;
}

// The split of lowest Gibbs energy along the stability trials' K-values, carried to the
// equilibrium by Newton steps on the Gibbs energy, which stay sound next to the critical
// point where the full equilibrium solve loses its way.
bool Oil::flashFromStabilityTrial(Temperature T, Pressure P)
{
    stability->convergeTrials();
    // A nearly pure trial that proved the feed unstable found what Wilson's trials did not.
    const PhaseStability::Trial* proving = stability->provingTrial();
    const std::vector<double> K = proving == &stability->componentTrial() ? kValuesAlong(*proving)
                                                                          : stability->twoPhaseKValues();
    return takeSplit(T, P, stability->newtonSplit(stability->lowestGibbsSplit(K), kTrialSplitSteps, kTrialSplitTolerance));
}

bool Oil::flashFromComponentTrials(Temperature T, Pressure P)
{
    std::vector<int> every(component_count);
    for (short i = 0; i < component_count; ++i)
        every[i] = i;
    const std::vector<std::vector<double>> starts =
        trialKValues(stability->componentTrials(feed_composition, T, P.pascal(), every));
    for (const std::vector<double>& K : starts) {
        const PhaseStability::Split substituted = stability->substitutionSplit(K, kSubstitutionSteps, kSubstitutionTolerance);
        if (!substituted.found)
            continue;
        // Where the Gibbs energy is too flat for Newton's steps, substitution goes on to the end.
        PhaseStability::Split split = stability->newtonSplit(substituted, kTrialSplitSteps, kTrialSplitTolerance);
        if (!split.found)
            split = stability->substitutionSplit(substituted.K, kFinishingSubstitutionSteps, kSplitConverged);
        if (takeSplit(T, P, split))
            return true;
    }
    for (const std::vector<double>& K : starts)
        if (takeSplit(T, P, stability->newtonSplit(stability->lowestGibbsSplit(K), kMinimisationSteps,
                                                   kTrialSplitTolerance)))
            return true;
    return false;
}

double Oil::molarWeightOf(const std::vector<double>& w) const
{
    double weight = 0;
    for (short i = 0; i < component_count; ++i)
        weight += w[i] * liquid->molarWeight()[i];
    return weight;
}

std::vector<std::vector<double>> Oil::trialKValues(std::span<const PhaseStability::Trial> trials) const
{
    std::vector<std::vector<double>> starts{stability->twoPhaseKValues()};
    for (const PhaseStability::Trial& trial : trials)
        starts.push_back(kValuesAlong(trial));
    return starts;
}

std::vector<double> Oil::kValuesAlong(const PhaseStability::Trial& trial) const
{
    return kValuesBetween(feed_composition, trial.composition);
}

std::vector<double> Oil::kValuesBetween(const std::vector<double>& a, const std::vector<double>& b) const
{
    const bool bLighter = molarWeightOf(b) < molarWeightOf(a);
    const std::vector<double>& lighter = bLighter ? b : a;
    const std::vector<double>& heavier = bLighter ? a : b;
    std::vector<double> K(component_count, 1.0);
    for (short i = 0; i < component_count; ++i)
        if (feed_composition[i] > 0 && lighter[i] > 0 && heavier[i] > 0)
            K[i] = lighter[i] / heavier[i];
    return K;
}

bool Oil::takeSplit(Temperature T, Pressure P, const PhaseStability::Split& split)
{
    double distance = 0;
    for (short i = 0; split.found && i < component_count; ++i)
        distance += std::fabs(split.liquid[i] - split.vapour[i]);
    if (!split.found || distance < kTrivialSplit)
        return false;
    set_type_of_problem(problem_type::fixed_T_and_P);
    set_the_temperature(T);
    set_the_pressure(P);
    current.temperature = T.kelvin();
    current.pressure = P.pascal();
    current.liquid_composition = split.liquid;
    current.vapour_composition = split.vapour;
    current.vapour_moles = split.vapour_fraction * total_feed_moles;
    current.liquid_moles = total_feed_moles - current.vapour_moles;
    describe();
    failure_code = equilibrium_failure::none;
    return true;
}

// Each phase of the answer is tested beside the other, with Wilson's trials and each component
// nearly pure: a second liquid splitting off a two-phase answer (a waxy phase of a gas-rich
// fluid, cold; a hydrogen-sulphide-rich liquid beside a heavy one) is what the trials of the
// feed may pass by. Where a phase splits off, the feed is split again between it and each phase
// of the answer: the split of lowest Gibbs energy below the answer's replaces it and is tested in
// its turn. Where none does, or the splits go on splitting, a third phase appears: the answer
// stays, and the note says which phase another splits off.
bool Oil::thirdPhaseSplitsOff(Temperature T, Pressure P)
{
    for (int round = 0; round < kMostResplits; ++round) {
        const std::optional<PhaseSplittingOff> off = phaseSplittingOff(T, P);
        if (!off)
            return false;
        if (!stablerSplitWith(T, P, off->composition)) {
            third_phase_off_vapour = off->offVapour;
            third_phase_lighter = off->lighter;
            return true;
        }
    }
    third_phase_off_vapour = false;
    third_phase_lighter = false;
    return true;
}

bool Oil::stablerSplitWith(Temperature T, Pressure P, const std::vector<double>& w)
{
    kept_answer = current;
    const EquilibriumState& answer = kept_answer;
    // The stability test's feed is the feed again, for the splits.
    stability->takeFeedOfSplits(feed_composition, T, P.pascal());
    const double beta = answer.vapour_moles / (answer.vapour_moles + answer.liquid_moles);
    const double answerGibbs = stability->gibbsEnergyOf({{}, answer.liquid_composition, answer.vapour_composition, beta});
    std::optional<PhaseStability::Split> best;
    double lowest = answerGibbs - kGibbsEnergyResolution * std::max(1.0, std::fabs(answerGibbs));
    for (const std::vector<double>* phase : {&answer.liquid_composition, &answer.vapour_composition}) {
        const PhaseStability::Split split = stability->newtonSplit(
            stability->lowestGibbsSplit(kValuesBetween(*phase, w)), kMinimisationSteps, kTrialSplitTolerance);
        if (!split.found)
            continue;
        if (const double g = stability->gibbsEnergyOf(split); g < lowest) {
            lowest = g;
            best = split;
        }
    }
    if (best && takeSplit(T, P, *best))
        return true;
    current = answer;
    describe();
    failure_code = equilibrium_failure::none;
    return false;
}

std::optional<Oil::PhaseSplittingOff> Oil::phaseSplittingOff(Temperature T, Pressure P)
{
    ClaCubic0* liquidModel = liquid_cubic.of(liquid);
    const double pressure = P.pascal();
    kept_answer = current;
    const EquilibriumState& answer = kept_answer;
    PhaseStability::wilsonKValues(*liquidModel, T, pressure, wilson_k_values);
    const std::vector<double>& K = wilson_k_values;
    const std::vector<double>* flashedLiquidLnPhi = lnPhiOfFlashedLiquid(*liquidModel, P);
    std::optional<PhaseSplittingOff> found;
    {
        // The phases are described again after the tests: they need ln phi alone, and so
        // neither the temperature derivatives.
        const LnPhiOnly lnPhiOnly(*stability);
        const WithoutTemperatureDerivatives withoutDt(liquidModel);
        constexpr auto kEvery = PhaseStability::Trials::everyComponent;
        // A trial heading for the other phase ends there: it is that phase, not another.
        for (const bool offVapour : {false, true}) {
            const std::vector<double>& tested = offVapour ? answer.vapour_composition : answer.liquid_composition;
            const std::vector<double>& other = offVapour ? answer.liquid_composition : answer.vapour_composition;
            const bool stable =
                !offVapour && flashedLiquidLnPhi
                    ? stability->testBeside(tested, *flashedLiquidLnPhi, T, pressure, K, other, kDistinctPhase, kEvery)
                    : stability->testBeside(tested, T, pressure, K, other, kDistinctPhase, kEvery);
            if (stable)
                continue;
            const std::vector<double>& w = stability->provingTrial()->composition;
            found = PhaseSplittingOff{w, offVapour, molarWeightOf(w) < molarWeightOf(tested)};
            break;
        }
    }
    // The tests evaluate on the liquid model alone: the vapour model still describes the answer.
    current = answer;
    describeLiquid();
    return found;
}

// ln phi of the current liquid as the liquid model holds them, where the model describes that
// liquid at this temperature and pressure on its one volume root: the root of lower Gibbs
// energy, the one the stability test would take.
const std::vector<double>* Oil::lnPhiOfFlashedLiquid(const ICubic& model, Pressure P) const
{
    const double pressure = P.pascal();
    if (model.volumeFailure() || !model.oneVolumeRoot() || model.temperatureK() != current.temperature
        || std::fabs(model.pressurePa() - pressure) > kSamePressure * pressure
        || model.moleFraction() != current.liquid_composition)
        return nullptr;
    return &model.lnPhi();
}

void Oil::clearFlashProperties()
{
    liquid_density = vapour_density = 0;
    liquid_molar_volume = vapour_molar_volume = 0;
    liquid_density_standing_katz = liquid_density_alani_kennedy = 0;
    liquid_density_standing_katz_range = {0, 0};
    liquid_density_alani_kennedy_range = {0, 0};
    liquid_c7plus_fraction = liquid_c7plus_molar_weight = liquid_c7plus_specific_gravity = 0;
}

void Oil::recordFlashedPhases()
{
    flash_liquid_composition = liquid->moleFraction();
    flash_vapour_composition = vapour->moleFraction();
    characterizeC7plus(flash_liquid_composition.data());

    const double nL = current.liquid_moles;
    const double nV = current.vapour_moles;
    gas_compressibility_factor = vapour->molarVolume() * current.pressure / (gas_constant * current.temperature);
    liquid_molar_weight = 0;
    vapour_molar_weight = 0;
    for (short i = 0; i < component_count; ++i) {
        liquid_molar_weight += flash_liquid_composition[i] * liquid->molarWeight()[i];
        vapour_molar_weight += flash_vapour_composition[i] * vapour->molarWeight()[i];
    }
    molar_gas_fraction = nV / (nL + nV);
    mass_gas_fraction = vapour_molar_weight * nV / (vapour_molar_weight * nV + liquid_molar_weight * nL);
    liquid_molar_volume = liquid->molarVolume() * units::kCm3PerCubicMetre;
    vapour_molar_volume = vapour->molarVolume() * units::kCm3PerCubicMetre;
    liquid_density = liquid_molar_weight / liquid_molar_volume;
    vapour_density = vapour_molar_weight / vapour_molar_volume;
    volumetric_gas_fraction = vapour_molar_volume * nV
                              / (vapour_molar_volume * nV + liquid_molar_volume * nL);
}

// Bo: reservoir liquid volume over the volume of the stock-tank oil it gives; Bg:
// reservoir gas volume over the volume of the stock-tank gas it gives. Each separated
// phase is flashed on its own at stock-tank conditions.
void Oil::separateAtStockTank(double reservoirLiquidVolume, double reservoirGasVolume,
                              double reservoirLiquidMoles, double reservoirGasMoles)
{
    const std::vector<double> separatedGas = flash_vapour_composition;

    setFeed(flash_liquid_composition);
    if (stockTankFlash()) {
        double stockTankOilWeight = 0;
        for (short i = 0; i < component_count; ++i)
            stockTankOilWeight += liquid->moleFraction()[i] * liquid->molarWeight()[i];
        const double stockTankDensity = calculateDensityStandingKatzMethod(
            liquid->moleFraction().data(), kStockTankT, kStockTankP);
        const double stockTankOilVolume =
            ratio(stockTankOilWeight, stockTankDensity) * current.liquid_moles * reservoirLiquidMoles;
        oil_formation_volume_factor = ratio(reservoirLiquidVolume, stockTankOilVolume);
    } else {
        oil_formation_volume_factor = kUnavailable;
    }

    setFeed(separatedGas);
    double stockTankGasVolume = 0;  // m3 per mole of separated gas
    if (stockTankFlash()) {
        stockTankGasVolume = current.vapour_moles * vapour->molarVolume();
    } else {
        vapour->composition(separatedGas);
        vapour->temperature(kStockTankTemperature);
        vapour->pressure(kStockTankP);
        vapour->calculate_molar_volume();
        stockTankGasVolume = vapour->molarVolume();
    }
    gas_formation_volume_factor = ratio(reservoirGasVolume, stockTankGasVolume * reservoirGasMoles);
}

// ---- Bubble point and first envelope points ----------------------------------------------

void Oil::calculateBubblePressure(Temperature T)
{
    set_initialization_flag(initialization::from_ideal_mixture);
    set_type_of_problem(problem_type::fixed_T_and_Fv);
    set_the_temperature(T);
    set_the_vaporization_ratio(0);
    IdealMixture::calculateVLE();
    const std::vector<double> idealLiquid = current.liquid_composition;
    const std::vector<double> idealVapour = current.vapour_composition;
    set_initialization_flag(initialization::from_estimates);
    for (double ladder : kBubbleLadder) {
        estimated_pressure = units::pascalOfBar(ladder);
        estimated_liquid_composition = idealLiquid;
        estimated_vapour_composition = idealVapour;
        calculateVLE();
        if (failure_code == equilibrium_failure::none)
            return;
    }
}

Oil::SaturationPoint Oil::saturationPoint(Temperature T, SaturationKind kind, DewChoice choice)
{
    SaturationPoint found = saturationPointOfEitherKind(T, kind, choice);
    // Next to the critical point the solves cannot tell a bubble point from a dew point by its
    // phases, which differ by little: the critical temperature tells.
    if (found.found() && pastCriticalTemperature(kind, found.point)) {
        const Pressure other = Pressure::fromPascal(found.point.state.pressure);
        found = noSaturationPoint(SaturationMiss::otherKind);
        found.other_pressure = other;
    }
    // The point of the other kind the searches named but did not solve, solved as its own kind.
    if (found.miss == SaturationMiss::otherKind && !found.other_pressure) {
        const SaturationKind other = kind == SaturationKind::bubblePoint ? SaturationKind::dewPoint
                                                                         : SaturationKind::bubblePoint;
        // Only the highest boundary is named: below it the feed is not one phase.
        const SaturationPoint solved = saturationPointOfEitherKind(T, other, DewChoice::upper);
        if (solved.found() && !pastCriticalTemperature(other, solved.point)
            && feedStateAt(T, Pressure::fromPascal(solved.point.state.pressure * (1 + kBracketTolerance)))
                   == FeedState::stable)
            found.other_pressure = Pressure::fromPascal(solved.point.state.pressure);
        failure_code = equilibrium_failure::solve_failed;
    }
    return found;
}

bool Oil::pastCriticalTemperature(SaturationKind kind, const SolveResult& point)
{
    const bool bubble = kind == SaturationKind::bubblePoint;
    const std::vector<double>& incipient = bubble ? point.state.vapour_composition : point.state.liquid_composition;
    double apart = 0;
    for (short i = 0; i < component_count; ++i)
        apart += std::fabs(incipient[i] - feed_composition[i]);
    auto* cubic = dynamic_cast<ICubic*>(liquid);
    if (apart > kNextToCriticalPoint || !cubic)
        return false;
    const double T = point.state.temperature;
    const std::optional<CriticalPointSolution> critical =
        solveCriticalPoint(*cubic, feed_composition, T, point.state.pressure);
    takeBack(point);
    return critical && (bubble ? T > critical->T : T < critical->T);
}

Oil::SaturationPoint Oil::saturationPointOfEitherKind(Temperature T, SaturationKind kind, DewChoice choice)
{
    if (kind == SaturationKind::dewPoint) {
        // The ideal-mixture start finds either dew point of a retrograde gas: the upper one has
        // the gas stable just above it.
        if (solveFromIdealMixture(FixedPair::temperatureAndVapourFraction(T, kDewPointVapourFraction))
            && incipientPhaseOfItsKind(kind)) {
            const SolveResult solved = solveResult();
            if (choice == DewChoice::idealMixtureStart)
                return SaturationPoint::at(solved);
            const Pressure P = Pressure::fromPascal(solved.state.pressure);
            if (feedStateAt(T, Pressure::fromBar(P.bar() * (1 + kBracketTolerance))) != FeedState::releasesHeavier)
                return SaturationPoint::at(solved, lowerDewPressure(T, P));
            SaturationPoint upper = searchDewPoints(T);
            if (upper.found() && upper.point.state.pressure > solved.state.pressure) {
                upper.lower_dew_pressure = P;
                return upper;
            }
            // Next to the critical point the search misses the upper dew point: it is followed
            // down the dew curve.
            if (const CurveOutcome followed = saturationAlongCurve(T, SaturationKind::dewPoint);
                followed.point && followed.point->state.pressure > solved.state.pressure)
                return SaturationPoint::at(*followed.point, P);
            return SaturationPoint::at(solved);
        }
        const SaturationPoint searched = searchDewPoints(T);
        if (searched.found() || (searched.miss != SaturationMiss::noLiquidDropsOut
                                 && searched.miss != SaturationMiss::notConverged))
            return searched;
        // Next to the critical point: followed down the dew curve, or below the critical
        // temperature a bubble point instead.
        const CurveOutcome followed = saturationAlongCurve(T, SaturationKind::dewPoint);
        if (followed.point)
            return SaturationPoint::at(*followed.point);
        if (followed.beyondCriticalPoint)
            return otherKindInstead(saturationAlongCurve(T, SaturationKind::bubblePoint).point);
        return searched;
    }
    if (solveFromIdealMixture(FixedPair::temperatureAndVapourFraction(T, kBubblePointVapourFraction))
        && incipientPhaseOfItsKind(kind)) {
        const SolveResult solved = solveResult();
        // Past a three-phase point the bubble curve from below goes on where its liquid splits
        // off a second, heavier liquid when compressed: the liquid coming down from high
        // pressure splits first higher up.
        const Pressure P = Pressure::fromPascal(solved.state.pressure);
        if (feedStateAt(T, Pressure::fromBar(P.bar() * (1 + kBracketTolerance))) != FeedState::releasesHeavier)
            return SaturationPoint::at(refinedBubblePoint(solved));
        if (const std::optional<SolveResult> upper = bubblePointComingDownTo(T, P))
            return SaturationPoint::at(refinedBubblePoint(*upper));
        // The liquid brought down releases no gas first: no bubble point has a stable liquid.
        // The liquid's second liquid and its gas meet up to where the gas dissolves. Where no
        // three phases meet, the point solved lies inside a two-phase region, not on its edge.
        if (const std::optional<Pressure> threePhases = threePhasePressureAbove(T, P)) {
            SaturationPoint none = noSaturationPoint(SaturationMiss::secondLiquid);
            none.second_liquid_pressure = threePhases;
            return none;
        }
    }
    const SaturationPoint searched = searchBubblePoint(T);
    if (searched.found())
        return SaturationPoint::at(refinedBubblePoint(searched.point));
    // Next to the critical point the search finds no gas splitting off, or none it can solve.
    if (searched.miss != SaturationMiss::noGasSplitsOff && searched.miss != SaturationMiss::notConverged)
        return searched;
    const CurveOutcome followed = saturationAlongCurve(T, SaturationKind::bubblePoint);
    if (followed.point)
        return SaturationPoint::at(refinedBubblePoint(*followed.point));
    // Past the critical temperature the saturation point is a dew point.
    if (followed.beyondCriticalPoint)
        return otherKindInstead(saturationAlongCurve(T, SaturationKind::dewPoint).point);
    return noSaturationPoint(searched.miss);
}

// The first bubble point of the liquid brought down from the lowest rung of the ladder above P
// (bar) where it is stable, in steps fine enough not to pass over the band a second liquid
// makes above a three-phase point; nothing where it first splits off a heavier liquid or
// stays stable down to P.
std::optional<SolveResult> Oil::bubblePointComingDownTo(Temperature T, Pressure P)
{
    const auto rung = std::find_if(std::rbegin(kBubbleLadder), std::rend(kBubbleLadder), [&](double ladder) {
        return ladder > P.bar() && feedStateAt(T, Pressure::fromBar(ladder)) == FeedState::stable;
    });
    if (rung == std::rend(kBubbleLadder))
        return std::nullopt;
    double stable = *rung;  // bar
    for (int step = 0; step < kDescentSteps && stable * (1 - kDescentStep) > P.bar(); ++step) {
        const double next = stable * (1 - kDescentStep);
        const FeedState state = feedStateAt(T, Pressure::fromBar(next));
        if (state == FeedState::stable) {
            stable = next;
            continue;
        }
        const Boundary boundary = narrowBoundary(T, next, stable);
        if (boundary.released != FeedState::releasesLighter)
            return std::nullopt;
        return saturationAt(T, boundary);
    }
    return std::nullopt;
}

// Next to the critical point the solve's own residual leaves a bubble point loose by up to a
// thousandth of its pressure, and solves from different starts stop at different places: each
// is carried on from there to the smallest residual, where it gets there, so that every start
// gives one answer.
SolveResult Oil::refinedBubblePoint(const SolveResult& found)
{
    const Pressure P = Pressure::fromPascal(found.state.pressure);
    // Next to the critical point the solve stalls above the smallest residual, and stops at a larger one.
    for (const SolveSettings& settings : kRefinedSaturation) {
        const std::optional<SolveResult> refined = solveSaturationFrom(
            {Temperature::fromKelvin(found.state.temperature), SaturationKind::bubblePoint, P,
             found.state.vapour_composition, &found.state.liquid_composition},
            settings, PressureRange{P.bar() * (1 - kRefinementReach), P.bar() * (1 + kRefinementReach)});
        if (!refined)
            continue;
        double apart = 0;
        for (short i = 0; i < component_count; ++i)
            apart += std::fabs(current.vapour_composition[i] - current.liquid_composition[i]);
        if (incipientPhaseOfItsKind(SaturationKind::bubblePoint) && apart > kNearerCriticalTrivialDistance)
            return *refined;
        break;
    }
    takeBack(found);
    return found;
}

std::optional<SolveResult> Oil::solveSaturationFrom(const SaturationStart& start, const SolveSettings& settings,
                                                    std::optional<PressureRange> within)
{
    set_type_of_problem(problem_type::fixed_T_and_Fv);
    set_the_temperature(start.T);
    set_the_vaporization_ratio(saturationVapourFraction(start.kind));
    const bool bubble = start.kind == SaturationKind::bubblePoint;
    const std::vector<double>& other = start.other ? *start.other : feed_composition;
    takeStartState(start.T, start.P, bubble ? other : start.incipient, bubble ? start.incipient : other);
    set_initialization_flag(initialization::from_estimates);
    {
        const ScopedSolveSettings solveSettings(*this, settings);
        std::optional<PressureBounds> bounds;
        if (within)
            bounds.emplace(*this, units::pascalOfBar(within->lowest), units::pascalOfBar(within->highest));
        calculateVLE();
    }
    if (failure_code != equilibrium_failure::none)
        return std::nullopt;
    return solveResult();
}

void Oil::takeBack(const SolveResult& result)
{
    current = result.state;
    failure_code = result.failure;
    describe();
}

Oil::CurveOutcome Oil::saturationAlongCurve(Temperature saturationT, SaturationKind kind)
{
    const double T = saturationT.kelvin();
    const bool bubble = kind == SaturationKind::bubblePoint;
    // A bubble curve is followed up from below T, a dew curve down from above it.
    const double towardsT = bubble ? 1 : -1;
    struct CurvePoint {
        double T, lnP;
        std::vector<double> lnK;  // ln (w_i / z_i) of the incipient phase w, 0 where the feed has none
    };
    const auto pointReached = [&] {
        const std::vector<double>& w = bubble ? current.vapour_composition : current.liquid_composition;
        CurvePoint point{current.temperature, std::log(current.pressure), std::vector<double>(component_count, 0.0)};
        double apart = 0;
        for (short i = 0; i < component_count; ++i)
            if (feed_composition[i] > 0 && w[i] > 0)
                apart += std::fabs(point.lnK[i] = std::log(w[i] / feed_composition[i]));
        return std::make_pair(point, apart);
    };
    const auto startAt = [&](double Tstart) {
        const Temperature start = Temperature::fromKelvin(Tstart);
        if (bubble)
            return (solveFromIdealMixture(FixedPair::temperatureAndVapourFraction(start, kBubblePointVapourFraction))
                    && incipientPhaseOfItsKind(kind))
                   || searchBubblePoint(start).found();
        // The upper dew point: the one the curve from the critical point comes down on.
        const SaturationPoint upper = searchDewPoints(start);
        if (upper.found())
            takeBack(upper.point);
        return upper.found();
    };
    CurveOutcome outcome;
    for (const double away : kCurveStartsAway) {
        if (!startAt(T - towardsT * away))
            continue;
        std::vector<CurvePoint> walked{pointReached().first};
        // Past the critical temperature the curve goes on as the other kind.
        if (auto* cubic = dynamic_cast<ICubic*>(liquid)) {
            const std::optional<CriticalPointSolution> critical =
                solveCriticalPoint(*cubic, feed_composition, T, current.pressure);
            if (critical && (bubble ? T >= critical->T : T <= critical->T)) {
                outcome.beyondCriticalPoint = true;
                return outcome;
            }
        }
        double step = away / 2;
        for (int solves = 0; solves < kMaxCurveSolves && step >= kSmallestCurveStep; ++solves) {
            const CurvePoint& last = walked.back();
            const double next = bubble ? std::min(T, last.T + step) : std::max(T, last.T - step);
            // ln P and ln K straight on from the last two points (the last alone at first).
            const CurvePoint* before = walked.size() > 1 ? &walked[walked.size() - 2] : nullptr;
            const double share = before ? (next - last.T) / (last.T - before->T) : 0;
            std::vector<double> w(component_count, 0.0);
            for (short i = 0; i < component_count; ++i)
                w[i] = feed_composition[i]
                       * std::exp(last.lnK[i] + (before ? share * (last.lnK[i] - before->lnK[i]) : 0));
            const double lnP = last.lnP + (before ? share * (last.lnP - before->lnP) : 0);
            double sum = 0;
            for (const double wi : w)
                sum += wi;
            for (double& wi : w)
                wi /= sum;
            if (solveSaturationFrom({Temperature::fromKelvin(next), kind, Pressure::fromPascal(std::exp(lnP)), w},
                                    kNextToItsAnswer, std::nullopt)
                && incipientPhaseOfItsKind(kind)) {
                auto [reached, apart] = pointReached();
                if (apart > kTrivialCurveLnK) {
                    if (next == T) {
                        outcome.point = solveResult();
                        return outcome;
                    }
                    walked.push_back(std::move(reached));
                    continue;
                }
            }
            step /= 2;
        }
    }
    return outcome;
}

bool Oil::incipientPhaseOfItsKind(SaturationKind) const
{
    // Either way the phase the solve calls vapour is the less dense one.
    const PhaseVolumes volumes = phaseVolumes();
    return volumes.vapour.density < volumes.liquid.density;
}

// Down the ladder of pressures: the feed stable above the upper dew point and releasing a
// liquid below it; further down, stable again below the lower dew point of a retrograde gas.
// A gas splitting off next to the highest boundary is a bubble point, solved in its stead.
Oil::SaturationPoint Oil::searchDewPoints(Temperature T)
{
    std::vector<std::pair<double, FeedState>> states;  // bar
    for (double P : kBubbleLadder) {
        const FeedState state = feedStateAt(T, Pressure::fromBar(P));
        if (state == FeedState::unknown)
            return noSaturationPoint(SaturationMiss::notConverged);
        // Between two stable rungs where the feed turns from a liquid to a gas lies a band of two
        // phases the ladder stepped over.
        if (state == FeedState::stable && !states.empty() && states.back().second == FeedState::stable)
            if (const std::optional<double> band = unstablePressureBetween(T, states.back().first, P)) {
                const FeedState inBand = feedStateAt(T, Pressure::fromBar(*band));
                states.emplace_back(*band, inBand);
            }
        states.emplace_back(P, state);
    }
    const auto isStable = [](const auto& s) { return s.second == FeedState::stable; };
    const auto first = std::find_if_not(states.begin(), states.end(), isStable);
    if (first == states.end())
        return noSaturationPoint(SaturationMiss::noLiquidDropsOut);
    if (first == states.begin())
        return noSaturationPoint(SaturationMiss::notConverged);
    const Boundary top = narrowBoundary(T, first->first, std::prev(first)->first);
    // The lower boundary, where the feed is stable again below as a gas, is a dew point too.
    std::optional<SolveResult> lower;
    if (const auto below = std::find_if(first, states.end(), isStable); below != states.end()) {
        const Boundary bottom = narrowBoundary(T, std::prev(below)->first, below->first);
        if (bottom.released == FeedState::releasesHeavier)
            lower = saturationAt(T, bottom);
    }
    const std::optional<Pressure> lowerPressure =
        lower ? std::optional(Pressure::fromPascal(lower->state.pressure)) : std::nullopt;
    if (top.released == FeedState::releasesLighter) {
        const std::optional<SolveResult> bubble = saturationAt(T, top);
        // Next to the critical point the incipient phase lies too near the feed for its weight to
        // tell the kind: above the critical temperature the highest boundary is the upper dew point.
        if (bubble && pastCriticalTemperature(SaturationKind::bubblePoint, *bubble))
            return SaturationPoint::at(*bubble, lowerPressure);
        // The highest boundary is a bubble point: the dew point is the lower one, where there is one.
        if (lower)
            return SaturationPoint::at(*lower);
        return otherKindInstead(bubble);
    }
    if (top.released != FeedState::releasesHeavier)
        return noSaturationPoint(SaturationMiss::notConverged);
    const std::optional<SolveResult> upper = saturationAt(T, top);
    if (!upper)
        return noSaturationPoint(SaturationMiss::notConverged);
    return SaturationPoint::at(*upper, lowerPressure);
}

std::optional<double> Oil::unstablePressureBetween(Temperature T, double high, double low)
{
    const auto liquidLike = [&](double P) {
        return stability->liquidLike(feed_composition, T, units::pascalOfBar(P));
    };
    if (!stability || !liquidLike(high) || liquidLike(low))
        return std::nullopt;
    // The feed's pressures as a liquid and as a gas meet inside the band: the bisection closes on it.
    for (int halving = 0; halving < kBracketHalvings && high - low > kBracketWidth * high; ++halving) {
        const double middle = std::sqrt(high * low);
        const FeedState state = feedStateAt(T, Pressure::fromBar(middle));
        if (state == FeedState::unknown)
            return std::nullopt;
        if (state != FeedState::stable)
            return middle;
        (liquidLike(middle) ? high : low) = middle;
    }
    return std::nullopt;
}

std::optional<Pressure> Oil::threePhasePressureAbove(Temperature T, Pressure P)
{
    const auto threePhases = [&](double bar) {
        calculateFlash(T, Pressure::fromBar(bar));
        return failure_code == equilibrium_failure::none && flash_third_phase;
    };
    double inside = P.bar();
    // Three phases that meet at P itself are found just below it.
    if (!threePhases(inside * (1 + kBracketTolerance)))
        return threePhases(inside * (1 - kBracketTolerance)) ? std::optional(P) : std::nullopt;
    double outside = inside;
    for (int step = 0;; ++step) {
        if (step == kThreePhaseSteps)
            return std::nullopt;
        outside *= kThreePhaseStep;
        if (!threePhases(outside))
            break;
        inside = outside;
    }
    for (int halving = 0; halving < kBracketHalvings && outside - inside > kBracketWidth * outside; ++halving) {
        const double middle = (inside + outside) / 2;
        (threePhases(middle) ? inside : outside) = middle;
    }
    return Pressure::fromBar((inside + outside) / 2);
}

Oil::SaturationPoint Oil::otherKindInstead(const std::optional<SolveResult>& other)
{
    SaturationPoint instead = noSaturationPoint(SaturationMiss::otherKind);
    if (other)
        instead.other_pressure = Pressure::fromPascal(other->state.pressure);
    return instead;
}

std::optional<Pressure> Oil::lowerDewPressure(Temperature T, Pressure upper)
{
    double releasing = upper.bar() * (1 - kBracketTolerance);
    if (feedStateAt(T, Pressure::fromBar(releasing)) != FeedState::releasesHeavier)
        return std::nullopt;
    for (double P : kBubbleLadder) {
        if (P >= releasing)
            continue;
        const FeedState state = feedStateAt(T, Pressure::fromBar(P));
        if (state == FeedState::releasesHeavier) {
            releasing = P;
            continue;
        }
        if (state != FeedState::stable)
            break;
        const Boundary bottom = narrowBoundary(T, releasing, P);
        if (bottom.released != FeedState::releasesHeavier)
            break;
        const std::optional<SolveResult> lower = saturationAt(T, bottom);
        if (!lower)
            return std::nullopt;
        return Pressure::fromPascal(lower->state.pressure);
    }
    return std::nullopt;
}

Oil::Boundary Oil::narrowBoundary(Temperature T, double unstable, double stable)
{
    Boundary boundary{unstable, stable, feedStateAt(T, Pressure::fromBar(unstable)), {}};
    if (boundary.released == FeedState::stable || boundary.released == FeedState::unknown) {
        boundary.released = FeedState::unknown;
        return boundary;
    }
    boundary.incipient = stability->lowestTrial().composition;
    for (int halving = 0; halving < kBracketHalvings
                          && std::fabs(boundary.stable - boundary.unstable)
                                 > kBracketWidth * std::max(boundary.stable, boundary.unstable);
         ++halving) {
        const double middle = (boundary.unstable + boundary.stable) / 2;
        const FeedState state = feedStateAt(T, Pressure::fromBar(middle));
        if (state == FeedState::unknown) {
            boundary.released = FeedState::unknown;
            return boundary;
        }
        if (state == FeedState::stable) {
            boundary.stable = middle;
            continue;
        }
        boundary.unstable = middle;
        boundary.released = state;
        boundary.incipient = stability->lowestTrial().composition;
    }
    return boundary;
}

std::optional<SolveResult> Oil::saturationAt(Temperature T, const Boundary& boundary)
{
    if (boundary.released != FeedState::releasesLighter && boundary.released != FeedState::releasesHeavier)
        return std::nullopt;
    const SaturationKind kind =
        boundary.released == FeedState::releasesLighter ? SaturationKind::bubblePoint : SaturationKind::dewPoint;
    std::optional<SolveResult> solved = saturationWithin(T, kind, Pressure::fromBar(boundary.unstable),
                                                         Pressure::fromBar(boundary.stable), boundary.incipient);
    if (!solved || !incipientPhaseOfItsKind(kind))
        return std::nullopt;
    return solved;
}

// Started next to its answer, the solve takes phases that differ by little: next to the critical
// point they differ by less than the solves usually accept.
std::optional<SolveResult> Oil::saturationWithin(Temperature T, SaturationKind kind, Pressure from, Pressure other,
                                                 const std::vector<double>& incipient)
{
    return solveSaturationFrom({T, kind, from, incipient}, kNextToItsAnswer,
                               PressureRange{std::min(from, other).bar() * (1 - kBracketTolerance),
                                             std::max(from, other).bar() * (1 + kBracketTolerance)});
}

Oil::FeedState Oil::feedStateAt(Temperature T, Pressure P)
{
    switch (judgeStability(T, P, PhaseStability::Trials::wilsonAndHeaviest)) {
    case Stability::stable:
        return FeedState::stable;
    case Stability::unknown:
        return FeedState::unknown;
    case Stability::unstable:
        break;
    }
    const std::vector<double>& w = stability->lowestTrial().composition;
    double trialWeight = 0, feedWeight = 0;
    for (short i = 0; i < component_count; ++i) {
        trialWeight += w[i] * liquid->molarWeight()[i];
        feedWeight += feed_composition[i] * liquid->molarWeight()[i];
    }
    return trialWeight < feedWeight ? FeedState::releasesLighter : FeedState::releasesHeavier;
}

// Down the ladder of start pressures from 1500 bar to the first at which the feed releases a
// gas: the bubble point lies between it and the pressure above, where the feed is stable,
// unless another phase splits off all the way.
Oil::SaturationPoint Oil::searchBubblePoint(Temperature T)
{
    std::optional<std::pair<double, double>> top;  // the highest boundary: unstable, stable
    // A miss: next to the highest boundary the feed may release a gas after all (a bubble point
    // the coarse ladder took for something else) or a liquid (a dew point instead).
    const auto orAtTheTop = [&](SaturationPoint missed) {
        if (missed.found() || !top)
            return missed;
        const Boundary boundary = narrowBoundary(T, top->first, top->second);
        if (boundary.released == FeedState::releasesLighter)
            if (const std::optional<SolveResult> bubble = saturationAt(T, boundary))
                return SaturationPoint::at(*bubble);
        if (boundary.released == FeedState::releasesHeavier)
            return otherKindInstead(saturationAt(T, boundary));
        return missed;
    };
    // The ladder's tests work out ln phi alone, without the liquid model's temperature
    // derivatives (a third of each evaluation of a feed of many components), which they leave
    // not-a-number: every answer of the search is solved afresh.
    const auto stateFromLnPhiAt = [&](double P) {
        const WithoutTemperatureDerivatives lnPhiAlone(dynamic_cast<ICubic*>(liquid));
        return feedStateAt(T, Pressure::fromBar(P));
    };
    std::vector<double> ladder(std::begin(kBubbleLadder), std::end(kBubbleLadder));
    std::optional<std::pair<double, LadderRung>> above;
    for (std::size_t k = 0; k < ladder.size(); ++k) {
        const double P = ladder[k];
        LadderRung rung{stateFromLnPhiAt(P), {}};
        if (rung.state == FeedState::unknown)
            return noSaturationPoint(SaturationMiss::notConverged);
        if (rung.state == FeedState::stable && above && above->second.state == FeedState::stable)
            if (const std::optional<double> band = unstablePressureBetween(T, above->first, P)) {
                ladder.insert(ladder.begin() + std::ptrdiff_t(k), *band);
                --k;  // the band's rung first
                continue;
            }
        if (rung.state != FeedState::stable)
            rung.released = stability->lowestTrial().composition;
        if (rung.state != FeedState::stable && above && above->second.state == FeedState::stable && !top)
            top = {P, above->first};
        if (rung.state == FeedState::releasesLighter)
            return orAtTheTop(above ? bubblePointBetween(T, {P, rung}, {above->first, above->second})
                                    : noSaturationPoint(SaturationMiss::noStableLiquid));
        above = {P, std::move(rung)};
    }
    return orAtTheTop(noSaturationPoint(SaturationMiss::noGasSplitsOff));
}

Oil::SaturationPoint Oil::noSaturationPoint(SaturationMiss miss)
{
    failure_code = equilibrium_failure::solve_failed;
    return {solveResult(), miss, std::nullopt, std::nullopt, std::nullopt};
}

Oil::SaturationPoint Oil::bubblePointBetween(Temperature T, const PressureRung& lower, const PressureRung& upper)
{
    double low = lower.P, high = upper.P;
    FeedState atHigh = upper.rung.state;
    std::vector<double> incipient = lower.rung.released;
    std::vector<double> heavier = upper.rung.released;  // the phase released at high, if heavier
    const auto heavierSplitsOffAt = [&](double P) {
        return atHigh == FeedState::releasesHeavier && !heavier.empty()
               && stability->distanceFrom(feed_composition, T, units::pascalOfBar(P), heavier)
                      < PhaseStability::kUnstableDistance;
    };
    // A heavier phase splitting off at both ends splits off all between (its tangent-plane
    // distance is monotonic in the pressure over so short a stretch): no pressure of the bracket
    // leaves the feed stable, and the bisection would end where it began.
    if (heavierSplitsOffAt(low))
        return noSaturationPoint(SaturationMiss::noStableLiquid);
    for (int halving = 0; halving < kBracketHalvings && high - low > kBracketWidth * high; ++halving) {
        const double middle = (low + high) / 2;
        // Where the upper end's heavier phase splits off the middle too, no pressure from there
        // up leaves the feed stable: a bubble point can only lie below the middle.
        const bool heavierThere = heavierSplitsOffAt(middle);
        const FeedState state = heavierThere ? FeedState::releasesHeavier : feedStateAt(T, Pressure::fromBar(middle));
        if (state == FeedState::releasesLighter) {
            low = middle;
            incipient = stability->lowestTrial().composition;
        } else {
            high = middle;
            atHigh = state;
            if (heavierThere)
                continue;  // the same phase at the same low end: nothing new to check
            heavier = state == FeedState::releasesHeavier ? stability->lowestTrial().composition
                                                          : std::vector<double>{};
        }
        if (heavierSplitsOffAt(low))
            return noSaturationPoint(SaturationMiss::noStableLiquid);
    }
    if (atHigh != FeedState::stable)
        return noSaturationPoint(SaturationMiss::noStableLiquid);
    if (std::optional<SolveResult> solved = saturationWithin(T, SaturationKind::bubblePoint,
                                                             Pressure::fromBar(low), Pressure::fromBar(high), incipient))
        return SaturationPoint::at(std::move(*solved));
    return noSaturationPoint(SaturationMiss::notConverged);
}

SolveResult Oil::bubblePoint(Temperature T)
{
    calculateBubblePressure(T);
    return solveResult();
}

Oil::FirstBubblePoint Oil::firstLiquidIsoplethPoint()
{
    bool lowTemperatureStart = false;
    step_counter = 0;
    const auto bubble = [this](double Tk) {
        return solveFromIdealMixture(FixedPair::temperatureAndVapourFraction(Temperature::fromKelvin(Tk), 0));
    };
    constexpr double kLowPressure = 2e6;  // Pa

    if (bubble(units::kelvinOfCelsius(0.0))) {
        if (current.pressure > kLowPressure) {
            if (bubble(224.15)) {
                if (current.pressure > kLowPressure && !bubble(200.15))
                    bubble(224.15);
            } else {
                bubble(units::kelvinOfCelsius(0.0));
            }
        }
    } else if (bubble(224.15)) {
        lowTemperatureStart = true;
        if (current.pressure > kLowPressure && !bubble(194.15))
            bubble(224.15);
    } else {
        bool found = false;
        for (int step = 0; step <= 10 && !found; ++step)
            found = bubble(373.15 + 10 * step);
        if (!found) {
            lowTemperatureStart = true;
            if (!bubble(194.15))
                bubblePointFromFlashSearch();
        }
    }

    if (failure_code == equilibrium_failure::none)
        save();
    return {solveResult(), lowTemperatureStart};
}

// Walks flashes at 523.15 K up in pressure until the liquid takes nearly all the feed,
// then solves the bubble point from there; falls back to the pressure ladder at 373.15 K.
void Oil::bubblePointFromFlashSearch()
{
    constexpr double T = 523.15;
    double P = 100;
    bool converged =
        solveFromIdealMixture(FixedPair::temperatureAndPressure(Temperature::fromKelvin(T), Pressure::fromBar(P)));
    while (converged && current.liquid_moles < 0.99 && P < kFlashWalkLimit) {
        P += 1;
        estimated_liquid_composition = current.liquid_composition;
        estimated_vapour_composition = current.vapour_composition;
        set_the_pressure(Pressure::fromBar(P));
        set_initialization_flag(initialization::from_estimates);
        calculateVLE();
        converged = failure_code == equilibrium_failure::none;
    }
    if (converged) {
        estimated_pressure = current.pressure;
        estimated_liquid_composition = current.liquid_composition;
        estimated_vapour_composition = current.vapour_composition;
        set_type_of_problem(problem_type::fixed_T_and_Fv);
        set_the_temperature(Temperature::fromKelvin(T));
        set_the_vaporization_ratio(0);
        set_initialization_flag(initialization::from_estimates);
        calculateVLE();
    }
    if (failure_code != equilibrium_failure::none)
        calculateBubblePressure(Temperature::fromKelvin(373.15));
}

SolveResult Oil::firstGasIsoplethPoint()
{
    step_counter = 0;
    const auto dew = [this](double Tk) {
        return solveFromIdealMixture(FixedPair::temperatureAndVapourFraction(Temperature::fromKelvin(Tk), 1));
    };
    constexpr double kLowPressure = 10000;  // Pa

    if (dew(373.15)) {
        if (current.pressure > kLowPressure && !dew(units::kelvinOfCelsius(0.0)))
            dew(373.15);
    } else {
        for (double Tk : {units::kelvinOfCelsius(0.0), 323.15, 223.15, 173.15})  // 0, 50, -50, -100 degrees C
            if (dew(Tk))
                break;
    }

    if (failure_code == equilibrium_failure::none)
        save();
    return solveResult();
}

Oil::FurtherDewPoint Oil::otherGasIsoplethPoint(DewSearch asked, Temperature T, Pressure P, const double* y)
{
    if (asked == DewSearch::skipped)
        return {DewSearch::skipped};
    searchGasIsoplethByFlash(T, P, y);
    if (failure_code != equilibrium_failure::none)
        return {DewSearch::notFound};
    save();
    return {DewSearch::found, Temperature::fromKelvin(current.temperature), Pressure::fromPascal(current.pressure),
            solveResult()};
}

void Oil::searchGasIsoplethByFlash(Temperature start, Pressure P, const double* y)
{
    const double T = start.kelvin();
    set_initialization_flag(initialization::from_estimates);
    set_type_of_problem(problem_type::fixed_T_and_P);
    set_the_temperature(start);
    set_the_pressure(P);
    failure_code = equilibrium_failure::none;
    estimated_liquid_composition = feed_composition;
    estimated_vapour_composition.assign(y, y + component_count);
    calculateVLE();
    set_initialization_flag(initialization::from_estimates);

    // Heat at the fixed pressure until the vapour takes nearly all the feed, in steps that
    // double while the flashes converge; a flash that fails is taken back and retried with
    // half the step, down to the first step.
    double Tlast = T;
    double dT = kDewWalkFirstStep;
    while (failure_code == equilibrium_failure::none && std::fabs(current.vapour_moles) <= kDewWalkVapourFraction
           && Tlast + dT <= T + kDewWalkLimit) {
        const std::vector<double> x = current.liquid_composition;
        const std::vector<double> yLast = current.vapour_composition;
        estimated_liquid_composition = x;
        estimated_vapour_composition = yLast;
        set_the_temperature(Temperature::fromKelvin(Tlast + dT));
        calculateVLE();
        if (failure_code == equilibrium_failure::none) {
            Tlast += dT;
            dT = std::min(2 * dT, kDewWalkLargestStep);
        } else if (dT > kDewWalkFirstStep) {
            dT = std::max(dT / 4, kDewWalkFirstStep);
            set_the_temperature(Temperature::fromKelvin(Tlast));
            estimated_liquid_composition = x;
            estimated_vapour_composition = yLast;
            calculateVLE();
        }
    }
    set_type_of_problem(problem_type::fixed_P_and_Fv);
    set_the_vaporization_ratio(1);
    calculateVLE();
}

void Oil::firstLiquidLiquidIsoplethPoint(Temperature T, Pressure P, const double* x, const double* y)
{
    estimated_liquid_composition.assign(x, x + component_count);
    estimated_vapour_composition.assign(y, y + component_count);
    saved.liquid_composition = estimated_liquid_composition;
    saved.vapour_composition = estimated_vapour_composition;
    estimated_temperature = saved.temperature = T.kelvin();
    estimated_pressure = saved.pressure = P.pascal();
    set_type_of_problem(problem_type::fixed_T_and_P);
    set_the_temperature(T);
    set_the_pressure(P);
    calculateVLE();
}

bool Oil::checkLLG() const
{
    const int methane = methaneIndex();
    if (methane < 0)
        return false;
    return std::fabs(liquid->moleFraction()[methane] - vapour->moleFraction()[methane]) >= 0.03;
}

// ---- Stock-tank properties -----------------------------------------------------------------

double Oil::calculateBulkMw() const
{
    double m = 0;
    for (short i = 0; i < component_count; ++i)
        m += feed_composition[i] * liquid->molarWeight()[i];
    return m;
}

void Oil::characterizeC7plus(const double* z)
{
    // The gravity is that of the cuts mixed as liquids: their mass over their volume, of the
    // cuts that have a gravity.
    double f = 0, m = 0, massWithGravity = 0, volume = 0;
    for (short i = 0; i < component_count; ++i) {
        if (!density_correlation_slot[i].c7plus)
            continue;
        const double mass = z[i] * liquid->molarWeight()[i];
        f += z[i];
        m += mass;
        if (specific_gravity[i] > 0) {
            massWithGravity += mass;
            volume += mass / specific_gravity[i];
        }
    }
    const double weight = f > 0 ? m / f : 0;
    const double gravity = volume > 0 ? massWithGravity / volume : 0;
    if (z == feed_composition.data()) {
        feed_c7plus_fraction = f;
        feed_c7plus_molar_weight = weight;
        feed_c7plus_specific_gravity = gravity;
    } else {
        liquid_c7plus_fraction = f;
        liquid_c7plus_molar_weight = weight;
        liquid_c7plus_specific_gravity = gravity;
    }
}

// The ideal-mixture start answers the flashes it always answered. It misses a split whose
// one phase is a trace (a few drops of oil out of a gas): where it finds no two phases, the
// tangent-plane test of the vapour-like and the liquid-like trial phases decides, and an
// unstable feed is split from its trials.
bool Oil::stockTankFlash()
{
    const Temperature T = kStockTankT;
    const Pressure P = kStockTankP;
    if (twoPhaseFlash(solveFromIdealMixture(FixedPair::temperatureAndPressure(T, P))))
        return true;
    const equilibrium_failure fromIdealMixture = failure_code;
    // A calculation the user stopped solves nothing more.
    const auto stopped = [&] { return newton.was_stopped(); };
    if (!stopped() && judgeStability(T, P) == Stability::unstable
        && (flashFromTrialPhases(T, P) || (!stopped() && flashFromStabilityTrial(T, P))))
        return true;
    failure_code = fromIdealMixture;
    return false;
}

namespace {

// The liquid fraction L in (0, 1) of the split of z along the K-values K (Rachford and Rice:
// sum_i z_i (K_i - 1) / (K_i - L (K_i - 1)) = 0, a sum that grows with L), by bisection, which
// resolves a trace of liquid; none when the sum keeps one sign over (0, 1).
std::optional<double> rachfordRiceLiquidFraction(const std::vector<double>& z, const std::vector<double>& K)
{
    const auto sum = [&](double L) {
        double s = 0;
        for (std::size_t i = 0; i < z.size(); ++i)
            if (z[i] > 0)
                s += z[i] * (K[i] - 1) / (K[i] - L * (K[i] - 1));
        return s;
    };
    double low = 0, high = 1;
    if (!(sum(low) < 0) || !(sum(high) > 0))
        return std::nullopt;
    constexpr int kHalvings = 1100;  // down to the smallest doubles
    for (int halving = 0; halving < kHalvings && high - low > kRelativeBisectionWidth * high; ++halving) {
        const double middle = (low + high) / 2;
        (sum(middle) < 0 ? low : high) = middle;
    }
    return (low + high) / 2;
}

}  // namespace

// The equilibrium solve from the split of the feed along the trial phases' K-values at
// their Rachford-Rice liquid fraction: a start next to a split with a trace of one phase,
// which the solve's mole-fraction variables keep apart from the feed.
bool Oil::flashFromTrialPhases(Temperature T, Pressure P)
{
    stability->convergeTrials();
    const std::vector<double> K = stability->twoPhaseKValues();
    const std::optional<double> L = rachfordRiceLiquidFraction(feed_composition, K);
    if (!L)
        return false;
    std::vector<double> x(component_count, 0.0), y(component_count, 0.0);
    for (short i = 0; i < component_count; ++i) {
        x[i] = feed_composition[i] / (K[i] - *L * (K[i] - 1));
        y[i] = K[i] * x[i];
    }
    set_type_of_problem(problem_type::fixed_T_and_P);
    set_the_temperature(T);
    set_the_pressure(P);
    takeStartState(T, P, x, y);
    current.liquid_moles = *L * total_feed_moles;
    current.vapour_moles = total_feed_moles - current.liquid_moles;
    set_initialization_flag(initialization::from_estimates);
    calculateVLE();
    return twoPhaseFlash(failure_code == equilibrium_failure::none);
}

void Oil::calculateGOR(double)
{
    bulk_molar_weight = calculateBulkMw();
    characterizeC7plus(feed_composition.data());
    if (stockTankFlash())
        stockTankTwoPhase();
    else
        stockTankSinglePhase();
}

Oil::StockTank Oil::stockTank()
{
    calculateGOR(0);
    return {.failure = failure_code, .state = stock_tank_state, .gor = gor, .api = api,
            .api_montel = api_montel, .api_from_molar_weight = api_from_molar_weight,
            .gor_standing_katz_range = gor_standing_katz_range, .api_standing_katz_range = api_standing_katz_range,
            .gor_alani_kennedy_range = gor_alani_kennedy_range, .api_alani_kennedy_range = api_alani_kennedy_range,
            .liquid_composition = current.liquid_composition, .vapour_composition = current.vapour_composition,
            .bulk_molar_weight = bulk_molar_weight, .feed_c7plus_fraction = feed_c7plus_fraction,
            .feed_c7plus_molar_weight = feed_c7plus_molar_weight,
            .feed_c7plus_specific_gravity = feed_c7plus_specific_gravity, .liquid_molar_weight = liquid_molar_weight,
            .liquid_molar_volume = liquid_molar_volume, .liquid_density = liquid_density,
            .translated_liquid_density = translated_liquid_density,
            .liquid_density_standing_katz = liquid_density_standing_katz,
            .liquid_density_alani_kennedy = liquid_density_alani_kennedy,
            .liquid_density_standing_katz_range = liquid_density_standing_katz_range,
            .liquid_density_alani_kennedy_range = liquid_density_alani_kennedy_range,
            .volumetric_gas_fraction = volumetric_gas_fraction,
            .volumetric_gas_fraction_standing_katz = volumetric_gas_fraction_standing_katz,
            .volumetric_gas_fraction_alani_kennedy = volumetric_gas_fraction_alani_kennedy,
            .liquid_c7plus_fraction = liquid_c7plus_fraction, .liquid_c7plus_molar_weight = liquid_c7plus_molar_weight,
            .liquid_c7plus_specific_gravity = liquid_c7plus_specific_gravity,
            .dorvane_translation_volume = dorvane_translation_volume,
            .dorvane_translation_outcome = dorvane_translation_outcome};
}

void Oil::stockTankTwoPhase()
{
    stock_tank_state = StockTankState::TwoPhases;
    const double nL = current.liquid_moles;
    const double nV = current.vapour_moles;
    const double* x = liquid->moleFraction().data();
    characterizeC7plus(x);

    const double gasVolume = vapour->molarVolume() * nV;  // m3
    gor[0] = gasVolume / (liquid->molarVolume() * nL);
    liquid_molar_weight = liquid->calculate_molar_weight();
    vapour_molar_weight = vapour->calculate_molar_weight();
    liquid_molar_volume = liquid->molarVolume() * units::kCm3PerCubicMetre;
    vapour_molar_volume = vapour->molarVolume() * units::kCm3PerCubicMetre;
    liquid_density = liquid_molar_weight / liquid_molar_volume;
    vapour_density = vapour_molar_weight / vapour_molar_volume;
    api[0] = apiGravity(liquid_density);
    const double gasVolumeCm3 = nV * vapour_molar_volume;
    volumetric_gas_fraction = gasVolumeCm3 / (gasVolumeCm3 + nL * liquid_molar_volume);

    const double Ml = liquid_molar_weight;
    gor[3] = gor[0] * liquid_molar_volume / applyDorvaneTranslation(x, Ml, liquid_molar_volume);
    api_montel = apiGravity(Ml / translateVolume(liquid_molar_volume, calculateMontelTranslationVolume(x)).volume);

    // Gas-oil ratio, API gravity and gas fraction with the oil volume from a density.
    const auto gorFrom = [&](double density) { return units::kCm3PerCubicMetre * gasVolume / (ratio(Ml, density) * nL); };
    const auto gasFractionFrom = [&](double density) {
        return gasVolumeCm3 / (gasVolumeCm3 + nL * ratio(Ml, density));
    };

    double& rhoSK = liquid_density_standing_katz;
    auto& skRange = liquid_density_standing_katz_range;
    rhoSK = calculateDensityStandingKatzMethod(x, kStockTankT, kStockTankP,
                                               skRange[0], skRange[1]);
    gor[1] = gorFrom(rhoSK);
    gor_standing_katz_range = {gorFrom(skRange[0]), gorFrom(skRange[1])};
    api[1] = apiGravity(rhoSK);
    api_standing_katz_range = {apiGravity(skRange[1]), apiGravity(skRange[0])};
    volumetric_gas_fraction_standing_katz = gasFractionFrom(rhoSK);

    double& rhoAK = liquid_density_alani_kennedy;
    auto& akRange = liquid_density_alani_kennedy_range;
    rhoAK = calculateDensityAlaniKennedyMethod(x, kStockTankT, kStockTankP,
                                               liquid_c7plus_molar_weight, liquid_c7plus_specific_gravity,
                                               akRange[0], akRange[1]);
    gor[2] = gorFrom(rhoAK);
    gor_alani_kennedy_range = {gorFrom(akRange[0]), gorFrom(akRange[1])};
    api[2] = apiGravity(rhoAK);
    api_alani_kennedy_range = {apiGravity(akRange[1]), apiGravity(akRange[0])};
    volumetric_gas_fraction_alani_kennedy = gasFractionFrom(rhoAK);

    api_from_molar_weight = apiFromMolarWeight(Ml);
}

void Oil::stockTankSinglePhase()
{
    gor = {0, 0, 0, 0};
    gor_standing_katz_range = {0, 0};
    gor_alani_kennedy_range = {0, 0};

    liquid->temperature(288.75);
    liquid->pressure(kStockTankP);
    liquid->composition(feed_composition);
    liquid->calculate_molar_volume();
    stock_tank_state = liquid->compressibilityFactor() <= 0.5 ? StockTankState::Liquid : StockTankState::Gas;

    const double Mb = bulk_molar_weight;
    liquid_molar_volume = liquid->molarVolume() * units::kCm3PerCubicMetre;
    liquid_density = Mb / liquid_molar_volume;
    api[0] = apiGravity(liquid_density);
    if (stock_tank_state == StockTankState::Gas) {
        api[3] = api[0];
        return;
    }

    const double* z = feed_composition.data();
    applyDorvaneTranslation(z, Mb, liquid_molar_volume);
    const double montel = calculateMontelTranslationVolume(liquid->moleFraction().data());
    api_montel = apiGravity(Mb / translateVolume(liquid_molar_volume, montel).volume);

    auto& skRange = liquid_density_standing_katz_range;
    liquid_density_standing_katz = calculateDensityStandingKatzMethod(
        z, kStockTankT, kStockTankP, skRange[0], skRange[1]);
    api[1] = apiGravity(liquid_density_standing_katz);
    api_standing_katz_range = {apiGravity(skRange[1]), apiGravity(skRange[0])};

    auto& akRange = liquid_density_alani_kennedy_range;
    liquid_density_alani_kennedy = calculateDensityAlaniKennedyMethod(
        z, kStockTankT, kStockTankP, feed_c7plus_molar_weight,
        feed_c7plus_specific_gravity, akRange[0], akRange[1]);
    api[2] = apiGravity(liquid_density_alani_kennedy);
    api_alani_kennedy_range = {apiGravity(akRange[1]), apiGravity(akRange[0])};
}

double Oil::applyDorvaneTranslation(const double* x, double M, double V)
{
    dorvane_translation_volume = calculateDorvaneTranslationVolume(x, M);
    const TranslatedVolume translated = translateVolume(V, dorvane_translation_volume);
    dorvane_translation_outcome = translated.outcome;
    translated_liquid_density = M / translated.volume;
    api[3] = apiGravity(translated_liquid_density);
    return translated.volume;
}

Oil::BulkProperties Oil::calculateBulkDensity(Temperature T, Pressure P, PhaseModel model)
{
    bulk_molar_weight = calculateBulkMw();
    temperature(T);
    pressure(P);
    FluidPhase* phase = model == PhaseModel::vapour ? vapour : liquid;
    const std::vector<double> kept = phase->moleFraction();
    phase->composition(feed_composition);
    phase->calculate_molar_volume();
    const double molarVolume = phase->molarVolume();
    phase->composition(kept);
    bulk_density = bulk_molar_weight / (molarVolume * units::kCm3PerCubicMetre);

    const double* z = feed_composition.data();
    bulk_density_standing_katz = calculateDensityStandingKatzMethod(
        z, T, P, bulk_density_standing_katz_range[0], bulk_density_standing_katz_range[1]);
    characterizeC7plus(z);
    bulk_density_alani_kennedy = calculateDensityAlaniKennedyMethod(
        z, T, P, feed_c7plus_molar_weight, feed_c7plus_specific_gravity,
        bulk_density_alani_kennedy_range[0], bulk_density_alani_kennedy_range[1]);
    return {bulk_molar_weight, bulk_density, bulk_density_standing_katz, bulk_density_alani_kennedy,
            bulk_density_standing_katz_range, bulk_density_alani_kennedy_range,
            feed_c7plus_fraction, feed_c7plus_molar_weight, feed_c7plus_specific_gravity};
}

double Oil::calculateDensityStandingKatzMethod(const double* x, Temperature T, Pressure P, double& low,
                                               double& high) const
{
    std::array<double, 7> m{};  // C1, C2, C3, C4, C5, C6, C7+ per mole of mixture
    double x7 = 0, s7 = 0;
    for (short i = 0; i < component_count; ++i) {
        const signed char slot = density_correlation_slot[i].standing_katz;
        if (slot == kStandingKatzNone)
            continue;
        m[slot] += x[i] * liquid->molarWeight()[i];
        if (slot == kStandingKatzHeavy) {
            x7 += x[i];
            s7 += x[i] * specific_gravity[i];
        }
    }
    const double rho7 = x7 > 0 ? s7 / x7 * units::kLbFt3PerGcm3RoundedPound : 0;
    low = getDensityByStandingKatz(T, P, 0.95 * rho7, m);
    high = getDensityByStandingKatz(T, P, 1.05 * rho7, m);
    return getDensityByStandingKatz(T, P, rho7, m);
}

double Oil::calculateDensityStandingKatzMethod(const double* x, Temperature T, Pressure P) const
{
    double low, high;
    return calculateDensityStandingKatzMethod(x, T, P, low, high);
}

namespace {

// The sums of an Alani-Kennedy density: the light components' constants weighted by their
// mole fractions, the mixture's mass and the C7+ mole fraction, whose constants depend on
// the C7+ molar weight and specific gravity and are added per density.
struct AlaniKennedySums {
    double a = 0, b = 0, mass = 0, x7 = 0;
};

double alaniKennedyDensity(AlaniKennedySums sums, double M7, double SG7, double t, double p)
{
    if (sums.x7 > 0) {
        double a7, b7;
        alaniKennedyHeavyFraction(M7, SG7, t, a7, b7);
        sums.a += sums.x7 * a7;
        sums.b += sums.x7 * b7;
    }
    return sums.mass / (units::kLbFt3PerGcm3 * alaniKennedyVolume(sums.a, sums.b, t, p));
}

} // namespace

double Oil::calculateDensityAlaniKennedyMethod(const double* x, Temperature T, Pressure P, double M7,
                                               double SG7, double& min, double& max) const
{
    const double t = units::kRankinePerKelvin * T.kelvin();
    const double p = P.bar() / units::kBarPerPsia;
    AlaniKennedySums sums;
    for (short i = 0; i < component_count; ++i) {
        sums.mass += x[i] * liquid->molarWeight()[i];
        double ai, bi;
        if (alaniKennedyLightComponent(density_correlation_slot[i].alani_kennedy, t, ai, bi)) {
            sums.a += x[i] * ai;
            sums.b += x[i] * bi;
        } else {
            sums.x7 += x[i];
        }
    }
    const double changed[] = {alaniKennedyDensity(sums, M7 * 0.95, SG7, t, p),
                              alaniKennedyDensity(sums, M7 * 1.05, SG7, t, p),
                              alaniKennedyDensity(sums, M7, SG7 * 0.95, t, p),
                              alaniKennedyDensity(sums, M7, SG7 * 1.05, t, p)};
    min = *std::min_element(std::begin(changed), std::end(changed));
    max = *std::max_element(std::begin(changed), std::end(changed));
    return alaniKennedyDensity(sums, M7, SG7, t, p);
}

double Oil::calculateMontelTranslationVolume(const double* x) const
{
    constexpr double kOmegaBR = 0.0778 * gas_constant;
    double c = 0;
    for (short i = 0; i < component_count; ++i)
        c += x[i] * montelShiftFactor(carbon_number[i]) * kOmegaBR * critical_temperature[i]
             / critical_pressure[i] * units::kCm3PerCubicMetre;
    return c;
}

double Oil::calculateDorvaneTranslationVolume(const double* x, double M) const
{
    double Mx = 0;
    for (short i = 0; i < component_count; ++i)
        Mx += x[i] * liquid->molarWeight()[i];
    const auto* cubic = dynamic_cast<const ICubic*>(liquid);
    const double B = cubic ? cubic->bMix() * units::kCm3PerCubicMetre : kUnavailable;
    return dorvaneTranslation(model_fluid_type, Mx, B, M);
}

} // namespace quorvel
