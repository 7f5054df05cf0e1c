#include "Fluids.h"

#include "calc/support/TestFluids.h"

namespace quorvel::snapshot {

FluidRecord alphaBetaRecord(double alpha, double beta, double CO2, double N2, double H2S)
{
    return FluidRecord{{"name", QString::asprintf("AB %.2f %.2f", alpha, beta)},
                       {"fluidType", code_number(FluidType::alphaBeta)},
                       {"alpha", alpha},
                       {"beta", beta},
                       {"CO2", CO2},
                       {"N2", N2},
                       {"H2S", H2S}};
}

std::vector<SnapshotFluid> snapshotFluids()
{
    std::vector<SnapshotFluid> fluids;
    // The alpha-beta model calculates on its own Montel phase models whatever equation is asked.
    for (const double alpha : {0.5, 0.7, 0.9})
        for (const double beta : {0.1, 0.2, 0.4})
            for (const bool gases : {false, true}) {
                const std::string name = "ab_" + std::to_string(alpha).substr(0, 3) + "_"
                                         + std::to_string(beta).substr(0, 3) + (gases ? "_gases" : "");
                fluids.push_back({name, FluidType::alphaBeta, EquationOfState::pengRobinson,
                                  gases ? alphaBetaRecord(alpha, beta, 0.05, 0.02, 0.01) : alphaBetaRecord(alpha, beta)});
            }
    const std::pair<const char*, std::vector<test::ComponentData>> components[] = {
        {"binary", test::binary()},
        {"condensate9", test::nineComponentCondensate()},
        {"oil9", test::nineComponentOil()},
        {"riazi_daubert17", test::riaziDaubertOil()},
    };
    const int componentList = code_number(FluidType::componentList);
    for (const auto& [name, data] : components)
        for (const auto& [eosName, eos] : {std::pair{"pr", EquationOfState::pengRobinson}, {"srk", EquationOfState::srk}})
            fluids.push_back({std::string(name) + "_" + eosName, FluidType::componentList, eos,
                              test::fluidRecord(componentList, data)});
    return fluids;
}

}  // namespace quorvel::snapshot
