/*
 * Holds one plot view's saved settings and writes them to or reads them from keyed archives, and
 * registers the plot format classes with those archives. The ten floats (default and current
 * ranges and the legend position) are written first, then the three text formats. Reading checks
 * that all thirteen keys are there before it reads any of them. The three text format setters swap
 * a null format for a new default one, so every text format field stays non-null.
 */
#include "plot/CPlotFormat.h"

#include "plot/CPointFormat.h"
#include "records/CCurveFormat.h"
#include "records/FormatKeys.h"

#include "records/KeyedArchiver.h"
#include "records/KeyedUnarchiver.h"

#include <cmath>

namespace quorvel {

void registerPlotFormatClasses()
{
    // The flag makes the registrations run once per process, even though each new CPlotFormat and
    // CPointFormat calls this function.
    static bool registered = false;
    if (registered)
        return;
    // The flag is set before the registrations, so a call made while they run returns at once.
    registered = true;
    registerArchivableClass<CPlotFormat>(QStringLiteral("CPlotFormat"));
    registerArchivableClass<CTextFormat>(QStringLiteral("CTextFormat"));
    registerCurveFormatClass();
    registerArchivableClass<CPointFormat>(QStringLiteral("CPointFormat"));
}

namespace {
std::shared_ptr<CTextFormat> orDefault(std::shared_ptr<CTextFormat> format)
{
    // A null format becomes a new default CTextFormat, and a non-null one is passed through
    // unchanged.
    return format ? std::move(format) : std::make_shared<CTextFormat>();
}
} // namespace

CPlotFormat::CPlotFormat()
    : mLegendFormat(std::make_shared<CTextFormat>())
    , mLabelsFormat(std::make_shared<CTextFormat>())
    , mTicksFormat(std::make_shared<CTextFormat>())
{
    // Making any plot format is enough for archives to be able to read all four classes.
    registerPlotFormatClasses();
}

void CPlotFormat::setLegendFormat(std::shared_ptr<CTextFormat> format)
{
    mLegendFormat = orDefault(std::move(format));
}

void CPlotFormat::setLabelsFormat(std::shared_ptr<CTextFormat> format)
{
    mLabelsFormat = orDefault(std::move(format));
}

void CPlotFormat::setTicksFormat(std::shared_ptr<CTextFormat> format)
{
    mTicksFormat = orDefault(std::move(format));
}

void CPlotFormat::encodeWithCoder(KeyedArchiver& coder) const
{
    coder.encodeFloat(mMinX, formatkey::minX);
    coder.encodeFloat(mMaxX, formatkey::maxX);
    coder.encodeFloat(mMinY, formatkey::minY);
    coder.encodeFloat(mMaxY, formatkey::maxY);
    coder.encodeFloat(mCurrentMinX, formatkey::currentMinX);
    coder.encodeFloat(mCurrentMaxX, formatkey::currentMaxX);
    coder.encodeFloat(mCurrentMinY, formatkey::currentMinY);
    coder.encodeFloat(mCurrentMaxY, formatkey::currentMaxY);
    coder.encodeFloat(mLegendX, formatkey::legendX);
    coder.encodeFloat(mLegendY, formatkey::legendY);
    coder.encodeObject(mLegendFormat, formatkey::legend);
    coder.encodeObject(mLabelsFormat, formatkey::labels);
    coder.encodeObject(mTicksFormat, formatkey::ticks);
}

void CPlotFormat::initWithCoder(KeyedUnarchiver& coder)
{
    // All thirteen keys are checked before any value is read.
    coder.requireKeys({formatkey::minX, formatkey::maxX, formatkey::minY, formatkey::maxY, formatkey::currentMinX,
                       formatkey::currentMaxX, formatkey::currentMinY, formatkey::currentMaxY, formatkey::legendX,
                       formatkey::legendY, formatkey::legend, formatkey::labels, formatkey::ticks});
    // A range or position that is not a finite number would leave the plot unusable.
    auto decode = [&coder](const QString& key, float& field) {
        const float value = coder.decodeFloat(key);
        // If the value is NaN or an infinity, the error is reported and the field keeps its
        // earlier value, and decoding goes on with the next key. For example, a stored maxX of
        // infinity leaves mMaxX at its default of 1.0.
        if (!std::isfinite(value))
            coder.failWithError(QStringLiteral("The plot format value \"%1\" is not a finite number.").arg(key));
        else
            field = value;
    };
    decode(formatkey::minX, mMinX);
    decode(formatkey::maxX, mMaxX);
    decode(formatkey::minY, mMinY);
    decode(formatkey::maxY, mMaxY);
    decode(formatkey::currentMinX, mCurrentMinX);
    decode(formatkey::currentMaxX, mCurrentMaxX);
    decode(formatkey::currentMinY, mCurrentMinY);
    decode(formatkey::currentMaxY, mCurrentMaxY);
    decode(formatkey::legendX, mLegendX);
    decode(formatkey::legendY, mLegendY);
    // Each text format goes through its setter, so a null decoded object is replaced by a default
    // format.
    setLegendFormat(coder.decodeObjectOfClass<CTextFormat>(formatkey::legend));
    setLabelsFormat(coder.decodeObjectOfClass<CTextFormat>(formatkey::labels));
    setTicksFormat(coder.decodeObjectOfClass<CTextFormat>(formatkey::ticks));
}

} // namespace quorvel
