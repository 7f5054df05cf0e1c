#pragma once
// Methane in water and sodium chloride brines: the solubility of methane (mol per kg of
// water) in a brine beside a methane gas phase, by the model of Duan & Mao (2006, Geochim.
// Cosmochim. Acta 70, 3369-3386), with the fugacity coefficient of pure methane from the
// equation of state of Duan, Moller & Weare (1992, Geochim. Cosmochim. Acta 56, 2605-2617)
// and the vapour pressure and saturated liquid density of water from the saturation equations
// of Wagner & Pruss (1993, J. Phys. Chem. Ref. Data 22, 783-787). The gas phase holds the water
// of Duan & Mao's Eq. 5: y(H2O) = x(H2O) Psat / (phi(H2O) P) exp(Vl (P - Psat) / RT), with the
// water's fugacity coefficient in the gas of their Eq. 6 and Vl the saturated liquid's molar
// volume; y(CH4) = 1 - y(H2O).
//
// The aqueous isopleth of a brine of given methane and salt molalities is the pressure at
// which that brine is just saturated with methane, at each temperature from 0 to 250 degC.

#include "numeric/Quantities.h"
#include "records/Outcome.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quorvel::aqueous {

// The model's range (Duan & Mao 2006: 273 to 523 K, 1 to 2000 bar, 0 to 6 mol/kg NaCl).
inline constexpr double kColdestCelsius = 0;
inline constexpr double kHottestCelsius = 250;
inline constexpr double kLowestBar = 1;
inline constexpr double kHighestBar = 2000;
inline constexpr double kMostNaCl = 6;  // mol/kg of water
// The most methane a brine of the model's range holds: pure water at 250 degC and 2000 bar
// (1.7055 mol/kg, rounded down).
inline constexpr double kMostMethane = 1.70;

// Each calculation below refuses as bad input, with the sentence the aqueous page shows, a
// temperature, pressure or molality outside the model's range (NaN is outside every range).

// The fugacity coefficient of pure methane at T and P, on the equation of state's gas root.
[[nodiscard]] Outcome<double> methaneFugacityCoefficient(Temperature T, Pressure P);
// The compressibility factor of pure methane at T and P (any P above 0), of the same equation;
// none where it gives no gas volume.
[[nodiscard]] std::optional<double> methaneCompressibility(Temperature T, Pressure P);
// The vapour pressure of pure water at T, 273.16 to 647.096 K.
[[nodiscard]] Pressure waterVapourPressure(Temperature T);
// The mole fraction of water in the gas beside a brine of `nacl` mol/kg at T and P (Eq. 5);
// above 1 where the brine's water alone would hold more than P.
[[nodiscard]] Outcome<double> waterInGas(Temperature T, Pressure P, double nacl);
// The molality of methane (mol/kg of water) in a brine of `nacl` mol/kg saturated with
// methane at T and P; refused where the gas would hold no methane.
[[nodiscard]] Outcome<double> methaneSolubility(Temperature T, Pressure P, double nacl);

// Whether a brine of these molalities (mol/kg) can be calculated; refused as bad input,
// naming the model's range, when a molality lies outside it.
[[nodiscard]] Done checkBrine(double methane, double nacl);

// The points of an isopleth in the units the diagram's records keep them in.
struct IsoplethPoint
{
    Temperature T;
    Pressure P;
};

// A temperature of the isopleth without a pressure, and the saturation pressure's refusal there.
struct IsoplethGap
{
    double celsius;
    Refusal why;
};

struct Isopleth
{
    std::vector<IsoplethPoint> points;  // in rising temperature
    std::vector<IsoplethGap> gaps;       // temperatures with no saturation pressure
};

// The temperatures of an isopleth: 0 to 250 degC in steps of this many degrees.
inline constexpr double kIsoplethStepCelsius = 5;

// The saturation pressure of the brine at one temperature, where it dissolves its methane to
// 1e-9 relative (and so to 0.01 bar or better); or why there is none between the lowest
// pressure at which the gas holds methane (at least 1 bar) and 2000 bar.
[[nodiscard]] Outcome<Pressure> saturationPressure(Temperature T, double methane, double nacl);

// The isopleth of the brine (molalities in mol/kg) over 0 to 250 degC; refused for a brine
// out of the model's range or one without a pressure at any temperature.
[[nodiscard]] Outcome<Isopleth> isopleth(double methane, double nacl);

// A brine of given methane and salt molalities (mol/kg of water).
struct Brine
{
    double methane;
    double nacl;
};

// The isopleths of many brines, each as `isopleth` answers it and in the brines' order,
// computed side by side on the machine's processors (a document opens with all of its own).
[[nodiscard]] std::vector<Outcome<Isopleth>> isopleths(const std::vector<Brine>& brines);

// The model and the revision of the isopleths it computes, kept beside a saved curve. Raise
// the revision with every change that moves a point of any isopleth (the equations or their
// constants, the temperatures, the solver's tolerance): a curve kept from another revision is
// then computed again.
inline const QString kModelName = QStringLiteral("Duan & Mao 2006");
inline constexpr int kIsoplethRevision = 1;

// An isopleth as a file keeps it: the temperatures (degC) and pressures (bar) of its points
// and the temperatures at which it has no pressure.
struct KeptIsopleth
{
    Brine brine;
    std::vector<double> celsius;
    std::vector<double> bar;
    std::vector<double> gapCelsius;
};

// Each kept isopleth as `isopleth` answers it, the reasons of its gaps given again, where the
// model confirms it: its temperatures are the isopleth's own, each once, in rising order and to
// 1e-9 degC; its pressures lie in the model's range; each of its gaps has no pressure; and its
// middle point is the model's to 1e-9 relative. None where it is not (compute it again).
// Checked side by side on the machine's processors.
[[nodiscard]] std::vector<std::optional<Isopleth>> confirmedIsopleths(const std::vector<KeptIsopleth>& kept);

// The name of a brine's isopleth, each molality with at least three significant figures and
// as many more as tell it from its neighbours: "Aqueous m(CH4) 0.100, m(NaCl) 1.00",
// "Aqueous m(CH4) 0.0351, m(NaCl) 2.00", "Aqueous m(CH4) 1.00e-09, m(NaCl) 0.00".
[[nodiscard]] QString isoplethName(double methane, double nacl);

// How far to trust the model, against the measured solubilities it was fitted to, and the
// error in pressure that follows: lines for the log.
[[nodiscard]] QString trustStatement();

// Where a petroleum isochore, given as its pressure at a temperature, meets the brine's
// isopleth between `from` (the isochore's Th) and 250 degC: the first crossing in rising
// temperature, to 1e-6 degC; or why they do not meet.
using PressureAt = std::function<std::optional<Pressure>(Temperature)>;
[[nodiscard]] Outcome<IsoplethPoint> crossing(const PressureAt& isochore, Temperature from, double methane,
                                              double nacl);

}  // namespace quorvel::aqueous
