#pragma once

// Keyed archives crafted so that one structure of the property list is reached from many
// objects: read key by key and reference by reference, each would be walked once per object.

#include "records/ArchiveFormat.h"
#include "records/BinaryPropertyList.h"

#include <QByteArray>
#include <QString>

namespace quorvel::test {

class CraftedArchive
{
public:
    using Node = BinaryPropertyListWriter::Node;

    CraftedArchive() : mRoot(mOut.dictionary()), mObjects(mOut.array())
    {
        mOut.insert(mRoot, "$archiver", mOut.string(QString::fromLatin1(ArchiveFormat::archiverName)));
        mOut.insert(mRoot, "$version", mOut.integer(ArchiveFormat::version));
        mOut.append(mObjects, mOut.string("$null"));
    }

    BinaryPropertyListWriter& out() { return mOut; }

    // Appends the object to $objects; its uid.
    quint64 add(Node object)
    {
        mOut.append(mObjects, object);
        return ++mCount;
    }

    Node classDictionary(const char* name)
    {
        const Node dictionary = mOut.dictionary();
        mOut.insert(dictionary, "$classname", mOut.string(name));
        return dictionary;
    }

    // An array object of the class whose uid is given, holding the list of references.
    Node arrayObject(quint64 classUid, Node references)
    {
        const Node dictionary = mOut.dictionary();
        mOut.insert(dictionary, "$class", mOut.uid(classUid));
        mOut.insert(dictionary, "NS.objects", references);
        return dictionary;
    }

    Node references(quint64 firstUid, quint64 count, quint64 step = 1)
    {
        const Node list = mOut.array();
        for (quint64 i = 0; i < count; ++i)
            mOut.append(list, mOut.uid(firstUid + i * step));
        return list;
    }

    // The archive whose root key "root" refers to the uid.
    QByteArray bytes(quint64 rootUid)
    {
        mOut.insert(mRoot, "$objects", mObjects);
        const Node top = mOut.dictionary();
        mOut.insert(top, "root", mOut.uid(rootUid));
        mOut.insert(mRoot, "$top", top);
        return mOut.write(mRoot);
    }

private:
    BinaryPropertyListWriter mOut;
    Node mRoot;
    Node mObjects;
    quint64 mCount = 0;
};

// `objects` dictionaries holding one list of `references` references: objects without a
// class, refused once the list has been noted.
inline QByteArray listSharedByObjects(quint64 objects, quint64 references)
{
    CraftedArchive archive;
    BinaryPropertyListWriter& out = archive.out();
    const auto list = archive.references(1, references, 0);
    for (quint64 i = 0; i < objects; ++i) {
        const auto dictionary = out.dictionary();
        out.insert(dictionary, QStringLiteral("list%1").arg(i), list);
        archive.add(dictionary);
    }
    return archive.bytes(1);
}

// A list of `objects` empty arrays whose class dictionary holds `keys` keys before its name.
inline QByteArray objectsOfAClassOfManyKeys(quint64 objects, quint64 keys)
{
    CraftedArchive archive;
    BinaryPropertyListWriter& out = archive.out();
    const quint64 arrayClass = archive.add(archive.classDictionary("NSArray"));
    const auto wide = out.dictionary();
    for (quint64 k = 0; k < keys; ++k)
        out.insert(wide, QStringLiteral("k%1").arg(k), out.integer(0));
    out.insert(wide, "$classname", out.string("NSArray"));
    const quint64 wideClass = archive.add(wide);
    // The root list comes next, then the objects it lists.
    const quint64 root = archive.add(archive.arrayObject(arrayClass, archive.references(wideClass + 2, objects)));
    const auto empty = out.array();
    for (quint64 i = 0; i < objects; ++i)
        archive.add(archive.arrayObject(wideClass, empty));
    return archive.bytes(root);
}

// A list of `objects` array objects that are one dictionary of `keys` keys besides the
// array's own, listed `objects` times.
inline QByteArray dictionarySharedByObjects(quint64 objects, quint64 keys)
{
    CraftedArchive archive;
    BinaryPropertyListWriter& out = archive.out();
    const quint64 arrayClass = archive.add(archive.classDictionary("NSArray"));
    const quint64 root = archive.add(archive.arrayObject(arrayClass, archive.references(arrayClass + 2, objects)));
    const auto wide = out.dictionary();
    for (quint64 k = 0; k < keys; ++k)
        out.insert(wide, QStringLiteral("k%1").arg(k), out.integer(0));
    out.insert(wide, "$class", out.uid(arrayClass));
    out.insert(wide, "NS.objects", out.array());
    for (quint64 i = 0; i < objects; ++i)
        archive.add(wide);
    return archive.bytes(root);
}

// A list of `arrays` array objects that are one list of `references` references to one text:
// each reads as `references` values, and the arrays together as `arrays` times that many.
inline QByteArray arraysSharingOneList(quint64 arrays, quint64 references)
{
    CraftedArchive archive;
    BinaryPropertyListWriter& out = archive.out();
    const quint64 arrayClass = archive.add(archive.classDictionary("NSArray"));
    const quint64 text = archive.add(out.string("oil"));
    const quint64 root = archive.add(archive.arrayObject(arrayClass, archive.references(text + 2, arrays)));
    const auto shared = archive.references(text, references, 0);
    for (quint64 i = 0; i < arrays; ++i)
        archive.add(archive.arrayObject(arrayClass, shared));
    return archive.bytes(root);
}

// A list of `dictionaries` dictionary objects that share their lists of `entries` keys (texts
// of their own) and `entries` values (one text).
inline QByteArray dictionariesSharingTheirLists(quint64 dictionaries, quint64 entries)
{
    CraftedArchive archive;
    BinaryPropertyListWriter& out = archive.out();
    const quint64 arrayClass = archive.add(archive.classDictionary("NSArray"));
    const quint64 dictionaryClass = archive.add(archive.classDictionary("NSDictionary"));
    const quint64 value = archive.add(out.string("oil"));
    const quint64 firstKey = value + 1;
    for (quint64 k = 0; k < entries; ++k)
        archive.add(out.string(QStringLiteral("k%1").arg(k)));
    const quint64 firstDictionary = firstKey + entries + 1;
    const quint64 root = archive.add(archive.arrayObject(arrayClass, archive.references(firstDictionary, dictionaries)));
    const auto keys = archive.references(firstKey, entries);
    const auto values = archive.references(value, entries, 0);
    for (quint64 i = 0; i < dictionaries; ++i) {
        const auto dictionary = out.dictionary();
        out.insert(dictionary, "$class", out.uid(dictionaryClass));
        out.insert(dictionary, "NS.keys", keys);
        out.insert(dictionary, "NS.objects", values);
        archive.add(dictionary);
    }
    return archive.bytes(root);
}

}  // namespace quorvel::test
