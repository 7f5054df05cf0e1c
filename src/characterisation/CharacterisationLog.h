#pragma once
// Where the characterisation functions report: the application installs a writer that
// appends to the log window, tests install a recorder; without one, lines are dropped.

#include <QString>

#include <functional>
#include <utility>

namespace quorvel {

using LogLineWriter = std::function<void(const QString& line)>;

// Installs the writer and answers the one it replaces (an empty writer drops lines).
LogLineWriter setCharacterisationLogWriter(LogLineWriter writer);

// Hands one line (ending in "\n") to the installed writer.
void writeCharacterisationLog(const QString& line);

// Drops the log's lines while it lives, then puts the previous writer back: for trial runs
// whose reports nobody asked for.
class SilencedCharacterisationLog
{
public:
    SilencedCharacterisationLog() : mPrevious(setCharacterisationLogWriter({})) {}
    ~SilencedCharacterisationLog() { setCharacterisationLogWriter(std::move(mPrevious)); }
    SilencedCharacterisationLog(const SilencedCharacterisationLog&) = delete;
    SilencedCharacterisationLog& operator=(const SilencedCharacterisationLog&) = delete;

private:
    LogLineWriter mPrevious;
};

}  // namespace quorvel
