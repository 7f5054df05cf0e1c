#pragma once
// The values each quantity a calculation takes may have, and the alert that refuses any
// other: one rule per quantity, shared by every field, table, reader and calculation.
// Temperatures are in degrees Celsius, pressures in bar, the gases and a component's amount
// in mole percent and Fv in percent; alpha and beta are the alpha-beta model's two
// parameters, the gamma ones the gamma model's; a component's critical volume is in cm3/mol.

#include "records/RecordKinds.h"  // numberOfText

#include <QString>

#include <optional>

namespace quorvel {

enum class InputQuantity {
    alpha,
    beta,
    CO2,
    N2,
    H2S,
    Fv,
    Th,
    Tv,
    temperature,
    pressure,
    gammaShape,
    gammaScale,
    gammaDelta,
    molePercent,
    molarMass,
    specificGravity,
    acentricFactor,
    criticalVolume,
    axisLimit,
    lastCarbonNumber,
    criticalPressure,
    methaneMolality,  // mol/kg of water
    naclMolality      // mol/kg of water
};

// An interval of the real line; an open end excludes its bound.
struct QuantityRange
{
    double lower;
    double upper;
    bool lowerIncluded;
    bool upperIncluded;

    [[nodiscard]] bool contains(double value) const;
};

// The hottest temperature the engine's component correlations are meant for (degrees Celsius).
inline constexpr double kHottestTemperature = 1000;

[[nodiscard]] QuantityRange rangeOf(InputQuantity quantity);
// The range in words, each bound followed by `unit` and written with the locale's decimal mark:
// "from 0 % to 100 %", "above -273.15 °C and at most 2000 °C", "above 0 bar".
[[nodiscard]] QString rangeInWords(const QuantityRange& range, const char* unit = "");
// The quantity's range in words, in the quantity's unit.
[[nodiscard]] QString rangeInWords(InputQuantity quantity);

// The carbon numbers a split may end at.
inline constexpr int kFirstSplitLast = 8;
inline constexpr int kLastSplitLast = 44;

// The alpha-beta fluid a field of alpha and beta starts from.
inline constexpr double kDefaultAlpha = 0.9;
inline constexpr double kDefaultBeta = 0.1;

// How a text typed for a quantity reads.
enum class Reading { number, empty, refused };

struct TypedValue
{
    Reading reading;
    double value = 0;  // the number, when the reading is one
    QString alert = {};  // why the text is refused; empty otherwise
};

// A text typed into a field of the quantity: a number in its range, an empty field (no
// value), or a refusal with the alert that names the text and the range.
[[nodiscard]] TypedValue readTypedValue(InputQuantity quantity, const QString& text);
// The alert refusing a value of the quantity; none when the value is in its range. The
// alert names the value as `shown` (as typed, in a unit of the field's own) when given.
[[nodiscard]] std::optional<QString> valueAlert(InputQuantity quantity, double value, const QString& shown = {});
// The alert refusing a value, named as `shown`, outside the quantity's range given in words
// (in the unit of the field it was typed in).
[[nodiscard]] QString outOfRangeAlert(InputQuantity quantity, const QString& shown, const QString& range);
// The alert refusing a text that reads as no finite number for the quantity.
[[nodiscard]] QString notANumberAlert(InputQuantity quantity, const QString& text);
// The alert refusing the three gases of one fluid together (mole percent): each in its range
// and their sum below 100; none when they are. `typed` names the field that was changed.
[[nodiscard]] std::optional<QString> gasesAlert(InputQuantity typed, double CO2, double N2, double H2S);
// An alert of the quantity's field: its own sentence, then why.
[[nodiscard]] QString quantityRefusal(InputQuantity quantity, const QString& detail);
// The alert refusing gases whose sum (mole percent) reaches 100; none below.
[[nodiscard]] std::optional<QString> gasSumAlert(InputQuantity typed, double sum);
// The alert of a calculation whose input field of the quantity is empty.
[[nodiscard]] QString emptyFieldAlert(InputQuantity quantity);
// Why a text read for the quantity gives a calculation no number: the empty field's alert or
// the text's refusal; none when it reads as a number.
[[nodiscard]] std::optional<QString> requiredValueAlert(InputQuantity quantity, const TypedValue& typed);

// Why an inclusion's measurements (degrees Celsius and percent) cannot be calculated:
// the first value out of its range, or gases that reach 100 %; none when they can.
[[nodiscard]] std::optional<QString> inclusionAlert(double Th, double Tv, double Fv, double CO2, double N2, double H2S);

// Why an alpha-beta fluid (gases in mole percent) cannot be made: alpha or beta out of
// their range, or gases out of theirs; none when it can.
[[nodiscard]] std::optional<QString> alphaBetaFluidAlert(double alpha, double beta, double CO2, double N2, double H2S);
// Why the alpha-beta model fluid (gases in mole percent), within the rules of its fields, is
// no oil: its stock-tank oil, by the equation of state, denser than water (an API gravity below
// 0), which no petroleum is whose C7+ is as light as the model's; none when it is one, or when
// the model gives it no stock-tank oil. The alert is of the field of `typed`.
[[nodiscard]] std::optional<QString> alphaBetaOilAlert(InputQuantity typed, double alpha, double beta, double CO2, double N2,
                                        double H2S);

// Why the engine cannot take an alpha-beta model fluid (gases as mole fractions, as the
// engine takes them): a number that is not finite, an alpha above the model's physical
// fluids, or gases out of range or reaching the whole; none when it can.
[[nodiscard]] std::optional<QString> modelFluidAlert(double alpha, double beta, double CO2, double N2, double H2S);

}  // namespace quorvel
