#include "app/ReportFiles.h"

#include "app/InclusionExports.h"
#include "platform/AlertService.h"
#include "platform/FileChooser.h"
#include "records/FileAccess.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QObject>
#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>

namespace quorvel {

namespace {

ReportOpener gOpener;

void reportWriteProblem(const QString& path, const QString& reason)
{
    showCriticalAlert(QObject::tr("Alert"), QObject::tr("The export could not write \u201c%1\u201d.\n%2").arg(path, reason));
}

}  // namespace

QString reportDateText()
{
    return QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString withoutExtension(const QString& path)
{
    const QFileInfo info(path);
    return info.suffix().isEmpty() ? path : info.path() + QLatin1Char('/') + info.completeBaseName();
}

bool reportNameFits(const QString& path)
{
    const QFileInfo info(path);
    const int longest = longestFileName(info.absolutePath());
    if (QFile::encodeName(info.fileName()).size() <= longest)
        return true;
    reportWriteProblem(path, QObject::tr("Its name is longer than the %1 bytes a file name may have there: choose a "
                                         "shorter one.")
                                 .arg(longest));
    return false;
}

bool writeReportFile(const QString& path, const QByteArray& contents)
{
    const Done written = writeFileAtomically(path, contents);
    if (!written)
        reportWriteProblem(path, written.refusal().sentence);
    return written.ok();
}

QString latexReportPath(const QString& folder)
{
    return folder + QLatin1Char('/') + QFileInfo(folder).completeBaseName() + QLatin1Char('.') + kLaTeXExtension;
}

void writeAndOpenLaTeXReport(const QString& path, const QByteArray& report, int unmapped)
{
    if (!writeReportFile(path, report))
        return;
    if (unmapped > 0)
        showAlert(QObject::tr("%n character(s) of the report have no Mac OS Roman form and were written as \u201c?\u201d.",
                              nullptr, unmapped));
    openReport(path);
}

bool prepareReportFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        reportWriteProblem(folder, QObject::tr("A file of that name is in the way of the folder."));
        return false;
    }
    if (!info.exists() && !QDir().mkdir(folder)) {
        reportWriteProblem(folder, QObject::tr("The folder could not be made."));
        return false;
    }
    return true;
}

void printHtmlReport(QPainter& painter, QPagedPaintDevice& pages, const QString& html, const QString& figuresFolder)
{
    QTextDocument report;
    report.documentLayout()->setPaintDevice(&pages);  // type sized for the paper, not the screen
    report.setBaseUrl(QUrl::fromLocalFile(QFileInfo(figuresFolder).absolutePath() + QLatin1Char('/')));
    report.setHtml(html);
    const QSizeF page(pages.width(), pages.height());
    report.setPageSize(page);
    for (int k = 0; k < report.pageCount(); ++k) {
        if (k > 0)
            pages.newPage();
        painter.save();
        painter.translate(0, -k * page.height());
        report.drawContents(&painter, QRectF(QPointF(0, k * page.height()), page));
        painter.restore();
    }
}

void setReportOpener(ReportOpener opener)
{
    gOpener = std::move(opener);
}

void openReport(const QString& path)
{
    if (gOpener)
        gOpener(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString breakableLaTeX(const QString& text, qsizetype longestUnbrokenWord)
{
    QString out;
    qsizetype wordStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !text[i].isSpace())
            continue;
        const QString word = text.mid(wordStart, i - wordStart);
        if (word.size() <= longestUnbrokenWord) {
            out += escapeLaTeX(word);
        } else {
            QString broken;
            for (qsizetype k = 0; k < word.size(); ++k) {
                const qsizetype length = word[k].isHighSurrogate() && k + 1 < word.size() ? 2 : 1;
                const QString escaped = escapeLaTeX(word.mid(k, length));
                k += length - 1;
                const bool spelled = escaped.size() > length && !escaped.startsWith(QLatin1Char('\\'));
                for (const QString& piece : spelled ? escaped.split(QString(), Qt::SkipEmptyParts) : QStringList{escaped})
                    broken += (broken.isEmpty() ? QString() : QStringLiteral("\\wb{}")) + piece;
            }
            out += broken;
        }
        if (i < text.size())
            out += escapeLaTeX(text.mid(i, 1));
        wordStart = i + 1;
    }
    return out;
}

QString latexTitleBlock(const QString& title, const QString& byline, const QString& date)
{
    return "\\begin{center}{\\Large\\bfseries " + title + "\\par}\\medskip\n" + escapeLaTeX(byline) + "\\par\n"
           + escapeLaTeX(date) + "\\par\\end{center}\n";
}

}  // namespace quorvel
