#pragma once

#include "numeric/Quantities.h"
#include "thermo/PhaseStability.h"
#include "thermo/VLE.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel {

class ClaCubic0;
class FluidPhase;

// The tangent-plane test of a feed between the fluid's two cubic phase models, kept with the
// storage every test reuses: the test's working vectors and the Wilson K-values. The test is
// made anew for other models.
class FeedStability {
public:
    enum class Verdict : std::int8_t { stable, unstable, unknown };
    // What the feed does at T and P, by the test with the heaviest component's trial: stays one
    // phase, or releases a phase lighter or heavier than itself.
    enum class FeedState : std::int8_t { stable, releasesLighter, releasesHeavier, unknown };

    // The feed z tested at T and P with the trials given, ln phi alone when asked; unknown for
    // models that are not both cubic, or are both liquids.
    [[nodiscard]] Verdict judge(const PhaseModels& models, const std::vector<double>& z, Temperature T, Pressure P,
                                PhaseStability::Trials trials = PhaseStability::Trials::wilson,
                                bool lnPhiAlone = false);
    // The test of ln phi alone tells the feed's state: the saturation searches ask it at every rung.
    [[nodiscard]] FeedState stateAt(const PhaseModels& models, const std::vector<double>& z, Temperature T, Pressure P);

    // The test last made, its trials as they ended; null before the first test of cubic models.
    [[nodiscard]] PhaseStability* test() { return mTest.get(); }
    [[nodiscard]] const PhaseStability* test() const { return mTest.get(); }
    // The models as cubics; null where a model is none or not cubic.
    [[nodiscard]] ClaCubic0* liquidCubic(FluidPhase* liquid) { return mLiquid.of(liquid); }
    [[nodiscard]] ClaCubic0* vapourCubic(FluidPhase* vapour) { return mVapour.of(vapour); }
    // Wilson's K-values at T and P by the liquid model, kept until the next test asks again.
    const std::vector<double>& wilsonKValues(const ClaCubic0& liquidModel, Temperature T, Pressure P);

private:
    // A phase model as a ClaCubic0, cast again only when the model changes: a flash asks for
    // its models several times.
    struct CubicCast {
        const FluidPhase* model = nullptr;
        ClaCubic0* cubic = nullptr;
        ClaCubic0* of(FluidPhase* phase);
    };
    CubicCast mLiquid, mVapour;
    // The models the test was made on: it holds them by reference.
    const ClaCubic0* mTestedLiquid = nullptr;
    const ClaCubic0* mTestedVapour = nullptr;
    std::unique_ptr<PhaseStability> mTest;
    std::vector<double> mWilsonKValues;
};

}  // namespace quorvel
