// The rule of each quantity: the texts and values it takes, those it refuses, and an alert
// that names the refused text and the range allowed.
#include "calc/QuantityRules.h"

#include "support/comma_locale.h"
#include "support/screen_numbers.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorvel {
namespace {

// One typed text, its expected reading, and what is checked for it: value only when the reading is
// a number, alertPart only when it is refused, and neither when it is empty.
struct TypedCase
{
    const char* label;
    InputQuantity quantity;
    const char* text;
    Reading reading;
    double value;          // when the reading is a number
    const char* alertPart;  // a part of the alert, when refused
};

class TypedTexts : public testing::TestWithParam<TypedCase>
{
};

TEST_P(TypedTexts, ReadAsTheirQuantitysRuleSays)
{
    const TypedCase& c = GetParam();
    const TypedValue typed = readTypedValue(c.quantity, QString::fromUtf8(c.text));
    EXPECT_EQ(typed.reading, c.reading);
    if (c.reading == Reading::number) {
        // Exact equality: parsing must give the same double as the literal, so " 0.93 " must read
        // as exactly 0.93 once the spaces are trimmed.
        EXPECT_EQ(typed.value, c.value);
        EXPECT_TRUE(typed.alert.isEmpty());
    } else if (c.reading == Reading::refused) {
        // The expected part goes through onScreenQuoting together with the typed text before the
        // substring check; it is not compared in its raw form.
        const QString shown = onScreenQuoting(QString::fromUtf8(c.alertPart), QString::fromUtf8(c.text));
        EXPECT_TRUE(typed.alert.contains(shown)) << typed.alert.toStdString();
    }
}

// Every CO2 alert opens with this sentence; two tests below build their expected texts from it.
const QString kCO2Sentence = QStringLiteral("This is not a valid number for a CO2 mole percent.");

// Each label names its generated test. Notable cases: "-0" equals 0 and so falls on alpha's open
// lower bound; "1e-320" is a subnormal above beta's open bound at 0; "1e-400" underflows to 0,
// which beta refuses but CO2, closed at 0, takes; "1e400" overflows and reads as not a number.
INSTANTIATE_TEST_SUITE_P(
    Fields, TypedTexts,
    testing::Values(
        TypedCase{"alpha_1_5", InputQuantity::alpha, "1.5", Reading::refused, 0,
                  "\u201c1.5\u201d is outside the allowed range: above 0 and at most 0.967."},
        TypedCase{"alpha_0", InputQuantity::alpha, "0", Reading::refused, 0, "above 0 and at most 0.967"},
        TypedCase{"alpha_1", InputQuantity::alpha, "1", Reading::refused, 0, "above 0 and at most 0.967"},
        TypedCase{"alpha_past_the_physical_fluids", InputQuantity::alpha, "0.98", Reading::refused, 0,
                  "above 0 and at most 0.967"},
        TypedCase{"alpha_minus_0", InputQuantity::alpha, "-0", Reading::refused, 0, "\u201c-0\u201d"},
        TypedCase{"alpha_inside", InputQuantity::alpha, " 0.93 ", Reading::number, 0.93, ""},
        TypedCase{"delta_not_whole", InputQuantity::gammaDelta, "2.5", Reading::refused, 0, "\u201c2.5\u201d is not a whole number."},
        TypedCase{"delta_whole", InputQuantity::gammaDelta, "2", Reading::number, 2, ""},
        TypedCase{"beta_tiny", InputQuantity::beta, "1e-320", Reading::number, 1e-320, ""},
        TypedCase{"beta_underflow", InputQuantity::beta, "1e-400", Reading::refused, 0, "\u201c1e-400\u201d is outside"},
        TypedCase{"co2_150", InputQuantity::CO2, "150", Reading::refused, 0,
                  "This is not a valid number for a CO2 mole percent. \u201c150\u201d is outside the allowed range: "
                  "from 0 % to 100 %."},
        TypedCase{"n2_minus_3", InputQuantity::N2, "-3", Reading::refused, 0, "from 0 % to 100 %"},
        TypedCase{"h2s_0", InputQuantity::H2S, "0", Reading::number, 0, ""},
        TypedCase{"h2s_100", InputQuantity::H2S, "100", Reading::number, 100, ""},
        TypedCase{"co2_underflow_is_0", InputQuantity::CO2, "1e-400", Reading::number, 0, ""},
        TypedCase{"co2_minus_0", InputQuantity::CO2, "-0", Reading::number, 0, ""},
        TypedCase{"fv_150", InputQuantity::Fv, "150", Reading::refused, 0, "bubble % volume Fv. \u201c150\u201d"},
        TypedCase{"fv_minus_30", InputQuantity::Fv, "-30", Reading::refused, 0, "from 0 % to 100 %"},
        TypedCase{"th_1e308", InputQuantity::Th, "1e308", Reading::refused, 0,
                  "\u201c1e308\u201d is outside the allowed range: above -273.15 \u00b0C and at most 1000 \u00b0C."},
        TypedCase{"th_minus_500", InputQuantity::Th, "-500", Reading::refused, 0, "above -273.15 \u00b0C"},
        TypedCase{"th_absolute_zero", InputQuantity::Th, "-273.15", Reading::refused, 0, "above -273.15"},
        TypedCase{"tv_nan", InputQuantity::Tv, "nan", Reading::refused, 0, "\u201cnan\u201d is not a number."},
        TypedCase{"tv_inf", InputQuantity::Tv, "inf", Reading::refused, 0, "\u201cinf\u201d is not a number."},
        TypedCase{"th_overflow", InputQuantity::Th, "1e400", Reading::refused, 0, "\u201c1e400\u201d is not a number."},
        TypedCase{"th_letters", InputQuantity::Th, "12abc", Reading::refused, 0, "\u201c12abc\u201d is not a number."},
        TypedCase{"th_blank", InputQuantity::Th, "  ", Reading::empty, 0, ""},
        TypedCase{"pressure_0", InputQuantity::pressure, "0", Reading::refused, 0, "above 0 bar"},
        TypedCase{"pressure_positive", InputQuantity::pressure, "250", Reading::number, 250, ""},
        TypedCase{"temperature_hot", InputQuantity::temperature, "1000", Reading::number, 1000, ""}),
    [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.label); });

// Each quantity's bounds as the application means them, each open or closed: a value on a
// closed bound is taken and one on an open bound refused; the nearest doubles inside are
// taken and those outside refused, typed or given as numbers.
struct BoundCase
{
    // Used both as the generated test's name and as the failure output.
    const char* label;
    InputQuantity quantity;
    // Compared exactly with the bound rangeOf reports, so it must be the very double the rule
    // stores.
    double bound;
    bool isLower;
    // Open or closed: true means a value equal to the bound is taken.
    bool included;
    // When true, the value just inside the bound is one whole unit in instead of the neighbouring
    // double, since a fraction would be refused for not being whole.
    bool whole = false;  // the rule takes whole numbers only
};

class QuantityBounds : public testing::TestWithParam<BoundCase>
{
};

TEST_P(QuantityBounds, HoldOpenOrClosed)
{
    const BoundCase& c = GetParam();
    const double infinity = std::numeric_limits<double>::infinity();
    // For alpha's closed upper bound 0.967 this gives the largest double below 0.967, and outside
    // is the smallest double above it; for gammaDelta's lower bound 1, inside is 2, and outside,
    // the double just below 1, is both out of range and not whole.
    const double inside = c.whole ? c.bound + (c.isLower ? 1 : -1) : std::nextafter(c.bound, c.isLower ? infinity : -infinity);
    const double outside = std::nextafter(c.bound, c.isLower ? -infinity : infinity);
    const auto taken = [&](double value) {
        const bool byValue = !valueAlert(c.quantity, value).has_value();
        // 17 significant digits are enough to write any double so that it reads back to the same
        // value, so the typed path sees exactly the value given.
        const TypedValue typed = readTypedValue(c.quantity, QString::number(value, 'g', 17));
        // The typed text, the value check and the range's contains must all agree on every value
        // tried.
        EXPECT_EQ(byValue, typed.reading == Reading::number) << value;
        EXPECT_EQ(byValue, rangeOf(c.quantity).contains(value)) << value;
        return byValue;
    };
    EXPECT_EQ(taken(c.bound), c.included);
    EXPECT_TRUE(taken(inside));
    EXPECT_FALSE(taken(outside));
    const QuantityRange range = rangeOf(c.quantity);
    // The range that rangeOf returns must name this exact bound and mark it open or closed as the
    // case says.
    EXPECT_EQ(c.isLower ? range.lower : range.upper, c.bound);
    EXPECT_EQ(c.isLower ? range.lowerIncluded : range.upperIncluded, c.included);
}

// The largest finite float, used as ± the axis limits, so that the neighbouring doubles just
// outside those limits are refused.
constexpr double kLargestFloat = std::numeric_limits<float>::max();

INSTANTIATE_TEST_SUITE_P(
    EveryBound, QuantityBounds,
    testing::Values(BoundCase{"alpha_lower_open", InputQuantity::alpha, 0, true, false},
                    BoundCase{"alpha_upper_closed", InputQuantity::alpha, 0.967, false, true},
                    BoundCase{"beta_lower_open", InputQuantity::beta, 0, true, false},
                    BoundCase{"beta_upper_open", InputQuantity::beta, 1, false, false},
                    BoundCase{"co2_lower_closed", InputQuantity::CO2, 0, true, true},
                    BoundCase{"co2_upper_closed", InputQuantity::CO2, 100, false, true},
                    BoundCase{"n2_lower_closed", InputQuantity::N2, 0, true, true},
                    BoundCase{"n2_upper_closed", InputQuantity::N2, 100, false, true},
                    BoundCase{"h2s_lower_closed", InputQuantity::H2S, 0, true, true},
                    BoundCase{"h2s_upper_closed", InputQuantity::H2S, 100, false, true},
                    BoundCase{"fv_lower_closed", InputQuantity::Fv, 0, true, true},
                    BoundCase{"fv_upper_closed", InputQuantity::Fv, 100, false, true},
                    BoundCase{"th_lower_open", InputQuantity::Th, -273.15, true, false},
                    BoundCase{"th_upper_closed", InputQuantity::Th, 1000, false, true},
                    BoundCase{"tv_lower_open", InputQuantity::Tv, -273.15, true, false},
                    BoundCase{"tv_upper_closed", InputQuantity::Tv, 1000, false, true},
                    BoundCase{"temperature_lower_open", InputQuantity::temperature, -273.15, true, false},
                    BoundCase{"temperature_upper_closed", InputQuantity::temperature, 1000, false, true},
                    BoundCase{"pressure_lower_open", InputQuantity::pressure, 0, true, false},
                    BoundCase{"gamma_shape_lower_closed", InputQuantity::gammaShape, 1, true, true},
                    BoundCase{"gamma_shape_upper_closed", InputQuantity::gammaShape, 100, false, true},
                    BoundCase{"gamma_scale_lower_closed", InputQuantity::gammaScale, 1, true, true},
                    BoundCase{"gamma_scale_upper_closed", InputQuantity::gammaScale, 500, false, true},
                    BoundCase{"gamma_delta_lower_closed", InputQuantity::gammaDelta, 1, true, true, true},
                    BoundCase{"gamma_delta_upper_closed", InputQuantity::gammaDelta, 50, false, true, true},
                    BoundCase{"mole_percent_lower_closed", InputQuantity::molePercent, 0, true, true},
                    BoundCase{"mole_percent_upper_closed", InputQuantity::molePercent, 100, false, true},
                    BoundCase{"molar_mass_lower_open", InputQuantity::molarMass, 0, true, false},
                    BoundCase{"molar_mass_upper_closed", InputQuantity::molarMass, 2000, false, true},
                    BoundCase{"specific_gravity_lower_open", InputQuantity::specificGravity, 0, true, false},
                    BoundCase{"acentric_factor_lower_open", InputQuantity::acentricFactor, -1, true, false},
                    BoundCase{"critical_volume_lower_open", InputQuantity::criticalVolume, 0, true, false},
                    BoundCase{"acentric_factor_upper_closed", InputQuantity::acentricFactor, 3, false, true},
                    BoundCase{"critical_volume_upper_closed", InputQuantity::criticalVolume, 20000, false, true},
                    BoundCase{"critical_pressure_lower_open", InputQuantity::criticalPressure, 0, true, false},
                    BoundCase{"critical_pressure_upper_closed", InputQuantity::criticalPressure, 1000, false, true},
                    BoundCase{"axis_limit_lower_closed", InputQuantity::axisLimit, -kLargestFloat, true, true},
                    BoundCase{"axis_limit_upper_closed", InputQuantity::axisLimit, kLargestFloat, false, true},
                    BoundCase{"last_carbon_number_lower_closed", InputQuantity::lastCarbonNumber, 8, true, true, true},
                    BoundCase{"last_carbon_number_upper_closed", InputQuantity::lastCarbonNumber, 44, false, true, true},
                    BoundCase{"methane_molality_lower_open", InputQuantity::methaneMolality, 0, true, false},
                    BoundCase{"methane_molality_upper_closed", InputQuantity::methaneMolality, 1.70, false, true},
                    BoundCase{"nacl_molality_lower_closed", InputQuantity::naclMolality, 0, true, true},
                    BoundCase{"nacl_molality_upper_closed", InputQuantity::naclMolality, 6, false, true}),
    [](const testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.label); });

// The quantities bounded on one side only take any finite number beyond it, and no infinity.
// A comma is a decimal mark only under a locale that writes one; the point is one everywhere.
TEST(QuantityRules, ACommaReadsAsTheDecimalMarkOnlyUnderALocaleThatWritesIt)
{
    // A default-constructed QLocale copies the current default, so the test can restore it right
    // after the one read it makes under the "C" locale.
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    const TypedValue underC = readTypedValue(InputQuantity::Th, QStringLiteral("1,5"));
    QLocale::setDefault(previous);
    EXPECT_EQ(underC.reading, Reading::refused);
    // The refusal says how the number is written where the comma is no decimal mark.
    EXPECT_TRUE(underC.alert.contains(QStringLiteral("\u201c1,5\u201d is not a number: write it with the decimal mark "
                                                     "\u201c.\u201d and no separators between its digits (1234.5).")))
        << underC.alert.toStdString();

    // The rest of the test needs a locale whose decimal mark is a comma; where none can be made
    // active, the test is skipped with the reason the helper gives.
    const CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << comma.why().toStdString();
    // Under the comma locale both marks read as 1.5, since a point is taken as a decimal mark
    // everywhere.
    for (const char* typed : {"1,5", "1.5"}) {
        const TypedValue read = readTypedValue(InputQuantity::Th, QString::fromUtf8(typed));
        EXPECT_EQ(read.reading, Reading::number) << typed;
        EXPECT_EQ(read.value, 1.5) << typed;
    }
}

// Under a comma locale an alert writes its bounds and the values it was given with the comma;
// the text a user typed it quotes as typed.
TEST(QuantityRules, AnAlertWritesItsNumbersWithTheLocalesMarkAndTheTypedTextAsTyped)
{
    const CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << comma.why().toStdString();
    // The sentence every alpha alert starts with, followed by the quoted text and the range.
    const QString alpha = "This is not a valid number for the alpha parameter. ";
    // The quoted text keeps whatever mark was typed, "1.5" or "1,5", while the bound 0.967 is
    // written 0,967 under the comma locale.
    for (const char* typed : {"1.5", "1,5"})
        EXPECT_EQ(readTypedValue(InputQuantity::alpha, typed).alert,
                  alpha + QString::fromUtf8("\u201c%1\u201d is outside the allowed range: above 0 and at most 0,967.")
                              .arg(typed));
    // A value given as a number rather than typed has no text of its own, so it is quoted in the
    // locale's form: -500.5 appears as "-500,5".
    EXPECT_EQ(valueAlert(InputQuantity::Th, -500.5),
              QString::fromUtf8("This is not a valid number for the homogenisation temperature Th. \u201c-500,5\u201d is "
                                "outside the allowed range: above -273,15 \u00b0C and at most 1000 \u00b0C."));
    // When a typed text is passed along with the value, that text is quoted exactly as given
    // ("2.0"), while the bound 1.70 is still written in locale form as 1,7.
    EXPECT_EQ(valueAlert(InputQuantity::methaneMolality, 2, "2.0"),
              QString::fromUtf8("This is not a valid number for a CH4 molality. \u201c2.0\u201d is outside the allowed "
                                "range: above 0 mol/kg and at most 1,7 mol/kg."));
    // The sum 60.5 + 40 + 0 = 100.5 is written 100,5; the limit 100 has no decimals to change.
    EXPECT_EQ(gasesAlert(InputQuantity::N2, 60.5, 40, 0),
              "This is not a valid number for a N2 mole percent. CO2, N2 and H2S together make 100,5 %: they must "
              "stay below 100 %.");
    // 0.98 among the model-fluid values is refused, and the alert writes it as 0,98; value_or
    // turns a missing alert into an empty string, which makes the check fail.
    EXPECT_TRUE(modelFluidAlert(0.98, 0.1, 0, 0, 0).value_or(QString()).contains(QString::fromUtf8("\u201c0,98\u201d is outside")));
}

TEST(QuantityRules, OneSidedRangesTakeEveryFiniteNumberAboveTheirBound)
{
    // pressure and specificGravity have no upper bound: the largest finite double is taken, but
    // infinity is refused.
    const double largest = std::numeric_limits<double>::max();
    for (InputQuantity quantity : {InputQuantity::pressure, InputQuantity::specificGravity}) {
        EXPECT_FALSE(valueAlert(quantity, largest)) << int(quantity);
        EXPECT_TRUE(valueAlert(quantity, std::numeric_limits<double>::infinity())) << int(quantity);
    }
    // -1 sits on acentricFactor's open lower bound, so it is refused; an open bound is written
    // "above", a closed one "at most".
    EXPECT_EQ(valueAlert(InputQuantity::acentricFactor, -1),
              "This is not a valid number for an acentric factor. \u201c-1\u201d is outside the allowed range: above -1 and "
              "at most 3.");
    // 51 is one past gammaDelta's closed upper bound 50; a range closed at both ends is written
    // "from 1 to 50".
    EXPECT_EQ(valueAlert(InputQuantity::gammaDelta, 51),
              "This is not a valid number for the delta parameter. \u201c51\u201d is outside the allowed range: from 1 "
              "to 50.");
}

TEST(QuantityRules, AnAlertStartsWithTheFieldsOwnSentence)
{
    // Even text that is not a number gets an alert that opens with the field's own sentence.
    EXPECT_TRUE(readTypedValue(InputQuantity::CO2, "x").alert.startsWith(kCO2Sentence));
    EXPECT_TRUE(valueAlert(InputQuantity::Fv, 150).value_or(QString()).startsWith("This is not a valid number for the bubble % volume Fv."));
}

TEST(QuantityRules, ValuesOutsideTheirRangeAreRefusedAndInsideTaken)
{
    // 120 lies inside Th's range, so there is no alert; NaN and infinity are both refused as not a
    // number, even for pressure, which has no upper bound.
    EXPECT_FALSE(valueAlert(InputQuantity::Th, 120));
    EXPECT_TRUE(valueAlert(InputQuantity::Th, std::numeric_limits<double>::quiet_NaN()).value_or(QString()).contains("is not a number"));
    EXPECT_TRUE(valueAlert(InputQuantity::Th, -500).value_or(QString()).contains("\u201c-500\u201d is outside"));
    EXPECT_TRUE(valueAlert(InputQuantity::pressure, std::numeric_limits<double>::infinity()).value_or(QString()).contains("is not a number"));
}

TEST(QuantityRules, ThreeGasesMustStayBelowAWhole)
{
    // 33 + 33 + 33.9 = 99.9 is taken; a sum of exactly 100, as in the next case, is refused,
    // because the gases must stay strictly below 100 %.
    EXPECT_FALSE(gasesAlert(InputQuantity::CO2, 33, 33, 33.9));
    EXPECT_EQ(gasesAlert(InputQuantity::N2, 60, 40, 0),
              "This is not a valid number for a N2 mole percent. CO2, N2 and H2S together make 100 %: they must "
              "stay below 100 %.");
    // A single value outside its own range is refused with the range alert before any sum is
    // checked.
    EXPECT_TRUE(gasesAlert(InputQuantity::CO2, 150, 0, 0).value_or(QString()).contains("\u201c150\u201d is outside"));
    // The N2 value of -3 is refused and named as N2, although the call was made for CO2.
    EXPECT_TRUE(gasesAlert(InputQuantity::CO2, 10, -3, 0).value_or(QString()).contains("N2 mole percent. \u201c-3\u201d"));
}

TEST(QuantityRules, AnInclusionIsRefusedOnItsFirstImpossibleValue)
{
    // The arguments go Th, Tfv, Fv, then the three gases; the first impossible one decides which
    // alert is given, so an infinite Th is named before anything else.
    EXPECT_FALSE(inclusionAlert(100, 20, 10, 0, 0, 0));
    EXPECT_TRUE(inclusionAlert(std::numeric_limits<double>::infinity(), 20, 10, 0, 0, 0).value_or(QString()).contains("Th."));
    EXPECT_TRUE(inclusionAlert(100, -500, 10, 0, 0, 0).value_or(QString()).contains("Tfv"));
    EXPECT_TRUE(inclusionAlert(100, 20, 150, 0, 0, 0).value_or(QString()).contains("Fv"));
    EXPECT_TRUE(inclusionAlert(100, 20, 10, 90, 10, 0).value_or(QString()).contains("together make 100 %"));
}

TEST(QuantityRules, AnEmptyFieldIsNamed)
{
    // Each quantity's empty-field alert names the field by its own wording.
    EXPECT_EQ(emptyFieldAlert(InputQuantity::pressure), "The field of the pressure is empty: fill it in to calculate.");
    EXPECT_EQ(emptyFieldAlert(InputQuantity::Th),
              "The field of the homogenisation temperature Th is empty: fill it in to calculate.");
}

// What a calculation hears of a typed text: nothing for a number, the field named when it is
// empty, the text's own refusal otherwise.
TEST(QuantityRules, ATypedTextGivesACalculationItsNumberOrOneAlert)
{
    // alert is nullopt when the calculation may use the number.
    struct Case {
        const char* text;
        std::optional<QString> alert;
    };
    const Case cases[] = {
        {"12", std::nullopt},
        {"  ", QStringLiteral("The field of the CO2 mole percent is empty: fill it in to calculate.")},
        {"x", kCO2Sentence + QString::fromUtf8(" \u201cx\u201d is not a number.")},
        {"150", kCO2Sentence + QString::fromUtf8(" \u201c150\u201d is outside the allowed range: from 0 % to 100 %.")},
    };
    // A number gives nullopt, a blank text gives the empty-field alert, and any other text gives
    // its own refusal, unchanged.
    for (const Case& c : cases)
        EXPECT_EQ(requiredValueAlert(InputQuantity::CO2, readTypedValue(InputQuantity::CO2, c.text)), c.alert) << c.text;
}

}  // namespace

// A zero typed with a sign is the zero written and shown without one.
TEST(TypedTexts, MinusZeroReadsAsZero)
{
    // CO2 is closed at 0, so each negative zero is taken; a cleared sign bit means a stored -0.0,
    // which could print with its sign, is never stored.
    for (const char* text : {"-0", "-0.0", " -0e5 "}) {
        const TypedValue typed = readTypedValue(InputQuantity::CO2, text);
        ASSERT_EQ(typed.reading, Reading::number) << text;
        EXPECT_FALSE(std::signbit(typed.value)) << text;
        // Two decimals in fixed form, as the screen shows the value, with no leading minus.
        EXPECT_EQ(QString::number(typed.value, 'f', 2), "0.00") << text;
    }
}

}  // namespace quorvel
