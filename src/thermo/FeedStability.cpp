/*
 * Casts the fluid's phase models to cubics, runs the tangent-plane test on a feed, and for stateAt
 * sorts an unstable feed by whether its lowest trial weighs less than the feed. The casts and the
 * test are cached and remade only when the model pointers change. stateAt reads lowestTrial only
 * after judge has run a test.
 */
#include "thermo/FeedStability.h"

#include "thermo/ClaCubic0.h"

namespace quorvel {

ClaCubic0* FeedStability::CubicCast::of(FluidPhase* phase)
{
    // A null phase matches the initial null model and returns a null cubic.
    if (phase != model) {
        model = phase;
        cubic = dynamic_cast<ClaCubic0*>(phase);
    }
    return cubic;
}

const std::vector<double>& FeedStability::wilsonKValues(const ClaCubic0& liquidModel, Temperature T, Pressure P)
{
    PhaseStability::wilsonKValues(liquidModel, T, P.pascal(), mWilsonKValues);
    return mWilsonKValues;
}

FeedStability::Verdict FeedStability::judge(const PhaseModels& models, const std::vector<double>& z, Temperature T,
                                            Pressure P, PhaseStability::Trials trials, bool lnPhiAlone)
{
    ClaCubic0* liquidModel = liquidCubic(models.liquid);
    ClaCubic0* vapourModel = vapourCubic(models.vapour);
    if (!liquidModel || !vapourModel || models.liquidLiquid)
        return Verdict::unknown;
    // The test holds the models by reference, so a new pair of models needs a new test.
    if (!mTest || liquidModel != mTestedLiquid || vapourModel != mTestedVapour) {
        mTest = std::make_unique<PhaseStability>(*liquidModel, *vapourModel);
        mTestedLiquid = liquidModel;
        mTestedVapour = vapourModel;
    }
    mTest->setLnPhiOnly(lnPhiAlone);
    const bool stable = mTest->test(z, T, P.pascal(), wilsonKValues(*liquidModel, T, P), trials);
    // Reset after each test, so later tests describe fully unless asked otherwise.
    mTest->setLnPhiOnly(false);
    return stable ? Verdict::stable : Verdict::unstable;
}

FeedStability::FeedState FeedStability::stateAt(const PhaseModels& models, const std::vector<double>& z,
                                                 Temperature T, Pressure P)
{
    switch (judge(models, z, T, P, PhaseStability::Trials::wilsonAndHeaviest, true)) {
    case Verdict::stable:
        return FeedState::stable;
    case Verdict::unknown:
        return FeedState::unknown;
    case Verdict::unstable:
        break;
    }
    // Reached only when unstable, so mTest exists and holds this test's trials.
    const std::vector<double>& w = mTest->lowestTrial().composition;
    const std::vector<double>& M = models.liquid->molarWeight();
    double trialWeight = 0, feedWeight = 0;
    for (std::size_t i = 0; i < z.size(); ++i) {
        trialWeight += w[i] * M[i];
        feedWeight += z[i] * M[i];
    }
    // Example: a trial of 20 g/mol against a feed of 30 releases lighter; equal weights count as
    // heavier.
    return trialWeight < feedWeight ? FeedState::releasesLighter : FeedState::releasesHeavier;
}

}  // namespace quorvel
