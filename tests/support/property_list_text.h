#pragma once

// A binary property list written out as XML: the same objects give the same text, whichever
// encoding (object sizes, shared objects) the binary writer chose.

#include <QByteArray>

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>

namespace quorvel::test {

// Empty when the bytes are no binary property list.
inline QByteArray asXml(const QByteArray& binary)
{
    plist_t root = nullptr;
    plist_from_bin(binary.constData(), uint32_t(binary.size()), &root);
    if (!root)
        return {};
    char* text = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &text, &length);
    QByteArray result(text, qsizetype(length));
    std::free(text);
    plist_free(root);
    return result;
}

}  // namespace quorvel::test
