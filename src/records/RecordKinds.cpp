#include "records/RecordKinds.h"

#include "records/ArchivableObject.h"
#include "records/StringFormat.h"

#include <QLocale>
#include <QObject>

#include <charconv>
#include <cmath>

namespace quorvel {

std::optional<double> numberOfText(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    if (ok)  // -0 reads as 0: a zero is written and shown without a sign
        return std::isfinite(number) ? std::optional<double>(number + 0.0) : std::nullopt;
    if (number != 0)
        return std::nullopt;  // an overflow
    // Qt refuses an underflow as it refuses letters: a whole number too small for a double is 0.
    const QByteArray bytes = trimmed.toLatin1();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    if (first != last && *first == '+')
        ++first;
    double tiny = 0;
    const std::from_chars_result read = std::from_chars(first, last, tiny);
    if (read.ec == std::errc::result_out_of_range && read.ptr == last && first != last)
        return 0.0;
    return std::nullopt;
}

std::optional<double> numberOfTypedText(const QString& text)
{
    if (const std::optional<double> number = numberOfText(text))
        return number;
    const QString mark = QLocale().decimalPoint();
    if (mark == QLatin1String(".") || text.contains(QLatin1Char('.')))
        return std::nullopt;
    return numberOfText(QString(text).replace(mark, QStringLiteral(".")));
}

namespace {

// The number a value of a record stands for: a number, or a text that reads wholly as one.
std::optional<double> numberOf(const Value& value)
{
    if (value.isInt() || value.isDouble() || value.isNotANumber())
        return value.toDouble();
    if (value.isString())
        return numberOfText(value.toString());
    return std::nullopt;
}

QString textsList(const QStringList& texts)
{
    QStringList quoted;
    for (const QString& text : texts)
        quoted << quotedText(text);
    if (quoted.size() < 2)
        return quoted.join(QString());
    const QString last = quoted.takeLast();
    return QObject::tr("%1 or %2").arg(quoted.join(QStringLiteral(", ")), last);
}

}  // namespace

QString shortenedText(const QString& text, qsizetype characters)
{
    if (text.size() <= characters)
        return text;
    // A character of two halves is kept whole or left out.
    const qsizetype kept = characters > 0 && text[characters - 1].isHighSurrogate() ? characters - 1 : characters;
    return text.left(kept) + u'\u2026';
}

QString quotedText(const QString& text)
{
    return QStringLiteral("\u201c%1\u201d").arg(shortenedText(text));
}

bool holdsKind(const Value& value, const KeyKind& kind)
{
    const bool namedText = value.isString() && kind.texts.contains(value.toString());
    switch (kind.kind) {
    case ValueKind::text: return kind.texts.isEmpty() ? value.isString() : namedText;
    case ValueKind::number: return namedText || numberOf(value).has_value();
    case ValueKind::wholeNumber: {
        const std::optional<double> number = numberOf(value);
        return number && std::isfinite(*number) && *number == std::floor(*number);
    }
    case ValueKind::colour: return value.isColor();
    case ValueKind::list: return value.isArray();
    case ValueKind::record: return value.isDictionary();
    }
    return false;
}

QString expectedKindText(const KeyKind& kind)
{
    switch (kind.kind) {
    case ValueKind::text: return kind.texts.isEmpty() ? QObject::tr("a text") : textsList(kind.texts);
    case ValueKind::number:
        return kind.texts.isEmpty() ? QObject::tr("a number") : QObject::tr("a number or %1").arg(textsList(kind.texts));
    case ValueKind::wholeNumber: return QObject::tr("a whole number");
    case ValueKind::colour: return QObject::tr("a colour");
    case ValueKind::list: return QObject::tr("a list");
    case ValueKind::record: return QObject::tr("a record");
    }
    return {};
}

QString describedValue(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null: return QObject::tr("null");
    case Value::Type::Int: return QObject::tr("the number %1").arg(value.toInt64());
    case Value::Type::Double: return QObject::tr("the number %1").arg(formatLocaleString("%.12g", value.toDouble()));
    case Value::Type::Bool: return value.toBool() ? QObject::tr("the boolean true") : QObject::tr("the boolean false");
    case Value::Type::String: return QObject::tr("the text %1").arg(quotedText(value.toString()));
    case Value::Type::Color: return QObject::tr("a colour");
    case Value::Type::Data: return QObject::tr("data of %n byte(s)", nullptr, int(value.toData().size()));
    case Value::Type::Dictionary: return QObject::tr("a record");
    case Value::Type::Array: return QObject::tr("a list");
    case Value::Type::NotANumber: return QObject::tr("the decimal not-a-number");
    case Value::Type::Object: {
        const QString name = ArchivableClasses::classNameOf(*value.toObject());
        return name.isEmpty() ? QObject::tr("an object") : QObject::tr("%1 object").arg(withArticle(name));
    }
    }
    return {};
}

QString withArticle(const QString& noun)
{
    const bool vowel = !noun.isEmpty() && QStringLiteral("aeiouAEIOU").contains(noun.front());
    return (vowel ? QStringLiteral("an ") : QStringLiteral("a ")) + noun;
}

QString wrongKindMessage(const QString& owner, const QString& key, const Value& found, const QString& expected)
{
    return QObject::tr("The archive is damaged: the \"%1\" of %2 is %3, where %4 is expected.")
        .arg(key, withArticle(owner), describedValue(found), expected);
}

Refusal damagedFileRefusal(const QString& message)
{
    return {RefusalCode::unreadable, message};
}

std::optional<Value> notARecordIn(const Value& list)
{
    if (!list.isArray())
        return list;
    for (const Value& element : list.toArray())
        if (!element.isDictionary())
            return element;
    return std::nullopt;
}

Done wrongKindInRecord(const Dictionary& record, const QString& owner, const RecordKinds& kinds)
{
    for (const KeyKind& kind : kinds) {
        const Value value = record.value(kind.key);
        if (!value.isNull() && !holdsKind(value, kind))
            return damagedFileRefusal(wrongKindMessage(owner, kind.key, value, expectedKindText(kind)));
    }
    return {};
}

Done wrongKindInRecords(const Array& records, const QString& owner, const RecordKinds& kinds)
{
    return firstRefusalAmong(records, [&](const Dictionary& record) { return wrongKindInRecord(record, owner, kinds); });
}

Done wrongKindInRecordOrItsList(const Dictionary& record, const QString& owner, const RecordKinds& kinds,
                                const QString& listKey, const QString& listNoun)
{
    if (Done kindsRead = wrongKindInRecord(record, owner, kinds); !kindsRead)
        return kindsRead;
    const Value list = record.value(listKey);
    if (list.isNull())
        return {};
    if (const std::optional<Value> wrong = notARecordIn(list))
        return damagedFileRefusal(wrongKindMessage(owner, listKey, *wrong, listNoun));
    return {};
}

}  // namespace quorvel
