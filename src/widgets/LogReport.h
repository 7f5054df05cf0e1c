#pragma once
// A report for the log window, built as a value and written by one call (CLogWindow::write):
// its lines in order, each followed by the report's line end when it is written.

#include "records/StringFormat.h"

#include <QString>
#include <QStringList>

#include <string_view>
#include <utility>

namespace quorvel {

class LogReport
{
public:
    // The editor's reports end each line with CR LF, as the log's appendFormat1 does, and go in
    // as its appendString does; the calculations' and the documents' reports end each line with
    // LF and go in as plain text.
    enum class LineEnd : bool { lf, crlf };

    explicit LogReport(LineEnd end, QStringList lines = {}) : mEnd(end), mLines(std::move(lines)) {}

    // The lines of a text that ends its own lines with LF (a calculation's report); a last line
    // without its end is given one.
    [[nodiscard]] static LogReport ofText(const QString& text);

    // One line, without its end; an empty one is a blank line.
    LogReport& line(const QString& text)
    {
        mLines.append(text);
        return *this;
    }
    // A line formatted as the log formats (printf conversions, %@, the user's decimal mark).
    template <class... Args>
    LogReport& format(std::string_view pattern, const Args&... args)
    {
        return line(formatLocaleString(pattern, args...));
    }
    LogReport& blankLine() { return line(QString()); }
    // Another report's lines after these, ended as these are.
    LogReport& append(const LogReport& other)
    {
        mLines.append(other.mLines);
        return *this;
    }

    [[nodiscard]] LineEnd lineEnd() const { return mEnd; }
    [[nodiscard]] const QStringList& lines() const { return mLines; }
    [[nodiscard]] bool isEmpty() const { return mLines.isEmpty(); }
    // The lines, each followed by the line end.
    [[nodiscard]] QString text() const;

private:
    LineEnd mEnd;
    QStringList mLines;
};

}  // namespace quorvel
