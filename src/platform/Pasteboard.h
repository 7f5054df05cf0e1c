#pragma once

#include "records/Outcome.h"
#include "records/Value.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace quorvel {

// What one copy puts on the pasteboard: text that any program reads, and data in formats of
// this application's own, by type.
struct PasteboardContents
{
    QString text;
    QList<std::pair<QString, QByteArray>> typed;
};

// The general pasteboard (the system clipboard) with typed data.
class Pasteboard
{
public:
    // Keyed archive of an array of fluid records.
    static inline const QString fluidsDataType = QStringLiteral("QuorvelFluidsData");

    static void clear();
    static void setData(const QString& type, const QByteArray& data);
    // Replaces what the pasteboard holds by the contents, every format at once.
    static void setContents(const PasteboardContents& contents);
    static bool hasType(const QString& type);
    static QByteArray data(const QString& type);  // empty when the type is absent

    // The pasteboard given the keyed archive of the value; refused when it cannot be archived.
    static Done setArchivedValue(const QString& type, const Value& value);
    // The value archived under the type; null when absent, refused when unreadable.
    static Outcome<Value> archivedValue(const QString& type);
};

}  // namespace quorvel
