#include "thermo/PhaseStability.h"

#include "numeric/Exponentials.h"
#include "numeric/LinearSystem.h"
#include "numeric/VectorKernel.h"
#include "thermo/ClaCubic0.h"
#include "thermo/TrivialSplit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace quorvel {

namespace {

constexpr int kMaximumIterations = 150;        // substitutions and Newton steps of one trial
constexpr int kAccelerationPeriod = 5;         // substitutions between eigenvalue extrapolations
constexpr double kNewtonSwitch = 1e-2;         // largest residual at which Newton takes over
constexpr double kConverged = 1e-10;           // largest residual of a stationary point
constexpr int kLineSearchHalvings = 8;
constexpr double kSmallestK = 1e-150;
constexpr double kNearlyPureRest = 1e-3;      // the other components' share of a nearly pure trial
// The share of Wilson's ln K of the trials that look for a phase close to the feed.
constexpr double kShrunkWilsonShare = 0.25;
constexpr double kGibbsNoise = 1e-14;          // relative change of a Gibbs energy within rounding
// A trial settles on a stationary point s of tm = 0 once tm is the quadratic form of its
// displacement there: tm = (W - s) . g / 2 to within this share, g the gradient of tm ...
constexpr double kQuadraticShare = 0.05;
// ... and (W - s) . g, twice that tm, below this.
constexpr double kSettlingReach = 0.01;
// A test of a phase of a split beside the other runs, from each nearly pure start, the trial the
// test of the other phase beside the first ran: the same tangent-plane distance, for the two
// share ln f_i = d_i. Where the two d differ by no more than this, a trial of the first test
// that settled into the bowl around either phase with tm above the margin settles there again
// (the difference moves tm by less than a hundredth of the margin) and proves nothing.
constexpr double kSameLnFugacity = 1e-7;
constexpr double kSettledMargin = 1e-5;

// ln W_i of a step W_i = V_i exp(-s_i) from its sum ln V_i - s_i where W_i is a normal double;
// a step that left that range (zero, denormal or infinite) takes its logarithm.
double lnOfStep(double W, double lnSum)
{
    return std::isnormal(W) ? lnSum : std::log(W);
}

// The vectors a trial's iterate is measured from, each indexed by component; known is null
// where there is no known phase.
struct IterateInputs {
    const double *W, *w, *lnPhi, *lnW, *d, *feed, *ln_feed, *known;
};

// A trial's iterates do not come again: while it runs, the model mixes them without looking for
// or keeping row sums (see ICubic::setRowSumsKept), and a carried trial's co-volumes linearly
// (see ICubic::setCoVolumesMixedLinearly).
class IteratesMixedAfresh {
public:
    IteratesMixedAfresh(ICubic& model, bool carried) : model(model)
    {
        model.setRowSumsKept(false);
        model.setCoVolumesMixedLinearly(carried);
    }
    ~IteratesMixedAfresh()
    {
        model.setRowSumsKept(true);
        model.setCoVolumesMixedLinearly(false);
    }
    IteratesMixedAfresh(const IteratesMixedAfresh&) = delete;
    IteratesMixedAfresh& operator=(const IteratesMixedAfresh&) = delete;

private:
    ICubic& model;
};

// The measures' sums taken in four lanes, component i in lane i mod 4, added at the end.
using Lanes = double __attribute__((vector_size(4 * sizeof(double))));
struct LaneSums {
    Lanes distance{}, error{}, twice_feed{}, twice_known{}, feed_apart{}, known_apart{};
};

double total(const Lanes& lanes)
{
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

// The four values from v on; by reference, for no function may pass lanes by value without AVX.
QUORVEL_INLINE_KERNEL const Lanes& load(Lanes& lanes, const double* v)
{
    std::memcpy(&lanes, v, sizeof lanes);
    return lanes;
}

// The sums over components 0 .. n - 1, four at a time, the last n mod 4 in the first lane.
template <bool Known>
QUORVEL_INLINE_KERNEL LaneSums addInLanes(const IterateInputs& in, double* gradient, int n)
{
    Lanes distance{}, error{}, twice_feed{}, twice_known{}, feed_apart{}, known_apart{};
    Lanes W, lnW, lnPhi, d, feed, known, w, ln_feed;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        load(W, in.W + i);
        load(lnW, in.lnW + i);
        const Lanes g = lnW + load(lnPhi, in.lnPhi + i) - load(d, in.d + i);
        std::memcpy(gradient + i, &g, sizeof g);
        distance += W * (g - 1);
        const Lanes size = g < 0 ? -g : g;
        error = error < size ? size : error;
        twice_feed += (W - load(feed, in.feed + i)) * g;
        if constexpr (Known) {
            load(known, in.known + i);
            twice_known += (W - known) * g;
            const Lanes apart = load(w, in.w + i) - known;
            known_apart += apart < 0 ? -apart : apart;
        }
        const Lanes apart = lnW - load(ln_feed, in.ln_feed + i);
        feed_apart += apart * apart;
    }
    for (; i < n; ++i) {
        const double g = in.lnW[i] + in.lnPhi[i] - in.d[i];
        gradient[i] = g;
        distance[0] += in.W[i] * (g - 1);
        error[0] = std::max(error[0], std::fabs(g));
        twice_feed[0] += (in.W[i] - in.feed[i]) * g;
        if constexpr (Known) {
            twice_known[0] += (in.W[i] - in.known[i]) * g;
            known_apart[0] += std::fabs(in.w[i] - in.known[i]);
        }
        const double apart = in.lnW[i] - in.ln_feed[i];
        feed_apart[0] += apart * apart;
    }
    return {distance, error, twice_feed, twice_known, feed_apart, known_apart};
}

// The sums of the measures of an iterate whose components are all present, four components at a time.
QUORVEL_VECTOR_KERNEL
LaneSums laneSums(const IterateInputs& in, double* gradient, int n)
{
    return in.known ? addInLanes<true>(in, gradient, n) : addInLanes<false>(in, gradient, n);
}

}  // namespace

PhaseStability::PhaseStability(ICubic& liquidModel, ICubic& vapourModel)
    : liquid_model(liquidModel), vapour_model(vapourModel)
{
}

std::vector<double> PhaseStability::wilsonKValues(const ClaCubic0& model, Temperature T, double P)
{
    std::vector<double> K;
    wilsonKValues(model, T, P, K);
    return K;
}

void PhaseStability::wilsonKValues(const ClaCubic0& model, Temperature T, double P, std::vector<double>& K)
{
    K.resize(model.componentCount());
    for (short i = 0; i < model.componentCount(); ++i)
        K[i] = model.criticalPressure()[i] / P
               * std::exp(5.373 * (1 + model.acentricFactor()[i]) * (1 - model.criticalTemperature()[i] / T.kelvin()));
}

void PhaseStability::setState(ICubic& model, const std::vector<double>& w) const
{
    model.temperature(temperature);
    model.pressure(Pressure::fromPascal(pressure));
    model.composition(w);
}

// ln phi of w (normalised) on the root of lower Gibbs energy, with d ln phi_i / dW_j at
// sum W = 1 when asked. ln phi is not-a-number when the cubic has no root. One model gives
// both roots: the parameters of w are worked out once, and the second root costs only its
// volume and fugacities. The model is left a liquid.
void PhaseStability::evaluate(const std::vector<double>& w, bool withDerivatives, Evaluation& out)
{
    ICubic& model = liquid_model;
    // The roots are compared on sum w_i ln phi_i: the ideal part, sum w_i ln w_i, is the same on both.
    const auto gibbs = [&] {
        double g = 0;
        for (int i : present)
            g += w[i] * model.lnPhi()[i];
        return g;
    };
    model.set_the_phase_as(phase_kind::liquid);
    model.setCompositionDerivatives(withDerivatives);
    model.setLnPhiOnly(ln_phi_only);
    // ln phi alone needs no temperature derivatives: one row sum of the mixing rule fewer.
    const bool temperature_derivatives = model.temperatureDerivatives();
    model.setTemperatureDerivatives(temperature_derivatives && !ln_phi_only);
    setState(model, w);
    if (pure_parameters_current) {
        model.calculate_mixing_parameters();
        model.resolve_cubic_equation_in_Z();
    } else {
        model.calculate_molar_volume();
        pure_parameters_current = true;
    }
    if (model.volumeFailure()) {
        out.ln_phi.assign(component_count, std::numeric_limits<double>::quiet_NaN());
        model.setCompositionDerivatives(true);
        model.setLnPhiOnly(false);
        model.setTemperatureDerivatives(temperature_derivatives);
        return;
    }
    const double liquid_volume = model.eosVolume();
    model.calculate_fugacities();
    out.ln_phi = model.lnPhi();
    evaluated_co_volumes = liquid_volume / model.bMix();

    // One root is both the liquid's and the vapour's: the vapour's is sought among three.
    if (!model.oneVolumeRoot()) {
        const double liquid_gibbs = gibbs();
        model.set_the_phase_as(phase_kind::vapour);
        model.resolve_cubic_equation_in_Z();
        bool vapour_chosen = false;
        if (!model.volumeFailure() && model.eosVolume() != liquid_volume) {
            model.calculate_fugacities();
            if (gibbs() < liquid_gibbs) {
                out.ln_phi = model.lnPhi();
                vapour_chosen = true;
                evaluated_co_volumes = model.eosVolume() / model.bMix();
            }
        }
        if (!vapour_chosen) {
            model.set_the_phase_as(phase_kind::liquid);
            if (withDerivatives && model.eosVolume() != liquid_volume) {
                model.resolve_cubic_equation_in_Z();
                model.calculate_fugacities();
            }
        }
    }
    if (withDerivatives)
        lnPhiMoleNumberDerivatives(model, w, out.ln_phi_dn);
    model.set_the_phase_as(phase_kind::liquid);
    model.setCompositionDerivatives(true);
    model.setLnPhiOnly(false);
    model.setTemperatureDerivatives(temperature_derivatives);
}

// d ln phi_i / dx_k of the model's function, then the mole-number derivative
// d ln phi_i / dW_j = G_ij - sum_k w_k G_ik (zero when weighted by W, as it must be), over
// the present components.
void PhaseStability::lnPhiMoleNumberDerivatives(const ICubic& model, const std::vector<double>& w,
                                                    Matrix& out) const
{
    const int m = int(present.size());
    if (out.rows() != m)
        out = Matrix(m, m);
    for (int a = 0; a < m; ++a) {
        const int i = present[a];
        const double f = model.fugacities()[i];
        const double* row = model.fugacityDn()[i];
        double* out_row = out[a];
        double weighted = 0;
        for (int b = 0; b < m; ++b) {
            const int k = present[b];
            const double G = row[k] / f - (i == k ? 1 / w[i] : 0);
            out_row[b] = G;
            weighted += w[k] * G;
        }
        for (int b = 0; b < m; ++b)
            out_row[b] -= weighted;
    }
}

std::vector<double> PhaseStability::normalised(const std::vector<double>& W) const
{
    std::vector<double> w;
    normalise(W, w);
    return w;
}

const std::vector<double>& PhaseStability::normalise(const std::vector<double>& W, std::vector<double>& w) const
{
    double sum = 0;
    for (int i : present)
        sum += W[i];
    return normalise(W, sum, w);
}

const std::vector<double>& PhaseStability::normalise(const std::vector<double>& W, double sum,
                                                     std::vector<double>& w) const
{
    // Where every component is present, the fractions are written in one loop along memory.
    if (allPresent()) {
        w.resize(component_count);
        const double* __restrict amounts = W.data();
        double* __restrict fractions = w.data();
        for (short i = 0; i < component_count; ++i)
            fractions[i] = amounts[i] / sum;
        return w;
    }
    w.assign(component_count, 0.0);
    for (int i : present)
        w[i] = W[i] / sum;
    return w;
}

double PhaseStability::distance(const std::vector<double>& W, const std::vector<double>& lnPhi) const
{
    double tm = 1;
    for (int i : present)
        tm += W[i] * (std::log(W[i]) + lnPhi[i] - d[i] - 1);
    return tm;
}

bool PhaseStability::provesInstability(const Trial& trial) const
{
    return !trial.trivial && trial.distance < kUnstableDistance && !besideKnownPhase(trial.composition);
}

// Near s, tm = (W - s)' H (W - s) / 2 and g = H (W - s): where both agree, W lies in the bowl of
// tm around s, and the trial's steps, each lowering tm, can only end on s (Michelsen's test of
// a trial heading for the trivial solution). Only a positive tm counts: a negative one proves.
bool PhaseStability::settling(double twice, double tm)
{
    return tm > 0 && twice > 0 && twice < kSettlingReach && std::fabs(2 * tm / twice - 1) < kQuadraticShare;
}

PhaseStability::IterateMeasures PhaseStability::measure(const std::vector<double>& W, const std::vector<double>& w,
                                                        const std::vector<double>& lnPhi, std::vector<double>& lnW,
                                                        bool takeLogarithms, std::vector<double>& gradient) const
{
    if (takeLogarithms) {
        // A nearly pure start shares one amount among all components but one: its logarithm is taken once.
        double last = std::numeric_limits<double>::quiet_NaN(), last_ln = 0;
        for (int i : present) {
            if (!(W[i] == last)) {
                last = W[i];
                last_ln = std::log(last);
            }
            lnW[i] = last_ln;
        }
    }
    // Inlined at its two calls below, so that the loop of a test without a known phase does not
    // test for one at each component, and neither loop calls out.
    const auto measured = [&](const double* known) {
        IterateMeasures m;
        m.distance = 1;
        for (int i : present) {
            const double g = lnW[i] + lnPhi[i] - d[i];
            gradient[i] = g;
            m.distance += W[i] * (g - 1);
            m.error = std::max(m.error, std::fabs(g));
            m.twice_feed += (W[i] - feed[i]) * g;
            if (known) {
                m.twice_known += (W[i] - known[i]) * g;
                m.known_apart += std::fabs(w[i] - known[i]);
            }
            const double apart = lnW[i] - ln_feed[i];
            m.feed_apart += apart * apart;
        }
        if (!known)
            m.known_apart = std::numeric_limits<double>::infinity();
        return m;
    };
    const bool known = known_phase && known_phase->size() == W.size();
    // A carried trial yields only its verdict: its sums may be taken in another order.
    if (carriesLogarithms() && allPresent()) {
        const LaneSums s = laneSums({W.data(), w.data(), lnPhi.data(), lnW.data(), d.data(), feed.data(),
                                     ln_feed.data(), known ? known_phase->data() : nullptr},
                                    gradient.data(), component_count);
        IterateMeasures m;
        m.distance = 1 + total(s.distance);
        m.error = std::max(std::max(s.error[0], s.error[1]), std::max(s.error[2], s.error[3]));
        m.twice_feed = total(s.twice_feed);
        m.twice_known = total(s.twice_known);
        m.feed_apart = total(s.feed_apart);
        m.known_apart = known ? total(s.known_apart) : std::numeric_limits<double>::infinity();
        return m;
    }
    if (known)
        return measured(known_phase->data());
    return measured(nullptr);
}

bool PhaseStability::besideKnownPhase(const std::vector<double>& w) const
{
    if (!known_phase || known_phase->size() != w.size())
        return false;
    const std::vector<double>& known = *known_phase;
    double apart = 0;
    for (int i : present)
        apart += std::fabs(w[i] - known[i]);
    return apart < known_reach;
}

double PhaseStability::distanceFrom(const std::vector<double>& z, Temperature T, double P, const std::vector<double>& w)
{
    const phase_kind liquid_type = liquid_model.phase_type;
    setFeed(z, T, P);
    const std::vector<double> trial = normalised(w);
    evaluate(trial, false, trial_evaluation);
    liquid_model.set_the_phase_as(liquid_type);
    return distance(trial, trial_evaluation.ln_phi);
}

void PhaseStability::setFeed(const std::vector<double>& z, Temperature T, double P)
{
    pure_parameters_current = false;
    component_count = short(z.size());
    temperature = T.kelvin();
    pressure = P;
    present.clear();
    for (short i = 0; i < component_count; ++i)
        if (z[i] > 0)
            present.push_back(i);
    double total = 0;
    for (int i : present)
        total += z[i];
    feed.assign(component_count, 0.0);
    for (int i : present)
        feed[i] = z[i] / total;
    if (given_feed_ln_phi)
        evaluation.ln_phi = *given_feed_ln_phi;
    else
        evaluate(feed, false, evaluation);
    d.assign(component_count, 0.0);
    ln_feed.assign(component_count, 0.0);
    for (int i : present) {
        ln_feed[i] = std::log(feed[i]);
        d[i] = ln_feed[i] + evaluation.ln_phi[i];
    }
}

bool PhaseStability::test(const std::vector<double>& z, Temperature T, double P, const std::vector<double>& K,
                          Trials trials)
{
    const phase_kind liquid_type = liquid_model.phase_type;
    const phase_kind vapour_type = vapour_model.phase_type;
    setFeed(z, T, P);
    settled_components.clear();

    std::vector<double>& W_vapour = work.vapour_start;
    std::vector<double>& W_liquid = work.liquid_start;
    W_vapour.assign(component_count, 0.0);
    W_liquid.assign(component_count, 0.0);
    for (int i : present) {
        // Far below a component's critical point its Wilson K can leave the doubles.
        const double k = std::clamp(K[i], kSmallestK, 1 / kSmallestK);
        W_vapour[i] = feed[i] * k;
        W_liquid[i] = feed[i] / k;
    }
    const auto notRun = [&](Trial& trial) {
        trial.composition = feed;
        trial.amounts = feed;
        trial.distance = 0;
        trial.trivial = true;
        trial.vapour_like = false;
    };
    runTestTrial(W_vapour, true, vapour_trial);
    if (provesInstability(vapour_trial))
        notRun(liquid_trial);
    else
        runTestTrial(W_liquid, false, liquid_trial);
    notRun(component_trial);
    takeSkippedComponents(z, K, trials);
    proving_trial = provesInstability(vapour_trial)   ? &vapour_trial
                    : provesInstability(liquid_trial) ? &liquid_trial
                                                      : nullptr;
    if (!proving_trial && trials == Trials::wilsonAndHeaviest && !present.empty()) {
        runTestTrial(nearlyPure(leastVolatile(K), W_liquid), false, component_trial);
        if (provesInstability(component_trial))
            proving_trial = &component_trial;
    }
    if (!proving_trial && trials == Trials::everyComponent && !present.empty()
        && (runComponentTrials(K, W_liquid) || (!known_phase && runShrunkWilsonTrials(K, W_liquid))))
        proving_trial = &component_trial;
    stable = !proving_trial;
    keepSettledTrials(z, K, trials);

    liquid_model.set_the_phase_as(liquid_type);
    vapour_model.set_the_phase_as(vapour_type);
    return stable;
}

void PhaseStability::takeSkippedComponents(const std::vector<double>& z, const std::vector<double>& K, Trials trials)
{
    skipped_components.clear();
    const SettledTrials& last = settled_trials;
    const bool kept = std::exchange(settled_trials.kept, false);
    if (!kept || !known_phase || trials != Trials::everyComponent || last.temperature != temperature
        || last.pressure != pressure || last.reach != known_reach || last.feed != *known_phase || last.known != z
        || last.K != K || last.d.size() != d.size())
        return;
    for (std::size_t i = 0; i < d.size(); ++i)
        if (!(std::fabs(d[i] - last.d[i]) <= kSameLnFugacity))
            return;
    skipped_components = last.components;
}

void PhaseStability::keepSettledTrials(const std::vector<double>& z, const std::vector<double>& K, Trials trials)
{
    if (!known_phase || trials != Trials::everyComponent)
        return;
    SettledTrials& kept = settled_trials;
    kept.kept = true;
    kept.feed = z;
    kept.known = *known_phase;
    kept.K = K;
    kept.d = d;
    kept.temperature = temperature;
    kept.pressure = pressure;
    kept.reach = known_reach;
    kept.components.swap(settled_components);
}

bool PhaseStability::testBeside(const std::vector<double>& z, Temperature T, double P, const std::vector<double>& K,
                                const std::vector<double>& other, double reach, Trials trials)
{
    known_phase = &other;
    known_reach = reach;
    const bool verdict = test(z, T, P, K, trials);
    known_phase = nullptr;
    return verdict;
}

bool PhaseStability::testBeside(const std::vector<double>& z, const std::vector<double>& zLnPhi, Temperature T,
                                double P, const std::vector<double>& K, const std::vector<double>& other, double reach,
                                Trials trials)
{
    given_feed_ln_phi = &zLnPhi;
    const bool verdict = testBeside(z, T, P, K, other, reach, trials);
    given_feed_ln_phi = nullptr;
    return verdict;
}

bool PhaseStability::testSplit(const std::vector<double>& x, const std::vector<double>& y, Temperature T, double P,
                               const std::vector<double>& K, double reach)
{
    if (!testBeside(x, T, P, K, y, reach))
        return false;
    // y is the lighter phase where it holds more of the volatile components.
    double lighter = 0;
    for (int i : present)
        lighter += (y[i] - x[i]) * std::log(std::clamp(K[i], kSmallestK, 1 / kSmallestK));
    std::vector<double> W(component_count, 0.0);
    for (int i : present) {
        const double k = std::clamp(K[i], kSmallestK, 1 / kSmallestK);
        W[i] = lighter > 0 ? y[i] * k : y[i] / k;
    }
    const phase_kind liquid_type = liquid_model.phase_type;
    const phase_kind vapour_type = vapour_model.phase_type;
    known_phase = &y;
    known_reach = reach;
    runTestTrial(W, lighter > 0, next_component_trial);
    stable = !provesInstability(next_component_trial);
    proving_trial = stable ? nullptr : &next_component_trial;
    known_phase = nullptr;
    liquid_model.set_the_phase_as(liquid_type);
    vapour_model.set_the_phase_as(vapour_type);
    return stable;
}

int PhaseStability::leastVolatile(const std::vector<double>& K) const
{
    return *std::min_element(present.begin(), present.end(), [&](int i, int j) { return K[i] < K[j]; });
}

// The components of a test of every component, least volatile first. Of a feed of very many, a
// set spread over that order, then the most volatile ones it passes by: the heavy end's
// pseudo-components are alike, their trials end on the same phases, but each light component
// (nitrogen, carbon dioxide, hydrogen sulphide, methane ...) may make a liquid of its own.
const std::vector<int>& PhaseStability::componentsToTry(const std::vector<double>& K)
{
    std::vector<int>& order = work.component_order;
    order = present;
    std::sort(order.begin(), order.end(), [&](int i, int j) { return K[i] < K[j]; });
    const std::size_t count = order.size();
    if (count <= std::size_t(kMostComponentTrials))
        return order;
    std::vector<int>& chosen = work.trial_components;
    chosen.clear();
    const std::size_t run = kMostComponentTrials;
    for (std::size_t k = 0; k < run; ++k)
        chosen.push_back(order[k * (count - 1) / (run - 1)]);
    for (std::size_t k = count - kVolatileComponentTrials; k < count; ++k)
        if (std::find(chosen.begin(), chosen.end(), order[k]) == chosen.end())
            chosen.push_back(order[k]);
    return chosen;
}

bool PhaseStability::runComponentTrials(const std::vector<double>& K, std::vector<double>& W)
{
    const std::vector<int>& components = componentsToTry(K);
    for (std::size_t k = 0; k < components.size(); ++k) {
        const int component = components[k];
        if (std::find(skipped_components.begin(), skipped_components.end(), component) != skipped_components.end())
            continue;
        Trial& trial = k == 0 ? component_trial : next_component_trial;
        runTestTrial(nearlyPure(component, W), false, trial);
        if (provesInstability(trial)) {
            if (k > 0)
                std::swap(component_trial, next_component_trial);
            return true;
        }
        if (trial.settled && trial.distance > kSettledMargin)
            settled_components.push_back(component);
    }
    return false;
}

// A phase close to the feed (a light liquid splitting off a cold gas-rich liquid) can lie
// beyond the reach of Wilson's trials, which run to a vapour root, and of the nearly pure ones,
// which fall back onto the feed: trials along Wilson's ln K shrunk start next to it.
bool PhaseStability::runShrunkWilsonTrials(const std::vector<double>& K, std::vector<double>& W)
{
    for (const bool vapourLike : {true, false}) {
        W.assign(component_count, 0.0);
        for (int i : present) {
            const double k = std::pow(std::clamp(K[i], kSmallestK, 1 / kSmallestK), kShrunkWilsonShare);
            W[i] = vapourLike ? feed[i] * k : feed[i] / k;
        }
        runTestTrial(W, vapourLike, next_component_trial);
        if (provesInstability(next_component_trial)) {
            std::swap(component_trial, next_component_trial);
            return true;
        }
    }
    return false;
}

// Amounts of component k alone, with a thousandth shared among the others.
std::vector<double>& PhaseStability::nearlyPure(int k, std::vector<double>& W) const
{
    W.assign(component_count, 0.0);
    for (int i : present)
        W[i] = kNearlyPureRest / double(present.size());
    W[k] = 1;
    return W;
}

bool PhaseStability::marginal() const
{
    const auto marginal_trial = [](const Trial& t) { return !t.trivial && t.distance < 0; };
    return stable && (marginal_trial(vapour_trial) || marginal_trial(liquid_trial));
}

// Beside a known phase a trial's tm below zero may be the noise of the split's solve on its way
// to that phase: the trial goes on to where it ends, and one that ends on the known phase is
// that phase.
void PhaseStability::runTestTrial(std::vector<double>& W, bool vapourLike, Trial& trial)
{
    const bool carried = carriesLogarithms();
    if (carried)
        work.trial_start = W;
    runTrial(W, vapourLike, true, trial);
    if (known_phase && provesInstability(trial))
        runTrial(W, vapourLike, false, trial);
    if (!carried || !provesInstability(trial))
        return;
    proving_trial_again = true;
    W = work.trial_start;
    runTestTrial(W, vapourLike, trial);
    proving_trial_again = false;
}

void PhaseStability::runTrial(std::vector<double>& W, bool vapourLike, bool stopAtNegativeDistance, Trial& trial)
{
    // From ln W, as the distance worked out with the residual left it.
    const auto on_feed = [&](const std::vector<double>& lnV) {
        double sum = 0;
        for (int i : present) {
            const double apart = lnV[i] - ln_feed[i];
            sum += apart * apart;
        }
        return sum < kTrivialTrial;
    };

    std::vector<double>& residual = work.residual;
    std::vector<double>& previous_step = work.previous_step;
    std::vector<double>& next = work.next;
    // ln W of the iterates whose residuals are in residual and work.extrapolated_residual.
    std::vector<double>& ln_amounts = work.ln_amounts;
    std::vector<double>& next_ln_amounts = work.next_ln_amounts;
    const bool carried = carriesLogarithms();
    const IteratesMixedAfresh afresh(liquid_model, carried);
    prepareTrialVectors();
    const std::vector<double>& composition = work.composition;  // W normalised, where measured
    evaluate(normalise(W, work.composition), false, evaluation);
    IterateMeasures measured = measure(W, composition, evaluation.ln_phi, ln_amounts, true, residual);
    double tm = measured.distance;
    bool measures_current = true;  // measured, the residual and ln_amounts are those of W
    bool ln_current = true;        // ln_amounts is ln W: only a Newton step leaves it behind
    int substitutions = 0;
    bool settled_on_feed = false;
    bool settled_on_known = false;
    for (int iteration = 0; iteration < kMaximumIterations && std::isfinite(tm); ++iteration) {
        if (!measures_current)
            measured = measure(W, composition, evaluation.ln_phi, ln_amounts, true, residual);
        measures_current = false;
        ln_current = true;
        // A trial bound for the feed, or for the phase it is tested beside, proves nothing.
        settled_on_feed = settling(measured.twice_feed, tm);
        settled_on_known = !settled_on_feed && known_phase && settling(measured.twice_known, tm);
        if (settled_on_feed || settled_on_known)
            break;
        // Any W of negative tm proves instability: no need to reach the stationary point.
        if (measured.error < kConverged || measured.feed_apart < kTrivialTrial
            || (stopAtNegativeDistance && tm < kUnstableDistance)
            || (known_phase && measured.known_apart < known_reach))
            break;
        // A step taken leaves W normalised in work.composition, to be measured; one refused, W as it was.
        if (measured.error < kNewtonSwitch && newtonStep(W, tm)) {
            ln_current = false;
            continue;
        }

        // Successive substitution ln W_i = d_i - ln phi_i(w), extrapolated along the
        // dominant eigenvector every few steps when that lowers tm. Beside a known phase the
        // step's ln W is the last one less the residual, no logarithm taken again (see
        // carriesLogarithms).
        const double next_sum = substitute(W, carried);
        if (++substitutions % kAccelerationPeriod == 0 && extrapolatedSubstitution(W, measured)) {
            tm = measured.distance;
            measures_current = true;
            continue;
        }
        // The residual is worked out again from W: the last one is kept by swapping, not copying.
        previous_step.swap(residual);
        W.swap(next);
        evaluate(normalise(W, next_sum, work.composition), false, evaluation);
        if (carried)
            ln_amounts.swap(next_ln_amounts);
        measured = measure(W, composition, evaluation.ln_phi, ln_amounts, !carried, residual);
        tm = measured.distance;
        measures_current = true;
    }
    normalise(W, trial.composition);
    trial.amounts = W;
    trial.distance = std::isfinite(tm) ? tm : std::numeric_limits<double>::infinity();
    if (!ln_current)
        for (int i : present)
            ln_amounts[i] = std::log(W[i]);
    trial.trivial = !std::isfinite(tm) || settled_on_feed || on_feed(ln_amounts);
    trial.vapour_like = vapourLike;
    trial.settled = settled_on_feed || settled_on_known;
}

void PhaseStability::prepareTrialVectors()
{
    // The first extrapolation reads the step before as zero; the others are written before they are
    // read, at the present components.
    work.previous_step.assign(component_count, 0.0);
    for (std::vector<double>* v : {&work.residual, &work.extrapolated_residual, &work.ln_amounts,
                                   &work.extrapolated_ln_amounts, &work.next_ln_amounts})
        if (allPresent())
            v->resize(component_count);
        else
            v->assign(component_count, 0.0);
}

double PhaseStability::substitute(const std::vector<double>& W, bool carried)
{
    std::vector<double>& next = work.next;
    // Where every component is present, each amount is written below.
    if (allPresent())
        next.resize(component_count);
    else
        next = W;
    double sum = 0;
    if (!carried) {
        for (int i : present) {
            next[i] = W[i] * std::exp(-work.residual[i]);
            sum += next[i];
        }
        return sum;
    }
    // The exponentials are taken together, four at a time where the processor can.
    std::vector<double>& factors = work.step_factors;
    factors.resize(present.size());
    for (std::size_t k = 0; k < present.size(); ++k)
        factors[k] = -work.residual[present[k]];
    exponentials(factors);
    for (std::size_t k = 0; k < present.size(); ++k) {
        const int i = present[k];
        next[i] = W[i] * factors[k];
        sum += next[i];
        work.next_ln_amounts[i] = lnOfStep(next[i], work.ln_amounts[i] - work.residual[i]);
    }
    return sum;
}

bool PhaseStability::extrapolatedSubstitution(std::vector<double>& W, IterateMeasures& measured)
{
    std::vector<double>& residual = work.residual;
    std::vector<double>& next = work.next;
    std::vector<double>& extrapolated = work.extrapolated;
    double along = 0, back = 0;
    for (int i : present) {
        along += residual[i] * residual[i];
        back += work.previous_step[i] * residual[i];
    }
    const double lambda = back != 0 ? along / back : 0;
    if (!(lambda > 0 && lambda < 1))
        return false;
    work.previous_step = residual;
    extrapolated = next;
    for (int i : present)
        extrapolated[i] = next[i] * std::exp(-residual[i] * lambda / (1 - lambda));
    evaluate(normalise(extrapolated, work.extrapolated_composition), false, trial_evaluation);
    const IterateMeasures extrapolated_measures =
        measure(extrapolated, work.extrapolated_composition, trial_evaluation.ln_phi, work.extrapolated_ln_amounts,
                true, work.extrapolated_residual);
    evaluate(normalise(next, work.composition), false, evaluation);
    measured = measure(next, work.composition, evaluation.ln_phi, work.ln_amounts, true, residual);
    if (extrapolated_measures.distance < measured.distance) {
        next.swap(extrapolated);
        measured = extrapolated_measures;
        work.composition.swap(work.extrapolated_composition);
        evaluation.ln_phi.swap(trial_evaluation.ln_phi);
        residual.swap(work.extrapolated_residual);
        work.ln_amounts.swap(work.extrapolated_ln_amounts);
    }
    W.swap(next);
    return true;
}

// One Newton step on alpha_i = 2 sqrt(W_i) for the gradient g_i = sqrt(W_i) r_i of tm,
// halved until tm does not rise. False when the step cannot be taken.
bool PhaseStability::newtonStep(std::vector<double>& W, double& tm)
{
    double sum = 0;
    for (int i : present)
        sum += W[i];
    evaluate(normalise(W, work.composition), true, evaluation);
    const int m = int(present.size());
    Matrix& H = work.newton_hessian;
    if (H.rows() != m)
        H = Matrix(m, m);
    std::vector<double>& g = work.newton_gradient;
    std::vector<double>& step = work.newton_step;
    g.resize(m);
    step.resize(m);
    for (int a = 0; a < m; ++a) {
        const int i = present[a];
        const double r = std::log(W[i]) + evaluation.ln_phi[i] - d[i];
        g[a] = -std::sqrt(W[i]) * r;
        for (int b = 0; b < m; ++b)
            H[a][b] = std::sqrt(W[i] * W[present[b]]) * evaluation.ln_phi_dn[a][b] / sum;
        H[a][a] += 1 + r / 2;
    }
    if (solve_the_linear_system(H, g, step, m) != LinearSystemOutcome::solved)
        return false;

    std::vector<double>& next = work.newton_next;
    next = W;
    double factor = 1;
    for (int halving = 0; halving <= kLineSearchHalvings; ++halving, factor /= 2) {
        for (int a = 0; a < m; ++a) {
            const int i = present[a];
            const double alpha = 2 * std::sqrt(W[i]) + factor * step[a];
            next[i] = std::max(alpha * alpha / 4, std::numeric_limits<double>::min());
        }
        evaluate(normalise(next, work.composition), false, trial_evaluation);
        const double next_tm = distance(next, trial_evaluation.ln_phi);
        if (std::isfinite(next_tm) && next_tm <= tm + 1e-12 * std::fabs(tm)) {
            W.swap(next);
            tm = next_tm;
            evaluation.ln_phi.swap(trial_evaluation.ln_phi);
            return true;
        }
    }
    return false;
}

std::span<const PhaseStability::Trial> PhaseStability::componentTrials(const std::vector<double>& z, Temperature T,
                                                                       double P, std::span<const int> components)
{
    setFeed(z, T, P);
    return componentTrials(components);
}

std::span<const PhaseStability::Trial> PhaseStability::componentTrials(std::span<const int> components)
{
    const phase_kind liquid_type = liquid_model.phase_type;
    const phase_kind vapour_type = vapour_model.phase_type;
    std::size_t found = 0;
    for (int k : components) {
        if (k < 0 || k >= component_count || feed[k] <= 0)
            continue;
        if (found == component_trials.size())
            component_trials.emplace_back();
        Trial& trial = component_trials[found];
        runTrial(nearlyPure(k, work.liquid_start), false, false, trial);
        if (!trial.trivial)
            ++found;
    }
    liquid_model.set_the_phase_as(liquid_type);
    vapour_model.set_the_phase_as(vapour_type);
    return {component_trials.data(), found};
}

void PhaseStability::convergeTrials()
{
    pure_parameters_current = false;  // the models may have served at other temperatures since
    const phase_kind liquid_type = liquid_model.phase_type;
    const phase_kind vapour_type = vapour_model.phase_type;
    for (Trial* trial : {&vapour_trial, &liquid_trial, &component_trial})
        if (!trial->trivial) {
            work.vapour_start = trial->amounts;
            runTrial(work.vapour_start, trial->vapour_like, false, *trial);
        }
    liquid_model.set_the_phase_as(liquid_type);
    vapour_model.set_the_phase_as(vapour_type);
}

bool PhaseStability::liquidLike(const std::vector<double>& z, Temperature T, double P)
{
    // The critical volume of Peng-Robinson is 3.95 co-volumes, that of SRK 3.85.
    constexpr double kCriticalCoVolumes = 3.9;
    const phase_kind liquid_type = liquid_model.phase_type;
    setFeed(z, T, P);
    liquid_model.set_the_phase_as(liquid_type);
    return evaluated_co_volumes < kCriticalCoVolumes;
}

double PhaseStability::gibbsEnergyOf(const Split& split)
{
    std::vector<double> v(component_count, 0.0);
    for (int i : present)
        v[i] = split.vapour_fraction * split.vapour[i];
    SplitState state;
    return evaluateSplit(v, false, state) ? state.gibbs : std::numeric_limits<double>::infinity();
}

// Splits along the K-values raised to a power s (a stretched or shrunk ln K),
// v_i = beta K_i^s z_i / (1 + beta (K_i^s - 1)), over vapour fractions beta from 0.001 to 0.999:
// the one of lowest Gibbs energy. Near a critical point the Gibbs energy is so flat next to
// the feed that Newton steps from a split of a tiny beta (the Rachford-Rice root of the trial
// K-values there) stay where they are, and the trial's ln K is only the direction of the split.
PhaseStability::Split PhaseStability::lowestGibbsSplit(const std::vector<double>& K)
{
    constexpr double kFractions[] = {0.001, 0.003, 0.01, 0.03, 0.1, 0.2, 0.3, 0.4, 0.5,
                                     0.6,   0.7,   0.8,  0.9,  0.97, 0.99, 0.997, 0.999};
    constexpr double kPowers[] = {0.5, 1, 2, 4};
    Split best;
    double lowest = std::numeric_limits<double>::infinity();
    std::vector<double> v(component_count, 0.0), scaled(component_count, 1.0);
    SplitState state;
    for (double power : kPowers) {
        for (int i : present)
            scaled[i] = std::pow(K[i], power);
        for (double beta : kFractions) {
            for (int i : present)
                v[i] = beta * scaled[i] * feed[i] / (1 + beta * (scaled[i] - 1));
            if (!evaluateSplit(v, false, state) || !(state.gibbs < lowest))
                continue;
            lowest = state.gibbs;
            best = Split{scaled, state.x, state.y, state.V, 0, true};
        }
    }
    return best;
}

// Gibbs energy of the split with vapour mole numbers v (liquid l = z - v) over RT, less the
// constant sum z_i ln P: sum_i v_i ln(y_i phi_i(y)) + l_i ln(x_i phi_i(x)), with its gradient
// g_i = ln f_i(vapour) - ln f_i(liquid), each phase on its root of lower Gibbs energy (the
// lighter liquid of a liquid-liquid split on a liquid root). The models are left at x and y.
// False when a phase has no volume root.
bool PhaseStability::evaluateSplit(const std::vector<double>& v, bool withDerivatives, SplitState& state)
{
    double V = 0;
    for (int i : present)
        V += v[i];
    state.V = V;
    state.L = 1 - V;
    state.x.assign(component_count, 0.0);
    state.y.assign(component_count, 0.0);
    for (int i : present) {
        state.x[i] = (feed[i] - v[i]) / state.L;
        state.y[i] = v[i] / V;
    }
    setState(liquid_model, state.x);
    setState(vapour_model, state.y);
    for (ICubic* model : {&liquid_model, &vapour_model}) {
        model->setCompositionDerivatives(withDerivatives);
        model->calculate_molar_volume();
        if (!model->volumeFailure())
            model->calculate_fugacities();
        model->setCompositionDerivatives(true);
        if (model->volumeFailure())
            return false;
        if (!model->oneVolumeRoot())
            takeStablerRoot(*model, model == &liquid_model ? state.x : state.y);
    }
    state.gibbs = 0;
    state.gradient.resize(present.size());
    state.largest_gradient = 0;
    for (std::size_t a = 0; a < present.size(); ++a) {
        const int i = present[a];
        const double ln_f_vapour = std::log(state.y[i]) + vapour_model.lnPhi()[i];
        const double ln_f_liquid = std::log(state.x[i]) + liquid_model.lnPhi()[i];
        state.gibbs += v[i] * ln_f_vapour + (feed[i] - v[i]) * ln_f_liquid;
        state.gradient[a] = ln_f_vapour - ln_f_liquid;
        state.largest_gradient = std::max(state.largest_gradient, std::fabs(state.gradient[a]));
    }
    return std::isfinite(state.gibbs) && std::isfinite(state.largest_gradient);
}

// Newton steps on the vapour mole numbers v for the gradient g of the Gibbs energy, with its
// symmetric Hessian
//   H_ij = (delta_ij / y_i - 1 + D^V_ij) / V + (delta_ij / x_i - 1 + D^L_ij) / L,
// D the mole-number derivatives of ln phi. A step must lower the Gibbs energy: otherwise
// the ideal-mixture part of H (its diagonal 1 / (y_i V) + 1 / (x_i L)) is added, ever more
// strongly, which turns the step towards steepest descent. Every mole number stays inside
// (0, z_i). Starting below the feed's Gibbs energy (a split along a trial phase of negative
// tangent-plane distance), the steps cannot fall back onto the feed; near a critical point,
// where substitution crawls, they converge in a few steps.
PhaseStability::Split PhaseStability::newtonSplit(const Split& start, int iterations, double tolerance)
{
    constexpr int kDampings = 12;
    constexpr int kHalvings = 3;
    Split split = start;
    split.found = false;
    const int m = int(present.size());
    std::vector<double> v(component_count, 0.0), trial(component_count, 0.0);
    for (int i : present)
        v[i] = std::clamp(start.vapour_fraction * start.vapour[i], feed[i] * 1e-12, feed[i] * (1 - 1e-12));
    SplitState state, next;
    if (!evaluateSplit(v, true, state))
        return split;
    Matrix& liquid_dn = work.liquid_dn;
    Matrix& vapour_dn = work.vapour_dn;
    Matrix& H = work.split_hessian;
    Matrix& damped = work.damped_hessian;
    for (Matrix* matrix : {&H, &damped})
        if (matrix->rows() != m)
            *matrix = Matrix(m, m);
    std::vector<double> rhs(m), step(m), ideal(m);
    for (int iteration = 0; iteration < iterations; ++iteration) {
        if (state.largest_gradient < tolerance) {
            if (!belowFeedGibbsEnergy(state.gibbs))
                return split;
            split.liquid = state.x;
            split.vapour = state.y;
            split.vapour_fraction = state.V;
            for (int i : present)
                split.K[i] = state.y[i] / state.x[i];
            split.iterations += iteration;
            split.found = true;
            return split;
        }
        lnPhiMoleNumberDerivatives(liquid_model, state.x, liquid_dn);
        lnPhiMoleNumberDerivatives(vapour_model, state.y, vapour_dn);
        for (int a = 0; a < m; ++a) {
            const int i = present[a];
            ideal[a] = 1 / (state.y[i] * state.V) + 1 / (state.x[i] * state.L);
            for (int b = 0; b < m; ++b)
                H[a][b] = (vapour_dn[a][b] - 1) / state.V + (liquid_dn[a][b] - 1) / state.L;
            H[a][a] += ideal[a];
        }
        bool stepped = false;
        double damping = 0;
        for (int attempt = 0; attempt < kDampings && !stepped; ++attempt) {
            damped = H;
            for (int a = 0; a < m; ++a) {
                damped[a][a] += damping * ideal[a];
                rhs[a] = -state.gradient[a];
            }
            const LinearSystemOutcome outcome = solve_the_linear_system(damped, rhs, step, m);
            damping = damping == 0 ? 1e-2 : damping * 10;
            if (outcome != LinearSystemOutcome::solved)
                continue;
            double factor = 1;
            for (int a = 0; a < m; ++a) {
                const int i = present[a];
                if (v[i] + step[a] <= 0)
                    factor = std::min(factor, 0.9 * v[i] / -step[a]);
                else if (v[i] + step[a] >= feed[i])
                    factor = std::min(factor, 0.9 * (feed[i] - v[i]) / step[a]);
            }
            for (int halving = 0; halving < kHalvings && !stepped; ++halving, factor /= 2) {
                trial = v;
                for (int a = 0; a < m; ++a)
                    trial[present[a]] += factor * step[a];
                stepped = evaluateSplit(trial, true, next)
                          && next.gibbs <= state.gibbs + kGibbsNoise * std::fabs(state.gibbs);
            }
        }
        if (!stepped)
            return split;
        v = trial;
        std::swap(state, next);
    }
    return split;
}

// The model's other root where it has a lower Gibbs energy (a liquid-liquid split, whose
// lighter liquid the vapour model would put on a vapour root); the model keeps its phase type.
void PhaseStability::takeStablerRoot(ICubic& model, const std::vector<double>& w)
{
    const auto gibbs = [&] {
        double g = 0;
        for (int i : present)
            g += w[i] > 0 ? w[i] * (std::log(w[i]) + model.lnPhi()[i]) : 0;
        return g;
    };
    const phase_kind own = model.phase_type;
    const double ownVolume = model.eosVolume();
    const double ownGibbs = gibbs();
    model.set_the_phase_as(own == phase_kind::liquid ? phase_kind::vapour : phase_kind::liquid);
    model.resolve_cubic_equation_in_Z();
    const bool other = !model.volumeFailure() && model.eosVolume() != ownVolume;
    if (other)
        model.calculate_fugacities();
    model.set_the_phase_as(own);
    if (other && gibbs() < ownGibbs)
        return;
    model.resolve_cubic_equation_in_Z();
    model.calculate_fugacities();
}

bool PhaseStability::belowFeedGibbsEnergy(double gibbs) const
{
    double feed_gibbs = 0;
    for (int i : present)
        feed_gibbs += feed[i] * d[i];
    return gibbs < feed_gibbs - kGibbsNoise * std::fabs(feed_gibbs);
}

namespace {

// The vapour and liquid fractions V + L = 1 of Rachford and Rice's
// sum_i z_i (K_i - 1) / (L + V K_i) = 0, a sum that falls with V, by bisection on the smaller of
// the two, which resolves a trace of either phase; nothing when the sum does not change sign.
struct PhaseFractions {
    double vapour, liquid;
};
std::optional<PhaseFractions> rachfordRice(const std::vector<double>& z, const std::vector<double>& K,
                                           const std::vector<int>& present)
{
    constexpr int kHalvings = 1100;  // down to the smallest doubles
    const auto sum = [&](double V, double L) {
        double s = 0;
        for (int i : present)
            s += z[i] * (K[i] - 1) / (L + V * K[i]);
        return s;
    };
    if (!(sum(0, 1) > 0) || !(sum(1, 0) < 0))
        return std::nullopt;
    // The smaller fraction t lies in (0, 1/2]: the vapour's where the sum changes sign below V = 1/2.
    const bool vapourSmaller = !(sum(0.5, 0.5) > 0);
    const auto at = [&](double t) { return vapourSmaller ? PhaseFractions{t, 1 - t} : PhaseFractions{1 - t, t}; };
    double low = 0, high = 0.5;
    for (int k = 0; k < kHalvings && high - low > 1e-16 * high; ++k) {
        const double middle = (low + high) / 2;
        const PhaseFractions f = at(middle);
        const bool rootAbove = vapourSmaller ? sum(f.vapour, f.liquid) > 0 : sum(f.vapour, f.liquid) < 0;
        (rootAbove ? low : high) = middle;
    }
    return at((low + high) / 2);
}

}  // namespace

PhaseStability::Split PhaseStability::substitutionSplit(const std::vector<double>& K, int iterations,
                                                        double tolerance)
{
    Split split;
    split.K = K;
    std::vector<double> v(component_count, 0.0);
    SplitState state;
    for (int iteration = 0; iteration < iterations; ++iteration) {
        const std::optional<PhaseFractions> fractions = rachfordRice(feed, split.K, present);
        if (!fractions)
            return split;
        // The vapour's mole numbers from the smaller phase, whose trace they resolve.
        for (int i : present) {
            const double x = feed[i] / (fractions->liquid + fractions->vapour * split.K[i]);
            v[i] = fractions->vapour < fractions->liquid ? fractions->vapour * split.K[i] * x
                                                         : feed[i] - fractions->liquid * x;
        }
        if (!evaluateSplit(v, false, state))
            return split;
        split.liquid = state.x;
        split.vapour = state.y;
        split.vapour_fraction = state.V;
        split.iterations = iteration;
        if (state.largest_gradient < tolerance) {
            split.found = belowFeedGibbsEnergy(state.gibbs);
            return split;
        }
        // ln f_V - ln f_L = ln K_i + ln phi_i(y) - ln phi_i(x): the new ln K_i is the old less it.
        for (std::size_t a = 0; a < present.size(); ++a)
            split.K[present[a]] *= std::exp(-state.gradient[a]);
    }
    return split;
}

std::vector<double> PhaseStability::twoPhaseKValues() const
{
    const std::vector<double>& y = vapour_trial.trivial ? feed : vapour_trial.amounts;
    const std::vector<double>& x = liquid_trial.trivial ? feed : liquid_trial.amounts;
    std::vector<double> K(component_count, 1.0);
    for (int i : present)
        K[i] = y[i] / x[i];
    return K;
}

}  // namespace quorvel
