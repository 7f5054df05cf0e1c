/*
 * Copies, archives and interpolates isochore records. The point classes encode T and P, and the
 * two-phase point adds Fv, otherV, N and otherz after its base. CIsochor interpolates pressure
 * along its points and copies or encodes its values, owned trapping lines and its weak links to
 * its sister and diagram. CTrappingLine builds a two-point segment across an isochore and enters
 * itself in that isochore's list. Each decoder first requires its own keys and then calls its
 * base's decoder before reading its own values.
 */
#include "calc/CIsochor.h"

#include "calc/CPhaseDiagram.h"
#include "calc/Units.h"
#include "numeric/Quantities.h"
#include "records/StringFormat.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

namespace quorvel {

// ---- CIsochorPoint

CIsochorPoint::CIsochorPoint()
{
    registerPhaseDiagramClasses();
}

std::shared_ptr<CIsochorPoint> CIsochorPoint::copy() const
{
    // Virtual and built from the copy constructor, so a CBiphasicIsochorPoint held through a base
    // pointer copies as itself.
    return std::make_shared<CIsochorPoint>(*this);
}

void CIsochorPoint::encodeWithCoder(KeyedArchiver& coder) const
{
    coder.encodeDouble(mT, phasediagramkey::T);
    coder.encodeDouble(mP, phasediagramkey::P);
}

void CIsochorPoint::initWithCoder(KeyedUnarchiver& coder)
{
    coder.requireKeys({phasediagramkey::T, phasediagramkey::P});
    mT = decodeCoordinate(coder, phasediagramkey::T);
    // The class check that follows applies only when the object's exact type is CIsochorPoint, so
    // a CBiphasicIsochorPoint passing through here keeps its extra keys. The hasError test records
    // only the first stray key.
    mP = decodeCoordinate(coder, phasediagramkey::P);
    // A two-phase point whose class was changed would lose what only its class reads.
    if (typeid(*this) == typeid(CIsochorPoint))
        for (const QString& key : {phasediagramkey::Fv, phasediagramkey::otherV, phasediagramkey::N,
                                   phasediagramkey::otherz})
            if (!coder.hasError() && coder.containsValueForKey(key))
                coder.failWithError(QObject::tr("The archive is damaged: a CIsochorPoint holds the \"%1\" of a "
                                                "CBiphasicIsochorPoint, which it would lose.")
                                        .arg(key));
}

// ---- CBiphasicIsochorPoint

std::shared_ptr<CIsochorPoint> CBiphasicIsochorPoint::copy() const
{
    return std::make_shared<CBiphasicIsochorPoint>(*this);
}

void CBiphasicIsochorPoint::encodeWithCoder(KeyedArchiver& coder) const
{
    // The base writes T and P first, then the two-phase values follow.
    CIsochorPoint::encodeWithCoder(coder);
    coder.encodeDouble(mFv, phasediagramkey::Fv);
    coder.encodeDouble(mOtherV, phasediagramkey::otherV);
    coder.encodeInt32(mN, phasediagramkey::N);
    encodeNumbers(coder, mOtherz, phasediagramkey::otherz);
}

void CBiphasicIsochorPoint::initWithCoder(KeyedUnarchiver& coder)
{
    // Missing two-phase keys are reported before the base reads anything.
    coder.requireKeys({phasediagramkey::Fv, phasediagramkey::otherV, phasediagramkey::N, phasediagramkey::otherz});
    CIsochorPoint::initWithCoder(coder);
    // Fv is a volume percent, so only 0 to 100 is accepted.
    mFv = coder.decodeDoubleInRange(phasediagramkey::Fv, 0, 100);  // % of the inclusion's volume
    // Any non-negative molar volume is accepted.
    mOtherV = coder.decodeDoubleInRange(phasediagramkey::otherV, 0, std::numeric_limits<double>::max());
    mN = decodeComponentCount(coder, phasediagramkey::N);
    mOtherz = decodeFractions(coder, phasediagramkey::otherz);
}

// ---- CIsochor

CIsochor::CIsochor()
{
    mTrappingLines.reserve(3);
}

double CIsochor::trapCelsius() const
{
    // mTrap is in kelvin on an isochore; CTrappingLine overrides this because it stores degrees
    // Celsius.
    return units::celsiusOfKelvin(mTrap);
}

std::optional<CIsochor::Interpolation> CIsochor::interpolate(double T) const
{
    // Null points are skipped without resetting prev. A falling or flat interval can never satisfy
    // prev <= T < cur, which also rules out a division by zero. With points (100, 50) and (150,
    // 300), T = 120 gives a dPdT of 5 and P = 50 + 5 * 20 = 150, while T = 150 belongs to the next
    // interval.
    const CIsochorPoint* prev = nullptr;
    for (const IsochorPointPtr& cur : points()) {
        if (!cur)
            continue;
        // Only rising intervals count: a one-phase isochore is traced towards higher temperatures.
        if (prev && prev->T() <= T && T < cur->T()) {
            const double dPdT = (cur->P() - prev->P()) / (cur->T() - prev->T());
            return Interpolation{prev->P() + dPdT * (T - prev->T()), dPdT};
        }
        prev = cur.get();
    }
    return std::nullopt;
}

double CIsochor::getPressure(double T, double* dPdT) const
{
    const std::optional<Interpolation> found = interpolate(T);
    // When no interval holds T, both the pressure and the slope come back as 0.
    if (dPdT)
        *dPdT = found ? found->dPdT : 0;
    return found ? found->P : 0;
}

void CIsochor::copyValuesInto(CIsochor& target) const
{
    // Copies the values only: the curve format is duplicated so the target can restyle its own,
    // the points are copied one by one with null entries kept, and the diagram link is shared. The
    // sister and the trapping lines are not copied.
    target.setName(name());
    target.mTh = mTh;
    target.mPh = mPh;
    target.mTrap = mTrap;
    target.mPtrap = mPtrap;
    target.mHomog = mHomog;
    target.mIsBiphasic = mIsBiphasic;
    target.mBulkVolume = mBulkVolume;
    target.mBulkDensity0 = mBulkDensity0;
    target.mBulkDensity1 = mBulkDensity1;
    target.mBulkMolarWeight = mBulkMolarWeight;
    target.mGOR = mGOR;
    target.mAPI = mAPI;
    target.mCH4 = mCH4;
    target.mMinT = mMinT;
    target.mMaxT = mMaxT;
    target.mMinFv = mMinFv;
    target.mMaxFv = mMaxFv;
    target.mPhaseDiagram = mPhaseDiagram;
    target.setCurveFormat(curveFormat()->copy());
    for (const IsochorPointPtr& point : points())
        target.points().push_back(point ? point->copy() : nullptr);
}

std::shared_ptr<CIsochor> CIsochor::copy() const
{
    auto isochor = std::make_shared<CIsochor>();
    copyValuesInto(*isochor);
    // Each line copy is pointed at the new isochore, so it does not stand on the original.
    // CTrappingLine::copy makes a CTrappingLine, so the cast gives the right type.
    for (const TrappingLinePtr& line : mTrappingLines) {
        auto lineCopy = std::static_pointer_cast<CTrappingLine>(line->copy());
        lineCopy->setIsochor(isochor);
        isochor->mTrappingLines.push_back(std::move(lineCopy));
    }
    return isochor;
}

void CIsochor::encodeWithCoder(KeyedArchiver& coder) const
{
    if (const CurveDrawing* curve = drawing())
        curve->copyStyleInto(*curveFormat());
    encodeCurveKeys(coder);
    coder.encodeDouble(mTh, phasediagramkey::Th);
    coder.encodeDouble(mPh, phasediagramkey::Ph);
    coder.encodeDouble(mTrap, phasediagramkey::Trap);
    coder.encodeDouble(mPtrap, phasediagramkey::Ptrap);
    // The homogenisation type is saved as a flag that is true for toLiquid; homogenisationFromFlag
    // reads it back.
    coder.encodeBool(mHomog == Homogenisation::toLiquid, phasediagramkey::homog);
    coder.encodeBool(mIsBiphasic, phasediagramkey::isBiphasic);
    coder.encodeDouble(mBulkVolume, phasediagramkey::bulkVolume);
    coder.encodeDouble(mBulkDensity0, phasediagramkey::bulkDensity0);
    coder.encodeDouble(mBulkDensity1, phasediagramkey::bulkDensity1);
    coder.encodeDouble(mBulkMolarWeight, phasediagramkey::bulkMolarWeight);
    coder.encodeDouble(mGOR, phasediagramkey::GOR);
    coder.encodeDouble(mAPI, phasediagramkey::API);
    coder.encodeDouble(mCH4, phasediagramkey::CH4);
    coder.encodeDouble(mMinT, phasediagramkey::minT);
    coder.encodeDouble(mMaxT, phasediagramkey::maxT);
    coder.encodeDouble(mMinFv, phasediagramkey::minFv);
    coder.encodeDouble(mMaxFv, phasediagramkey::maxFv);
    // The trapping lines are saved as owned records, while the sister and diagram are saved
    // conditionally, in keeping with the weak links that hold them.
    encodeRecords(coder, mTrappingLines, phasediagramkey::trappingLines);
    coder.encodeConditionalObject(sister(), phasediagramkey::sister);
    coder.encodeConditionalObject(phaseDiagram(), phasediagramkey::phaseDiagram);
}

void CIsochor::initWithCoder(KeyedUnarchiver& coder)
{
    // Every key is written by every save; "curveFormat" alone may be missing (the default format).
    coder.requireKeys({phasediagramkey::points, phasediagramkey::name, phasediagramkey::Th, phasediagramkey::Ph,
                       phasediagramkey::Trap, phasediagramkey::Ptrap, phasediagramkey::homog,
                       phasediagramkey::isBiphasic, phasediagramkey::bulkVolume, phasediagramkey::bulkDensity0,
                       phasediagramkey::bulkDensity1, phasediagramkey::bulkMolarWeight, phasediagramkey::GOR,
                       phasediagramkey::API, phasediagramkey::CH4, phasediagramkey::minT, phasediagramkey::maxT,
                       phasediagramkey::minFv, phasediagramkey::maxFv, phasediagramkey::trappingLines,
                       phasediagramkey::sister, phasediagramkey::phaseDiagram});
    // Points are expected as CIsochorPoint, which CBiphasicIsochorPoint derives from.
    decodeCurveKeys(coder, QStringLiteral("CIsochorPoint"));
    mTh = decodeTemperature(coder, phasediagramkey::Th);
    mPh = decodeCoordinate(coder, phasediagramkey::Ph);
    mTrap = decodeCoordinate(coder, phasediagramkey::Trap);  // kelvin or °C: see trapCelsius()
    mPtrap = decodeCoordinate(coder, phasediagramkey::Ptrap);
    mHomog = homogenisationFromFlag(coder.decodeBool(phasediagramkey::homog));
    mIsBiphasic = coder.decodeBool(phasediagramkey::isBiphasic);
    // The bulk values, GOR, API, CH4 and the T and Fv bounds are read without a range check,
    // unlike Th and the coordinates.
    mBulkVolume = coder.decodeDouble(phasediagramkey::bulkVolume);
    mBulkDensity0 = coder.decodeDouble(phasediagramkey::bulkDensity0);
    mBulkDensity1 = coder.decodeDouble(phasediagramkey::bulkDensity1);
    mBulkMolarWeight = coder.decodeDouble(phasediagramkey::bulkMolarWeight);
    mGOR = coder.decodeDouble(phasediagramkey::GOR);
    mAPI = coder.decodeDouble(phasediagramkey::API);
    mCH4 = coder.decodeDouble(phasediagramkey::CH4);
    mMinT = coder.decodeDouble(phasediagramkey::minT);
    mMaxT = coder.decodeDouble(phasediagramkey::maxT);
    mMinFv = coder.decodeDouble(phasediagramkey::minFv);
    mMaxFv = coder.decodeDouble(phasediagramkey::maxFv);
    // Lines are decoded as records of their own; each line reads its isochore link conditionally.
    mTrappingLines =
        decodeRecords<CTrappingLine>(coder, phasediagramkey::trappingLines, QStringLiteral("CTrappingLine"));
    mSister = coder.decodeConditionalObjectOfClass<CIsochor>(phasediagramkey::sister);
    mPhaseDiagram = coder.decodeConditionalObjectOfClass<CPhaseDiagram>(phasediagramkey::phaseDiagram);
}

// ---- CTrappingLine

bool CTrappingLine::attachToIsochor(const IsochorPtr& isochor, double T)
{
    // A null isochore is handled like a temperature that no interval holds, and nothing is
    // changed.
    const std::optional<Interpolation> found = isochor ? isochor->interpolate(T) : std::nullopt;
    if (!found)
        return false;  // no pressure on the isochore at T: there is no line to draw
    // On a one-phase isochore the pressure is the homogeneous fluid's at its molar volume, the
    // one shown while the temperature is chosen; the points only give the line's slope.
    const std::optional<Pressure> homogeneous =
        isochor->isBiphasic() ? std::nullopt : isochor->homogeneousPressure(Temperature::fromCelsius(T));
    // When a one-phase isochore gives no homogeneous pressure, the interpolated pressure is used
    // instead.
    const double P = homogeneous ? homogeneous->bar() : found->P;
    // This must run before setIsochor, because it reads the old link to leave that isochore's
    // list; this is how a line that is attached again moves.
    detachFromIsochor();
    setIsochor(isochor);
    // On a line, Trap is stored in degrees Celsius, which trapCelsius returns as it is.
    setTrap(T);
    setPtrap(P);
    auto lower = std::make_shared<CIsochorPoint>();
    lower->setT(T);
    // Both points share T. With P = 200 and dPdT = 3 they sit at 170 and 230; with P = 20 the
    // lower point is clamped from -10 to 0.
    lower->setP(std::max(0.0, P - kHalfSpan * found->dPdT));
    auto upper = std::make_shared<CIsochorPoint>();
    upper->setT(T);
    upper->setP(P + kHalfSpan * found->dPdT);
    setPoints({lower, upper});
    // The temperature and pressure are rounded to whole numbers: 125.4 and 310.6 read as "Thaq =
    // 125, Pt = 311".
    setTrappingName(formatString("%@, Thaq = %.0f, Pt = %.0f", isochor->name(), T, P));
    curveFormat()->setSize(1);
    curveFormat()->setColor(Color::black());
    // On a trapping line, Th holds the trapping temperature.
    setTh(T);
    setName(isochor->name());
    setBulkVolume(isochor->bulkVolume());
    setBulkDensity0(isochor->bulkDensity0());
    setBulkDensity1(isochor->bulkDensity1());
    setBulkMolarWeight(isochor->bulkMolarWeight());
    setGOR(isochor->GOR());
    setAPI(isochor->API());
    setCH4(isochor->CH4());
    // shared_from_this needs the line to be owned by a shared_ptr; otherwise it throws
    // std::bad_weak_ptr.
    isochor->trappingLines().push_back(std::static_pointer_cast<CTrappingLine>(shared_from_this()));
    setPhaseDiagram(isochor->phaseDiagram());
    return true;
}

void CTrappingLine::detachFromIsochor()
{
    // Removes every entry pointing at this line; without a former isochore nothing happens.
    if (const IsochorPtr former = isochor())
        std::erase(former->trappingLines(), std::static_pointer_cast<CTrappingLine>(shared_from_this()));
}

std::shared_ptr<CIsochor> CTrappingLine::copy() const
{
    auto line = std::make_shared<CTrappingLine>();
    copyValuesInto(*line);
    // The copy keeps the same isochore link but is not added to that isochore's list;
    // CIsochor::copy then points it at the new isochore.
    line->mTrappingName = mTrappingName;
    line->mIsochor = mIsochor;
    return line;
}

void CTrappingLine::encodeWithCoder(KeyedArchiver& coder) const
{
    // The isochore is written unconditionally here but read back conditionally in initWithCoder.
    CIsochor::encodeWithCoder(coder);
    encodeName(coder, mTrappingName, phasediagramkey::trappingName);
    coder.encodeObject(isochor(), phasediagramkey::isochor);
}

void CTrappingLine::initWithCoder(KeyedUnarchiver& coder)
{
    // The line's own keys are checked before the base decodes the isochore part.
    coder.requireKeys({phasediagramkey::trappingName, phasediagramkey::isochor});
    CIsochor::initWithCoder(coder);
    mTrappingName = decodeName(coder, phasediagramkey::trappingName);
    mIsochor = coder.decodeConditionalObjectOfClass<CIsochor>(phasediagramkey::isochor);
}

} // namespace quorvel
