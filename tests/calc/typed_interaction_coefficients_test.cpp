// Interaction coefficients typed for pairs of components replace the correlation's for those
// pairs alone. The fifth SPE comparative solution project's oil, with its published constants
// and coefficients, has its published bubble point; the textbook Peng-Robinson mixture with the
// same coefficients agrees closely.

#include "support/PublishedSpe5.h"
#include "support/TextbookPengRobinson.h"

#include "calc/CalculationInterface.h"
#include "records/FluidRecordKeys.h"
#include "records/TypedKij.h"
#include "thermo/ClaCubic0.h"
#include "thermo/VLE.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using namespace quorvel;
using namespace quorvel::test;

textbook::PengRobinsonMixture textbookSpe5(bool withKij)
{
    std::vector<textbook::Species> species;
    for (const Spe5Component& c : kSpe5)
        species.push_back({c.name, tcKelvin(c), c.pcPsia * kPsiaInPascal, c.omega, c.mw, vcCubicMetres(c)});
    if (!withKij)
        return textbook::PengRobinsonMixture(species);
    std::vector<double> kij(kSpe5.size() * kSpe5.size(), 0.0);
    const auto at = [](const char* name) {
        for (std::size_t i = 0; i < kSpe5.size(); ++i)
            if (std::string(kSpe5[i].name) == name)
                return i;
        return kSpe5.size();
    };
    for (const Spe5Pair& pair : kSpe5Kij) {
        kij[at(pair.first) * kSpe5.size() + at(pair.second)] = pair.kij;
        kij[at(pair.second) * kSpe5.size() + at(pair.first)] = pair.kij;
    }
    return textbook::PengRobinsonMixture(species, textbook::Cubic::pengRobinson, kij);
}

std::vector<double> spe5Feed()
{
    std::vector<double> z;
    for (const Spe5Component& c : kSpe5)
        z.push_back(c.mole / 100);
    return z;
}

double engineBubblePascal(CalculationInterface& engine)
{
    const Outcome<SaturationPressure> bubble = engine.saturationPressure(kSpe5Temperature, SaturationKind::bubblePoint);
    EXPECT_TRUE(bubble.ok()) << (bubble.ok() ? "" : bubble.refusal().sentence.toStdString());
    return bubble.ok() ? bubble->pressure.pascal() : NAN;
}

TEST(TypedInteractionCoefficients, TheSpe5OilHasItsPublishedBubblePoint)
{
    CalculationInterface engine(FluidType::componentList, EquationOfState::pengRobinson);
    ASSERT_TRUE(engine.setModelFluid(FluidType::componentList, spe5Oil(true)));
    const double bubble = engineBubblePascal(engine);
    EXPECT_NEAR(bubble / kPsiaInPascal, kSpe5BubblePsia, 0.01 * kSpe5BubblePsia);
    const std::optional<double> textbook = textbookSpe5(true).bubblePressure(kSpe5Temperature.kelvin(), spe5Feed());
    ASSERT_TRUE(textbook);
    EXPECT_NEAR(bubble, *textbook, 1e-4 * *textbook) << "the same mixture, solved apart";

    // Without them the correlation's coefficients give another bubble point, several per cent off.
    CalculationInterface correlated(FluidType::componentList, EquationOfState::pengRobinson);
    ASSERT_TRUE(correlated.setModelFluid(FluidType::componentList, spe5Oil(false)));
    const double without = engineBubblePascal(correlated);
    const std::optional<double> textbookWithout = textbookSpe5(false).bubblePressure(kSpe5Temperature.kelvin(), spe5Feed());
    ASSERT_TRUE(textbookWithout);
    EXPECT_NEAR(without, *textbookWithout, 1e-4 * *textbookWithout);
    EXPECT_GT(std::abs(without - bubble), 0.02 * bubble);
}

// The engine's matrix holds the typed value for each typed pair, either way round, and the
// correlation's for every other; a pair naming a component the fluid lacks is left out.
TEST(TypedInteractionCoefficients, OnlyTheTypedPairsLeaveTheCorrelation)
{
    FluidRecord oil = spe5Oil(false);
    oil.setValue(fluidkey::kij, kijListWith(oil, "C6", "C1", 0.02));
    oil.setValue(fluidkey::kij, kijListWith(oil, "C3", "N2", 0.3));  // no N2 in this oil
    oil.setValue(fluidkey::kij, kijListWith(oil, "C1", "C6", -0.01));  // the same pair typed again
    ASSERT_EQ(typedKijOf(oil).size(), 2);
    CalculationInterface engine(FluidType::componentList, EquationOfState::pengRobinson);
    ASSERT_TRUE(engine.setModelFluid(FluidType::componentList, oil));
    ClaCubic0& model = *engine.liquidModel();
    model.temperature(kSpe5Temperature.kelvin());
    model.calculate_parameters_of_pure_components();
    const textbook::PengRobinsonMixture correlated = textbookSpe5(false);
    for (int i = 1; i < int(kSpe5.size()); ++i)
        for (int j = 0; j < i; ++j) {
            const double expected = (i == 2 && j == 0) ? -0.01 : correlated.kij(i, j);
            EXPECT_NEAR(model.kaij()[i][j], expected, 1e-12) << kSpe5[i].name << "-" << kSpe5[j].name;
        }
    EXPECT_EQ(model.givenKaij().size(), 1u);

    // Loaded again without them, the correlation comes back for the pair.
    ASSERT_TRUE(engine.setModelFluid(FluidType::componentList, spe5Oil(false)));
    model.calculate_parameters_of_pure_components();
    EXPECT_NEAR(model.kaij()[2][0], correlated.kij(2, 0), 1e-12);
}

}  // namespace
