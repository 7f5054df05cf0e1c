#include "thermo/FeedFlash.h"

#include "thermo/ClaCubic0.h"
#include "thermo/FluidPhase.h"
#include "thermo/LiquidDensities.h"
#include "thermo/OilParts.h"
#include "thermo/Quenta.h"
#include "thermo/StockTankSeparation.h"

#include <array>
#include <cmath>

namespace quorvel {

using namespace oil_parts;

namespace {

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
static_assert(kFlashLadder[60] == 700);

// Newton steps of the split from the stability trials.
constexpr int kTrialSplitSteps = 60;

// Steps of the successive substitution from a trial's K-values, and the largest difference of
// ln f_i that hands over to the Newton steps.
constexpr int kSubstitutionSteps = 200;
constexpr double kSubstitutionTolerance = 1e-6;

// Steps and end of the substitution that finishes a split Newton's steps do not.
constexpr int kFinishingSubstitutionSteps = 2000;
constexpr double kSplitConverged = 1e-9;

// Below this share of its fraction in the other phase, a component's fraction in a phase of a
// flash's answer is taken from equal fugacities.
constexpr double kTraceShare = 1e-8;

// Relative width at which a bisection stops.
constexpr double kRelativeBisectionWidth = 1e-15;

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

FeedFlash::FeedFlash(Quenta& equilibrium, FeedStability& stability) : equilibrium(equilibrium), stability(stability) {}

const std::vector<double>& FeedFlash::feed() const
{
    return equilibrium.feedComposition();
}

short FeedFlash::componentCount() const
{
    return equilibrium.componentCount();
}

FeedFlash::Phases FeedFlash::phasesAt(Temperature T, Pressure P)
{
    // The tangent-plane test judges the feed first: stable is one phase at once, which spares
    // the equilibrium solve that can only fail there. Unstable is flashed from the
    // ideal-mixture start, the answers the flash always gave where it converges; where it
    // does not, from the trial phases, and the ladder is the last resort.
    const auto fromIdealMixture = [&] {
        return twoPhaseFlash(equilibrium.solveFromIdealMixture(FixedPair::temperatureAndPressure(T, P)).ok());
    };
    const Stability judged =
        stability.judge(equilibrium.phaseModels(), feed(), T, P, PhaseStability::Trials::everyComponent, true);
    switch (judged) {
    case Stability::stable:
        // Next to the critical point a trial may end just short of proving instability:
        // a split of lower Gibbs energy than the feed's settles it.
        if (!test().marginal() || !flashFromStabilityTrial(T, P))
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
    if (equilibrium.failureCode() != equilibrium_failure::none)
        return equilibrium.failureCode();
    return answerAt(T, P, judged);
}

FlashedPhases FeedFlash::answerAt(Temperature T, Pressure P, Stability judged)
{
    resolveTraceFractions();
    std::optional<ThirdPhase> third;
    if (judged != Stability::unknown)
        third = thirdPhaseSplittingOff(T, P);
    const FluidPhase& liquid = *equilibrium.liquidModel();
    const FluidPhase& vapour = *equilibrium.vapourModel();
    return {equilibrium.currentTemperature(), equilibrium.currentPressure(), liquid.moleFraction(),
            vapour.moleFraction(),            equilibrium.liquidMoles(),     equilibrium.vapourMoles(),
            liquid.molarVolume(),             vapour.molarVolume(),          third};
}

FlashResult FeedFlash::flash(Temperature T, Pressure P, const LiquidDensities& densities)
{
    Phases found = phasesAt(T, P);
    if (!found)
        return {T, P, found.failure()};
    FlashedPhases phases = std::move(found).value();
    const FlashedProperties flashed = flashedProperties(stateOf(phases), densities);
    FlashSplit split;
    split.liquid_composition = phases.liquid_composition;
    split.vapour_composition = phases.vapour_composition;
    split.molar_gas_fraction = flashed.molar_gas_fraction;
    split.mass_gas_fraction = flashed.mass_gas_fraction;
    split.volumetric_gas_fraction = flashed.volumetric_gas_fraction;
    split.gas_compressibility_factor = flashed.gas_compressibility_factor;
    split.volumes = equilibrium.phaseVolumes();
    split.third_phase = phases.third_phase;
    return {T, P, std::move(split), std::move(phases)};
}

FlashedState FeedFlash::stateOf(const FlashedPhases& phases) const
{
    const std::vector<double>& molarWeight = equilibrium.vapourModel()->molarWeight();
    double vapourMolarWeight = 0;
    for (short i = 0; i < componentCount(); ++i)
        vapourMolarWeight += phases.vapour_composition[i] * molarWeight[i];
    return {phases.temperature,         phases.pressure,
            phases.liquid_composition,  phases.vapour_composition,
            phases.liquid_moles,        phases.vapour_moles,
            phases.liquid_molar_volume, phases.vapour_molar_volume,
            vapourMolarWeight};
}

// The ideal-mixture start answers the flashes it always answered. It misses a split whose
// one phase is a trace (a few drops of oil out of a gas): where it finds no two phases, the
// tangent-plane test of the vapour-like and the liquid-like trial phases decides, and an
// unstable feed is split from its trials.
bool FeedFlash::splitsAtStockTank()
{
    const Temperature T = kStockTankT;
    const Pressure P = kStockTankP;
    if (twoPhaseFlash(equilibrium.solveFromIdealMixture(FixedPair::temperatureAndPressure(T, P)).ok()))
        return true;
    const equilibrium_failure fromIdealMixture = equilibrium.failureCode();
    // A calculation the user stopped solves nothing more.
    const auto stopped = [&] { return equilibrium.solver().was_stopped(); };
    if (!stopped() && stability.judge(equilibrium.phaseModels(), feed(), T, P) == Stability::unstable
        && (flashFromTrialPhases(T, P) || (!stopped() && flashFromStabilityTrial(T, P))))
        return true;
    equilibrium.setFailureCode(fromIdealMixture);
    return false;
}

void FeedFlash::flashFromPressureLadder(Temperature T, Pressure P)
{
    for (double ladder : kFlashLadder) {
        if (!equilibrium.solveFromIdealMixture(FixedPair::temperatureAndPressure(T, Pressure::fromBar(ladder))))
            continue;
        equilibrium.setEstimatedLiquidComposition(equilibrium.liquidComposition());
        equilibrium.setEstimatedVapourComposition(equilibrium.vapourComposition());
        equilibrium.set_the_pressure(P);
        equilibrium.set_initialization_flag(initialization::from_estimates);
        equilibrium.calculateVLE();
        if (twoPhaseFlash(equilibrium.failureCode() == equilibrium_failure::none))
            return;
    }
}

bool FeedFlash::twoPhaseFlash(bool solved)
{
    if (!solved)
        return false;
    // A split with a negative phase amount lies outside the two-phase region.
    if (equilibrium.liquidMoles() < 0 || equilibrium.vapourMoles() < 0) {
        equilibrium.setFailureCode(equilibrium_failure::solve_failed);
        return false;
    }
    return true;
}

void FeedFlash::reportOnePhase(Temperature T, Pressure P)
{
    equilibrium.specify(FixedPair::temperatureAndPressure(T, P));
    equilibrium.setFailureCode(equilibrium_failure::one_phase);
}

// The split of lowest Gibbs energy along the stability trials' K-values, carried to the
// equilibrium by Newton steps on the Gibbs energy, which stay sound next to the critical
// point where the full equilibrium solve loses its way.
bool FeedFlash::flashFromStabilityTrial(Temperature T, Pressure P)
{
    test().convergeTrials();
    // A nearly pure trial that proved the feed unstable found what Wilson's trials did not.
    const PhaseStability::Trial* proving = test().provingTrial();
    const std::vector<double> K =
        proving == &test().componentTrial() ? kValuesAlong(*proving) : test().twoPhaseKValues();
    return takeSplit(T, P, test().newtonSplit(test().lowestGibbsSplit(K), kTrialSplitSteps, kTrialSplitTolerance));
}

bool FeedFlash::flashFromComponentTrials(Temperature T, Pressure P)
{
    std::vector<int> every(componentCount());
    for (short i = 0; i < componentCount(); ++i)
        every[i] = i;
    const std::vector<std::vector<double>> starts = trialKValues(test().componentTrials(feed(), T, P.pascal(), every));
    for (const std::vector<double>& K : starts) {
        const PhaseStability::Split substituted = test().substitutionSplit(K, kSubstitutionSteps, kSubstitutionTolerance);
        if (!substituted.found)
            continue;
        // Where the Gibbs energy is too flat for Newton's steps, substitution goes on to the end.
        PhaseStability::Split split = test().newtonSplit(substituted, kTrialSplitSteps, kTrialSplitTolerance);
        if (!split.found)
            split = test().substitutionSplit(substituted.K, kFinishingSubstitutionSteps, kSplitConverged);
        if (takeSplit(T, P, split))
            return true;
    }
    for (const std::vector<double>& K : starts)
        if (takeSplit(T, P, test().newtonSplit(test().lowestGibbsSplit(K), kMinimisationSteps, kTrialSplitTolerance)))
            return true;
    return false;
}

// The equilibrium solve from the split of the feed along the trial phases' K-values at
// their Rachford-Rice liquid fraction: a start next to a split with a trace of one phase,
// which the solve's mole-fraction variables keep apart from the feed.
bool FeedFlash::flashFromTrialPhases(Temperature T, Pressure P)
{
    test().convergeTrials();
    const std::vector<double> K = test().twoPhaseKValues();
    const std::vector<double>& z = feed();
    const std::optional<double> L = rachfordRiceLiquidFraction(z, K);
    if (!L)
        return false;
    std::vector<double> x(componentCount(), 0.0), y(componentCount(), 0.0);
    for (short i = 0; i < componentCount(); ++i) {
        x[i] = z[i] / (K[i] - *L * (K[i] - 1));
        y[i] = K[i] * x[i];
    }
    equilibrium.specify(FixedPair::temperatureAndPressure(T, P));
    equilibrium.setEstimatedTemperature(T);
    equilibrium.setEstimatedPressure(P.pascal());
    equilibrium.setEstimatedLiquidComposition(std::move(x));
    equilibrium.setEstimatedVapourComposition(std::move(y));
    const double totalMoles = equilibrium.totalFeedMoles();
    equilibrium.setLiquidMoles(*L * totalMoles);
    equilibrium.setVapourMoles(totalMoles - equilibrium.liquidMoles());
    equilibrium.set_initialization_flag(initialization::from_estimates);
    equilibrium.calculateVLE();
    return twoPhaseFlash(equilibrium.failureCode() == equilibrium_failure::none);
}

double FeedFlash::molarWeightOf(const std::vector<double>& w) const
{
    const std::vector<double>& molarWeight = equilibrium.liquidModel()->molarWeight();
    double weight = 0;
    for (short i = 0; i < componentCount(); ++i)
        weight += w[i] * molarWeight[i];
    return weight;
}

std::vector<std::vector<double>> FeedFlash::trialKValues(std::span<const PhaseStability::Trial> trials) const
{
    std::vector<std::vector<double>> starts{stability.test()->twoPhaseKValues()};
    for (const PhaseStability::Trial& trial : trials)
        starts.push_back(kValuesAlong(trial));
    return starts;
}

std::vector<double> FeedFlash::kValuesAlong(const PhaseStability::Trial& trial) const
{
    return kValuesBetween(feed(), trial.composition);
}

std::vector<double> FeedFlash::kValuesBetween(const std::vector<double>& a, const std::vector<double>& b) const
{
    const bool bLighter = molarWeightOf(b) < molarWeightOf(a);
    const std::vector<double>& lighter = bLighter ? b : a;
    const std::vector<double>& heavier = bLighter ? a : b;
    const std::vector<double>& z = feed();
    std::vector<double> K(componentCount(), 1.0);
    for (short i = 0; i < componentCount(); ++i)
        if (z[i] > 0 && lighter[i] > 0 && heavier[i] > 0)
            K[i] = lighter[i] / heavier[i];
    return K;
}

bool FeedFlash::takeSplit(Temperature T, Pressure P, const PhaseStability::Split& split)
{
    if (!split.found || compositionsApart(split.liquid, split.vapour) < kTrivialSplit)
        return false;
    equilibrium.specify(FixedPair::temperatureAndPressure(T, P));
    const double totalMoles = equilibrium.totalFeedMoles();
    const double vapourMoles = split.vapour_fraction * totalMoles;
    equilibrium.setCurrentState({T.kelvin(), P.pascal(), totalMoles - vapourMoles, vapourMoles, split.liquid, split.vapour});
    equilibrium.describe();
    equilibrium.setFailureCode(equilibrium_failure::none);
    return true;
}

// The solve takes the fractions of the phase of the larger amount from the material balances,
// which fix each only to the rounding of the feed's fraction: a heavy component's trace in the
// gas comes out as that rounding, or as exactly 0. Such a fraction, that far below the other
// phase's, is taken from equal fugacities instead, x_i phi_i(x) = y_i phi_i(y), with phi of the
// phases as solved (a trace does not move them); the balances move by less than their rounding.
void FeedFlash::resolveTraceFractions()
{
    FluidPhase* liquid = equilibrium.liquidModel();
    FluidPhase* vapour = equilibrium.vapourModel();
    const ClaCubic0* liquidModel = stability.liquidCubic(liquid);
    const ClaCubic0* vapourModel = stability.vapourCubic(vapour);
    if (!liquidModel || !vapourModel)
        return;
    if (liquidModel->moleFraction() != equilibrium.liquidComposition()
        || vapourModel->moleFraction() != equilibrium.vapourComposition())
        equilibrium.describe();
    const bool vapourLarger = equilibrium.vapourMoles() > equilibrium.liquidMoles();
    FluidPhase& larger = vapourLarger ? *vapour : *liquid;
    const std::vector<double>& traces = vapourLarger ? equilibrium.vapourComposition() : equilibrium.liquidComposition();
    const std::vector<double>& other = vapourLarger ? equilibrium.liquidComposition() : equilibrium.vapourComposition();
    // ln phi_i(other) - ln phi_i(larger): ln K_i or its inverse.
    const std::vector<double>& lnPhiOther = (vapourLarger ? liquidModel : vapourModel)->lnPhi();
    const std::vector<double>& lnPhiLarger = (vapourLarger ? vapourModel : liquidModel)->lnPhi();
    for (short i = 0; i < componentCount(); ++i)
        if (traces[i] < kTraceShare * other[i]) {
            const double fraction = other[i] * std::exp(lnPhiOther[i] - lnPhiLarger[i]);
            if (vapourLarger)
                equilibrium.setVapourFraction(i, fraction);
            else
                equilibrium.setLiquidFraction(i, fraction);
            larger.composition_of_component(i, fraction);
        }
}

}  // namespace quorvel
