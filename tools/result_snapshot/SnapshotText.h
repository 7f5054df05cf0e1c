#pragma once
// A text file of labelled results, one a line, every number with all the digits a double
// holds (%.17g), so that two runs can be compared number by number.

#include <QString>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace quorvel::snapshot {

class SnapshotText {
public:
    explicit SnapshotText(const QString& path) : mFile(std::fopen(qPrintable(path), "w"), &std::fclose) {}

    [[nodiscard]] bool isOpen() const { return mFile != nullptr; }
    void section(const std::string& title) { std::fprintf(mFile.get(), "# %s\n", title.c_str()); }
    void number(const std::string& label, double value)
    {
        std::fprintf(mFile.get(), "%s %.17g\n", label.c_str(), value);
    }
    void numbers(const std::string& label, const std::vector<double>& values)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            number(label + "[" + std::to_string(i) + "]", values[i]);
    }
    // An outcome code: its enumerator's number.
    template <class Code>
    void code(const std::string& label, Code value)
    {
        std::fprintf(mFile.get(), "%s code %d\n", label.c_str(), static_cast<int>(value));
    }
    void text(const std::string& label, const std::string& value)
    {
        std::fprintf(mFile.get(), "%s \"%s\"\n", label.c_str(), value.c_str());
    }

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> mFile;
};

// "name=value" with the value in the shortest form that names a grid point.
inline std::string at(const char* name, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s=%g", name, value);
    return buffer;
}

}  // namespace quorvel::snapshot
