/*
 * Reads and writes the system clipboard through QGuiApplication::clipboard(). Each write replaces
 * everything the clipboard holds with a new QMimeData, and each read looks up one format in what
 * it holds now. Archived values become bytes through KeyedArchiver and come back through
 * KeyedUnarchiver under the same type string.
 */
#include "platform/Pasteboard.h"

#include "records/KeyedArchiver.h"
#include "records/KeyedUnarchiver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace quorvel {

void Pasteboard::clear()
{
    QGuiApplication::clipboard()->clear();
}

void Pasteboard::setData(const QString& type, const QByteArray& data)
{
    // The clipboard takes ownership of the QMimeData, so it is not deleted here.
    auto* mime = new QMimeData;
    mime->setData(type, data);
    QGuiApplication::clipboard()->setMimeData(mime);
}

void Pasteboard::setContents(const PasteboardContents& contents)
{
    auto* mime = new QMimeData;
    mime->setText(contents.text);
    for (const auto& [type, data] : contents.typed)
        mime->setData(type, data);
    QGuiApplication::clipboard()->setMimeData(mime);
}

bool Pasteboard::hasType(const QString& type)
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(type);
}

QByteArray Pasteboard::data(const QString& type)
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime ? mime->data(type) : QByteArray();
}

Done Pasteboard::setArchivedValue(const QString& type, const Value& value)
{
    const Outcome<QByteArray> bytes = KeyedArchiver::archivedData(value);
    // A value that cannot be archived leaves the clipboard as it was and passes the refusal on.
    if (!bytes)
        return bytes.refusal();
    setData(type, bytes.value());
    return {};
}

Outcome<Value> Pasteboard::archivedValue(const QString& type)
{
    // An absent type answers a null Value, not a refusal, so callers can tell nothing copied from
    // unreadable data.
    if (!hasType(type))
        return Value();
    return KeyedUnarchiver::unarchivedObject(data(type));
}

}  // namespace quorvel
