#pragma once
// What the documents' reports share: the date they are stamped with, their files written
// atomically into a folder made for them (a path that cannot be written is reported once),
// the handler that opens a written report, and LaTeX text that breaks where it must.

#include <QByteArray>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace quorvel {

// The date and time of a report, "yyyy-MM-dd HH:mm:ss", the same in every locale.
QString reportDateText();
// The path without its extension.
QString withoutExtension(const QString& path);
// Whether the file's name fits the longest its folder allows; false, after an alert saying so,
// when it does not: an export checks its names before it writes anything.
bool reportNameFits(const QString& path);
// The extension of a LaTeX report, and its path inside its folder: the folder's name with it.
inline const QString kLaTeXExtension = QStringLiteral("tex");
QString latexReportPath(const QString& folder);
// Writes the LaTeX report, whose `unmapped` characters had no Mac OS Roman form and were written
// as "?", says how many there were, and opens it; nothing more after an alert when it cannot.
void writeAndOpenLaTeXReport(const QString& path, const QByteArray& report, int unmapped);
// Writes the file atomically; false, after an alert naming the path and why, when it cannot.
bool writeReportFile(const QString& path, const QByteArray& contents);
// The folder of a report's figures: made when nothing is there (its parent must exist); false,
// after an alert, when it is unusable.
bool prepareReportFolder(const QString& folder);

// Lays the HTML report out on the pages of the painter's device, its type sized for the paper
// and its images read beside the figures' folder, where the report links them.
void printHtmlReport(QPainter& painter, QPagedPaintDevice& pages, const QString& html, const QString& figuresFolder);

// How a written report is opened: the desktop's handler unless tests install another.
using ReportOpener = std::function<void(const QString& path)>;
void setReportOpener(ReportOpener opener);  // none: the desktop's handler
void openReport(const QString& path);

// The value as LaTeX text that breaks only between its words, and inside a word only where
// the word is longer than `longestUnbrokenWord` characters (no column is narrower than that,
// and a longer word without blanks must break somewhere); a substitute printed as a word
// breaks alike. Needs the report's \wb command (a penalty where a word may break).
QString breakableLaTeX(const QString& text, qsizetype longestUnbrokenWord);
// A report's title block in LaTeX, every line of it free to break: the title (LaTeX text), then
// the program's line and the date (plain text).
QString latexTitleBlock(const QString& title, const QString& byline, const QString& date);

}  // namespace quorvel
