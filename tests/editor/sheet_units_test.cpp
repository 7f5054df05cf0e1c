// The unit codes of the editor's sheets against the unit definitions written out here,
// the pop-up conversion of a shown value, the document-modal sheet over the editor and
// the one undo step of a batch of new fluids.

#include "support/screen_numbers.h"
#include "support/platform_fakes.h"
#include "support/EditorTestSupport.h"

#include "editor/SheetUnits.h"
#include "platform/AlertService.h"
#include "widgets/FieldRules.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <cmath>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Units as defined: the value in bar or kelvin of one unit, and back.
double toBar(double p, int unit)
{
    // Bar in one unit of each code, in code order: bar, psi (0.068948 bar), pascal (1e-5 bar) and
    // megapascal (10 bar). So 1 bar is 1 / 0.068948 = 14.5037 psia.
    const double barPer[] = {1, 0.068948, 1e-5, 10};
    return p * barPer[unit];
}
double fromBar(double p, int unit)
{
    const double barPer[] = {1, 0.068948, 1e-5, 10};
    return p / barPer[unit];
}
// Codes in order are kelvin, Celsius and Fahrenheit, with Rankine for code 3 and any other. For
// example, 212 °F gives (212 − 32) × 5/9 + 273.15 = 373.15 K.
double toKelvin(double t, int unit)
{
    switch (unit) {
    case 0: return t;
    case 1: return t + 273.15;
    case 2: return (t - 32) * 5 / 9 + 273.15;
    default: return t * 5 / 9;
    }
}
// Inverse of toKelvin case by case: 373.15 K gives 100 °C, 212 °F and 671.67 R.
double fromKelvin(double k, int unit)
{
    switch (unit) {
    case 0: return k;
    case 1: return k - 273.15;
    case 2: return (k - 273.15) * 9 / 5 + 32;
    default: return k * 9 / 5;
    }
}

TEST(SheetUnits, EveryUnitPairConvertsThroughBarAndKelvinAndBack)
{
    // Counts ordered pairs of distinct codes. Four codes give 4 × 3 = 12, which is checked at the
    // end, so a different kUnitCodeCount fails here.
    int pairs = 0;
    for (int from = 0; from < kUnitCodeCount; ++from)
        for (int to = 0; to < kUnitCodeCount; ++to) {
            if (from == to)
                continue;
            ++pairs;
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            const PressureUnit pFrom = pressureUnitFromNumber(from), pTo = pressureUnitFromNumber(to);
            // The values span 0.5 to a million, so the pressure tolerances are relative: 1e-12 of
            // the expected value.
            for (double p : {0.5, 1.0, 250.0, 1.0e6}) {
                const double converted = convertedPressure(p, pFrom, pTo);
                // The library must match a trip through bar by the table above, give the value
                // back on the return trip, and give the same bar value directly.
                EXPECT_NEAR(converted, fromBar(toBar(p, from), to), 1e-12 * std::abs(converted));
                EXPECT_NEAR(convertedPressure(converted, pTo, pFrom), p, 1e-12 * p);
                EXPECT_NEAR(barOfPressure(p, pFrom), toBar(p, from), 1e-12 * toBar(p, from));
            }
            const TemperatureUnit tFrom = temperatureUnitFromNumber(from), tTo = temperatureUnitFromNumber(to);
            // The temperature tolerance is an absolute 1e-9, because a result can be exactly 0 (0
            // K in Rankine), where a relative tolerance would demand exact equality.
            for (double t : {-40.0, 0.0, 100.0, 373.15, 671.67}) {
                const double converted = convertedTemperature(t, tFrom, tTo);
                EXPECT_NEAR(converted, fromKelvin(toKelvin(t, from), to), 1e-9);
                EXPECT_NEAR(convertedTemperature(converted, tTo, tFrom), t, 1e-9);
                EXPECT_NEAR(kelvinOfTemperature(t, tFrom), toKelvin(t, from), 1e-9);
            }
        }
    EXPECT_EQ(pairs, 12);
    // Published equivalents: -40 is the same in degrees C and F; water boils at 671.67 R.
    EXPECT_NEAR(convertedTemperature(-40, TemperatureUnit::celsius, TemperatureUnit::fahrenheit), -40, 1e-12);
    // 100 °C is 373.15 K, and 373.15 × 9/5 = 671.67 R.
    EXPECT_NEAR(convertedTemperature(100, TemperatureUnit::celsius, TemperatureUnit::rankine), 671.67, 1e-9);
}

TEST(SheetUnits, CodesWithoutAConversionKeepTheValue)
{
    // The pairs are the same code twice and codes outside 0..3 (-1, 4, 7) on either side. Each
    // must give 12.5 back exactly.
    for (const auto& [from, to] : {std::pair{1, 1}, std::pair{-1, 2}, std::pair{0, 4}, std::pair{7, 0}}) {
        EXPECT_EQ(convertedPressure(12.5, pressureUnitFromNumber(from), pressureUnitFromNumber(to)), 12.5);
        EXPECT_EQ(convertedTemperature(12.5, temperatureUnitFromNumber(from), temperatureUnitFromNumber(to)), 12.5);
    }
}

TEST(SheetUnits, PopupChangeShowsTheConvertedValueWithTwoDecimals)
{
    QLineEdit field;
    QComboBox pressureUnits;
    addPressureUnitItems(pressureUnits);
    ASSERT_EQ(pressureUnits.count(), kUnitCodeCount);
    // The value starts as 1 bar. convertPressure reads the target unit from the pop-up, converts
    // from pressureUnit, writes the field and stores the new unit in pressureUnit.
    std::optional<double> value = 1;
    PressureUnit pressureUnit = PressureUnit::bar;
    pressureUnits.setCurrentIndex(code_number(PressureUnit::psia));
    convertPressure(value, pressureUnit, field, pressureUnits);
    EXPECT_EQ(field.text(), onScreen("14.50"));
    EXPECT_EQ(pressureUnit, PressureUnit::psia);
    // The stored value keeps full precision, 1 / 0.068948 ≈ 14.5037; only the field text is
    // rounded to two decimals.
    EXPECT_NEAR(value.value(), 14.5037, 1e-4);

    value = 1;
    // The pop-up still shows psia and the old unit is now megapascal: 1 MPa = 10 bar = 145.04
    // psia.
    pressureUnit = PressureUnit::mpa;
    convertPressure(value, pressureUnit, field, pressureUnits);
    EXPECT_EQ(field.text(), onScreen("145.04"));

    QComboBox temperatureUnits;
    addTemperatureUnitItems(temperatureUnits);
    ASSERT_EQ(temperatureUnits.count(), kUnitCodeCount);
    value = 100;
    TemperatureUnit temperatureUnit = TemperatureUnit::celsius;
    temperatureUnits.setCurrentIndex(code_number(TemperatureUnit::kelvin));
    convertTemperature(value, temperatureUnit, field, temperatureUnits);
    EXPECT_EQ(field.text(), onScreen("373.15"));
    temperatureUnits.setCurrentIndex(code_number(TemperatureUnit::celsius));
    // Back from kelvin, the kept 373.15 K returns to 100 °C.
    convertTemperature(value, temperatureUnit, field, temperatureUnits);
    EXPECT_EQ(field.text(), onScreen("100.00"));
    convertTemperature(value, temperatureUnit, field, temperatureUnits);  // the unit already shown
    EXPECT_EQ(field.text(), onScreen("100.00"));
    EXPECT_EQ(temperatureUnit, TemperatureUnit::celsius);
}

// A sheet's field follows its quantity's rule in the unit its pop-up shows: text the rule
// refuses gets the rule's alert, naming the text, and the field shows the value it had.
TEST(SheetUnits, TypedTextTheFieldsRuleRefusesIsRefusedAndTheValueKept)
{
    RecordingAlertService alerts;
    QLineEdit field;
    QComboBox units;
    addTemperatureUnitItems(units);
    selectUnit(units, TemperatureUnit::kelvin);
    // The rule is set while the pop-up shows kelvin. So 0 K (−273.15 °C) fails the open lower end,
    // and 1300 K (1026.85 °C) is past the upper end.
    setTemperatureRule(field, units);
    std::optional<double> value = 12.5;
    const QString sentence = "This is not a valid number for a temperature. ";
    const std::pair<QString, QString> refused[] = {
        {"abc", sentence + "\u201cabc\u201d is not a number."},
        {"", "The field of the temperature is empty: fill it in to calculate."},
        {"1e999", sentence + "\u201c1e999\u201d is not a number."},
        {"nan", sentence + "\u201cnan\u201d is not a number."},
        {"0", sentence + "\u201c0\u201d is outside the allowed range: above -273.15 \u00b0C and at most 1000 \u00b0C."},
        {"1300", sentence + "\u201c1300\u201d is outside the allowed range: above -273.15 \u00b0C and at most 1000 \u00b0C."}};
    for (const auto& [text, alert] : refused) {
        alerts.clear();
        field.setText(text);
        // Each refusal returns false, leaves the value at 12.5, rewrites the field from that value
        // and raises exactly one alert quoting the typed text. "1e999", too large for a double,
        // counts as not a number.
        EXPECT_FALSE(takeTypedNumber(field, value)) << text.toStdString();
        EXPECT_EQ(value, 12.5);
        EXPECT_EQ(field.text(), onScreen("12.50"));
        EXPECT_EQ(alerts.messages(), QStringList{onScreenQuoting(alert, text)});
    }
    alerts.clear();
    field.setText(" 1273 ");  // 999.85 °C, near the hottest the rule takes
    // Spaces around the number are accepted.
    EXPECT_TRUE(takeTypedNumber(field, value));
    EXPECT_EQ(value, 1273);
    // The pop-up changes but the rule is not set again. -3.25 is still taken, though as kelvin it
    // would be below absolute zero, so the rule reads the pop-up's current unit.
    selectUnit(units, TemperatureUnit::celsius);
    field.setText("-3.25");
    EXPECT_TRUE(takeTypedNumber(field, value));
    EXPECT_EQ(value, -3.25);
    EXPECT_TRUE(alerts.messages().isEmpty());
}

// The rule's closed end, 1000 °C, is taken in every unit a sheet offers, as the rule reads it
// (on the end, not a rounding past it), and a hundredth past it is refused.
TEST(SheetUnits, TheHottestTemperatureTheRuleTakesIsTakenInEveryUnit)
{
    struct EndCase
    {
        TemperatureUnit unit;
        double end;  // 1000 °C in the unit, written out
        double past;
    };
    // Each end is 1000 °C in that unit (1000 × 9/5 + 32 = 1832 °F; 1273.15 × 9/5 = 2291.67 R), and
    // past is one hundredth above it.
    const EndCase cases[] = {{TemperatureUnit::celsius, 1000, 1000.01},
                             {TemperatureUnit::kelvin, 1273.15, 1273.16},
                             {TemperatureUnit::fahrenheit, 1832, 1832.01},
                             {TemperatureUnit::rankine, 2291.67, 2291.68}};
    for (const EndCase& c : cases) {
        SCOPED_TRACE(code_number(c.unit));
        RecordingAlertService alerts;
        QLineEdit field;
        QComboBox units;
        addTemperatureUnitItems(units);
        selectUnit(units, c.unit);
        setTemperatureRule(field, units);
        const NumberRule& rule = *numberRuleOf(field);
        std::optional<double> value = 12.5;
        field.setText(QString::number(c.end, 'f', 2));
        EXPECT_TRUE(takeTypedNumber(field, value));
        EXPECT_EQ(value, c.end);
        // Exact equality: the written end, converted back to the rule's unit, must be 1000 itself,
        // not a value rounded a hair above, which the closed end would refuse.
        EXPECT_EQ(inQuantityUnit(rule, c.end), 1000.0);
        EXPECT_EQ(closedEndInFieldUnit(rule, true), std::optional<double>(c.end));
        EXPECT_TRUE(alerts.messages().isEmpty()) << alerts.messages().join("|").toStdString();
        field.setText(QString::number(c.past, 'f', 2));
        EXPECT_FALSE(takeTypedNumber(field, value));
        EXPECT_EQ(value, c.end);
        // After the refusal the value keeps the accepted end, and the one alert is the refusal's.
        EXPECT_EQ(alerts.messages().size(), 1);
    }
}

// Joins the gtest fixture with EditorFixture, which supplies open, editor, settle, undo and the
// posted counter used below.
struct EditorSheets : ::testing::Test, EditorFixture
{
};

TEST_F(EditorSheets, SheetBlocksOnlyTheEditorWindowUntilItEnds)
{
    open({fluid("A", {"C1", "C2"})});
    EditorSheet sheet;
    // beginSheet parents the sheet to the editor's window and makes it window-modal, so only that
    // window is blocked, not the whole application.
    editor->beginSheet(sheet);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(sheet.isSheetOpen());
    EXPECT_EQ(sheet.parentWidget(), editor->window());
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);

    // Both endSheet and reject hide the sheet. The second beginSheet shows that an ended sheet can
    // be opened again.
    sheet.endSheet();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_FALSE(sheet.isSheetOpen());

    editor->beginSheet(sheet);
    sheet.reject();  // Escape
    EXPECT_FALSE(sheet.isVisible());
    sheet.setParent(nullptr);  // the stack object outlives no parent
}

TEST_F(EditorSheets, BatchOfNewFluidsIsOneUndoStep)
{
    open({fluid("A", {"C1"}), fluid("B", {"C2"}), fluid("C", {"C3"})});
    const int changesBefore = changes();
    Array list = fluids();
    QList<FluidRecord> results;
    for (const QString source : {"A", "B", "C"}) {
        int index = -1;
        for (int i = 0; i < list.size(); ++i)
            if (list.at(i).toDictionary().stringValue("name") == source)
                index = i;
        // Each result is a new fluid named after its source.
        const FluidRecord result = fluid(source + " - new", {"C1"});
        list.insert(index + 1, result);
        results.append(result);
    }
    // Reset so that the count covers only the batch.
    posted = 0;
    // All three results go in one call. The expected order puts each one right after its source.
    editor->finishAddFluids(results);
    settle();
    const QStringList batch{"A", "A - new", "B", "B - new", "C", "C - new"};
    EXPECT_EQ(fluidNames(), batch);
    // Row 5 is the last new fluid, "C - new".
    EXPECT_EQ(editor->selectedFluidRow(), 5);
    EXPECT_GT(changes(), changesBefore);
    // One notification for the whole batch, not one per fluid.
    EXPECT_EQ(posted, 1);

    // One undo removes all three, and then nothing is left to undo, so the batch was the only step
    // on the stack.
    undo()->undo();
    EXPECT_EQ(fluidNames(), (QStringList{"A", "B", "C"}));
    EXPECT_FALSE(undo()->canUndo());
    // Redo brings back all three in the same order.
    undo()->redo();
    EXPECT_EQ(fluidNames(), batch);
}

}  // namespace
