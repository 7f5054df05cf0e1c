#pragma once

// Edits of a keyed archive's objects, as a damaged or hand-made file would hold them, made
// with libplist on the property list and written back in the binary form.

#include <QByteArray>

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace quorvel::test {

class ArchiveEdit
{
public:
    explicit ArchiveEdit(const QByteArray& binary)
    {
        plist_from_bin(binary.constData(), uint32_t(binary.size()), &mRoot);
    }
    ~ArchiveEdit() { plist_free(mRoot); }
    ArchiveEdit(const ArchiveEdit&) = delete;
    ArchiveEdit& operator=(const ArchiveEdit&) = delete;

    // Gives every object of the class `from` the class `to` (their class dictionary's name).
    void renameClass(const char* from, const char* to)
    {
        for (uint32_t i = 0; i < objectCount(); ++i) {
            plist_t object = plist_array_get_item(objects(), i);
            if (isText(plist_dict_get_item(object, "$classname"), from))
                plist_dict_set_item(object, "$classname", plist_new_string(to));
        }
    }

    // Takes the last entry out of the list the first object of the class holds under the key.
    void dropLastOfList(const char* className, const char* key)
    {
        plist_t object = firstObjectOfClass(className);
        plist_t list = object ? objectAt(plist_dict_get_item(object, key)) : nullptr;
        plist_t entries = list ? plist_dict_get_item(list, "NS.objects") : nullptr;
        if (entries && plist_array_get_size(entries) > 0)
            plist_array_remove_item(entries, plist_array_get_size(entries) - 1);
    }

    // The edited archive; empty when the bytes given were no property list.
    QByteArray bytes() const
    {
        if (!mRoot)
            return {};
        char* data = nullptr;
        uint32_t length = 0;
        plist_to_bin(mRoot, &data, &length);
        QByteArray result(data, qsizetype(length));
        std::free(data);
        return result;
    }

private:
    plist_t objects() const { return mRoot ? plist_dict_get_item(mRoot, "$objects") : nullptr; }
    uint32_t objectCount() const { return objects() ? plist_array_get_size(objects()) : 0; }

    static bool isText(plist_t node, const char* text)
    {
        if (!node || plist_get_node_type(node) != PLIST_STRING)
            return false;
        uint64_t length = 0;
        const char* stored = plist_get_string_ptr(node, &length);
        return std::strlen(text) == length && std::memcmp(stored, text, length) == 0;
    }

    // The object a reference (a UID) refers to, or none.
    plist_t objectAt(plist_t reference) const
    {
        if (!reference || plist_get_node_type(reference) != PLIST_UID)
            return nullptr;
        uint64_t uid = 0;
        plist_get_uid_val(reference, &uid);
        return uid < objectCount() ? plist_array_get_item(objects(), uint32_t(uid)) : nullptr;
    }

    plist_t firstObjectOfClass(const char* className) const
    {
        for (uint32_t i = 0; i < objectCount(); ++i) {
            plist_t object = plist_array_get_item(objects(), i);
            if (plist_get_node_type(object) != PLIST_DICT)
                continue;
            const plist_t classDictionary = objectAt(plist_dict_get_item(object, "$class"));
            if (classDictionary && isText(plist_dict_get_item(classDictionary, "$classname"), className))
                return object;
        }
        return nullptr;
    }

    plist_t mRoot = nullptr;
};

}  // namespace quorvel::test
