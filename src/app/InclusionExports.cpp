#include "app/InclusionExports.h"

#include "app/CInclusionDataDocument.h"
#include "app/InclusionRecord.h"
#include "app/ReportFiles.h"
#include "app/Version.h"
#include "app/VolumeDiagram.h"
#include "platform/AlertService.h"
#include "platform/FileChooser.h"
#include "plot/CPlotView.h"
#include "records/FileAccess.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <array>

namespace quorvel {

namespace {

constexpr int kFigureWidth = 400, kFigureHeight = 300;
constexpr int kNameWidth = 24, kNumberWidth = 12, kHomogWidth = 8;
// The longest name the LaTeX table's name column holds in a few lines; a longer one has a row
// of its own.
constexpr qsizetype kLongestNameInItsColumn = 40;
const QStringList kTableKeys{inclusionkey::name,  inclusionkey::Th,  inclusionkey::Fv, inclusionkey::Tv,
                             inclusionkey::homog, inclusionkey::CO2, inclusionkey::N2, inclusionkey::H2S};
// The LaTeX titles of the columns of kTableKeys.
const QStringList kLaTeXTitles{QStringLiteral("Name"),    QStringLiteral("Th (\\textdegree{}C)"),
                               QStringLiteral("Fv (\\%)"), QStringLiteral("Tv (\\textdegree{}C)"),
                               QStringLiteral("Ho\\-mog."), QStringLiteral("CO2 (\\%)"),
                               QStringLiteral("N2 (\\%)"), QStringLiteral("H2S (\\%)")};
// The longest number the LaTeX table's narrow columns hold: set smaller to fit its column on
// an A5 page it stays legible (at about 70 %). A longer one stands whole, at its full size, in
// a row of its own below its inclusion's, and its cell points down to it.
constexpr qsizetype kLongestNumberInItsColumn = 7;

const QString kRowMark = QStringLiteral("*");
const QString kMarkedRowsTitle = QStringLiteral("Rows marked * hold values no calculation can take:");
const QString kMarkedRowColour = QStringLiteral("#ffd6d6");

// Where the reported values come from and their units: the same lines in every report.
const QString kProvenanceHeading = QStringLiteral("How the numbers were made");
const QStringList& provenanceLines()
{
    static const QStringList lines{
        QStringLiteral("Every value is a measurement as entered in the inclusion editor: the report calculates "
                       "nothing, so no equation of state, interaction coefficient or correlation enters it."),
        QStringLiteral("Th: homogenisation temperature (\u00b0C); Homog.: the phase the inclusion homogenises into "
                       "(liquid or gas)."),
        QStringLiteral("Fv: volume of the vapour bubble (% of the inclusion's volume) measured at Tv (\u00b0C)."),
        QStringLiteral("CO2, N2, H2S: mole % of the inclusion's fluid."),
        QStringLiteral("Volume data: the bubble's volume (% of the inclusion) read at each temperature (\u00b0C); "
                       "each figure plots these readings."),
        QStringLiteral("Written by Quorvel %1.").arg(ApplicationVersion),
    };
    return lines;
}

// Unicode of the bytes 0x80 to 0xFF of Mac OS Roman (0xDB the euro sign, 0xF0 the Apple logo).
constexpr std::array<char16_t, 128> kMacRomanHigh{
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

const QHash<char16_t, char>& macRomanBytes()
{
    static const QHash<char16_t, char> bytes = [] {
        QHash<char16_t, char> table;
        for (int i = 0; i < int(kMacRomanHigh.size()); ++i)
            table.insert(kMacRomanHigh[i], char(0x80 + i));
        return table;
    }();
    return bytes;
}

}  // namespace

QString padTo(const QString& text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '));
}

QString escapeLaTeX(const QString& text)
{
    // LaTeX's specials; characters that T1 would join into ligatures (--, <<, ,, ...) or print
    // as typographic quotes; and the Mac OS Roman characters that the UTF-8 input encoding
    // leaves to math mode or to no glyph at all.
    static const QHash<char16_t, QString> escapes{
        {u'\\', "\\textbackslash{}"},     {u'{', "\\{"},
        {u'}', "\\}"},                      {u'$', "\\$"},
        {u'&', "\\&"},                      {u'#', "\\#"},
        {u'^', "\\textasciicircum{}"},      {u'_', "\\_"},
        {u'~', "\\textasciitilde{}"},       {u'%', "\\%"},
        {u'\'', "\\textquotesingle{}"},     {u'`', "\\textasciigrave{}"},
        {u'"', "\\textquotedbl{}"},         {u'\u2260', "\\ensuremath{\\neq}"},
        {u'\u221E', "\\ensuremath{\\infty}"}, {u'\u00B1', "\\textpm{}"},
        {u'\u2264', "\\ensuremath{\\leq}"},   {u'\u2265', "\\ensuremath{\\geq}"},
        {u'\u00B5', "\\textmu{}"},             {u'\u2202', "\\ensuremath{\\partial}"},
        {u'\u2211', "\\ensuremath{\\Sigma}"}, {u'\u220F', "\\ensuremath{\\Pi}"},
        {u'\u03C0', "\\ensuremath{\\pi}"},    {u'\u222B', "\\ensuremath{\\smallint}"},
        {u'\u03A9', "\\ensuremath{\\Omega}"}, {u'\u00AC', "\\textlnot{}"},
        {u'\u221A', "\\textsurd{}"},           {u'\u2248', "\\ensuremath{\\approx}"},
        {u'\u2206', "\\ensuremath{\\Delta}"}, {u'\u00F7', "\\textdiv{}"},
        {u'\u25CA', "\\ensuremath{\\diamond}"}, {u'\u00AB', "\\guillemetleft{}"},
        {u'\u00BB', "\\guillemetright{}"},     {u'\u2039', "\\guilsinglleft{}"},
        {u'\u203A', "\\guilsinglright{}"},     {u'\u201A', "\\quotesinglbase{}"},
        {u'\u201E', "\\quotedblbase{}"},       {u'\u02DB', "\\textogonekcentered{}"},
        {u'\u20AC', "\\texteuro{}"},           {u'\u2044', "\\textfractionsolidus{}"},
        {u'\u2026', "\\textellipsis{}"},       {u'\uF8FF', "(Apple)"},
        {u'\u02D9', "\\.{}"},                  {u'\u02DA', "\\r{}"}};
    static const QString kLigatureHalves = QStringLiteral("-<>,");
    QString escaped;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.category() == QChar::Other_Control)
            escaped += QLatin1Char(' ');  // a line break would end a heading or a table row
        else
            escaped += escapes.value(c.unicode(), QString(c));
        if (kLigatureHalves.contains(c) && i + 1 < text.size() && text[i + 1] == c)
            escaped += QStringLiteral("{}");
    }
    return escaped;
}

QString escapeHTML(const QString& text)
{
    QString shown = text;
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\n' && c != u'\r')
            c = QLatin1Char(' ');
    return shown.toHtmlEscaped();
}

QString withinMacRoman(const QString& text, int* unmapped)
{
    QString kept;
    kept.reserve(text.size());
    int missing = 0;
    for (QChar c : text) {
        if (c.unicode() < 0x80 || macRomanBytes().contains(c.unicode())) {
            kept += c;
        } else if (!c.isLowSurrogate()) {  // a character beyond the basic plane counts once
            kept += QLatin1Char('?');
            ++missing;
        }
    }
    if (unmapped)
        *unmapped = missing;
    return kept;
}

void InclusionExports::setReportOpener(ReportOpener opener)
{
    quorvel::setReportOpener(std::move(opener));
}

InclusionExports::InclusionExports(const CInclusionDataDocument& document)
    : mInclusions(document.getInclusions()),
      mDocumentName(document.filePath().isEmpty() ? document.displayName() : QFileInfo(document.filePath()).fileName()),
      mDocumentFolder(document.filePath().isEmpty() ? QString() : QFileInfo(document.filePath()).absolutePath()),
      mMarkedRows(impossibleRowsOf(mInclusions))
{
}

bool InclusionExports::isMarked(int row) const
{
    return std::any_of(mMarkedRows.begin(), mMarkedRows.end(), [row](const ImpossibleRow& r) { return r.row == row; });
}

QString InclusionExports::rowLabel(int row) const
{
    return QString::number(row) + (isMarked(row) ? kRowMark : QString());
}

QString InclusionExports::documentName() const
{
    return mDocumentName;
}

QString InclusionExports::proposedName(const QString& extension) const
{
    const QString name = QFileInfo(documentName()).completeBaseName();
    const int longest = longestFileName(mDocumentFolder);
    if (extension.isEmpty()) {  // the LaTeX report's folder, which holds a file of its name and ".tex"
        const QString ending = QLatin1Char('.') + kLaTeXExtension;
        return proposedPathIn(mDocumentFolder, fittedFileName(name, ending, longest).chopped(ending.size()));
    }
    const QString named = pathWithExtension(name, extension);
    const qsizetype ending = extension.size() + 1;
    return proposedPathIn(mDocumentFolder, fittedFileName(named.chopped(ending), named.right(ending), longest));
}

namespace {

// The widest of the column's least width and its values' texts: no value is ever cut.
int columnWidth(const Array& records, const QString& key, int leastWidth)
{
    qsizetype width = leastWidth;
    for (const Value& record : records)
        width = std::max(width, record.toDictionary().value(key).toString().size());
    return int(width);
}

// The table's head: each title with the room its column takes beyond its least width.
QString headLine(const QStringList& titles, const QList<int>& extraRoom)
{
    QString line;
    for (qsizetype i = 0; i < titles.size(); ++i)
        line += titles[i] + QString(extraRoom[i], QLatin1Char(' '));
    return line + QLatin1Char('\n');
}

}  // namespace

QString InclusionExports::asciiReport(const QString& name, const QString& date) const
{
    QString out;
    out += QStringLiteral("Inclusions of document %1\n").arg(name);
    out += QString(47, '=') + QStringLiteral("\n\n");
    out += QStringLiteral("Produced at: %1\n\n").arg(date);
    out += QStringLiteral("%1 inclusions\n\n").arg(mInclusions.size());
    QList<int> widths, extraRoom;
    for (const QString& key : kTableKeys) {
        const int least = key == inclusionkey::name    ? kNameWidth
                          : key == inclusionkey::homog ? kHomogWidth
                                                       : kNumberWidth;
        widths << columnWidth(mInclusions, key, least);
        extraRoom << widths.last() - least;
    }
    out += headLine({QStringLiteral("Name                    "), QStringLiteral("Th (\u00b0C)     "),
                     QStringLiteral("Fv (%)       "), QStringLiteral("Tv (\u00b0C)     "), QStringLiteral("Homog.  "),
                     QStringLiteral("CO2 (%)     "), QStringLiteral("N2 (%)      "), QStringLiteral("H2S (%)     ")},
                    extraRoom);
    int n = 0;
    for (const Value& element : mInclusions) {
        const Dictionary inclusion = element.toDictionary();
        QStringList cells;
        for (qsizetype k = 0; k < kTableKeys.size(); ++k)
            cells << padTo(inclusion.value(kTableKeys[k]).toString(), widths[k]);
        if (isMarked(++n))
            cells << kRowMark;
        out += cells.join(QLatin1Char(' ')) + QLatin1Char('\n');
    }
    if (!mMarkedRows.isEmpty()) {
        out += QLatin1Char('\n') + kMarkedRowsTitle + QLatin1Char('\n');
        for (const ImpossibleRow& row : mMarkedRows)
            out += row.text + QLatin1Char('\n');
    }
    for (const Value& element : mInclusions) {
        const Dictionary inclusion = element.toDictionary();
        const Array volumes = inclusion.arrayValue(inclusionkey::volumes);
        const int widthT = columnWidth(volumes, volumekey::Tvol, kNumberWidth);
        const int widthF = columnWidth(volumes, volumekey::Fvol, kNumberWidth);
        out += QStringLiteral("\n\nVolume data for %1\n").arg(inclusion.stringValue(inclusionkey::name));
        out += QString(35, '-') + QLatin1Char('\n');
        out += headLine({QStringLiteral("T (\u00b0C)       "), QStringLiteral("Bubble (% volume)")},
                        {widthT - kNumberWidth, 0});
        for (const Value& point : volumes)
            out += padTo(point.toDictionary().value(volumekey::Tvol).toString(), widthT) + QLatin1Char(' ') +
                   padTo(point.toDictionary().value(volumekey::Fvol).toString(), widthF) + QStringLiteral(" \n");
    }
    out += QStringLiteral("\n\n") + kProvenanceHeading + QStringLiteral(":\n");
    for (const QString& line : provenanceLines())
        out += QStringLiteral("- ") + line + QLatin1Char('\n');
    return out;
}

QString InclusionExports::latexProblem() const
{
    auto tooWide = [](const QString& key, const Value& value, int n) {
        const qsizetype limit = key == inclusionkey::name ? kLaTeXNameLimit : kLaTeXCellLimit;
        const QString text = value.toString();
        const qsizetype printed = text.size() + 2 * text.count(QChar(0xF8FF));
        return printed <= limit ? QString()
                                : QObject::tr("the \u201c%1\u201d of inclusion %2 prints %3 characters, more "
                                              "than a table cell holds on a page (%4).")
                                      .arg(key)
                                      .arg(n)
                                      .arg(printed)
                                      .arg(limit);
    };
    int n = 0;
    for (const Value& element : mInclusions) {
        const Dictionary inclusion = element.toDictionary();
        ++n;
        for (const QString& key : kTableKeys)
            if (const QString problem = tooWide(key, inclusion.value(key), n); !problem.isEmpty())
                return problem;
        for (const Value& point : inclusion.arrayValue(inclusionkey::volumes))
            for (const QString& key : {volumekey::Tvol, volumekey::Fvol})
                if (const QString problem = tooWide(key, point.toDictionary().value(key), n); !problem.isEmpty())
                    return problem;
    }
    return {};
}

namespace {

// The longest word a table cell or a line of text keeps whole.
constexpr qsizetype kLongestUnbrokenWordInACell = 12;
constexpr qsizetype kLongestUnbrokenWordInALine = 30;
// The same in a name, which stands in headings too: twelve of the widest letter in a heading's
// type fit the narrowest text width (A5).
constexpr qsizetype kLongestUnbrokenWordOfAName = 12;

bool isNumber(const Value& value)
{
    return value.isInt() || value.isDouble() || value.isNotANumber() || numberOfText(value.toString()).has_value();
}

// A table cell: a number whole on one line, with all its digits (set smaller when it is wider
// than its column), any other text broken between its words.
QString latexCell(const Value& value)
{
    const QString text = value.toString();
    return isNumber(value) ? QStringLiteral("\\num{%1}").arg(escapeLaTeX(text.trimmed()))
                           : breakableLaTeX(text, kLongestUnbrokenWordInACell);
}

bool isLongNumber(const Value& value)
{
    return isNumber(value) && value.toString().trimmed().size() > kLongestNumberInItsColumn;
}

// A row of the microthermometric table as wide as its columns but the row label's.
QString fullWidthRow(const QString& contents)
{
    return QStringLiteral(" & \\multicolumn{%1}{W{\\dimexpr0.99\\linewidth-\\rowlabelwidth-4\\tabcolsep\\relax}}{%2}")
        .arg(kTableKeys.size())
        .arg(contents);
}

// A longtable whose columns fill the text width exactly: the first one as wide as the
// widest row label, the others fractions of the width, the first of them giving the label
// column its room.
QString longTableStart(const QString& widestLabel, std::initializer_list<double> widths)
{
    QString columns = QStringLiteral("W{\\rowlabelwidth}");
    bool first = true;
    for (double width : widths) {
        columns += first ? QStringLiteral("W{\\dimexpr%1\\linewidth-\\rowlabelwidth-4\\tabcolsep\\relax}").arg(width)
                         : QStringLiteral("L{%1}").arg(width);
        first = false;
    }
    // The label column holds the title "#" above the labels.
    return QStringLiteral("\\settowidth{\\rowlabelwidth}{\\shortstack{\\#\\\\%1}}\n\\begin{longtable}{%2}\n")
        .arg(widestLabel, columns);
}

// The widest label of a table's rows: its number of rows in digits, with a mark when a row is marked.
QString widestRowLabel(qsizetype rows, bool marked)
{
    return QString(QString::number(std::max<qsizetype>(rows, 1)).size(), QLatin1Char('0')) + (marked ? "*" : "");
}

}  // namespace

QString InclusionExports::latexReport(const QString& name, const QString& date) const
{
    auto words = [](const Value& value) { return breakableLaTeX(value.toString(), kLongestUnbrokenWordOfAName); };
    QString out;
    out += "\\documentclass[oneside,12pt,article,a4paper]{article}\n";
    out += "\\usepackage{graphicx}\n";
    out += "\\usepackage[utf8]{inputenc}\n";
    out += "\\usepackage[T1]{fontenc}\n";
    out += "\\usepackage{textcomp}\n";
    out += "\\usepackage{array}\n";
    out += "\\usepackage{longtable}\n";  // tables that go on over the page
    out += "\\IfFileExists{lmodern.sty}{\\usepackage{lmodern}}{}\n";  // scalable T1 fonts where installed
    out += "\\newcommand{\\wb}{\\penalty500\\relax}\n";  // where a long word may break when it must
    // A number on one line, made smaller when it is wider than its column.
    out += "\\newcommand{\\num}[1]{\\mbox{}\\sbox0{#1}\\ifdim\\wd0>\\linewidth\\resizebox{\\linewidth}{!}{\\usebox0}"
           "\\else\\usebox0\\fi}\n";
    out += "\\newcolumntype{W}[1]{>{\\raggedright\\arraybackslash}p{#1}}\n";
    out += "\\newcolumntype{L}[1]{W{\\dimexpr#1\\linewidth-2\\tabcolsep\\relax}}\n";
    out += "\\newlength{\\rowlabelwidth}\n";
    // A figure set where it stands, with its caption: floats beside long tables overfill pages.
    // A box of no depth, its caption's last line inside it (aligned on its bottom, ending in a
    // kern): a centred box is half depth, and TeX lets a page's last box hang up to \maxdepth
    // below the text area.
    out += "\\makeatletter\n\\newcommand{\\volumefigure}[2]{\\par\\medskip\\noindent\\begin{minipage}[b]{\\linewidth}"
           "\\centering\\includegraphics[width=7cm]{#1}\\def\\@captype{figure}\\caption{#2}\\kern0pt\\end{minipage}\\par\\medskip}"
           "\n\\makeatother\n";
    // A page break before what follows when fewer than #1 lines are left on the page (a long
    // table would otherwise break away from its heading); the penalty brings the page's
    // height up to date first.
    out += "\\newcommand{\\needlines}[1]{\\par\\penalty-100\\begingroup\\dimen0=\\pagegoal"
           "\\advance\\dimen0 by-\\pagetotal\\ifdim#1\\baselineskip>\\dimen0\\ifdim\\dimen0>0pt\\vfil\\fi"
           "\\break\\fi\\endgroup}\n";
    out += "\\setlength{\\tabcolsep}{3pt}\n";
    out += "\\begin{document}\t\n";
    out += latexTitleBlock("Inclusions of document " + words(name),
                           QStringLiteral("Quorvel (%1) report for petroleum inclusions").arg(ApplicationVersion), date);
    out += "\\raggedright\n";
    out += "\\section{Microthermometric data}\n";
    out += "\\footnotesize\n";
    // The row label, then the columns of kTableKeys.
    out += longTableStart(widestRowLabel(mInclusions.size(), !mMarkedRows.isEmpty()),
                          {0.25, 0.105, 0.105, 0.105, 0.11, 0.105, 0.105, 0.105}) + "\\hline \n";
    out += "\\# & " + kLaTeXTitles.join(" & ") + " \\\\ \n\\hline \n\\endhead\n";
    int n = 0;
    for (const Value& element : mInclusions) {
        const Dictionary inclusion = element.toDictionary();
        out += rowLabel(++n);
        // A name too long for its column has a row of its own, as wide as the table.
        const Value name = inclusion.value(inclusionkey::name);
        if (name.toString().size() > kLongestNameInItsColumn)
            out += fullWidthRow(breakableLaTeX(name.toString(), kLongestUnbrokenWordInACell)) + " \\\\* \n";
        QStringList longNumbers;  // titled, for the row below
        for (qsizetype i = 0; i < kTableKeys.size(); ++i) {
            const QString& key = kTableKeys[i];
            const Value value = inclusion.value(key);
            const bool isName = key == inclusionkey::name;
            const bool below = !isName && isLongNumber(value);
            if (below)
                longNumbers += QStringLiteral("\\mbox{%1: %2}").arg(kLaTeXTitles[i], latexCell(value));
            const bool ownRow = isName && name.toString().size() > kLongestNameInItsColumn;
            // a line each: pdflatex reads lines of limited length
            out += "\n & " + (ownRow ? QString() : below ? QStringLiteral("\\ensuremath{\\downarrow}") : latexCell(value));
        }
        out += longNumbers.isEmpty() ? QStringLiteral(" \\\\ \n")
                                     : " \\\\* \n" + fullWidthRow(longNumbers.join("\\quad ")) + " \\\\ \n";
    }
    out += "\\hline\n\\end{longtable}\n";
    if (!mMarkedRows.isEmpty()) {
        out += escapeLaTeX(kMarkedRowsTitle) + "\n\\begin{itemize}\n";
        for (const ImpossibleRow& row : mMarkedRows)
            out += "\\item " + breakableLaTeX(row.text, kLongestUnbrokenWordOfAName) + "\n";
        out += "\\end{itemize}\n";
    }
    out += "\\normalsize\n";
    out += "\\needlines{16}\n\\section{Volumetric data}\n";
    int k = 0;
    for (const Value& element : mInclusions) {
        const Dictionary inclusion = element.toDictionary();
        const Array volumes = inclusion.arrayValue(inclusionkey::volumes);
        out += "\\needlines{12}\n";  // the heading, the table's head and first rows on one page
        // A long name would make a heading or caption taller than a page: it stands below the
        // heading as text, and the heading and caption name the inclusion by its number.
        const QString name = inclusion.stringValue(inclusionkey::name);
        const bool shortName = name.size() <= kLongestNameInItsColumn;
        const QString named = shortName ? words(name) : QStringLiteral("inclusion %1").arg(k + 1);
        out += "\\subsection{Volume data for " + named + "}\n";
        if (!shortName)
            out += "\\noindent " + words(name) + "\\par\n";
        out += "\\footnotesize\n";
        // Columns wide enough for a 17-digit number at its full size on an A5 page.
        out += longTableStart(widestRowLabel(volumes.size(), false), {0.5, 0.47}) +
               "\\hline\n\\# & T (\\textdegree{}C) & Fv (\\%) \\\\\n\\hline\n\\endhead\n";
        int m = 0;
        for (const Value& point : volumes) {
            ++m;
            // No page break after the first two readings nor before the last one.
            const bool keepWithNext = m <= 2 || m == volumes.size() - 1;
            out += QStringLiteral("%1 & %2 & %3\\\\%4 \n")
                       .arg(m)
                       .arg(latexCell(point.toDictionary().value(volumekey::Tvol)),
                            latexCell(point.toDictionary().value(volumekey::Fvol)), keepWithNext ? "*" : "");
        }
        out += "\\hline\n\\end{longtable}\n";
        out += "\\normalsize\n";
        out += QStringLiteral("\\volumefigure{figure%1.pdf}{Bubble volume (\\% of the inclusion) against temperature "
                              "(\\textdegree{}C) of %2}\n")
                   .arg(++k)
                   .arg(named);
    }
    out += "\\needlines{8}\n\\section{" + kProvenanceHeading + "}\n\\footnotesize\n\\begin{itemize}\n";
    for (const QString& line : provenanceLines())
        out += "\\item " + breakableLaTeX(line, kLongestUnbrokenWordInALine) + "\n";
    out += "\\end{itemize}\n\\normalsize\n";
    out += "\\end{document}";
    return out;
}

QString InclusionExports::htmlReport(const QString& name, const QString& date, const QString& figuresFolderName) const
{
    auto html = [](const Value& value) { return escapeHTML(value.toString()); };
    QString out;
    out += "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Inclusions of document " + escapeHTML(name) +
           "</title></head><body>\n";
    out += "<h1>Inclusions of document " + escapeHTML(name) + "</h1>\n";
    out += "<table border=1 cellspacing=0 cellpadding=4>";
    out += "<tr><td>Document</td><td>Quorvel (" + ApplicationVersion + ") report for petroleum inclusions</td></tr>";
    out += "<tr><td>Produced at:</td><td> " + escapeHTML(date) + "</td></tr>\n\n";
    out += QStringLiteral("<tr><td>Number of inclusions</td><td>%1</td></tr></table>\n\n").arg(mInclusions.size());
    out += "<br><br><table border=1 cellspacing=0 cellpadding=2 ><tr><th></th>";
    out += "<th align=center width=150>Name</th><th width=70 align=center>Th (&deg;C)</th><th width=70 "
           "align=center> Fv (%)</th><th width=70 align=center> Tv (&deg;C) </th><th width=70 align=center>  "
           "Homog. </th><th width=70 align=center> CO2 (%) </th><th width=70 align=center>  N2 (%) </th><th "
           "width=70 align=center>  H2S (%)  </th></tr>   \n";
    int n = 0;
    for (const Value& element : mInclusions) {
        const Dictionary inclusion = element.toDictionary();
        ++n;
        const QString rowStyle = isMarked(n) ? QStringLiteral(" style=\"background:%1\"").arg(kMarkedRowColour) : QString();
        out += QStringLiteral("<tr%1><td width=30 align=center>%2</td> <td align=center>%3</td><td align=center>%4</td>")
                   .arg(rowStyle, rowLabel(n), html(inclusion.value(inclusionkey::name)),
                        html(inclusion.value(inclusionkey::Th)));
        for (const QString& key : kTableKeys.mid(2))
            out += "<td align=center> " + html(inclusion.value(key)) + " </td>";
        out += "</tr>\n";
    }
    out += "</table>";
    if (!mMarkedRows.isEmpty()) {
        out += "\n<p>" + escapeHTML(kMarkedRowsTitle) + "</p>\n<ul>\n";
        for (const ImpossibleRow& row : mMarkedRows)
            out += "<li>" + escapeHTML(row.text) + "</li>\n";
        out += "</ul>\n";
    }
    const QString folderLink = QString::fromLatin1(QUrl::toPercentEncoding(figuresFolderName));
    int k = 0;
    for (const Value& element : mInclusions) {
        const Dictionary inclusion = element.toDictionary();
        out += QStringLiteral("<br><br><h2>%1) Volume data for %2</h2><br>")
                   .arg(++k)
                   .arg(html(inclusion.value(inclusionkey::name)));
        out += "<table border=1 cellpadding=2 cellspacing=0><tr><th></th><th width=100 align=center>T (&deg;C)</th><th "
               "width=140 align=center>Bubble (% volume)</th></tr>\n";
        int m = 0;
        for (const Value& point : inclusion.arrayValue(inclusionkey::volumes))
            out += QStringLiteral("<tr><td align=center width=30 >%1</td><td align=center>%2</td><td "
                                  "align=center>%3</td></tr> \n")
                       .arg(++m)
                       .arg(html(point.toDictionary().value(volumekey::Tvol)),
                            html(point.toDictionary().value(volumekey::Fvol)));
        out += "</table><br>";
        out += QStringLiteral("<center><img src=\"%1/figure%2.png\" alt=\"Figure %2: bubble volume (% of the "
                              "inclusion) against temperature (&deg;C) of %3\" /></center><br>")
                   .arg(folderLink, QString::number(k), html(inclusion.value(inclusionkey::name)));
    }
    out += "\n<h2 id=\"provenance\">" + kProvenanceHeading + "</h2>\n<ul>\n";
    for (const QString& line : provenanceLines())
        out += "<li>" + escapeHTML(line) + "</li>\n";
    out += "</ul>\n";
    out += "</body></html>";
    return out;
}

bool InclusionExports::writeFigures(const QString& folder, const QString& extension) const
{
    CPlotView view(QRect(0, 0, kFigureWidth, kFigureHeight));
    VolumeDiagram::prepare(view);
    view.drawing().setPointDecimalMark(true);  // the figures are files, like the tables beside them
    int k = 0;
    for (const Value& element : mInclusions) {
        makeVolumeDiagram(view, element.toDictionary().arrayValue(inclusionkey::volumes));
        QByteArray figure;
        if (extension == QLatin1String("pdf")) {
            figure = view.pdfData();
        } else {
            QImage image(kFigureWidth, kFigureHeight, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            view.drawForOutput(painter);
            painter.end();
            QBuffer buffer(&figure);
            image.save(&buffer, "PNG");
        }
        const QString path = QStringLiteral("%1/figure%2.%3").arg(folder).arg(++k).arg(extension);
        if (!writeReportFile(path, figure))
            return false;
    }
    return true;
}

void InclusionExports::exportToASCII()
{
    const QString extension = QStringLiteral("txt");
    const QString chosen = FileChooser::current().chooseFileToSave(
        QObject::tr("Export as Text"), proposedName(extension), {extension});
    if (chosen.isEmpty())
        return;
    writeReportFile(pathWithExtension(chosen, extension), asciiReport(documentName(), reportDateText()).toUtf8());
}

void InclusionExports::exportToLaTeX()
{
    const QString folder = FileChooser::current().chooseFileToSave(QObject::tr("Export as LaTeX"), proposedName());
    if (folder.isEmpty())
        return;
    int unmapped = 0;
    if (const QString problem = latexProblem(); !problem.isEmpty()) {
        showCriticalAlert(QObject::tr("Alert"), QObject::tr("The LaTeX report was not written: %1").arg(problem));
        return;
    }
    const QByteArray report = withinMacRoman(latexReport(documentName(), reportDateText()), &unmapped).toUtf8();
    const QString reportPath = latexReportPath(folder);
    if (!reportNameFits(folder) || !reportNameFits(reportPath) || !prepareReportFolder(folder)
        || !writeFigures(folder, QStringLiteral("pdf")))
        return;
    writeAndOpenLaTeXReport(reportPath, report, unmapped);
}

void InclusionExports::exportToHTML()
{
    const QString extension = QStringLiteral("html");
    QString page =
        FileChooser::current().chooseFileToSave(QObject::tr("Export as HTML"), proposedName(extension), {extension});
    if (page.isEmpty())
        return;
    page = pathWithExtension(page, extension);
    const QString figures = withoutExtension(page);
    if (!reportNameFits(page) || !prepareReportFolder(figures) || !writeFigures(figures, QStringLiteral("png")))
        return;
    if (!writeReportFile(page, htmlReport(documentName(), reportDateText(), QFileInfo(figures).fileName()).toUtf8()))
        return;
    openReport(page);
}

QString InclusionExports::htmlReportWithFiguresIn(const QString& folder) const
{
    if (!prepareReportFolder(folder) || !writeFigures(folder, QStringLiteral("png")))
        return {};
    return htmlReport(documentName(), reportDateText(), QFileInfo(folder).fileName());
}

void InclusionExports::printReport(QPainter& painter, const QString& figuresFolder) const
{
    auto* pages = dynamic_cast<QPagedPaintDevice*>(painter.device());
    const QString html = htmlReportWithFiguresIn(figuresFolder);
    if (!pages || html.isEmpty())
        return;
    printHtmlReport(painter, *pages, html, figuresFolder);
}

}  // namespace quorvel
