#pragma once

// Published gas condensates entered as a user enters them: the light components by name (the
// built-in data), the heptanes-plus as one "C7+" component of measured molar weight and
// gravity characterised by the editor's correlation set for those two values.

#include "calc/CalculationInterface.h"
#include "characterisation/Correlations.h"
#include "records/FluidRecordKeys.h"

#include <utility>
#include <vector>

namespace quorvel::test {

// The reservoir fluid of the third SPE comparative solution project (Kenyon and Behie, "Third
// SPE Comparative Solution Project: Gas Cycling of Retrograde Condensate Reservoirs", JPT,
// August 1987, 981-997; SPE 12278), mole percent; C7+ 140 g/mol, specific gravity 0.774.
// Reservoir temperature 200 degrees Fahrenheit; published dew point 3443 psig.
inline constexpr double kKenyonBehieReservoirT = 93.33;    // degrees Celsius
inline constexpr double kKenyonBehiePublishedDew = 238.4;  // bar

inline FluidRecord kenyonBehieCondensate()
{
    const std::vector<std::pair<const char*, double>> named{
        {"CO2", 1.21}, {"N2", 1.94},  {"C1", 65.99},  {"C2", 8.69},  {"C3", 5.91}, {"iC4", 2.39},
        {"nC4", 2.78}, {"iC5", 1.57}, {"nC5", 1.12}, {"C6", 1.81}};
    Array components;
    for (const auto& [name, mole] : named) {
        ComponentRecord component;
        (void)setComponentName(QString::fromLatin1(name), component, CorrelationCode::jianzhong0);
        component.setValue(componentkey::mole, mole);
        components.append(component);
    }
    ComponentRecord plus;
    (void)setComponentName(QStringLiteral("C7+"), plus, CorrelationCode::jianzhong0);
    plus.setValue(componentkey::mole, 6.59);
    plus.setValue(componentkey::mw, 140.0);
    plus.setValue(componentkey::sg, 0.774);
    // Riazi-Daubert, then Edmister: what the editor recomputes a typed molar weight or gravity with.
    (void)applyCorrelation(plus, CorrelationCode::firstSet);
    components.append(plus);
    return FluidRecord{{"name", "Kenyon-Behie condensate"},
                       {"fluidType", code_number(FluidType::componentList)},
                       {"components", components}};
}

}  // namespace quorvel::test
