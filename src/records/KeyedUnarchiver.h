#pragma once

#include "records/Outcome.h"
#include "records/Value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <typeindex>
#include <vector>

namespace quorvel {

// Reads keyed archives (binary or XML property lists in the platform's
// keyed-archive layout) back into values and registered archivable objects.
// A binary list is read in place (records/BinaryPropertyList.h); an XML one is
// parsed by libplist and read in its binary form.
// Containers come back mutable; a container or object stored once comes back
// as one instance wherever it is referred to; objects referring back to their
// owner (directly or conditionally) resolve to the owner, which they must hold
// weakly.
//
// Bad input (not a property list, truncated, wrong kinds, dangling
// references, containers containing themselves, objects holding themselves by
// strong references, unknown classes, excessive nesting or size) puts the
// unarchiver in an error state with a message; from then on every decode gives
// 0 or none. Reading takes time linear in the size of the archive. An object
// referred to many times is read once and shared, but what it holds is counted
// at every reference (what the documents build of it): an archive over
// maxBuiltObjects is refused, and it is counted before anything is built, so
// that a structure many objects share is refused without being built for each.
//
// Outside an object's initWithCoder the decode functions read root keys.
class KeyedUnarchiver
{
public:
    // Far above the objects of any document made by hand or calculation, and far below what
    // would exhaust the memory once the documents build what was read.
    static constexpr quint64 maxBuiltObjects = 8 * 1024 * 1024;

    explicit KeyedUnarchiver(const QByteArray& data);
    ~KeyedUnarchiver();
    KeyedUnarchiver(const KeyedUnarchiver&) = delete;
    KeyedUnarchiver& operator=(const KeyedUnarchiver&) = delete;

    bool hasError() const;
    // The first failure; none while the reading is sound.
    [[nodiscard]] const std::optional<Refusal>& refusal() const;
    // Makes the reading fail with the message (the first error is kept);
    // for an initWithCoder that finds a value it cannot accept.
    void failWithError(const QString& message);
    // Fails the reading, naming the class of the object read, the key, what it holds and the
    // kind expected ("a text", "a list of numbers", ...).
    void failWithWrongKind(const QString& key, const Value& found, const QString& expected);

    bool containsValueForKey(const QString& key) const;
    // Fails the reading, naming the class of the object read and the key, at the first of the
    // keys absent: an initWithCoder lists the keys without which its object is not what it claims.
    void requireKeys(const QStringList& keys);
    // Whether the key, one the object's class requires, holds the archive's null: the typed
    // decodes refuse it as a value of the wrong kind, where in a key not required it reads as
    // absent.
    bool holdsNullInRequiredKey(const QString& key) const;

    // An absent key gives a null Value.
    Value decodeObject(const QString& key);
    // The object under the key, nullptr when absent; an error when of another class, or null
    // in a required key.
    template <class T>
    std::shared_ptr<T> decodeObjectOfClass(const QString& key)
    {
        auto object = decodeConditionalObjectOfClass<T>(key);
        if (holdsNullInRequiredKey(key))
            failWithWrongKind(key, Value(), objectKindText(typeid(T)));
        return object;
    }
    // The same for a reference that may be to nothing (a conditional or weak one), which
    // holds null then.
    template <class T>
    std::shared_ptr<T> decodeConditionalObjectOfClass(const QString& key)
    {
        const Value value = decodeObject(key);
        auto object = value.toObject<T>();
        if (!value.isNull() && !object)
            failWithWrongKind(key, value, objectKindText(typeid(T)));
        return object;
    }
    // "a CCurveFormat object", as a refusal names the kind expected.
    static QString objectKindText(std::type_index type);

    // The numbers of the list under the key, read straight into a vector; none when the key
    // is absent. Anything but a list of numbers (integers, reals, the decimal not-a-number)
    // fails the reading, naming what the key or the entry holds.
    std::vector<double> decodeNumberArray(const QString& key);

    // Absent keys give 0 / false, and so does null in a key not required. A number is read
    // where a number is expected (for an integer: an integer, or a real without a fraction; for
    // a float: one within its range), a boolean (or the number 0 or 1) where a boolean is; any
    // other value, or a number out of range for the type, is an error.
    qint32 decodeInt32(const QString& key);
    qint64 decodeInt64(const QString& key);
    float decodeFloat(const QString& key);
    double decodeDouble(const QString& key);
    bool decodeBool(const QString& key);
    // The number under the key, read as above, when it lies from `lowest` to `highest`; one out of
    // that range (an infinity, the not-a-number) fails the reading, naming the class, the key,
    // the value and the range.
    double decodeDoubleInRange(const QString& key, double lowest, double highest);
    qint32 decodeInt32InRange(const QString& key, qint32 lowest, qint32 highest);
    // The same for each number of a list read with decodeNumberArray.
    std::vector<double> decodeNumberArrayInRange(const QString& key, double lowest, double highest);

    // The value under the root key "root".
    static Outcome<Value> unarchivedObject(const QByteArray& data);
    // Every root key of the archive; refused when one of the required keys is missing.
    static Outcome<Dictionary> unarchivedRootKeys(const QByteArray& data, const QStringList& requiredKeys = {});
    // The names of the archive's root keys, what they hold left unread.
    static Outcome<QStringList> rootKeyNames(const QByteArray& data);
    static Outcome<Dictionary> readFile(const QString& path, const QStringList& requiredKeys = {});

private:
    QString wrongKind(const QString& key) const;
    // The root keys; `taken` receives the objects that what they hold took
    // (refers back to) while they were read.
    static Outcome<Dictionary> readRootKeys(const QByteArray& data, const QStringList& requiredKeys,
                                            std::vector<std::weak_ptr<ArchivableObject>>& taken);
    // Makes the objects still alive let go of what they hold; true if any was.
    static bool releaseSurvivors(const std::vector<std::weak_ptr<ArchivableObject>>& objects);
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The message refusing a file whose object or record of the kind lacks the key.
QString missingKeyMessage(const QString& kind, const QString& key);
// Refused with that message for the first of the keys the record lacks.
Done missingRecordKey(const Dictionary& record, const QString& kind, const QStringList& keys);
// The same for the first record of the list (of dictionaries) lacking one.
Done missingKeyInRecords(const Array& records, const QString& kind, const QStringList& keys);

}  // namespace quorvel
