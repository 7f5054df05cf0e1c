// Envelopes of published ternaries traced whole: each point of the liquid branch is a bubble
// point of the textbook equation of state, from its lowest temperature up to the critical point,
// and a liquid homogenisation temperature on it starts at the textbook bubble pressure.
#include "calc/CIsochor.h"
#include "calc/CPhaseDiagram.h"
#include "calc/CalculationInterface.h"

#include "support/IsochoreCalls.h"
#include "support/LibraryFluids.h"
#include "support/TestFluids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quorvel {
namespace {

using namespace test;

constexpr double kKelvin = 273.15;

// Methane, ethane and n-decane 56/24/20, constants of Poling, Prausnitz and O'Connell
// (appendix A): Tc, Tb in degrees Celsius, Pc in bar, Vc in cm3/mol.
std::vector<ComponentData> methaneEthaneDecane()
{
    return {{"C1", 1, 56, 16.043, 0.3, 190.56 - kKelvin, 111.66 - kKelvin, 45.99, 98.6, 0.011, 0},
            {"C2", 2, 24, 30.070, 0.356, 305.32 - kKelvin, 184.55 - kKelvin, 48.72, 145.5, 0.099, 0},
            {"nC10", 10, 20, 142.285, 0.730, 617.70 - kKelvin, 447.30 - kKelvin, 21.10, 624.0, 0.490, 0}};
}

// The incipient phase of a branch point, over the components present in the feed.
std::vector<double> incipientOf(const CIsopleth& branch, const CIsoplethPoint& point)
{
    std::vector<double> w;
    for (std::size_t k = 0; k < point.otherz().size(); ++k)
        if (branch.xref()[k] > 0)
            w.push_back(point.otherz()[k]);
    return w;
}

TEST(PublishedTernary, MethaneEthaneDecaneSrkHasItsWholeBubbleBranchAndLiquidTh200)
{
    CalculationInterface ci(FluidType::componentList, EquationOfState::srk);
    const PhaseDiagramPtr diagram =
        traceEnvelope(ci, fluidRecord(code_number(FluidType::componentList), methaneEthaneDecane())).diagram;
    ASSERT_TRUE(diagram && diagram->liquidIsopleth());
    const CIsopleth& liquid = *diagram->liquidIsopleth();
    const Feed feed = normalisedFeed(ci);
    const auto mixture = textbookMixtureOf(feed, EquationOfState::srk);

    // The branch runs from below -67 to above 218 degrees Celsius, each point a textbook bubble
    // point: at its temperature, or, where the branch turns there, at its pressure.
    double lowest = 1e9, highest = -1e9;
    for (const auto& point : liquid.points()) {
        if (!point->isOrdinary())
            continue;
        lowest = std::min(lowest, point->T());
        highest = std::max(highest, point->T());
        if (point->otherz() == liquid.xref())
            continue;  // the critical point closing the branch
        const auto P = mixture.saturationPressureByNewton(point->T() + kKelvin, feed.z, true, point->P() * 1e5,
                                                          incipientOf(liquid, *point));
        if (P) {
            EXPECT_NEAR(point->P(), *P / 1e5, 1e-5 * *P / 1e5) << point->T() << " degrees Celsius";
            continue;
        }
        const auto T = mixture.saturationTemperatureFrom(point->P() * 1e5, feed.z, true, point->T() + kKelvin,
                                                         incipientOf(liquid, *point));
        ASSERT_TRUE(T) << point->T() << " degrees Celsius";
        EXPECT_NEAR(point->T() + kKelvin, *T, 1e-4) << point->T() << " degrees Celsius";
    }
    EXPECT_LE(lowest, -67);
    EXPECT_GE(highest, 218);

    // Th 200 degrees Celsius to liquid starts on the textbook bubble point (about 219 bar).
    const Outcome<Isochores> made =
        ci.calculateIsochors(diagram, nullptr, Temperature::fromCelsius(200), std::nullopt, Homogenisation::toLiquid);
    ASSERT_TRUE(test::bothMade(made));
    const IsochorPtr& twoPhase = made->biphasic;
    const CIsoplethPoint* nearest = nullptr;
    for (const auto& point : liquid.points())
        if (point->isOrdinary() && point->otherz() != liquid.xref()
            && (!nearest || std::fabs(point->T() - 200) < std::fabs(nearest->T() - 200)))
            nearest = point.get();
    // Solved at 200 degrees Celsius from the nearest branch point's incipient phase, at the pressure
    // of the branch there, or of the isochore (the textbook's solve only starts from it).
    auto P = mixture.saturationPressureByNewton(200 + kKelvin, feed.z, true, nearest->P() * 1e5,
                                                incipientOf(liquid, *nearest));
    if (!P)
        P = mixture.saturationPressureByNewton(200 + kKelvin, feed.z, true, twoPhase->Ph() * 1e5,
                                               incipientOf(liquid, *nearest));
    ASSERT_TRUE(P) << "from " << nearest->T() << " degrees Celsius";
    EXPECT_NEAR(twoPhase->Ph(), *P / 1e5, 1e-6 * *P / 1e5);
    EXPECT_NEAR(*P / 1e5, 219.06, 0.01);
}

}  // namespace
}  // namespace quorvel
