#pragma once
// What the phase-diagram records share: their archive keys, their registration as archivable
// classes, the drawings they own, and the coding of their arrays.

#include "calc/Drawing.h"
#include "records/CCurveFormat.h"
#include "records/KeyedArchiver.h"
#include "records/KeyedUnarchiver.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace quorvel {

// The archive keys of the phase-diagram records, as documents store them.
namespace phasediagramkey {
inline const QString name = QStringLiteral("name");
inline const QString monophasicIsochors = QStringLiteral("monophasicIsochors");
inline const QString biphasicIsochors = QStringLiteral("biphasicIsochors");
inline const QString liquidIsopleth = QStringLiteral("liquidIsopleth");
inline const QString vapourIsopleth = QStringLiteral("vapourIsopleth");
inline const QString thermoModel = QStringLiteral("thermoModel");
// The equation of state the diagram's numbers were calculated with ("PR" or "SRK"); files of
// earlier versions, which calculated every diagram with Peng-Robinson, have none.
inline const QString eos = QStringLiteral("EOS");
inline const QString GOR = QStringLiteral("GOR");
inline const QString API = QStringLiteral("API");
inline const QString liqMolarWeight = QStringLiteral("liqMolarWeight");
inline const QString massVolLiq = QStringLiteral("massVolLiq");
inline const QString CH4 = QStringLiteral("CH4");
inline const QString T = QStringLiteral("T");
inline const QString P = QStringLiteral("P");
inline const QString Fv = QStringLiteral("Fv");
inline const QString otherV = QStringLiteral("otherV");
inline const QString N = QStringLiteral("N");
inline const QString otherz = QStringLiteral("otherz");
inline const QString Th = QStringLiteral("Th");
inline const QString Ph = QStringLiteral("Ph");
inline const QString Trap = QStringLiteral("Trap");
inline const QString Ptrap = QStringLiteral("Ptrap");
inline const QString homog = QStringLiteral("homog");
inline const QString isBiphasic = QStringLiteral("isBiphasic");
inline const QString bulkVolume = QStringLiteral("bulkVolume");
inline const QString bulkDensity0 = QStringLiteral("bulkDensity0");
inline const QString bulkDensity1 = QStringLiteral("bulkDensity1");
inline const QString bulkMolarWeight = QStringLiteral("bulkMolarWeight");
inline const QString minT = QStringLiteral("minT");
inline const QString maxT = QStringLiteral("maxT");
inline const QString minFv = QStringLiteral("minFv");
inline const QString maxFv = QStringLiteral("maxFv");
inline const QString trappingLines = QStringLiteral("trappingLines");
inline const QString sister = QStringLiteral("sister");
inline const QString phaseDiagram = QStringLiteral("phaseDiagram");
inline const QString trappingName = QStringLiteral("trappingName");
inline const QString isochor = QStringLiteral("isochor");
inline const QString liquidVolume = QStringLiteral("liquidVolume");
inline const QString vapourVolume = QStringLiteral("vapourVolume");
inline const QString liquidDensity = QStringLiteral("liquidDensity");
inline const QString vapourDensity = QStringLiteral("vapourDensity");
inline const QString skip = QStringLiteral("skip");
inline const QString xref = QStringLiteral("xref");
inline const QString minP = QStringLiteral("minP");
inline const QString maxP = QStringLiteral("maxP");
inline const QString curveFormat = QStringLiteral("curveFormat");
inline const QString points = QStringLiteral("points");
}  // namespace phasediagramkey

// Registers CPhaseDiagram, CIsopleth, CIsoplethPoint, CIsochor, CIsochorPoint,
// CBiphasicIsochorPoint and CTrappingLine (and the curve format they hold) under their
// archived class names. Every record constructor calls it; a reader of phase-diagram
// archives calls it before reading.
void registerPhaseDiagramClasses();

// ---- Coding of the records' arrays

void encodeNumbers(KeyedArchiver& coder, const std::vector<double>& numbers, const QString& key);

template <class Record>
void encodeRecords(KeyedArchiver& coder, const std::vector<std::shared_ptr<Record>>& records, const QString& key)
{
    Array array;
    for (const auto& record : records)
        array.append(Value(record));
    coder.encodeObject(array, key);
}

// A temperature (°C) or pressure (bar) of a curve's point: no calculation gives one beyond this.
inline constexpr double kLargestCoordinate = 1e6;
inline constexpr double kAbsoluteZeroCelsius = -273.15;
// How far a mole fraction of a calculation may stray past 0 or 1 by rounding.
inline constexpr double kFractionRounding = 1e-9;
// The reading of the records' numbers, each within what it can be; a value that is no number
// of that range fails the reading, naming the class, the key and the value:
// a coordinate of a point (or a pressure), a finite number within ±kLargestCoordinate;
double decodeCoordinate(KeyedUnarchiver& coder, const QString& key);
// a temperature (°C), from absolute zero to kLargestCoordinate;
double decodeTemperature(KeyedUnarchiver& coder, const QString& key);
// the mole fractions of a phase (none when absent), each from 0 to 1;
std::vector<double> decodeFractions(KeyedUnarchiver& coder, const QString& key);
// a count of components, from 0 to the most a fluid holds.
qint32 decodeComponentCount(KeyedUnarchiver& coder, const QString& key);

// Fails the reading with a message naming the key, what it holds and the records it should hold.
void failWithWrongRecords(KeyedUnarchiver& coder, const QString& key, const Value& found, const QString& recordClass);

// The records under the key (none when absent); anything but an array of Record fails the reading.
template <class Record>
std::vector<std::shared_ptr<Record>> decodeRecords(KeyedUnarchiver& coder, const QString& key,
                                                   const QString& recordClass)
{
    std::vector<std::shared_ptr<Record>> records;
    const Value value = coder.decodeObject(key);
    if (value.isNull()) {
        if (coder.holdsNullInRequiredKey(key))
            failWithWrongRecords(coder, key, value, recordClass);
        return records;
    }
    if (!value.isArray()) {
        failWithWrongRecords(coder, key, value, recordClass);
        return {};
    }
    for (const Value& entry : value.toArray()) {
        auto record = entry.toObject<Record>();
        if (!record) {
            failWithWrongRecords(coder, key, entry, recordClass);
            return {};
        }
        records.push_back(std::move(record));
    }
    return records;
}

// A name key; a record without a name writes none in its place and reads back without one.
void encodeName(KeyedArchiver& coder, const QString& name, const QString& key);
// The string under the key, a null string when absent; another kind fails the reading.
QString decodeName(KeyedUnarchiver& coder, const QString& key);

// What a record drawn as one curve keeps (an envelope branch, an isochore): its points,
// name and line style, and at run time the drawing of its curve. Archived as its first
// three keys, "curveFormat", "points" and "name".
template <class Point>
class CurveRecord
{
public:
    using PointPtr = std::shared_ptr<Point>;

    std::vector<PointPtr>& points() { return mPoints; }
    const std::vector<PointPtr>& points() const { return mPoints; }
    void setPoints(std::vector<PointPtr> points) { mPoints = std::move(points); }
    const std::shared_ptr<CCurveFormat>& curveFormat() const { return mCurveFormat; }
    void setCurveFormat(std::shared_ptr<CCurveFormat> format) { mCurveFormat = std::move(format); }
    // The drawing of the record's curve (run time only), or null. A drawing let go of, for
    // a new one or by freeing the record, leaves its view.
    const CurveDrawing* drawing() const { return mDrawing.get(); }
    void setDrawing(std::unique_ptr<CurveDrawing> drawing)
    {
        mDrawing.reset();  // the former drawing leaves its view before the new one comes
        mDrawing = std::move(drawing);
    }
    const QString& name() const { return mName; }
    void setName(const QString& name) { mName = name; }

protected:
    CurveRecord() : mCurveFormat(std::make_shared<CCurveFormat>()) { registerPhaseDiagramClasses(); }

    void encodeCurveKeys(KeyedArchiver& coder) const
    {
        coder.encodeObject(mCurveFormat, phasediagramkey::curveFormat);
        encodeRecords(coder, mPoints, phasediagramkey::points);
        encodeName(coder, mName, phasediagramkey::name);
    }

    // A record without a format in the file keeps the default one.
    void decodeCurveKeys(KeyedUnarchiver& coder, const QString& pointClass)
    {
        if (auto format = coder.decodeObjectOfClass<CCurveFormat>(phasediagramkey::curveFormat))
            mCurveFormat = std::move(format);
        mPoints = decodeRecords<Point>(coder, phasediagramkey::points, pointClass);
        mName = decodeName(coder, phasediagramkey::name);
    }

private:
    std::vector<PointPtr> mPoints;
    std::shared_ptr<CCurveFormat> mCurveFormat;
    std::unique_ptr<CurveDrawing> mDrawing;
    QString mName;
};

} // namespace quorvel
