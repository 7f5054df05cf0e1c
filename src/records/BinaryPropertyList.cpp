#include "records/BinaryPropertyList.h"

#include <QObject>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace quorvel {

namespace {

constexpr char kMagic[] = "bplist00";
constexpr qsizetype kMagicSize = 8;
constexpr qsizetype kTrailerSize = 32;

// Object markers: the type in the high nibble, a size or count in the low one.
enum Marker : quint8 {
    kFalse = 0x08,
    kTrue = 0x09,
    kInteger = 0x10,
    kReal = 0x20,
    kDate = 0x30,
    kData = 0x40,
    kAsciiString = 0x50,
    kUtf16String = 0x60,
    kUid = 0x80,
    kArray = 0xA0,
    kDictionary = 0xD0,
};
constexpr quint8 kCountFollows = 0x0F;

// The bytes a reference, an offset or a count takes: 1, 2, 3, 4 or 8.
int neededBytes(quint64 value)
{
    if (value < (1ull << 8))
        return 1;
    if (value < (1ull << 16))
        return 2;
    if (value < (1ull << 24))
        return 3;
    if (value < (1ull << 32))
        return 4;
    return 8;
}

int log2Of(int size)
{
    return size == 8 ? 3 : size == 4 ? 2 : size == 2 ? 1 : 0;
}

void appendBigEndian(QByteArray& out, quint64 value, int size)
{
    char bytes[8] = {};
    for (int i = 0; i < size; ++i)
        bytes[i] = char((value >> (8 * (size - 1 - i))) & 0xFF);
    out.append(bytes, size);
}

quint64 readBigEndian(const uchar* p, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | p[i];
    return value;
}

// An integer object of 1, 2, 4 or 8 bytes (a negative one takes eight).
void appendInteger(QByteArray& out, quint64 value)
{
    int size = neededBytes(value);
    if (size == 3)
        size = 4;
    out.append(char(kInteger | log2Of(size)));
    appendBigEndian(out, value, size);
}

void appendMarker(QByteArray& out, quint8 type, quint64 count)
{
    out.append(char(type | (count < kCountFollows ? count : kCountFollows)));
    if (count >= kCountFollows)
        appendInteger(out, count);
}

// A real that a float holds exactly is written in four bytes, as libplist does.
bool fitsAFloat(double x)
{
    return std::isinf(x) || (std::fabs(x) <= double(FLT_MAX) && double(float(x)) == x);
}

void appendReal(QByteArray& out, double x)
{
    if (fitsAFloat(x)) {
        const float f = float(x);
        quint32 bits;
        std::memcpy(&bits, &f, sizeof bits);
        out.append(char(kReal | 2));
        appendBigEndian(out, bits, 4);
    } else {
        quint64 bits;
        std::memcpy(&bits, &x, sizeof bits);
        out.append(char(kReal | 3));
        appendBigEndian(out, bits, 8);
    }
}

bool isAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

void appendString(QByteArray& out, const QString& text)
{
    if (isAscii(text)) {
        appendMarker(out, kAsciiString, quint64(text.size()));
        out.append(text.toLatin1());
        return;
    }
    appendMarker(out, kUtf16String, quint64(text.size()));
    for (QChar c : text)
        appendBigEndian(out, c.unicode(), 2);
}

void appendUid(QByteArray& out, quint64 value)
{
    value = quint32(value);
    int size = neededBytes(value);
    if (size == 3)
        size = 4;
    out.append(char(kUid | (size - 1)));
    appendBigEndian(out, value, size);
}

}  // namespace

// ---- Writer

BinaryPropertyListWriter::BinaryPropertyListWriter()
{
    mBooleans[0] = add(Kind::Boolean, 0);
    mBooleans[1] = add(Kind::Boolean, 1);
}

BinaryPropertyListWriter::Node BinaryPropertyListWriter::add(Kind kind, quint32 index)
{
    mEntries.push_back({kind, index});
    return Node(mEntries.size() - 1);
}

BinaryPropertyListWriter::Node BinaryPropertyListWriter::interned(QHash<quint64, Node>& table, Kind kind,
                                                                  quint64 bits)
{
    if (const auto found = table.constFind(bits); found != table.cend())
        return *found;
    mNumbers.push_back(bits);
    const Node node = add(kind, quint32(mNumbers.size() - 1));
    table.insert(bits, node);
    return node;
}

BinaryPropertyListWriter::Node BinaryPropertyListWriter::integer(qint64 value)
{
    return interned(mIntegers, Kind::Integer, quint64(value));
}

BinaryPropertyListWriter::Node BinaryPropertyListWriter::real(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return interned(mReals, Kind::Real, bits);
}

BinaryPropertyListWriter::Node BinaryPropertyListWriter::date(double secondsSince2001)
{
    quint64 bits;
    std::memcpy(&bits, &secondsSince2001, sizeof bits);
    return interned(mDates, Kind::Date, bits);
}

BinaryPropertyListWriter::Node BinaryPropertyListWriter::boolean(bool value)
{
    return mBooleans[value ? 1 : 0];
}

BinaryPropertyListWriter::Node BinaryPropertyListWriter::uid(quint64 value)
{
    return interned(mUids, Kind::Uid, value);
}

BinaryPropertyListWriter::Node BinaryPropertyListWriter::internedText(QHash<QString, Node>& table, Kind kind,
                                                                      const QString& text)
{
    if (const auto found = table.constFind(text); found != table.cend())
        return *found;
    mTexts.push_back(text);
    const Node node = add(kind, quint32(mTexts.size() - 1));
    table.insert(text, node);
    return node;
}

BinaryPropertyListWriter::Node BinaryPropertyListWriter::string(const QString& text)
{
    return internedText(mStrings, Kind::String, text);
}

BinaryPropertyListWriter::Node BinaryPropertyListWriter::key(const QString& text)
{
    return internedText(mKeys, Kind::Key, text);
}

BinaryPropertyListWriter::Node BinaryPropertyListWriter::data(const QByteArray& bytes)
{
    mBytes.push_back(bytes);
    return add(Kind::Data, quint32(mBytes.size() - 1));
}

BinaryPropertyListWriter::Node BinaryPropertyListWriter::array()
{
    mContainers.emplace_back();
    return add(Kind::Array, quint32(mContainers.size() - 1));
}

BinaryPropertyListWriter::Node BinaryPropertyListWriter::dictionary()
{
    mContainers.emplace_back();
    return add(Kind::Dictionary, quint32(mContainers.size() - 1));
}

void BinaryPropertyListWriter::append(Node array, Node element)
{
    children(array).push_back(element);
}

void BinaryPropertyListWriter::insert(Node dictionary, const QString& text, Node value)
{
    // Dictionaries of a few keys are searched; those of many keep an index of their keys.
    constexpr size_t kIndexedFrom = 64;
    std::vector<Node>& entries = children(dictionary);
    const Node keyNode = key(text);
    auto indexed = mKeyPlaces.find(dictionary);
    if (indexed == mKeyPlaces.end()) {
        for (size_t i = 0; i < entries.size(); i += 2) {
            if (entries[i] == keyNode) {
                entries[i + 1] = value;
                return;
            }
        }
        entries.push_back(keyNode);
        entries.push_back(value);
        if (entries.size() / 2 >= kIndexedFrom) {
            QHash<Node, quint32> places;
            for (size_t i = 0; i < entries.size(); i += 2)
                places.insert(entries[i], quint32(i));
            mKeyPlaces.insert(dictionary, places);
        }
        return;
    }
    if (const auto place = indexed->constFind(keyNode); place != indexed->cend()) {
        entries[*place + 1] = value;
        return;
    }
    indexed->insert(keyNode, quint32(entries.size()));
    entries.push_back(keyNode);
    entries.push_back(value);
}

void BinaryPropertyListWriter::writeObject(QByteArray& out, Node node, const std::vector<quint32>& objectIndex,
                                           int refSize) const
{
    const Entry& entry = mEntries[node];
    const auto appendReference = [&](Node child) { appendBigEndian(out, objectIndex[child], refSize); };
    switch (entry.kind) {
    case Kind::Integer: appendInteger(out, mNumbers[entry.index]); break;
    case Kind::Real: {
        double x;
        std::memcpy(&x, &mNumbers[entry.index], sizeof x);
        appendReal(out, x);
        break;
    }
    case Kind::Date:
        out.append(char(kDate | 3));
        appendBigEndian(out, mNumbers[entry.index], 8);
        break;
    case Kind::Boolean: out.append(char(entry.index ? kTrue : kFalse)); break;
    case Kind::String:
    case Kind::Key: appendString(out, mTexts[entry.index]); break;
    case Kind::Uid: appendUid(out, mNumbers[entry.index]); break;
    case Kind::Data:
        appendMarker(out, kData, quint64(mBytes[entry.index].size()));
        out.append(mBytes[entry.index]);
        break;
    case Kind::Array: {
        const std::vector<Node>& elements = children(node);
        appendMarker(out, kArray, elements.size());
        std::for_each(elements.begin(), elements.end(), appendReference);
        break;
    }
    case Kind::Dictionary: {
        const std::vector<Node>& entries = children(node);
        appendMarker(out, kDictionary, entries.size() / 2);
        for (size_t i = 0; i < entries.size(); i += 2)
            appendReference(entries[i]);
        for (size_t i = 1; i < entries.size(); i += 2)
            appendReference(entries[i]);
        break;
    }
    }
}

QByteArray BinaryPropertyListWriter::write(Node root) const
{
    // The objects in the order of a depth-first walk from the root, each node once.
    constexpr quint32 kUnvisited = ~quint32(0);
    std::vector<quint32> objectIndex(mEntries.size(), kUnvisited);
    std::vector<Node> order;
    order.reserve(mEntries.size());
    const auto visit = [&](Node node) {
        if (objectIndex[node] != kUnvisited)
            return false;
        objectIndex[node] = quint32(order.size());
        order.push_back(node);
        const Kind kind = mEntries[node].kind;
        return kind == Kind::Array || kind == Kind::Dictionary;
    };
    std::vector<std::pair<Node, size_t>> stack;  // a container and its next child
    if (visit(root))
        stack.emplace_back(root, 0);
    while (!stack.empty()) {
        const std::vector<Node>& elements = children(stack.back().first);
        const size_t next = stack.back().second++;
        if (next == elements.size())
            stack.pop_back();
        else if (visit(elements[next]))
            stack.emplace_back(elements[next], 0);
    }

    const int refSize = neededBytes(order.size());
    QByteArray out(kMagic, kMagicSize);
    std::vector<quint64> offsets;
    offsets.reserve(order.size());
    for (Node node : order) {
        offsets.push_back(quint64(out.size()));
        writeObject(out, node, objectIndex, refSize);
    }
    const quint64 tableBegin = quint64(out.size());
    const int offsetSize = neededBytes(tableBegin);
    out.reserve(out.size() + qsizetype(offsets.size()) * offsetSize + kTrailerSize);
    for (quint64 offset : offsets)
        appendBigEndian(out, offset, offsetSize);
    out.append(QByteArray(6, '\0'));
    out.append(char(offsetSize));
    out.append(char(refSize));
    appendBigEndian(out, order.size(), 8);
    appendBigEndian(out, 0, 8);  // the root is the first object
    appendBigEndian(out, tableBegin, 8);
    return out;
}

// ---- Reader

BinaryPropertyList::BinaryPropertyList(const QByteArray& bytes)
    : mBytes(bytes), mData(reinterpret_cast<const uchar*>(mBytes.constData()))
{
}

QString BinaryPropertyList::trailerProblem() const
{
    const quint64 size = quint64(mBytes.size());
    if (size < quint64(kMagicSize + kTrailerSize) || !mBytes.startsWith(QByteArrayView(kMagic, kMagicSize)))
        return QObject::tr("The property list is truncated.");
    const quint64 objectsEnd = size - kTrailerSize;
    if (mOffsetSize < 1 || mOffsetSize > 8 || mRefSize < 1 || mRefSize > 8 || mObjectCount == 0
        || mObjectCount > objectsEnd || mTop >= mObjectCount || mTableBegin < quint64(kMagicSize)
        || mTableBegin > objectsEnd || (objectsEnd - mTableBegin) / quint64(mOffsetSize) < mObjectCount)
        return QObject::tr("The property list has a damaged trailer.");
    return {};
}

Outcome<BinaryPropertyList> BinaryPropertyList::read(const QByteArray& bytes)
{
    BinaryPropertyList list(bytes);
    if (quint64(bytes.size()) >= quint64(kMagicSize + kTrailerSize)) {
        const uchar* trailer = list.mData + bytes.size() - kTrailerSize;
        list.mOffsetSize = trailer[6];
        list.mRefSize = trailer[7];
        list.mObjectCount = readBigEndian(trailer + 8, 8);
        list.mTop = readBigEndian(trailer + 16, 8);
        list.mTableBegin = readBigEndian(trailer + 24, 8);
    }
    if (const QString problem = list.trailerProblem(); !problem.isEmpty())
        return Refusal{RefusalCode::unreadable, problem};
    return list;
}

std::optional<quint64> BinaryPropertyList::offsetOf(Object object) const
{
    if (object >= mObjectCount)
        return std::nullopt;
    const quint64 offset = readBigEndian(mData + mTableBegin + object * quint64(mOffsetSize), mOffsetSize);
    if (offset < quint64(kMagicSize) || offset >= mTableBegin)
        return std::nullopt;
    return offset;
}

std::optional<BinaryPropertyList::Span> BinaryPropertyList::span(Object object, int unitSize) const
{
    const std::optional<quint64> offset = offsetOf(object);
    if (!offset)
        return std::nullopt;
    quint64 pos = *offset;
    quint64 count = mData[pos++] & 0x0F;
    if (count == kCountFollows) {
        if (pos >= mTableBegin || (mData[pos] & 0xF0) != kInteger)
            return std::nullopt;
        const int size = 1 << (mData[pos] & 0x0F);
        ++pos;
        if (size > 8 || mTableBegin - pos < quint64(size))
            return std::nullopt;
        count = readBigEndian(mData + pos, size);
        pos += quint64(size);
    }
    if ((mTableBegin - pos) / quint64(unitSize) < count)
        return std::nullopt;
    return Span{pos, count};
}

BinaryPropertyList::Kind BinaryPropertyList::kind(Object object) const
{
    const std::optional<quint64> offset = offsetOf(object);
    if (!offset)
        return Kind::Other;
    const quint8 marker = mData[*offset];
    switch (marker & 0xF0) {
    case 0x00:
        return marker == 0x00 ? Kind::Null : marker == kFalse || marker == kTrue ? Kind::Boolean : Kind::Other;
    case kInteger: return Kind::Integer;
    case kReal: return Kind::Real;
    case kDate: return Kind::Date;
    case kData: return Kind::Data;
    case kAsciiString:
    case kUtf16String: return Kind::String;
    case kUid: return Kind::Uid;
    case kArray: return Kind::Array;
    case kDictionary: return Kind::Dictionary;
    default: return Kind::Other;
    }
}

bool BinaryPropertyList::booleanValue(Object object) const
{
    const std::optional<quint64> offset = offsetOf(object);
    return offset && mData[*offset] == kTrue;
}

std::optional<qint64> BinaryPropertyList::integerValue(Object object) const
{
    const std::optional<quint64> offset = offsetOf(object);
    if (!offset || (mData[*offset] & 0xF0) != kInteger)
        return std::nullopt;
    const int size = 1 << (mData[*offset] & 0x0F);
    const quint64 begin = *offset + 1;
    if (size > 16 || mTableBegin - begin < quint64(size))
        return std::nullopt;
    if (size <= 8)
        return qint64(readBigEndian(mData + begin, size));  // those of 1, 2 and 4 bytes are unsigned
    // Sixteen bytes: read when the high eight only extend the sign of the low eight.
    const quint64 high = readBigEndian(mData + begin, 8);
    const quint64 low = readBigEndian(mData + begin + 8, 8);
    if (high != (qint64(low) < 0 ? ~quint64(0) : 0))
        return std::nullopt;
    return qint64(low);
}

std::optional<double> BinaryPropertyList::realValue(Object object) const
{
    const std::optional<quint64> offset = offsetOf(object);
    if (!offset)
        return std::nullopt;
    const quint8 marker = mData[*offset];
    const quint64 begin = *offset + 1;
    if ((marker == (kReal | 2)) && mTableBegin - begin >= 4) {
        const auto bits = quint32(readBigEndian(mData + begin, 4));
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return double(f);
    }
    if (marker == (kReal | 3) && mTableBegin - begin >= 8) {
        const quint64 bits = readBigEndian(mData + begin, 8);
        double x;
        std::memcpy(&x, &bits, sizeof x);
        return x;
    }
    return std::nullopt;
}

std::optional<QString> BinaryPropertyList::stringValue(Object object) const
{
    const Kind k = kind(object);
    if (k != Kind::String)
        return std::nullopt;
    const bool utf16 = (mData[*offsetOf(object)] & 0xF0) == kUtf16String;
    const std::optional<Span> text = span(object, utf16 ? 2 : 1);
    if (!text)
        return std::nullopt;
    const auto* first = reinterpret_cast<const char*>(mData + text->begin);
    if (!utf16)
        return QString::fromUtf8(first, qsizetype(text->count));
    QString result(qsizetype(text->count), Qt::Uninitialized);
    for (quint64 i = 0; i < text->count; ++i)
        result[qsizetype(i)] = QChar(char16_t(readBigEndian(mData + text->begin + 2 * i, 2)));
    return result;
}

bool BinaryPropertyList::stringEquals(Object object, QStringView text) const
{
    if (kind(object) != Kind::String)
        return false;
    const bool utf16 = (mData[*offsetOf(object)] & 0xF0) == kUtf16String;
    const std::optional<Span> stored = span(object, utf16 ? 2 : 1);
    if (!stored || stored->count != quint64(text.size()))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const quint64 unit = utf16 ? readBigEndian(mData + stored->begin + 2 * quint64(i), 2)
                                   : mData[stored->begin + quint64(i)];
        if (unit != text[i].unicode())
            return false;
    }
    return true;
}

std::optional<QByteArray> BinaryPropertyList::dataValue(Object object) const
{
    if (kind(object) != Kind::Data)
        return std::nullopt;
    const std::optional<Span> bytes = span(object, 1);
    if (!bytes)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(mData + bytes->begin), qsizetype(bytes->count));
}

std::optional<quint64> BinaryPropertyList::uidValue(Object object) const
{
    const std::optional<quint64> offset = offsetOf(object);
    if (!offset || (mData[*offset] & 0xF0) != kUid)
        return std::nullopt;
    const int size = (mData[*offset] & 0x0F) + 1;
    const quint64 begin = *offset + 1;
    if (size > 8 || mTableBegin - begin < quint64(size))
        return std::nullopt;
    return readBigEndian(mData + begin, size);
}

BinaryPropertyList::Object BinaryPropertyList::References::at(quint64 i) const
{
    return readBigEndian(mFirst + i * quint64(mSize), mSize);
}

std::optional<BinaryPropertyList::References> BinaryPropertyList::arrayElements(Object array) const
{
    if (kind(array) != Kind::Array)
        return std::nullopt;
    const std::optional<Span> elements = span(array, mRefSize);
    if (!elements)
        return std::nullopt;
    return References(mData + elements->begin, elements->count, mRefSize);
}

std::optional<std::pair<BinaryPropertyList::References, BinaryPropertyList::References>>
BinaryPropertyList::dictionaryEntries(Object dictionary) const
{
    if (kind(dictionary) != Kind::Dictionary)
        return std::nullopt;
    const std::optional<Span> entries = span(dictionary, 2 * mRefSize);
    if (!entries)
        return std::nullopt;
    const uchar* keys = mData + entries->begin;
    return std::make_pair(References(keys, entries->count, mRefSize),
                          References(keys + entries->count * quint64(mRefSize), entries->count, mRefSize));
}

std::optional<BinaryPropertyList::Object> BinaryPropertyList::dictionaryValue(Object dictionary,
                                                                             QStringView key) const
{
    const auto entries = dictionaryEntries(dictionary);
    if (!entries)
        return std::nullopt;
    for (quint64 i = 0; i < entries->first.size(); ++i)
        if (stringEquals(entries->first.at(i), key))
            return entries->second.at(i);
    return std::nullopt;
}

}  // namespace quorvel
