#include "thermo/Oil.h"

#include "thermo/ClaCubic0.h"
#include "thermo/OilParts.h"
#include "thermo/SolveSettings.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel {

using namespace oil_parts;

namespace {

// A setting of the stability tests (setLnPhiOnly, setCarriedLogarithms) on for as long as the
// guard lives.
class StabilitySetting {
public:
    using Setter = void (PhaseStability::*)(bool);
    StabilitySetting(PhaseStability& test, Setter set) : test(test), set(set) { (test.*set)(true); }
    ~StabilitySetting() { (test.*set)(false); }
    StabilitySetting(const StabilitySetting&) = delete;
    StabilitySetting& operator=(const StabilitySetting&) = delete;

private:
    PhaseStability& test;
    Setter set;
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

// Most splits of the feed tried in turn where a phase splits off the answer, and the share of
// a split's Gibbs energy (over RT) by which another must lie below it to replace it.
constexpr int kMostResplits = 4;
constexpr double kGibbsEnergyResolution = 1e-12;

// Below this share of its fraction in the other phase, a component's fraction in a phase of a
// flash's answer is taken from equal fugacities.
constexpr double kTraceShare = 1e-8;

// Pressures (Pa) that differ by no more than this share, the rounding of a conversion, are one.
constexpr double kSamePressure = 1e-12;

// Relative width at which a bisection stops.
constexpr double kRelativeBisectionWidth = 1e-15;

} // namespace

static_assert(kFlashLadder[60] == 700);

// ---- Flash -----------------------------------------------------------------------------

void Oil::calculateFlash(Temperature T, Pressure P)
{
    // The tangent-plane test judges the feed first: stable is one phase at once, which spares
    // the equilibrium solve that can only fail there. Unstable is flashed from the
    // ideal-mixture start, the answers the flash always gave where it converges; where it
    // does not, from the trial phases, and the ladder is the last resort.
    const auto fromIdealMixture = [&] {
        return twoPhaseFlash(solveFromIdealMixture(FixedPair::temperatureAndPressure(T, P)).ok());
    };
    flash_third_phase = false;
    const Stability judged = judgeStability(T, P, PhaseStability::Trials::everyComponent, true);
    switch (judged) {
    case Stability::stable:
        // Next to the critical point a trial may end just short of proving instability:
        // a split of lower Gibbs energy than the feed's settles it.
        if (!feed_stability.test()->marginal() || !flashFromStabilityTrial(T, P))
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
    if (failure_code != equilibrium_failure::none)
        return;
    resolveTraceFractions();
    if (judged != Stability::unknown && thirdPhaseSplitsOff(T, P))
        flash_third_phase = true;
    flashed_phases = FlashedPhases{current.temperature,    current.pressure,      liquid->moleFraction(),
                                   vapour->moleFraction(), current.liquid_moles, current.vapour_moles,
                                   liquid->molarVolume(),  vapour->molarVolume()};
}

Oil::FlashResult Oil::flash(Temperature T, Pressure P)
{
    calculateFlash(T, P);
    if (failure_code != equilibrium_failure::none)
        return {T, P, failure_code};
    const FlashedProperties flashed = flashedProperties(flashedState(*flashed_phases), liquidDensities());
    FlashSplit result;
    result.liquid_composition = flashed_phases->flash_liquid_composition;
    result.vapour_composition = flashed_phases->flash_vapour_composition;
    result.molar_gas_fraction = flashed.molar_gas_fraction;
    result.mass_gas_fraction = flashed.mass_gas_fraction;
    result.volumetric_gas_fraction = flashed.volumetric_gas_fraction;
    result.gas_compressibility_factor = flashed.gas_compressibility_factor;
    result.volumes = phaseVolumes();
    if (flash_third_phase)
        result.third_phase = third_phase_off_vapour
                                 ? (third_phase_lighter ? ThirdPhase::lighterOffVapour : ThirdPhase::liquidOffVapour)
                                 : (third_phase_lighter ? ThirdPhase::lighterOffLiquid : ThirdPhase::heavierLiquidOffLiquid);
    return {T, P, std::move(result)};
}

FlashedState Oil::flashedState(const FlashedPhases& phases) const
{
    double vapourMolarWeight = 0;
    for (short i = 0; i < component_count; ++i)
        vapourMolarWeight += phases.flash_vapour_composition[i] * vapour->molarWeight()[i];
    return {phases.temperature,         phases.pressure,
            phases.flash_liquid_composition, phases.flash_vapour_composition,
            phases.liquid_moles,        phases.vapour_moles,
            phases.liquid_molar_volume, phases.vapour_molar_volume,
            vapourMolarWeight};
}

Oil::FormationVolumeFactors Oil::formationVolumeFactors()
{
    if (!flashed_phases)
        return {kUnavailable, kUnavailable};
    const FlashedPhases& phases = *flashed_phases;
    const double reservoirLiquidVolume = quorvel::reservoirLiquidVolume(flashedState(phases), liquidDensities());  // cm3
    const double reservoirGasVolume = phases.vapour_molar_volume * phases.vapour_moles;  // m3
    const std::vector<double> reservoirFeed = feed_composition;
    const FormationVolumeFactors factors =
        separateAtStockTank(reservoirLiquidVolume, reservoirGasVolume, phases.liquid_moles, phases.vapour_moles);
    // The stock-tank solves flashed the separated phases: give the fluid its feed back.
    setFeed(reservoirFeed);
    failure_code = equilibrium_failure::none;
    return factors;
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

Oil::Stability Oil::judgeStability(Temperature T, Pressure P, PhaseStability::Trials trials, bool lnPhiAlone)
{
    return feed_stability.judge(phaseModels(), feed_composition, T, P, trials, lnPhiAlone);
}

void Oil::reportOnePhase(Temperature T, Pressure P)
{
    specify(FixedPair::temperatureAndPressure(T, P));
    failure_code = equilibrium_failure::one_phase;
}

// The split of lowest Gibbs energy along the stability trials' K-values, carried to the
// equilibrium by Newton steps on the Gibbs energy, which stay sound next to the critical
// point where the full equilibrium solve loses its way.
bool Oil::flashFromStabilityTrial(Temperature T, Pressure P)
{
    feed_stability.test()->convergeTrials();
    // A nearly pure trial that proved the feed unstable found what Wilson's trials did not.
    const PhaseStability::Trial* proving = feed_stability.test()->provingTrial();
    const std::vector<double> K = proving == &feed_stability.test()->componentTrial() ? kValuesAlong(*proving)
                                                                          : feed_stability.test()->twoPhaseKValues();
    return takeSplit(T, P, feed_stability.test()->newtonSplit(feed_stability.test()->lowestGibbsSplit(K), kTrialSplitSteps, kTrialSplitTolerance));
}

bool Oil::flashFromComponentTrials(Temperature T, Pressure P)
{
    std::vector<int> every(component_count);
    for (short i = 0; i < component_count; ++i)
        every[i] = i;
    const std::vector<std::vector<double>> starts =
        trialKValues(feed_stability.test()->componentTrials(feed_composition, T, P.pascal(), every));
    for (const std::vector<double>& K : starts) {
        const PhaseStability::Split substituted = feed_stability.test()->substitutionSplit(K, kSubstitutionSteps, kSubstitutionTolerance);
        if (!substituted.found)
            continue;
        // Where the Gibbs energy is too flat for Newton's steps, substitution goes on to the end.
        PhaseStability::Split split = feed_stability.test()->newtonSplit(substituted, kTrialSplitSteps, kTrialSplitTolerance);
        if (!split.found)
            split = feed_stability.test()->substitutionSplit(substituted.K, kFinishingSubstitutionSteps, kSplitConverged);
        if (takeSplit(T, P, split))
            return true;
    }
    for (const std::vector<double>& K : starts)
        if (takeSplit(T, P, feed_stability.test()->newtonSplit(feed_stability.test()->lowestGibbsSplit(K), kMinimisationSteps,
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
    std::vector<std::vector<double>> starts{feed_stability.test()->twoPhaseKValues()};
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
    if (!split.found || compositionsApart(split.liquid, split.vapour) < kTrivialSplit)
        return false;
    specify(FixedPair::temperatureAndPressure(T, P));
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
// stays, and the note says which phase another splits off. The phase found first may be the
// other phase of the answer, as the answer's solve left it: where the heavy end is a trace in the
// gas, that solve can leave its fugacity a few per cent apart in the two phases, and a trial
// from the gas ends on a liquid that much off the answer's. The split of it and the gas is then
// the answer's own, carried closer to equilibrium: it replaces the answer, once.
bool Oil::thirdPhaseSplitsOff(Temperature T, Pressure P)
{
    for (int round = 0; round < kMostResplits; ++round) {
        const std::optional<PhaseSplittingOff> off = phaseSplittingOff(T, P);
        if (!off)
            return false;
        if (!stablerSplitWith(T, P, off->composition, round == 0)) {
            third_phase_off_vapour = off->offVapour;
            third_phase_lighter = off->lighter;
            return true;
        }
    }
    third_phase_off_vapour = false;
    third_phase_lighter = false;
    return true;
}

bool Oil::stablerSplitWith(Temperature T, Pressure P, const std::vector<double>& w, bool orTheAnswers)
{
    kept_answer = current;
    const EquilibriumState& answer = kept_answer;
    // The stability test's feed is the feed again, for the splits.
    feed_stability.test()->takeFeedOfSplits(feed_composition, T, P.pascal());
    const double beta = answer.vapour_moles / (answer.vapour_moles + answer.liquid_moles);
    const double answerGibbs = feed_stability.test()->gibbsEnergyOf({{}, answer.liquid_composition, answer.vapour_composition, beta});
    const auto answersOwn = [&](const PhaseStability::Split& split) {
        return compositionsApart(split.liquid, answer.liquid_composition) < kDistinctPhase
               && compositionsApart(split.vapour, answer.vapour_composition) < kDistinctPhase;
    };
    // w is neither phase of the answer, yet its split with one of them may be the answer's own.
    const bool neitherPhase = compositionsApart(w, answer.liquid_composition) >= kDistinctPhase
                              && compositionsApart(w, answer.vapour_composition) >= kDistinctPhase;
    const double resolution = kGibbsEnergyResolution * std::max(1.0, std::fabs(answerGibbs));
    std::optional<PhaseStability::Split> best, answers;
    double lowest = answerGibbs - resolution;
    for (const std::vector<double>* phase : {&answer.liquid_composition, &answer.vapour_composition}) {
        const PhaseStability::Split split = feed_stability.test()->newtonSplit(
            feed_stability.test()->lowestGibbsSplit(kValuesBetween(*phase, w)), kMinimisationSteps, kTrialSplitTolerance);
        if (!split.found)
            continue;
        if (const double g = feed_stability.test()->gibbsEnergyOf(split); g < lowest) {
            lowest = g;
            best = split;
        } else if (orTheAnswers && neitherPhase && g <= answerGibbs + resolution && answersOwn(split)) {
            answers = split;
        }
    }
    if (!best)
        best = answers;
    if (best && takeSplit(T, P, *best))
        return true;
    current = answer;
    describe();
    failure_code = equilibrium_failure::none;
    return false;
}

std::optional<Oil::PhaseSplittingOff> Oil::phaseSplittingOff(Temperature T, Pressure P)
{
    ClaCubic0* liquidModel = feed_stability.liquidCubic(liquid);
    const ClaCubic0* vapourModel = feed_stability.vapourCubic(vapour);
    const double pressure = P.pascal();
    kept_answer = current;
    const EquilibriumState& answer = kept_answer;
    const std::vector<double>& K = feed_stability.wilsonKValues(*liquidModel, T, P);
    // ln phi of each phase as its model holds it; the tests evaluate on the liquid model alone,
    // so the vapour model still holds the vapour's when its test comes.
    const std::vector<double>* flashedLiquidLnPhi = lnPhiOfFlashed(*liquidModel, answer.liquid_composition, P);
    const std::vector<double>* flashedVapourLnPhi =
        vapourModel ? lnPhiOfFlashed(*vapourModel, answer.vapour_composition, P) : nullptr;
    std::optional<PhaseSplittingOff> found;
    {
        // The phases are described again after the tests: they need ln phi alone, and so
        // neither the temperature derivatives. Only the verdicts and a proving trial are used.
        const StabilitySetting lnPhiOnly(*feed_stability.test(), &PhaseStability::setLnPhiOnly);
        const StabilitySetting carried(*feed_stability.test(), &PhaseStability::setCarriedLogarithms);
        const WithoutTemperatureDerivatives withoutDt(liquidModel);
        constexpr auto kEvery = PhaseStability::Trials::everyComponent;
        // A trial heading for the other phase ends there: it is that phase, not another.
        for (const bool offVapour : {false, true}) {
            const std::vector<double>& tested = offVapour ? answer.vapour_composition : answer.liquid_composition;
            const std::vector<double>& other = offVapour ? answer.liquid_composition : answer.vapour_composition;
            const std::vector<double>* testedLnPhi = offVapour ? flashedVapourLnPhi : flashedLiquidLnPhi;
            const bool stable =
                testedLnPhi
                    ? feed_stability.test()->testBeside(tested, *testedLnPhi, T, pressure, K, other, kDistinctPhase, kEvery)
                    : feed_stability.test()->testBeside(tested, T, pressure, K, other, kDistinctPhase, kEvery);
            if (stable)
                continue;
            const std::vector<double>& w = feed_stability.test()->provingTrial()->composition;
            found = PhaseSplittingOff{w, offVapour, molarWeightOf(w) < molarWeightOf(tested)};
            break;
        }
    }
    // The tests evaluate on the liquid model alone: the vapour model still describes the answer.
    current = answer;
    describeLiquid();
    return found;
}

// ln phi of the phase of composition w of the answer as its model holds them, where the model
// describes that phase at this temperature and pressure on its one volume root: the root of
// lower Gibbs energy, the one the stability test would take.
const std::vector<double>* Oil::lnPhiOfFlashed(const ICubic& model, const std::vector<double>& w, Pressure P) const
{
    const double pressure = P.pascal();
    if (model.volumeFailure() || !model.oneVolumeRoot() || model.temperatureK() != current.temperature
        || std::fabs(model.pressurePa() - pressure) > kSamePressure * pressure || model.moleFraction() != w)
        return nullptr;
    return &model.lnPhi();
}

// The solve takes the fractions of the phase of the larger amount from the material balances,
// which fix each only to the rounding of the feed's fraction: a heavy component's trace in the
// gas comes out as that rounding, or as exactly 0. Such a fraction, that far below the other
// phase's, is taken from equal fugacities instead, x_i phi_i(x) = y_i phi_i(y), with phi of the
// phases as solved (a trace does not move them); the balances move by less than their rounding.
void Oil::resolveTraceFractions()
{
    const ClaCubic0* liquidModel = feed_stability.liquidCubic(liquid);
    const ClaCubic0* vapourModel = feed_stability.vapourCubic(vapour);
    if (!liquidModel || !vapourModel)
        return;
    if (liquidModel->moleFraction() != current.liquid_composition
        || vapourModel->moleFraction() != current.vapour_composition)
        describe();
    const bool vapourLarger = current.vapour_moles > current.liquid_moles;
    FluidPhase& larger = vapourLarger ? *vapour : *liquid;
    std::vector<double>& traces = vapourLarger ? current.vapour_composition : current.liquid_composition;
    const std::vector<double>& other = vapourLarger ? current.liquid_composition : current.vapour_composition;
    // ln phi_i(other) - ln phi_i(larger): ln K_i or its inverse.
    const std::vector<double>& lnPhiOther = (vapourLarger ? liquidModel : vapourModel)->lnPhi();
    const std::vector<double>& lnPhiLarger = (vapourLarger ? vapourModel : liquidModel)->lnPhi();
    for (short i = 0; i < component_count; ++i)
        if (traces[i] < kTraceShare * other[i]) {
            traces[i] = other[i] * std::exp(lnPhiOther[i] - lnPhiLarger[i]);
            larger.composition_of_component(i, traces[i]);
        }
}

// Bo: reservoir liquid volume over the volume of the stock-tank oil it gives; Bg:
// reservoir gas volume over the volume of the stock-tank gas it gives. Each separated
// phase is flashed on its own at stock-tank conditions.
Oil::FormationVolumeFactors Oil::separateAtStockTank(double reservoirLiquidVolume, double reservoirGasVolume,
                                                     double reservoirLiquidMoles, double reservoirGasMoles)
{
    // Copies: the stock-tank solves below move the flashed phases.
    const std::vector<double> separatedGas = flashed_phases->flash_vapour_composition;
    FormationVolumeFactors factors{kUnavailable, kUnavailable};

    setFeed(flashed_phases->flash_liquid_composition);
    if (stockTankFlash()) {
        const double* x = liquid->moleFraction().data();
        const LiquidDensities densities = liquidDensities();
        const double stockTankOilVolume = ratio(densities.molarWeight(x), densities.standingKatz(x, kStockTankT, kStockTankP).value)
                                          * current.liquid_moles * reservoirLiquidMoles;
        factors.Bo = ratio(reservoirLiquidVolume, stockTankOilVolume);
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
    factors.Bg = ratio(reservoirGasVolume, stockTankGasVolume * reservoirGasMoles);
    return factors;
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
    feed_stability.test()->convergeTrials();
    const std::vector<double> K = feed_stability.test()->twoPhaseKValues();
    const std::optional<double> L = rachfordRiceLiquidFraction(feed_composition, K);
    if (!L)
        return false;
    std::vector<double> x(component_count, 0.0), y(component_count, 0.0);
    for (short i = 0; i < component_count; ++i) {
        x[i] = feed_composition[i] / (K[i] - *L * (K[i] - 1));
        y[i] = K[i] * x[i];
    }
    specify(FixedPair::temperatureAndPressure(T, P));
    takeStartState(T, P, x, y);
    current.liquid_moles = *L * total_feed_moles;
    current.vapour_moles = total_feed_moles - current.liquid_moles;
    set_initialization_flag(initialization::from_estimates);
    calculateVLE();
    return twoPhaseFlash(failure_code == equilibrium_failure::none);
}

} // namespace quorvel
