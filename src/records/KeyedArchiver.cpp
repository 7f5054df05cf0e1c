/*
 * Turns values and archivable objects into the bytes of a keyed archive. Impl holds the
 * property-list writer, the $objects table indexed by uid, and the dictionary currently being
 * filled. Every encode function writes into that dictionary: the root ("$top") outside an object,
 * and the object's own dictionary inside its encodeWithCoder. encodeRef writes numbers and strings
 * once per value, and containers and objects once per identity, reserving their uid before their
 * contents. The first failure is kept and stops all later writing, and finish resolves conditional
 * references and assembles the root.
 */
#include "records/KeyedArchiver.h"

#include "records/ArchiveFormat.h"
#include "records/BinaryPropertyList.h"
#include "records/FileAccess.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <map>
#include <optional>
#include <vector>

namespace quorvel {

struct KeyedArchiver::Impl
{
    using Node = BinaryPropertyListWriter::Node;
    // reserve() stores this while a container or object is being built, and encodeShared puts the
    // finished node in its place afterwards.
    static constexpr Node kReserved = ~Node(0);  // an entry of $objects whose object is being written

    BinaryPropertyListWriter list;
    // A node's uid is its index here. Index 0 holds "$null", the uid of a null value and of
    // anything encodeRef could not write.
    std::vector<Node> objects;  // $objects
    Node top = list.dictionary();
    Node current = top;  // the dictionary the encode functions write into
    // The nesting of containers and objects being written, checked against ArchiveFormat::maxDepth
    // in encodeShared.
    int depth = 0;
    bool finished = false;
    std::optional<Refusal> refusal;  // the first failure, kept
    // Consulted only by dictionaryDict; keys that an object writes with the encode functions are
    // not filtered.
    QSet<QString> transientKeys;

    // Maps a container's or object's identity to its uid, so each further reference reuses the uid
    // instead of writing the value again. encodeConditionalObject reads it too.
    QHash<const void*, quint64> uidByIdentity;
    QHash<Node, quint64> uidByScalar;  // the list's node of a number or string is one per value
    QHash<QString, quint64> uidByClass;
    // The dictionaries and arrays being written: meeting one of them again means it contains
    // itself. Objects are not listed, so an object may refer back to itself.
    QSet<const void*> containersInProgress;
    std::vector<Value> retained;  // keeps identities unique until the end

    // A conditional reference to what has not been written yet: resolved at
    // the end, unless the same key of the same dictionary is written again.
    std::map<std::pair<Node, QString>, const void*> pendingRefs;  // (dict, escaped key) -> identity

    // Occupies uid 0, so that 0 can stand for none.
    Impl() { objects.push_back(list.string(QStringLiteral("$null"))); }

    void fail(const QString& message)
    {
        if (!refusal && !message.isEmpty())
            refusal = Refusal{RefusalCode::unwritable, message};
    }

    bool writable() const { return !finished && !refusal; }

    void set(Node dict, const QString& key, Node node)
    {
        const QString name = ArchiveFormat::escapedKey(key);
        // Writing a key again drops any conditional reference pending under it. The map is keyed
        // by the escaped name, so the entry that encodeConditionalObject made is found.
        pendingRefs.erase({dict, name});
        list.insert(dict, name, node);
    }

    void set(const QString& key, Node node) { set(current, key, node); }

    quint64 append(Node node)
    {
        objects.push_back(node);
        return objects.size() - 1;
    }

    quint64 reserve() { return append(kReserved); }

    // Numbers and strings are written once per value.
    quint64 scalarUid(Node node)
    {
        // The writer's node is one per value, so encoding the text "name" twice yields one
        // $objects entry and the same uid both times.
        if (const auto found = uidByScalar.constFind(node); found != uidByScalar.cend())
            return *found;
        const quint64 uid = append(node);
        uidByScalar.insert(node, uid);
        return uid;
    }

    quint64 classUid(const QString& className, const QStringList& hierarchy)
    {
        // Each class gets one entry. The first call writes $classes and $classname; later calls
        // with the same name return that uid and ignore their hierarchy.
        if (const auto found = uidByClass.constFind(className); found != uidByClass.cend())
            return *found;
        const Node entry = list.dictionary();
        const Node classes = list.array();
        for (const QString& name : hierarchy)
            list.append(classes, list.string(name));
        list.insert(entry, QStringLiteral("$classes"), classes);
        list.insert(entry, QStringLiteral("$classname"), list.string(className));
        const quint64 uid = append(entry);
        uidByClass.insert(className, uid);
        return uid;
    }

    Node newClassDict(const QString& className, const QStringList& hierarchy)
    {
        const Node dict = list.dictionary();
        list.insert(dict, QStringLiteral("$class"), list.uid(classUid(className, hierarchy)));
        return dict;
    }

    Node colorDict(const Color& color)
    {
        const Node dict = newClassDict(QStringLiteral("NSColor"), {QStringLiteral("NSColor"), QStringLiteral("NSObject")});
        // Any space other than RGB is written as calibrated white.
        const bool rgb = color.space() == Color::Space::RGB;
        const ArchiveFormat::ColorSpace space =
            rgb ? ArchiveFormat::ColorSpace::calibratedRGB : ArchiveFormat::ColorSpace::calibratedWhite;
        list.insert(dict, QStringLiteral("NSColorSpace"), list.integer(ArchiveFormat::code_number(space)));
        list.insert(dict, rgb ? QStringLiteral("NSRGB") : QStringLiteral("NSWhite"),
                    list.data(ArchiveFormat::colorComponents(color)));
        return dict;
    }

    // The decimal not-a-number: no mantissa digits, negative flag set.
    Node notANumberDict()
    {
        const Node dict = newClassDict(QStringLiteral("NSDecimalNumber"),
                                       {QStringLiteral("NSDecimalNumber"), QStringLiteral("NSNumber"),
                                        QStringLiteral("NSValue"), QStringLiteral("NSObject")});
        // KeyedUnarchiver::decodeDecimal reads this length-0, negative form back as not-a-number
        // without looking at the mantissa bytes.
        list.insert(dict, QStringLiteral("NS.exponent"), list.integer(0));
        list.insert(dict, QStringLiteral("NS.length"), list.integer(0));
        list.insert(dict, QStringLiteral("NS.negative"), list.boolean(true));
        list.insert(dict, QStringLiteral("NS.compact"), list.boolean(true));
        list.insert(dict, QStringLiteral("NS.mantissa.bo"), list.integer(1));
        list.insert(dict, QStringLiteral("NS.mantissa"), list.data(QByteArray(16, '\0')));
        return dict;
    }

    quint64 encodeRef(const Value& value, KeyedArchiver& coder)
    {
        // After a failure or after finish nothing more is appended, and the 0 returned points at
        // $null.
        if (!writable())
            return 0;
        switch (value.type()) {
        case Value::Type::Null: return 0;
        case Value::Type::Int: return scalarUid(list.integer(value.toInt64()));
        case Value::Type::Double: return scalarUid(list.real(value.toDouble()));
        case Value::Type::Bool: return scalarUid(list.boolean(value.toBool()));
        case Value::Type::String: return scalarUid(list.string(value.toString()));
        // Data, colours and not-a-number are appended anew at each encoding and are never shared.
        case Value::Type::Data: return append(list.data(value.toData()));
        case Value::Type::Color: return append(colorDict(value.toColor()));
        case Value::Type::NotANumber: return append(notANumberDict());
        case Value::Type::Dictionary:
        case Value::Type::Array:
        case Value::Type::Object: return encodeShared(value, coder);
        }
        return 0;
    }

    quint64 encodeShared(const Value& value, KeyedArchiver& coder)
    {
        const void* identity = value.identity();
        if (const auto found = uidByIdentity.constFind(identity); found != uidByIdentity.cend()) {
            // The value was found again while its own contents are still being written. A cycle
            // through a dictionary or array fails, while an object being written just gets its
            // reserved uid.
            if (containersInProgress.contains(identity))
                fail(QObject::tr("A dictionary or array contains itself and cannot be archived."));
            return *found;
        }
        // The depth limit is checked only for values not yet written, so a shared value referred
        // to deep down still resolves to its uid.
        if (depth >= ArchiveFormat::maxDepth) {
            fail(QObject::tr("The data is nested too deeply to be archived."));
            return 0;
        }
        ++depth;
        // The uid is reserved and the identity registered before the contents are written, so
        // anything inside that refers back finds this uid.
        const quint64 uid = reserve();
        uidByIdentity.insert(identity, uid);
        retained.push_back(value);
        Node node;
        if (value.isObject()) {
            node = objectDict(*value.toObject(), coder);
        } else {
            containersInProgress.insert(identity);
            node = value.isDictionary() ? dictionaryDict(value.toDictionary(), coder) : arrayDict(value.toArray(), coder);
            containersInProgress.remove(identity);
        }
        objects[uid] = node;
        --depth;
        return uid;
    }

    Node dictionaryDict(const Dictionary& dict, KeyedArchiver& coder)
    {
        const Node node = newClassDict(QStringLiteral("NSMutableDictionary"),
                                       {QStringLiteral("NSMutableDictionary"), QStringLiteral("NSDictionary"),
                                        QStringLiteral("NSObject")});
        const Node keys = list.array();
        const Node values = list.array();
        list.insert(node, QStringLiteral("NS.keys"), keys);
        list.insert(node, QStringLiteral("NS.objects"), values);
        // Keys go through encodeRef as strings, so each key text is stored once in the archive
        // however many dictionaries use it.
        for (const QString& key : dict.keys()) {
            // A transient key is skipped together with its value, which keeps NS.keys and
            // NS.objects the same length.
            if (transientKeys.contains(key))
                continue;
            list.append(keys, list.uid(encodeRef(key, coder)));
            list.append(values, list.uid(encodeRef(dict.value(key), coder)));
        }
        return node;
    }

    Node arrayDict(const Array& array, KeyedArchiver& coder)
    {
        const Node node = newClassDict(QStringLiteral("NSMutableArray"), {QStringLiteral("NSMutableArray"),
                                                                          QStringLiteral("NSArray"), QStringLiteral("NSObject")});
        const Node values = list.array();
        list.insert(node, QStringLiteral("NS.objects"), values);
        for (const Value& element : array)
            list.append(values, list.uid(encodeRef(element, coder)));
        return node;
    }

    Node objectDict(const ArchivableObject& object, KeyedArchiver& coder)
    {
        const QString className = ArchivableClasses::classNameOf(object);
        // An unregistered type fails the archive; the empty dictionary returned only fills the
        // reserved entry.
        if (className.isEmpty()) {
            fail(QObject::tr("An object of type %1 cannot be archived.").arg(QString::fromLatin1(typeid(object).name())));
            return list.dictionary();
        }
        const Node node = newClassDict(className, ArchivableClasses::hierarchy(className));
        // The object's encode calls write into its own dictionary. The outer dictionary is
        // restored afterwards, so encoding continues at the level that called.
        const Node outer = current;
        current = node;
        object.encodeWithCoder(coder);
        current = outer;
        return node;
    }

    QByteArray finish()
    {
        // A second call returns no bytes, as does an archive that has failed.
        if (finished)
            return {};
        finished = true;
        if (refusal)
            return {};
        // A conditional reference whose target was written later gets that uid. One whose target
        // was never written keeps 0, which reads as none.
        for (const auto& [place, identity] : pendingRefs)
            list.insert(place.first, place.second, list.uid(uidByIdentity.value(identity, 0)));
        const Node root = list.dictionary();
        list.insert(root, QStringLiteral("$version"), list.integer(qint64(ArchiveFormat::version)));
        list.insert(root, QStringLiteral("$archiver"), list.string(QString::fromLatin1(ArchiveFormat::archiverName)));
        list.insert(root, QStringLiteral("$top"), top);
        const Node table = list.array();
        for (Node node : objects)
            list.append(table, node);
        list.insert(root, QStringLiteral("$objects"), table);
        QByteArray result = list.write(root);
        // An empty result from the writer is turned into a refusal, so hasError reports it.
        if (result.isEmpty())
            fail(QObject::tr("The archive could not be written."));
        return result;
    }
};

KeyedArchiver::KeyedArchiver() : d(std::make_unique<Impl>()) {}
KeyedArchiver::~KeyedArchiver() = default;

void KeyedArchiver::setTransientKeys(const QStringList& keys)
{
    // Replaces any keys set before, and applies to dictionaries written after the call.
    d->transientKeys = QSet<QString>(keys.begin(), keys.end());
}

void KeyedArchiver::encodeObject(const Value& value, const QString& key)
{
    if (!d->writable())
        return;
    const Impl::Node current = d->current;  // encodeRef may write nested objects
    const quint64 uid = d->encodeRef(value, *this);
    // The key is set only if encoding the value did not fail, so a failed value leaves no entry.
    if (d->writable())
        d->set(current, key, d->list.uid(uid));
}

void KeyedArchiver::encodeConditionalObject(const Value& value, const QString& key)
{
    if (!d->writable())
        return;
    const void* identity = value.identity();
    // A value with no identity is written outright, as encodeObject would write it.
    if (!identity) {
        encodeObject(value, key);
        return;
    }
    // The key is written now with the uid known so far, which is 0 when the target has not yet
    // been written; finish replaces it if the target is written later.
    d->set(key, d->list.uid(d->uidByIdentity.value(identity, 0)));
    if (!d->uidByIdentity.contains(identity)) {
        // Retaining the value keeps its identity from being taken by another value before finish
        // resolves it.
        d->retained.push_back(value);
        d->pendingRefs[{d->current, ArchiveFormat::escapedKey(key)}] = identity;
    }
}

void KeyedArchiver::encodeInt32(qint32 value, const QString& key) { encodeInt64(value, key); }

void KeyedArchiver::encodeInt64(qint64 value, const QString& key)
{
    if (d->writable())
        d->set(key, d->list.integer(value));
}

void KeyedArchiver::encodeFloat(float value, const QString& key) { encodeDouble(value, key); }

void KeyedArchiver::encodeDouble(double value, const QString& key)
{
    if (d->writable())
        d->set(key, d->list.real(value));
}

void KeyedArchiver::encodeBool(bool value, const QString& key)
{
    if (d->writable())
        d->set(key, d->list.boolean(value));
}

QByteArray KeyedArchiver::finishEncoding() { return d->finish(); }
bool KeyedArchiver::hasError() const { return d->refusal.has_value(); }
const std::optional<Refusal>& KeyedArchiver::refusal() const { return d->refusal; }
void KeyedArchiver::failWithError(const QString& message) { d->fail(message); }

Outcome<QByteArray> KeyedArchiver::archivedData(const Value& rootObject)
{
    return archivedDataWithRootKeys({{QString::fromLatin1(ArchiveFormat::rootKey), rootObject}});
}

// A throwaway archiver writes each root, in the given order, into $top. A failure on any root
// refuses the whole archive.
Outcome<QByteArray> KeyedArchiver::archivedDataWithRootKeys(const RootList& roots)
{
    KeyedArchiver archiver;
    for (const auto& [key, value] : roots)
        archiver.encodeObject(value, key);
    QByteArray bytes = archiver.finishEncoding();
    if (archiver.d->refusal)
        return *archiver.d->refusal;
    return bytes;
}

Done KeyedArchiver::writeFile(const QString& path, const RootList& roots)
{
    const Outcome<QByteArray> bytes = archivedDataWithRootKeys(roots);
    if (!bytes)
        return bytes.refusal();
    // The bytes are written with writeFileAtomically, and its reason follows the path in the
    // message.
    if (Done written = writeFileAtomically(path, bytes.value()); !written)
        return Refusal{RefusalCode::unwritable, QObject::tr("The file \"%1\" could not be written: %2")
                                                    .arg(path, written.refusal().sentence)};
    return {};
}

}  // namespace quorvel
