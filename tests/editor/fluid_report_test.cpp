// The fluid report in the log window: the underlined title, the model lines of each fluid
// type, the 105-column component table and the stock-tank lines of each stock-tank state.

#include "support/screen_numbers.h"
#include "support/EditorTestSupport.h"
#include "support/platform_fakes.h"

#include "thermo/VLE.h"
#include "widgets/CLogWindow.h"

#include <QAbstractButton>
#include <QPdfWriter>
#include <QProcess>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Width in characters of the component table: its header, each of its rows and each dashed rule.
// stockTankLines finds the closing rule by a run of exactly this many dashes.
constexpr int kTableWidth = 105;

// Reads back one report at a time. The log window is shared and keeps everything written to it, so
// report() and written() count from the offset saved in start rather than from the start of the
// log.
struct FluidReport : ::testing::Test, EditorFixture
{
    // The shared log window is fetched once for each test. Its text grows with every report
    // written during that test, earlier ones included.
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    // Length of the log's text just before the latest write, and written() returns only what
    // follows it. Tests that call onWriteLog themselves must set it first.
    qsizetype start = 0;

    // The report of the fluid at the row, as lines without their line ends.
    QStringList report(int row)
    {
        // The row is selected and the event loop settled before start is taken. onWriteLog then
        // reports that fluid, and only the text of the report itself lies after the offset.
        editor->selectFluidRow(row);
        settle();
        start = log->text().length();
        editor->tables().onWriteLog();
        // The split accepts CRLF, a lone CR or a lone LF as a line end. The report ends with line
        // ends, so the list ends with empty strings, which the helpers below skip.
        return written().split(QRegularExpression("\r\n|\r|\n"));
    }
    // Plain text without styles, from the saved offset to the end of the log.
    QString written() const { return log->text().plainText().mid(start); }
};

// A CO2 component with temperatures in °C. The report adds 273.15, so Tc 31.05 prints as 304.200 K
// and Tb -78.45 prints as 194.700 K. Mole 50 prints as 50.0000 in the last column.
ComponentRecord carbonDioxide()
{
    return ComponentRecord{{"name", "CO2"}, {"nc", -2},     {"Tc", 31.05},  {"Tb", -78.45}, {"Pc", 73.8},
                           {"Vc", 94.0},    {"omega", 0.225}, {"mw", 44.01}, {"SG", 0.818},  {"mole", 50.0}};
}

// Builds a one-component C1 fluid of the given type and writes each parameter over it in list
// order, so a key listed twice keeps its last value.
FluidRecord modelFluid(const QString& name, FluidType type, const QList<std::pair<QString, Value>>& parameters)
{
    FluidRecord record = fluid(name, {"C1"}, type);
    for (const auto& [key, value] : parameters)
        record.setValue(key, value);
    return record;
}

// The lines between the title and the component table.
QStringList modelLines(const QStringList& lines)
{
    QStringList model;
    for (const QString& line : lines) {
        // Stops at the table's first dashed rule or at the "How the numbers were made" heading,
        // whichever comes first, so only lines above both are kept.
        if (line.startsWith('-') || line.startsWith("How the numbers were made"))
            break;
        // Drops the title line and blank lines. A fluid type that prints no model lines therefore
        // yields an empty list.
        if (!line.contains("Petroleum") && !line.trimmed().isEmpty())
            model << line;
    }
    return model;
}

// The lines after the table's closing rule, without empty ones.
QStringList stockTankLines(const QStringList& lines)
{
    // lastIndexOf picks the closing rule, because the table also has rules just above and just
    // below its header. With no such rule the index is -1, the loop starts at 0 and the whole
    // report is returned.
    const int rules = lines.lastIndexOf(QString(kTableWidth, '-'));
    QStringList tail;
    for (int i = rules + 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            tail << lines[i];
    return tail;
}

TEST_F(FluidReport, TitleIsTheUnderlinedNameInLargerType)
{
    open({fluid("OilA", {"C1"})});
    // Hiding the window first makes the visibility check below depend on the report bringing the
    // window up again.
    log->window()->hide();
    report(0);
    const QString text = written();
    const qsizetype title = text.indexOf("Petroleum : OilA");
    ASSERT_GE(title, 0) << text.toStdString();
    // styleAt takes offsets into the whole log, so each offset found in the written text is
    // shifted by start. The name is found at its first occurrence, the one in the title, and must
    // not carry the underline that "Petroleum" has.
    const auto petroleum = log->text().styleAt(start + title);
    const auto name = log->text().styleAt(start + text.indexOf("OilA"));
    ASSERT_TRUE(petroleum && name);
    EXPECT_TRUE(petroleum->underline);
    EXPECT_EQ(petroleum->pointSize, 15);
    EXPECT_FALSE(name->underline);
    EXPECT_TRUE(log->window()->isVisible());
    // A hidden window comes up at 800 by 400.
    EXPECT_EQ(log->window()->size(), QSize(800, 400));

    // The window is already on screen when it is resized to 500 by 300, and the second report must
    // leave that size alone.
    log->window()->resize(500, 300);
    report(0);
    EXPECT_EQ(log->window()->size(), QSize(500, 300)) << "a window on screen keeps its size";
}

TEST_F(FluidReport, ModelLinesFollowTheFluidType)
{
    // Every fluid gets the same parameters, so the expected lists show which keys each type
    // prints. Alpha-beta lists CO2 but no delta, and gamma lists delta but no CO2. A value with a
    // decimal part prints with four decimals (0.02 as 0.0200), while delta prints as the whole
    // number 5.
    const QList<std::pair<QString, Value>> parameters{
        {"alpha", 0.8}, {"beta", 0.3}, {"CO2", 0.02}, {"N2", 0.015}, {"H2S", 0.001}, {"delta", 5}};
    // The fluids take rows in this order: 0 alpha-beta, 1 user-defined, 2 gamma, 3 carbon numbers.
    open({modelFluid("ab", FluidType::alphaBeta, parameters), modelFluid("user", FluidType::componentList, {}),
          modelFluid("gamma", FluidType::gamma, parameters), modelFluid("expanded", FluidType::carbonNumbers, parameters)});
    EXPECT_EQ(modelLines(report(0)), onScreen((QStringList{"Compositional model : alpha-beta model (Montel, 1993)",
                                                  "              Alpha : 0.8000", "               Beta : 0.3000",
                                                  "                CO2 : 0.0200", "                 N2 : 0.0150",
                                                  "                H2S : 0.0010"})));
    // The user-defined model prints only its model name. The expected line has no decimal mark, so
    // it is compared without onScreen.
    EXPECT_EQ(modelLines(report(1)), QStringList{"Compositional model : user-defined model"});
    EXPECT_EQ(modelLines(report(2)),
              onScreen((QStringList{"Compositional model : gamma model (Behrenbruch and Dedigama, 2007)",
                           "              Alpha : 0.8000", "               Beta : 0.3000", "              Delta : 5",
                           "                 N2 : 0.0150", "                H2S : 0.0010"})));
    // The carbon-number fluid prints no model line at all, although it holds the same parameters
    // as the others.
    EXPECT_EQ(modelLines(report(3)), QStringList{});
}

TEST_F(FluidReport, ComponentTableHasFixedColumnsInKelvin)
{
    FluidRecord oil = fluid("Oil", {"C1"});
    Array components = oil.arrayValue(fluidkey::components);
    // Three rows follow C1: CO2, then copies of CO2's data renamed C7+ and Heavy-end-1. The last
    // three rows therefore carry the same numbers under different names.
    components.append(carbonDioxide());
    ComponentRecord plus = carbonDioxide().copy();
    plus.setValue("name", "C7+");
    components.append(plus);
    ComponentRecord longName = carbonDioxide().copy();
    longName.setValue("name", "Heavy-end-1");
    components.append(longName);
    open({oil});
    const QStringList lines = report(0);

    // The header starts with four spaces before Name, since the name column is right-aligned in 8
    // characters. Asserting an index of at least 1 keeps header - 1 a valid line.
    const int header = lines.indexOf(QRegularExpression("    Name +Tc \\(K\\).*"));
    ASSERT_GE(header, 1);
    const QString rule(kTableWidth, '-');
    // Layout of the table: header-1 and header+1 are rules, header+2 to header+5 are C1, CO2, C7+
    // and Heavy-end-1, and header+6 is the closing rule.
    EXPECT_EQ(lines[header - 1], rule);
    EXPECT_EQ(lines[header + 1], rule);
    EXPECT_EQ(lines[header + 6], rule);
    EXPECT_EQ(lines[header].size(), kTableWidth);
    // Each column ends where its header ends.
    const QList<int> columnEnds{8, 20, 32, 44, 57, 69, 81, 93, 105};
    const QStringList labels{"Name", "Tc (K)", "Tb (K)", "Pc (bar)", "Vc (cm3/mol)", "Omega", "Mw (g/mol)",
                             "SG (60/60F)", "Mole %"};
    for (int i = 0; i < labels.size(); ++i)
        EXPECT_EQ(lines[header].mid(columnEnds[i] - labels[i].size(), labels[i].size()), labels[i]);
    const QString co2 = lines[header + 3];
    EXPECT_EQ(co2.size(), kTableWidth);
    // Checks right alignment. The character just before each end belongs to a value and the one at
    // the end is a blank separator, except at column 105, where the row stops.
    for (int end : columnEnds) {
        EXPECT_NE(co2[end - 1], ' ') << end;
        EXPECT_TRUE(end == kTableWidth || co2[end] == ' ') << end;
    }
    // CO2's critical point is 304.2 K, its sublimation point 194.7 K.
    EXPECT_EQ(co2.split(' ', Qt::SkipEmptyParts),
              onScreen((QStringList{"CO2", "304.200", "194.700", "73.800", "94.000", "0.2250", "44.01", "0.8180", "50.0000"})));
    // A short name is padded on the left. Five spaces before C7+ fill the 8-character name column,
    // and five more before 304.200 fill the 12-character Tc column.
    EXPECT_TRUE(lines[header + 4].startsWith(onScreen("     C7+     304.200"))) << lines[header + 4].toStdString();
    EXPECT_EQ(lines[header + 5], "Heavy-end-1" + co2.mid(8)) << "a longer name pushes its row to the right";
}

// One stock-tank case: a title for the trace, the state given to the tank before the fluid opens,
// and the lines expected after the table.
struct StockTankCase
{
    const char* title;
    StockTankState state;
    QStringList lines;
};

TEST_F(FluidReport, StockTankLinesFollowTheStockTankState)
{
    // Every line starts with four spaces, and the labels are padded so the colons line up. Each
    // API line ends with a space after its value. A gas tank prints no API lines, a liquid one
    // prints a word in place of every number, and a failed flash prints a single line.
    const QList<StockTankCase> cases{
        {"two phases", StockTankState::TwoPhases,
         {"    GOR  (Non translated Peng-Robinson EOS) : 100.00 Sm3/Sm3",
          "    API\u00b0 (Non translated Peng-Robinson EOS) : 30.00 ",
          "    API\u00b0 (Montel volume translation)        : 34.00 ",
          "    API\u00b0 (Tovik-Dorvane volume translation)   : 33.00 ",
          "    API\u00b0 (Tovik-Dorvane Mw correlation)       : 35.00 ",
          "    API\u00b0 (Standing-Katz method)             : 31.00 ",
          "    API\u00b0 (Alani-Kennedy method)             : 32.00 "}},
        {"all gas", StockTankState::Gas, {"    GOR                                     : gas"}},
        {"all liquid", StockTankState::Liquid,
         {"    GOR                                     : liquid",
          "    API\u00b0 (Non translated Peng-Robinson EOS) : Liquid ",
          "    API\u00b0 (Montel volume translation)        : Liquid ",
          "    API\u00b0 (Tovik-Dorvane volume translation)   : Liquid ",
          "    API\u00b0 (Tovik-Dorvane Mw correlation)       : Liquid ",
          "    API\u00b0 (Standing-Katz method)             : Liquid ",
          "    API\u00b0 (Alani-Kennedy method)             : Liquid "}},
        {"failed: the stale gas-oil ratio is not shown", StockTankState::None,
         {"    Stock tank not calculated: its stock-tank flash failed."}},
    };
    for (const StockTankCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Set before open, so the fluid opened in this pass is reported with this state.
        tank.result.state = c.state;
        FluidRecord oil = fluid("Oil", {"C1", "C10"});
        // No expected line contains 123. A stored gas-oil ratio must not reach the report in any
        // state.
        oil.setValue(fluidkey::gor, 123.0);  // left by an earlier calculation
        open({oil});
        const QStringList lines = report(0);
        EXPECT_EQ(stockTankLines(lines), onScreen(c.lines));
        // Checked on the raw text: the report ends with its last line followed by two CRLF pairs.
        // That last line ends in a space, in "gas" or in "failed.".
        EXPECT_TRUE(written().endsWith(" \r\n\r\n") || written().endsWith("gas\r\n\r\n")
                    || written().endsWith("failed.\r\n\r\n"));
        // Each pass opens a document of its own. Dropping the previous one and settling keeps it
        // out of the next case.
        document.reset();
        settle();
    }
}

// A fluid calculated with SRK has its stock tank flashed with SRK: the labels say so.
TEST_F(FluidReport, StockTankLinesNameTheEquationOfStateUsed)
{
    tank.result.state = StockTankState::TwoPhases;
    FluidRecord oil = fluid("Oil", {"C1", "C10"});
    // With SRK as the fluid's equation of state, the stock-tank labels name SRK instead.
    oil.setValue(fluidkey::eos, eosvalue::srk);
    open({oil});
    const QStringList lines = stockTankLines(report(0));
    ASSERT_GE(lines.size(), 2) << lines.join("\n").toStdString();
    // The shorter name is padded with ten extra spaces, since Peng-Robinson has 13 characters and
    // SRK has 3. This keeps the colon in the same column as in the Peng-Robinson labels.
    EXPECT_EQ(lines[0], onScreen("    GOR  (Non translated SRK EOS)           : 100.00 Sm3/Sm3"));
    EXPECT_EQ(lines[1], onScreen("    API\u00b0 (Non translated SRK EOS)           : 30.00 "));
    // Checked over the whole written report, not only its stock-tank lines.
    EXPECT_FALSE(written().contains("Peng-Robinson EOS")) << written().toStdString();
}

TEST_F(FluidReport, KeysNeverComputedPrintAsNotCalculated)
{
    open({fluid("Oil", {"C1"})});
    // The record the document holds for the fluid; the keys removed below are removed from it.
    FluidRecord oil = fluids().at(0).toDictionary();
    editor->selectFluidRow(0);
    settle();
    // Every API method's key and the gas-oil ratio are removed, as if never computed. The report
    // is then written directly rather than through report(), so no selection or settling happens
    // between the removal and the write.
    for (ApiMethod method : kApiMethods)
        oil.remove(fluidkey::apiMethod(method));
    oil.remove(fluidkey::gor);
    // A number kept as the text "42.5" still prints as a number with two decimals.
    oil.setValue(fluidkey::apiMethod(ApiMethod::montelTranslation), "42.5");  // a number kept as text
    start = log->text().length();
    editor->tables().onWriteLog();
    const QStringList tail = stockTankLines(written().split("\r\n"));
    // Seven lines: the GOR line and six API lines, even with every value missing.
    ASSERT_EQ(tail.size(), 7);
    // A missing value prints as "not calculated", followed by the same trailing space that follows
    // a number.
    EXPECT_EQ(tail[0], "    GOR  (Non translated Peng-Robinson EOS) : not calculated ");
    EXPECT_EQ(tail[1], "    API\u00b0 (Non translated Peng-Robinson EOS) : not calculated ");
    EXPECT_EQ(tail[2], onScreen("    API\u00b0 (Montel volume translation)        : 42.50 "));
}

// A composition off 100 % is not calculated: the report says so and why, and prints none of
// the values an earlier calculation left, nor zeros.
TEST_F(FluidReport, ACompositionNotCalculatedSaysWhyInPlaceOfItsStockTank)
{
    FluidRecord oil = fluid("Oil", {"C1", "C10"});
    // Both components at 75 make the mole percents sum to 150.
    for (const Value& c : oil.arrayValue(fluidkey::components))
        c.toDictionary().setValue(componentkey::mole, 75.0);  // 150 %
    open({oil});
    const QStringList lines = stockTankLines(report(0));
    // One line takes the place of the GOR and API lines. It quotes the fluid's name in curly
    // quotes and gives the sum as 150 %.
    ASSERT_EQ(lines.size(), 1) << lines.join("|").toStdString();
    EXPECT_TRUE(lines[0].startsWith("    Stock tank not calculated: The mole percents of \u201cOil\u201d sum to 150 %"))
        << lines[0].toStdString();
    // No "0.00" anywhere after the table: neither the stale values nor zeros in their place.
    EXPECT_FALSE(lines.join("").contains("0.00"));
}

TEST_F(FluidReport, NoSelectedFluidWritesNothingAndTheButtonWrites)
{
    open({fluid("Oil", {"C1"})});
    // Row -1 leaves no fluid selected, and onWriteLog then appends nothing to the log.
    editor->selectFluidRow(-1);
    start = log->text().length();
    editor->tables().onWriteLog();
    EXPECT_EQ(written(), QString());
    editor->selectFluidRow(0);
    settle();
    // The button, found by its object name, writes the report of the selected row. Writing it
    // leaves the fluid's name unchanged.
    editor->control<QAbstractButton>("mLogButton")->click();
    EXPECT_TRUE(written().contains("Petroleum : Oil"));
    EXPECT_EQ(fluids().at(0).toDictionary().stringValue("name"), "Oil");
}

// Printed, the report's 105-column table keeps every column: each title, and each value of a
// row in its order on one line, as pdftotext reads the page back.
TEST_F(FluidReport, PrintedReportKeepsEveryColumnOfTheTable)
{
    // When pdftotext cannot be found on the path, the test fails rather than being skipped.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_FAIL() << "pdftotext is missing: scripts/install-deps installs it";
    FluidRecord oil = fluid("Oil", {"C1"});
    oil.arrayValue(fluidkey::components).append(carbonDioxide());
    open({oil});
    // Clearing the log makes the printed page hold only this report.
    log->clearText();
    report(0);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        log->printTo(&writer);
    }
    QProcess pdftotext;
    // -layout keeps printed columns side by side, so a table row is read back as one line. "-"
    // sends the text to standard output.
    pdftotext.start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished());
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Each column title must appear somewhere in the text; which line it is on is not checked.
    for (const char* title : {"Name", "Tc (K)", "Tb (K)", "Pc (bar)", "Vc (cm3/mol)", "Omega", "Mw (g/mol)",
                              "SG (60/60F)", "Mole %"})
        EXPECT_TRUE(text.contains(title)) << title << " in\n" << text.toStdString();
    // The nine CO2 values must appear in column order, separated by one or more spaces. Each
    // escaped dot in the pattern is replaced by the locale's decimal mark, itself escaped, so a
    // locale that writes 304,200 still matches.
    const QRegularExpression co2Row(
        QStringLiteral("CO2 +304\\.200 +194\\.700 +73\\.800 +94\\.000 +0\\.2250 +44\\.01 +0\\.8180 +50\\.0000")
            .replace(QStringLiteral("\\."), QRegularExpression::escape(QLocale().decimalPoint())));
    EXPECT_TRUE(co2Row.match(text).hasMatch()) << text.toStdString();
}

}  // namespace

namespace {

// The generalised coefficient of two hydrocarbons, Gao, Robinson, Mohamed, Bressler and
// Stapleton, Fluid Phase Equilibria 74 (1992) 85: 1 - (2 sqrt(Tci Tcj) / (Tci + Tcj))^Zcij,
// Zcij the mean critical compressibility factor.
double gaoKij(const ComponentRecord& i, const ComponentRecord& j)
{
    // Critical compressibility Zc = Pc Vc / (R Tc) in SI units. Pc in bar times 1e5 gives Pa, Vc
    // in cm3/mol times 1e-6 gives m3/mol, Tc in °C plus 273.15 gives K, and R is 8.314472 J/(mol
    // K).
    const auto zc = [](const ComponentRecord& c) {
        return c.doubleValue("Pc") * 1e5 * c.doubleValue("Vc") * 1e-6 / (8.314472 * (c.doubleValue("Tc") + 273.15));
    };
    const double ti = i.doubleValue("Tc") + 273.15;
    const double tj = j.doubleValue("Tc") + 273.15;
    // The base 2 sqrt(ti tj)/(ti + tj) never exceeds 1. Equal critical temperatures make it
    // exactly 1 and the result 0 for any Zc, and the further apart the two temperatures, the
    // larger the coefficient.
    return 1 - std::pow(2 * std::sqrt(ti * tj) / (ti + tj), (zc(i) + zc(j)) / 2);
}

// The fifth SPE comparative solution project's oil (Killough and Kossack, 1987): C1 50, C3 3,
// C6 7, C10 20, C15 15, C20 5 mole %, bubble point at 160 °F. Its report names the equation of
// state, where each component's data come from, the interaction coefficients and their source,
// the saturation pressure with its temperature and the stock-tank conditions.
TEST_F(FluidReport, SaysHowItsNumbersWereMade)
{
    FluidRecord oil = fluid("SPE5 oil", {"C1", "C3", "C6", "C10", "C15", "C20"});
    // Mole percents in component order, summing to 100.
    const QList<double> moles{50, 3, 7, 20, 15, 5};
    Array components = oil.arrayValue(fluidkey::components);
    for (int i = 0; i < moles.size(); ++i)
        components.at(i).toDictionary().setValue("mole", moles[i]);
    Dictionary c10 = components.at(3).toDictionary();
    // The correlation replaces C10's Tc, Pc, Vc and Tb. The C10 source line below lists these
    // apart from the Mw, SG and omega it keeps from the carbon-number data.
    ASSERT_TRUE(applyCorrelation(c10, CorrelationCode::riaziDaubert));
    // Stored before opening. The expected pressure is taken from the record after opening and
    // printed with two decimals, while the temperature is expected exactly as stored.
    oil.setValue(fluidkey::tsat, 71.11);
    oil.setValue(fluidkey::psat, 158.72);
    oil.setValue(fluidkey::satPhase, code_number(SaturationKind::bubblePoint));
    open({oil});
    const QStringList lines = report(0);
    const QString text = lines.join('\n');

    EXPECT_TRUE(lines.contains("Equation of state : Peng-Robinson (Peng and Robinson, 1976), no volume translation"))
        << text.toStdString();
    EXPECT_TRUE(lines.contains("      C1 : built-in data of C1 (Mw, SG, Tc, Pc, Vc, omega, Tb)")) << text.toStdString();
    EXPECT_TRUE(lines.contains("     C10 : Jianzhong (carbon number) (Mw, SG, omega); Riazi-Daubert (Tc, Pc, Vc, Tb)"))
        << text.toStdString();
    EXPECT_TRUE(lines.contains("     C20 : Jianzhong (carbon number) (Mw, SG, Tc, Pc, Vc, omega, Tb)"))
        << text.toStdString();
    // The saturation point the editor holds for the fluid once it has calculated it.
    const Dictionary shown = fluids().at(0).toDictionary();
    EXPECT_TRUE(lines.contains(onScreen(QString::asprintf("Saturation pressure : %.2f bar (bubble point) at 71.11 \u00b0C",
                                                          shown.doubleValue(fluidkey::psat)))))
        << text.toStdString();
    EXPECT_TRUE(lines.contains(onScreen("Stock-tank conditions : 15.55 \u00b0C, 1.00 bar, one flash from the feed")))
        << text.toStdString();

    // The matrix below the diagonal, a row per component from the second, read back.
    const int heading = lines.indexOf(QRegularExpression("^Interaction coefficients kij : Gao et al. \\(1992\\).*"));
    ASSERT_GE(heading, 0) << text.toStdString();
    QList<QList<double>> kij;
    for (int row = 1; row < 6; ++row) {
        const QStringList fields = lines.value(heading + row).split(' ', Qt::SkipEmptyParts);
        ASSERT_EQ(fields.size(), row + 1) << lines.value(heading + row).toStdString();
        QList<double> values;
        for (const QString& field : fields.mid(1))
            values << screenNumber(field);
        kij << values;
    }
    const auto at = [&](int i) { return components.at(i).toDictionary(); };
    // A tolerance of 5e-5 allows for a value rounded to four decimals.
    EXPECT_NEAR(kij[0][0], gaoKij(at(1), at(0)), 5e-5);  // C3-C1
    EXPECT_NEAR(kij[1][0], gaoKij(at(2), at(0)), 5e-5);  // C6-C1
    EXPECT_NEAR(kij[1][1], gaoKij(at(2), at(1)), 5e-5);  // C6-C3
    EXPECT_GT(kij[1][0], 0.005) << "a real coefficient, not a zero";
    // kij[3] is C15's row with four values and kij[4] is C20's row with five. j running to 3
    // checks both rows against C1, C3, C6 and C10, so C20-C15 is not checked.
    for (int j = 0; j < 4; ++j) {  // C15 and C20 are heavier than 160 g/mol
        EXPECT_EQ(kij[3][j], 0) << j;
        EXPECT_EQ(kij[4][j], 0) << j;
    }
}

// Each property is reported with where it came from, whatever else the component holds: a value
// typed over built-in data, typed heavy components, a component renamed that kept another
// species' data, a correlation set whose members give different properties. The table's Corr.
// column says the same.
TEST_F(FluidReport, NamesTheSourceOfEachProperty)
{
    open({fluid("Typed oil", {"C1", "C2", "C10", "C15", "C20"})});
    RecordingAlertService alerts;
    const auto componentAt = [this](int row) {
        return ComponentRecord(fluids().at(0).toDictionary().arrayValue(fluidkey::components).at(row).toDictionary());
    };
    ComponentRecord c1 = componentAt(0);
    // Pc typed over C1's built-in data: C1's source line ends in "typed (Pc)", while its other
    // properties stay built-in.
    editor->tables().setComponent(c1, 46.043, componentkey::pc);
    ComponentRecord c2 = componentAt(1);
    editor->tables().setComponent(c2, 48.9, componentkey::pc);
    alerts.queueResponse(AlertResponse::Default);  // keep C2's properties under the new name
    // The component is renamed CO2 and keeps C2's data, so its source line still names C2's
    // built-in data.
    editor->tables().renameComponent(c2, "CO2", CorrelationCode::jianzhong0);
    ASSERT_EQ(alerts.alerts().size(), 1);
    ComponentRecord c10 = componentAt(2);
    // All five critical properties are typed over C10, leaving only Mw and SG from the
    // carbon-number correlation.
    for (const auto& [key, value] : {std::pair{componentkey::tc, 350.0}, {componentkey::pc, 21.0},
                                     {componentkey::vc, 600.0}, {componentkey::omega, 0.49}, {componentkey::tb, 170.0}})
        editor->tables().setComponent(c10, value, key);
    ComponentRecord c20 = componentAt(4);
    ASSERT_TRUE(applyCorrelation(c20, CorrelationCode(103)));  // Winn, then Edmister
    settle();
    // Both assertions check that the rename and the typed Pc reached the record before the report
    // is written.
    ASSERT_EQ(componentAt(1).stringValue(componentkey::name), "CO2");
    ASSERT_EQ(componentAt(0).doubleValue(componentkey::pc), 46.043);

    const QStringList lines = report(0);
    const QString text = lines.join('\n');
    EXPECT_TRUE(lines.contains("      C1 : built-in data of C1 (Mw, SG, Tc, Vc, omega, Tb); typed (Pc)"))
        << text.toStdString();
    EXPECT_TRUE(lines.contains("     CO2 : built-in data of C2 (Mw, SG, Tc, Vc, omega, Tb); typed (Pc)"))
        << text.toStdString();
    EXPECT_TRUE(lines.contains("     C10 : Jianzhong (carbon number) (Mw, SG); typed (Tc, Pc, Vc, omega, Tb)"))
        << text.toStdString();
    EXPECT_TRUE(lines.contains("     C15 : Jianzhong (carbon number) (Mw, SG, Tc, Pc, Vc, omega, Tb)"))
        << text.toStdString();
    EXPECT_TRUE(lines.contains("     C20 : Jianzhong (carbon number) (Mw, SG, Vc); Winn (Tc, Pc, Tb); Edmister (omega)"))
        << text.toStdString();

    const QAbstractItemModel* table = editor->componentsView()->model();
    int corr = 0;
    // The Corr. column is found by its header text. If it is missing, the loop ends at columnCount
    // and the assertion stops the test.
    while (corr < table->columnCount() && table->headerData(corr, Qt::Horizontal).toString() != "Corr.")
        ++corr;
    ASSERT_LT(corr, table->columnCount());
    EXPECT_EQ(table->index(0, corr).data().toString(), "built-in data of C1 (Mw, SG, Tc, Vc, omega, Tb); typed (Pc)");
    EXPECT_EQ(table->index(4, corr).data().toString(),
              "Jianzhong (carbon number) (Mw, SG, Vc); Winn (Tc, Pc, Tb); Edmister (omega)");
    // The tooltip carries the same full text as the cell.
    EXPECT_EQ(table->index(4, corr).data(Qt::ToolTipRole).toString(), table->index(4, corr).data().toString())
        << "read whole where the column is too narrow";
}

// A file of an older version keeps no sources: a property its name and correlation give is
// reported from them, any other as not recorded, never from the correlation alone.
TEST_F(FluidReport, AnOlderRecordWithoutSourcesIsReportedFromWhatItsDataMatch)
{
    FluidRecord old = fluid("Old oil", {"C1", "C10"});
    // Removing the sources key leaves no component with a record of where its properties came
    // from.
    for (const Value& element : old.arrayValue(fluidkey::components))
        element.toDictionary().remove(componentkey::sources);
    Dictionary c10 = old.arrayValue(fluidkey::components).at(1).toDictionary();
    // C10's Tc no longer matches what its name and correlation give, so only that property is
    // reported as not recorded. C1's data all match its built-in data.
    c10.setValue(componentkey::tc, 350.0);  // typed in an older version
    open({old});
    const QStringList lines = report(0);
    const QString text = lines.join('\n');
    EXPECT_TRUE(lines.contains("      C1 : built-in data of C1 (Mw, SG, Tc, Pc, Vc, omega, Tb)")) << text.toStdString();
    EXPECT_TRUE(lines.contains("     C10 : Jianzhong (carbon number) (Mw, SG, Pc, Vc, omega, Tb); not recorded (Tc)"))
        << text.toStdString();
}

// A component whose name names no species ("O2") is calculated as a heavy fraction: the McCain
// class and the report say that it counts in the C7+.
TEST_F(FluidReport, AComponentOfNoKnownSpeciesIsSaidToCountAsC7plus)
{
    FluidRecord air = fluid("With O2", {"C1", "O2"});
    open({air});
    editor->selectFluidRow(0);
    settle();
    // The McCain class field names the unknown species in a note after the class.
    const QString mcCain = editor->control<QLineEdit>("mMcCainType")->text();
    EXPECT_TRUE(mcCain.endsWith("(O2 counted as C7+)")) << mcCain.toStdString();
    // The text starts with the class that getMcCainFluidType gives for the same record.
    EXPECT_TRUE(mcCain.startsWith(getMcCainFluidType(fluids().at(0).toDictionary()))) << mcCain.toStdString();
    EXPECT_TRUE(editor->control<QLineEdit>("mMcCainType")->toolTip().contains("heavy fraction"));
    const QStringList lines = report(0);
    EXPECT_TRUE(lines.contains("Counted as C7+ : O2 (no species of that name is known: calculated as a heavy fraction)"))
        << lines.join('\n').toStdString();

    // A second document whose components are all known species gets no note.
    open({fluid("Light", {"C1", "C2"})});
    editor->selectFluidRow(0);
    settle();
    EXPECT_FALSE(editor->control<QLineEdit>("mMcCainType")->text().contains("counted")) << "known species only";
}

}  // namespace
