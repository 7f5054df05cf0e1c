// The inclusion reports: the text table against a text written here, the LaTeX report
// compiled by pdflatex and read back by pdftotext, the HTML page parsed by xmllint
// without a complaint, and failures that alert once.

#include "support/AppTestSupport.h"
#include "support/comma_locale.h"

#include "app/CInclusionDataDocument.h"
#include "app/InclusionExports.h"
#include "app/InclusionRecord.h"
#include "app/Version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// LaTeX's special characters with a blank before the final letter. SetUp gives this name to the
// first inclusion. The tests then look for it escaped in the LaTeX file, entity-escaped in the
// HTML page, and padded to the name column in the text table. It is 12 characters, so
// cell(kSpecialName, 24) adds 12 blanks.
const QString kSpecialName = QStringLiteral("_%&#${}~^\\ x");
// SetUp gives this name to the second inclusion: an accented letter, a bold tag and an ampersand.
// The HTML test checks that the tag arrives as text with its brackets escaped and that no <b>
// element appears in the parsed page.
const QString kMarkupName = QString::fromUtf8("é <b>&");

// The text is taken by value, so the removal edits a copy. pdftotext spaces and breaks lines where
// LaTeX set them, so the tests compare read-back text letter by letter with every blank gone on
// both sides.
QString withoutBlanks(QString text)
{
    // The no-break space is named beside \s so that it goes too, whatever \s matches.
    text.remove(QRegularExpression(QStringLiteral("[\\s\u00A0]")));
    return text;
}

// The bytes 0x80 to 0xFF of Mac OS Roman.
const QString kMacRomanHigh = QStringLiteral(
    "\u00C4\u00C5\u00C7\u00C9\u00D1\u00D6\u00DC\u00E1\u00E0\u00E2\u00E4\u00E3\u00E5\u00E7\u00E9\u00E8"
    "\u00EA\u00EB\u00ED\u00EC\u00EE\u00EF\u00F1\u00F3\u00F2\u00F4\u00F6\u00F5\u00FA\u00F9\u00FB\u00FC"
    "\u2020\u00B0\u00A2\u00A3\u00A7\u2022\u00B6\u00DF\u00AE\u00A9\u2122\u00B4\u00A8\u2260\u00C6\u00D8"
    "\u221E\u00B1\u2264\u2265\u00A5\u00B5\u2202\u2211\u220F\u03C0\u222B\u00AA\u00BA\u03A9\u00E6\u00F8"
    "\u00BF\u00A1\u00AC\u221A\u0192\u2248\u2206\u00AB\u00BB\u2026\u00A0\u00C0\u00C3\u00D5\u0152\u0153"
    "\u2013\u2014\u201C\u201D\u2018\u2019\u00F7\u25CA\u00FF\u0178\u2044\u20AC\u2039\u203A\uFB01\uFB02"
    "\u2021\u00B7\u201A\u201E\u2030\u00C2\u00CA\u00C1\u00CB\u00C8\u00CD\u00CE\u00CF\u00CC\u00D3\u00D4"
    "\uF8FF\u00D2\u00DA\u00DB\u00D9\u0131\u02C6\u02DC\u00AF\u02D8\u02D9\u02DA\u00B8\u02DD\u02DB\u02C7");

// Every printable ASCII character and every high Mac OS Roman one, without a blank: a word
// far wider than the page.
QString everyCharacterName()
{
    // 0x21 to 0x7E runs from '!' to '~', 94 characters with no blank. The high table adds its 128
    // characters, 222 in all.
    QString name;
    for (char16_t c = 0x21; c < 0x7f; ++c)
        name += QChar(c);
    return name + kMacRomanHigh;
}

// Pairs that T1 fonts would join into one glyph when written as they stand, and a line break.
const QString kLigatureName = QStringLiteral("a--b<<c>>d,,e''f``g!`h?`i---j\r\nend");

// What pdftotext reads where the fonts have no glyph of the character's own, blanks removed.
QString asReadBack(const QString& typed)
{
    static const QList<std::pair<QString, QString>> substitutions{
        {QStringLiteral("\u2260"), QStringLiteral("\u0338=")},  // not equal: a slash over "="
        {QStringLiteral("\u2211"), QStringLiteral("\u03A3")},   // n-ary sum: capital sigma
        {QStringLiteral("\u220F"), QStringLiteral("\u03A0")},   // n-ary product: capital pi
        {QStringLiteral("\u03A9"), QStringLiteral("\u2126")},   // omega: the ohm sign
        {QStringLiteral("\u2026"), QStringLiteral("...")},
        {QStringLiteral("\u25CA"), QStringLiteral("\u22C4")},   // lozenge: diamond
        {QStringLiteral("\uFB01"), QStringLiteral("fi")},
        {QStringLiteral("\uFB02"), QStringLiteral("fl")},
        {QStringLiteral("\uF8FF"), QStringLiteral("(Apple)")},
        {QStringLiteral("\u02C6"), QStringLiteral("^")},  // the modifier circumflex: the ASCII one
        {QStringLiteral("\u02DC"), QStringLiteral("~")}};  // the small tilde: the ASCII tilde
    // The argument is const, so the substitutions work on this copy.
    QString text = typed;
    for (const auto& [from, to] : substitutions)
        text.replace(from, to);
    // Blanks are removed after the substitutions so the result compares directly with
    // withoutBlanks of pdftotext's output.
    return withoutBlanks(text);
}

// Gives an empty array when the file cannot be opened. A missing file then fails the caller's
// startsWith, contains or isEmpty check instead of raising an error here.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct ProcessResult
{
    // The program's exit code, or -1 when it did not end with a normal exit.
    int exitCode;
    QString output;  // standard output, then standard error
};

// Runs the program in the given folder so relative file names such as "report.tex" resolve there.
// Standard output and standard error are joined so a failing check can print what the tool said.
ProcessResult run(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // Two minutes, enough for pdflatex on the largest documents here. The return value is not
    // checked; the exit status read next decides the code.
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

// The words of pdftotext's boxes of a PDF, each with its box in PDF points from the top
// left of its page.
struct WordBox
{
    // pdftotext's -bbox coordinates grow downward, so yMax is a word's bottom edge and yMax - yMin
    // its height.
    double xMin, yMin, xMax, yMax;
    // The word exactly as it stands between the tags, entities included.
    QString text;
};

// Reads pdftotext's -bbox XHTML from standard output ("-") one line at a time. Each line that is a
// whole <word> element becomes a WordBox. Page and header lines do not match and are skipped.
QList<WordBox> wordsOf(const QString& folder, const QString& pdf)
{
    const ProcessResult boxes = run("pdftotext", {"-bbox", pdf, "-"}, folder);
    // Static, so the pattern is compiled once for every call.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    QList<WordBox> words;
    // Standard error is part of the output too, but its lines are not <word> elements and fall
    // through.
    for (const QString& line : boxes.output.split(QLatin1Char('\n')))
        if (const auto box = word.match(line); box.hasMatch())
            words.append({box.captured(1).toDouble(), box.captured(2).toDouble(), box.captured(3).toDouble(),
                          box.captured(4).toDouble(), box.captured(5)});
    return words;
}

// The words LaTeX set outside the text area. pdftotext sees no word beyond the page, so the
// report is compiled again on a page 3000 pt taller, without page numbers, where whatever
// overfills a page is still on it; LaTeX itself writes the text area's bottom and right
// edges into its log.
QString whatLeavesTheTextArea(const QString& folder, const QString& name)
{
    // The whole report, so the page settings can be inserted right after \begin{document}.
    QByteArray tex = readBytes(folder + "/" + name + ".tex");
    const QByteArray start = "\\begin{document}";
    // The settings must go after \begin{document} to take effect on the pages. Without that line
    // there is nowhere to put them, and the finding says so.
    if (!tex.contains(start))
        return "the report has no \\begin{document}; ";
    // Adds 3000 pt to the page height so anything LaTeX pushes past the text area still lands on
    // the page for pdftotext. An empty page style keeps a page number from showing up as a word
    // below the area. \typeout then writes "TEXTAREA <bottom> <right>" in TeX points: the bottom
    // is 1in + \topmargin + \headheight + \headsep + \textheight, and the right edge is 1in +
    // \oddsidemargin + \textwidth.
    tex.replace(start, start + "\\pdfpageheight=\\dimexpr\\paperheight+3000pt\\relax\\pagestyle{empty}"
                               "\\typeout{TEXTAREA \\the\\dimexpr1in+\\topmargin+\\headheight+\\headsep+\\textheight\\relax"
                               "\\space\\the\\dimexpr1in+\\oddsidemargin+\\textwidth\\relax}");
    // A separate <name>-tall.tex, so the caller's own .log and .pdf stay as they were compiled.
    QFile tall(folder + "/" + name + "-tall.tex");
    // A short write counts as a failure as well as a failed open.
    if (!tall.open(QIODevice::WriteOnly) || tall.write(tex) != tex.size())
        return "the tall copy could not be written; ";
    tall.close();
    // nonstopmode keeps pdflatex from waiting for input, and -halt-on-error stops at the first
    // error, so a broken copy ends quickly with a nonzero code.
    const ProcessResult latex =
        run("pdflatex", {"-interaction=nonstopmode", "-halt-on-error", name + "-tall.tex"}, folder);
    if (latex.exitCode != 0)
        return "the tall copy did not compile; ";
    // \the of a dimension prints a decimal followed by "pt", such as "700.0pt", which is what the
    // two groups capture.
    static const QRegularExpression area(QStringLiteral("TEXTAREA ([0-9.]+)pt ([0-9.]+)pt"));
    // Read as Latin-1 so every byte of the log maps to some character, whatever encoding it holds.
    const auto edges = area.match(QString::fromLatin1(readBytes(folder + "/" + name + "-tall.log")));
    if (!edges.hasMatch())
        return "LaTeX wrote no text area; ";
    // A TeX point is 1/72.27 inch and a PDF point is 1/72 inch, so TeX points are scaled by
    // 72/72.27. Four points of depth allow for descenders below the last baseline. For example, a
    // bottom of 700pt becomes about 697.38 + 4 = 701.38 PDF points.
    constexpr double kBigPointsPerPoint = 72.0 / 72.27, kDepthOfALine = 4;
    const double bottom = edges.captured(1).toDouble() * kBigPointsPerPoint + kDepthOfALine;
    // One PDF point of slack on the right edge absorbs rounding in the box coordinates.
    const double right = edges.captured(2).toDouble() * kBigPointsPerPoint + 1;
    QString findings;
    const QList<WordBox> words = wordsOf(folder, name + "-tall.pdf");
    // Negative coordinates catch words set above or to the left of the page as well as past the
    // bottom and right edges.
    for (const WordBox& word : words)
        if (word.yMax > bottom || word.xMax > right || word.xMin < 0 || word.yMin < 0)
            findings += "\"" + word.text + "\" lies outside the text area; ";
    // An empty word list is itself a finding, so a pdftotext that read nothing cannot pass as
    // "everything fits".
    if (words.isEmpty())
        findings += "pdftotext read no word; ";
    // Findings end in "; " and the string stays empty when every word lies inside the area.
    return findings;
}

// The report's LaTeX set on another paper (e.g. "a5paper") and compiled into <paper>.pdf in the
// folder; or what pdflatex said.
testing::AssertionResult compiledOnPaper(const QString& folder, const QByteArray& tex, const QString& paper)
{
    // Named <paper>.tex so pdflatex writes <paper>.pdf and <paper>.log, which
    // whatDoesNotFit(folder, paper) later reads.
    QFile copy(folder + "/" + paper + ".tex");
    if (!copy.open(QIODevice::WriteOnly))
        return testing::AssertionFailure() << "cannot write " << copy.fileName().toStdString();
    // Replaces every "a4paper" in a copy of the source, leaving the caller's bytes alone. The
    // report's class options name a4paper, as the LaTeX test checks.
    copy.write(QByteArray(tex).replace("a4paper", paper.toLatin1()));
    copy.close();
    const ProcessResult latex = run("pdflatex", {"-interaction=nonstopmode", "-halt-on-error", paper + ".tex"}, folder);
    // The last 2000 characters, where pdflatex's output ends with the error that stopped it.
    if (latex.exitCode != 0)
        return testing::AssertionFailure() << latex.output.right(2000).toStdString();
    return testing::AssertionSuccess();
}

// What of the compiled report does not fit its pages, in words (empty when all fits): lines
// LaTeX set wider or taller than their room, and words outside the text area.
QString whatDoesNotFit(const QString& folder, const QString& name)
{
    QString findings;
    // The log of the compile the caller ran before this, not of the tall copy.
    const QString log = QString::fromLatin1(readBytes(folder + "/" + name + ".log"));
    // Only the first occurrence of each message is reported, with 200 characters from that point
    // folded onto one line.
    for (const QString& overfull : {QStringLiteral("Overfull \\hbox"), QStringLiteral("Overfull \\vbox"),
                                    QStringLiteral("Float too large")})
        if (const qsizetype at = log.indexOf(overfull); at >= 0)
            findings += overfull + " in the log (" + log.mid(at, 200).simplified() + "); ";
    // The log findings come first, then those from the tall copy.
    return findings + whatLeavesTheTextArea(folder, name);
}

// Each test gets a fresh application and an inclusion document of two inclusions. Tests queue the
// path the next save panel returns with chooser.queuePath; with nothing queued, the panel is
// cancelled.
struct InclusionExportsTest : ::testing::Test, AppFixture
{
    // The document created in SetUp; every export in the tests runs on it.
    CInclusionDataDocument* document = nullptr;
    // Every path an export asked to open, in order, recorded by the opener installed in SetUp
    // instead of being opened.
    QStringList opened;

    // The opener is replaced before any export runs. The new document is taken as the last one the
    // controller lists after settle(). The second inclusion gets Th 131.5 and a reading of 6.5 %
    // at 60 °C, inserted at index 1 between the default readings at 20 and 100 °C that the text
    // table test expects.
    void SetUp() override
    {
        InclusionExports::setReportOpener([this](const QString& path) { opened << path; });
        controller->performAction("onNewInclusionDataDocument:", nullptr);
        settle();
        document = dynamic_cast<CInclusionDataDocument*>(controller->documents().last());
        // Edits made through this array and the dictionaries in it reach the document, as the
        // exports that follow show.
        Array inclusions = document->getInclusions();
        inclusions.at(0).toDictionary().setValue("name", kSpecialName);
        Dictionary second = newInclusionRecord();
        second.setValue("name", kMarkupName);
        second.setValue("Th", 131.5);
        second.arrayValue("volumes").insert(1, newVolumePoint(60, 6.5, VolumeCode::User));
        inclusions.append(second);
    }
    // Removes the opener, whose lambda captures this fixture, so no later export calls into a
    // destroyed test.
    void TearDown() override { InclusionExports::setReportOpener(nullptr); }
};

// What every report says of its numbers: that they are measurements, what each is, and its unit.
QStringList provenanceLines()
{
    // Six lines, used by the text table test and by the provenance test for all three reports.
    // QUORVEL_VERSION is joined to the last literal at compile time.
    return {"Every value is a measurement as entered in the inclusion editor: the report calculates nothing, so no "
            "equation of state, interaction coefficient or correlation enters it.",
            QString::fromUtf8("Th: homogenisation temperature (°C); Homog.: the phase the inclusion homogenises into "
                              "(liquid or gas)."),
            QString::fromUtf8("Fv: volume of the vapour bubble (% of the inclusion's volume) measured at Tv (°C)."),
            "CO2, N2, H2S: mole % of the inclusion's fluid.",
            QString::fromUtf8("Volume data: the bubble's volume (% of the inclusion) read at each temperature (°C); "
                              "each figure plots these readings."),
            "Written by Quorvel " QUORVEL_VERSION "."};
}

// A cell of the text table: the value filled or cut to the width.
QString cell(const QString& text, int width)
{
    // Cuts first, then pads with blanks, so the cell is always exactly width characters. For
    // example, cell("liquid", 8) gives "liquid" and two blanks, and a 30-character name in a
    // 24-wide cell keeps its first 24.
    QString padded = text.left(width);
    while (padded.size() < width)
        padded += ' ';
    return padded;
}

TEST_F(InclusionExportsTest, TextTableMatchesTheLayout)
{
    // The next save panel returns this path, so the export writes data.txt there.
    chooser.queuePath(path("data.txt"));
    document->exportToASCII();
    const QString written = QString::fromUtf8(readBytes(path("data.txt")));
    ASSERT_FALSE(written.isEmpty());
    // The fourth line, index 3, holds the time of export. It is taken from the output itself so
    // the expected text can match it exactly.
    const QString dateLine = written.section('\n', 3, 3);
    ASSERT_TRUE(dateLine.startsWith("Produced at: "));

    // The title, a rule of 47 '=', the date line, the count and the column heads, each column as
    // wide as the cells below it.
    QString expected = "Inclusions of document Untitled\n" + QString(47, '=') + "\n\n" + dateLine + "\n\n" +
                       "2 inclusions\n\n" +
                       QString::fromUtf8("Name                    Th (°C)     Fv (%)       Tv (°C)     Homog.  "
                                         "CO2 (%)     N2 (%)      H2S (%)     \n");
    // A row is the name in 24 characters, then each value in 12 (Homog. in 8), with one blank
    // between cells. Apart from the name, and Th in the second row, these are a new record's
    // values.
    expected += cell(kSpecialName, 24) + " " + cell("100", 12) + " " + cell("10", 12) + " " + cell("20", 12) + " " +
                cell("liquid", 8) + " " + cell("0", 12) + " " + cell("0", 12) + " " + cell("0", 12) + "\n";
    expected += cell(kMarkupName, 24) + " " + cell("131.5", 12) + " " + cell("10", 12) + " " + cell("20", 12) + " " +
                cell("liquid", 8) + " " + cell("0", 12) + " " + cell("0", 12) + " " + cell("0", 12) + "\n";
    // Each inclusion has its own section: a rule of 35 dashes, a header, and one line per reading
    // with a blank after the last cell.
    const QString volumeHead = "-----------------------------------\n" + QString::fromUtf8("T (°C)       Bubble (% volume)\n");
    expected += "\n\nVolume data for " + kSpecialName + "\n" + volumeHead + cell("20", 12) + " " + cell("10", 12) +
                " \n" + cell("100", 12) + " " + cell("0", 12) + " \n";
    // The second inclusion has three readings because of the one SetUp inserted, listed in
    // temperature order 20, 60, 100.
    expected += "\n\nVolume data for " + kMarkupName + "\n" + volumeHead + cell("20", 12) + " " + cell("10", 12) +
                " \n" + cell("60", 12) + " " + cell("6.5", 12) + " \n" + cell("100", 12) + " " + cell("0", 12) + " \n";
    // The provenance lines close the file, each after "- ".
    expected += "\n\nHow the numbers were made:\n";
    for (const QString& line : provenanceLines())
        expected += "- " + line + "\n";
    EXPECT_EQ(written.toStdString(), expected.toStdString());
    // The text export opens nothing and raises no alert.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

// Missing tools fail the test rather than skip it, so a machine without them cannot pass silently.
TEST_F(InclusionExportsTest, LaTeXReportCompilesWithItsPdfFigures)
{
    if (QStandardPaths::findExecutable("pdflatex").isEmpty())
        GTEST_FAIL() << "pdflatex is missing: scripts/install-deps installs texlive-latex-base";
    const QString folder = path("report");
    chooser.queuePath(folder);
    document->exportToLaTeX();
    // The LaTeX export writes into a folder at the chosen path, and names its report after that
    // folder.
    ASSERT_EQ(opened, QStringList{folder + "/report.tex"});
    EXPECT_TRUE(alerts.alerts().isEmpty());
    // One PDF figure per inclusion, so the two inclusions give figure1.pdf and figure2.pdf.
    for (const QString figure : {"figure1.pdf", "figure2.pdf"})
        EXPECT_TRUE(readBytes(folder + "/" + figure).startsWith("%PDF-")) << figure.toStdString();

    const QByteArray tex = readBytes(folder + "/report.tex");
    EXPECT_TRUE(tex.startsWith("\\documentclass[oneside,12pt,article,a4paper]{article}\n"));
    EXPECT_TRUE(tex.contains("\\usepackage[utf8]{inputenc}"));
    const QByteArray unbroken = QByteArray(tex).replace("\\wb{}", "");  // the places a word may break
    EXPECT_TRUE(unbroken.contains("\\_\\%\\&\\#\\$\\{\\}\\textasciitilde{}\\textasciicircum{}\\textbackslash{} x"));
    EXPECT_TRUE(unbroken.contains("\xc3\xa9 <b>\\&"));  // é in UTF-8
    EXPECT_TRUE(tex.endsWith("\\end{document}"));

    // Compiled in the folder so the report finds its figures by their relative names.
    const ProcessResult latex =
        run("pdflatex", {"-interaction=nonstopmode", "-halt-on-error", "report.tex"}, folder);
    EXPECT_EQ(latex.exitCode, 0) << latex.output.right(2000).toStdString();
    EXPECT_TRUE(readBytes(folder + "/report.pdf").startsWith("%PDF-"));

    // Exporting again into the same folder replaces the files.
    opened.clear();
    // The same folder is chosen again. That export still succeeds and opens the report once more.
    chooser.queuePath(folder);
    document->exportToLaTeX();
    EXPECT_EQ(opened.size(), 1);
}

// A name of every character without a blank, and a volume table of 200 points: the name
// breaks where it must, the tables go on over the pages, and every value is on a page.
TEST_F(InclusionExportsTest, EveryMacRomanNameAndALongVolumeTableFitThePages)
{
    if (QStandardPaths::findExecutable("pdflatex").isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_FAIL() << "pdflatex or pdftotext is missing: scripts/install-deps installs them";
    // Reading m is 100 + 0.5m °C at 0.25m %, so m = 1 gives 100.5 and 0.25, and m = 200 gives 200
    // and 50.
    constexpr int kPoints = 200;
    Array inclusions = document->getInclusions();
    Dictionary first = inclusions.at(0).toDictionary();
    first.setValue("name", everyCharacterName());
    Array volumes;
    for (int m = 1; m <= kPoints; ++m)
        volumes.append(newVolumePoint(100 + 0.5 * m, 0.25 * m, VolumeCode::User));
    first.setValue("volumes", volumes);
    // The second inclusion gets the ligature name, so both hard cases are in one report.
    inclusions.at(1).toDictionary().setValue("name", kLigatureName);
    const QString folder = path("names");
    chooser.queuePath(folder);
    document->exportToLaTeX();
    ASSERT_EQ(opened, QStringList{folder + "/names.tex"});
    EXPECT_TRUE(alerts.alerts().isEmpty());

    const ProcessResult latex = run("pdflatex", {"-interaction=nonstopmode", "-halt-on-error", "names.tex"}, folder);
    ASSERT_EQ(latex.exitCode, 0) << latex.output.right(2000).toStdString();
    // Empty means no overfull box in the log and no word outside the text area.
    EXPECT_EQ(whatDoesNotFit(folder, "names").toStdString(), "");
    // Without -layout, pdftotext gives the text in reading order, which the heading checks below
    // need.
    const ProcessResult text = run("pdftotext", {"-enc", "UTF-8", "names.pdf", "-"}, folder);
    ASSERT_EQ(text.exitCode, 0) << text.output.toStdString();
    const QString readBack = withoutBlanks(text.output);
    // The title names the document, the program and the date it was made.
    EXPECT_TRUE(readBack.startsWith(withoutBlanks("Inclusions of document " + document->displayName()))) << readBack.left(200).toStdString();
    EXPECT_TRUE(readBack.contains(withoutBlanks("Quorvel (" + ApplicationVersion + ") report for petroleum inclusions")));
    // With the blanks gone, the date and the time run together. The check looks only at the first
    // 300 characters, where the title is.
    EXPECT_TRUE(QRegularExpression("\\d{4}-\\d\\d-\\d\\d\\d\\d:\\d\\d:\\d\\d").match(readBack.left(300)).hasMatch())
        << readBack.left(300).toStdString();
    // A picture of the first page is kept in ./renders to look at by eye. Its result is not
    // checked.
    const QString renders = QDir::current().filePath("renders");
    QDir().mkpath(renders);
    run("pdftoppm",
        {"-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile", "names.pdf", renders + "/latex_every_character"},
        folder);
    // A name too long for a heading stands below it, the heading naming the inclusion by its number.
    const std::pair<QString, QString> headings[] = {{"Volume data for inclusion 1", everyCharacterName()},
                                                    {"Volume data for " + kLigatureName, QString()}};
    for (const auto& [title, name] : headings) {
        // Both sides are mapped to what pdftotext reads back, blanks removed.
        const QString heading = asReadBack(title + name);
        EXPECT_TRUE(readBack.contains(heading)) << heading.toStdString() << "\nnot in\n" << readBack.toStdString();
    }
    // Each row of the volume table whole on one line of a page.
    const ProcessResult layout = run("pdftotext", {"-layout", "-enc", "UTF-8", "names.pdf", "-"}, folder);
    QStringList lines;
    for (const QString& line : layout.output.split(QLatin1Char('\n')))
        lines << line.simplified();
    for (int m = 1; m <= kPoints; ++m) {
        // A row is the reading's number, its temperature and its volume, such as "3 101.5 0.75"
        // for m = 3.
        const QString row = QStringLiteral("%1 %2 %3").arg(m).arg(100 + 0.5 * m).arg(0.25 * m);
        EXPECT_TRUE(lines.contains(row)) << row.toStdString();
    }
}

// Documents of 1 to 200 inclusions of three volume readings each: every row, heading,
// volume reading and figure lies inside the text area of a page.
TEST_F(InclusionExportsTest, EveryRowAndFigureOfADocumentOfAnySizeLiesInsideTheTextArea)
{
    if (QStandardPaths::findExecutable("pdflatex").isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_FAIL() << "pdflatex or pdftotext is missing: scripts/install-deps installs them";
    // The inclusions persist from one size to the next. The first pass cuts the document to one
    // inclusion, and later passes append Q2, Q3 and so on.
    for (const int count : {1, 8, 40, 200}) {
        SCOPED_TRACE(count);
        Array inclusions = document->getInclusions();
        // Removed from the end, so the first inclusion keeps its name.
        while (inclusions.size() > count)
            inclusions.removeAt(inclusions.size() - 1);
        while (inclusions.size() < count) {
            Dictionary inclusion = newInclusionRecord();
            inclusion.setValue("name", QStringLiteral("Q%1").arg(inclusions.size() + 1));
            // Each added inclusion has three readings, at 20, 60 and 100 °C.
            inclusion.arrayValue("volumes").insert(1, newVolumePoint(60, 6.5, VolumeCode::User));
            inclusions.append(inclusion);
        }
        // Folder and report are both named report<count>, so the exports stay apart.
        const QString name = QStringLiteral("report%1").arg(count);
        const QString folder = path(name);
        chooser.queuePath(folder);
        opened.clear();
        document->exportToLaTeX();
        // opened is cleared before each export, so exactly one open means this export succeeded.
        ASSERT_EQ(opened.size(), 1);

        const ProcessResult latex = run("pdflatex", {"-interaction=nonstopmode", "-halt-on-error", name + ".tex"}, folder);
        ASSERT_EQ(latex.exitCode, 0) << latex.output.right(2000).toStdString();
        EXPECT_EQ(whatDoesNotFit(folder, name).toStdString(), "");
        const ProcessResult text = run("pdftotext", {"-layout", "-enc", "UTF-8", name + ".pdf", "-"}, folder);
        QStringList lines;
        for (const QString& line : text.output.split(QLatin1Char('\n')))
            lines << line.simplified();
        for (int n = 3; n <= count; ++n) {
            // A table row: the row number, the name, then a new record's values.
            EXPECT_TRUE(lines.contains(QStringLiteral("%1 Q%1 100 10 20 liquid 0 0 0").arg(n))) << n;
            // Each inclusion's volume heading is numbered 2.<n>.
            EXPECT_TRUE(lines.contains(QStringLiteral("2.%1 Volume data for Q%1").arg(n))) << n;
        }
        // One caption per inclusion, found at the start of some line.
        for (int k = 1; k <= count; ++k)
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [k](const QString& line) {
                return line.startsWith(QStringLiteral("Figure %1: Bubble volume").arg(k));
            })) << k;
        if (count == 8) {
            // For the eighth inclusion, the third reading at 100 °C with volume 0 has to be on a
            // page too.
            EXPECT_TRUE(lines.contains("3 100 0")) << "the last reading of the last inclusion";
        }
    }
}

TEST_F(InclusionExportsTest, ValuesTooWideForAPageAreRefusedAndTheWidestAllowedFit)
{
    if (QStandardPaths::findExecutable("pdflatex").isEmpty())
        GTEST_FAIL() << "pdflatex is missing: scripts/install-deps installs texlive-latex-base";
    // The first inclusion, edited in place. Each case restores it before the next.
    Dictionary first = document->getInclusions().at(0).toDictionary();
    // The Apple logo counts as three times the width of a letter here: a third of a limit in
    // logos, plus one, is refused.
    const QChar ellipsis(0x2026), apple(0xF8FF), notEqual(0x2260);
    struct Refused
    {
        const char* title;
        QString key;
        QString value;
    };
    // Each case goes one step past the limit: by one character, or by one logo past a third of the
    // limit.
    const QList<Refused> refused{
        {"a name one character too long", "name", QString(kLaTeXNameLimit + 1, 'x')},
        {"Apple logos wider than a name cell", "name", QString(kLaTeXNameLimit / 3 + 1, apple)},
        {"a long text in a number column", "Th", QString(kLaTeXCellLimit + 1, '1')},
        {"Apple logos wider than a cell", "H2S", QString(kLaTeXCellLimit / 3 + 1, apple)},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.title);
        // Alerts are cleared for each case, so exactly one alert belongs to this refusal.
        alerts.clear();
        // A deep copy, so the values are kept as they were before setValue changes them.
        const Dictionary kept = first.deepCopy();
        first.setValue(c.key, c.value);
        chooser.queuePath(path("long"));
        document->exportToLaTeX();
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_TRUE(alerts.alerts()[0].message.startsWith("The LaTeX report was not written"))
            << alerts.alerts()[0].message.toStdString();
        EXPECT_TRUE(opened.isEmpty());
        // A refused report leaves no folder behind.
        EXPECT_FALSE(QFileInfo::exists(path("long")));
        // Every key is put back, so the next case starts from the original inclusion.
        for (const QString& key : kept.keys())
            first.setValue(key, kept.value(key));
    }

    // The widest values allowed, in every cell of a row and of a volume point, compile and fit.
    alerts.clear();
    // The limit itself: ellipses and not-equal signs fill a whole cell, and logos fill a third of
    // one.
    first.setValue("name", QString(kLaTeXNameLimit, ellipsis));
    for (const char* key : {"Th", "Fv", "Tv", "homog", "N2"})
        first.setValue(key, QString(kLaTeXCellLimit, ellipsis));
    first.setValue("CO2", QString(kLaTeXCellLimit / 3, apple));
    first.setValue("H2S", QString(kLaTeXCellLimit, notEqual));
    // A single volume point holding the widest allowed text, so the volume table is tested as
    // well.
    first.setValue("volumes", Array{Dictionary{{"Tvol", QString(kLaTeXCellLimit, ellipsis)},
                                               {"Fvol", QString(kLaTeXCellLimit / 3, apple)}}});
    chooser.queuePath(path("near"));
    document->exportToLaTeX();
    // The report inside folder "near" is named near.tex.
    ASSERT_EQ(opened, QStringList{path("near/near.tex")});
    EXPECT_TRUE(alerts.alerts().isEmpty());
    const ProcessResult latex = run("pdflatex", {"-interaction=nonstopmode", "-halt-on-error", "near.tex"}, path("near"));
    EXPECT_EQ(latex.exitCode, 0) << latex.output.right(2000).toStdString();
    EXPECT_EQ(whatDoesNotFit(path("near"), "near").toStdString(), "");
}

// The longest names allowed, of the widest letter and of words, and numbers of every length,
// on A5 and US Letter: everything fits the text area, every number is whole on one line and
// legible (no smaller than 70 % of the table's short numbers, 17 digits too), the units read
// °C and each figure says what it shows.
TEST_F(InclusionExportsTest, TheLongestNamesAndNumbersFitA5AndLetterAndNoNumberBreaks)
{
    if (QStandardPaths::findExecutable("pdflatex").isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_FAIL() << "pdflatex or pdftotext is missing: scripts/install-deps installs them";
    Array inclusions = document->getInclusions();
    // A name of the widest letter at the limit, and a name of words. The second is at most the
    // limit: were the limit 40, three repeats give 33 characters and left(40) keeps them all.
    const QStringList names{QString(kLaTeXNameLimit, 'W'),
                            QStringLiteral("Wide words ").repeated(kLaTeXNameLimit / 11).left(kLaTeXNameLimit)};
    // The last is the widest a double prints, in a volume table.
    const QList<double> numbers{104.44, 1.2345678901234566e-07, -98765.4321, 1e300, -1.2345678901234567e-300};
    // SetUp made two inclusions, matching the two names.
    for (qsizetype i = 0; i < inclusions.size(); ++i) {
        Dictionary inclusion = inclusions.at(i).toDictionary();
        inclusion.setValue("name", names[i]);
        for (const char* key : {"Th", "Tv", "CO2", "N2", "H2S"})
            inclusion.setValue(key, numbers[i]);
        inclusion.setValue("Fv", 12.5);
        inclusion.setValue("volumes", Array{newVolumePoint(numbers[2 + i], 12.5, VolumeCode::User),
                                            newVolumePoint(numbers[4], 12.5, VolumeCode::User)});
    }
    const QString folder = path("paper");
    chooser.queuePath(folder);
    document->exportToLaTeX();
    ASSERT_EQ(opened.size(), 1);
    const QByteArray tex = readBytes(folder + "/paper.tex");
    EXPECT_TRUE(tex.contains("\\usepackage[utf8]{inputenc}"));
    // The unit is set with \textdegree{}, never as a spelled-out substitute.
    EXPECT_FALSE(tex.contains("deg. C"));
    for (const char* paper : {"a5paper", "letterpaper"}) {
        SCOPED_TRACE(paper);
        const QString name = QString::fromLatin1(paper);
        // compiledOnPaper's failure message carries pdflatex's output into the report of this
        // assertion.
        ASSERT_TRUE(compiledOnPaper(folder, tex, name));
        EXPECT_EQ(whatDoesNotFit(folder, name).toStdString(), "");
        const QString layout = run("pdftotext", {"-layout", "-enc", "UTF-8", name + ".pdf", "-"}, folder).output;
        QStringList tokens = layout.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // Value(number).toString() is the form the report prints, and it must appear as one whole
        // token.
        for (double number : numbers)
            EXPECT_TRUE(tokens.contains(Value(number).toString())) << Value(number).toString().toStdString();
        for (const QString& token : tokens)
            EXPECT_FALSE(token == "104.4" || token == "1.2345678901234566e-") << token.toStdString();
        const QList<WordBox> boxes = wordsOf(folder, name + ".pdf");
        // The smallest box height among words with exactly this text, or 0 when no word has it,
        // which fails the comparison below.
        const auto smallestHeight = [&](const QString& text) {
            double height = 0;
            for (const WordBox& box : boxes)
                if (box.text == text && (height == 0 || box.yMax - box.yMin < height))
                    height = box.yMax - box.yMin;
            return height;
        };
        // 12.5 is Fv and every volume reading, the short number the others are measured against.
        const double shortNumber = smallestHeight("12.5");
        ASSERT_GT(shortNumber, 0);
        for (double number : numbers)
            EXPECT_GE(smallestHeight(Value(number).toString()), 0.7 * shortNumber) << Value(number).toString().toStdString();
        EXPECT_TRUE(tex.contains("Th (\\textdegree{}C)"));
        EXPECT_TRUE(layout.contains(QString::fromUtf8("(°C)"))) << layout.left(2000).toStdString();
        EXPECT_TRUE(layout.contains("Figure 1: Bubble volume")) << layout.toStdString();
        const QString renders = QDir::current().filePath("renders");
        QDir().mkpath(renders);
        // A picture of the first page on each paper, kept for viewing. Its result is not checked.
        run("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", name + ".pdf",
                         renders + "/latex_longest_names_" + name},
            folder);
    }
}

// Names of one word, too wide for a line of the page at the size of a heading: thirty "W", the
// widest letter, and a barcode of thirty digits. Where they are headings, captions and lines of
// text they break where they must, on every paper.
TEST_F(InclusionExportsTest, NamesOfOneWideWordStayOnA4A5AndLetter)
{
    if (QStandardPaths::findExecutable("pdflatex").isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_FAIL() << "pdflatex or pdftotext is missing: scripts/install-deps installs them";
    Array inclusions = document->getInclusions();
    // Two single words, too wide for a heading line.
    const QStringList names{QString(30, 'W'), QStringLiteral("123456789012345678901234567890")};
    for (qsizetype i = 0; i < inclusions.size(); ++i) {
        Dictionary inclusion = inclusions.at(i).toDictionary();
        inclusion.setValue("name", names[i]);
        inclusion.setValue("Th", 1000.0);  // out of range: the row is marked and its name listed
    }
    const QString folder = path("words");
    chooser.queuePath(folder);
    document->exportToLaTeX();
    ASSERT_EQ(opened.size(), 1);
    const QByteArray tex = readBytes(folder + "/words.tex");
    // For a4paper the replacement leaves the source as it is.
    for (const char* paper : {"a4paper", "a5paper", "letterpaper"}) {
        SCOPED_TRACE(paper);
        const QString name = QString::fromLatin1(paper);
        ASSERT_TRUE(compiledOnPaper(folder, tex, name));
        EXPECT_EQ(whatDoesNotFit(folder, name).toStdString(), "");
    }
}

// Rows the editor marks as holding values no calculation can take are marked in every
// report too, their reasons listed after the table; the other rows stay as they are.
TEST_F(InclusionExportsTest, RowsOfImpossibleValuesAreMarkedInEveryReportWithTheirReasons)
{
    if (QStandardPaths::findExecutable("pdflatex").isEmpty() || QStandardPaths::findExecutable("xmllint").isEmpty())
        GTEST_FAIL() << "pdflatex or xmllint is missing: scripts/install-deps installs them";
    Array inclusions = document->getInclusions();
    // An Fv above 100 % marks row 2, and an infinite N2 marks row 3.
    inclusions.at(1).toDictionary().setValue("Fv", 101.0);
    Dictionary third = newInclusionRecord();
    third.setValue("name", "Q3");
    third.setValue("N2", std::numeric_limits<double>::infinity());
    inclusions.append(third);
    // Row numbers count from 1, as the labels "2*" and "3*" in the HTML below confirm.
    const QList<ImpossibleRow> marked = impossibleRowsOf(inclusions);
    ASSERT_EQ(marked.size(), 2);
    ASSERT_EQ(marked[0].row, 2);
    ASSERT_EQ(marked[1].row, 3);

    chooser.queuePath(path("data.txt"));
    document->exportToASCII();
    const QStringList text = QString::fromUtf8(readBytes(path("data.txt"))).split(QLatin1Char('\n'));
    // The first line starting with the given text, or an empty string when there is none.
    const auto rowOf = [&text](const QString& start) {
        for (const QString& line : text)
            if (line.startsWith(start))
                return line;
        return QString();
    };
    // Rows are found by their padded name cell. An unmarked row has no trailing "*".
    EXPECT_FALSE(rowOf(cell(kSpecialName, 24)).endsWith("*"));
    EXPECT_TRUE(rowOf(cell(kMarkupName, 24)).endsWith(" *")) << rowOf(cell(kMarkupName, 24)).toStdString();
    EXPECT_TRUE(rowOf(cell("Q3", 24)).endsWith(" *"));
    const qsizetype title = text.indexOf("Rows marked * hold values no calculation can take:");
    ASSERT_GE(title, 0);
    // The reasons follow the title one per line, in the order of the marked rows.
    EXPECT_EQ(text.mid(title + 1, 2), (QStringList{marked[0].text, marked[1].text}));

    chooser.queuePath(path("page.html"));
    document->exportToHTML();
    // The first cells of the second table are the row labels: a marked row has "*" after its
    // number.
    const ProcessResult labels = run("xmllint", {"--html", "--xpath", "(//table)[2]//tr/td[1]/text()", "page.html"}, path(""));
    EXPECT_EQ(labels.output.simplified().toStdString(), "1 2* 3*");
    const ProcessResult reasons = run("xmllint", {"--html", "--xpath", "string((//li)[1])", "page.html"}, path(""));
    // The first list item on the page is the first marked row's reason.
    EXPECT_EQ(reasons.output.trimmed().toStdString(), marked[0].text.toStdString());

    chooser.queuePath(path("marked"));
    document->exportToLaTeX();
    const ProcessResult latex = run("pdflatex", {"-interaction=nonstopmode", "-halt-on-error", "marked.tex"}, path("marked"));
    ASSERT_EQ(latex.exitCode, 0) << latex.output.right(2000).toStdString();
    EXPECT_EQ(whatDoesNotFit(path("marked"), "marked").toStdString(), "");
    const QString pdf = withoutBlanks(run("pdftotext", {"-enc", "UTF-8", "marked.pdf", "-"}, path("marked")).output);
    // With blanks removed, the row label "3*" runs straight into the name "Q3".
    EXPECT_TRUE(pdf.contains("3*Q3")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(withoutBlanks("Rows marked * hold values no calculation can take:")));
    for (const ImpossibleRow& row : marked)
        EXPECT_TRUE(pdf.contains(withoutBlanks(row.text))) << row.text.toStdString();
}

// The text, the HTML page (parsed) and the compiled LaTeX report (read back from its PDF) each
// end with the same account of their numbers.
TEST_F(InclusionExportsTest, EveryReportSaysHowItsNumbersWereMade)
{
    if (QStandardPaths::findExecutable("pdflatex").isEmpty() || QStandardPaths::findExecutable("xmllint").isEmpty())
        GTEST_FAIL() << "pdflatex or xmllint is missing: scripts/install-deps installs them";
    chooser.queuePath(path("data.txt"));
    document->exportToASCII();
    const QString text = QString::fromUtf8(readBytes(path("data.txt")));
    // The last occurrence, since the account closes the file.
    const qsizetype heading = text.lastIndexOf("\nHow the numbers were made:\n");
    ASSERT_GE(heading, 0) << text.toStdString();
    // The lines after the heading, with blank lines skipped and the heading line itself dropped.
    QStringList listed = text.mid(heading).split('\n', Qt::SkipEmptyParts).mid(1);
    for (QString& line : listed)
        line.remove(0, 2);  // "- "
    EXPECT_EQ(listed, provenanceLines());

    chooser.queuePath(path("page.html"));
    document->exportToHTML();
    QStringList items;
    // One item more than there are lines is asked for. It must come back empty, so the list holds
    // no extra item.
    for (int i = 1; i <= provenanceLines().size() + 1; ++i)
        items << run("xmllint",
                     {"--html", "--xpath",
                      QString("string(//h2[@id='provenance']/following-sibling::ul[1]/li[%1])").arg(i), "page.html"},
                     path(""))
                     .output.trimmed();
    EXPECT_EQ(run("xmllint", {"--html", "--xpath", "string(//h2[@id='provenance'])", "page.html"}, path(""))
                  .output.trimmed()
                  .toStdString(),
              "How the numbers were made");
    EXPECT_EQ(items, provenanceLines() + QStringList{""});

    chooser.queuePath(path("report"));
    document->exportToLaTeX();
    const ProcessResult latex = run("pdflatex", {"-interaction=nonstopmode", "-halt-on-error", "report.tex"}, path("report"));
    ASSERT_EQ(latex.exitCode, 0) << latex.output.right(2000).toStdString();
    EXPECT_EQ(whatDoesNotFit(path("report"), "report").toStdString(), "");
    const QString pdf = withoutBlanks(run("pdftotext", {"-enc", "UTF-8", "report.pdf", "-"}, path("report")).output)
                            .replace(QChar(0x2019), '\'');  // the typeset apostrophe
    // The heading appears once, so the report has a single account.
    EXPECT_EQ(pdf.indexOf("Howthenumbersweremade"), pdf.lastIndexOf("Howthenumbersweremade"));
    const QString tail = pdf.mid(pdf.lastIndexOf("Howthenumbersweremade"));
    ASSERT_FALSE(tail.isEmpty()) << pdf.toStdString();
    // Each line is searched for from where the previous one was found, so the lines must come in
    // order. max keeps from where it was when a search returns -1.
    qsizetype from = 0;
    for (const QString& line : provenanceLines()) {
        const qsizetype at = tail.indexOf(withoutBlanks(line), from);
        EXPECT_GE(at, from) << line.toStdString() << "\n" << tail.toStdString();
        from = std::max(at, from);
    }
}

TEST_F(InclusionExportsTest, CharactersOutsideMacRomanBecomeQuestionMarksAndTheUserIsToldOnce)
{
    // ő and 漢 have no Mac OS Roman character.
    document->getInclusions().at(0).toDictionary().setValue("name", QString::fromUtf8("Ostrő 漢"));
    chooser.queuePath(path("roman"));
    document->exportToLaTeX();
    // Each of them becomes "?". The report is still written and opened, with a single alert.
    EXPECT_TRUE(readBytes(path("roman/roman.tex")).replace("\\wb{}", "").contains("Ostr? ?"));
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(opened.size(), 1);

    int unmapped = 0;
    // Characters within Mac OS Roman come back unchanged, and none is counted as unmapped.
    EXPECT_EQ(withinMacRoman(QString::fromUtf8("Ä°ÿ€ﬂ"), &unmapped), QString::fromUtf8("Ä°ÿ€ﬂ"));
    EXPECT_EQ(unmapped, 0);
}

// The numbers of a text, each token that reads wholly as one.
QList<double> numbersIn(const QString& text)
{
    QList<double> numbers;
    // Splitting at angle brackets as well as blanks frees a value from the HTML tags around it,
    // such as ">104.44<".
    static const QRegularExpression separators(QStringLiteral("[\\s<>]+"));
    // Only tokens that read wholly as a number count. "(°C)" and words are dropped.
    for (const QString& token : text.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const double number = token.toDouble(&ok);
        if (ok)
            numbers << number;
    }
    return numbers;
}

// Numbers from 1e-300 to 1e300 with every digit of a double, and names alike in their first
// 24 characters, read back from the text and HTML exports: every number equal to the one
// exported, every name whole.
TEST_F(InclusionExportsTest, EveryNumberAndNameIsExportedWhole)
{
    // Eight numbers, from the smallest and largest magnitudes to numbers using every digit a
    // double holds. 0.1 has no exact binary form.
    const QList<double> numbers{1e-300, -1.2345678901234567e-300, 1.2345678901234566e-07, 0.1,
                                -98765.432109876543, 1.2345678901234568e20, 9.876543210987654e299, 1e300};
    // The two names share their first 24 characters, the width of the text table's name column, so
    // a name cut to the column would read the same for both.
    const QStringList names{QStringLiteral("Quartz-vein-sample-0001-left"), QStringLiteral("Quartz-vein-sample-0001-right")};
    Array inclusions = document->getInclusions();
    const QStringList numberKeys{"Th", "Fv", "Tv", "CO2", "N2", "H2S"};
    for (qsizetype i = 0; i < inclusions.size(); ++i) {
        Dictionary inclusion = inclusions.at(i).toDictionary();
        inclusion.setValue("name", names[i]);
        for (qsizetype k = 0; k < numberKeys.size(); ++k)
            inclusion.setValue(numberKeys[k], numbers[(i + k) % numbers.size()]);
        Array volumes;
        for (double number : numbers)
            volumes.append(newVolumePoint(number, -number, VolumeCode::User));
        inclusion.setValue("volumes", volumes);
    }
    chooser.queuePath(path("numbers.txt"));
    document->exportToASCII();
    chooser.queuePath(path("numbers.html"));
    document->exportToHTML();
    for (const QString file : {"numbers.txt", "numbers.html"}) {
        const QString text = QString::fromUtf8(readBytes(path(file)));
        ASSERT_FALSE(text.isEmpty()) << file.toStdString();
        const QList<double> read = numbersIn(text);
        for (double number : numbers) {
            // An exact match: a number printed with fewer digits reads back as a different double.
            EXPECT_TRUE(read.contains(number)) << file.toStdString() << ": " << number;
            EXPECT_TRUE(read.contains(-number)) << file.toStdString() << ": " << -number;
        }
        for (const QString& name : names)
            EXPECT_TRUE(text.contains(name + " ") || text.contains(name + "<")) << file.toStdString();
    }
    // The text table's columns stay aligned: the second row's values start where the first's do.
    const QStringList lines = QString::fromUtf8(readBytes(path("numbers.txt"))).split('\n');
    // The first line starting with the first name is the first table row. The line after it is the
    // second row.
    const auto row = std::find_if(lines.begin(), lines.end(), [&](const QString& line) { return line.startsWith(names[0]); });
    ASSERT_NE(row, lines.end());
    ASSERT_NE(row + 1, lines.end());
    // The rows must split into the same number of tokens before their columns can be compared.
    const QStringList first = row->split(' ', Qt::SkipEmptyParts), second = (row + 1)->split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(first.size(), second.size());
    qsizetype at = 0, atNext = 0;
    for (qsizetype k = 1; k < first.size(); ++k) {
        // Each token is searched for after the end of the one before it, so a repeated value is
        // found at its own column, not at an earlier copy.
        at = row->indexOf(first[k], at + first[k - 1].size());
        atNext = (row + 1)->indexOf(second[k], atNext + second[k - 1].size());
        EXPECT_EQ(at, atNext) << "column " << k;
    }
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

TEST_F(InclusionExportsTest, HtmlPageParsesAndLinksItsPngFigures)
{
    if (QStandardPaths::findExecutable("xmllint").isEmpty())
        GTEST_FAIL() << "xmllint is missing: scripts/install-deps installs libxml2-utils";
    // A blank in the name checks how the figure folder's name is written into the page.
    const QString page = path("my page.html");
    chooser.queuePath(page);
    document->exportToHTML();
    ASSERT_EQ(opened, QStringList{page});
    EXPECT_TRUE(alerts.alerts().isEmpty());

    for (const QString figure : {"figure1.png", "figure2.png"}) {
        // The figures go into a folder named after the page, beside it, each 400 by 300 pixels.
        const QImage image(path("my page/") + figure);
        EXPECT_EQ(image.size(), QSize(400, 300)) << figure.toStdString();
    }
    const QString html = QString::fromUtf8(readBytes(page));
    EXPECT_FALSE(html.contains("<b>"));
    // The markup name arrives with its tag and ampersand escaped.
    EXPECT_TRUE(html.contains(QString::fromUtf8("é &lt;b&gt;&amp;")));
    EXPECT_TRUE(html.contains(kSpecialName.toHtmlEscaped()));

    const ProcessResult parsed = run("xmllint", {"--html", "--xpath", "//img/@src", page}, path(""));
    EXPECT_EQ(parsed.exitCode, 0) << parsed.output.toStdString();
    // The source is relative to the page, with the blank percent-encoded.
    EXPECT_TRUE(parsed.output.contains("src=\"my%20page/figure1.png\"")) << parsed.output.toStdString();
    EXPECT_TRUE(parsed.output.contains("src=\"my%20page/figure2.png\""));
    const ProcessResult bold = run("xmllint", {"--html", "--xpath", "count(//b)", page}, path(""));
    EXPECT_TRUE(bold.output.startsWith("0")) << bold.output.toStdString();  // the name's <b> is text, not markup
    // Each picture says in words what it shows, for a reader who does not see it.
    const ProcessResult alt = run("xmllint", {"--html", "--xpath", "string((//img)[2]/@alt)", page}, path(""));
    // The second picture is the second inclusion's.
    EXPECT_EQ(alt.output.trimmed(), QString::fromUtf8("Figure 2: bubble volume (% of the inclusion) against temperature "
                                                      "(°C) of ") + kMarkupName)
        << alt.output.toStdString();
    // Counts pictures with a missing or empty alt text. The count must be 0.
    const ProcessResult withoutAlt =
        run("xmllint", {"--html", "--xpath", "count(//img[not(@alt) or @alt=''])", page}, path(""));
    EXPECT_TRUE(withoutAlt.output.startsWith("0")) << withoutAlt.output.toStdString();
}

// The figures are files like the tables beside them: their axes read with '.' in every locale,
// the HTML page's pictures are the same pixels, the LaTeX report's figures the same words.
TEST_F(InclusionExportsTest, TheReportsFiguresAreTheSameUnderACommaLocale)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_FAIL() << "pdftotext is missing: scripts/install-deps installs poppler-utils";
    const auto exportBoth = [&](const QString& name) {
        chooser.queuePath(path(name + ".html"));
        document->exportToHTML();
        chooser.queuePath(path(name));
        document->exportToLaTeX();
    };
    // The previous default locale is saved, the C locale is set for the reference export, then the
    // default is restored.
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    exportBoth("point");
    QLocale::setDefault(previous);
    {
        // Both exports under the comma locale happen inside this scope, before the comparisons.
        // The test is skipped when such a locale cannot be set.
        const CommaLocale comma;
        if (!comma.active())
            GTEST_SKIP() << comma.why().toStdString();
        exportBoth("comma");
    }
    EXPECT_TRUE(alerts.alerts().isEmpty());
    for (const QString figure : {"figure1", "figure2"}) {
        SCOPED_TRACE(figure.toStdString());
        const QImage point(path("point/") + figure + ".png"), comma(path("comma/") + figure + ".png");
        ASSERT_FALSE(point.isNull());
        // The PNG figures must be equal pixel for pixel.
        EXPECT_EQ(comma, point);
        const QString words = run("pdftotext", {figure + ".pdf", "-"}, path("comma")).output;
        // Axis labels read like "20.0", with a point and never a comma between digits.
        EXPECT_TRUE(words.contains(QRegularExpression("\\d\\.0\\b"))) << words.toStdString();
        EXPECT_FALSE(words.contains(QRegularExpression("\\d,\\d"))) << words.toStdString();
    }
}

TEST_F(InclusionExportsTest, HtmlPageDeclaresItsCharsetAndParsesWithoutAComplaint)
{
    if (QStandardPaths::findExecutable("xmllint").isEmpty())
        GTEST_FAIL() << "xmllint is missing: scripts/install-deps installs libxml2-utils";
    // Control characters 0x01, 0x7F and 0x85 and a tab, between letters, so each sits inside the
    // name.
    const QString controls = QStringLiteral("a") + QChar(0x01) + QStringLiteral("b") + QChar(0x7f) + QChar(0x85) +
                             QStringLiteral("c\td");
    document->getInclusions().at(0).toDictionary().setValue("name", everyCharacterName() + controls);
    chooser.queuePath(path("page.html"));
    document->exportToHTML();
    ASSERT_EQ(opened, QStringList{path("page.html")});

    QProcess lint;
    // Run directly rather than through run(), so that standard error is read on its own and must
    // be empty.
    lint.start("xmllint", {"--html", "--noout", path("page.html")});
    ASSERT_TRUE(lint.waitForFinished(60000));
    EXPECT_EQ(lint.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(lint.readAllStandardError()).toStdString(), "");

    const ProcessResult charset =
        run("xmllint", {"--html", "--xpath", "string(//meta/@charset)", "page.html"}, path(""));
    // The page itself declares its charset in a meta element.
    EXPECT_EQ(charset.output.trimmed().toLower().toStdString(), "utf-8");
    // The parser, told the charset by the page alone, reads the name back as written.
    const ProcessResult heading = run("xmllint", {"--html", "--xpath", "string((//h2)[1])", "page.html"}, path(""));
    // The controls are gone from the heading, and the tab reads as a blank, which withoutBlanks
    // drops on both sides.
    EXPECT_EQ(withoutBlanks(heading.output).toStdString(),
              withoutBlanks("1) Volume data for " + everyCharacterName() + "abc d").toStdString());
}

TEST_F(InclusionExportsTest, ExportsStartInTheDocumentsFolderAndAddTheirExtensionOnce)
{
    // The document is saved under this name first, so each export proposes it with its own
    // extension in place of ".inc".
    chooser.queuePath(path("QZ-12.5.inc"));
    ASSERT_TRUE(document->saveDocumentAs());
    struct Case
    {
        const char* typed;
        const char* written;
    };
    // ".txt" is added unless the name already ends in it, whatever its case. A trailing dot gets
    // "txt" and no second dot.
    const Case cases[] = {{"incl.txt", "incl.txt"}, {"incl", "incl.txt"}, {"QZ-12.5", "QZ-12.5.txt"},
                          {"LOUD.TXT", "LOUD.TXT"}, {"dotted.", "dotted.txt"}};
    for (const Case& c : cases) {
        chooser.queuePath(path(c.typed));
        document->exportToASCII();
        // The proposal comes from the document's name, not from what was typed the time before.
        EXPECT_EQ(chooser.requests().last().proposedName, path("QZ-12.5.txt"));
        EXPECT_TRUE(QFileInfo::exists(path(c.written))) << c.typed;
    }
    EXPECT_FALSE(QFileInfo::exists(path("incl.txt.txt")));
    EXPECT_FALSE(QFileInfo::exists(path("dotted..txt")));
    // "incl.txt" and "incl" name the same file.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.txt", "*.TXT"}, QDir::Files).size(), 4);

    // The HTML export adds ".html" to a name typed without it.
    chooser.queuePath(path("page"));
    document->exportToHTML();
    EXPECT_EQ(chooser.requests().last().proposedName, path("QZ-12.5.html"));
    EXPECT_TRUE(QFileInfo::exists(path("page.html")));
}

// A document of the longest name a file may have: each export proposes a name that fits with its
// extension (the LaTeX folder leaves room for its report's ".tex"); a name chosen too long for
// what the export writes is refused before anything is written.
TEST_F(InclusionExportsTest, NamesNearTheLongestAFileMayHaveFitOrAreRefusedBeforeAnythingIsWritten)
{
    const int longest = longestFileName(path(""));
    ASSERT_GT(longest, 20);
    // "a" and as many "é" (two bytes each) as make the name the longest: no byte is left for ".html".
    const QString documentName = "a" + QString((longest - 5) / 2, QChar(0x00e9)) + ".inc";
    // The name takes 1 + 2 × ((longest − 5) / 2) + 4 bytes: exactly longest when longest − 5 is
    // even, one less when odd. For example, 255 gives 125 "é" and 255 bytes.
    ASSERT_EQ(QFile::encodeName(documentName).size(), longest - (longest - 5) % 2);
    chooser.queuePath(path(documentName));
    ASSERT_TRUE(document->saveDocumentAs());
    // The byte length of the proposed file name, without its folder.
    const auto bytesOfProposed = [&] { return QFile::encodeName(QFileInfo(chooser.requests().last().proposedName).fileName()).size(); };
    document->exportToHTML();  // cancelled
    EXPECT_LE(bytesOfProposed(), longest);
    EXPECT_TRUE(chooser.requests().last().proposedName.endsWith(".html"));
    // With no path queued, each panel is cancelled; only its proposal is inspected.
    document->exportToASCII();
    EXPECT_LE(bytesOfProposed(), longest);
    document->exportToLaTeX();
    // The LaTeX folder's proposed name must leave 4 bytes, so the report inside it can add ".tex"
    // and stay within the limit.
    EXPECT_LE(bytesOfProposed() + 4, longest) << "no room for the report's .tex";
    EXPECT_TRUE(alerts.alerts().isEmpty());

    const QString folderName(longest - 2, QLatin1Char('f'));  // its report would be longest + 2 bytes
    chooser.queuePath(path(folderName));
    document->exportToLaTeX();
    // longest − 2 bytes plus ".html" is longest + 3 bytes.
    chooser.queuePath(path(QString(longest - 2, QLatin1Char('p'))));  // ".html" makes it too long
    document->exportToHTML();
    // One alert each for the LaTeX folder and the HTML page, both naming the byte limit.
    ASSERT_EQ(alerts.alerts().size(), 2) << alerts.messages().join(" | ").toStdString();
    for (const Alert& alert : alerts.alerts())
        EXPECT_TRUE(alert.message.contains(QStringLiteral("longer than the %1 bytes").arg(longest)))
            << alert.message.toStdString();
    EXPECT_TRUE(opened.isEmpty());
    // Only the saved document is in the folder: both refusals came before any write.
    EXPECT_EQ(QDir(path("")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{documentName})
        << "nothing written";
}

TEST_F(InclusionExportsTest, PathsThatCannotBeWrittenAlertOnceAndOpenNothing)
{
    // A plain file at the path the LaTeX export is about to use as its folder.
    QFile blocker(path("taken"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("a file where the report folder should be");
    blocker.close();

    chooser.queuePath(path("taken"));
    document->exportToLaTeX();
    // The folder "missing" does not exist, so neither the page nor the table can be written.
    chooser.queuePath(path("missing/page.html"));
    document->exportToHTML();
    chooser.queuePath(path("missing/table"));
    document->exportToASCII();

    ASSERT_EQ(alerts.alerts().size(), 3);
    EXPECT_TRUE(alerts.alerts()[0].message.contains(path("taken")));
    EXPECT_TRUE(alerts.alerts()[1].message.contains(path("missing/page")));
    // ".txt" was added to the name before the write failed, and the alert names the full file.
    EXPECT_TRUE(alerts.alerts()[2].message.contains(path("missing/table.txt")));
    EXPECT_TRUE(opened.isEmpty());
    // The blocking file is left as it was.
    EXPECT_EQ(readBytes(path("taken")), "a file where the report folder should be");

    // A cancelled panel writes nothing and says nothing.
    alerts.clear();
    // No path is queued, so this panel is cancelled.
    document->exportToHTML();
    EXPECT_TRUE(alerts.alerts().isEmpty());
    // Only the blocking file remains: nothing else was written.
    EXPECT_EQ(QDir(path("")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"taken"});
}

TEST(InclusionExportEscapes, PlainTextStaysByteIdentical)
{
    EXPECT_EQ(escapeLaTeX("Quartz 12.5 A-1"), "Quartz 12.5 A-1");
    // "--" and "<<" get an empty group between their characters so T1 fonts keep them apart. The
    // '<' before '>' is left alone.
    EXPECT_EQ(escapeLaTeX("a--b<<>"), "a-{}-b<{}<>");
    EXPECT_EQ(escapeHTML("Quartz 12.5 A-1"), "Quartz 12.5 A-1");
    EXPECT_EQ(escapeHTML("<b>&\""), "&lt;b&gt;&amp;&quot;");
    EXPECT_EQ(padTo("abc", 5), "abc  ");
    // padTo pads short text but never cuts long text, unlike the cell helper above.
    EXPECT_EQ(padTo("abcdefgh", 5), "abcdefgh");
}

}  // namespace
