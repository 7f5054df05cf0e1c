#pragma once
// The unit factors of the whole program, each defined once. Records hold degrees Celsius,
// bar, cm3/mol and g/cm3; the engine works in kelvin, pascal and m3/mol; the correlations
// in degrees Rankine, psia and ft3/lb. Where a factor is rounded, the rounded value is the
// one the correlations were fitted with and the reports have always printed: its comment
// gives the exact value.

namespace quorvel::units {

// Temperature
inline constexpr double kKelvinOffset = 273.15;            // K = degrees C + 273.15 (exact)
inline constexpr double kRankinePerKelvin = 1.8;           // degrees R per K, degrees F per degree C (exact)
inline constexpr double kFahrenheitAtZeroCelsius = 32;     // degrees F of 0 degrees C (exact)
inline constexpr double kRankineAtZeroFahrenheit = 459.67; // degrees R of 0 degrees F (exact)

// Pressure
inline constexpr double kPascalPerBar = 1e5;        // 1 bar in Pa (exact)
inline constexpr double kBarPerPascal = 1e-5;       // 1 Pa in bar (exact)
inline constexpr double kPascalPerMegapascal = 1e6; // 1 MPa in Pa (exact)
inline constexpr double kMegapascalPerBar = 0.1;    // 1 bar in MPa (exact)
inline constexpr double kBarPerMegapascal = 10;     // 1 MPa in bar (exact)
inline constexpr double kBarPerPsia = 0.068948;        // 1 psia in bar, rounded (exact 0.06894757293168)
inline constexpr double kPascalPerPsia = 6894.8;       // 1 psia in Pa, rounded like kBarPerPsia
inline constexpr double kMegapascalPerPsia = 0.0068948; // 1 psia in MPa, rounded like kBarPerPsia
inline constexpr double kPsiaPerBar = 1 / kBarPerPsia;  // 1 bar in psia, of the rounded kBarPerPsia
inline constexpr double kPascalPerAtmosphere = 101325; // 1 atm in Pa (exact)
inline constexpr double kBarPerAtmosphere = 1.01325;   // 1 atm in bar (exact)
inline constexpr double kPsiaPerAtmosphere = 14.7;     // 1 atm in psia, rounded as Edmister's formula has it (exact 14.69595)
inline constexpr double kPascalPerMmHg = 101325.0 / 760.0; // 1 mmHg (torr) in Pa (exact)

// Volume
inline constexpr double kCubicMetrePerCm3 = 1e-6; // 1 cm3 in m3 (exact)
inline constexpr double kCm3PerCubicMetre = 1e6;  // 1 m3 in cm3 (exact)
// 1 litre in cm3 (exact); also (m3/kg) x (g/mol) to cm3/mol.
inline constexpr double kCm3PerLitre = 1000;
// 1 ft3/lb in m3/kg, rounded (exact 0.3048^3 / 0.45359237 = 0.06242796).
inline constexpr double kCubicMetrePerKgPerFt3PerLb = 0.062428;

// Mass
inline constexpr double kKilogramPerGram = 1e-3; // 1 g in kg (exact)

// Density
// 1 g/cm3 in lb/ft3 as the property reports and the Alani-Kennedy liquid density use it
// (exact 0.45359237^-1 x 0.3048^3 x 1e3 = 62.42796).
inline constexpr double kLbFt3PerGcm3 = 62.4291;
// 1 g/cm3 in lb/ft3 with the pound rounded to 0.4536 kg (62.42691), as the C7+ density
// and the stock-tank correlations use it, and its inverse.
inline constexpr double kLbFt3PerGcm3RoundedPound = 3.048 * 3.048 * 3.048 / 0.4536;
inline constexpr double kGcm3PerLbFt3RoundedPound = 1 / kLbFt3PerGcm3RoundedPound;

} // namespace quorvel::units
