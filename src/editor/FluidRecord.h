#pragma once
// The fluid record as the fluid model editor writes it (its keys in records/FluidRecordKeys.h):
// the records the editor creates, the naming of new components and the units the editor shows
// besides the stored ones (temperatures in degrees Celsius, pressures in bar, Vc in cm3/mol).

#include "calc/QuantityRules.h"
#include "characterisation/MeasuredPoint.h"
#include "numeric/Quantities.h"
#include "numeric/Units.h"
#include "records/FluidRecordKeys.h"
#include "records/Value.h"
#include "thermo/CorrelationCodes.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace quorvel {

using FluidRecord = Dictionary;
using ComponentRecord = Dictionary;

// The methods of the stock-tank API gravities, in the order of their keys "API0" .. "API5".
enum class ApiMethod {
    untranslatedEos,
    standingKatz,
    alaniKennedy,
    tovikDorvaneTranslation,
    montelTranslation,
    tovikDorvaneMolarWeight
};
inline constexpr std::array kApiMethods{ApiMethod::untranslatedEos,   ApiMethod::standingKatz,
                                        ApiMethod::alaniKennedy,      ApiMethod::tovikDorvaneTranslation,
                                        ApiMethod::montelTranslation, ApiMethod::tovikDorvaneMolarWeight};

// How the editor titles and explains its two stock-tank API gravities: the one straight from
// the equation of state (stored under "API" and "API0") and the volume-translated one.
inline const QString kEosApiTitle = QStringLiteral("API (EOS)");
inline const QString kEosApiToolTip =
    QStringLiteral("API gravity of the stock-tank oil from the equation of state, without volume translation");
inline const QString kCorrectedApiTitle = QStringLiteral("API (corr.)");
inline const QString kCorrectedApiToolTip =
    QStringLiteral("API gravity of the stock-tank oil with the Tovik-Dorvane volume translation of the equation "
                   "of state's liquid volume");

// The model of a fluid as the editor names it: "Alpha-beta model", "Components", ...; the
// number of an unknown model as "type <n>".
[[nodiscard]] QString fluidTypeTitle(FluidType type);

namespace fluidkey {
// "API0" .. "API5"
QString apiMethod(ApiMethod method);
}  // namespace fluidkey

// Above this gravity (degrees API) the editor shows none, in its box or its fluids table.
inline constexpr double kApiDisplayLimit = 150;

// The word of a stock tank of one phase, "Gas" or "Liquid", as the record keeps it under
// "API0" .. "API5" and every view of the tank shows it; empty for any other tank.
[[nodiscard]] QString singlePhaseStockTank(const FluidRecord& fluid);

// Shown, never stored, for a fluid without "Tsat".
inline constexpr double kDefaultTsat = 100;  // degrees Celsius

// The sum of the mole percents of the fluid's components.
[[nodiscard]] double moleSumOf(const FluidRecord& fluid);
// Mole percents that sum to 100 within what rounding the values explains; beyond it a
// composition is not calculated as it stands.
inline constexpr double kMoleSumMargin = 0.5;
// Why the fluid's composition is not calculated as it stands (its sum named); none when it is.
[[nodiscard]] std::optional<QString> moleSumAlert(const FluidRecord& fluid);

// A new fluid "New" of one component "C1", at 100 mole percent when it is the first fluid.
FluidRecord makeNewFluid(bool firstFluid);
// A component-list copy of the fluid (components copied one level, no computed key).
FluidRecord duplicateFluid(const FluidRecord& source);
// The names of the fluids, in their order.
QStringList fluidNames(const Array& fluids);
// The name of a component added after one with species identifier nc (none: nc 0).
QString nextComponentName(int nc);
// A name typed for a component: upper-cased whole when it starts with a lower-case "c".
QString typedComponentName(const QString& name);
// The quantity whose rule a component's key follows, in the record's unit; none for a key
// the user does not type a number into.
std::optional<InputQuantity> componentQuantity(const QString& key);
// Whether the correlation code takes the key ("mw", "SG" or "Tb") as an input; a set, when
// one of its correlations does.
bool correlationReadsKey(CorrelationCode code, const QString& key);

// Units the editor shows besides the stored ones.
namespace units {
// Vc in ft3/lb from cm3/mol and the molar weight in g/mol, and back.
inline double ft3PerLbOfVc(double vc, double mw) { return vc / kCm3PerLitre / mw / kCubicMetrePerKgPerFt3PerLb; }
inline double vcOfFt3PerLb(double v, double mw) { return v * kCubicMetrePerKgPerFt3PerLb * mw * kCm3PerLitre; }
}  // namespace units

}  // namespace quorvel
