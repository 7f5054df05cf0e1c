#pragma once

#include "numeric/Coded.h"
#include "numeric/Quantities.h"
#include "thermo/FeedStability.h"
#include "thermo/PhaseStability.h"
#include "thermo/StockTankCorrelations.h"
#include "thermo/VLE.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quorvel {

class ICubic;
class LiquidDensities;
class Quenta;
struct FlashedState;

// Which phase splits off which phase of a two-phase answer that is not stable.
enum class ThirdPhase : std::int8_t {
    lighterOffVapour,
    liquidOffVapour,
    lighterOffLiquid,
    heavierLiquidOffLiquid,
};

// The two phases of a flash as its solve left them: T (K), P (Pa), the compositions, amounts
// and molar volumes (m3/mol), and the phase that splits off one of them where they are not
// stable.
struct FlashedPhases {
    double temperature, pressure;
    std::vector<double> liquid_composition;
    std::vector<double> vapour_composition;
    double liquid_moles, vapour_moles;
    double liquid_molar_volume, vapour_molar_volume;
    std::optional<ThirdPhase> third_phase;
};

// The two phases a flash found and their properties.
struct FlashSplit {
    std::vector<double> liquid_composition;
    std::vector<double> vapour_composition;
    double molar_gas_fraction = kUnavailable;
    double mass_gas_fraction = kUnavailable;
    // By the equation of state, the Standing-Katz and the Alani-Kennedy liquid densities.
    std::array<double, 3> volumetric_gas_fraction{kUnavailable, kUnavailable, kUnavailable};
    double gas_compressibility_factor = kUnavailable;
    PhaseVolumes volumes;  // of the two phases, as the flash left them described
    // The two phases found are not stable: a third phase appears at this state, split off
    // as said.
    std::optional<ThirdPhase> third_phase;
};

// The outcome of a flash at the state flashed: the split where it found two phases, with the
// phases as the solve left them, else why there is none (one_phase for a feed that stays one
// phase, solve_failed when no start converged or there is no fluid to flash); the sentences the
// log shows are made from it by the caller.
class [[nodiscard]] FlashResult {
public:
    // Nothing flashed: no state, and no answer.
    FlashResult() = default;
    FlashResult(Temperature T, Pressure P, equilibrium_failure why) : mTemperature(T), mPressure(P), mOutcome(why) {}
    FlashResult(Temperature T, Pressure P, FlashSplit split, FlashedPhases phases)
        : mTemperature(T), mPressure(P), mOutcome(Answer{std::move(split), std::move(phases)})
    {}
    [[nodiscard]] Temperature temperature() const { return mTemperature; }
    [[nodiscard]] Pressure pressure() const { return mPressure; }
    [[nodiscard]] bool twoPhases() const { return mOutcome.ok(); }
    [[nodiscard]] bool onePhase() const { return !twoPhases() && failure() == equilibrium_failure::one_phase; }
    // No answer: the solves did not converge, or nothing could be flashed.
    [[nodiscard]] bool failed() const { return !twoPhases() && !onePhase(); }
    // Why there are not two phases; asking a split for it throws std::bad_variant_access.
    [[nodiscard]] equilibrium_failure failure() const { return mOutcome.failure(); }
    // The split; asking a flash without two phases for it throws std::bad_variant_access.
    [[nodiscard]] const FlashSplit& split() const { return mOutcome.value().split; }
    const FlashSplit* operator->() const { return &split(); }
    // The two phases as the solve left them, which their separation at stock-tank conditions
    // starts from; asking a flash without two phases for them throws std::bad_variant_access.
    [[nodiscard]] const FlashedPhases& phases() const { return mOutcome.value().phases; }

private:
    struct Answer {
        FlashSplit split;
        FlashedPhases phases;
    };
    Temperature mTemperature = Temperature::fromKelvin(kUnavailable);
    Pressure mPressure = Pressure::fromPascal(kUnavailable);
    Coded<Answer, equilibrium_failure> mOutcome = equilibrium_failure::solve_failed;
};

// The flash of the equilibrium solver's feed at a temperature and a pressure, over the solver,
// its phase models and the tangent-plane test of the feed it is given. A tangent-plane test
// decides first: a stable feed is one phase (one_phase); an unstable one is flashed from the
// ideal-mixture start, then from the test's trial phases, then by successive substitution from
// the trials of every component nearly pure, by a Gibbs-energy minimisation from them, and from a
// ladder of pressures (solve_failed when none converges). A split with a negative phase amount is
// no two-phase answer. Each phase of a two-phase answer is tested in turn: a phase splitting off
// it is a third phase at this state. The solver's state is the answer's (or the last solve's)
// afterwards, and its failure code says the outcome; nothing of a flash is kept for the next.
class FeedFlash {
public:
    FeedFlash(Quenta& equilibrium, FeedStability& stability);
    FeedFlash(const FeedFlash&) = delete;
    FeedFlash& operator=(const FeedFlash&) = delete;

    using Phases = Coded<FlashedPhases, equilibrium_failure>;
    // The phases of the feed flashed at T and P, or why there are not two.
    [[nodiscard]] Phases phasesAt(Temperature T, Pressure P);
    // The flash at T and P with the properties of its phases, the liquid densities by the
    // correlations given.
    [[nodiscard]] FlashResult flash(Temperature T, Pressure P, const LiquidDensities& densities);
    // Whether the feed splits into two phases at stock-tank conditions: from ideal-mixture start
    // values, else, where the tangent-plane test finds the feed unstable, from its trial phases.
    [[nodiscard]] bool splitsAtStockTank();
    // The state a flash's properties follow from.
    [[nodiscard]] FlashedState stateOf(const FlashedPhases& phases) const;

private:
    using Stability = FeedStability::Verdict;
    [[nodiscard]] const std::vector<double>& feed() const;
    [[nodiscard]] short componentCount() const;
    [[nodiscard]] PhaseStability& test() { return *stability.test(); }
    // The two-phase answer the solver holds, of the flash judged so, with the phase that splits
    // off it.
    FlashedPhases answerAt(Temperature T, Pressure P, Stability judged);
    void reportOnePhase(Temperature T, Pressure P);
    bool flashFromStabilityTrial(Temperature T, Pressure P);
    // The split by successive substitution, then by a Gibbs-energy minimisation, from the
    // stability test's trial phases and from the trials of each component nearly pure.
    bool flashFromComponentTrials(Temperature T, Pressure P);
    bool flashFromTrialPhases(Temperature T, Pressure P);
    // The K-values of the splits along the stability test's trials and the given trials, each
    // with the lighter phase as vapour.
    std::vector<std::vector<double>> trialKValues(std::span<const PhaseStability::Trial> trials) const;
    // The split as the answer of a flash at T and P; false for the feed itself.
    bool takeSplit(Temperature T, Pressure P, const PhaseStability::Split& split);
    // Whether a solve converged (solved) with both phase amounts non-negative.
    bool twoPhaseFlash(bool solved);
    void flashFromPressureLadder(Temperature T, Pressure P);
    // The fractions of a component that is a trace in one phase of the answer, from equal fugacities.
    void resolveTraceFractions();
    // K-values (lighter phase over heavier) along a trial phase from the feed, and between two phases.
    std::vector<double> kValuesAlong(const PhaseStability::Trial& trial) const;
    std::vector<double> kValuesBetween(const std::vector<double>& a, const std::vector<double>& b) const;
    double molarWeightOf(const std::vector<double>& w) const;

    // The third-phase check (FeedFlashThirdPhase.cpp).
    // Which phase splits off a phase of the answer where no split of the feed of lower Gibbs
    // energy is stable, none where none does; a stabler split found on the way is the answer.
    std::optional<ThirdPhase> thirdPhaseSplittingOff(Temperature T, Pressure P);
    const std::vector<double>* lnPhiOfFlashed(const ICubic& model, const std::vector<double>& w, Pressure P) const;
    // A phase that splits off a phase of the answer: its composition, whether it splits off the
    // vapour (else the liquid), and whether it is the lighter.
    struct PhaseSplittingOff {
        std::vector<double> composition;
        bool offVapour;
        bool lighter;
    };
    std::optional<PhaseSplittingOff> phaseSplittingOff(Temperature T, Pressure P);
    // The split of lowest Gibbs energy between w and either phase of the answer as the answer,
    // where it lies below the answer's, or, when `orTheAnswers` and w is neither phase of the
    // answer, where it is the answer's own split carried to a closer equilibrium (its phases the
    // answer's, its energy not above); false, the answer kept, where none does.
    bool stablerSplitWith(Temperature T, Pressure P, const std::vector<double>& w, bool orTheAnswers);

    // Newton steps of a split by the Gibbs-energy minimisation, which starts far from it, and the
    // largest difference of ln f_i between the phases that ends Newton's steps.
    static constexpr int kMinimisationSteps = 200;
    static constexpr double kTrialSplitTolerance = 1e-13;

    Quenta& equilibrium;
    FeedStability& stability;
    // Scratch of the third-phase check: the answer it keeps while its tests move the models.
    EquilibriumState kept_answer;
};

}  // namespace quorvel
