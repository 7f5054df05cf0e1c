// The phase-diagram document handed on: its report as text, HTML (parsed by xmllint), LaTeX
// (compiled by pdflatex and read back by pdftotext) and printed with its plot, every number read
// back against the records or worked out apart; the line each calculation writes into the log;
// the Log buttons' reports; and the plot of three isochores, two trapping lines and two aqueous
// isopleths, whose curves a reader tells apart and whose labels no curve crosses (rendered into
// phase_diagram_report_*.png to be looked at).

#include "support/AppTestSupport.h"
#include "support/screen_numbers.h"
#include "calc/support/PublishedSpe5.h"
#include "plot/support/PaintRecorder.h"

#include "app/CPhaseDiagDocument.h"
#include "app/CPhaseDiagView.h"
#include "app/CPhaseDiagWindow.h"
#include "app/DocumentTypes.h"
#include "app/InclusionExports.h"
#include "app/PhaseDiagramExports.h"
#include "app/RecordDrawings.h"
#include "app/Version.h"
#include "calc/AqueousMethane.h"
#include "characterisation/Correlations.h"
#include "platform/ActionNames.h"
#include "platform/FileChooser.h"
#include "plot/CDrawPlotView.h"
#include "plot/CGraphCurve.h"
#include "plot/CurvePalettes.h"
#include "plot/PlotDrawing.h"
#include "plot/PlotFrame.h"
#include "widgets/CLogWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLineF>
#include <QMouseEvent>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Reads a whole file as UTF-8; a file that cannot be opened gives an empty string, so a report
// that was never written fails the tests' emptiness checks instead of stopping the run.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The outcome of one external program: its exit code, or -1 when it did not end normally (a
// crash), and everything it wrote to standard output.
struct ProcessResult
{
    int exitCode;
    QString output;
};

// Runs a program in the given folder and waits up to two minutes for it; only standard output is
// kept, so error text the tools write elsewhere never reaches the failure messages.
ProcessResult run(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput())};
}

// Formats a number with two decimals, as the reports print them, so expectations compare printed
// text rather than values: 3.14159 gives "3.14".
QString two(double value) { return QString::asprintf("%.2f", value); }

// The document every test reads: the SPE5 oil with its published constants and interaction
// coefficients, its envelope, three isochores on its bubble-point branch, trapping lines on two
// of them and two brines' isopleths, the first saturated on the first isochore.
struct PhaseDiagramReportTest : ::testing::Test, AppFixture
{
    // Held for the whole test so the app's panels are recorded rather than shown.
    RecordingPanels panels;
    // Null until a test makes or opens its document; the destructor relies on this to know whether
    // there is anything to mark unchanged.
    CPhaseDiagDocument* document = nullptr;
    // In the order they were calculated, homogenising at 60, 100 and 140 °C, and so named FI-1,
    // FI-2 and FI-3.
    std::vector<IsochorPtr> isochores;
    // The trapping lines on FI-1 and FI-2, in that order.
    std::vector<TrappingLinePtr> lines;

    void makeDocument()
    {
        document = shownDocumentOfType<CPhaseDiagDocument>(DocumentTypes::PhaseDiagram);
        // The log is cleared before any calculation, so the log test counts only the lines this
        // setup writes.
        CLogWindow::sharedLogWindowCtroller()->clearText();
        document->calculateImmiscibilityLoop(spe5Oil(true));
        // Every later step needs exactly one diagram; on failure the app's alerts explain why the
        // envelope was not made.
        ASSERT_EQ(document->phaseDiagrams().size(), 1u) << alerts.messages().join("|").toStdString();
        const PhaseDiagramPtr diagram = document->phaseDiagrams().front();
        // Numbers the isochores from 1, giving FI-1 to FI-3 in step with the temperatures.
        int n = 0;
        for (const double Th : {60.0, 100.0, 140.0}) {  // the shipped example's inclusions
            IsochorPtr onePhase;
            const QString name = QStringLiteral("FI-%1").arg(++n);
            ASSERT_TRUE(document->calculateIsochor(diagram, Dictionary{{"name", name}}, Th, Homogenisation::toLiquid,
                                                   &onePhase, 0))
                << alerts.messages().join("|").toStdString();
            isochores.push_back(onePhase);
        }
        // Trapping lies 30 °C above FI-1's homogenisation temperature and 40 °C above FI-2's, so
        // with Th 60 and 100 °C the traps are near 90 and 140 °C, and the two lines differ.
        for (std::size_t i = 0; i < 2; ++i) {
            const TrappingLinePtr line = document->addTrappingLineTo(isochores[i], isochores[i]->Th() + 30 + 10 * i);
            ASSERT_TRUE(line);
            lines.push_back(line);
        }
        // A brine saturated on the first isochore halfway up, and a saltier one.
        const Temperature T0 = Temperature::fromCelsius(isochores[0]->Th() + 40);
        // The first isochore's pressure 40 °C above its homogenisation; the methane that a 1
        // mol/kg NaCl brine dissolves at that temperature and pressure makes a brine whose
        // isopleth meets FI-1 there.
        const std::optional<Pressure> P0 = isochores[0]->homogeneousPressure(T0);
        ASSERT_TRUE(P0);
        const Outcome<double> dissolved = aqueous::methaneSolubility(T0, *P0, 1);
        ASSERT_TRUE(dissolved);
        ASSERT_TRUE(document->calculateAqueousIsopleth(dissolved.value(), 1));
        // The second brine, 0.05 mol/kg methane in 3 mol/kg NaCl, gives a second isopleth for the
        // curve-colour checks.
        ASSERT_TRUE(document->calculateAqueousIsopleth(0.05, 3));
        QWidget* window = document->windowControllers().front()->window();
        // A fixed window size keeps the plot's pixel layout, label placement and rendered images
        // the same from run to run.
        window->resize(900, 650);
        settle();
    }
    // The File menu's item of the action, enabled on the document's window, chosen.
    void choose(const QString& action)
    {
        QWidget* window = document->windowControllers().front()->window();
        QAction* item = menuItem(window, action);
        ASSERT_NE(item, nullptr) << action.toStdString();
        ASSERT_TRUE(validateMenuItem(item, window)) << action.toStdString() << " enabled";
        ASSERT_TRUE(sendAction(item, window));
        settle();
    }
    // Assumes the document's first window controller is a CPhaseDiagWindow, as made for this
    // document type.
    CPhaseDiagView* view() const
    {
        return static_cast<CPhaseDiagWindow*>(document->windowControllers().front().get())->plotView();
    }
    // Marks a document that was made as unchanged, so it is left with no unsaved edits when the
    // test ends.
    ~PhaseDiagramReportTest() override
    {
        if (document)
            document->updateChangeCount(Document::ChangeCleared);
    }
};

// The highest pressure and temperature among the ordinary points of the diagram's branches,
// found here apart from the program's own search.
std::pair<DiagramPoint, DiagramPoint> extremesOf(const CPhaseDiagram& diagram)
{
    // Pressure starts at -1 bar and temperature at -1000 °C, so the first counted point replaces
    // both; comparisons are strict, so on a tie the first point met is kept.
    DiagramPoint bar{0, -1}, therm{-1000, 0};
    for (const IsoplethPtr& branch : {diagram.liquidIsopleth(), diagram.vapourIsopleth()})
        for (const IsoplethPointPtr& point : branch->points())
            if (point && point->skip() == 0) {
                if (point->P() > bar.bar)
                    bar = {point->T(), point->P()};
                if (point->T() > therm.celsius)
                    therm = {point->T(), point->P()};
            }
    return {bar, therm};
}

TEST_F(PhaseDiagramReportTest, TheTextReportHandsOnEveryTrappingPressure)
{
    makeDocument();
    // Queued before the export so the save chooser answers with this path.
    chooser.queuePath(path("report.txt"));
    choose(actionname::exportToASCII);
    ASSERT_TRUE(alerts.alerts().isEmpty()) << alerts.messages().join("|").toStdString();
    const QString text = readText(path("report.txt"));
    ASSERT_FALSE(text.isEmpty());
    const QStringList lines = text.split('\n');
    const PhaseDiagramPtr diagram = document->phaseDiagrams().front();

    EXPECT_TRUE(text.contains("Quorvel (" + ApplicationVersion + ")")) << text.toStdString();
    EXPECT_TRUE(QRegularExpression("Produced at: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d").match(text).hasMatch());
    EXPECT_TRUE(text.contains("Fluid: SPE5 oil"));
    EXPECT_TRUE(text.contains("Equation of state        : Peng-Robinson (Peng and Robinson, 1976)")) << text.toStdString();
    EXPECT_TRUE(text.contains("Typed kij                : C1-C3 0.0000")) << text.toStdString();
    EXPECT_TRUE(text.contains("C1-C15 0.0500")) << text.toStdString();
    // 40 mole % heavier than C6: C10 20, C15 15, C20 5, of mean molar weight (20 * 142.29 + 15 * 206 + 5 * 282) / 40.
    const QRegularExpressionMatch heavy = QRegularExpression("C7\\+ +: 40\\.00 mole %, Mw ([0-9.]+) g/mol").match(text);
    ASSERT_TRUE(heavy.hasMatch()) << text.toStdString();
    EXPECT_NEAR(heavy.captured(1).toDouble(), (20 * 142.29 + 15 * 206.0 + 5 * 282.0) / 40, 0.006);
    // Found independently of the program's own search, then printed with two decimals for
    // comparison with the report's lines.
    const auto [cricondenbar, cricondentherm] = extremesOf(*diagram);
    EXPECT_TRUE(text.contains(QStringLiteral("Cricondenbar             : %1 \u00b0C, %2 bar")
                                  .arg(two(cricondenbar.celsius), two(cricondenbar.bar))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Cricondentherm           : %1 \u00b0C, %2 bar")
                                  .arg(two(cricondentherm.celsius), two(cricondentherm.bar))))
        << text.toStdString();
    // The critical point the plot marks.
    ASSERT_TRUE(criticalPoint(*diagram));
    // The critical point's x is read as °C and its y as bar, as the report prints it.
    EXPECT_TRUE(text.contains(QStringLiteral("Critical point           : %1 \u00b0C, %2 bar")
                                  .arg(two(criticalPoint(*diagram)->getX()), two(criticalPoint(*diagram)->getY()))))
        << text.toStdString();

    for (std::size_t i = 0; i < isochores.size(); ++i) {
        const IsochorPtr& isochor = isochores[i];
        // Each row is matched as a line of its own because ^ and $ anchor to the whole string
        // here; the numbers are escaped so that their decimal point matches only a point.
        const QRegularExpression row(QStringLiteral("^    FI-%1 +%2 +liquid +%3$")
                                         .arg(i + 1)
                                         .arg(QRegularExpression::escape(two(isochor->Th())),
                                              QRegularExpression::escape(two(isochor->Ph()))));
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return row.match(line).hasMatch(); }))
            << "FI-" << i + 1 << " in\n" << text.toStdString();
    }
    // Each trapping line's temperature and pressure must appear exactly as two-decimal text.
    for (const TrappingLinePtr& line : this->lines)
        EXPECT_TRUE(text.contains(QStringLiteral("Trapping line : %1 \u00b0C, %2 bar").arg(two(line->trapCelsius()), two(line->Ptrap()))))
            << text.toStdString();

    // The first brine meets the first isochore where the isochore's pressure is the brine's
    // saturation pressure, worked out here from the two curves.
    const AqueousIsoplethPtr brine = document->aqueousIsopleths().front();
    // Searched from FI-1's homogenisation temperature; where the isochore gives no positive
    // pressure the curve has no point, so the search gets none rather than a meaningless pressure.
    const Outcome<aqueous::IsoplethPoint> met = aqueous::crossing(
        [this](Temperature T) -> std::optional<Pressure> {
            if (isochores[0]->getPressure(T.celsius(), nullptr) <= 0)
                return std::nullopt;
            return isochores[0]->homogeneousPressure(T);
        },
        Temperature::fromCelsius(isochores[0]->Th()), brine->methane, brine->nacl);
    ASSERT_TRUE(met);
    // The brine's methane is printed with four decimals and its NaCl fixed at 1.0000 mol/kg, as
    // made in makeDocument.
    EXPECT_TRUE(text.contains(QStringLiteral("%1 : CH4 %2 mol/kg, NaCl 1.0000 mol/kg")
                                  .arg(brine->name, QString::asprintf("%.4f", brine->methane))))
        << text.toStdString();
    // The crossing found here must be the one the report gives for FI-1, rounded to two decimals.
    EXPECT_TRUE(text.contains(QStringLiteral("meets SPE5 oil : FI-1 at %1 \u00b0C, %2 bar").arg(two(met->T.celsius()), two(met->P.bar()))))
        << text.toStdString();
    EXPECT_TRUE(text.contains("How the numbers were made"));
}

TEST_F(PhaseDiagramReportTest, TheHtmlPageParsesWithItsPlotAndTheLaTeXReportCompiles)
{
    // Missing tools fail the test rather than skip it, so a machine without them cannot pass
    // silently.
    if (QStandardPaths::findExecutable("pdflatex").isEmpty() || QStandardPaths::findExecutable("xmllint").isEmpty()
        || QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_FAIL() << "pdflatex, pdftotext or xmllint is missing: scripts/install-deps installs them";
    makeDocument();
    std::vector<QString> reportOpened;
    // Opening a report is replaced by recording its path; both exports are expected to open one,
    // and the opener is reset at the end.
    InclusionExports::setReportOpener([&](const QString& opened) { reportOpened.push_back(opened); });

    chooser.queuePath(path("page.html"));
    choose(actionname::exportToHTML);
    ASSERT_TRUE(alerts.alerts().isEmpty()) << alerts.messages().join("|").toStdString();
    // xmllint's HTML parser exits with zero only when the page parses without error.
    const ProcessResult parsed = run("xmllint", {"--html", "--noout", "page.html"}, path(""));
    EXPECT_EQ(parsed.exitCode, 0);
    // The first image's source is a path relative to the export folder, and must load as a
    // non-empty image.
    const ProcessResult image = run("xmllint", {"--html", "--xpath", "string(//img/@src)", "page.html"}, path(""));
    ASSERT_FALSE(image.output.isEmpty());
    EXPECT_TRUE(QImage(path(image.output.trimmed())).width() > 0) << image.output.toStdString();
    // The first table after a heading lists one isochore per row, with its name in the first cell;
    // their names in order must be FI-1, FI-2, FI-3.
    const ProcessResult isochoreRows =
        run("xmllint", {"--html", "--xpath", "//h3/following-sibling::table[1]//tr/td[1]/text()", "page.html"}, path(""));
    EXPECT_EQ(isochoreRows.output.simplified(), "FI-1 FI-2 FI-3");
    // The fifth cell of that table's second row must hold FI-1's trapping point, in the same form
    // as the text report.
    const ProcessResult trapping =
        run("xmllint", {"--html", "--xpath", "string(//h3/following-sibling::table[1]//tr[2]/td[5])", "page.html"}, path(""));
    EXPECT_EQ(trapping.output.trimmed(),
              QStringLiteral("%1 \u00b0C, %2 bar").arg(two(lines[0]->trapCelsius()), two(lines[0]->Ptrap())));

    // The chosen path names a folder; the test expects latex.tex inside it and compiles it there.
    chooser.queuePath(path("latex"));
    choose(actionname::exportToLaTeX);
    ASSERT_TRUE(alerts.alerts().isEmpty()) << alerts.messages().join("|").toStdString();
    const QString folder = path("latex");
    // nonstopmode with halt-on-error makes pdflatex stop with a non-zero exit at the first error
    // instead of waiting for input; the last 2000 characters of its output are shown on failure.
    const ProcessResult latex = run("pdflatex", {"-interaction=nonstopmode", "-halt-on-error", "latex.tex"}, folder);
    ASSERT_EQ(latex.exitCode, 0) << latex.output.right(2000).toStdString();
    // simplified() collapses line breaks and runs of spaces, so phrases split across PDF lines
    // still match.
    const QString read = run("pdftotext", {"-enc", "UTF-8", "latex.pdf", "-"}, folder).output.simplified();
    EXPECT_TRUE(read.contains("Phase diagrams of document")) << read.toStdString();
    EXPECT_TRUE(QRegularExpression("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d").match(read).hasMatch()) << "the date";
    EXPECT_TRUE(read.contains("Quorvel (" + ApplicationVersion + ")"));
    for (const TrappingLinePtr& line : lines)
        EXPECT_TRUE(read.contains(two(line->Ptrap()) + " bar")) << read.toStdString();
    for (const IsochorPtr& isochor : isochores)
        EXPECT_TRUE(read.contains(two(isochor->Th()))) << read.toStdString();
    EXPECT_TRUE(read.contains("C1-C15 0.0500")) << read.toStdString();
    // One opened report from the HTML export and one from the LaTeX export.
    EXPECT_EQ(reportOpened.size(), 2u);
    InclusionExports::setReportOpener(nullptr);
}

// A report whose file would have a longer name than its folder allows is refused saying so,
// before any of its files, figures or folder is written.
TEST_F(PhaseDiagramReportTest, ANameTooLongForItsFolderIsRefusedBeforeAnythingIsWritten)
{
    makeDocument();
    std::vector<QString> reportOpened;
    InclusionExports::setReportOpener([&](const QString& opened) { reportOpened.push_back(opened); });
    // The longest name the temporary folder's file system allows; more than 20 keeps the test
    // names well clear of zero-length edge cases.
    const int longest = longestFileName(path(""));
    ASSERT_GT(longest, 20);
    // Listing the folder beforehand lets the test prove that neither refusal left a file or folder
    // behind.
    const QStringList before = QDir(path("")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    chooser.queuePath(path(QString(longest - 2, QLatin1Char('f'))));  // its report would be longest + 2 bytes
    choose(actionname::exportToLaTeX);
    // A name of longest - 2 characters plus ".html" is longest + 3 bytes.
    chooser.queuePath(path(QString(longest - 2, QLatin1Char('p'))));  // ".html" makes it too long
    choose(actionname::exportToHTML);
    ASSERT_EQ(alerts.alerts().size(), 2) << alerts.messages().join(" | ").toStdString();
    // Both refusals must name the folder's limit, so the user learns how long a name may be.
    for (const Alert& alert : alerts.alerts())
        EXPECT_TRUE(alert.message.contains(QStringLiteral("longer than the %1 bytes").arg(longest)))
            << alert.message.toStdString();
    EXPECT_TRUE(reportOpened.empty());
    EXPECT_EQ(QDir(path("")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before) << "nothing written";
    InclusionExports::setReportOpener(nullptr);
}

// Print lays out the report with the plot: the text of the report, and the plot's axis titles.
TEST_F(PhaseDiagramReportTest, PrintLaysOutTheReportWithThePlot)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_FAIL() << "pdftotext is missing: scripts/install-deps installs poppler-utils";
    makeDocument();
    // The print panel sends printing to this PDF and counts how many times printing ran.
    PdfPrintPanel printing(path("printed.pdf"));
    document->printDocument();
    ASSERT_EQ(printing.runs, 1);
    const QString read = run("pdftotext", {"-enc", "UTF-8", "printed.pdf", "-"}, path("")).output.simplified();
    EXPECT_TRUE(read.contains("Phase diagrams of document")) << read.toStdString();
    for (const TrappingLinePtr& line : lines)
        EXPECT_TRUE(read.contains(two(line->Ptrap()) + " bar")) << read.toStdString();
    QDir().mkpath("renders");
    // Renders only the first page at 60 dpi; -singlefile leaves the page number out of the PNG's
    // name, and a failed render shows as a null image below.
    run("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", path("printed.pdf"),
                     QDir::current().absoluteFilePath("phase_diagram_report_printout")},
        path(""));
    // The plot, below the heading's table and above the fluid's, lies within the paper: beside it
    // the page's right edge is blank paper.
    const QImage page("phase_diagram_report_printout.png");
    ASSERT_FALSE(page.isNull());
    int marked = 0;
    // Scans the rightmost fortieth of the page, from a tenth to half of its height: on a
    // 500-pixel-wide page, columns 488 to 499; any pixel darker than lightness 240 counts as ink.
    for (int x = page.width() - page.width() / 40; x < page.width(); ++x)
        for (int y = page.height() / 10; y < page.height() / 2; ++y)
            marked += QColor(page.pixel(x, y)).lightness() < 240 ? 1 : 0;
    EXPECT_EQ(marked, 0) << "the plot reaches into the right margin";
}

// An envelope, an isochore and a trapping calculation each write one line: what was
// calculated, of which fluid, with which equation; the Log buttons' reports follow.
TEST_F(PhaseDiagramReportTest, EachCalculationWritesWhatItMadeWithWhichFluidAndEquation)
{
    makeDocument();
    const QString log = CLogWindow::sharedLogWindowCtroller()->text().plainText();
    // Counts log lines that start with the given text and also name the fluid in curly quotes and
    // the Peng-Robinson equation; each true test adds one.
    const auto linesStarting = [&log](const QString& start) {
        int count = 0;
        for (const QString& line : log.split('\n'))
            count += line.startsWith(start) && line.contains("\u201cSPE5 oil\u201d") && line.contains("Peng-Robinson");
        return count;
    };
    // One envelope, three isochores and two trapping lines, exactly as makeDocument calculated
    // them after clearing the log.
    EXPECT_EQ(linesStarting("Phase envelope of"), 1) << log.toStdString();
    EXPECT_EQ(linesStarting("Isochor \u201cSPE5 oil : FI-"), 3) << log.toStdString();
    EXPECT_EQ(linesStarting("Trapping line on the isochore"), 2) << log.toStdString();
    EXPECT_TRUE(log.contains(onScreen(QStringLiteral("%1 \u00b0C, %2 bar.").arg(two(lines[0]->trapCelsius()), two(lines[0]->Ptrap())))))
        << log.toStdString();

    // Cleared again so the text read next is the isochore report alone.
    CLogWindow::sharedLogWindowCtroller()->clearText();
    document->writeIsochoreInfoLog(isochores[0]);
    const QString report = CLogWindow::sharedLogWindowCtroller()->text().plainText();
    EXPECT_TRUE(report.startsWith("Isochor : SPE5 oil : FI-1\n")) << report.toStdString();
    // Right-justified to 12 characters to match the report's %12.2f field.
    EXPECT_TRUE(report.contains(onScreen(QStringLiteral("\tTrapping pressure     : %1 bar\n")
                                             .arg(two(lines[0]->Ptrap()).rightJustified(12)))))
        << report.toStdString();
    EXPECT_TRUE(report.contains("(Peng & Robinson EOS)"));
}

// The Log button's report of an isochore is one text: its own lines, then its trapping line's
// report, each line ended by one LF, nothing before or between them.
TEST_F(PhaseDiagramReportTest, IsochoreReportIsItsLinesThenItsTrappingLinesWhole)
{
    makeDocument();
    // The bulk block that ends both the isochore's and its trapping line's reports; molar volumes
    // are the molar weight over each density, so 100 g/mol at 0.8 g/cm3 gives 125.00 cm3/mol.
    const auto bulkLines = [](const CIsochor& record) {
        const double weight = record.bulkMolarWeight();
        return onScreen(
            QString::asprintf("\tBulk density (1)      : %12.2f g/cm3 (Peng & Robinson EOS)\n", record.bulkDensity0())
            + QString::asprintf("\tBulk density (2)      : %12.2f g/cm3 (Standing & Katz method)\n", record.bulkDensity1())
            + QString::asprintf("\tBulk molar weight     : %12.2f g/mol\n", weight)
            + QString::asprintf("\tBulk molar volume (1) : %12.2f cm3/mol (Peng & Robinson EOS)\n",
                                weight / record.bulkDensity0())
            + QString::asprintf("\tBulk molar volume (2) : %12.2f cm3/mol (Standing & Katz method)\n",
                                weight / record.bulkDensity1())
            + QString::asprintf("\tGOR                   : %12.3f\n", record.GOR())
            + QString::fromUtf8("\tAPI\u00b0                  : ") + QString::asprintf("%12.2f\n", record.API())
            + QString::asprintf("\tCH4 mole percent      : %12.2f%%\n", record.CH4()));
    };
    const CIsochor& isochore = *isochores[0];
    // FI-1 carries only the one trapping line made in makeDocument, so the expected report has
    // exactly one trapping block.
    ASSERT_EQ(isochore.trappingLines().size(), 1u);
    const CTrappingLine& line = *lines[0];
    // The homogenisation temperature is padded to 12 characters but its pressure is not; comparing
    // the whole text also proves there is no blank line, carriage return or leading text.
    const QString expected =
        "Isochor : " + isochore.name() + "\n"
        + onScreen(QString::fromUtf8("\tHomogenisation        : %1 \u00b0C, %2 bar, to liquid\n")
                       .arg(QString::asprintf("%12.2f", isochore.Th()), two(isochore.Ph())))
        + bulkLines(isochore) + "Isochor : " + line.name() + "\n"
        + onScreen(QString::fromUtf8("\tTrapping temperature  : %1 \u00b0C\n\tTrapping pressure     : %2 bar\n")
                       .arg(QString::asprintf("%12.2f", line.trapCelsius()), QString::asprintf("%12.2f", line.Ptrap())))
        + bulkLines(line);

    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    log->clearText();
    document->writeIsochoreInfoLog(isochores[0]);
    EXPECT_EQ(log->text().plainText(), expected);
}

// The curves of one kind are told apart, each stands out against the plot's background, and no
// curve crosses a label, whoever's it is.
TEST_F(PhaseDiagramReportTest, CurvesAreToldApartAndNoCurveCrossesALabel)
{
    makeDocument();
    CPhaseDiagView& plot = *view();
    // The colour each curve's contrast is measured against.
    const Color background = plot.drawing().foreColor();
    std::vector<std::shared_ptr<CGraphCurve>> isochoreCurves, isoplethCurves;
    for (const IsochorPtr& isochor : isochores)
        isochoreCurves.push_back(graphCurve(*isochor));
    for (const AqueousIsoplethPtr& isopleth : document->aqueousIsopleths())
        isoplethCurves.push_back(graphCurve(*isopleth->drawing));
    // Within each kind, every curve must reach a contrast ratio of at least 3 against it, and each
    // pair, checked once with j below i, must differ in colour or in dash.
    for (const auto* curves : {&isochoreCurves, &isoplethCurves})
        for (std::size_t i = 0; i < curves->size(); ++i) {
            ASSERT_TRUE((*curves)[i]);
            EXPECT_GE(contrastRatio(*(*curves)[i]->color(), background), 3.0) << i;
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_TRUE(*(*curves)[i]->color() != *(*curves)[j]->color()
                            || (*curves)[i]->lineDash() != (*curves)[j]->lineDash())
                    << i << " and " << j;
        }
    // The first isopleth is dashed, so it is not drawn solid like an isochore.
    EXPECT_NE(isoplethCurves[0]->lineDash(), LineDash::Solid);
    // Both parts of an isochore keep one colour.
    EXPECT_EQ(*graphCurve(*isochores[0]->sister())->color(), *isochoreCurves[0]->color());

    // The plot is drawn twice: once into an image kept for viewing, once into a recorder that
    // keeps each text drawn with its box.
    plot.drawing().setPointDecimalMark(true);
    QImage image(plot.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter imagePainter(&image);
    plot.drawForOutput(imagePainter);
    imagePainter.end();
    image.save("phase_diagram_report_curves.png");
    PaintRecorder device(plot.width(), plot.height());
    QPainter painter(&device);
    plot.drawForOutput(painter);
    painter.end();

    // Curves are turned into view-coordinate segments; a segment touching a point flagged as a
    // break is left out, so no segment bridges a gap in a curve.
    const PlotFrame frame = plot.plotFrame();
    std::vector<QLineF> segments;
    for (const GraphObjectPtr& object : plot.graphObjects())
        if (const auto* curve = dynamic_cast<const CGraphCurve*>(object.get()); curve && !curve->isHidden()) {
            const std::vector<CurvePoint>& points = curve->mPointsList();
            for (std::size_t k = 1; k < points.size(); ++k)
                if (!points[k].breakFlag && !points[k - 1].breakFlag)
                    segments.emplace_back(frame.toView(points[k - 1].point.x, points[k - 1].point.y),
                                          frame.toView(points[k].point.x, points[k].point.y));
        }
    // A label is crossed when a segment has an end inside its box or cuts one of the box's four
    // edges; a segment lying wholly inside is caught by the first test.
    const auto crossed = [&segments](const QRectF& box) {
        return std::any_of(segments.begin(), segments.end(), [&box](const QLineF& s) {
            if (box.contains(s.p1()) || box.contains(s.p2()))
                return true;
            const QLineF edges[]{{box.topLeft(), box.topRight()}, {box.topRight(), box.bottomRight()},
                                 {box.bottomRight(), box.bottomLeft()}, {box.bottomLeft(), box.topLeft()}};
            return std::any_of(std::begin(edges), std::end(edges),
                               [&s](const QLineF& e) { return s.intersects(e) == QLineF::BoundedIntersection; });
        });
    };
    // Collects the labels of the isochores and trapping lines; each must be drawn, and found must
    // equal their count, so a missing label lowers it and a repeated one raises it.
    std::set<QString> labels;
    for (const IsochorPtr& isochor : isochores)
        labels.insert(*graphCurve(*isochor)->mLabel());
    for (const TrappingLinePtr& line : lines)
        labels.insert(*graphCurve(*line)->mLabel());
    int found = 0;
    for (const RecordedText& text : device.texts)
        if (labels.count(text.text)) {
            ++found;
            EXPECT_FALSE(crossed(text.box)) << text.text.toStdString() << " crossed by a curve";
        }
    EXPECT_EQ(found, int(labels.size()));
    // The label rounds to whole numbers: a trap at 90.4 °C and 312.6 bar reads "Trap 90 °C, 313
    // bar".
    EXPECT_TRUE(labels.count(QStringLiteral("Trap %1 \u00b0C, %2 bar")
                                 .arg(lines[0]->trapCelsius(), 0, 'f', 0)
                                 .arg(lines[0]->Ptrap(), 0, 'f', 0)))
        << "the trapping label gives the pressure";
}

// A click on a trapping line gives its trapping point in the status, not where the pointer was.
TEST_F(PhaseDiagramReportTest, AClickOnATrappingLineShowsItsTrappingPoint)
{
    makeDocument();
    CPhaseDiagView& plot = *view();
    const TrappingLinePtr& line = lines[0];
    const auto& points = graphCurve(*line)->mPointsList();
    // A trapping line is drawn as a single segment between two points.
    ASSERT_EQ(points.size(), 2u);
    // A quarter along the line, away from the trapping point at its middle.
    const float x = 0.75f * points[0].point.x + 0.25f * points[1].point.x;
    const float y = 0.75f * points[0].point.y + 0.25f * points[1].point.y;
    // Plot values rise upwards while widget rows go down, so the y pixel is flipped against the
    // plot's height.
    const QPointF widget(plot.getXValue(x), plot.height() - plot.getYValue(y));
    QMouseEvent press(QEvent::MouseButtonPress, widget, plot.mapToGlobal(widget), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&plot, &press);
    // A full click, press then release, is sent so that the plot selects the curve under the
    // pointer.
    QMouseEvent release(QEvent::MouseButtonRelease, widget, plot.mapToGlobal(widget), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&plot, &release);
    ASSERT_EQ(plot.selectedObject(), graphCurve(*line).get());
    const QString status = plot.drawPlotView()->statusMessage()->text();
    // The expected values are rounded from float, as the comparison is made with float precision.
    EXPECT_TRUE(status.contains(onScreen(QString::asprintf("= %.2f", float(line->trapCelsius()))))) << status.toStdString();
    EXPECT_TRUE(status.contains(onScreen(QString::asprintf("= %.2f", float(line->Ptrap()))))) << status.toStdString();
}

// Pure CO2 has no liquid below its triple point (216.58 K, 5.185 bar, NIST Chemistry WebBook):
// the curve drawn there is noted in the log and in the report; an oil's envelope gets no note.
TEST_F(PhaseDiagramReportTest, APureSpeciesDrawnBelowItsTriplePointIsNoted)
{
    // The document is made here rather than by makeDocument, so no oil, isochore or brine is
    // present; the destructor still marks it unchanged.
    document = shownDocumentOfType<CPhaseDiagDocument>(DocumentTypes::PhaseDiagram);
    CLogWindow::sharedLogWindowCtroller()->clearText();
    Dictionary co2;
    (void)setComponentName("CO2", co2, CorrelationCode::jianzhong0);
    // CO2 alone, at 100 mole %, in a fluid typed as a list of components.
    co2.setValue(componentkey::mole, 100.0);
    document->calculateImmiscibilityLoop(Dictionary{{fluidkey::name, "Pure CO2"},
                                                    {fluidkey::fluidType, code_number(FluidType::componentList)},
                                                    {fluidkey::components, Array{co2}}});
    ASSERT_EQ(document->phaseDiagrams().size(), 1u) << alerts.messages().join("|").toStdString();
    // Starts at 1000 °C so any ordinary point lowers it; a missing branch contributes no points.
    double coldest = 1000;
    for (const IsoplethPtr& branch : {document->phaseDiagrams().front()->liquidIsopleth(),
                                      document->phaseDiagrams().front()->vapourIsopleth()})
        for (const IsoplethPointPtr& point : branch ? branch->points() : std::vector<IsoplethPointPtr>{})
            if (point && point->skip() == 0)
                coldest = std::min(coldest, point->T());
    // The triple point is 216.58 - 273.15 = -56.57 °C; the envelope must reach below it for a note
    // to be due.
    ASSERT_LT(coldest, 216.58 - 273.15) << "drawn below the triple point";
    const QString triple = QString::asprintf("(%.2f \u00b0C, %.2f bar)", 216.58 - 273.15, 5.185);
    const QString log = CLogWindow::sharedLogWindowCtroller()->text().plainText();
    EXPECT_TRUE(log.contains(onScreen("Pure CO2 is solid below its triple point " + triple))) << log.toStdString();
    // The log also gives how far down the curve was drawn, from the coldest point found above.
    EXPECT_TRUE(log.contains(onScreen(QString::asprintf("down to %.2f \u00b0C", coldest)))) << log.toStdString();
    // The report is built directly, given a date string, so no file or chooser is needed.
    const QString report = PhaseDiagramExports(*document).asciiReport("today");
    EXPECT_TRUE(report.contains("Note                     : Pure CO2 is solid below its triple point " + triple))
        << report.toStdString();

    // The CO2 diagram is removed first, so the report afterwards holds only the oil's envelope,
    // which must carry no note.
    document->removeFluidPhaseDiagram(document->phaseDiagrams().front());
    document->calculateImmiscibilityLoop(spe5Oil(true));
    EXPECT_FALSE(PhaseDiagramExports(*document).asciiReport("today").contains("Note ")) << "an oil has no triple point";
}

}  // namespace
