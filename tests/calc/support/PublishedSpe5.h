#pragma once

// The oil of the fifth SPE comparative solution project as published: Killough and Kossack,
// "Fifth SPE Comparative Solution Project: Evaluation of Miscible Flood Simulators", SPE 16000
// (1987), Tables 2 and 3: the oil's composition, the components' molar weight, critical
// temperature (degrees Rankine), critical pressure (psia), acentric factor and critical
// compressibility; Peng-Robinson with the listed interaction coefficients (every other pair 0);
// bubble point 2302.3 psia at the reservoir temperature of 160 degrees Fahrenheit.

#include "numeric/Quantities.h"
#include "records/FluidRecordKeys.h"
#include "records/TypedKij.h"

#include <array>
#include <cstdlib>

namespace quorvel::test {

struct Spe5Component
{
    const char* name;
    double mole, mw, tcRankine, pcPsia, omega, zc;
};
inline constexpr std::array<Spe5Component, 6> kSpe5{{
    {"C1", 50, 16.04, 343.0, 667.8, 0.0130, 0.290},
    {"C3", 3, 44.10, 665.7, 616.3, 0.1524, 0.277},
    {"C6", 7, 86.18, 913.4, 436.9, 0.3007, 0.264},
    {"C10", 20, 142.29, 1111.8, 304.0, 0.4885, 0.257},
    {"C15", 15, 206.0, 1270.0, 200.0, 0.6500, 0.245},
    {"C20", 5, 282.0, 1380.0, 162.0, 0.8500, 0.235},
}};
struct Spe5Pair
{
    const char* first;
    const char* second;
    double kij;
};
inline constexpr std::array<Spe5Pair, 4> kSpe5Kij{
    {{"C1", "C15", 0.05}, {"C1", "C20", 0.05}, {"C3", "C15", 0.005}, {"C3", "C20", 0.005}}};
inline constexpr double kSpe5BubblePsia = 2302.3;
inline constexpr double kPsiaInPascal = 6894.757293168;
inline constexpr double kRankineInKelvin = 5.0 / 9.0;
inline const Temperature kSpe5Temperature = Temperature::fromKelvin((160 + 459.67) * kRankineInKelvin);
inline constexpr double kSpe5GasConstant = 8.314472;

inline double tcKelvin(const Spe5Component& c) { return c.tcRankine * kRankineInKelvin; }
inline double vcCubicMetres(const Spe5Component& c)
{
    return c.zc * kSpe5GasConstant * tcKelvin(c) / (c.pcPsia * kPsiaInPascal);
}

// The species code the editor gives a name "Cn": its carbon number.
inline int carbonNumber(const Spe5Component& c) { return std::atoi(c.name + 1); }

// The oil as a user types it: every constant in the record's units, the published pairs typed
// (the zero ones too, when told), or none.
inline Dictionary spe5Oil(bool withKij, bool withZeroPairs = true)
{
    Array components;
    for (const Spe5Component& c : kSpe5)
        components.append(Dictionary{{componentkey::name, c.name},
                                     {componentkey::nc, carbonNumber(c)},
                                     {componentkey::mole, c.mole},
                                     {componentkey::mw, c.mw},
                                     {componentkey::tc, tcKelvin(c) - 273.15},
                                     {componentkey::pc, c.pcPsia * kPsiaInPascal * 1e-5},
                                     {componentkey::vc, vcCubicMetres(c) * 1e6},
                                     {componentkey::omega, c.omega},
                                     {componentkey::sg, 0.7},
                                     {componentkey::tb, 100.0}});
    Dictionary oil{{fluidkey::name, "SPE5 oil"},
                    {fluidkey::fluidType, code_number(FluidType::componentList)},
                    {fluidkey::eos, eosvalue::pengRobinson},
                    {fluidkey::components, components}};
    if (withKij) {
        if (withZeroPairs)
            for (std::size_t i = 0; i < kSpe5.size(); ++i)
                for (std::size_t j = i + 1; j < kSpe5.size(); ++j)
                    oil.setValue(fluidkey::kij, kijListWith(oil, kSpe5[i].name, kSpe5[j].name, 0.0));
        for (const Spe5Pair& pair : kSpe5Kij)  // the second name first: a pair is either way round
            oil.setValue(fluidkey::kij, kijListWith(oil, pair.second, pair.first, pair.kij));
    }
    return oil;
}

}  // namespace quorvel::test
