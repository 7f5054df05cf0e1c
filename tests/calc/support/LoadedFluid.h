#pragma once

// The fluid loaded into a calculation interface as the textbook Peng-Robinson mixture takes
// it: the components' constants as the phase models hold them, and the feed.

#include "calc/CalculationInterface.h"
#include "thermo/ClaCubic0.h"

#include "TextbookPengRobinson.h"

#include <vector>

namespace quorvel::test {

inline std::vector<textbook::Species> speciesOf(const CalculationInterface& ci)
{
    const ClaCubic0& model = *ci.liquidModel();
    std::vector<textbook::Species> species;
    for (int i = 0; i < ci.getNumberOfComponents(); ++i)
        species.push_back({model.componentName()[i], model.criticalTemperature()[i], model.criticalPressure()[i],
                           model.acentricFactor()[i], model.molarWeight()[i], model.criticalVolume()[i]});
    return species;
}

// The loaded fluid's components present in its feed, and their mole fractions.
struct Feed {
    std::vector<textbook::Species> species;
    std::vector<double> z;
};

// Mean molar weight (g/mol) of a phase of the species, amounts w (not necessarily normalised).
inline double molarWeightOf(const std::vector<textbook::Species>& species, const std::vector<double>& w)
{
    double sum = 0, mw = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        sum += w[i];
        mw += w[i] * species[i].mw;
    }
    return mw / sum;
}

inline Feed feedPresent(const CalculationInterface& ci)
{
    const std::vector<textbook::Species> species = speciesOf(ci);
    Feed feed;
    for (std::size_t i = 0; i < species.size(); ++i)
        if (const double z = ci.getIsoplethComposition(static_cast<int>(i)); z > 0) {
            feed.species.push_back(species[i]);
            feed.z.push_back(z);
        }
    return feed;
}

}  // namespace quorvel::test
