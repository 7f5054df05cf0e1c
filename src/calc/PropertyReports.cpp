/*
 * Builds the plain-text bulk, stock-tank and flash reports from a CalculationInterface, and the
 * note on why translated PR EOS values are missing. Each report collects its lines in a local
 * Report, which formats numbers with the locale's decimal mark and adds °C, °F, °R, psi and lb/ft3
 * beside the SI values. Each report runs its engine calls first and then reads the results the
 * calculation keeps. An engine failure becomes a "Calculation failure !" line, not an error. The
 * flash report writes each flashed phase's composition into the engine in turn and holds a
 * FeedKeeper for the whole call.
 */
#include "calc/PropertyReports.h"

#include "calc/FeedKeeper.h"
#include "calc/Units.h"

#include "records/StringFormat.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace quorvel {

using namespace units;

namespace {

// The text of one report (UTF-8), line by line, its numbers with the screen's decimal mark.
class Report {
public:
    // The lines so far, after the line end every report opens with.
    const std::string& text() const { return mText; }

    // Arguments go through a printf-style format, so each format's conversions must match its
    // arguments in count and type. A bare label or "\n" passed alone is formatted too, so any "%"
    // in it must be written "%%".
    template <class... Args>
    void line(std::string_view format, const Args&... args)
    {
        // QString::toStdString yields UTF-8, which keeps the degree signs in the formats intact.
        mText += formatLocaleString(format, args...).toStdString();
    }

    // A label and its values, or the label and kNotAvailableText when the first value is.
    template <class... Args>
    void lineOrNotAvailable(std::string_view label, std::string_view valueFormat, double value, const Args&... more)
    {
        // The label carries no line end, so the value or the not-available text finishes the same
        // line. Only the first value is checked with isfinite, which rejects NaN and both
        // infinities. For example, GOR[3] as NaN gives the label followed by kNotAvailableText and
        // "\n".
        line(label);
        if (std::isfinite(value))
            line(valueFormat, value, more...);
        else
            line("%s\n", kNotAvailableText);
    }

    // Why the translated values are not available, when they are not, after the indent.
    void translationNote(std::string_view indent, const CalculationInterface& calculation)
    {
        // No line is added when the calculation has nothing to explain, including when translated
        // values were applied.
        if (const std::optional<std::string> note = calculation.translationNote())
            line("%s%s\n", std::string(indent), *note);
    }

    // A value followed by its minimum and maximum.
    void withRange(std::string_view format, double value, const std::array<double, 2>& range)
    {
        // The format must take three doubles, in the order value, minimum, maximum.
        line(format, value, range[0], range[1]);
    }

    // A density in g/cm3 with its minimum and maximum, then the same in lb/ft3.
    void densityWithRange(std::string_view gcm3Format, std::string_view lbFt3Format, double density,
                          const std::array<double, 2>& range)
    {
        // The minimum and maximum are scaled by the same factor as the value, so the lb/ft3 line
        // is the g/cm3 line converted term by term.
        withRange(gcm3Format, density, range);
        withRange(lbFt3Format, density * kLbFt3PerGcm3, {range[0] * kLbFt3PerGcm3, range[1] * kLbFt3PerGcm3});
    }

    // The temperature format takes four values (K, °C, °F, °R) and the pressure format takes two
    // (bar, psi).
    void temperatureAndPressure(std::string_view temperatureFormat, std::string_view pressureFormat,
                                Temperature T, Pressure P)
    {
        line(temperatureFormat, T.kelvin(), T.celsius(), fahrenheitOfCelsius(T.celsius()), rankineOfKelvin(T.kelvin()));
        line(pressureFormat, P.bar(), psiaOfBar(P.bar()));
    }

private:
    // Because the text starts non-empty, even a report that only records a failure still returns a
    // blank first line.
    std::string mText = "\n";
};

// Tab-indented to line up with the value lines it replaces.
constexpr const char* kFailureLine = "\tCalculation failure !\n";

} // namespace

// ---- Bulk properties ----------------------------------------------------------------------

std::string bulkPropertiesReport(CalculationInterface& calculation, Temperature T, Pressure P)
{
    // The liquid model's bulk density is computed before anything is written. The conditions are
    // printed whether or not it succeeds.
    Report report;
    const Oil::BulkProperties bulk = calculation.calculateBulkDensity(T, P, PhaseModel::liquid);
    report.temperatureAndPressure("\n\tTemperature               : %.2lf K (%.2lf°C, %.2lf°F, %.2lf°R)\n",
                                  "\tPressure                  : %.2lf bar (%.2lf psi)\n\n", T, P);
    // On failure, the SK and AK densities are skipped along with the PR EOS value, and only the
    // failure line is written.
    if (bulk.densityFound()) {
        report.line("\tBulk Density, non translated PR EOS : %8.2lf g/cm3, %8.2lf lb/ft3\n",
                    bulk.density, bulk.density * kLbFt3PerGcm3);
        report.densityWithRange("\tBulk Density, SK Method   : %8.2lf g/cm3  (min: %5.2lf; max: %5.2lf)\n",
                                "\t                          : %8.2lf lb/ft3 (min: %5.2lf; max: %5.2lf)\n",
                                bulk.density_standing_katz, bulk.density_standing_katz_range);
        report.densityWithRange("\tBulk Density, AK Method   : %8.2lf g/cm3  (min: %5.2lf; max: %5.2lf)\n",
                                "\t                          : %8.2lf lb/ft3 (min: %5.2lf; max: %5.2lf)\n",
                                bulk.density_alani_kennedy, bulk.density_alani_kennedy_range);
    } else {
        report.line(kFailureLine);
    }
    // The bubble pressure appears only when the saturation search succeeds. A miss adds nothing,
    // not even a failure line. Here psi comes from dividing by kBarPerPsia rather than from
    // psiaOfBar.
    if (const Outcome<SaturationPressure> bubble = calculation.saturationPressure(T, SaturationKind::bubblePoint)) {
        report.line("\n");
        report.line("\tBubble pressure           : %.2lf bar (%.2lf psi)\n", bubble->pressure.bar(),
                    bubble->pressure.bar() / kBarPerPsia);
    }
    report.line("\n");
    return report.text();
}

// ---- Stock-tank properties ----------------------------------------------------------------

std::string stockTankPropertiesReport(CalculationInterface& calculation)
{
    Report report;
    // calculateGOR runs before the readiness check and before the kept GOR, API and stock-tank
    // results are read. Its success alone decides whether the separation table is written below.
    const bool separated = calculation.calculateGOR().ok();
    // An engine that is not ready gives only the failure line, so nothing below reads results.
    if (!calculation.isEngineReady()) {
        report.line(kFailureLine);
        report.line("\n");
        return report.text();
    }
    const Oil::StockTank& e = *calculation.lastStockTank();
    // Judging by the labels, index 0 is non-translated PR EOS, 1 is SK, 2 is AK and 3 is
    // translated PR EOS. Only index 3 is allowed to be non-finite.
    const std::array<double, 4>& GOR = calculation.getGOR();
    const std::array<double, 4>& API = calculation.getAPI();
    report.line("\tGOR, non translated PR EOS              : %8.2lf Stdm3/Stdm3\n", GOR[0]);
    report.lineOrNotAvailable("\tGOR, translated PR EOS                  : ", "%8.2lf Stdm3/Stdm3\n", GOR[3]);
    report.withRange("\tGOR, SK Method                          : %8.2lf Stdm3/Stdm3 (min: %8.2lf; max: %8.2lf)\n",
                     GOR[1], e.gor_standing_katz_range);
    report.withRange("\tGOR, AK Method                          : %8.2lf Stdm3/Stdm3 (min: %8.2lf; max: %8.2lf)\n",
                     GOR[2], e.gor_alani_kennedy_range);
    report.line("\tAPI degree, non translated PR EOS       : %8.2lf°\n", API[0]);
    report.lineOrNotAvailable("\tAPI degree, translated PR EOS           : ", "%8.2lf°\n", API[3]);
    // Placed right after both translated lines, so that one note explains a missing GOR and a
    // missing API alike.
    report.translationNote("\t", calculation);
    report.withRange("\tAPI degree, SK Method                   : %8.2lf° (min: %5.2lf°; max: %5.2lf°)\n",
                     API[1], e.api_standing_katz_range);
    report.withRange("\tAPI degree, AK Method                   : %8.2lf° (min: %5.2lf°; max: %5.2lf°)\n\n",
                     API[2], e.api_alani_kennedy_range);
    report.line("\tBulk C7+ mole percent                   : %8.2lf %%\n", e.feed_c7plus.fraction * 100);
    report.line("\tBulk C7+ molar weight                   : %8.2lf g/mol\n", e.feed_c7plus.molar_weight);
    report.line("\tBulk C7+ specific gravity               : %8.2lf g/cm3\n", e.feed_c7plus.specific_gravity);

    // These formats are shared by both branches, and the same lb/ft3 line follows both the SK and
    // the AK line.
    constexpr const char* kTankDensitySK =
        "\tDensity of the tank liquid, SK Method   : %8.2lf g/cm3  (min: %5.2lf; max: %5.2lf)\n";
    constexpr const char* kTankDensityAK =
        "\tDensity of the tank liquid, AK Method   : %8.2lf g/cm3  (min: %5.2lf; max: %5.2lf)\n";
    constexpr const char* kTankDensityLbFt3 =
        "\t                                        : %8.2lf lb/ft3 (min: %5.2lf; max: %5.2lf)\n";
    // The table lists each component's mole fractions in the tank liquid and the tank vapour,
    // times 100 to give percentages.
    if (separated) {
        const TankPhases& phases = e.separation.phases();
        report.line("\n\tFlash at 15.5°C (60°F), 1 bar (14.5 psi).\n");
        report.line("\t\tComponent    Liquid (mole %%)   Vapour (mole %%)   \n");
        const Oil& engine = *calculation.oil;
        // Both composition vectors are indexed up to componentCount, so they must hold at least
        // that many entries.
        for (short i = 0; i < engine.componentCount(); ++i)
            report.line("\t\t%12s %12.2f %12.2f\n", engine.componentName()[i], phases.liquid_composition[i] * 100,
                        phases.vapour_composition[i] * 100);
        report.line("\n");
        report.line("\tDensity of the tank liquid, non translated PR EOS  : %8.2lf g/cm3, %8.2lf lb/ft3\n",
                    e.liquid_density, e.liquid_density * kLbFt3PerGcm3);
        report.lineOrNotAvailable("\tDensity of the tank liquid, translated PR EOS  : ",
                                  "%8.2lf g/cm3, %8.2lf lb/ft3\n", e.translated_liquid_density,
                                  e.translated_liquid_density * kLbFt3PerGcm3);
        report.densityWithRange(kTankDensitySK, kTankDensityLbFt3, e.liquid_density_standing_katz.value,
                                e.liquid_density_standing_katz.range);
        report.densityWithRange(kTankDensityAK, kTankDensityLbFt3, e.liquid_density_alani_kennedy.value,
                                e.liquid_density_alani_kennedy.range);
        report.line("\tGas volume %%, PR EOS                    : %8.2f %%\n", phases.volumetric_gas_fraction * 100);
        report.line("\tGas volume %%, SK method                 : %8.2f %%\n",
                    phases.volumetric_gas_fraction_standing_katz * 100);
        report.line("\tGas volume %%, AK method                 : %8.2f %%\n",
                    phases.volumetric_gas_fraction_alani_kennedy * 100);
        report.line("\tMolar weight of the tank liquid         : %8.2lf g/mol\n", phases.liquid_molar_weight);
        report.line("\tLiquid C7+ mole percent                 : %8.2lf %%\n", phases.liquid_c7plus.fraction * 100);
        report.line("\tLiquid C7+ molar weight                 : %8.2lf g/mol\n", phases.liquid_c7plus.molar_weight);
        report.line("\tLiquid C7+ specific gravity             : %8.2lf g/cm3\n", phases.liquid_c7plus.specific_gravity);
    } else {
        // No gas at stock-tank conditions: the whole fluid is the tank liquid.
        report.line("\tNon volatile liquid !\n");
        report.line("\tDensity of the tank liquid, PR EOS      : %8.2lf g/cm3, %8.2lf lb/ft3\n", e.liquid_density,
                    e.liquid_density * kLbFt3PerGcm3);
        // Molar volume is molar weight over density. For example, 200 g/mol ÷ 0.80 g/cm3 = 250
        // cm3/mol. A zero density gives an infinite value.
        report.line("\tMolar volume of the tank liquid, PR EOS : %8.2lf cm3/mol\n",
                    e.bulk_molar_weight / e.liquid_density);
        report.densityWithRange(kTankDensitySK, kTankDensityLbFt3, e.liquid_density_standing_katz.value,
                                e.liquid_density_standing_katz.range);
        report.densityWithRange(kTankDensityAK, kTankDensityLbFt3, e.liquid_density_alani_kennedy.value,
                                e.liquid_density_alani_kennedy.range);
        report.line("\tMolar weight of the tank liquid         : %8.2lf g/mol\n", e.bulk_molar_weight);
    }
    report.line("\n");
    return report.text();
}

// ---- Translation -------------------------------------------------------------------------

std::optional<std::string> CalculationInterface::translationNote() const
{
    // nullopt stands for "nothing to explain": no ready engine, no stock-tank run yet, or a
    // translation that was applied.
    if (!isEngineReady() || !stockTankResults)
        return std::nullopt;
    const Oil::StockTank& tank = *stockTankResults;
    // Only a liquid or a two-phase tank has a tank oil whose volume is translated, so other states
    // get no note.
    if (tank.state != StockTankState::Liquid && tank.state != StockTankState::TwoPhases)
        return std::nullopt;
    constexpr const char* kLead = "Translated PR EOS values not available: ";
    // Every enumerator has a case. The return after the switch covers a value outside them.
    switch (tank.dorvane_translation_outcome) {
    case TranslationOutcome::applied: return std::nullopt;
    case TranslationOutcome::undefined: return std::string(kLead) + "there is no volume translation for this fluid.";
    case TranslationOutcome::non_positive_volume:
        // The text is built with formatLocaleString, so the two volumes carry the screen's decimal
        // mark, like the rest of the report.
        return formatLocaleString("%sthe volume translation of %.2lf cm3/mol would leave the tank oil (%.2lf cm3/mol) no "
                                  "positive volume.",
                                  kLead, tank.dorvane_translation_volume, tank.liquid_molar_volume)
            .toStdString();
    }
    return std::nullopt;
}

// ---- Flash --------------------------------------------------------------------------------

std::string flashPropertiesReport(CalculationInterface& calculation, Temperature T, Pressure P)
{
    Report report;
    // A failure line followed by a blank line, used both for a missing engine and for a flash
    // without two phases.
    const auto failure = [&] {
        report.line(kFailureLine);
        report.line("\n");
    };
    const auto conditions = [&] {
        report.temperatureAndPressure("\tFlash temperature        : %.2lf K (%.2lf°C, %.2lf°F, %.2lf°R)\n",
                                      "\tFlash pressure           : %.2lf bar (%.2lf psi)\n\n", T, P);
    };
    // Without an engine, no flash is tried, but the requested conditions are still shown.
    if (!calculation.isEngineReady()) {
        conditions();
        failure();
        return report.text();
    }
    // The report replaces the feed by each flashed phase in turn: give it back at the end.
    Oil& engine = *calculation.oil;
    const FeedKeeper keeper(engine);
    // The flash runs before the conditions are written. The conditions appear whatever its
    // outcome.
    const Oil::FlashResult flashed = calculation.flash(T, P);
    conditions();
    // Why there are no two phases, or that a third phase appears.
    const auto note = [&] {
        if (const std::optional<QString> said = flashNote(flashed))
            report.line("\t%s\n\n", *said);
    };
    // A single phase or a failed flash gives the failure line, then the note, which may say why.
    if (!flashed.twoPhases()) {
        failure();
        note();
        return report.text();
    }
    // With two phases the note is still written, since it can report a third phase.
    note();

    const Oil& e = engine;
    // The feed is read from the keeper rather than from the engine, because the engine's
    // composition is overwritten below.
    const std::vector<double>& z = keeper.feed();
    const std::vector<double>& x = flashed->liquid_composition;
    const std::vector<double>& y = flashed->vapour_composition;
    // Liquid amount per mole of feed.
    const double L = 1 - flashed->molar_gas_fraction;
    report.line("\t\tComponent    Liquid (mole %%)   Vapour (mole %%)   Initial (mole %%)    Loss/Enrichment (%%)\n");
    for (short i = 0; i < e.componentCount(); ++i) {
        // Loss/Enrichment is the share of a component's feed moles that stays in the liquid, minus
        // one. For example, x = 0.50, L = 0.70, z = 0.40 gives (0.35 − 0.40)/0.40 = −12.5 %. A
        // component absent from the feed shows "-", which avoids dividing by zero.
        if (z[i] != 0)
            report.line("\t\t%8s     %12.2f     %12.2f     %12.2f     %12.2f\n", e.componentName()[i], x[i] * 100,
                        y[i] * 100, z[i] * 100, (x[i] * L - z[i]) / z[i] * 100);
        else
            report.line("\t\t%8s     %12.2f     %12.2f     %12.2f     %12s\n", e.componentName()[i], x[i] * 100,
                        y[i] * 100, z[i] * 100, "-");
    }
    report.line("\n");
    // The engine keeps the gas mole and mass amounts as fractions.
    report.line("\tGas mole %%                               : %8.2lf %%\n", flashed->molar_gas_fraction * 100);
    report.line("\tGas mass %%                               : %8.2lf %%\n", flashed->mass_gas_fraction * 100);
    // Index 0 is PR EOS, 1 is SK and 2 is AK, matching the labels.
    report.line("\tGas volume %%, PR EOS                     : %8.2lf %%\n",
                flashed->volumetric_gas_fraction[0] * 100);
    report.line("\tGas volume %%, SK method                  : %8.2lf %%\n",
                flashed->volumetric_gas_fraction[1] * 100);
    report.line("\tGas volume %%, AK method                  : %8.2lf %%\n",
                flashed->volumetric_gas_fraction[2] * 100);
    // Read straight after the flash, while the engine still holds the feed's composition.
    const auto [Bo, Bg] = engine.formationVolumeFactors();

    report.line("\n\tProperties of the flashed liquid:\n");
    report.line("\t" + std::string(33, '-') + "\n");
    report.line("\t\tOil formation volume factor (Bo)    : %8.2lf \n", Bo);
    // The liquid composition is written into the engine one component at a time, so the bulk
    // density and stock-tank run below describe the flashed liquid.
    for (short i = 0; i < e.componentCount(); ++i)
        engine.composition(i, x[i]);
    // A failed density skips the whole liquid-property block without a failure line.
    if (const Oil::BulkProperties bulk = calculation.calculateBulkDensity(T, P, PhaseModel::liquid);
        bulk.densityFound()) {
        report.line("\t\tBulk Density, non translated PR EOS : %8.2lf g/cm3, %8.2lf lb/ft3\n", bulk.density,
                    bulk.density * kLbFt3PerGcm3);
        report.densityWithRange("\t\tBulk Density, SK Method             : %8.2lf g/cm3  (min: %5.2lf; max: %5.2lf)\n",
                                "\t\t                                    : %8.2lf lb/ft3 (min: %5.2lf; max: %5.2lf)\n",
                                bulk.density_standing_katz, bulk.density_standing_katz_range);
        report.densityWithRange("\t\tBulk Density, AK Method             : %8.2lf g/cm3  (min: %5.2lf; max: %5.2lf)\n",
                                "\t\t                                    : %8.2lf lb/ft3 (min: %5.2lf; max: %5.2lf)\n",
                                bulk.density_alani_kennedy, bulk.density_alani_kennedy_range);
        report.line("\t\tLiquid molar weight                 : %8.2lf g/mol\n", bulk.molar_weight);
        report.line("\t\tLiquid C7+ mole percent             : %8.2lf %%\n", bulk.c7plus_fraction * 100);
        report.line("\t\tLiquid C7+ molar weight             : %8.2lf g/mol\n", bulk.c7plus_molar_weight);
        report.line("\t\tLiquid C7+ specific gravity         : %8.2lf g/cm3\n", bulk.c7plus_specific_gravity);
    }
    // The stock-tank run of the flashed liquid is reported only when its separation is found.
    if (const Oil::StockTank& tank = calculation.runStockTank(); tank.separation.found()) {
        report.line("\t\tGOR, non translated PR EOS          : %8.2lf Stdm3/Stdm3\n", tank.gor[0]);
        report.lineOrNotAvailable("\t\tGOR, translated PR EOS              : ", "%8.2lf Stdm3/Stdm3\n", tank.gor[3]);
        report.withRange("\t\tGOR, SK Method                      : %8.2lf Stdm3/Stdm3 (min: %8.2lf; max: %8.2lf)\n",
                         tank.gor[1], tank.gor_standing_katz_range);
        report.withRange("\t\tGOR, AK Method                      : %8.2lf Stdm3/Stdm3 (min: %8.2lf; max: %8.2lf)\n",
                         tank.gor[2], tank.gor_alani_kennedy_range);
        report.line("\t\tAPI degree, non translated PR EOS   : %8.2lf°\n", tank.api[0]);
        report.lineOrNotAvailable("\t\tAPI degree, translated PR EOS       : ", "%8.2lf°\n", tank.api[3]);
        // Indented two tabs to sit inside the liquid block.
        report.translationNote("\t\t", calculation);
        report.withRange("\t\tAPI degree, SK Method               : %8.2lf° (min: %5.2lf°; max: %5.2lf°)\n",
                         tank.api[1], tank.api_standing_katz_range);
        report.withRange("\t\tAPI degree, AK Method               : %8.2lf° (min: %5.2lf°; max: %5.2lf°)\n\n",
                         tank.api[2], tank.api_alani_kennedy_range);
    }

    report.line("\n\tProperties of the flashed gas:\n");
    report.line("\t" + std::string(30, '-') + "\n");
    report.line("\t\tGas formation volume factor (Bg)    : %8.2lf \n", Bg);
    // The vapour composition replaces the liquid's, so the calls below describe the flashed gas.
    for (short i = 0; i < e.componentCount(); ++i)
        engine.composition(i, y[i]);
    // The bulk run only gates the line. Z itself comes from the flash result.
    if (calculation.calculateBulkDensity(T, P, PhaseModel::vapour).densityFound())
        report.line("\t\tCompressibility factor (Z)          : %8.4f\n", flashed->gas_compressibility_factor);
    // The gas block shows no translated values and no translation note, unlike the liquid block.
    if (const Oil::StockTank& tank = calculation.runStockTank(); tank.separation.found()) {
        report.line("\t\tGOR, PR EOS                          : %8.2lf Stdm3/Stdm3\n", tank.gor[0]);
        report.withRange("\t\tGOR, SK Method                       : %8.2lf Stdm3/Stdm3 (min: %8.2lf; max: %8.2lf)\n",
                         tank.gor[1], tank.gor_standing_katz_range);
        report.withRange("\t\tGOR, AK Method                       : %8.2lf Stdm3/Stdm3 (min: %8.2lf; max: %8.2lf)\n",
                         tank.gor[2], tank.gor_alani_kennedy_range);
        report.line("\t\tAPI degree, PR EOS                   : %8.2lf°\n", tank.api[0]);
        report.withRange("\t\tAPI degree, SK Method                : %8.2lf° (min: %5.2lf°; max: %5.2lf°)\n",
                         tank.api[1], tank.api_standing_katz_range);
        report.withRange("\t\tAPI degree, AK Method                   : %8.2lf° (min: %5.2lf°; max: %5.2lf°)\n\n",
                         tank.api[2], tank.api_alani_kennedy_range);
    }
    report.line("\n");
    return report.text();
}

} // namespace quorvel
