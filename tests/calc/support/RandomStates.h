#pragma once

// A seeded set of fluids of the built-in library and states to flash them at: mixtures of 2 to
// 8 components, plain, dominated by one component or with a trace of heavy oil, under
// Peng-Robinson and SRK, each at temperatures from -73 to 427 °C and pressures from 1 to 1000
// bar, a third of them within 0.5 % of a textbook saturation pressure.

#include "LibraryFluids.h"

#include <algorithm>
#include <random>
#include <vector>

namespace quorvel::test {

struct RandomFluid {
    EquationOfState eos;
    std::vector<LibraryPart> parts;
    struct State {
        double T;  // K
        double P;  // bar
    };
    std::vector<State> states;
};

inline const char* const kLibraryNames[] = {"N2",  "CO2", "H2S", "C1",  "C2",  "C3",  "iC4", "nC4", "iC5",
                                            "nC5", "C6",  "C7",  "C8",  "C9",  "C10", "C11", "C13", "C14",
                                            "C15", "C17", "C20", "C24", "C30"};
inline constexpr int kFirstHeavy = 11;  // C7

// The fluids and their states drawn from the seed.
inline std::vector<RandomFluid> randomFluids(unsigned seed, int fluidCount, int statesPerFluid)
{
    std::mt19937 random(seed);
    const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    const auto integer = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    constexpr int kNames = int(std::size(kLibraryNames));
    std::vector<RandomFluid> fluids;
    for (int f = 0; f < fluidCount; ++f) {
        RandomFluid fluid;
        fluid.eos = f % 2 == 0 ? EquationOfState::pengRobinson : EquationOfState::srk;
        std::vector<int> names(kNames);
        for (int i = 0; i < kNames; ++i)
            names[i] = i;
        std::shuffle(names.begin(), names.end(), random);
        const int count = integer(2, 8);
        const int kind = f % 3;  // plain, one dominant component, a trace of heavy oil
        for (int k = 0; k < count; ++k) {
            double mole = uniform(0.05, 1.0);
            if (kind == 1 && k == 0)
                mole = 10 * count;
            if (kind == 2 && names[k] >= kFirstHeavy)
                mole *= 0.01;
            fluid.parts.push_back({kLibraryNames[names[k]], mole});
        }
        double total = 0;
        for (const LibraryPart& part : fluid.parts)
            total += part.mole;
        for (LibraryPart& part : fluid.parts)
            part.mole *= 100 / total;
        for (int s = 0; s < statesPerFluid; ++s)
            fluid.states.push_back({uniform(200.15, 700.15), std::exp(uniform(0, std::log(1000.0)))});
        fluids.push_back(std::move(fluid));
    }
    return fluids;
}

// Every third state moved to within 0.5 % of the textbook bubble or dew pressure at its
// temperature, where there is one between 1 and 1000 bar.
inline void moveNextToSaturation(RandomFluid& fluid, const textbook::PengRobinsonMixture& mixture,
                                 const std::vector<double>& z, unsigned seed)
{
    std::mt19937 random(seed);
    for (std::size_t s = 0; s < fluid.states.size(); s += 3) {
        RandomFluid::State& state = fluid.states[s];
        const bool bubble = s % 2 == 0;
        const auto saturation = bubble ? mixture.bubblePressure(state.T, z) : mixture.dewPressure(state.T, z);
        if (!saturation || *saturation < 1e5 || *saturation > 1e8)
            continue;
        state.P = *saturation * 1e-5 * (1 + std::uniform_real_distribution<double>(-0.005, 0.005)(random));
    }
}

}  // namespace quorvel::test
