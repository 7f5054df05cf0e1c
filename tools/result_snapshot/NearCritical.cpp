#include "NearCritical.h"

#include "EnvelopeLines.h"
#include "Fluids.h"
#include "SnapshotText.h"

#include "numeric/Units.h"

#include <map>
#include <optional>

namespace quorvel::snapshot {
namespace {

struct Inclusion {
    double alpha, beta, Th;
    Homogenisation homog;
};

// The fluid whose critical point lies near 100 degrees Celsius, and its scan.
constexpr double kCriticalAlpha = 0.5, kCriticalBeta = 0.2;
constexpr double kScanFrom = 85, kScanTo = 112;  // degrees Celsius

constexpr Inclusion kOrdinary[] = {
    {0.5, 0.2, 60, Homogenisation::toLiquid},  {0.5, 0.2, 120, Homogenisation::toVapour},
    {0.7, 0.1, 230, Homogenisation::toLiquid}, {0.7, 0.1, 250, Homogenisation::toVapour},
    {0.9, 0.4, 370, Homogenisation::toLiquid}, {0.9, 0.4, 385, Homogenisation::toVapour},
};

// Trapping pressures are read this far above Th on the one-phase isochore (K).
constexpr double kTrappingOffsets[] = {20, 50};

// An isochore's outcome as the snapshots number it: -2 both made, -3 the two-phase one its
// homogenisation point alone; refused: 1 Th too low, 2 too high, 3 no branch of the
// homogenisation, 4 too near a critical point, 5 no saturation point at Th.
int resultNumber(const Outcome<Isochores>& made)
{
    if (made)
        return made->homogenisationPointOnly ? -3 : -2;
    switch (made.refusal().code) {
    case RefusalCode::belowRange: return 1;
    case RefusalCode::aboveRange: return 2;
    case RefusalCode::noBranch: return 3;
    case RefusalCode::notConverged: return 4;
    default: return 5;
    }
}

class Tables {
public:
    explicit Tables(SnapshotText& out) : mOut(out) {}

    void writeIsochores(const Inclusion& inclusion)
    {
        const PhaseDiagramPtr& diagram = envelopeOf(inclusion.alpha, inclusion.beta);
        const std::string label = fluidLabel(inclusion.alpha, inclusion.beta) + " " + at("Th", inclusion.Th)
                                  + (inclusion.homog == Homogenisation::toLiquid ? " liquid" : " vapour");
        if (!diagram)
            return;
        CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
        const Outcome<Isochores> made = ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(inclusion.Th),
                                                             std::nullopt, inclusion.homog);
        mOut.code(label + " result", resultNumber(made));
        if (!made)
            return;
        const IsochorPtr& monophasic = made->monophasic;
        writeIsochoreLines(mOut, label + " twoPhase", *made->biphasic);
        writeIsochoreLines(mOut, label + " onePhase", *monophasic);
        for (const double offset : kTrappingOffsets)
            mOut.number(label + " trapping " + at("dT", offset),
                        monophasic->calculateTrappingPressure(Temperature::fromCelsius(inclusion.Th + offset))
                            .valueOr(Pressure::fromBar(0))
                            .bar());
        // Each inclusion is traced on the bare envelope.
        diagram->biphasicIsochors().clear();
        diagram->monophasicIsochors().clear();
    }

private:
    static std::string fluidLabel(double alpha, double beta) { return at("alpha", alpha) + " " + at("beta", beta); }

    // Each fluid's envelope, traced and written once.
    const PhaseDiagramPtr& envelopeOf(double alpha, double beta)
    {
        const auto key = std::pair{alpha, beta};
        if (const auto found = mEnvelopes.find(key); found != mEnvelopes.end())
            return found->second;
        CalculationInterface ci(FluidType::alphaBeta, EquationOfState::pengRobinson);
        const Outcome<Envelope> envelope = ci.calculateImmiscibilityLoop(alphaBetaRecord(alpha, beta));
        writeEnvelopeLines(mOut, fluidLabel(alpha, beta) + " envelope", envelope);
        return mEnvelopes[key] = envelope ? envelope->diagram : nullptr;
    }

    SnapshotText& mOut;
    std::map<std::pair<double, double>, PhaseDiagramPtr> mEnvelopes;
};

}  // namespace

bool writeNearCriticalTable(const QString& path)
{
    SnapshotText out(path);
    if (!out.isOpen())
        return false;
    Tables tables(out);
    out.section("near the critical point");
    for (const Homogenisation homog : {Homogenisation::toLiquid, Homogenisation::toVapour})
        for (double Th = kScanFrom; Th <= kScanTo; Th += 1)
            tables.writeIsochores({kCriticalAlpha, kCriticalBeta, Th, homog});
    out.section("ordinary inclusions");
    for (const Inclusion& inclusion : kOrdinary)
        tables.writeIsochores(inclusion);
    return true;
}

}  // namespace quorvel::snapshot
