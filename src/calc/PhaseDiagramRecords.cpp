/*
 * Registers the phase-diagram record classes for archiving and codes the values they share. These
 * are number arrays, names, and range-checked readings of coordinates, temperatures, mole
 * fractions and component counts. A value out of its range or of the wrong kind fails the reading
 * through the unarchiver.
 */
#include "calc/PhaseDiagramRecords.h"

#include "calc/CIsochor.h"
#include "calc/CIsopleth.h"
#include "calc/CPhaseDiagram.h"
#include "thermo/VLE.h"

#include <QObject>

#include <cmath>

namespace quorvel {

void registerPhaseDiagramClasses()
{
    // Only the first call registers; every record constructor calls this, so later calls return at
    // once.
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

double decodeCoordinate(KeyedUnarchiver& coder, const QString& key)
{
    return coder.decodeDoubleInRange(key, -kLargestCoordinate, kLargestCoordinate);
}

double decodeTemperature(KeyedUnarchiver& coder, const QString& key)
{
    return coder.decodeDoubleInRange(key, kAbsoluteZeroCelsius, kLargestCoordinate);
}

std::vector<double> decodeFractions(KeyedUnarchiver& coder, const QString& key)
{
    // A fraction may stray past 0 or 1 by at most 1e-9: -5e-10 reads, -2e-9 fails the reading.
    return coder.decodeNumberArrayInRange(key, -kFractionRounding, 1 + kFractionRounding);
}

qint32 decodeComponentCount(KeyedUnarchiver& coder, const QString& key)
{
    return coder.decodeInt32InRange(key, 0, kMaximumComponentCount);
}

void failWithWrongRecords(KeyedUnarchiver& coder, const QString& key, const Value& found, const QString& recordClass)
{
    coder.failWithWrongKind(key, found, QObject::tr("a list of %1 records").arg(recordClass));
}

void encodeName(KeyedArchiver& coder, const QString& name, const QString& key)
{
    // A null name is written as a null value, which decodeName reads back as a null string; an
    // empty but non-null name is written as text.
    coder.encodeObject(name.isNull() ? Value() : Value(name), key);
}

QString decodeName(KeyedUnarchiver& coder, const QString& key)
{
    const Value value = coder.decodeObject(key);
    // An absent or null value gives a null string without failing; any other kind that is not text
    // fails the reading and also gives a null string.
    if (!value.isNull() && !value.isString())
        coder.failWithWrongKind(key, value, QObject::tr("a text"));
    return value.isString() ? value.toString() : QString();
}

} // namespace quorvel
