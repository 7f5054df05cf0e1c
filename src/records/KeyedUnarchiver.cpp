#include "records/KeyedUnarchiver.h"

#include "records/ArchiveFormat.h"
#include "records/BinaryPropertyList.h"
#include "records/FileAccess.h"
#include "records/PropertyListCheck.h"
#include "records/RecordKinds.h"
#include "records/StringFormat.h"

#include <QHash>
#include <QObject>

#include <plist/plist.h>

#include <clocale>
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

namespace quorvel {

namespace {

using Object = BinaryPropertyList::Object;
using Kind = BinaryPropertyList::Kind;
using References = BinaryPropertyList::References;

QString damaged(const QString& detail)
{
    return QObject::tr("The archive is damaged: %1").arg(detail);
}

QString truncatedObject()
{
    return damaged(QObject::tr("an object runs past the end of its list."));
}

// An XML property list in the binary form, which the unarchiver reads; libplist parses the
// text. None when a value is of a kind no archive holds.
std::optional<BinaryPropertyListWriter::Node> binaryNode(BinaryPropertyListWriter& out, plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return out.boolean(b != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return out.integer(qint64(value));
    }
    case PLIST_REAL: {
        double x = 0.0;
        plist_get_real_val(node, &x);
        return out.real(x);
    }
    case PLIST_DATE: {
        int32_t seconds = 0, microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return out.date(seconds + microseconds * 1e-6);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return out.string(QString::fromUtf8(text, qsizetype(length)));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return out.data(QByteArray(bytes, qsizetype(length)));
    }
    case PLIST_UID: {
        uint64_t uid = 0;
        plist_get_uid_val(node, &uid);
        return out.uid(uid);
    }
    case PLIST_ARRAY: {
        const auto array = out.array();
        plist_array_iter iter = nullptr;
        plist_array_new_iter(node, &iter);
        std::optional<BinaryPropertyListWriter::Node> converted = array;
        for (plist_t element = nullptr; plist_array_next_item(node, iter, &element), element && converted;) {
            if (const auto child = binaryNode(out, element))
                out.append(array, *child);
            else
                converted.reset();
        }
        std::free(iter);
        return converted;
    }
    case PLIST_DICT: {
        const auto dict = out.dictionary();
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        std::optional<BinaryPropertyListWriter::Node> converted = dict;
        char* key = nullptr;
        plist_t value = nullptr;
        for (plist_dict_next_item(node, iter, &key, &value); key; plist_dict_next_item(node, iter, &key, &value)) {
            if (const auto child = converted ? binaryNode(out, value) : std::nullopt)
                out.insert(dict, QString::fromUtf8(key), *child);
            else
                converted.reset();
            std::free(key);
            key = nullptr;
        }
        std::free(iter);
        return converted;
    }
    default: return std::nullopt;
    }
}

// libplist reads the reals of an XML list with the C library, which follows the locale: under
// a comma locale "98.5" would read as 98. The calling thread reads in the "C" locale meanwhile.
class ThreadInCLocale {
public:
    ThreadInCLocale() : mC(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr)))
    {
        if (mC)
            mPrevious = uselocale(mC);
    }
    ~ThreadInCLocale()
    {
        if (!mC)
            return;
        uselocale(mPrevious);
        freelocale(mC);
    }
    ThreadInCLocale(const ThreadInCLocale&) = delete;
    ThreadInCLocale& operator=(const ThreadInCLocale&) = delete;

private:
    locale_t mC;
    locale_t mPrevious = LC_GLOBAL_LOCALE;
};

// The bytes of a property list in the binary form: binary ones as they are, XML ones
// converted; none with a message when they are not a readable list.
Outcome<QByteArray> binaryListBytes(const QByteArray& data)
{
    if (const QString reason = PropertyListCheck::check(data); !reason.isEmpty())
        return Refusal{RefusalCode::unreadable, QObject::tr("The data is not a readable archive: %1").arg(reason)};
    if (data.startsWith("bplist"))
        return data;
    plist_t root = nullptr;
    {
        const ThreadInCLocale cLocale;
        plist_from_xml(data.constData(), uint32_t(data.size()), &root);
    }
    std::optional<QByteArray> bytes;
    if (root) {
        BinaryPropertyListWriter out;
        if (const auto top = binaryNode(out, root))
            bytes = out.write(*top);
        plist_free(root);
    }
    if (!bytes)
        return Refusal{RefusalCode::unreadable, QObject::tr("The data is not a readable archive.")};
    return *bytes;
}

}  // namespace

struct KeyedUnarchiver::Impl
{
    enum State : quint8 { Unread, Reading, Read };
    // Per object: its state, and whether it is referred to once or more.
    enum Flag : quint8 { kStateMask = 3, kReferredTo = 4, kShared = 8 };
    // What reading built of an object, an object once per reference to it with all it holds
    // (what a document makes of it): the weight of one reference.
    struct Kept
    {
        Value value;
        quint64 weight = 0;
    };

    std::optional<BinaryPropertyList> list;
    References objects;  // $objects by uid
    quint64 count = 0;
    Object top = 0;
    Object current = 0;    // the dictionary the decode functions read
    QString currentClass;  // the class of the object whose dictionary that is
    QStringList requiredKeys;  // the keys that object's class requires
    QString currentKey;    // the key of the class or dictionary whose value is being read
    std::vector<quint8> flags;
    // The objects referred to more than once, once read, and the objects being read (what
    // they hold may refer back to them); the others are given to their one holder only.
    QHash<quint64, Kept> kept;
    QHash<Object, QString> classNames;  // by class dictionary
    // How often noteReferences walked each dictionary and list of the property list (at most 2).
    std::vector<quint8> walks;
    static constexpr quint64 kSearchedKeys = 32;
    using KeyIndex = std::vector<std::pair<size_t, quint64>>;
    mutable QHash<Object, KeyIndex> keyIndexes;  // of the shared dictionaries of more keys
    quint64 built = 0;  // objects built so far, counted as for Kept::weight
    std::vector<std::weak_ptr<ArchivableObject>> takenByWhatTheyHold;
    int depth = 0;
    // What one reference to each object builds, counted before reading (kUncounted until then,
    // kCounting meanwhile); and the same for the lists and dictionaries of the property list
    // that several objects share, counted once.
    static constexpr quint32 kUncounted = 0, kCounting = std::numeric_limits<quint32>::max();
    std::vector<quint32> expansions;
    QHash<Object, quint32> sharedExpansions;
    std::optional<Refusal> refusal;  // the first failure, kept

    bool ok() const { return !refusal; }

    void fail(const QString& message)
    {
        if (!refusal && !message.isEmpty())
            refusal = Refusal{RefusalCode::unreadable, message};
    }

    void open(const QByteArray& data)
    {
        const Outcome<QByteArray> bytes = binaryListBytes(data);
        if (!bytes) {
            fail(bytes.refusal().sentence);
            return;
        }
        Outcome<BinaryPropertyList> read = BinaryPropertyList::read(bytes.value());
        if (!read) {
            fail(QObject::tr("The data is not a readable archive: %1").arg(read.refusal().sentence));
            return;
        }
        list.emplace(std::move(read).value());
        const Object root = list->top();
        if (list->kind(root) != Kind::Dictionary) {
            fail(QObject::tr("The data is not a readable archive."));
            return;
        }
        const auto archiver = list->dictionaryValue(root, u"$archiver");
        const auto version = list->dictionaryValue(root, u"$version");
        const auto objectTable = list->dictionaryValue(root, u"$objects");
        const auto topDictionary = list->dictionaryValue(root, u"$top");
        if (!archiver || !list->stringEquals(*archiver, QString::fromLatin1(ArchiveFormat::archiverName)) || !version
            || list->integerValue(*version) != qint64(ArchiveFormat::version)) {
            fail(QObject::tr("The data is not a keyed archive."));
            return;
        }
        const auto table = objectTable ? list->arrayElements(*objectTable) : std::nullopt;
        if (!table || table->size() == 0 || !topDictionary || list->kind(*topDictionary) != Kind::Dictionary) {
            fail(damaged(QObject::tr("its object table or root is missing.")));
            return;
        }
        objects = *table;
        count = objects.size();
        top = current = *topDictionary;
        flags.resize(count, Unread);
        noteReferences();
    }

    State state(quint64 uid) const { return State(flags[uid] & kStateMask); }
    void setState(quint64 uid, State state) { flags[uid] = quint8((flags[uid] & ~kStateMask) | state); }
    bool isShared(quint64 uid) const { return flags[uid] & kShared; }

    // Marks the objects referred to more than once, from the root keys, the keys of the objects
    // and the lists of references they hold: those alone are kept once read. A dictionary or
    // list the property list shares is walked at most twice: the second walk has marked all it
    // refers to, so the time is linear in the list however often it is shared.
    void noteReferences()
    {
        walks.assign(list->objectCount(), 0);
        const auto walkAgain = [this](Object container) { return walks[container] < 2 && ++walks[container]; };
        const auto note = [this](Object node) {
            if (const std::optional<quint64> uid = referenceOf(node); uid && *uid < count)
                flags[*uid] |= (flags[*uid] & kReferredTo) ? kShared : kReferredTo;
        };
        const auto noteValues = [&](Object dict) {
            if (dict >= walks.size() || !walkAgain(dict))
                return;
            const auto entries = list->dictionaryEntries(dict);
            for (quint64 i = 0; entries && i < entries->second.size(); ++i) {
                const Object value = entries->second.at(i);
                if (const auto elements = list->arrayElements(value)) {
                    if (walkAgain(value))
                        for (quint64 k = 0; k < elements->size(); ++k)
                            note(elements->at(k));
                } else {
                    note(value);
                }
            }
        };
        noteValues(top);
        for (quint64 uid = 1; uid < count; ++uid)
            noteValues(objects.at(uid));
    }

    // A reference: a UID, or the dictionary {CF$UID: n} that stands for one in an XML list.
    std::optional<quint64> referenceOf(Object node) const
    {
        switch (list->kind(node)) {
        case Kind::Uid: return list->uidValue(node);
        case Kind::Dictionary: {
            const auto entries = list->dictionaryEntries(node);
            if (!entries || entries->first.size() != 1 || !list->stringEquals(entries->first.at(0), u"CF$UID"))
                return std::nullopt;
            const std::optional<qint64> uid = list->integerValue(entries->second.at(0));
            return uid ? std::optional<quint64>(quint64(*uid)) : std::nullopt;
        }
        default: return std::nullopt;
        }
    }

    // The value of the key. A dictionary several objects share is searched through an index
    // made once: searched key by key, it would be walked once per object.
    std::optional<Object> item(Object dict, QStringView key) const
    {
        const auto entries = dict < walks.size() && walks[dict] == 2 ? list->dictionaryEntries(dict) : std::nullopt;
        if (!entries || entries->first.size() <= kSearchedKeys)
            return list->dictionaryValue(dict, key);
        auto index = keyIndexes.constFind(dict);
        if (index == keyIndexes.cend())
            index = keyIndexes.insert(dict, keyIndex(entries->first));
        const std::pair<size_t, quint64> first{qHash(key), 0};
        for (auto at = std::lower_bound(index->begin(), index->end(), first);
             at != index->end() && at->first == first.first; ++at)
            if (list->stringEquals(entries->first.at(at->second), key))
                return entries->second.at(at->second);
        return std::nullopt;
    }

    // The hash of each text key with its place, in order of hash and place.
    KeyIndex keyIndex(const References& keys) const
    {
        KeyIndex index;
        for (quint64 i = 0; i < keys.size(); ++i)
            if (const std::optional<QString> text = list->stringValue(keys.at(i)))
                index.emplace_back(qHash(*text), i);
        std::sort(index.begin(), index.end());
        return index;
    }

    Value decodeRef(quint64 uid, KeyedUnarchiver& coder)
    {
        if (!ok() || uid == 0)
            return {};
        if (uid >= count) {
            fail(damaged(QObject::tr("a reference points outside the archive.")));
            return {};
        }
        if (state(uid) == Read) {
            if (const auto found = kept.constFind(uid); found != kept.cend())
                return build(found->weight) ? found->value : Value();
            // Referred to again in a way not noted: read again.
        }
        if (state(uid) == Reading) {
            // An object being read may be referred to by what it holds; a container may not.
            const Value value = kept.value(uid).value;
            if (!value.isObject())
                fail(damaged(QObject::tr("a dictionary or array contains itself.")));
            return build(1) ? value : Value();
        }
        const quint64 before = built;
        const Value value = decodeUnread(uid, coder);
        if (!build(1))
            return {};
        setState(uid, Read);
        if (isShared(uid))
            kept.insert(uid, {value, built - before});
        else
            kept.remove(uid);
        return value;
    }

    // Counts objects built; false (and failing) past the budget.
    bool build(quint64 objectCount)
    {
        built += objectCount;
        if (built > KeyedUnarchiver::maxBuiltObjects)
            failTooLarge();
        return ok();
    }

    // ---- What reading would build, counted before anything is built

    // Whether following the root keys' references would stay within the budget: the objects
    // a reference builds, counted as build() will count them, an object referred to again as
    // often as it is, without building any. Failing, with the reason, when it would not.
    bool expansionWithinBudget()
    {
        const auto entries = list->dictionaryEntries(top);
        if (!entries)
            return true;  // reading refuses it
        expansions.assign(count, kUncounted);
        quint64 total = 0;
        for (quint64 i = 0; i < entries->second.size() && total <= KeyedUnarchiver::maxBuiltObjects; ++i)
            total += expansionOfReference(entries->second.at(i), 0);
        expansions = {};
        sharedExpansions.clear();
        if (total > KeyedUnarchiver::maxBuiltObjects)
            failTooLarge();
        return ok();
    }

    static quint32 capped(quint64 objectCount)
    {
        return quint32(std::min<quint64>(objectCount, KeyedUnarchiver::maxBuiltObjects + 1));
    }

    // What a keyed value or list entry builds: an inline scalar nothing, a reference what its object does.
    quint32 expansionOfReference(Object node, int level)
    {
        const std::optional<quint64> uid = referenceOf(node);
        if (!uid || *uid == 0 || *uid >= count)
            return 0;
        quint32& counted = expansions[*uid];
        if (counted == kCounting || level >= ArchiveFormat::maxDepth)
            return 1;  // an object read within itself is built once; too deep a nesting is refused
        if (counted == kUncounted) {
            counted = kCounting;
            const quint32 expansion = expansionOfObject(objects.at(*uid), level + 1);
            expansions[*uid] = expansion;  // the vector is not resized while counting
        }
        return expansions[*uid];
    }

    // The object and all it refers to, the lists and dictionaries several objects share counted once.
    quint32 expansionOfObject(Object node, int level)
    {
        if (list->kind(node) != Kind::Dictionary)
            return 1;
        const bool shared = node < walks.size() && walks[node] == 2;
        if (shared)
            if (const auto found = sharedExpansions.constFind(node); found != sharedExpansions.cend())
                return *found;
        const quint32 expansion = capped(1 + expansionOfClassed(node, level));
        if (shared)
            sharedExpansions.insert(node, expansion);
        return expansion;
    }

    // What the entries of an object's dictionary build; by its class, as reading follows them.
    quint64 expansionOfClassed(Object node, int level)
    {
        const QString className = quietClassNameOf(node);
        if (className.isEmpty())
            return 0;  // reading refuses it
        if (isArrayClass(className))
            return expansionOfList(node, u"NS.objects", level);
        if (className == QLatin1String("NSMutableDictionary") || className == QLatin1String("NSDictionary"))
            return expansionOfList(node, u"NS.keys", level) + expansionOfList(node, u"NS.objects", level);
        if (isPlatformScalarClass(className))
            return 0;
        const auto entries = list->dictionaryEntries(node);
        quint64 expansion = 0;
        for (quint64 i = 0; entries && i < entries->first.size() && expansion <= KeyedUnarchiver::maxBuiltObjects; ++i)
            if (!list->stringEquals(entries->first.at(i), u"$class"))
                expansion += expansionOfReference(entries->second.at(i), level);
        return expansion;
    }

    quint64 expansionOfList(Object node, QStringView key, int level)
    {
        const auto entry = item(node, key);
        const auto references = entry ? list->arrayElements(*entry) : std::nullopt;
        if (!references)
            return 0;
        const bool shared = *entry < walks.size() && walks[*entry] == 2;
        if (shared)
            if (const auto found = sharedExpansions.constFind(*entry); found != sharedExpansions.cend())
                return *found;
        quint64 expansion = 0;
        for (quint64 i = 0; i < references->size() && expansion <= KeyedUnarchiver::maxBuiltObjects; ++i)
            expansion += expansionOfReference(references->at(i), level);
        if (shared)
            sharedExpansions.insert(*entry, capped(expansion));
        return expansion;
    }

    // The class an object refers to, looked up once per class dictionary: whether it refers to
    // one, and that class's name when it has one.
    struct ClassLookup
    {
        bool hasClass = false;
        std::optional<QString> name;
    };
    ClassLookup lookUpClass(Object node)
    {
        const auto classEntry = item(node, u"$class");
        const std::optional<quint64> classRef = classEntry ? referenceOf(*classEntry) : std::nullopt;
        if (!classRef || *classRef >= count)
            return {};
        const Object classDictionary = objects.at(*classRef);
        if (const auto known = classNames.constFind(classDictionary); known != classNames.cend())
            return {true, *known};
        const auto name = item(classDictionary, u"$classname");
        const std::optional<QString> text = name ? list->stringValue(*name) : std::nullopt;
        if (text)
            classNames.insert(classDictionary, *text);
        return {true, text};
    }

    // The class name of an object's dictionary, empty when it has none (without failing).
    QString quietClassNameOf(Object node) { return lookUpClass(node).name.value_or(QString()); }

    void failTooLarge()
    {
        fail(QObject::tr("The archive is too large: following its references would build more than %L1 objects.")
                 .arg(KeyedUnarchiver::maxBuiltObjects));
    }

    // The value of a scalar object; null (and failing) when it runs past its list.
    Value scalar(Object node)
    {
        std::optional<Value> value;
        switch (list->kind(node)) {
        case Kind::String: value = optionalValue(list->stringValue(node)); break;
        case Kind::Integer: value = optionalValue(list->integerValue(node)); break;
        case Kind::Real: value = optionalValue(list->realValue(node)); break;
        case Kind::Boolean: value = list->booleanValue(node); break;
        case Kind::Data: value = optionalValue(list->dataValue(node)); break;
        default: return {};
        }
        if (!value)
            fail(truncatedObject());
        return value.value_or(Value());
    }

    template <class T>
    static std::optional<Value> optionalValue(const std::optional<T>& x)
    {
        return x ? std::optional<Value>(*x) : std::nullopt;
    }

    static bool isScalar(Kind kind)
    {
        return kind == Kind::String || kind == Kind::Integer || kind == Kind::Real || kind == Kind::Boolean
               || kind == Kind::Data;
    }

    Value decodeUnread(quint64 uid, KeyedUnarchiver& coder)
    {
        const Object node = objects.at(uid);
        const Kind kind = list->kind(node);
        if (isScalar(kind))
            return scalar(node);
        if (kind == Kind::Dictionary)
            return decodeClassed(uid, node, coder);
        fail(damaged(QObject::tr("it holds an object of an unknown kind.")));
        return {};
    }

    QString classNameOf(Object node)
    {
        const ClassLookup found = lookUpClass(node);
        if (!found.hasClass) {
            fail(damaged(QObject::tr("an object has no class.")));
            return {};
        }
        if (!found.name) {
            fail(damaged(QObject::tr("an object has no class name.")));
            return {};
        }
        return *found.name;
    }

    // The classes of strings, data, colours and decimal numbers: each one object, whatever it holds.
    static bool isPlatformScalarClass(const QString& className)
    {
        static const QStringList names{"NSString", "NSMutableString", "NSData", "NSMutableData", "NSColor",
                                       "NSDecimalNumber"};
        return names.contains(className);
    }

    static bool isArrayClass(const QString& className)
    {
        return className == QLatin1String("NSMutableArray") || className == QLatin1String("NSArray");
    }

    Value decodeClassed(quint64 uid, Object node, KeyedUnarchiver& coder)
    {
        const QString className = classNameOf(node);
        if (!ok())
            return {};
        if (depth >= ArchiveFormat::maxDepth) {
            fail(damaged(QObject::tr("its objects are nested too deeply.")));
            return {};
        }
        ++depth;
        setState(uid, Reading);
        Value value;
        if (className == QLatin1String("NSMutableDictionary") || className == QLatin1String("NSDictionary"))
            value = decodeDictionary(node, coder);
        else if (isArrayClass(className))
            value = decodeArray(node, coder);
        else if (className == QLatin1String("NSMutableString") || className == QLatin1String("NSString"))
            value = decodeWrapped(node, u"NS.string", Kind::String);
        else if (className == QLatin1String("NSMutableData") || className == QLatin1String("NSData"))
            value = decodeWrapped(node, u"NS.data", Kind::Data);
        else if (className == QLatin1String("NSColor"))
            value = decodeColor(node);
        else if (className == QLatin1String("NSDecimalNumber"))
            value = decodeDecimal(node);
        else
            value = decodeArchivable(uid, className, node, coder);
        --depth;
        return ok() ? value : Value();
    }

    // A list entry of references (NS.keys, NS.objects), read in place; none when damaged.
    std::optional<References> referenceList(Object node, QStringView key)
    {
        const auto entry = item(node, key);
        const auto elements = entry ? list->arrayElements(*entry) : std::nullopt;
        if (!elements)
            fail(damaged(QObject::tr("a dictionary or array has no \"%1\" list.").arg(key)));
        return elements;
    }

    // The uid the list's element refers to; none (and failing) when it is not a reference.
    std::optional<quint64> referenceAt(const References& references, quint64 i)
    {
        const std::optional<quint64> uid = referenceOf(references.at(i));
        if (!uid)
            fail(damaged(QObject::tr("a dictionary or array holds a value that is not a reference.")));
        return uid;
    }

    // The room to reserve for n values: no more than the budget lets reading build.
    int reservable(quint64 n) const
    {
        return int(std::min(n, KeyedUnarchiver::maxBuiltObjects - std::min(built, KeyedUnarchiver::maxBuiltObjects)));
    }

    Value decodeDictionary(Object node, KeyedUnarchiver& coder)
    {
        const auto keys = referenceList(node, u"NS.keys");
        const auto values = keys ? referenceList(node, u"NS.objects") : std::nullopt;
        if (!values)
            return {};
        if (keys->size() != values->size()) {
            fail(damaged(QObject::tr("the keys and values of a dictionary do not match.")));
            return {};
        }
        Dictionary dict;
        for (quint64 i = 0; i < keys->size() && ok(); ++i) {
            const std::optional<quint64> keyRef = referenceAt(*keys, i);
            const std::optional<quint64> valueRef = keyRef ? referenceAt(*values, i) : std::nullopt;
            if (!valueRef)
                break;
            const Value key = decodeRef(*keyRef, coder);
            if (ok() && !key.isString()) {
                fail(damaged(QObject::tr("a dictionary key is not a string.")));
                break;
            }
            const QString outerKey = std::exchange(currentKey, key.toString());
            dict.setValue(currentKey, decodeRef(*valueRef, coder));
            currentKey = outerKey;
        }
        return dict;
    }

    Value decodeArray(Object node, KeyedUnarchiver& coder)
    {
        const auto values = referenceList(node, u"NS.objects");
        if (!values)
            return {};
        Array array;
        array.reserve(reservable(values->size()));
        for (quint64 i = 0; i < values->size() && ok(); ++i)
            if (const std::optional<quint64> uid = referenceAt(*values, i))
                array.append(decodeRef(*uid, coder));
        return array;
    }

    Value decodeWrapped(Object node, QStringView key, Kind kind)
    {
        const auto inner = item(node, key);
        if (!inner || list->kind(*inner) != kind) {
            fail(damaged(QObject::tr("a string or data object is empty.")));
            return {};
        }
        return scalar(*inner);
    }

    std::optional<qint64> integerItem(Object node, QStringView key) const
    {
        const auto entry = item(node, key);
        return entry ? list->integerValue(*entry) : std::nullopt;
    }

    std::optional<QByteArray> dataItem(Object node, QStringView key) const
    {
        const auto entry = item(node, key);
        return entry ? list->dataValue(*entry) : std::nullopt;
    }

    Value decodeColor(Object node)
    {
        const std::optional<qint64> space = integerItem(node, u"NSColorSpace");
        const ArchiveFormat::ColorSpace code =
            ArchiveFormat::colorSpaceFromNumber(space ? int(std::clamp<qint64>(*space, -1, 100)) : -1);
        const std::optional<QByteArray> components =
            dataItem(node, ArchiveFormat::isRGBSpace(code) ? u"NSRGB" : u"NSWhite");
        const std::optional<Color> color =
            components ? ArchiveFormat::colorFromComponents(code, *components) : std::nullopt;
        if (!color) {
            fail(damaged(QObject::tr("the colour under \"%1\" is not in the RGB or white encoding.").arg(currentKey)));
            return {};
        }
        return *color;
    }

    // Mantissa of up to eight 16-bit words (least significant first) times a power of ten.
    Value decodeDecimal(Object node)
    {
        const std::optional<qint64> words = integerItem(node, u"NS.length");
        const auto negative = item(node, u"NS.negative");
        if (!words || !negative || list->kind(*negative) != Kind::Boolean) {
            fail(damaged(QObject::tr("a decimal number is incomplete.")));
            return {};
        }
        const bool isNegative = list->booleanValue(*negative);
        if (*words == 0)
            return isNegative ? Value::notANumber() : Value(0.0);
        const QByteArray bytes = dataItem(node, u"NS.mantissa").value_or(QByteArray());
        const std::optional<qint64> exponent = integerItem(node, u"NS.exponent");
        if (*words < 0 || *words > 8 || bytes.size() < 2 * *words || !exponent) {
            fail(damaged(QObject::tr("a decimal number is incomplete.")));
            return {};
        }
        const std::optional<qint64> order = integerItem(node, u"NS.mantissa.bo");
        const bool littleEndian = !order || *order == 1;
        double value = 0.0;
        for (qint64 w = *words - 1; w >= 0; --w) {
            const auto lo = quint8(bytes[2 * w + (littleEndian ? 0 : 1)]);
            const auto hi = quint8(bytes[2 * w + (littleEndian ? 1 : 0)]);
            value = value * 65536.0 + double(hi << 8 | lo);
        }
        value *= std::pow(10.0, double(std::clamp<qint64>(*exponent, -400, 400)));
        return isNegative ? -value : value;
    }

    Value decodeArchivable(quint64 uid, const QString& className, Object node, KeyedUnarchiver& coder)
    {
        std::shared_ptr<ArchivableObject> object = ArchivableClasses::make(className);
        if (!object) {
            fail(QObject::tr("The archive holds an object of the unknown class \"%1\".").arg(className));
            return {};
        }
        kept.insert(uid, {object, 0});  // what the object holds may refer back to it
        const long holders = object.use_count();
        const Object outer = current;
        const QString outerClass = std::exchange(currentClass, className);
        const QStringList outerRequired = std::exchange(requiredKeys, {});
        current = node;
        object->initWithCoder(coder);
        current = outer;
        currentClass = outerClass;
        requiredKeys = outerRequired;
        // Only what was read within the object can have taken it since: it
        // may be an object or container it owns, and then they would never be
        // freed, or one owning it that it refers back to weakly.
        if (object.use_count() > holders)
            takenByWhatTheyHold.push_back(object);
        return object;
    }

    // Every entry of $top, in one walk; entries starting with a single "$"
    // are the archive's own and are not read.
    void decodeRootKeys(Dictionary& roots, KeyedUnarchiver& coder)
    {
        if (!expansionWithinBudget())
            return;
        const auto entries = list->dictionaryEntries(top);
        if (!entries) {
            fail(truncatedObject());
            return;
        }
        for (quint64 i = 0; i < entries->first.size() && ok(); ++i) {
            const std::optional<QString> escaped = list->stringValue(entries->first.at(i));
            if (!escaped) {
                fail(damaged(QObject::tr("a root key is not a string.")));
                return;
            }
            const QString name = ArchiveFormat::unescapedKey(*escaped);
            if (ArchiveFormat::escapedKey(name) == *escaped)
                roots.setValue(name, decodeNode(entries->second.at(i), name, coder));
        }
    }

    // The names of the entries of $top, none of them read.
    QStringList rootKeyNames()
    {
        QStringList names;
        const auto entries = list->dictionaryEntries(top);
        if (!entries) {
            fail(truncatedObject());
            return names;
        }
        for (quint64 i = 0; i < entries->first.size(); ++i)
            if (const std::optional<QString> escaped = list->stringValue(entries->first.at(i)))
                if (const QString name = ArchiveFormat::unescapedKey(*escaped); ArchiveFormat::escapedKey(name) == *escaped)
                    names << name;
        return names;
    }

    std::optional<Object> nodeForKey(const QString& key) const
    {
        return ok() ? item(current, ArchiveFormat::escapedKey(key)) : std::nullopt;
    }

    Value decodeKey(const QString& key, KeyedUnarchiver& coder)
    {
        const std::optional<Object> node = nodeForKey(key);
        return node ? decodeNode(*node, key, coder) : Value();
    }

    // The value a keyed entry holds: a reference or an inline scalar.
    Value decodeNode(Object node, const QString& key, KeyedUnarchiver& coder)
    {
        if (const std::optional<quint64> ref = referenceOf(node)) {
            const QString outerKey = std::exchange(currentKey, key);
            const Value value = decodeRef(*ref, coder);
            currentKey = outerKey;
            return value;
        }
        if (isScalar(list->kind(node)))
            return scalar(node);
        fail(coder.wrongKind(key));
        return {};
    }

    // ---- Lists of numbers, read straight into a vector

    static bool isNumber(const Value& value) { return value.isInt() || value.isDouble() || value.isNotANumber(); }

    // The number an entry of such a list refers to; none when it is no number.
    std::optional<double> numberAt(quint64 uid)
    {
        if (uid == 0 || uid >= count || state(uid) == Reading)
            return std::nullopt;
        if (const auto found = kept.constFind(uid); found != kept.cend())
            return isNumber(found->value) ? std::optional<double>(found->value.toDouble()) : std::nullopt;
        const Object node = objects.at(uid);
        switch (list->kind(node)) {
        case Kind::Integer:
        case Kind::Real: {
            const Value value = scalar(node);
            return value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
        }
        case Kind::Dictionary: {
            if (classNameOf(node) != QLatin1String("NSDecimalNumber"))
                return std::nullopt;
            const Value value = decodeDecimal(node);
            return ok() ? std::optional<double>(value.toDouble()) : std::nullopt;
        }
        default: return std::nullopt;
        }
    }

    void failWithWrongEntry(const QString& key, const Value& entry, KeyedUnarchiver& coder)
    {
        coder.failWithWrongKind(key, entry, QObject::tr("a number in every entry of its list"));
    }

    // Each entry and the list count as built, as when the list is read as a value.
    std::vector<double> numbersOfArray(Object node, const QString& key, KeyedUnarchiver& coder)
    {
        const auto values = referenceList(node, u"NS.objects");
        if (!values)
            return {};
        std::vector<double> numbers;
        numbers.reserve(size_t(reservable(values->size())));
        for (quint64 i = 0; i < values->size() && build(1); ++i) {
            const std::optional<quint64> uid = referenceAt(*values, i);
            const std::optional<double> number = uid ? numberAt(*uid) : std::nullopt;
            if (!number) {
                if (ok())
                    failWithWrongEntry(key, decodeRef(*uid, coder), coder);  // read as a value to be named
                return {};
            }
            numbers.push_back(*number);
        }
        return build(1) ? numbers : std::vector<double>();
    }

    std::vector<double> numbersOf(const Value& value, const QString& key, KeyedUnarchiver& coder)
    {
        if (value.isNull()) {
            if (coder.holdsNullInRequiredKey(key))
                coder.failWithWrongKind(key, value, QObject::tr("a list of numbers"));
            return {};
        }
        if (!value.isArray()) {
            coder.failWithWrongKind(key, value, QObject::tr("a list of numbers"));
            return {};
        }
        std::vector<double> numbers;
        numbers.reserve(size_t(value.toArray().size()));
        for (const Value& entry : value.toArray()) {
            if (!isNumber(entry)) {
                failWithWrongEntry(key, entry, coder);
                return {};
            }
            numbers.push_back(entry.toDouble());
        }
        return numbers;
    }

    std::vector<double> decodeNumbers(const QString& key, KeyedUnarchiver& coder)
    {
        const std::optional<Object> node = nodeForKey(key);
        const std::optional<quint64> uid = node ? referenceOf(*node) : std::nullopt;
        // A list not read before is read in place; anything else as a value.
        if (!uid || *uid == 0 || *uid >= count || state(*uid) != Unread
            || list->kind(objects.at(*uid)) != Kind::Dictionary)
            return numbersOf(decodeKey(key, coder), key, coder);
        const Object array = objects.at(*uid);
        const QString className = classNameOf(array);
        if (!ok())
            return {};
        if (!isArrayClass(className))
            return numbersOf(decodeKey(key, coder), key, coder);
        return numbersOfArray(array, key, coder);
    }
};

KeyedUnarchiver::KeyedUnarchiver(const QByteArray& data) : d(std::make_unique<Impl>())
{
    d->open(data);
}

KeyedUnarchiver::~KeyedUnarchiver() = default;

bool KeyedUnarchiver::hasError() const { return !d->ok(); }
const std::optional<Refusal>& KeyedUnarchiver::refusal() const { return d->refusal; }
void KeyedUnarchiver::failWithError(const QString& message) { d->fail(message); }

void KeyedUnarchiver::failWithWrongKind(const QString& key, const Value& found, const QString& expected)
{
    const QString owner = d->currentClass.isEmpty() ? QObject::tr("archive's root") : d->currentClass;
    d->fail(wrongKindMessage(owner, key, found, expected));
}

QString KeyedUnarchiver::objectKindText(std::type_index type)
{
    const QString name = ArchivableClasses::classNameOf(type);
    return name.isEmpty() ? QObject::tr("an object") : QObject::tr("%1 object").arg(withArticle(name));
}

bool KeyedUnarchiver::containsValueForKey(const QString& key) const { return d->nodeForKey(key).has_value(); }

Value KeyedUnarchiver::decodeObject(const QString& key) { return d->decodeKey(key, *this); }

std::vector<double> KeyedUnarchiver::decodeNumberArray(const QString& key)
{
    return d->decodeNumbers(key, *this);
}

bool KeyedUnarchiver::holdsNullInRequiredKey(const QString& key) const
{
    if (!d->requiredKeys.contains(key))
        return false;
    const std::optional<Object> node = d->nodeForKey(key);
    return node && d->referenceOf(*node) == quint64(0);
}

void KeyedUnarchiver::requireKeys(const QStringList& keys)
{
    d->requiredKeys += keys;
    for (const QString& key : keys)
        if (!hasError() && !containsValueForKey(key))
            failWithError(missingKeyMessage(d->currentClass, key));
}

QString missingKeyMessage(const QString& kind, const QString& key)
{
    return damaged(QObject::tr("%1 has no \"%2\" key.").arg(withArticle(kind), key));
}

Done missingRecordKey(const Dictionary& record, const QString& kind, const QStringList& keys)
{
    for (const QString& key : keys)
        if (!record.contains(key))
            return damagedFileRefusal(missingKeyMessage(kind, key));
    return {};
}

Done missingKeyInRecords(const Array& records, const QString& kind, const QStringList& keys)
{
    return firstRefusalAmong(records, [&](const Dictionary& record) { return missingRecordKey(record, kind, keys); });
}

QString KeyedUnarchiver::wrongKind(const QString& key) const
{
    const QString owner = d->currentClass.isEmpty() ? QObject::tr("archive's root") : d->currentClass;
    return damaged(QObject::tr("the \"%1\" of %2 is of a kind no archive holds.").arg(key, withArticle(owner)));
}

namespace {

// A keyed number within the range of T, 0 when absent.
template <class T>
T numberInRange(KeyedUnarchiver& coder, const Value& value, const QString& key)
{
    if constexpr (std::numeric_limits<T>::is_integer) {
        constexpr qint64 min = std::numeric_limits<T>::min();
        constexpr qint64 max = std::numeric_limits<T>::max();
        if (value.isNull()) {
            if (coder.holdsNullInRequiredKey(key))
                coder.failWithWrongKind(key, value, QObject::tr("an integer from %1 to %2").arg(min).arg(max));
            return T(0);
        }
        // -min = 2^(bits-1) is the first value past max that a double holds
        // exactly (max itself may round up to it), so it bounds the range.
        constexpr double end = -double(min);
        // A real is read as an integer only when it is one: no fraction is cut off.
        const bool inRange = value.isInt() ? value.toInt64() >= min && value.toInt64() <= max
                                           : value.isDouble() && value.toDouble() >= double(min) && value.toDouble() < end
                                                 && value.toDouble() == std::floor(value.toDouble());
        if (!inRange) {
            coder.failWithWrongKind(key, value, QObject::tr("an integer from %1 to %2").arg(min).arg(max));
            return T(0);
        }
        return value.isInt() ? T(value.toInt64()) : T(value.toDouble());
    } else {
        if (value.isNull()) {
            if (coder.holdsNullInRequiredKey(key))
                coder.failWithWrongKind(key, value, QObject::tr("a number"));
            return T(0);
        }
        if (!(value.isInt() || value.isDouble() || value.isNotANumber())) {
            coder.failWithWrongKind(key, value, QObject::tr("a number"));
            return T(0);
        }
        return T(value.toDouble());
    }
}

}  // namespace

qint32 KeyedUnarchiver::decodeInt32(const QString& key)
{
    return numberInRange<qint32>(*this, decodeObject(key), key);
}

qint64 KeyedUnarchiver::decodeInt64(const QString& key)
{
    return numberInRange<qint64>(*this, decodeObject(key), key);
}

float KeyedUnarchiver::decodeFloat(const QString& key)
{
    const Value value = decodeObject(key);
    const double number = numberInRange<double>(*this, value, key);
    // A finite number beyond a float's range would read as an infinity.
    if (std::isfinite(number) && std::abs(number) > double(std::numeric_limits<float>::max())) {
        failWithWrongKind(key, value, QObject::tr("a number within %1").arg(formatLocaleString("%g", std::numeric_limits<float>::max())));
        return 0;
    }
    return float(number);
}

double KeyedUnarchiver::decodeDouble(const QString& key)
{
    return numberInRange<double>(*this, decodeObject(key), key);
}

bool KeyedUnarchiver::decodeBool(const QString& key)
{
    const Value value = decodeObject(key);
    const bool flag = value.isBool() || ((value.isInt() || value.isDouble()) && (value.toDouble() == 0 || value.toDouble() == 1));
    if ((!value.isNull() && !flag) || holdsNullInRequiredKey(key))
        failWithWrongKind(key, value, QObject::tr("a boolean"));
    return flag && value.toDouble() != 0;
}

namespace {

QString rangeText(double lowest, double highest)
{
    return QObject::tr("a number from %1 to %2").arg(formatLocaleString("%.12g", lowest), formatLocaleString("%.12g", highest));
}

}  // namespace

double KeyedUnarchiver::decodeDoubleInRange(const QString& key, double lowest, double highest)
{
    const double number = decodeDouble(key);
    if (!hasError() && !(number >= lowest && number <= highest)) {
        failWithWrongKind(key, number, rangeText(lowest, highest));
        return 0;
    }
    return number;
}

qint32 KeyedUnarchiver::decodeInt32InRange(const QString& key, qint32 lowest, qint32 highest)
{
    const qint32 number = decodeInt32(key);
    if (!hasError() && !(number >= lowest && number <= highest)) {
        failWithWrongKind(key, number, QObject::tr("a whole number from %1 to %2").arg(lowest).arg(highest));
        return 0;
    }
    return number;
}

std::vector<double> KeyedUnarchiver::decodeNumberArrayInRange(const QString& key, double lowest, double highest)
{
    std::vector<double> numbers = decodeNumberArray(key);
    const auto outside = std::find_if(numbers.begin(), numbers.end(),
                                      [&](double x) { return !(x >= lowest && x <= highest); });
    if (outside == numbers.end())
        return numbers;
    failWithWrongKind(key, *outside, QObject::tr("a list of numbers from %1 to %2").arg(formatLocaleString("%.12g", lowest), formatLocaleString("%.12g", highest)));
    return {};
}

Outcome<Value> KeyedUnarchiver::unarchivedObject(const QByteArray& data)
{
    const Outcome<Dictionary> roots = unarchivedRootKeys(data, {QString::fromLatin1(ArchiveFormat::rootKey)});
    if (!roots)
        return roots.refusal();
    return roots->value(QString::fromLatin1(ArchiveFormat::rootKey));
}

Outcome<Dictionary> KeyedUnarchiver::unarchivedRootKeys(const QByteArray& data, const QStringList& requiredKeys)
{
    std::vector<std::weak_ptr<ArchivableObject>> taken;
    std::optional<Refusal> firstRefusal;
    {
        Outcome<Dictionary> roots = readRootKeys(data, requiredKeys, taken);
        if (taken.empty())
            return roots;
        if (!roots)
            firstRefusal = roots.refusal();
    }
    // Objects taken by what they hold outlive the reading only when they hold
    // themselves by strong references; then they are let go and the archive
    // refused. Otherwise the archive is read again, as nothing remains.
    if (releaseSurvivors(taken))
        return Refusal{RefusalCode::unreadable,
                       damaged(QObject::tr("an object holds itself, directly or through what it holds."))};
    if (firstRefusal)
        return *firstRefusal;
    return readRootKeys(data, requiredKeys, taken);
}

Outcome<QStringList> KeyedUnarchiver::rootKeyNames(const QByteArray& data)
{
    KeyedUnarchiver unarchiver(data);
    QStringList names;
    if (!unarchiver.hasError())
        names = unarchiver.d->rootKeyNames();
    if (unarchiver.d->refusal)
        return *unarchiver.d->refusal;
    return names;
}

Outcome<Dictionary> KeyedUnarchiver::readRootKeys(const QByteArray& data, const QStringList& requiredKeys,
                                                  std::vector<std::weak_ptr<ArchivableObject>>& taken)
{
    KeyedUnarchiver unarchiver(data);
    Dictionary roots;
    if (!unarchiver.hasError())
        unarchiver.d->decodeRootKeys(roots, unarchiver);
    for (const QString& required : requiredKeys)
        if (!unarchiver.hasError() && !roots.contains(required))
            unarchiver.failWithError(QObject::tr("The archive has no \"%1\" entry.").arg(required));
    taken = std::move(unarchiver.d->takenByWhatTheyHold);
    if (unarchiver.d->refusal)
        return *unarchiver.d->refusal;
    return roots;
}

bool KeyedUnarchiver::releaseSurvivors(const std::vector<std::weak_ptr<ArchivableObject>>& objects)
{
    KeyedUnarchiver none{QByteArray()};  // in the error state, every decode gives none
    bool survived = false;
    for (const std::weak_ptr<ArchivableObject>& handle : objects) {
        if (const std::shared_ptr<ArchivableObject> object = handle.lock()) {
            survived = true;
            object->initWithCoder(none);  // lets go of what it holds
        }
    }
    return survived;
}

Outcome<Dictionary> KeyedUnarchiver::readFile(const QString& path, const QStringList& requiredKeys)
{
    const Outcome<QByteArray> file = readWholeFile(path, PropertyListCheck::maxSize);
    if (!file)
        return Refusal{RefusalCode::unreadable,
                       QObject::tr("The file \"%1\" could not be read: %2").arg(path, file.refusal().sentence)};
    return unarchivedRootKeys(file.value(), requiredKeys);
}

}  // namespace quorvel
