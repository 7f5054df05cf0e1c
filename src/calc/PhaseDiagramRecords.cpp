#include "calc/PhaseDiagramRecords.h"

#include "calc/CIsochor.h"
#include "calc/CIsopleth.h"
#include "calc/CPhaseDiagram.h"

#include <QObject>

namespace quorvel {

void registerPhaseDiagramClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerCurveFormatClass();
    registerArchivableClass<CPhaseDiagram>(QStringLiteral("CPhaseDiagram"));
    registerArchivableClass<CIsopleth>(QStringLiteral("CIsopleth"));
    registerArchivableClass<CIsoplethPoint>(QStringLiteral("CIsoplethPoint"));
    registerArchivableClass<CIsochor>(QStringLiteral("CIsochor"));
    registerArchivableClass<CTrappingLine>(QStringLiteral("CTrappingLine"), QStringLiteral("CIsochor"));
    registerArchivableClass<CIsochorPoint>(QStringLiteral("CIsochorPoint"));
    registerArchivableClass<CBiphasicIsochorPoint>(QStringLiteral("CBiphasicIsochorPoint"),
                                                   QStringLiteral("CIsochorPoint"));
}

void encodeNumbers(KeyedArchiver& coder, const std::vector<double>& numbers, const QString& key)
{
    Array array;
    for (double number : numbers)
        array.append(number);
    coder.encodeObject(array, key);
}

std::vector<double> decodeNumbers(KeyedUnarchiver& coder, const QString& key)
{
    const Value value = coder.decodeObject(key);
    if (value.isNull())
        return {};
    if (!value.isArray()) {
        coder.failWithWrongKind(key, value, QObject::tr("a list of numbers"));
        return {};
    }
    const Array array = value.toArray();
    std::vector<double> numbers;
    numbers.reserve(array.size());
    for (const Value& entry : array) {
        if (!(entry.isInt() || entry.isDouble() || entry.isNotANumber())) {
            coder.failWithWrongKind(key, entry, QObject::tr("a number in every entry of its list"));
            return {};
        }
        numbers.push_back(entry.toDouble());
    }
    return numbers;
}

void failWithWrongRecords(KeyedUnarchiver& coder, const QString& key, const Value& found, const QString& recordClass)
{
    coder.failWithWrongKind(key, found, QObject::tr("a list of %1 records").arg(recordClass));
}

void encodeName(KeyedArchiver& coder, const QString& name, const QString& key)
{
    coder.encodeObject(name.isNull() ? Value() : Value(name), key);
}

QString decodeName(KeyedUnarchiver& coder, const QString& key)
{
    const Value value = coder.decodeObject(key);
    if (!value.isNull() && !value.isString())
        coder.failWithWrongKind(key, value, QObject::tr("a text"));
    return value.isString() ? value.toString() : QString();
}

} // namespace quorvel
