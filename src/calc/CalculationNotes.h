#pragma once
// Where the calculations and the characterisations write what the log shows. A sink hands
// its text (whole lines, each ending in "\n") to the writer its owner gives it; a sink
// without a writer drops what it is given.

#include <QString>

#include <functional>
#include <utility>

namespace quorvel {

using NoteWriter = std::function<void(const QString& text)>;

class NoteSink
{
public:
    explicit NoteSink(NoteWriter writer = {}) : mWriter(std::move(writer)) {}
    // Installs the writer and answers the one it replaces (an empty writer drops the text).
    NoteWriter setWriter(NoteWriter writer) { return std::exchange(mWriter, std::move(writer)); }
    // Whether anything written is kept: notes that cost a calculation are made only then.
    [[nodiscard]] bool isHeard() const { return static_cast<bool>(mWriter); }
    void write(const QString& text) const
    {
        if (mWriter)
            mWriter(text);
    }
    // A sentence on a line of its own; nothing for an empty one.
    void writeLine(const QString& sentence) const
    {
        if (!sentence.isEmpty())
            write(sentence + QLatin1Char('\n'));
    }

private:
    NoteWriter mWriter;
};


}  // namespace quorvel
