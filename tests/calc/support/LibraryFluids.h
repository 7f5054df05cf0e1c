#pragma once

// Component fluids made of the built-in library (N2, CO2, H2S, C1 .. C6 and the carbon-number
// table of Katz and Firoozabadi), and a flash answer checked against the textbook mixture of
// the loaded fluid: the split is an equilibrium of the textbook equations and both of its
// phases pass the textbook's tangent-plane test.

#include "LoadedFluid.h"
#include "TextbookFlash.h"

#include "calc/CalculationInterface.h"
#include "characterisation/Correlations.h"
#include "records/FluidRecordKeys.h"
#include "thermo/Oil.h"

#include <cmath>
#include <string>
#include <vector>

namespace quorvel::test {

struct LibraryPart {
    const char* name;
    double mole;  // mole percent
};

inline FluidRecord libraryFluid(const std::vector<LibraryPart>& parts)
{
    Array array;
    for (const LibraryPart& part : parts) {
        Dictionary component;
        (void)setComponentName(QString::fromLatin1(part.name), component, CorrelationCode::katzFiroozabadi);
        component.setValue(componentkey::mole, part.mole);
        array.append(component);
    }
    return FluidRecord{{"name", "library fluid"}, {"fluidType", code_number(FluidType::componentList)},
                       {"components", array}};
}

// The feed of the loaded fluid as the textbook takes it: its present components, the mole
// fractions normalised as the engine takes them.
inline Feed normalisedFeed(const CalculationInterface& ci)
{
    Feed feed = feedPresent(ci);
    double total = 0;
    for (double z : feed.z)
        total += z;
    for (double& z : feed.z)
        z /= total;
    return feed;
}

inline textbook::PengRobinsonMixture textbookMixtureOf(const Feed& feed, EquationOfState eos,
                                                       textbook::Interaction interaction = textbook::Interaction::correlated)
{
    return textbook::PengRobinsonMixture(feed.species,
                                         eos == EquationOfState::srk ? textbook::Cubic::soaveRedlichKwong
                                                                     : textbook::Cubic::pengRobinson,
                                         interaction);
}

// A margin above the solves' tolerance on the phases of a converged split.
inline constexpr double kPhaseMargin = 1e-7;

// Whether the root of composition w is the one of lower Gibbs energy at T (K) and P (Pa).
inline bool onStablerRoot(const textbook::PengRobinsonMixture& mixture, double T, double P,
                          const std::vector<double>& w, textbook::Root root)
{
    const auto gibbs = [&](textbook::Root r) {
        const std::vector<double> lnPhi = mixture.lnPhi(w, T, P, r);
        double g = 0;
        for (std::size_t i = 0; i < w.size(); ++i)
            g += w[i] > 0 ? w[i] * (std::log(w[i]) + lnPhi[i]) : 0;
        return g;
    };
    const textbook::Root other = root == textbook::Root::liquid ? textbook::Root::vapour : textbook::Root::liquid;
    return gibbs(root) <= gibbs(other) + 1e-12;
}

// The largest |ln f_i(x) - ln f_i(y)| of the two phases, each on its root of lower Gibbs energy.
inline double largestFugacityDifference(const textbook::PengRobinsonMixture& mixture, double T, double P,
                                        const std::vector<double>& x, const std::vector<double>& y)
{
    const auto lnF = [&](const std::vector<double>& w) {
        const textbook::Root root = onStablerRoot(mixture, T, P, w, textbook::Root::liquid) ? textbook::Root::liquid
                                                                                              : textbook::Root::vapour;
        std::vector<double> f = mixture.lnPhi(w, T, P, root);
        for (std::size_t i = 0; i < w.size(); ++i)
            f[i] += std::log(w[i]);
        return f;
    };
    const std::vector<double> fx = lnF(x), fy = lnF(y);
    double largest = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        largest = std::max(largest, std::fabs(fx[i] - fy[i]));
    return largest;
}

// Whether the textbook finds a stable two-phase split of the feed at T (K) and P (Pa), from the
// feed's trial phases that lower the Gibbs energy by more than margin. A feed that is unstable
// without such a split has three phases or more.
inline bool textbookHasTwoPhases(const textbook::PengRobinsonMixture& mixture, double T, double P,
                                 const std::vector<double>& z, double margin)
{
    return textbook::stableSplit(mixture, T, P, z, margin, kPhaseMargin).has_value();
}

// What is wrong with a two-phase answer of the engine for the feed at T (K) and P (Pa), by the
// textbook: empty when the textbook's Newton flash from the answer's K-values and vapour
// fraction stays within tolerance of it and neither phase is unstable.
inline std::string textbookObjection(const textbook::PengRobinsonMixture& mixture, const Feed& feed,
                                     const CalculationInterface& ci, double T, double P,
                                     const Oil::FlashResult& answer, double tolerance)
{
    std::vector<double> x, y, K;
    for (int i = 0; i < ci.getNumberOfComponents(); ++i)
        if (ci.getIsoplethComposition(i) > 0) {
            x.push_back(answer->liquid_composition[i]);
            y.push_back(answer->vapour_composition[i]);
            K.push_back(y.back() / x.back());
        }
    const auto reference = textbook::flashFrom(mixture, T, P, feed.z, K, answer->molar_gas_fraction);
    if (!reference) {
        // Where the textbook's Newton flash does not get there from the answer (its difference
        // Jacobian next to a phase's change of root), the split is checked by its equal
        // fugacities, each phase on its root of lower energy.
        const double beta = answer->molar_gas_fraction;
        const double unequal = largestFugacityDifference(mixture, T, P, x, y);
        if (unequal > tolerance)
            return "the phases' fugacities differ by " + std::to_string(unequal);
        for (std::size_t i = 0; i < x.size(); ++i)
            if (std::fabs(beta * y[i] + (1 - beta) * x[i] - feed.z[i]) > tolerance)
                return "the phases do not make up the feed";
        if (!textbook::isStable(mixture, T, P, x, kPhaseMargin) || !textbook::isStable(mixture, T, P, y, kPhaseMargin))
            return "a phase of the split is unstable";
        return {};
    }
    double largest = std::fabs(reference->beta - answer->molar_gas_fraction);
    for (std::size_t i = 0; i < x.size(); ++i)
        largest = std::max({largest, std::fabs(reference->x[i] - x[i]), std::fabs(reference->y[i] - y[i])});
    if (largest > tolerance)
        return "the split differs from the textbook's by " + std::to_string(largest);
    if (!textbook::isStable(mixture, T, P, reference->x, kPhaseMargin)
        || !textbook::isStable(mixture, T, P, reference->y, kPhaseMargin))
        return "a phase of the split is unstable";
    return {};
}

}  // namespace quorvel::test
