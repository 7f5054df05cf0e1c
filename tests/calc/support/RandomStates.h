#pragma once

// A seeded set of fluids of the built-in library and states to flash them at: mixtures of 2 to
// 16 components drawn from N2, CO2, H2S, C1 .. C6 and the pseudo-components C7 .. C30 of the
// carbon-number table; plain, dominated by one component, with a trace of heavy oil, or rich in
// hydrogen sulphide, carbon dioxide or nitrogen; under Peng-Robinson and SRK, each at
// temperatures from -73 to 427 °C and pressures from 1 to 1000 bar, a third of them within 0.5 %
// of a textbook saturation pressure, and a share cold (-80 to 0 °C) next to the bubble curve.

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

inline const char* const kLibraryNames[] = {"N2",  "CO2", "H2S", "C1",  "C2",  "C3",  "iC4", "nC4", "iC5", "nC5",
                                            "C6",  "C7",  "C8",  "C9",  "C10", "C11", "C12", "C13", "C14", "C15",
                                            "C16", "C17", "C18", "C19", "C20", "C21", "C22", "C23", "C24", "C25",
                                            "C26", "C27", "C28", "C29", "C30"};
inline constexpr int kFirstHeavy = 11;  // C7

// What sets a drawn fluid apart.
enum class RandomKind { plain, dominant, heavyTrace, sulphurRich, carbonDioxideRich, nitrogenRich };
inline constexpr int kRandomKinds = 6;

// The fluids and their states drawn from the seed, 2 to `mostComponents` components each.
inline std::vector<RandomFluid> randomFluids(unsigned seed, int fluidCount, int statesPerFluid, int mostComponents = 16)
{
    std::mt19937 random(seed);
    const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    const auto integer = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    constexpr int kNames = int(std::size(kLibraryNames));
    std::vector<RandomFluid> fluids;
    for (int f = 0; f < fluidCount; ++f) {
        RandomFluid fluid;
        fluid.eos = f % 2 == 0 ? EquationOfState::pengRobinson : EquationOfState::srk;
        const auto kind = static_cast<RandomKind>((f / 2) % kRandomKinds);
        std::vector<int> names(kNames);
        for (int i = 0; i < kNames; ++i)
            names[i] = i;
        std::shuffle(names.begin(), names.end(), random);
        const int rich = kind == RandomKind::sulphurRich         ? 2
                         : kind == RandomKind::carbonDioxideRich ? 1
                         : kind == RandomKind::nitrogenRich      ? 0
                                                                 : -1;
        if (rich >= 0)
            std::iter_swap(names.begin(), std::find(names.begin(), names.end(), rich));
        const int count = integer(2, mostComponents);
        std::vector<double> moles;
        for (int k = 0; k < count; ++k) {
            double mole = uniform(0.05, 1.0);
            if (kind == RandomKind::dominant && k == 0)
                mole = 10 * count;
            if (kind == RandomKind::heavyTrace && names[k] >= kFirstHeavy)
                mole *= 0.01;
            moles.push_back(mole);
        }
        double total = 0;
        for (double mole : moles)
            total += mole;
        // The rich gas takes 40 to 90 % of the fluid, the rest shared as drawn.
        const double richShare = rich >= 0 ? uniform(0.4, 0.9) : 0;
        if (rich >= 0) {
            total -= moles[0];
            moles[0] = richShare * 100;
        }
        for (int k = rich >= 0 ? 1 : 0; k < count; ++k)
            moles[k] *= (100 - richShare * 100) / total;
        for (int k = 0; k < count; ++k)
            fluid.parts.push_back({kLibraryNames[names[k]], moles[k]});
        for (int s = 0; s < statesPerFluid; ++s)
            fluid.states.push_back({uniform(200.15, 700.15), std::exp(uniform(0, std::log(1000.0)))});
        fluids.push_back(std::move(fluid));
    }
    return fluids;
}

// Every third state moved to within 0.5 % of the textbook bubble or dew pressure at its
// temperature, where there is one between 1 and 1000 bar; of the others every fifth made cold,
// -80 to 0 °C, and moved next to the bubble pressure there likewise.
inline void moveNextToSaturation(RandomFluid& fluid, const textbook::PengRobinsonMixture& mixture,
                                 const std::vector<double>& z, unsigned seed)
{
    std::mt19937 random(seed);
    const auto nextTo = [&](RandomFluid::State& state, bool bubble) {
        const auto saturation = bubble ? mixture.bubblePressure(state.T, z) : mixture.dewPressure(state.T, z);
        if (!saturation || *saturation < 1e5 || *saturation > 1e8)
            return;
        state.P = *saturation * 1e-5 * (1 + std::uniform_real_distribution<double>(-0.005, 0.005)(random));
    };
    for (std::size_t s = 0; s < fluid.states.size(); ++s) {
        RandomFluid::State& state = fluid.states[s];
        if (s % 3 == 0) {
            nextTo(state, s % 2 == 0);
        } else if (s % 5 == 1) {
            state.T = 193.15 + std::uniform_real_distribution<double>(0, 80)(random);
            nextTo(state, true);
        }
    }
}

}  // namespace quorvel::test
