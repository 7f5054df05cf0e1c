#include "thermo/FeedFlash.h"

#include "thermo/ClaCubic0.h"
#include "thermo/FluidPhase.h"
#include "thermo/OilParts.h"
#include "thermo/Quenta.h"

#include <algorithm>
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

// Most splits of the feed tried in turn where a phase splits off the answer, and the share of
// a split's Gibbs energy (over RT) by which another must lie below it to replace it.
constexpr int kMostResplits = 4;
constexpr double kGibbsEnergyResolution = 1e-12;

// Pressures (Pa) that differ by no more than this share, the rounding of a conversion, are one.
constexpr double kSamePressure = 1e-12;

ThirdPhase thirdPhaseOff(bool offVapour, bool lighter)
{
    if (offVapour)
        return lighter ? ThirdPhase::lighterOffVapour : ThirdPhase::liquidOffVapour;
    return lighter ? ThirdPhase::lighterOffLiquid : ThirdPhase::heavierLiquidOffLiquid;
}

}  // namespace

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
std::optional<ThirdPhase> FeedFlash::thirdPhaseSplittingOff(Temperature T, Pressure P)
{
    for (int round = 0; round < kMostResplits; ++round) {
        const std::optional<PhaseSplittingOff> off = phaseSplittingOff(T, P);
        if (!off)
            return std::nullopt;
        if (!stablerSplitWith(T, P, off->composition, round == 0))
            return thirdPhaseOff(off->offVapour, off->lighter);
    }
    return thirdPhaseOff(false, false);
}

bool FeedFlash::stablerSplitWith(Temperature T, Pressure P, const std::vector<double>& w, bool orTheAnswers)
{
    kept_answer = equilibrium.currentState();
    const EquilibriumState& answer = kept_answer;
    // The stability test's feed is the feed again, for the splits.
    test().takeFeedOfSplits(feed(), T, P.pascal());
    const double beta = answer.vapour_moles / (answer.vapour_moles + answer.liquid_moles);
    const double answerGibbs = test().gibbsEnergyOf({{}, answer.liquid_composition, answer.vapour_composition, beta});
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
        const PhaseStability::Split split = test().newtonSplit(test().lowestGibbsSplit(kValuesBetween(*phase, w)),
                                                               kMinimisationSteps, kTrialSplitTolerance);
        if (!split.found)
            continue;
        if (const double g = test().gibbsEnergyOf(split); g < lowest) {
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
    equilibrium.setCurrentState(answer);
    equilibrium.describe();
    equilibrium.setFailureCode(equilibrium_failure::none);
    return false;
}

std::optional<FeedFlash::PhaseSplittingOff> FeedFlash::phaseSplittingOff(Temperature T, Pressure P)
{
    ClaCubic0* liquidModel = stability.liquidCubic(equilibrium.liquidModel());
    const ClaCubic0* vapourModel = stability.vapourCubic(equilibrium.vapourModel());
    const double pressure = P.pascal();
    kept_answer = equilibrium.currentState();
    const EquilibriumState& answer = kept_answer;
    const std::vector<double>& K = stability.wilsonKValues(*liquidModel, T, P);
    // ln phi of each phase as its model holds it; the tests evaluate on the liquid model alone,
    // so the vapour model still holds the vapour's when its test comes.
    const std::vector<double>* flashedLiquidLnPhi = lnPhiOfFlashed(*liquidModel, answer.liquid_composition, P);
    const std::vector<double>* flashedVapourLnPhi =
        vapourModel ? lnPhiOfFlashed(*vapourModel, answer.vapour_composition, P) : nullptr;
    std::optional<PhaseSplittingOff> found;
    {
        // The phases are described again after the tests: they need ln phi alone, and so
        // neither the temperature derivatives. Only the verdicts and a proving trial are used.
        const StabilitySetting lnPhiOnly(test(), &PhaseStability::setLnPhiOnly);
        const StabilitySetting carried(test(), &PhaseStability::setCarriedLogarithms);
        const WithoutTemperatureDerivatives withoutDt(liquidModel);
        constexpr auto kEvery = PhaseStability::Trials::everyComponent;
        // A trial heading for the other phase ends there: it is that phase, not another.
        for (const bool offVapour : {false, true}) {
            const std::vector<double>& tested = offVapour ? answer.vapour_composition : answer.liquid_composition;
            const std::vector<double>& other = offVapour ? answer.liquid_composition : answer.vapour_composition;
            const std::vector<double>* testedLnPhi = offVapour ? flashedVapourLnPhi : flashedLiquidLnPhi;
            const bool stable = testedLnPhi
                                    ? test().testBeside(tested, *testedLnPhi, T, pressure, K, other, kDistinctPhase, kEvery)
                                    : test().testBeside(tested, T, pressure, K, other, kDistinctPhase, kEvery);
            if (stable)
                continue;
            const std::vector<double>& w = test().provingTrial()->composition;
            found = PhaseSplittingOff{w, offVapour, molarWeightOf(w) < molarWeightOf(tested)};
            break;
        }
    }
    // The tests evaluate on the liquid model alone: the vapour model still describes the answer.
    equilibrium.setCurrentState(answer);
    equilibrium.describeLiquid();
    return found;
}

// ln phi of the phase of composition w of the answer as its model holds them, where the model
// describes that phase at this temperature and pressure on its one volume root: the root of
// lower Gibbs energy, the one the stability test would take.
const std::vector<double>* FeedFlash::lnPhiOfFlashed(const ICubic& model, const std::vector<double>& w,
                                                     Pressure P) const
{
    const double pressure = P.pascal();
    if (model.volumeFailure() || !model.oneVolumeRoot() || model.temperatureK() != equilibrium.currentTemperature()
        || std::fabs(model.pressurePa() - pressure) > kSamePressure * pressure || model.moleFraction() != w)
        return nullptr;
    return &model.lnPhi();
}

}  // namespace quorvel
