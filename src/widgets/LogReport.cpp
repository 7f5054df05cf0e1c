/*
 * Turns an LF-ended text into report lines, and joins lines back into text, ending each with LF or
 * CR LF.
 */
#include "widgets/LogReport.h"

namespace quorvel {

LogReport LogReport::ofText(const QString& text)
{
    LogReport report(LineEnd::lf);
    if (text.isEmpty())
        return report;
    QStringList lines = text.split(QLatin1Char('\n'));
    // For example, "a\nb\n" splits into "a", "b" and "", and the empty last piece is dropped.
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();  // the empty piece after the last line end
    for (const QString& line : lines)
        report.line(line);
    return report;
}

QString LogReport::text() const
{
    const QString end = mEnd == LineEnd::crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (const QString& line : mLines)
        text += line + end;
    return text;
}

}  // namespace quorvel
