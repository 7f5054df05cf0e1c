#pragma once
// The reports of an inclusion-data document: a plain-text table, a LaTeX folder with
// one PDF volume diagram per inclusion, and an HTML page with one PNG diagram each.
// Values are escaped for the report's language, every file is written atomically, a
// path that cannot be written is reported once and then nothing is opened. The LaTeX
// report's tables fill the text width, and a word too long for its column breaks where it
// must; a report with a value too long for its table row to fit a page is refused with an
// alert before anything is written. Its figures stand where they are drawn, each after its
// volume table, so no page overfills. Rows whose values no calculation can take, marked in
// the editor, are marked "*" in every report, their reasons listed after the table. Every
// report ends saying how its numbers were made: what each value is and its unit.

#include "app/InclusionRecord.h"
#include "records/Value.h"

#include <QByteArray>
#include <QPainter>
#include <QString>

#include <functional>

namespace quorvel {

class CInclusionDataDocument;

// A value filled with spaces on the right to w characters; a longer one is left whole.
QString padTo(const QString& text, int width);
// A value as LaTeX text of the report's T1 and textcomp fonts: every printable character
// prints as itself, except that control characters (line breaks) become spaces, the Apple
// logo reads "(Apple)", and a few have no glyph of their own in these fonts: the
// n-ary sum and product print as the Greek capitals, the lozenge as a diamond, the
// ellipsis as three periods, the fi and fl ligatures as their two letters.
QString escapeLaTeX(const QString& text);
// A value as HTML text: markup characters as entities, control characters other than
// tab and line ends (which HTML does not allow) as spaces.
QString escapeHTML(const QString& text);
// The text with the characters outside Mac OS Roman (the ones the report's fonts print) as
// '?', counted.
QString withinMacRoman(const QString& text, int* unmapped = nullptr);
// The report's tables break pages only between rows, so every row must fit a page: the most
// characters a value may print in a name cell, and in the narrower cells of the other
// columns, for the widest character (the ellipsis, 13 pt in the tables' type) one a line
// in the narrowest column. The Apple logo, printed as a word, counts three.
inline constexpr qsizetype kLaTeXNameLimit = 300;
inline constexpr qsizetype kLaTeXCellLimit = 40;

class InclusionExports
{
public:
    explicit InclusionExports(const CInclusionDataDocument& document);

    void exportToASCII();
    void exportToLaTeX();
    void exportToHTML();

    // The contents, for a given report name (the document name) and date text.
    QString asciiReport(const QString& documentName, const QString& date) const;
    // The LaTeX report, titled with the document's name, the program's version and the date.
    QString latexReport(const QString& documentName, const QString& date) const;
    QString htmlReport(const QString& documentName, const QString& date, const QString& figuresFolderName) const;

    // The HTML report with its figures written as PNG files into the folder (made when missing), for
    // a printout; empty (reported) when a figure could not be written.
    QString htmlReportWithFiguresIn(const QString& folder) const;
    // The document's report laid out on the painter's pages, its figures drawn from the folder.
    void printReport(QPainter& painter, const QString& figuresFolder) const;

    // How a written report is opened: the desktop's handler unless tests install another.
    using ReportOpener = std::function<void(const QString& path)>;
    static void setReportOpener(ReportOpener opener);  // none: the desktop's handler

private:
    QString documentName() const;
    // Why the report would not fit its pages; empty when it would.
    QString latexProblem() const;
    // The document's name with the extension (none: without), in the document's folder when it has one.
    QString proposedName(const QString& extension = QString()) const;
    // Writes the figures of every inclusion into the folder; false (reported) when one fails.
    bool writeFigures(const QString& folder, const QString& extension) const;

    // Whether the row, counted from 1, holds values no calculation can take; its label in
    // the tables, its number with a mark when it does.
    bool isMarked(int row) const;
    QString rowLabel(int row) const;

    Array mInclusions;
    QString mDocumentName;
    QString mDocumentFolder;  // empty for an untitled document
    QList<ImpossibleRow> mMarkedRows;
};

}  // namespace quorvel
