#include "calc/QuantityRules.h"

#include "calc/AqueousMethane.h"
#include "calc/CalculationInterface.h"

#include "numeric/Quantities.h"
#include "records/StringFormat.h"
#include "thermo/AlphaBetaModel.h"

#include <QLocale>
#include <QObject>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace quorvel {

namespace {

constexpr double kAbsoluteZero = Temperature::fromKelvin(0).celsius();
constexpr double kWholePercent = 100;
constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kLargestFloat = std::numeric_limits<float>::max();

struct Rule
{
    QuantityRange range;
    const char* unit;      // after a bound in the alert ("" for none)
    const char* sentence;  // the field's own alert sentence
    const char* name;      // the field, as an empty-field alert names it
    bool whole = false;    // the record keeps a whole number
};

const Rule& ruleOf(InputQuantity quantity)
{
    // Above its largest alpha the model's heavy cuts are no physical components.
    static const Rule kAlpha{{0, largestPhysicalAlpha(), false, true}, "",
                             "This is not a valid number for the alpha parameter.", "alpha parameter"};
    static const Rule kBeta{{0, 1, false, false}, "",
                            "This is not a valid number for the beta parameter (which must be "
                                              "between 0 and 1).",
                            "beta parameter"};
    static const Rule kCO2{{0, kWholePercent, true, true}, " %",
                           "This is not a valid number for a CO2 mole percent.",
                           "CO2 mole percent"};
    static const Rule kN2{{0, kWholePercent, true, true}, " %",
                          "This is not a valid number for a N2 mole percent.",
                          "N2 mole percent"};
    static const Rule kH2S{{0, kWholePercent, true, true}, " %",
                           "This is not a valid number for a H2S mole percent.",
                           "H2S mole percent"};
    static const Rule kFv{{0, kWholePercent, true, true}, " %",
                          "This is not a valid number for the bubble % volume Fv.",
                          "bubble % volume Fv"};
    static const Rule kTh{{kAbsoluteZero, kHottestTemperature, false, true}, " \u00b0C",
                          "This is not a valid number for the homogenisation temperature Th.",
                          "homogenisation temperature Th"};
    static const Rule kTv{{kAbsoluteZero, kHottestTemperature, false, true}, " \u00b0C",
                          "This is not a valid number for the temperature Tfv, at which is "
                                            "measured a bubble size.",
                          "temperature Tfv"};
    static const Rule kTemperature{{kAbsoluteZero, kHottestTemperature, false, true}, " \u00b0C",
                                   "This is not a valid number for a temperature.",
                                   "temperature"};
    static const Rule kPressure{{0, kLargest, false, true}, " bar",
                                "This is not a valid number for a pressure.",
                                "pressure"};
    static const Rule kGammaShape{{1, 100, true, true}, "",
                                  "This is not a valid number for the alpha parameter of the gamma model.",
                                  "alpha parameter of the gamma model"};
    // The distribution is sampled 1 K apart over 600 K: a scale below the spacing puts it all
    // into the first samples (below some 1e-3 K into none), and past 500 K it is nearly flat
    // over the samples, so that the composition hardly changes any more.
    static const Rule kGammaScale{{1, 500, true, true}, " K",
                                  "This is not a valid number for the beta parameter of the gamma model.",
                                  "beta parameter of the gamma model"};
    static const Rule kGammaDelta{{1, 50, true, true}, "",
                                  "This is not a valid number for the delta parameter.",
                                  "delta parameter", true};
    static const Rule kMolePercent{{0, kWholePercent, true, true}, " %",
                                   "This is not a valid number for a mole percent.",
                                   "mole percent"};
    // A component's properties stay where petroleum components have theirs: none weighs
    // more than some 2000 g/mol (C140), has a critical volume above 20000 cm3/mol, a
    // critical pressure above 1000 bar or an acentric factor above 3.
    static const Rule kMolarMass{{0, 2000, false, true}, " g/mol",
                                 "This is not a valid number for a molar mass.",
                                 "molar mass"};
    static const Rule kSpecificGravity{{0, kLargest, false, true}, "",
                                       "This is not a valid number for a specific gravity.",
                                       "specific gravity"};
    // Pitzer's definition, -1 - log10(Psat / Pc) at 0.7 Tc, is above -1 for any Psat below Pc.
    static const Rule kAcentricFactor{{-1, 3, false, true}, "",
                                      "This is not a valid number for an acentric factor.",
                                      "acentric factor"};
    static const Rule kCriticalVolume{{0, 20000, false, true}, " cm3/mol",
                                      "This is not a valid number for a critical volume.",
                                      "critical volume"};
    static const Rule kCriticalPressure{{0, 1000, false, true}, " bar",
                                        "This is not a valid number for a critical pressure.",
                                        "critical pressure"};
    // A plot keeps its axis limits as single-precision numbers.
    static const Rule kAxisLimit{{-kLargestFloat, kLargestFloat, true, true}, "",
                                 "This is not a valid number for an axis limit.",
                                 "axis limit"};
    static const Rule kLastCarbonNumber{{kFirstSplitLast, kLastSplitLast, true, true}, "",
                                        "This is not a valid number for the last carbon number of a split.",
                                        "last carbon number", true};
    // A brine of the aqueous model's range (Duan & Mao 2006).
    static const Rule kMethaneMolality{{0, aqueous::kMostMethane, false, true}, " mol/kg",
                                       "This is not a valid number for a CH4 molality.",
                                       "CH4 molality"};
    static const Rule kNaClMolality{{0, aqueous::kMostNaCl, true, true}, " mol/kg",
                                    "This is not a valid number for a NaCl molality.",
                                    "NaCl molality"};
    switch (quantity) {
    case InputQuantity::alpha: return kAlpha;
    case InputQuantity::beta: return kBeta;
    case InputQuantity::CO2: return kCO2;
    case InputQuantity::N2: return kN2;
    case InputQuantity::H2S: return kH2S;
    case InputQuantity::Fv: return kFv;
    case InputQuantity::Th: return kTh;
    case InputQuantity::Tv: return kTv;
    case InputQuantity::temperature: return kTemperature;
    case InputQuantity::pressure: return kPressure;
    case InputQuantity::gammaShape: return kGammaShape;
    case InputQuantity::gammaScale: return kGammaScale;
    case InputQuantity::gammaDelta: return kGammaDelta;
    case InputQuantity::molePercent: return kMolePercent;
    case InputQuantity::molarMass: return kMolarMass;
    case InputQuantity::specificGravity: return kSpecificGravity;
    case InputQuantity::acentricFactor: return kAcentricFactor;
    case InputQuantity::criticalVolume: return kCriticalVolume;
    case InputQuantity::axisLimit: return kAxisLimit;
    case InputQuantity::lastCarbonNumber: return kLastCarbonNumber;
    case InputQuantity::criticalPressure: return kCriticalPressure;
    case InputQuantity::methaneMolality: return kMethaneMolality;
    case InputQuantity::naclMolality: return kNaClMolality;
    }
    return kTemperature;
}

QString tr(const char* text)
{
    return QObject::tr(text);
}

// A number of an alert, with the locale's decimal mark.
QString shownValue(double value)
{
    return formatLocaleString("%g", value);
}

QString bound(double value, const char* unit)
{
    return shownValue(value) + QString::fromUtf8(unit);
}

QString rangeText(const Rule& rule)
{
    return rangeInWords(rule.range, rule.unit);
}

QString refusal(const Rule& rule, const QString& detail)
{
    return tr(rule.sentence) + QLatin1Char(' ') + detail;
}

QString outOfRange(const Rule& rule, const QString& shown)
{
    return refusal(rule, tr("\u201c%1\u201d is outside the allowed range: %2.").arg(shown, rangeText(rule)));
}

// Whether the text is digits with marks between them, as a number written with grouping or
// another decimal mark reads ("1.234,5", "1 234,5", "1,5" where the mark is '.').
bool looksLikeSeparatedNumber(const QString& text)
{
    static const QRegularExpression separated(
        QStringLiteral("^\\s*[-+]?\\d+([.,'\\s\\x{00a0}\\x{202f}]+\\d+)+\\s*$"));
    return separated.match(text).hasMatch();
}

// Why a text of digits and marks reads as no number, and how to write it.
QString separatedNumberDetail(const QString& text)
{
    QLocale plain;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString mark = plain.decimalPoint();
    if (mark == QLatin1String("."))
        return tr("\u201c%1\u201d is not a number: write it with the decimal mark \u201c.\u201d and no "
                           "separators between its digits (1234.5).")
            .arg(text);
    return tr("\u201c%1\u201d is not a number: write it with one decimal mark, \u201c%2\u201d or \u201c.\u201d, "
                       "and no separators between its digits (%3 or 1234.5).")
        .arg(text, mark, plain.toString(1234.5, 'f', 1));
}

}  // namespace

bool QuantityRange::contains(double value) const
{
    const bool aboveLower = lowerIncluded ? value >= lower : value > lower;
    const bool belowUpper = upperIncluded ? value <= upper : value < upper;
    return std::isfinite(value) && aboveLower && belowUpper;
}

QString rangeInWords(const QuantityRange& r, const char* unit)
{
    const QString lower = bound(r.lower, unit);
    if (r.upper == kLargest)
        return (r.lowerIncluded ? tr("at least %1") : tr("above %1")).arg(lower);
    const QString upper = bound(r.upper, unit);
    if (r.lowerIncluded && r.upperIncluded)
        return tr("from %1 to %2").arg(lower, upper);
    if (!r.lowerIncluded && !r.upperIncluded)
        return tr("above %1 and below %2").arg(lower, upper);
    return tr("above %1 and at most %2").arg(lower, upper);
}

QString rangeInWords(InputQuantity quantity)
{
    return rangeText(ruleOf(quantity));
}

QuantityRange rangeOf(InputQuantity quantity)
{
    return ruleOf(quantity).range;
}

TypedValue readTypedValue(InputQuantity quantity, const QString& text)
{
    if (text.trimmed().isEmpty())
        return {Reading::empty};
    const std::optional<double> number = numberOfTypedText(text);
    if (!number)
        return {Reading::refused, 0, notANumberAlert(quantity, text)};
    if (std::optional<QString> alert = valueAlert(quantity, *number, text.trimmed()))
        return {Reading::refused, 0, std::move(*alert)};
    return {Reading::number, *number};
}

QString quantityRefusal(InputQuantity quantity, const QString& detail)
{
    return refusal(ruleOf(quantity), detail);
}

QString outOfRangeAlert(InputQuantity quantity, const QString& shown, const QString& range)
{
    return refusal(ruleOf(quantity), tr("\u201c%1\u201d is outside the allowed range: %2.").arg(shown, range));
}

QString notANumberAlert(InputQuantity quantity, const QString& text)
{
    if (looksLikeSeparatedNumber(text))
        return refusal(ruleOf(quantity), separatedNumberDetail(text));
    return refusal(ruleOf(quantity), tr("\u201c%1\u201d is not a number.").arg(text));
}

std::optional<QString> valueAlert(InputQuantity quantity, double value, const QString& shown)
{
    const QString named = shown.isEmpty() ? shownValue(value) : shown;
    if (!std::isfinite(value))
        return notANumberAlert(quantity, named);
    const Rule& rule = ruleOf(quantity);
    if (!rule.range.contains(value))
        return outOfRange(rule, named);
    if (rule.whole && value != std::floor(value))
        return refusal(rule, tr("\u201c%1\u201d is not a whole number.").arg(named));
    return std::nullopt;
}

std::optional<QString> gasesAlert(InputQuantity typed, double CO2, double N2, double H2S)
{
    for (const auto& [quantity, value] : {std::pair{InputQuantity::CO2, CO2}, {InputQuantity::N2, N2}, {InputQuantity::H2S, H2S}})
        if (std::optional<QString> alert = valueAlert(quantity, value))
            return alert;
    return gasSumAlert(typed, CO2 + N2 + H2S);
}

std::optional<QString> gasSumAlert(InputQuantity typed, double sum)
{
    if (sum < kWholePercent)
        return std::nullopt;
    return refusal(ruleOf(typed), tr("CO2, N2 and H2S together make %1 %: they must stay below 100 %.")
                                      .arg(shownValue(sum)));
}

QString emptyFieldAlert(InputQuantity quantity)
{
    return tr("The field of the %1 is empty: fill it in to calculate.").arg(tr(ruleOf(quantity).name));
}

std::optional<QString> requiredValueAlert(InputQuantity quantity, const TypedValue& typed)
{
    switch (typed.reading) {
    case Reading::number: return std::nullopt;
    case Reading::empty: return emptyFieldAlert(quantity);
    case Reading::refused: return typed.alert;
    }
    return std::nullopt;
}

std::optional<QString> inclusionAlert(double Th, double Tv, double Fv, double CO2, double N2, double H2S)
{
    for (const auto& [quantity, value] : {std::pair{InputQuantity::Th, Th}, {InputQuantity::Tv, Tv}, {InputQuantity::Fv, Fv}})
        if (std::optional<QString> alert = valueAlert(quantity, value))
            return alert;
    return gasesAlert(InputQuantity::CO2, CO2, N2, H2S);
}

std::optional<QString> alphaBetaFluidAlert(double alpha, double beta, double CO2, double N2, double H2S)
{
    for (const auto& [quantity, value] : {std::pair{InputQuantity::alpha, alpha}, {InputQuantity::beta, beta}})
        if (std::optional<QString> alert = valueAlert(quantity, value))
            return alert;
    return gasesAlert(InputQuantity::CO2, CO2, N2, H2S);
}

std::optional<QString> alphaBetaOilAlert(InputQuantity typed, double alpha, double beta, double CO2, double N2, double H2S)
{
    CalculationInterface model(FluidType::alphaBeta, EquationOfState::pengRobinson);
    model.setAlpha(alpha);
    model.setBeta(beta);
    model.setCO2(CO2 / kWholePercent);
    model.setN2(N2 / kWholePercent);
    model.setH2S(H2S / kWholePercent);
    model.finalize();
    if (!model.isLoaded() || !model.calculateGOR())
        return std::nullopt;  // no fluid, or a tank of one phase: nothing to weigh
    const double api = model.getAPI()[0];
    if (!(api < 0))
        return std::nullopt;
    QString why = tr("The model gives no oil at alpha %1, beta %2: its stock-tank oil would have an API gravity of "
                     "%3 by the equation of state, denser than water")
                      .arg(shownValue(alpha), shownValue(beta), formatLocaleString("%.2f", api));
    if (const double sg = model.getSGC7plus(); sg > 0 && sg < 1)
        why += tr(", where its C7+ has a specific gravity of %1").arg(formatLocaleString("%.2f", sg));
    return quantityRefusal(typed, why + QLatin1Char('.'));
}

std::optional<QString> modelFluidAlert(double alpha, double beta, double CO2, double N2, double H2S)
{
    for (const auto& [quantity, value] : {std::pair{InputQuantity::alpha, alpha}, {InputQuantity::beta, beta}})
        if (!std::isfinite(value))
            return notANumberAlert(quantity, shownValue(value));
    if (alpha > rangeOf(InputQuantity::alpha).upper)
        return valueAlert(InputQuantity::alpha, alpha);
    return gasesAlert(InputQuantity::CO2, CO2 * kWholePercent, N2 * kWholePercent, H2S * kWholePercent);
}

}  // namespace quorvel
