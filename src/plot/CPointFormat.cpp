/*
 * Implements CPointFormat, which holds a marker's size, colour and marker code. It can make a copy
 * and writes to or reads from keyed archives. Its constructor registers the plot format classes.
 */
#include "plot/CPointFormat.h"

#include "plot/CPlotFormat.h"
#include "records/CCurveFormat.h"
#include "records/FormatKeys.h"

#include "records/KeyedArchiver.h"
#include "records/KeyedUnarchiver.h"

#include <algorithm>

namespace quorvel {

CPointFormat::CPointFormat()
{
    registerPlotFormatClasses();
}

std::shared_ptr<CPointFormat> CPointFormat::copy() const
{
    auto format = std::make_shared<CPointFormat>();
    format->setSize(mSize);
    format->setColor(mColor);
    format->setSelector(mSelector);
    return format;
}

void CPointFormat::encodeWithCoder(KeyedArchiver& coder) const
{
    coder.encodeInt32(mSize, formatkey::size);
    coder.encodeObject(mColor, formatkey::color);
    // The marker code is stored as its number and read back through markerCodeFromNumber.
    coder.encodeInt32(code_number(mSelector), formatkey::selector);
}

void CPointFormat::initWithCoder(KeyedUnarchiver& coder)
{
    coder.requireKeys({formatkey::size, formatkey::color, formatkey::selector});
    // A stored size of 0 or -2 is read as 1.
    mSize = std::max(coder.decodeInt32(formatkey::size), 1);
    decodeFormatColor(coder, mColor);
    mSelector = markerCodeFromNumber(coder.decodeInt32(formatkey::selector));
}

} // namespace quorvel
