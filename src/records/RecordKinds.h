#pragma once
// The kinds of value the keys of records and archived objects hold, and the checks that
// refuse a value of another kind read from a file, naming the class or record, the key,
// the kind expected and what was found.
//
// A number is an integer or a real (an integer stored where a real is expected is the same
// number), or in a record a text that reads wholly as a number: records keep what a field
// without a number format stores. A boolean is no number.

#include "records/Outcome.h"
#include "records/Value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel {

// The number a whole text reads as, in the C locale ("1.5", " 2e3 "), when it is a finite one;
// "1,5", "12abc", "nan" and "1e400" read as none. A text that underflows reads as 0.
[[nodiscard]] std::optional<double> numberOfText(const QString& text);
// A number a person typed: as numberOfText reads it, or written with the decimal mark of
// the user's locale (QLocale) without grouping ("123,5" under a German locale).
[[nodiscard]] std::optional<double> numberOfTypedText(const QString& text);

enum class ValueKind {
    text,         // any text, or one of the key's texts when it names some
    number,       // a number, or one of the key's texts when it names some
    wholeNumber,  // a number without a fraction
    colour,
    list,    // an array, whose elements the reader checks
    record,  // a dictionary
};

struct KeyKind
{
    QString key;
    ValueKind kind;
    QStringList texts = {};  // the texts the key may hold: the only ones for a text key
};
using RecordKinds = QList<KeyKind>;

// Whether the value is of the key's kind.
[[nodiscard]] bool holdsKind(const Value& value, const KeyKind& kind);
// The kind as a refusal names it: "a number", "\u201cliquid\u201d or \u201cgas\u201d", ...
[[nodiscard]] QString expectedKindText(const KeyKind& kind);

// How many characters of a name or text a message quotes.
inline constexpr qsizetype kQuotedCharacters = 40;
// The text's first `characters` characters, and an ellipsis when it goes on beyond them: a name
// as a message or a line of the screen shows it, in time bounded whatever its length.
[[nodiscard]] QString shortenedText(const QString& text, qsizetype characters = kQuotedCharacters);
// The text as a message quotes it: shortened, between typographic quotes.
[[nodiscard]] QString quotedText(const QString& text);

// A value as a refusal names it: "the text \u201cLiquid\u201d", "the boolean true",
// "the number 7", "a list", "a record", "a CCurveFormat object", ...
[[nodiscard]] QString describedValue(const Value& value);
// "a record" or "an inclusion record", as the noun calls for.
[[nodiscard]] QString withArticle(const QString& noun);
// The message refusing a file whose object or record of the kind (a class name, or
// "inclusion record", ...) holds under the key a value of another kind than the one expected.
[[nodiscard]] QString wrongKindMessage(const QString& owner, const QString& key, const Value& found,
                                       const QString& expected);

// A damaged file's refusal, with the message that names what is wrong in it.
[[nodiscard]] Refusal damagedFileRefusal(const QString& message);

// What keeps a value read from a file from being a list of records: the value itself when it
// is no array, else its first element that is no dictionary; none when it is a list of records.
[[nodiscard]] std::optional<Value> notARecordIn(const Value& list);

// Refused with the message for the first key of the record whose value is not of its kind.
// Absent keys and keys the kinds do not name are not checked.
Done wrongKindInRecord(const Dictionary& record, const QString& owner, const RecordKinds& kinds);
// The same for the first record of the list (of dictionaries) holding one.
Done wrongKindInRecords(const Array& records, const QString& owner, const RecordKinds& kinds);
// Refuses a record whose keys hold values of other kinds than the kinds name, or whose list
// under `listKey` is not a list of records (`listNoun` names what it should be: "a list of
// volume readings"). The records of the list are not checked.
Done wrongKindInRecordOrItsList(const Dictionary& record, const QString& owner, const RecordKinds& kinds,
                                const QString& listKey, const QString& listNoun);

// The first refusal the check gives a record of the list (of dictionaries).
template <class Check>
Done firstRefusalAmong(const Array& records, Check check)
{
    for (const Value& record : records)
        if (Done checked = check(record.toDictionary()); !checked)
            return checked;
    return {};
}

// As wrongKindInRecordOrItsList, and then each record of the list against `elementKinds`;
// `elementOwner(element)` names a record of the list in the refusal.
template <class ElementOwner>
Done wrongKindInRecordOrItsRecords(const Dictionary& record, const QString& owner, const RecordKinds& kinds,
                                   const QString& listKey, const QString& listNoun, ElementOwner elementOwner,
                                   const RecordKinds& elementKinds)
{
    if (Done outer = wrongKindInRecordOrItsList(record, owner, kinds, listKey, listNoun); !outer)
        return outer;
    return firstRefusalAmong(record.value(listKey).toArray(), [&](const Dictionary& element) {
        return wrongKindInRecord(element, elementOwner(element), elementKinds);
    });
}

}  // namespace quorvel
