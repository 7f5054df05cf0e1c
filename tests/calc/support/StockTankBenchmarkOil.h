#pragma once
// The fluid of the stock-tank benchmarks, of any number of components, for the benchmarks and
// for the tests of what the engine makes of its heavy end.

#include "calc/CalculationInterface.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <span>

namespace quorvel::test {

// A live oil of n components (record units): eight light components (below nine components
// only methane and the next n - 2 alkanes), then single carbon numbers from C7 up, with
// properties growing smoothly with the carbon number and a composition falling off
// geometrically. Its heavy end is not a sound fluid: the critical temperatures level off at
// 570 degrees Celsius and the acentric factors at 2 while the critical pressures keep falling,
// so that the equation of state finds the heaviest components ever less at home in the
// liquid (their liquid fugacity coefficients grow with the carbon number). At 100 degrees
// Celsius the liquid is stable above its bubble point (114.2 bar) up to 227 bar with 200
// components, only up to 139.5 bar with 230, and with 240 a heavy liquid splits off just above
// the bubble point of the light gas: there is no pressure from 100 to 400 bar at which the
// feed is one phase, and so no bubble point.
inline FluidRecord stockTankBenchmarkOil(int n)
{
    struct Light {
        const char* name;
        int nc;
        double mole, mw, SG, Tc, Pc, Vc, omega;
    };
    static constexpr Light light[] = {
        {"N2", -1, 0.5, 28.01, 0, -147.0, 33.9, 89, 0.040},    {"CO2", -2, 2, 44.01, 0, 31.1, 73.8, 94, 0.225},
        {"C1", 1, 35, 16.04, 0.3, -82.6, 46.0, 99, 0.011},     {"C2", 2, 8, 30.07, 0.356, 32.3, 48.8, 148, 0.099},
        {"C3", 3, 6, 44.1, 0.507, 96.7, 42.5, 203, 0.153},     {"nC4", 4, 5, 58.12, 0.584, 152.1, 38.0, 255, 0.199},
        {"nC5", 5, 4, 72.15, 0.631, 196.6, 33.7, 304, 0.251},  {"C6", 6, 4, 86.18, 0.664, 234.4, 30.1, 370, 0.299},
    };
    const int lightCount = n < 9 ? std::clamp(n - 1, 1, 6) : static_cast<int>(std::size(light));
    const int firstLight = n < 9 ? 2 : 0;  // methane
    Array components;
    double remaining = 100;
    for (const Light& c : std::span(light).subspan(firstLight, lightCount)) {
        components.append(ComponentRecord{{"name", c.name}, {"nc", c.nc},   {"mole", c.mole}, {"mw", c.mw},
                                          {"SG", c.SG},     {"Tc", c.Tc},   {"Pc", c.Pc},     {"Vc", c.Vc},
                                          {"omega", c.omega}});
        remaining -= c.mole;
    }
    const int heavy = n - lightCount;
    const double ratio = 0.85;
    const double first = remaining * (1 - ratio) / (1 - std::pow(ratio, heavy));
    for (int k = 0; k < heavy; ++k) {
        const int carbon = 7 + k;
        components.append(ComponentRecord{{"name", QString("C%1").arg(carbon)},
                                          {"nc", carbon},
                                          {"mole", first * std::pow(ratio, k)},
                                          {"mw", 14.0 * carbon + 2},
                                          {"SG", 0.72 + 0.005 * k},
                                          {"Tc", 270.0 + 300 * (1 - std::exp(-0.06 * k))},
                                          {"Pc", 29.0 * std::pow(7.0 / carbon, 0.9)},
                                          {"Vc", 400.0 + 58 * k},
                                          {"omega", std::min(0.33 + 0.04 * k, 2.0)}});
    }
    return FluidRecord{{"fluidType", 2}, {"components", components}};
}

}  // namespace quorvel::test
