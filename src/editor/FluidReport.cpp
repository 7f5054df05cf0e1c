/*
 * Writes the report of one fluid into the shared log window. A rich-text title goes first, then
 * plain lines that are collected in a LogReport and written in one call. writeFluidReport fixes
 * the order of the sections: the model parameters, then how the numbers were made (equation of
 * state, component sources, the kij triangle, saturation point and stock-tank conditions), then
 * the component table, then the stock-tank results. FluidTableEditor::onWriteLog is defined here
 * as well; it opens the window and reports the selected fluid.
 */
#include "editor/FluidReport.h"

#include "app/CalculationLog.h"
#include "calc/CalculationInterface.h"
#include "characterisation/Correlations.h"
#include "records/StringFormat.h"
#include "thermo/ClaCubic0.h"
#include "thermo/StockTankCorrelations.h"
#include "editor/FluidTableEditor.h"
#include "widgets/CLogWindow.h"

#include <QWidget>

#include <cmath>

namespace quorvel {

namespace {

// These refer to the record's stock-tank words, so the comparisons below follow whatever apivalue
// defines.
const QString& kAllGas = apivalue::allGas;
const QString& kAllLiquid = apivalue::allLiquid;
const QString& kFailed = apivalue::failed;
// This size applies only when the window is hidden, so a window the user has already resized keeps
// its size.
constexpr int kLogWidth = 800;
constexpr int kLogHeight = 400;

const char* const kProvenanceHeading = "How the numbers were made:";
// The rule is printed above and below the column headings and once more after the last component
// row.
const char* const kRule = "---------------------------------------------------------------------------------------------------------";

// A stock-tank value: a number with two decimals, or the word the calculation left instead.
const QString kNotCalculated = QStringLiteral("not calculated");

// A null value gives "not calculated", and a word such as the all-gas word is returned unchanged.
// " 12.5 " parses as a number and falls through, a NaN or infinite number gives kNotAvailableText,
// and 35.6 gives "35.60".
QString stockTankText(const Value& value)
{
    if (value.isNull())
        return kNotCalculated;
    if (value.isString()) {
        bool isNumber = false;
        value.toString().trimmed().toDouble(&isNumber);
        if (!isNumber && !value.toString().isEmpty())
            return value.toString();
    }
    if (!std::isfinite(value.toDouble()))
        return QString::fromLatin1(kNotAvailableText);
    return formatLocaleString("%.2f", value.toDouble());
}

void writeTitle(CLogWindow& log, const FluidRecord& fluid)
{
    log.beginEditingRTF();
    // The title is written as RTF in larger, underlined type, and the fluid's name fills %@.
    log.appendRTFormat("\\par \\fs30 \\ul Petroleum \\ulnone : %@ \\fs24\\par\\par", fluid.stringValue(fluidkey::name));
    log.endEditingRTF();
}

void writeModelLines(LogReport& report, const FluidRecord& fluid)
{
    // Prints one double parameter of the fluid with the given format.
    const auto parameter = [&](const char* format, const QString& key) {
        report.format(format, fluid.doubleValue(key));
    };
    // Only the alpha-beta, component-list and gamma models write lines here. Carbon-number fluids
    // and the none type write nothing.
    switch (fluidTypeOf(fluid)) {
    case FluidType::alphaBeta:
        report.format("Compositional model : alpha-beta model (Montel, 1993)");
        parameter("              Alpha : %.4f", fluidkey::alpha);
        parameter("               Beta : %.4f", fluidkey::beta);
        parameter("                CO2 : %.4f", fluidkey::CO2);
        parameter("                 N2 : %.4f", fluidkey::N2);
        report.format("                H2S : %.4f", fluid.doubleValue(fluidkey::H2S)).blankLine();
        break;
    case FluidType::componentList: report.format("Compositional model : user-defined model").blankLine(); break;
    case FluidType::gamma:
        report.format("Compositional model : gamma model (Behrenbruch and Dedigama, 2007)");
        parameter("              Alpha : %.4f", fluidkey::alpha);
        parameter("               Beta : %.4f", fluidkey::beta);
        // Delta is read and printed as an integer, unlike the other gamma parameters.
        report.format("              Delta : %d", fluid.intValue(fluidkey::delta));
        parameter("                 N2 : %.4f", fluidkey::N2);
        report.format("                H2S : %.4f", fluid.doubleValue(fluidkey::H2S)).blankLine();
        break;
    default: break;  // no model line
    }
}

QString equationOfStateText(const FluidRecord& fluid)
{
    return equationOfStateTitle(fluidTypeOf(fluid), getEOSCode(fluid.value(fluidkey::eos)));
}

QString interactionSourceText(const FluidRecord& fluid)
{
    // For alpha-beta the source title stands alone. The other models add a note on typed values,
    // matching writeInteractionCoefficients, which lists typed pairs only for them.
    if (fluidTypeOf(fluid) == FluidType::alphaBeta)
        return interactionSourceTitle(FluidType::alphaBeta);
    return interactionSourceTitle(fluidTypeOf(fluid)) + QStringLiteral("; typed values where listed below");
}

// The pairs typed in place of the correlation's, with their values: "C1-C15 0.0500, ...".
QString typedPairsText(const FluidRecord& fluid)
{
    const Array components = fluid.arrayValue(fluidkey::components);
    // The pair indexes i and j are positions in the fluid's components array.
    const auto nameAt = [&components](int i) { return components.at(i).toDictionary().stringValue(componentkey::name); };
    QStringList pairs;
    for (const GivenKaij& pair : givenKaijOf(fluid))
        pairs << formatLocaleString("%@-%@ %.4f", nameAt(pair.i), nameAt(pair.j), pair.k);
    return pairs.join(QStringLiteral(", "));
}

// The binary interaction coefficients on a the engine uses for the fluid, below the diagonal,
// then the pairs typed in place of the correlation's.
void writeInteractionCoefficients(LogReport& report, const FluidRecord& fluid)
{
    report.line(QStringLiteral("Interaction coefficients kij : ") + interactionSourceText(fluid));
    // An empty optional means the engine could not load the fluid. The section then ends after a
    // one-line note, with no matrix.
    const std::optional<std::vector<std::vector<double>>> kij = interactionCoefficientsOf(fluid);
    if (!kij) {
        report.line(QStringLiteral("    (not listed: the fluid cannot be loaded into the engine)")).blankLine();
        return;
    }
    const Array components = fluid.arrayValue(fluidkey::components);
    const auto name = [&components](std::size_t i) {
        return components.at(int(i)).toDictionary().stringValue(componentkey::name);
    };
    // Row i lists kij for each j < i, starting from row 1, so neither the diagonal nor the upper
    // triangle is printed. With components A, B and C, row B holds one value and row C two, and
    // the footer names A and B under those columns.
    for (std::size_t i = 1; i < kij->size(); ++i) {
        // %8s right-aligns the row name in eight columns, and each " %7.4f" cell is eight wide, so
        // the cells line up with the footer names.
        QString row = formatLocaleString("%8s", name(i));
        for (std::size_t j = 0; j < i; ++j)
            row += formatLocaleString(" %7.4f", (*kij)[i][j]);
        report.line(row);
    }
    // The footer starts with eight blanks and then gives one " %7s" name per column, so it stops
    // one name short of the row count.
    QString footer = formatLocaleString("%8s", "");
    for (std::size_t j = 0; j + 1 < kij->size(); ++j)
        footer += formatLocaleString(" %7s", name(j));
    // Alpha-beta fluids end after the footer with no typed-pairs line.
    if (fluidTypeOf(fluid) == FluidType::alphaBeta) {
        report.line(footer).blankLine();
        return;
    }
    report.line(footer);
    const QString typed = typedPairsText(fluid);
    report.line(QStringLiteral("Typed in place of the correlation's : ") + (typed.isEmpty() ? QStringLiteral("none") : typed))
        .blankLine();
}

// The saturation point the editor calculated, with its temperature and kind.
void writeSaturationLine(LogReport& report, const FluidRecord& fluid)
{
    const Value psat = fluid.value(fluidkey::psat);
    // The line reads "not calculated" when psat is missing, not a number, NaN or infinite, and
    // also whenever the fluid has no Tsat.
    if (!psat.isNumber() || !std::isfinite(psat.toDouble()) || !fluid.contains(fluidkey::tsat)) {
        report.line(QStringLiteral("Saturation pressure : not calculated"));
        return;
    }
    // Without a stored satPhase the point is reported as a bubble point.
    const SaturationKind kind = fluid.contains(fluidkey::satPhase)
                                    ? saturationKindFromNumber(fluid.intValue(fluidkey::satPhase))
                                    : SaturationKind::bubblePoint;
    report.format("Saturation pressure : %.2f bar (%s point) at %.2f \u00b0C", psat.toDouble(),
                  kind == SaturationKind::bubblePoint ? "bubble" : "dew", fluid.doubleValue(fluidkey::tsat));
}

// Where each property of each component came from.
void writeComponentSources(LogReport& report, const FluidRecord& fluid)
{
    report.line(QStringLiteral("Component data :"));
    for (const Value& value : fluid.arrayValue(fluidkey::components)) {
        const ComponentRecord component = value.toDictionary();
        report.line(QStringLiteral("%1 : %2")
                        .arg(component.stringValue(componentkey::name), 8)
                        .arg(propertySourcesText(component)));
    }
    // Components whose names match no known species are listed after the sources, with the same
    // note that the editor's McCain field shows.
    if (const QStringList unknown = unknownSpeciesNames(fluid); !unknown.isEmpty())
        report.line(QStringLiteral("Counted as C7+ : %1 (no species of that name is known: calculated as a "
                                   "heavy fraction)")
                        .arg(unknown.join(QStringLiteral(", "))));
}

void writeProvenance(LogReport& report, const FluidRecord& fluid)
{
    report.line(QString::fromLatin1(kProvenanceHeading));
    report.line(QStringLiteral("Equation of state : ") + equationOfStateText(fluid));
    writeComponentSources(report, fluid);
    writeInteractionCoefficients(report, fluid);
    writeSaturationLine(report, fluid);
    // Stock-tank conditions come from constants. The temperature is held in kelvin and printed in
    // °C.
    report.format("Stock-tank conditions : %.2f \u00b0C, %.2f bar, one flash from the feed",
                  units::celsiusOfKelvin(kStockTankTemperature), kStockTankPressure)
        .blankLine();
}

void writeComponentTable(LogReport& report, const FluidRecord& fluid)
{
    using namespace componentkey;
    // Tc and Tb are converted from °C to kelvin for the table, while the other columns print the
    // stored values.
    report.format(kRule);
    report.format("%8s %11s %11s %11s %12s %11s %11s %11s %11s", "    Name", "Tc (K)", "Tb (K)", "Pc (bar)",
                  "Vc (cm3/mol)", "Omega", "Mw (g/mol)", "SG (60/60F)", "Mole %");
    report.format(kRule);
    for (const Value& value : fluid.arrayValue(fluidkey::components)) {
        const ComponentRecord component = value.toDictionary();
        report.format("%8s %11.3f %11.3f %11.3f %12.3f %11.4f %11.2f %11.4f %11.4f",
                      component.stringValue(componentkey::name), units::kelvinOfCelsius(component.doubleValue(tc)),
                      units::kelvinOfCelsius(component.doubleValue(tb)), component.doubleValue(pc),
                      component.doubleValue(vc), component.doubleValue(omega), component.doubleValue(mw),
                      component.doubleValue(sg), component.doubleValue(mole));
    }
    report.format(kRule).blankLine();
}

// The stock tank is flashed with the fluid's own equation of state: its label names it.
QString untranslatedEosLabel(const FluidRecord& fluid)
{
    // "(Non translated SRK EOS)" is 24 characters and gets 10 spaces of padding. With the space
    // before the colon, its colon falls in the same column as the fixed labels below.
    constexpr int kLabelWidth = 34;  // the other methods' labels are as wide
    // An alpha-beta fluid is always labelled Peng-Robinson, whatever its eos key. Any code other
    // than srk is labelled Peng-Robinson too.
    const bool srk = fluidTypeOf(fluid) != FluidType::alphaBeta && getEOSCode(fluid.value(fluidkey::eos)) == EquationOfState::srk;
    return QStringLiteral("(Non translated %1 EOS)").arg(srk ? "SRK" : "Peng-Robinson").leftJustified(kLabelWidth);
}

void writeStockTankLines(LogReport& report, const FluidRecord& fluid)
{
    const Value api0 = fluid.value(fluidkey::apiMethod(ApiMethod::untranslatedEos));
    // Only a string in API0 counts as a tank state; a number there leaves the state empty.
    const QString state = api0.isString() ? api0.toString() : QString();
    // A composition not calculated as it stands, or a calculation that failed, has no stock
    // tank: the values left in the record no longer hold.
    std::optional<QString> why = moleSumAlert(fluid);
    // The mole-sum alert takes precedence, so a fluid that both fails the sum and has a failed
    // flash prints the sum sentence.
    if (!why && state == kFailed)
        why = QStringLiteral("its stock-tank flash failed.");
    if (why) {
        report.format("    Stock tank not calculated: %s", *why).blankLine();
        return;
    }
    // An all-gas tank has no oil, so it gets no API lines. An all-liquid tank prints a liquid GOR
    // line and then its API lines.
    if (state == kAllGas) {
        report.format("    GOR                                     : gas").blankLine();
        return;
    }
    if (state == kAllLiquid) {
        report.format("    GOR                                     : liquid");
    } else {
        const QString gor = stockTankText(fluid.value(fluidkey::gor));
        // The unit is appended only when the GOR is a finite number, so a word or "not calculated"
        // stands without Sm3/Sm3.
        const bool number = fluid.value(fluidkey::gor).isNumber() && std::isfinite(fluid.value(fluidkey::gor).toDouble());
        report.format("    GOR  %s : %s %s", untranslatedEosLabel(fluid), gor, number ? "Sm3/Sm3" : "");
    }
    const auto api = [&](ApiMethod method) { return stockTankText(fluid.value(fluidkey::apiMethod(method))); };
    using enum ApiMethod;
    // The lines follow a fixed order of their own, not the order of the ApiMethod keys.
    report.format("    API\u00b0 %s : %s ", untranslatedEosLabel(fluid), api(untranslatedEos));
    report.format("    API\u00b0 (Montel volume translation)        : %s ", api(montelTranslation));
    report.format("    API\u00b0 (Tovik-Dorvane volume translation)   : %s ", api(tovikDorvaneTranslation));
    report.format("    API\u00b0 (Tovik-Dorvane Mw correlation)       : %s ", api(tovikDorvaneMolarWeight));
    report.format("    API\u00b0 (Standing-Katz method)             : %s ", api(standingKatz));
    report.format("    API\u00b0 (Alani-Kennedy method)             : %s ", api(alaniKennedy)).blankLine();
}

}  // namespace

void writeFluidReport(CLogWindow& log, const FluidRecord& fluid)
{
    writeTitle(log, fluid);
    // The title goes in through RTF editing first, so the CR LF lines collected here land after it
    // when written.
    LogReport report(LogReport::LineEnd::crlf);
    writeModelLines(report, fluid);
    writeProvenance(report, fluid);
    writeComponentTable(report, fluid);
    writeStockTankLines(report, fluid);
    // All collected lines go to the window in one write, after every section has been built.
    log.write(report);
}

void FluidTableEditor::onWriteLog()
{
    // Nothing is written without a selected fluid or when the fluid list is empty.
    if (!hasSelectedFluid() || mFluids.isEmpty())
        return;
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    if (!log->window()->isVisible())
        log->window()->resize(kLogWidth, kLogHeight);
    // showWindow is called before writing, so the report goes into a window that is already in
    // front.
    log->showWindow(this);  // in front, also when on screen under other windows
    writeFluidReport(*log, selectedFluid());
    // The window scrolls to the end so the report just appended is in view.
    log->scrollToEnd();
}

}  // namespace quorvel
