// Property reports: each report compared line by line with a text built here with the C
// library's formatting from the values of a twin engine that runs the same calculations.
#include "support/engine_access.h"
#include "calc/CalculationInterface.h"
#include "calc/PropertyReports.h"
#include "support/TestFluids.h"
#include "support/screen_numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using namespace test;

// Multiplying a density in g/cm3 by this gives the lb/ft3 figure of the report lines: 0.80 g/cm3
// gives 49.94 lb/ft3, and each min and max of a range is converted the same way.
constexpr double kLb = 62.4291;  // lb/ft3 per g/cm3
// Pressures in bar are divided by this to get psi: 400 bar / 0.068948 gives about 5801.47 psi,
// which is the figure the bulk-properties test expects beside its 400 bar.
constexpr double kPsi = 0.068948;  // bar per psi

// printf in the "C" locale, whatever the process's, with the screen's decimal mark: reports are
// read in the log, where numbers follow the user's locale.
std::string f(const char* format, ...)
{
    // uselocale switches only the calling thread to the "C" locale, so vsnprintf writes "." as the
    // decimal mark even when the process locale uses a comma.
    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = uselocale(c);
    va_list args;
    va_start(args, format);
    // vsnprintf truncates anything past 1023 characters; each call here formats a single report
    // line, which stays well under that.
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // The thread's previous locale is restored before the "C" locale is freed, because a locale
    // must not be freed while it is still in use.
    uselocale(previous);
    freelocale(c);
    return onScreen(buffer).toStdString();
}

// Splits on '\n' and drops the line ends; a trailing newline adds no empty last line, so "a\n\n"
// gives {"a", ""}. Because of this, a difference only in the final newline is invisible here,
// which is why expectReport also compares the whole strings.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Each call builds its own Peng-Robinson component-list interface from the same record, so a
// test's interface and its twin start from identical, separate states.
std::unique_ptr<CalculationInterface> loaded(const std::vector<ComponentData>& fluid)
{
    auto ci = std::make_unique<CalculationInterface>(FluidType::componentList, EquationOfState::pengRobinson);
    ci->setThermodynamicModel(fluidRecord(2, fluid));
    return ci;
}

// The text of the last report made.
class ReportTest : public ::testing::Test {
protected:
    // Each report replaces the one stored before, so a test that makes several reports checks each
    // one right after making it.
    void report(std::string text) { mReport = std::move(text); }
    const std::string& appended() const { return mReport; }

    // Comparing line by line first makes a failure name the first line that differs and its index;
    // the count check then catches extra or missing lines; the final whole-string check catches
    // line ends that linesOf drops.
    void expectReport(const std::string& expected) const
    {
        const std::string actual = appended();
        const auto want = linesOf(expected), got = linesOf(actual);
        for (std::size_t i = 0; i < std::min(want.size(), got.size()); ++i)
            EXPECT_EQ(got[i], want[i]) << "line " << i;
        EXPECT_EQ(got.size(), want.size());
        EXPECT_EQ(actual, expected);  // line ends included
    }

private:
    std::string mReport;
};

// The temperature format gets four values, K, °C, °F and °R, and the pressure format gets bar and
// psi; for T = 353.15 K these are 80.00 °C, 176.00 °F and 635.67 °R.
std::string conditions(const char* temperatureFormat, const char* pressureFormat, double T, double P)
{
    return f(temperatureFormat, T, T - 273.15, (T - 273.15) * 1.8 + 32, T * 1.8) + f(pressureFormat, P, P / kPsi);
}

// r holds the min and the max of the correlation's range, in that order; the first format takes
// g/cm3, the second the same three numbers in lb/ft3.
std::string densityWithRange(const char* gcm3, const char* lbft3, double d, const std::array<double, 2>& r)
{
    return f(gcm3, d, r[0], r[1]) + f(lbft3, d * kLb, r[0] * kLb, r[1] * kLb);
}

// ---- Bulk properties ----------------------------------------------------------------------

std::string bulkConditions(double T, double P)
{
    // The temperature format opens with its own "\n", and callers prepend another, so the report
    // starts with two line ends before the temperature.
    return conditions("\n\tTemperature               : %.2lf K (%.2lf°C, %.2lf°F, %.2lf°R)\n",
                      "\tPressure                  : %.2lf bar (%.2lf psi)\n\n", T, P);
}

TEST_F(ReportTest, BulkPropertiesWithTheBubblePressure)
{
    // 353.15 K is 80 °C; 400 bar lies above the bubble pressure found below, since the bubble line
    // is printed after the single-phase densities.
    const double T = 353.15, P = 400;
    auto ci = loaded(nineComponentOil());
    auto twin = loaded(nineComponentOil());
    // The twin's engine gives the expected numbers; ci, the interface that makes the report, never
    // runs these calculations itself.
    Oil& e = *engineOf(*twin);
    const Oil::BulkProperties bulk =
        e.calculateBulkDensity(Temperature::fromKelvin(T), Pressure::fromBar(P), PhaseModel::liquid);
    std::string expected = "\n" + bulkConditions(T, P);
    expected += f("\tBulk Density, non translated PR EOS : %8.2lf g/cm3, %8.2lf lb/ft3\n", bulk.density,
                  bulk.density * kLb);
    expected += densityWithRange("\tBulk Density, SK Method   : %8.2lf g/cm3  (min: %5.2lf; max: %5.2lf)\n",
                                 "\t                          : %8.2lf lb/ft3 (min: %5.2lf; max: %5.2lf)\n",
                                 bulk.density_standing_katz, bulk.density_standing_katz_range);
    expected += densityWithRange("\tBulk Density, AK Method   : %8.2lf g/cm3  (min: %5.2lf; max: %5.2lf)\n",
                                 "\t                          : %8.2lf lb/ft3 (min: %5.2lf; max: %5.2lf)\n",
                                 bulk.density_alani_kennedy, bulk.density_alani_kennedy_range);
    // The bubble pressure is found after the bulk density, in the order of the report's lines;
    // currentPressure is scaled by 1e-5 to get the bar the line prints.
    e.calculateBubblePressure(Temperature::fromKelvin(T));
    // Without a converged bubble point the expected bubble line would be meaningless, so the test
    // stops here instead.
    ASSERT_EQ(e.failureCode(), equilibrium_failure::none);
    const double bubble = e.currentPressure() * 1e-5;
    expected += "\n" + f("\tBubble pressure           : %.2lf bar (%.2lf psi)\n", bubble, bubble / kPsi) + "\n";

    // A failed flash before leaves the engine's failure code set; the densities that follow
    // are found all the same and reported.
    testing::internal::CaptureStderr();
    // At 1000 bar this fluid flashes to one phase, which leaves a failure code on ci's engine
    // before the report is asked for; the engine's stderr output is captured and discarded.
    ASSERT_FALSE(ci->calculateFlash(Temperature::fromKelvin(T), Pressure::fromBar(1000), std::nullopt, std::nullopt).twoPhases());
    testing::internal::GetCapturedStderr();
    // This precondition is what makes the test meaningful: the report must still print every
    // density despite the failure code left by the flash.
    ASSERT_NE(engineOf(*ci)->failureCode(), equilibrium_failure::none);

    report(bulkPropertiesReport(*ci, Temperature::fromKelvin(T), Pressure::fromBar(P)));
    expectReport(expected);
    // The bubble point is the one of the textbook solver.
    const auto textbook = textbookMixture(nineComponentOil());
    // The bubble pressure must match the textbook solver's to a relative 1e-6; both results are
    // scaled by 1e-5 before comparing.
    EXPECT_NEAR(bubble, *textbook.bubblePressure(T, moleFractions(nineComponentOil())) * 1e-5, 1e-6 * bubble);
}

TEST_F(ReportTest, BulkPropertiesFailureLine)
{
    // With no fluid loaded the report holds only the conditions and the failure line, with no
    // density lines.
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);  // nothing loaded
    report(bulkPropertiesReport(ci, Temperature::fromKelvin(300), Pressure::fromBar(100)));
    expectReport("\n" + bulkConditions(300, 100) + "\tCalculation failure !\n\n");
}

// ---- Stock-tank properties ----------------------------------------------------------------

std::string stockTankHead(const Oil::StockTank& e)
{
    // The gor and api arrays are indexed 0 for non translated PR EOS, 1 for SK, 2 for AK and 3 for
    // translated PR EOS, so the printed order 0, 3, 1, 2 differs from the index order.
    std::string s;
    s += f("\tGOR, non translated PR EOS              : %8.2lf Stdm3/Stdm3\n", e.gor[0]);
    s += f("\tGOR, translated PR EOS                  : %8.2lf Stdm3/Stdm3\n", e.gor[3]);
    s += f("\tGOR, SK Method                          : %8.2lf Stdm3/Stdm3 (min: %8.2lf; max: %8.2lf)\n", e.gor[1],
           e.gor_standing_katz_range[0], e.gor_standing_katz_range[1]);
    s += f("\tGOR, AK Method                          : %8.2lf Stdm3/Stdm3 (min: %8.2lf; max: %8.2lf)\n", e.gor[2],
           e.gor_alani_kennedy_range[0], e.gor_alani_kennedy_range[1]);
    s += f("\tAPI degree, non translated PR EOS       : %8.2lf°\n", e.api[0]);
    s += f("\tAPI degree, translated PR EOS           : %8.2lf°\n", e.api[3]);
    s += f("\tAPI degree, SK Method                   : %8.2lf° (min: %5.2lf°; max: %5.2lf°)\n", e.api[1],
           e.api_standing_katz_range[0], e.api_standing_katz_range[1]);
    s += f("\tAPI degree, AK Method                   : %8.2lf° (min: %5.2lf°; max: %5.2lf°)\n\n", e.api[2],
           e.api_alani_kennedy_range[0], e.api_alani_kennedy_range[1]);
    // "%%" prints a literal percent sign; the fraction is multiplied by 100, so 0.35 prints as
    // 35.00 %.
    s += f("\tBulk C7+ mole percent                   : %8.2lf %%\n", e.feed_c7plus.fraction * 100);
    s += f("\tBulk C7+ molar weight                   : %8.2lf g/mol\n", e.feed_c7plus.molar_weight);
    s += f("\tBulk C7+ specific gravity               : %8.2lf g/cm3\n", e.feed_c7plus.specific_gravity);
    return s;
}

std::string tankCorrelationDensities(const Oil::StockTank& e)
{
    // One lb/ft3 format serves both correlations, because its continuation line has the same
    // indentation under both labels.
    const char* lb = "\t                                        : %8.2lf lb/ft3 (min: %5.2lf; max: %5.2lf)\n";
    return densityWithRange("\tDensity of the tank liquid, SK Method   : %8.2lf g/cm3  (min: %5.2lf; max: %5.2lf)\n",
                            lb, e.liquid_density_standing_katz.value, e.liquid_density_standing_katz.range)
           + densityWithRange("\tDensity of the tank liquid, AK Method   : %8.2lf g/cm3  (min: %5.2lf; max: %5.2lf)\n",
                              lb, e.liquid_density_alani_kennedy.value, e.liquid_density_alani_kennedy.range);
}

// A gamma-model fluid: the translation 18.887 M - 724 cm3/mol of its tank oil (M its molar
// weight) exceeds the oil's volume, so the translated lines say "not available" and why.
TEST_F(ReportTest, StockTankReportOfAGammaFluidWhoseTranslationWouldTurnNegative)
{
    // Only the gamma model fluid is loaded here, after the interface was built for a component
    // list; its return value must be true before the report is asked for.
    CalculationInterface ci(FluidType::componentList, EquationOfState::pengRobinson);
    ASSERT_TRUE(ci.setModelFluid(FluidType::gamma, fluidRecord(3, nineComponentOil())));
    report(stockTankPropertiesReport(ci));
    // lastStockTank holds the result the report just computed, so the checks below read the same
    // numbers the report printed.
    const Oil::StockTank& e = *ci.lastStockTank();
    ASSERT_EQ(e.state, StockTankState::TwoPhases);
    // The translation c grows with the tank oil's molar weight; this test needs it to exceed the
    // oil's molar volume, a precondition that the ASSERT below makes explicit.
    const double c = 18.887 * e.separation.phases().liquid_molar_weight - 724;
    ASSERT_GT(c, e.liquid_molar_volume);
    const std::string report = appended();
    // The translated values are NaN (checked at the end), yet the report must never print "nan"
    // anywhere; it prints "not available" in its place.
    EXPECT_EQ(report.find("nan"), std::string::npos) << report;
    for (const std::string& line :
         {std::string("\tGOR, translated PR EOS                  : not available\n"),
          std::string("\tAPI degree, translated PR EOS           : not available\n"),
          f("\tTranslated PR EOS values not available: the volume translation of %.2lf cm3/mol would leave the tank "
            "oil (%.2lf cm3/mol) no positive volume.\n",
            c, e.liquid_molar_volume),
          std::string("\tDensity of the tank liquid, translated PR EOS  : not available\n"),
          f("\tAPI degree, non translated PR EOS       : %8.2lf°\n",
            141.5 * e.liquid_molar_volume / e.separation.phases().liquid_molar_weight - 131.5)})
        EXPECT_NE(report.find(line), std::string::npos) << line;
    // Slot 3 of the interface's API and GOR arrays, the translated one, holds NaN after this
    // report.
    EXPECT_TRUE(std::isnan(ci.getAPI()[3]));
    EXPECT_TRUE(std::isnan(ci.getGOR()[3]));
}

TEST_F(ReportTest, StockTankPropertiesOfALiveOil)
{
    auto ci = loaded(nineComponentOil());
    auto twin = loaded(nineComponentOil());
    Oil& e = *engineOf(*twin);
    // found() decides which stock-tank layout the report uses: this test needs the flash-table
    // one, with a liquid and a vapour at tank conditions.
    const Oil::StockTank t = e.calculateGOR(0);
    ASSERT_TRUE(t.separation.found());
    std::string expected = "\n" + stockTankHead(t);
    expected += "\n\tFlash at 15.5°C (60°F), 1 bar (14.5 psi).\n";
    expected += "\t\tComponent    Liquid (mole %)   Vapour (mole %)   \n";
    // Each component row is its name padded to 12 columns, then its liquid and vapour mole
    // percents with two decimals.
    for (int i = 0; i < e.componentCount(); ++i)
        expected += f("\t\t%12s %12.2f %12.2f\n", e.componentName()[i].c_str(), t.separation.phases().liquid_composition[i] * 100,
                      t.separation.phases().vapour_composition[i] * 100);
    expected += "\n";
    expected += f("\tDensity of the tank liquid, non translated PR EOS  : %8.2lf g/cm3, %8.2lf lb/ft3\n",
                  t.liquid_density, t.liquid_density * kLb);
    expected += f("\tDensity of the tank liquid, translated PR EOS  : %8.2lf g/cm3, %8.2lf lb/ft3\n",
                  t.translated_liquid_density, t.translated_liquid_density * kLb);
    expected += tankCorrelationDensities(t);
    expected += f("\tGas volume %%, PR EOS                    : %8.2f %%\n", t.separation.phases().volumetric_gas_fraction * 100);
    expected += f("\tGas volume %%, SK method                 : %8.2f %%\n",
                  t.separation.phases().volumetric_gas_fraction_standing_katz * 100);
    expected += f("\tGas volume %%, AK method                 : %8.2f %%\n",
                  t.separation.phases().volumetric_gas_fraction_alani_kennedy * 100);
    expected += f("\tMolar weight of the tank liquid         : %8.2lf g/mol\n", t.separation.phases().liquid_molar_weight);
    expected += f("\tLiquid C7+ mole percent                 : %8.2lf %%\n", t.separation.phases().liquid_c7plus.fraction * 100);
    expected += f("\tLiquid C7+ molar weight                 : %8.2lf g/mol\n", t.separation.phases().liquid_c7plus.molar_weight);
    expected += f("\tLiquid C7+ specific gravity             : %8.2lf g/cm3\n", t.separation.phases().liquid_c7plus.specific_gravity);
    expected += "\n";

    report(stockTankPropertiesReport(*ci));
    expectReport(expected);
    EXPECT_EQ(ci->getGOR()[0], t.gor[0]);  // the fields are refreshed
}

TEST_F(ReportTest, StockTankPropertiesOfANonVolatileLiquid)
{
    // A mixture of C6 and C10 at 30 and 70 mol that forms no vapour at tank conditions, so the
    // report takes its "Non volatile liquid" layout.
    const std::vector<ComponentData> deadOil = {withMole(kC6, 30), withMole(kC10, 70)};
    auto ci = loaded(deadOil);
    auto twin = loaded(deadOil);
    const Oil::StockTank e = engineOf(*twin)->calculateGOR(0);
    ASSERT_FALSE(e.separation.found());
    std::string expected = "\n" + stockTankHead(e);
    expected += "\tNon volatile liquid !\n";
    expected += f("\tDensity of the tank liquid, PR EOS      : %8.2lf g/cm3, %8.2lf lb/ft3\n", e.liquid_density,
                  e.liquid_density * kLb);
    // The molar volume is the bulk molar weight over the tank-liquid density: 120 g/mol at 0.75
    // g/cm3 gives 160 cm3/mol.
    expected += f("\tMolar volume of the tank liquid, PR EOS : %8.2lf cm3/mol\n",
                  e.bulk_molar_weight / e.liquid_density);
    expected += tankCorrelationDensities(e);
    expected += f("\tMolar weight of the tank liquid         : %8.2lf g/mol\n", e.bulk_molar_weight);
    expected += "\n";

    report(stockTankPropertiesReport(*ci));
    expectReport(expected);
    // The molar volume line: 0.3 C6 + 0.7 C10 over the tank-liquid density.
    EXPECT_NEAR(e.bulk_molar_weight, 0.3 * kC6.mw + 0.7 * kC10.mw, 1e-12);
}

// ---- Flash --------------------------------------------------------------------------------

std::string flashConditions(double T, double P)
{
    return conditions("\tFlash temperature        : %.2lf K (%.2lf°C, %.2lf°F, %.2lf°R)\n",
                      "\tFlash pressure           : %.2lf bar (%.2lf psi)\n\n", T, P);
}

// The expected flash report, from a twin engine taken through the same calculations.
std::string expectedFlashReport(Oil& e, double T, double P)
{
    // The feed composition is read before anything changes the twin. Later steps overwrite its
    // composition with the liquid and then the vapour, so the feed, the flash and the formation
    // volume factors must all be taken first.
    const std::vector<double> z = e.feedComposition();
    const Oil::FlashResult flashed = e.flash(Temperature::fromKelvin(T), Pressure::fromBar(P));
    const auto [Bo, Bg] = e.formationVolumeFactors();
    std::string s = "\n" + flashConditions(T, P);
    const std::vector<double> x = flashed->liquid_composition, y = flashed->vapour_composition;
    // L is the liquid mole fraction; a component's loss or enrichment is (x L - z)/z in percent,
    // so z = 0.10, x = 0.12 and L = 0.6 give -28.00 %.
    const double L = 1 - flashed->molar_gas_fraction, Z = flashed->gas_compressibility_factor;
    s += "\t\tComponent    Liquid (mole %)   Vapour (mole %)   Initial (mole %)    Loss/Enrichment (%)\n";
    for (int i = 0; i < e.componentCount(); ++i) {
        const char* name = e.componentName()[i].c_str();
        // An absent component would divide by zero, so its row prints 0.00 as the initial mole
        // percent and "-" for loss or enrichment.
        if (z[i] == 0)
            s += f("\t\t%8s     %12.2f     %12.2f     %12.2f     %12s\n", name, x[i] * 100, y[i] * 100, 0.0, "-");
        else
            s += f("\t\t%8s     %12.2f     %12.2f     %12.2f     %12.2f\n", name, x[i] * 100, y[i] * 100, z[i] * 100,
                   (x[i] * L - z[i]) / z[i] * 100);
    }
    s += "\n";
    s += f("\tGas mole %%                               : %8.2lf %%\n", flashed->molar_gas_fraction * 100);
    s += f("\tGas mass %%                               : %8.2lf %%\n", flashed->mass_gas_fraction * 100);
    s += f("\tGas volume %%, PR EOS                     : %8.2lf %%\n", flashed->volumetric_gas_fraction[0] * 100);
    s += f("\tGas volume %%, SK method                  : %8.2lf %%\n", flashed->volumetric_gas_fraction[1] * 100);
    s += f("\tGas volume %%, AK method                  : %8.2lf %%\n", flashed->volumetric_gas_fraction[2] * 100);

    s += "\n\tProperties of the flashed liquid:\n\t---------------------------------\n";
    s += f("\t\tOil formation volume factor (Bo)    : %8.2lf \n", Bo);
    // Setting the twin's composition to the flashed liquid makes the bulk density below that of
    // the liquid phase, not of the feed.
    for (short i = 0; i < e.componentCount(); ++i)
        e.composition(i, x[i]);
    const Oil::BulkProperties bulk =
        e.calculateBulkDensity(Temperature::fromKelvin(T), Pressure::fromBar(P), PhaseModel::liquid);
    const char* lb = "\t\t                                    : %8.2lf lb/ft3 (min: %5.2lf; max: %5.2lf)\n";
    s += f("\t\tBulk Density, non translated PR EOS : %8.2lf g/cm3, %8.2lf lb/ft3\n", bulk.density,
           bulk.density * kLb);
    s += densityWithRange("\t\tBulk Density, SK Method             : %8.2lf g/cm3  (min: %5.2lf; max: %5.2lf)\n", lb,
                          bulk.density_standing_katz, bulk.density_standing_katz_range);
    s += densityWithRange("\t\tBulk Density, AK Method             : %8.2lf g/cm3  (min: %5.2lf; max: %5.2lf)\n", lb,
                          bulk.density_alani_kennedy, bulk.density_alani_kennedy_range);
    s += f("\t\tLiquid molar weight                 : %8.2lf g/mol\n", bulk.molar_weight);
    s += f("\t\tLiquid C7+ mole percent             : %8.2lf %%\n", bulk.c7plus_fraction * 100);
    s += f("\t\tLiquid C7+ molar weight             : %8.2lf g/mol\n", bulk.c7plus_molar_weight);
    s += f("\t\tLiquid C7+ specific gravity         : %8.2lf g/cm3\n", bulk.c7plus_specific_gravity);
    // The liquid's GOR and API lines appear only when its own separation at tank conditions finds
    // a vapour; otherwise that block is left out.
    if (const Oil::StockTank t = e.calculateGOR(0); t.separation.found()) {
        s += f("\t\tGOR, non translated PR EOS          : %8.2lf Stdm3/Stdm3\n", t.gor[0]);
        s += f("\t\tGOR, translated PR EOS              : %8.2lf Stdm3/Stdm3\n", t.gor[3]);
        s += f("\t\tGOR, SK Method                      : %8.2lf Stdm3/Stdm3 (min: %8.2lf; max: %8.2lf)\n", t.gor[1],
               t.gor_standing_katz_range[0], t.gor_standing_katz_range[1]);
        s += f("\t\tGOR, AK Method                      : %8.2lf Stdm3/Stdm3 (min: %8.2lf; max: %8.2lf)\n", t.gor[2],
               t.gor_alani_kennedy_range[0], t.gor_alani_kennedy_range[1]);
        s += f("\t\tAPI degree, non translated PR EOS   : %8.2lf°\n", t.api[0]);
        s += f("\t\tAPI degree, translated PR EOS       : %8.2lf°\n", t.api[3]);
        s += f("\t\tAPI degree, SK Method               : %8.2lf° (min: %5.2lf°; max: %5.2lf°)\n", t.api[1],
               t.api_standing_katz_range[0], t.api_standing_katz_range[1]);
        s += f("\t\tAPI degree, AK Method               : %8.2lf° (min: %5.2lf°; max: %5.2lf°)\n\n", t.api[2],
               t.api_alani_kennedy_range[0], t.api_alani_kennedy_range[1]);
    }

    s += "\n\tProperties of the flashed gas:\n\t------------------------------\n";
    s += f("\t\tGas formation volume factor (Bg)    : %8.2lf \n", Bg);
    // Now the twin holds the vapour composition; the vapour bulk calculation's result is not
    // printed, but it still runs before calculateGOR so the twin goes through the same calls in
    // the same order.
    for (short i = 0; i < e.componentCount(); ++i)
        e.composition(i, y[i]);
    (void)e.calculateBulkDensity(Temperature::fromKelvin(T), Pressure::fromBar(P), PhaseModel::vapour);
    // Z is printed with four decimals, unlike the two used by every other line.
    s += f("\t\tCompressibility factor (Z)          : %8.4f\n", Z);
    if (const Oil::StockTank t = e.calculateGOR(0); t.separation.found()) {
        s += f("\t\tGOR, PR EOS                          : %8.2lf Stdm3/Stdm3\n", t.gor[0]);
        s += f("\t\tGOR, SK Method                       : %8.2lf Stdm3/Stdm3 (min: %8.2lf; max: %8.2lf)\n", t.gor[1],
               t.gor_standing_katz_range[0], t.gor_standing_katz_range[1]);
        s += f("\t\tGOR, AK Method                       : %8.2lf Stdm3/Stdm3 (min: %8.2lf; max: %8.2lf)\n", t.gor[2],
               t.gor_alani_kennedy_range[0], t.gor_alani_kennedy_range[1]);
        s += f("\t\tAPI degree, PR EOS                   : %8.2lf°\n", t.api[0]);
        s += f("\t\tAPI degree, SK Method                : %8.2lf° (min: %5.2lf°; max: %5.2lf°)\n", t.api[1],
               t.api_standing_katz_range[0], t.api_standing_katz_range[1]);
        s += f("\t\tAPI degree, AK Method                   : %8.2lf° (min: %5.2lf°; max: %5.2lf°)\n\n", t.api[2],
               t.api_alani_kennedy_range[0], t.api_alani_kennedy_range[1]);
    }
    // The report ends with one more line end after its last block.
    return s + "\n";
}

// The live oil with no nitrogen: a component of zero mole fraction.
std::vector<ComponentData> oilWithAnAbsentComponent()
{
    // Component 0 is taken as nitrogen, per the comment above; its zero mole fraction is what
    // drives the "-" row in the flash table.
    std::vector<ComponentData> fluid = nineComponentOil();
    fluid[0].mole = 0;
    fluid[2].mole += 0.5;
    return fluid;
}

TEST_F(ReportTest, FlashPropertiesOfBothPhases)
{
    const std::vector<ComponentData> fluid = oilWithAnAbsentComponent();
    const double T = 353.15;
    auto ci = loaded(fluid);
    // Flashing at half the bubble pressure at 80 °C puts the fluid below its bubble point, so the
    // flash gives two phases.
    const double P = ci->calculateSaturation(Temperature::fromKelvin(T), SaturationKind::bubblePoint).value().bar() / 2;
    ASSERT_GT(P, 0);
    auto twin = loaded(fluid);
    const std::string expected = expectedFlashReport(*engineOf(*twin), T, P);
    // A failure on the twin would make the expected text describe a failed calculation, so the
    // test stops here.
    ASSERT_EQ(engineOf(*twin)->failureCode(), equilibrium_failure::none);
    // The feed is saved before the report, so the check at the end can show that the report leaves
    // the interface's fluid as it was.
    const std::vector<double> feed = engineOf(*ci)->feedComposition();

    report(flashPropertiesReport(*ci, Temperature::fromKelvin(T), Pressure::fromBar(P)));
    expectReport(expected);
    // The nitrogen row in screen form: "N2" padded to 8 columns, three zero percents, then "-"
    // padded to 12.
    const std::string absentNitrogen =
        onScreen("\t\t      N2             0.00             0.00             0.00                -\n").toStdString();
    EXPECT_NE(appended().find(absentNitrogen), std::string::npos);
    EXPECT_EQ(engineOf(*ci)->feedComposition(), feed);  // a long-lived interface keeps its fluid
}

TEST_F(ReportTest, FlashFailureLines)
{
    auto ci = loaded(nineComponentOil());
    testing::internal::CaptureStderr();
    // A flash at 1000 bar leaves one liquid phase, which the report prints as a failure after the
    // conditions; the engine's stderr output is captured and discarded.
    report(flashPropertiesReport(*ci, Temperature::fromKelvin(353.15), Pressure::fromBar(1000)));  // one liquid phase
    testing::internal::GetCapturedStderr();
    expectReport("\n" + flashConditions(353.15, 1000) + "\tCalculation failure !\n\n");

    // A gamma interface with no model loaded also gets only the conditions and the failure line.
    CalculationInterface none(FluidType::gamma, EquationOfState::pengRobinson);
    report(flashPropertiesReport(none, Temperature::fromKelvin(300), Pressure::fromBar(10)));
    expectReport("\n" + flashConditions(300, 10) + "\tCalculation failure !\n\n");
}

TEST_F(ReportTest, StockTankReportWithoutEngine)
{
    // Without an engine the stock-tank report prints just the failure line, because, unlike the
    // other reports, it has no conditions lines.
    CalculationInterface none(FluidType::gamma, EquationOfState::pengRobinson);
    report(stockTankPropertiesReport(none));
    expectReport("\n\tCalculation failure !\n\n");
}

} // namespace
} // namespace quorvel
