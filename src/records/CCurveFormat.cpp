/*
 * Archives a curve's line size and colour under the format keys and reads them back, registering
 * the class by its archived name the first time a format is constructed.
 */
#include "records/CCurveFormat.h"

#include "records/FormatKeys.h"
#include "records/KeyedArchiver.h"
#include "records/KeyedUnarchiver.h"

#include <QObject>

namespace quorvel {

void registerCurveFormatClass()
{
    // The flag makes registration happen once; every later construction returns here at once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerArchivableClass<CCurveFormat>(QStringLiteral("CCurveFormat"));
}

CCurveFormat::CCurveFormat()
{
    registerCurveFormatClass();
}

std::shared_ptr<CCurveFormat> CCurveFormat::copy() const
{
    auto format = std::make_shared<CCurveFormat>();
    format->setSize(mSize);
    format->setColor(mColor);
    return format;
}

void CCurveFormat::encodeWithCoder(KeyedArchiver& coder) const
{
    coder.encodeInt32(mSize, formatkey::size);
    coder.encodeObject(mColor, formatkey::color);
}

void CCurveFormat::initWithCoder(KeyedUnarchiver& coder)
{
    coder.requireKeys({formatkey::size, formatkey::color});
    mSize = coder.decodeInt32InRange(formatkey::size, 1, kLargestSize);
    decodeFormatColor(coder, mColor);
}

void decodeFormatColor(KeyedUnarchiver& coder, Color& color)
{
    const Value value = coder.decodeObject(formatkey::color);
    // A colour replaces the one given; a null keeps it unless the coder reports a null held in a
    // required key, and any other kind fails the reading.
    if (value.isColor())
        color = value.toColor();
    else if (!value.isNull() || coder.holdsNullInRequiredKey(formatkey::color))
        coder.failWithWrongKind(formatkey::color, value, QObject::tr("a colour"));
}

} // namespace quorvel
