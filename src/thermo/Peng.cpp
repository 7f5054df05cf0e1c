#include "thermo/Peng.h"

namespace quorvel {

Peng::Peng(phase_kind type)
{
    phase_type = type;
    setEquationConstants(peng_robinson_constants);
}

void Peng::read_component_data(short i, const std::string&)
{
    setClassicParameters(i);
    if (i == component_count - 1)
        read_BIP();
}

}  // namespace quorvel
