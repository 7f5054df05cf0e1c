// Every critical point the engine solves from the criticality conditions, against the
// textbook's (Heidemann and Khalil, solved on an independent cubic mixture): the same points
// below 1000 bar, within 0.01 K and 0.01 bar. The cubic form of the conditions is odd in the eigenvector it is read
// along, so each solve must keep that vector on the side of the one before: the fluids below
// lose a critical point when it does not.
#include "calc/CalculationInterface.h"
#include "thermo/CriticalPoint.h"

#include "support/LibraryFluids.h"
#include "support/TextbookCriticalPoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

using namespace test;

constexpr double kHighestP = 1e8;  // Pa

struct Fluid {
    std::string name;
    std::vector<LibraryPart> parts;
    EquationOfState eos;
};

void PrintTo(const Fluid& f, std::ostream* os) { *os << f.name; }

class CriticalPointSolutions : public ::testing::TestWithParam<Fluid> {};

TEST_P(CriticalPointSolutions, AreTheTextbookCriticalPoints)
{
    CalculationInterface ci(FluidType::componentList, GetParam().eos);
    ci.setThermodynamicModel(libraryFluid(GetParam().parts));
    ASSERT_TRUE(ci.isLoaded());
    ci.finalize();
    std::vector<double> z(ci.getNumberOfComponents());
    for (int i = 0; i < int(z.size()); ++i)
        z[i] = ci.getIsoplethComposition(i);
    const Feed feed = normalisedFeed(ci);
    std::vector<textbook::CriticalPoint> reference;
    for (const textbook::CriticalPoint& point : textbook::criticalPoints(textbookMixtureOf(feed, GetParam().eos), feed.z))
        if (point.P < kHighestP)
            reference.push_back(point);
    ASSERT_FALSE(reference.empty());

    std::vector<CriticalPointSolution> solved;
    for (CriticalPointSolution& point : criticalPointsOf(*ci.liquidModel(), z))
        if (point.P < kHighestP)
            solved.push_back(std::move(point));
    ASSERT_EQ(solved.size(), reference.size());
    for (std::size_t k = 0; k < solved.size(); ++k) {
        EXPECT_NEAR(solved[k].T, reference[k].T, 0.01) << "critical point " << k;
        EXPECT_NEAR(solved[k].P / 1e5, reference[k].P / 1e5, 0.01) << "critical point " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fluids, CriticalPointSolutions,
    ::testing::Values(Fluid{"C1_iC4_nC5_heavy_SRK",
                            {{"C7", 4.0493310708452661}, {"nC5", 35.011442848778699}, {"iC4", 32.053217316003121},
                             {"C30", 6.9614336074213439}, {"C24", 8.6163073527119565}, {"C1", 13.308267804239607}},
                            EquationOfState::srk},
                      Fluid{"C3_rich_PR",
                            {{"C3", 96.053267751138804}, {"C20", 0.65952752666547965}, {"C8", 0.24739733871859501},
                             {"C17", 0.20801185896486471}, {"C9", 0.25522859903515038}, {"H2S", 0.59648515519864509},
                             {"C10", 1.179978125870542}, {"CO2", 0.80010364440791604}},
                            EquationOfState::pengRobinson}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quorvel
