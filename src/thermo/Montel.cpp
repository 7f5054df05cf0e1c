/*
 * Gives a Peng-Robinson phase its built-in critical data and binary interaction coefficients for a
 * fixed 17-position component list. read_component_data fills one position at a time, converting
 * the table's bar and cm3/mol to Pa and m3/mol, while the two heavy-cut positions copy cn1 or cn2
 * as they stand, already in those units. Reading the fluid's last position stores the built-in
 * interaction table. applyInteractionCoefficients later chooses between that table and the base
 * class's coefficients by the calculates_with_builtin_table flag.
 */
#include "thermo/Montel.h"

#include "numeric/Quantities.h"
#include "numeric/Units.h"
#include "thermo/Peng.h"

#include <array>
#include <utility>

namespace quorvel {

namespace {

struct BuiltinComponent {
    const char* name;
    double tc;     // K
    double pc;     // bar
    double omega;
    double mw;     // g/mol
    double vc;     // cm3/mol
};

// Positions 15 and 16 (the heavy cuts) take their data from the phase's cn1 and cn2 members.
constexpr std::array<BuiltinComponent, Montel::builtin_component_count> builtin_components = {{
    {"N2", 126.2, 33.94, 0.04, 28.01, 89},
    {"CO2", 304.2, 73.76, 0.225, 44.01, 93},
    {"H2S", 373.2, 89.37, 0.1, 34.08, 117},
    {"C1", 190.6, 45, 0.0115, 16.04, 99.2},
    {"C2", 305.4, 48, 0.0908, 30.07, 148},
    {"C3", 369.8, 42.46, 0.1454, 44.1, 203},
    {"iC4", 408.2, 36.48, 0.176, 58.12, 263},
    {"nC4", 425.3, 38, 0.1928, 58.12, 255},
    {"iC5", 464.7, 34.72, 0.2235, 71.95, 306},
    {"nC5", 469.6, 33.74, 0.2273, 72.15, 304},
    {"C6", 513, 32, 0.2637, 85.26, 385},
    {"C7", 551, 30, 0.2897, 98.4, 425},
    {"C8", 583, 28.5, 0.3245, 112, 506},
    {"C9", 609, 26.5, 0.3791, 126, 570},
    {"C10", 631, 24.8, 0.4363, 140, 630},
    {"Cn1", 0, 0, 0, 0, 0},
    {"Cn2", 0, 0, 0, 0, 0},
}};

// Enumerators for the positions the interaction table names. iC4 to nC5 (6 to 9) get no
// coefficient with anything, and C7 to C9 (11 to 13) get one only through the C6..C10 range below.
enum : short { N2, CO2, H2S, C1, C2, C3, C6 = 10, C10 = 14, Cn1, Cn2 };

// Built-in interaction coefficient on a of the positions i and j (symmetric, zero diagonal).
double builtinKaij(short i, short j)
{
    // Ordering the pair so that i is the smaller position lets each pair be listed once, under its
    // lighter member; for example, (Cn2, C1) becomes (C1, Cn2) and gives 0.07.
    if (i > j)
        std::swap(i, j);
    switch (i) {
    case N2:
        switch (j) {
        case CO2: return -0.02;
        case H2S: return 0.18;
        case C1: return 0.04;
        case C2: return 0.05;
        case C3: return 0.08;
        default: return 0;
        }
    case CO2:
        switch (j) {
        case H2S: return 0.1;
        case C1: return 0.1;
        case C2: return 0.14;
        case C3: return 0.14;
        default: return 0;
        }
    case H2S:
        return j == C1 || j == C2 || j == C3 ? 0.08 : 0;
    case C1:
    case C2:
    case C3: {
        // Light hydrocarbon with C6..C10, Cn1 and Cn2.
        static constexpr double with_c6_c10[] = {0.03, 0.02, 0.01};
        static constexpr double with_cn1[] = {0.05, 0.03, 0.01};
        static constexpr double with_cn2[] = {0.07, 0.05, 0.03};
        // row is 0, 1 or 2 for C1, C2 and C3; for example, C3 with C8 (position 12, inside
        // C6..C10) gives with_c6_c10[2] = 0.01. Two light hydrocarbons, or a light hydrocarbon
        // with a position below C6, give 0.
        const int row = i - C1;
        if (j >= C6 && j <= C10)
            return with_c6_c10[row];
        if (j == Cn1)
            return with_cn1[row];
        if (j == Cn2)
            return with_cn2[row];
        return 0;
    }
    default:
        return 0;
    }
}

}  // namespace

Montel::Montel(phase_kind type)
{
    phase_type = type;
    // Every Montel phase is Peng-Robinson, whatever phase kind it is built for.
    setEquationConstants(peng_robinson_constants);
}

void Montel::read_component_data(short i, const std::string& name)
{
    // A position outside 0..16, or a name that differs from the built-in name there, is ignored
    // and leaves that position's data untouched, so a component only gets data when it stands in
    // the built-in order.
    if (i < 0 || i >= builtin_component_count || name != builtin_components[i].name)
        return;
    // The heavy cuts read cn1 or cn2 afresh on every call, so replacing a cut with
    // setFirstHeavyCut or setSecondHeavyCut and reading position 15 or 16 again brings the new
    // data in; their table rows of zeros are never used.
    if (i == Cn1 || i == Cn2) {
        const HeavyCutData& cut = i == Cn1 ? cn1 : cn2;
        setCriticalTemperature(i, cut.tc);
        setCriticalPressure(i, cut.pc);
        setAcentricFactor(i, cut.omega);
        setMolarWeight(i, cut.mw);
        setCriticalVolume(i, cut.vc);
    } else {
        const BuiltinComponent& c = builtin_components[i];
        setCriticalTemperature(i, c.tc);
        setCriticalPressure(i, units::pascalOfBar(c.pc));
        setAcentricFactor(i, c.omega);
        setMolarWeight(i, c.mw);
        setCriticalVolume(i, c.vc * units::kCubicMetrePerCm3);
    }
    setClassicParameters(i);
    // Only reading the fluid's last position, component_count - 1, stores the interaction table,
    // so stopping before it leaves the table unstored.
    if (i == component_count - 1)
        read_BIP();
}

void Montel::applyInteractionCoefficients()
{
    // The built-in table replaces the stored coefficients only when the flag is set; otherwise the
    // base class's read_BIP supplies them.
    if (calculates_with_builtin_table)
        read_BIP();
    else
        ClaCubic0::read_BIP();
}

void Montel::read_BIP()
{
    // Only pairs with j below i are passed; builtinKaij orders each pair itself, so both orders
    // give the same value. Positions past Cn2 get 0 with every other position.
    for (short i = 0; i < component_count; ++i)
        for (short j = 0; j < i; ++j)
            set_binary_interaction_kaij(i, j, builtinKaij(i, j));
}

}  // namespace quorvel
