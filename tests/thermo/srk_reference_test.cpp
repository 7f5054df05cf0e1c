// The Soave-Redlich-Kwong phases against a textbook SRK written in the test's support:
// the pressure at the volume a phase finds, and a saturation point where both roots of
// the engine have equal fugacities, near the vapour pressure that the acentric factor
// defines and Soave fitted his slope to.
#include "support/textbook_srk.h"

#include "thermo/SRK.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace quorvel {
namespace {

struct Species {
    const char* name;
    textbook::SrkSpecies data;
    double mw;  // g/mol
    double vc;  // m3/mol
};

// Critical data of Poling, Prausnitz and O'Connell.
const Species methane{"C1", {190.56, 45.99e5, 0.011}, 16.043, 98.6e-6};
const Species carbonDioxide{"CO2", {304.12, 73.74e5, 0.225}, 44.01, 94.07e-6};
const Species propane{"C3", {369.83, 42.48e5, 0.152}, 44.097, 200.0e-6};
const Species decane{"nC10", {617.7, 21.10e5, 0.490}, 142.285, 624.0e-6};

std::unique_ptr<SRK> engineSrk(phase_kind type, const std::vector<Species>& species)
{
    auto phase = std::make_unique<SRK>(type);
    const auto n = short(species.size());
    phase->number_of_components(n);
    for (short i = 0; i < n; ++i) {
        phase->setCriticalTemperature(i, species[size_t(i)].data.Tc);
        phase->setCriticalPressure(i, species[size_t(i)].data.Pc);
        phase->setCriticalVolume(i, species[size_t(i)].vc);
        phase->setAcentricFactor(i, species[size_t(i)].data.omega);
        phase->setMolarWeight(i, species[size_t(i)].mw);
    }
    for (short i = 0; i < n; ++i)
        phase->add_component(i, species[size_t(i)].name);
    return phase;
}

textbook::SrkMixture textbookSrk(const std::vector<Species>& species)
{
    std::vector<textbook::SrkSpecies> data;
    for (const Species& s : species)
        data.push_back(s.data);
    return textbook::SrkMixture(data);
}

void describeAt(SRK& phase, double T, double P, const std::vector<double>& x)
{
    phase.temperature(T);
    phase.pressure(Pressure::fromPascal(P));
    phase.composition(x);
    phase.describe();
}

TEST(SrkReference, PressureAtTheVolumeOfEachRootIsTheTextbookPressure)
{
    struct State {
        const char* what;
        std::vector<Species> species;
        std::vector<double> x;
        double T;  // K
        double P;  // Pa
        phase_kind type;
    };
    // Hydrocarbon pairs take interaction coefficients from a correlation; with CO2 there are none.
    const State states[] = {
        {"methane gas", {methane}, {1}, 250, 100e5, phase_kind::vapour},
        {"CO2 gas", {carbonDioxide}, {1}, 280, 30e5, phase_kind::vapour},
        {"CO2 liquid", {carbonDioxide}, {1}, 280, 100e5, phase_kind::liquid},
        {"decane liquid", {decane}, {1}, 400, 10e5, phase_kind::liquid},
        {"propane liquid", {propane}, {1}, 300, 50e5, phase_kind::liquid},
        {"methane and CO2", {methane, carbonDioxide}, {0.6, 0.4}, 260, 60e5, phase_kind::vapour},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.what);
        auto phase = engineSrk(s.type, s.species);
        describeAt(*phase, s.T, s.P, s.x);
        const double v = phase->compressibilityFactor() * textbook::SrkMixture::R * s.T / s.P;
        // A liquid's pressure is steep in its volume: 1e-6 of it is a few 1e-9 of Z.
        EXPECT_NEAR(textbookSrk(s.species).pressure(s.T, v, s.x), s.P, 1e-6 * s.P);
        if (s.species.size() == 1) {
            const auto [liquid, vapour] = textbookSrk(s.species).pureRoots(0, s.T, s.P);
            EXPECT_NEAR(phase->compressibilityFactor(), s.type == phase_kind::liquid ? liquid : vapour, 1e-9);
        }
    }
}

// At 0.7 Tc the vapour pressure is Pc 10^-(1 + w) by the definition of the acentric
// factor, which Soave's slope reproduces within a few percent; there the engine's liquid
// and vapour roots have the fugacity the textbook solver balanced.
TEST(SrkReference, SaturationPointOfPropaneAtSevenTenthsOfItsCriticalTemperature)
{
    const double T = 0.7 * propane.data.Tc;
    const double defined = propane.data.Pc * std::pow(10.0, -(1 + propane.data.omega));  // 2.99 bar
    const auto Psat = textbookSrk({propane}).vapourPressure(0, T, defined);
    ASSERT_TRUE(Psat);
    EXPECT_NEAR(*Psat, defined, 0.03 * defined);

    auto liquid = engineSrk(phase_kind::liquid, {propane});
    auto vapour = engineSrk(phase_kind::vapour, {propane});
    describeAt(*liquid, T, *Psat, {1});
    describeAt(*vapour, T, *Psat, {1});
    const auto [zl, zv] = textbookSrk({propane}).pureRoots(0, T, *Psat);
    EXPECT_NEAR(liquid->compressibilityFactor(), zl, 1e-9);
    EXPECT_NEAR(vapour->compressibilityFactor(), zv, 1e-9);
    EXPECT_GT(zv, 50 * zl);
    EXPECT_NEAR(liquid->fugacities()[0], vapour->fugacities()[0], 1e-8 * vapour->fugacities()[0]);
    EXPECT_NEAR(vapour->fugacities()[0],
                *Psat * std::exp(textbookSrk({propane}).pureLnPhi(0, T, *Psat, zv)), 1e-8 * *Psat);
}

}  // namespace
}  // namespace quorvel
