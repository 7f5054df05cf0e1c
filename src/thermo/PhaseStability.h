#pragma once

#include "numeric/Quantities.h"
#include "thermo/ICubic.h"

#include <cstdint>
#include <span>
#include <vector>

namespace quorvel {

class ClaCubic0;

// Tangent-plane stability of a feed (Michelsen): a feed z at T and P is stable when no
// trial composition w has a negative tangent-plane distance
//   tm(W) = 1 + sum_i W_i (ln W_i + ln phi_i(w) - ln z_i - ln phi_i(z) - 1),  w = W / sum W.
// Two trials start from Wilson K-values, a vapour-like one (W = K z) and a liquid-like one
// (W = z / K); when asked, a third starts from the least volatile component nearly pure,
// which finds a heavy liquid splitting off a liquid feed that the Wilson trials miss, or
// trials start from each component nearly pure in turn, the least volatile first, which
// cannot miss a second liquid of any kind (Michelsen's set of trials), and then, for a feed
// tested alone, two trials along Wilson's ln K shrunk, which reach a phase close to the feed
// (a light liquid splitting off a cold gas-rich liquid) that the others pass by. Each
// is iterated by successive substitution, accelerated by the dominant eigenvalue every few
// steps, and finished by Newton steps on alpha = 2 sqrt(W) once close; every loop is
// bounded. A trial of negative tm proves instability: it stops there, and the trials after
// it are not run. A trial that has settled into the bowl of tm around the feed (tm positive
// and the quadratic form of its distance from the feed) stops there too: it can only end on
// the feed.
//
// Each composition takes the root of lower Gibbs energy: the liquid model gives the
// smallest root, the vapour model the largest. Both models are left with the phase types
// they had. The tests and trials evaluate on the liquid model alone; only the splits use both.
class PhaseStability {
public:
    // The one tolerance that proves instability: a trial whose tm lies below it is a phase
    // of its own. The flash, the envelope and the isochores judge stability by it.
    static constexpr double kUnstableDistance = -1e-9;

    PhaseStability(ICubic& liquidModel, ICubic& vapourModel);

    struct Trial {
        std::vector<double> composition;  // w, normalised
        std::vector<double> amounts;      // W: at a stationary point W_i = z_i phi_i(z) / phi_i(w)
        double distance = 0;              // tm at the last iterate
        bool trivial = true;              // ended on the feed itself
        bool vapour_like = true;          // started from W = K z
        bool settled = false;             // ended in the bowl of tm around the feed or the known phase
    };

    // The trials a test runs: Wilson's two; those and the least volatile component nearly pure;
    // those and each component nearly pure (for a feed of very many, a set spread over them
    // from the least volatile to the most, and the most volatile ones it passes by).
    enum class Trials : std::int8_t { wilson, wilsonAndHeaviest, everyComponent };
    // The nearly pure trials of a test of every component spread over a feed of very many.
    static constexpr int kMostComponentTrials = 24;
    // The most volatile components of such a feed, each tried where the spread passes it by.
    static constexpr int kVolatileComponentTrials = 12;

    // Runs the trials for the feed z at T and P (Pa) from the K-values K (one per
    // component; components with z_i = 0 are left out). Returns true when the feed is stable.
    bool test(const std::vector<double>& z, Temperature T, double P, const std::vector<double>& K,
              Trials trials = Trials::wilson);

    // The tangent-plane distance of the composition w (normalised) from the feed z at T
    // and P (Pa), each on its root of lower Gibbs energy. From a phase of a two-phase
    // equilibrium, the feed's distance is its Gibbs energy less the split's, over RT per mole.
    double distanceFrom(const std::vector<double>& z, Temperature T, double P, const std::vector<double>& w);

    // test() of a phase z in equilibrium with another phase, `other` (normalised): a trial that
    // comes within `reach` (sum |w_i - other_i|) of that phase, or settles into the bowl of tm
    // around it, ends there, short of the stationary point of tm = 0 it is heading for, and
    // proves nothing: its tm there is the noise of the split's solve.
    bool testBeside(const std::vector<double>& z, Temperature T, double P, const std::vector<double>& K,
                    const std::vector<double>& other, double reach, Trials trials = Trials::wilson);
    // The same where the caller holds ln phi of z at T and P on its root of lower Gibbs energy
    // (a phase just solved): the feed is not evaluated again.
    bool testBeside(const std::vector<double>& z, const std::vector<double>& zLnPhi, Temperature T, double P,
                    const std::vector<double>& K, const std::vector<double>& other, double reach,
                    Trials trials = Trials::wilson);

    // Whether the split of the phases x and y (normalised) at T and P (Pa) is stable: no
    // phase lies below the tangent plane the two share. testBeside() of x beside y, then,
    // where that finds nothing, a trial from y away from x (lighter than the lighter phase,
    // or heavier than the heavier); y's own search towards x is the one x's makes the other
    // way. The verdict and the trials of x's test are kept.
    bool testSplit(const std::vector<double>& x, const std::vector<double>& y, Temperature T, double P,
                   const std::vector<double>& K, double reach);

    // The test stops a trial as soon as its tm is negative; this carries the non-trivial
    // trials (Wilson's and the nearly pure one) on to their stationary points, the better start
    // of a flash.
    void convergeTrials();

    // Start values of a two-phase split from the non-trivial trials: K_i = Y_i / X_i, with Y the
    // amounts W of the vapour-like trial (or the feed) and X those of the liquid-like trial (or
    // the feed): the fugacity-coefficient ratio of the two trial phases.
    std::vector<double> twoPhaseKValues() const;

    // A two-phase split of the feed (call after test(): it works on that feed, temperature
    // and pressure).
    struct Split {
        std::vector<double> K;
        std::vector<double> liquid;  // x
        std::vector<double> vapour;  // y
        double vapour_fraction = 0;
        int iterations = 0;
        bool found = false;          // a split of lower Gibbs energy than the feed's
    };
    // Whether the feed z at T and P (Pa) is liquid-like: on its root of lower Gibbs energy its
    // molar volume lies below that of a critical point (about 3.9 co-volumes on either equation).
    bool liquidLike(const std::vector<double>& z, Temperature T, double P);
    // Takes the feed z at T and P (Pa) for the splits that follow, without a test.
    void takeFeedOfSplits(const std::vector<double>& z, Temperature T, double P) { setFeed(z, T, P); }
    // The Gibbs energy of a split of the last test's feed over RT per mole of feed, less the
    // constant sum z_i ln P, each phase on its root of lower Gibbs energy; infinite where a
    // phase has no volume root.
    double gibbsEnergyOf(const Split& split);
    // The split of lowest Gibbs energy along the K-values K, a start for newtonSplit.
    Split lowestGibbsSplit(const std::vector<double>& K);
    // The split carried on from start by Newton steps on the Gibbs energy until every
    // |ln f_i(vapour) - ln f_i(liquid)| is below tolerance; found is false when the steps do
    // not get there within the given number or end on a Gibbs energy not below the feed's.
    Split newtonSplit(const Split& start, int iterations, double tolerance);

    // The trials of the feed z at T and P (Pa) from each of the given components nearly pure,
    // carried to their stationary points: those that did not end on the feed. The feed becomes
    // that of the splits after it; the verdict and trials of the last test are kept.
    // The trials stay in storage the test keeps until its next call of componentTrials.
    std::span<const Trial> componentTrials(const std::vector<double>& z, Temperature T, double P,
                                           std::span<const int> components);
    // The same for the feed of the last test, right after it: the feed is not evaluated again.
    std::span<const Trial> componentTrials(std::span<const int> components);
    // The split reached by successive substitution from the K-values K, K_i = phi_i(x) / phi_i(y)
    // with each phase on its root of lower Gibbs energy
    // with the vapour fraction of Rachford and Rice's equation, until every
    // |ln f_i(vapour) - ln f_i(liquid)| is below tolerance; found is false when it does not get
    // there within the given number of steps, leaves the two-phase region or ends on a Gibbs
    // energy not below the feed's.
    Split substitutionSplit(const std::vector<double>& K, int iterations, double tolerance);

    // Wilson's K_i = Pc_i / P exp(5.373 (1 + omega_i)(1 - Tc_i / T)), P in Pa.
    static std::vector<double> wilsonKValues(const ClaCubic0& model, Temperature T, double P);
    // The same into K, whose storage a caller testing again and again keeps.
    static void wilsonKValues(const ClaCubic0& model, Temperature T, double P, std::vector<double>& K);

    // A stable verdict with a trial off the feed whose tm is negative but above the threshold
    // of proof: a state next to the critical point, where the trials crawl.
    bool marginal() const;

    // True: the tests and trials that follow leave the liquid model's fugacities and their
    // temperature and pressure derivatives as they were, working out ln phi alone (see
    // ICubic::setLnPhiOnly), for a caller that describes the model again after them.
    void setLnPhiOnly(bool only) { ln_phi_only = only; }
    // True: in the tests beside a known phase that follow, a trial's substitution steps take
    // ln W as the last one less the residual instead of its logarithm, and their exponentials
    // together (see exponentials); each iterate's measures are summed four components at a time
    // and its co-volumes mixed linearly where no pair corrects b (see
    // ICubic::setCoVolumesMixedLinearly). This moves the trials by rounding alone, for a caller
    // that uses only the verdict and the proving trial; a trial that proves instability is run
    // again as without, so that its composition is the one the test finds without.
    void setCarriedLogarithms(bool carried) { carried_logarithms = carried; }

    // The verdict and the trials of the last test (carried on by convergeTrials).
    [[nodiscard]] bool isStable() const { return stable; }
    // The trial that proved the last test's feed unstable; null where the feed was found stable.
    [[nodiscard]] const Trial* provingTrial() const { return proving_trial; }
    [[nodiscard]] const Trial& vapourTrial() const { return vapour_trial; }
    [[nodiscard]] const Trial& liquidTrial() const { return liquid_trial; }
    // The nearly pure (or shrunk Wilson) trial of the last test: the one that proved the feed
    // unstable, else the first run (the least volatile component's); the feed itself when none was run.
    [[nodiscard]] const Trial& componentTrial() const { return component_trial; }
    // The trial of lowest tangent-plane distance.
    [[nodiscard]] const Trial& lowestTrial() const
    {
        const Trial& wilson = vapour_trial.distance <= liquid_trial.distance ? vapour_trial : liquid_trial;
        return component_trial.distance < wilson.distance ? component_trial : wilson;
    }

private:
    struct Evaluation {
        std::vector<double> ln_phi;
        Matrix ln_phi_dn;  // d ln phi_i / dW_j for sum W = 1, filled when asked
    };

    void evaluate(const std::vector<double>& w, bool withDerivatives, Evaluation& out);
    bool belowFeedGibbsEnergy(double gibbs) const;
    void takeStablerRoot(ICubic& model, const std::vector<double>& w);
    struct SplitState {
        std::vector<double> x, y;
        double V = 0, L = 0;
        double gibbs = 0;
        std::vector<double> gradient;  // over the present components
        double largest_gradient = 0;
    };
    bool evaluateSplit(const std::vector<double>& v, bool withDerivatives, SplitState& state);
    void lnPhiMoleNumberDerivatives(const ICubic& model, const std::vector<double>& w, Matrix& out) const;
    // The nearly pure trials a test beside a known phase runs and the one after it may skip: the
    // components whose trial settled, well above tm = 0, into the bowl of tm around the feed or
    // the known phase.
    struct SettledTrials {
        bool kept = false;                      // by the last test, for the test right after it
        std::vector<double> feed, known, K, d;  // the test's feed and known phase as given
        double temperature = 0, pressure = 0, reach = 0;
        std::vector<int> components;
    };
    // Of the last test: what a test of its known phase beside its feed would find again.
    SettledTrials settled_trials;
    // The components whose nearly pure trials the present test skips: those of the last test
    // when it tested this test's known phase beside its feed, at the same temperature, pressure
    // and K-values, with the same ln f to within rounding; empty otherwise.
    std::vector<int> skipped_components;
    std::vector<int> settled_components;  // of the present test, whose trials settled above the margin
    void takeSkippedComponents(const std::vector<double>& z, const std::vector<double>& K, Trials trials);
    void keepSettledTrials(const std::vector<double>& z, const std::vector<double>& K, Trials trials);
    // A trial of a test, stopped where it proves instability, except that beside a known phase
    // it goes on to its end (see provesInstability).
    void runTestTrial(std::vector<double>& W, bool vapourLike, Trial& trial);
    // Runs the trial from the amounts W into `trial`, whose vectors it reuses.
    // Runs from W, which it leaves at the trial's last iterate.
    void runTrial(std::vector<double>& W, bool vapourLike, bool stopAtNegativeDistance, Trial& trial);
    // The present component of smallest K-value.
    int leastVolatile(const std::vector<double>& K) const;
    // The components whose nearly pure trials a test of every component runs, in turn.
    const std::vector<int>& componentsToTry(const std::vector<double>& K);
    // The trials of a test of every component from the amounts buffer W, the least volatile
    // component first, until one proves instability; whether one did.
    bool runComponentTrials(const std::vector<double>& K, std::vector<double>& W);
    // Then the trials from Wilson's K-values with their ln K shrunk, vapour-like and liquid-like;
    // whether one proved instability (it becomes the component trial).
    bool runShrunkWilsonTrials(const std::vector<double>& K, std::vector<double>& W);
    std::vector<double>& nearlyPure(int k, std::vector<double>& W) const;
    std::vector<double> normalised(const std::vector<double>& W) const;
    // The same into w, for the evaluations of a trial's iterates.
    const std::vector<double>& normalise(const std::vector<double>& W, std::vector<double>& w) const;
    // The same by the sum of W over the present components, as given.
    const std::vector<double>& normalise(const std::vector<double>& W, double sum, std::vector<double>& w) const;
    double distance(const std::vector<double>& W, const std::vector<double>& lnPhi) const;
    // Whether a trial's substitution steps carry ln W on (see setCarriedLogarithms).
    [[nodiscard]] bool carriesLogarithms() const
    {
        return carried_logarithms && known_phase != nullptr && !proving_trial_again;
    }
    // What a trial's loop asks of its iterate W, in one pass.
    struct IterateMeasures {
        double distance = 0;     // tm
        double error = 0;        // the largest |g_i|
        double twice_feed = 0;   // (W - z) . g
        double twice_known = 0;  // (W - the known phase) . g, where there is one
        double feed_apart = 0;   // sum (ln W_i - ln z_i)^2
        double known_apart = 0;  // sum |w_i - the known phase's|, infinite where there is none
    };
    // Sizes the vectors of a trial's iterations for the feed.
    void prepareTrialVectors();
    // The substitution step from W, whose residual work.residual holds, into work.next: W_i exp(-r_i),
    // with its logarithm in work.next_ln_amounts where carried (see setCarriedLogarithms); the sum of
    // its amounts over the present components.
    double substitute(const std::vector<double>& W, bool carried);
    bool newtonStep(std::vector<double>& W, double& tm);
    // A substitution step from W (taken into work.next) extrapolated along the dominant
    // eigenvector, kept where that lowers tm: W, its normalised work.composition and its measures
    // become the step's. False, with nothing changed, where the eigenvalue is not between 0 and 1.
    [[nodiscard]] bool extrapolatedSubstitution(std::vector<double>& W, IterateMeasures& measured);
    [[nodiscard]] bool allPresent() const { return present.size() == std::size_t(component_count); }
    // Takes the feed z at T and P: its components, its normalised fractions and d.
    void setFeed(const std::vector<double>& z, Temperature T, double P);
    bool provesInstability(const Trial& trial) const;
    // The measures of the iterate W, normalised w, of ln phi lnPhi: its gradient
    // g_i = ln W_i + ln phi_i - d_i, the trial's residual, goes into gradient; ln W is taken into
    // lnW where takeLogarithms, else read from it as the substitution carried it.
    IterateMeasures measure(const std::vector<double>& W, const std::vector<double>& w,
                            const std::vector<double>& lnPhi, std::vector<double>& lnW, bool takeLogarithms,
                            std::vector<double>& gradient) const;
    // Whether a trial of distance tm, of twice = (W - s) . g, is bound for the stationary point s.
    static bool settling(double twice, double tm);
    // Whether w (normalised) lies within reach of the phase of testBeside.
    bool besideKnownPhase(const std::vector<double>& w) const;
    void setState(ICubic& model, const std::vector<double>& w) const;

    ICubic& liquid_model;
    ICubic& vapour_model;
    short component_count = 0;
    std::vector<int> present;  // indices of the components of the feed
    std::vector<double> feed;
    std::vector<double> d;     // ln z_i + ln phi_i(z)
    std::vector<double> ln_feed;
    double temperature = 0;    // K
    double pressure = 0;       // Pa
    Evaluation evaluation;
    Evaluation trial_evaluation;  // of a step tried, without derivatives
    double evaluated_co_volumes = 0;  // of the root the last evaluation took
    // The matrices of the Newton steps, made once for the feed's component count and reused.
    struct Workspace {
        Matrix newton_hessian;
        Matrix liquid_dn, vapour_dn;
        Matrix split_hessian, damped_hessian;
        std::vector<double> composition;  // the normalised iterate evaluated
        std::vector<double> extrapolated_composition;  // of an extrapolated step, normalised
        // A trial's residuals, last step and next iterates (one trial runs at a time).
        std::vector<double> residual, extrapolated_residual, previous_step, next, extrapolated;
        std::vector<double> ln_amounts, extrapolated_ln_amounts;  // ln W of the two residuals' iterates
        std::vector<double> next_ln_amounts;                      // ln W of a substitution's step, where carried
        std::vector<double> step_factors;  // exp(-r_i) of such a step, over the present components
        std::vector<double> vapour_start, liquid_start;  // a test's starts, iterated in place
        std::vector<double> newton_gradient, newton_step, newton_next;  // of a Newton step and its line search
        std::vector<int> component_order;  // the present components, least volatile first
        std::vector<int> trial_components;  // those tried, of a feed of very many
        std::vector<double> trial_start;   // a test trial's start, for the run again of a proving trial
    } work;
    bool stable = true;
    const Trial* proving_trial = nullptr;  // see provingTrial
    // ln phi of the next feed, given by its caller; null: the feed is evaluated.
    const std::vector<double>* given_feed_ln_phi = nullptr;
    // The phase, and its reach, at which the trials of testBeside end; null otherwise.
    const std::vector<double>* known_phase = nullptr;
    double known_reach = 0;
    // Whether the liquid model's pure-component parameters are those of the feed's temperature:
    // set by the first evaluation of a feed, whose temperature every evaluation of it shares.
    bool pure_parameters_current = false;
    bool ln_phi_only = false;    // see setLnPhiOnly
    bool carried_logarithms = false;  // see setCarriedLogarithms
    bool proving_trial_again = false;  // a proving trial runs again with its logarithms taken
    Trial vapour_trial;
    Trial liquid_trial;
    Trial component_trial;
    Trial next_component_trial;  // the one running after the first of a test of every component
    // The trials of componentTrials: the first ones are those it answers, the rest keep their storage.
    std::vector<Trial> component_trials;
};

}  // namespace quorvel
