#include "records/StringFormat.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace quorvel {

std::int64_t FormatArg::toInt() const
{
    return std::visit([](const auto& v) -> std::int64_t {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>)
            return std::strtoll(v.c_str(), nullptr, 10);
        else if constexpr (std::is_same_v<T, const void*>)
            return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(v));
        else
            return static_cast<std::int64_t>(v);
    }, mValue);
}

std::uint64_t FormatArg::toUnsigned() const
{
    if (const auto* u = std::get_if<std::uint64_t>(&mValue))
        return *u;
    return static_cast<std::uint64_t>(toInt());
}

double FormatArg::toDouble() const
{
    return std::visit([](const auto& v) -> double {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
            // from_chars, unlike strtod, reads '.' whatever the C locale.
            const char* first = v.data() + std::min(v.find_first_not_of(" \t"), v.size());
            if (first != v.data() + v.size() && *first == '+')
                ++first;
            double number = 0.0;
            std::from_chars(first, v.data() + v.size(), number);
            return number;
        }
        else if constexpr (std::is_same_v<T, const void*>)
            return 0.0;
        else
            return static_cast<double>(v);
    }, mValue);
}

std::string FormatArg::toText() const
{
    return std::visit([](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>)
            return v;
        else if constexpr (std::is_same_v<T, const void*>)
            return "(pointer)";
        else if constexpr (std::is_same_v<T, double>)
            return QString::number(v, 'g', 16).toStdString();
        else
            return std::to_string(v);
    }, mValue);
}

const void* FormatArg::toPointer() const
{
    if (const auto* p = std::get_if<const void*>(&mValue))
        return *p;
    return nullptr;
}

namespace {

// Reads the next argument, or a neutral one once the list is used up.
class ArgCursor {
public:
    explicit ArgCursor(std::span<const FormatArg> args) : mArgs(args) { }
    const FormatArg& next()
    {
        static const FormatArg none(0);
        return mIndex < mArgs.size() ? mArgs[mIndex++] : none;
    }

private:
    std::span<const FormatArg> mArgs;
    std::size_t mIndex = 0;
};

template <class T>
void appendPrintf(std::string& out, const std::string& directive, T value)
{
    const int length = std::snprintf(nullptr, 0, directive.c_str(), value);
    if (length <= 0)
        return;
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), directive.c_str(), value);
    out.append(buffer.data(), static_cast<std::size_t>(length));
}

std::string charsOf(double value, std::chars_format format, std::optional<int> precision)
{
    std::array<char, 1400> buffer{};  // "%.*f" of the largest double at the widest precision we allow
    const std::to_chars_result result =
        precision ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, *precision)
                  : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    return std::string(buffer.data(), result.ptr);
}

void keepPointBefore(std::string& text, std::size_t end)
{
    if (text.find('.') == std::string::npos)
        text.insert(end, 1, '.');
}

// "%g": the shorter of %e and %f as C defines it, trailing zeros dropped unless '#'.
std::string generalText(double value, int precision, bool alternate)
{
    const int p = precision == 0 ? 1 : precision;
    const std::string scientific = charsOf(value, std::chars_format::scientific, p - 1);
    const int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
    std::string text = (p > exponent && exponent >= -4)
                           ? charsOf(value, std::chars_format::fixed, p - 1 - exponent)
                           : scientific;
    const std::size_t mantissaEnd = std::min(text.find('e'), text.size());
    if (alternate) {
        keepPointBefore(text, mantissaEnd);
        return text;
    }
    if (text.find('.') >= mantissaEnd)
        return text;
    std::size_t keep = mantissaEnd;
    while (text[keep - 1] == '0')
        --keep;
    if (text[keep - 1] == '.')
        --keep;
    return text.erase(keep, mantissaEnd - keep);
}

// The digits of a floating-point conversion, always with '.' as the decimal mark: the C
// library's printf would take the mark from the process's locale.
std::string floatDigits(double value, char conversion, std::optional<int> precision, bool alternate)
{
    if (!std::isfinite(value))
        return std::string(std::signbit(value) ? "-" : "") + (std::isnan(value) ? "nan" : "inf");
    std::string text;
    switch (std::tolower(static_cast<unsigned char>(conversion))) {
    case 'f':
        text = charsOf(value, std::chars_format::fixed, precision.value_or(6));
        if (alternate)
            keepPointBefore(text, text.size());
        break;
    case 'e':
        text = charsOf(value, std::chars_format::scientific, precision.value_or(6));
        if (alternate)
            keepPointBefore(text, text.find('e'));
        break;
    case 'g':
        text = generalText(value, precision.value_or(6), alternate);
        break;
    default: // 'a'
        text = charsOf(value, std::chars_format::hex, precision);
        text.insert(text.starts_with('-') ? 1 : 0, "0x");
        break;
    }
    return text;
}

struct FloatDirective
{
    std::string flags;
    int width = 0;
    std::optional<int> precision;
    char conversion = 'f';
};

void appendFloat(std::string& out, const FloatDirective& d, double value, std::string_view decimalMark)
{
    const auto has = [&](char flag) { return d.flags.find(flag) != std::string::npos; };
    std::string text = floatDigits(value, d.conversion, d.precision, has('#'));
    if (!text.starts_with('-') && (has('+') || has(' ')))
        text.insert(0, 1, has('+') ? '+' : ' ');
    if (std::isupper(static_cast<unsigned char>(d.conversion)))
        std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    const std::size_t width = static_cast<std::size_t>(std::max(0, d.width));
    if (text.size() < width) {
        const std::size_t fill = width - text.size();
        if (has('-'))
            text.append(fill, ' ');
        else if (has('0') && std::isfinite(value)) {
            std::size_t at = (text[0] == '-' || text[0] == '+' || text[0] == ' ') ? 1 : 0;
            if (std::tolower(static_cast<unsigned char>(d.conversion)) == 'a')
                at += 2;
            text.insert(at, fill, '0');
        } else
            text.insert(0, fill, ' ');
    }
    if (const std::size_t point = text.find('.'); point != std::string::npos && decimalMark != ".")
        text.replace(point, 1, decimalMark);
    out += text;
}

bool isLengthModifier(char c)
{
    return c == 'h' || c == 'l' || c == 'L' || c == 'q' || c == 'j' || c == 'z' || c == 't';
}

} // namespace

namespace {

QString formatWithMark(std::string_view format, std::span<const FormatArg> args, FormatTextFilter textFilter,
                       std::string_view decimalMark)
{
    std::string out;
    ArgCursor cursor(args);
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i++];
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        // Conversion specification: flags, width, precision, length, conversion.
        // The grouping flag "'" is dropped: it would take the separator from the C locale.
        std::string directive = "%";
        FloatDirective floatDirective;
        while (i < format.size() && std::string_view("-+ #0'").find(format[i]) != std::string_view::npos) {
            if (format[i] != '\'')
                floatDirective.flags.push_back(format[i]);
            ++i;
        }
        directive += floatDirective.flags;
        auto readNumber = [&]() -> std::optional<int> {
            std::string digits;
            if (i < format.size() && format[i] == '*') {
                ++i;
                digits = std::to_string(std::clamp<std::int64_t>(cursor.next().toInt(), -1000, 1000));
            } else {
                while (i < format.size() && format[i] >= '0' && format[i] <= '9')
                    digits.push_back(format[i++]);
            }
            directive += digits;
            if (digits.empty())
                return std::nullopt;
            return std::clamp(std::atoi(digits.c_str()), -1000, 1000);
        };
        if (const std::optional<int> width = readNumber()) {
            if (*width < 0) // a negative '*' width is the '-' flag
                floatDirective.flags.push_back('-');
            floatDirective.width = std::abs(*width);
        }
        if (i < format.size() && format[i] == '.') {
            directive.push_back(format[i++]);
            const std::optional<int> precision = readNumber();
            if (precision.value_or(0) >= 0) // a negative '*' precision counts as none
                floatDirective.precision = precision.value_or(0);
        }
        while (i < format.size() && isLengthModifier(format[i]))
            ++i;
        if (i >= format.size()) {
            out += directive;
            break;
        }
        const char conversion = format[i++];
        switch (conversion) {
        case '%':
            out.push_back('%');
            break;
        case 'd': case 'i':
            appendPrintf(out, directive + "lld", static_cast<long long>(cursor.next().toInt()));
            break;
        case 'u': case 'x': case 'X': case 'o':
            appendPrintf(out, directive + "ll" + conversion,
                         static_cast<unsigned long long>(cursor.next().toUnsigned()));
            break;
        case 'c':
            appendPrintf(out, directive + "c", static_cast<int>(cursor.next().toInt()));
            break;
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
            floatDirective.conversion = conversion;
            appendFloat(out, floatDirective, cursor.next().toDouble(), decimalMark);
            break;
        case 'p':
            appendPrintf(out, directive + "p", cursor.next().toPointer());
            break;
        case 's': case '@': {
            std::string text = cursor.next().toText();
            if (textFilter)
                text = textFilter(text);
            if (conversion == '@')
                out += text;
            else
                appendPrintf(out, directive + "s", text.c_str());
            break;
        }
        default: // unknown conversion: written as it stands
            out += directive;
            out.push_back(conversion);
            break;
        }
    }
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}

} // namespace

QString formatString(std::string_view format, std::span<const FormatArg> args, FormatTextFilter textFilter)
{
    return formatWithMark(format, args, textFilter, ".");
}

QString formatLocaleString(std::string_view format, std::span<const FormatArg> args, FormatTextFilter textFilter)
{
    const std::string mark = QLocale().decimalPoint().toStdString();
    return formatWithMark(format, args, textFilter, mark);
}

} // namespace quorvel
