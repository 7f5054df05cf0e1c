/*
 * Holds a phase diagram: a copy of its fluid without run-time keys, a liquid and a vapour envelope
 * branch, and lists of biphasic and monophasic isochores. It answers saturation-pressure and
 * isochore look-ups, joins the two branches at a critical point, and archives itself. Decoding
 * reads the isochores, branches, fluid and equation of state in that order. It then links the
 * branches back to the diagram and checks component counts and isochore sister links, failing the
 * coder on the first disagreement. isFluidModelAlreadyUsed searches a list of diagrams for one
 * built on the same fluid.
 */
#include "calc/CPhaseDiagram.h"

#include "calc/CalculationInterface.h"
#include "records/FluidRecordKeys.h"
#include "records/RunTimeKeys.h"
#include "records/StringFormat.h"

#include <QObject>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// Keys of a fluid record that hold plot objects or links to other records at run time;
// the diagram's copy of the fluid goes without them.
const QStringList& runTimeFluidKeys()
{
    // Built once and shared by every call; both the stripping and the test below go through this
    // one list.
    static const QStringList keys{fluidkey::curve, runtimekey::graphPoint, runtimekey::graphCurve};
    return keys;
}

Dictionary withoutRunTimeKeys(const Dictionary& fluid)
{
    // The keys are removed from a deep copy, so the record passed in keeps them.
    Dictionary copy = fluid.deepCopy();
    for (const QString& key : runTimeFluidKeys())
        copy.remove(key);
    return copy;
}

bool hasRunTimeKeys(const Dictionary& fluid)
{
    for (const QString& key : runTimeFluidKeys())
        if (fluid.contains(key))
            return true;
    return false;
}

// A look-up that finds nothing leaves null in its places.
template <class Pointer>
void clearPlace(Pointer* place)
{
    // A null place is skipped, so callers may pass null for any result they do not want.
    if (place)
        place->reset();
}

// The first isochore of the list with that Th (within kSameIsochoreTh) and homogenisation type.
IsochorPtr findIsochore(const std::vector<IsochorPtr>& isochors, double Th, Homogenisation homog)
{
    // Only the first match is returned; a later isochore within the same tolerance and of the same
    // type is never found.
    for (const IsochorPtr& isochor : isochors)
        if (std::fabs(isochor->Th() - Th) < CPhaseDiagram::kSameIsochoreTh
            && isochor->homog() == homog)
            return isochor;
    return nullptr;
}

} // namespace

CPhaseDiagram::CPhaseDiagram()
    : mName(QStringLiteral("Undefined"))
{
    registerPhaseDiagramClasses();
    // Only capacity: either list still grows past ten isochores.
    mBiphasicIsochors.reserve(10);
    mMonophasicIsochors.reserve(10);
}

void CPhaseDiagram::setThermoModel(const Dictionary& fluid)
{
    mThermoModel = withoutRunTimeKeys(fluid);
}

double CPhaseDiagram::getPh(double T, Homogenisation homog, double Pref, IsoplethPointPtr* first,
                            IsoplethPointPtr* second) const
{
    // Any value other than toLiquid selects the vapour branch.
    const IsoplethPtr& branch = homog == Homogenisation::toLiquid ? mLiquidIsopleth : mVapourIsopleth;
    // A missing branch answers like a branch that does not reach T: 0 and null places.
    if (!branch) {
        clearPlace(first);
        clearPlace(second);
        return 0;
    }
    // Whether the vapour branch crossed T twice is not passed on to the caller.
    bool twoCrossings = false;
    return branch->getPh(T, homog, Pref, first, second, twoCrossings);
}

IsochorPtr CPhaseDiagram::getMonophasicIsochorOfTh(double Th) const
{
    // Uses kNearIsochoreTh rather than kSameIsochoreTh and ignores the homogenisation type; the
    // first isochore within tolerance wins.
    for (const IsochorPtr& isochor : mMonophasicIsochors)
        if (std::fabs(isochor->Th() - Th) < kNearIsochoreTh)
            return isochor;
    return nullptr;
}

bool CPhaseDiagram::isIsochorAlreadyCalculated(double Th, Homogenisation homog, IsochorPtr* biphasic,
                                               IsochorPtr* monophasic) const
{
    // Cleared first, so a false answer always leaves both places null.
    clearPlace(biphasic);
    clearPlace(monophasic);
    // With no biphasic isochore the answer is false without searching the monophasic list.
    if (mBiphasicIsochors.empty())
        return false;
    bool found = false;
    // A list is searched only when its place is given; with both places null the answer is false.
    if (biphasic) {
        *biphasic = findIsochore(mBiphasicIsochors, Th, homog);
        found = *biphasic != nullptr;
    }
    if (monophasic) {
        *monophasic = findIsochore(mMonophasicIsochors, Th, homog);
        found = found || *monophasic != nullptr;
    }
    return found;
}

void CPhaseDiagram::setNameByDefault()
{
    // Other fluid types keep the current name. For alpha 0.5 and beta 1.25 the name is "AB 0.500
    // 1.250".
    switch (fluidTypeOf(mThermoModel)) {
    case FluidType::alphaBeta:
        mName = formatString("AB %.3f %.3f", mThermoModel.doubleValue(fluidkey::alpha),
                             mThermoModel.doubleValue(fluidkey::beta));
        break;
    case FluidType::componentList: mName = mThermoModel.stringValue(fluidkey::name); break;
    default: break;
    }
}

namespace {

// Past the last point before the first break (the end when there is none).
std::vector<IsoplethPointPtr>::iterator endOfFirstStretch(std::vector<IsoplethPointPtr>& points)
{
    // A null entry does not end the stretch; only a present point that is not ordinary does.
    return std::find_if(points.begin(), points.end(),
                        [](const IsoplethPointPtr& point) { return point && !point->isOrdinary(); });
}

} // namespace

void CPhaseDiagram::buildCriticalPoint()
{
    if (!mLiquidIsopleth || !mVapourIsopleth)
        return;
    // The branches meet at the ends of their first stretches; a liquid-liquid-gas or second
    // dew segment appended after a break is no part of that.
    auto& liquid = mLiquidIsopleth->points();
    auto& vapour = mVapourIsopleth->points();
    const auto liquidEnd = endOfFirstStretch(liquid);
    const auto vapourEnd = endOfFirstStretch(vapour);
    // No critical point when either first stretch is empty, as when a list is empty or opens with
    // a break.
    if (liquidEnd == liquid.begin() || vapourEnd == vapour.begin())
        return;
    // Held by value: inserting into the branches may move their point lists.
    const IsoplethPointPtr L = *std::prev(liquidEnd);
    const IsoplethPointPtr V = *std::prev(vapourEnd);
    // The branch ends must lie within kCriticalPointGap in temperature, or the branches are left
    // as they are.
    if (!L || !V || std::fabs(L->T() - V->T()) > kCriticalPointGap)
        return;
    // Each call makes a fresh point, so each branch gets its own object. Both phases take the same
    // averaged volume and density, taken from the liquid values at the two ends. The
    // incipient-phase fractions are the bulk fractions of the liquid branch.
    const auto criticalPoint = [&] {
        auto point = std::make_shared<CIsoplethPoint>();
        point->setT((L->T() + V->T()) / 2);
        point->setP((L->P() + V->P()) / 2);
        const double volume = (L->liquidVolume() + V->liquidVolume()) / 2;
        point->setLiquidVolume(volume);
        point->setVapourVolume(volume);
        const double density = (L->liquidDensity() + V->liquidDensity()) / 2;
        point->setLiquidDensity(density);
        point->setVapourDensity(density);
        point->setN(L->N());
        point->setOtherz(mLiquidIsopleth->xref());
        return point;
    };
    // The vapour position is kept as an index, so the insertion into the liquid list cannot leave
    // it dangling. Both points go just before the first break, right after L and V.
    const auto vapourIndex = vapourEnd - vapour.begin();
    liquid.insert(liquidEnd, criticalPoint());
    vapour.insert(vapour.begin() + vapourIndex, criticalPoint());
}

// ---- Keyed coding

void CPhaseDiagram::encodeWithCoder(KeyedArchiver& coder) const
{
    encodeName(coder, mName, phasediagramkey::name);
    encodeRecords(coder, mMonophasicIsochors, phasediagramkey::monophasicIsochors);
    encodeRecords(coder, mBiphasicIsochors, phasediagramkey::biphasicIsochors);
    // A branch is written only when present; decoding reads a missing key as no branch.
    if (mLiquidIsopleth)
        coder.encodeObject(mLiquidIsopleth, phasediagramkey::liquidIsopleth);
    if (mVapourIsopleth)
        coder.encodeObject(mVapourIsopleth, phasediagramkey::vapourIsopleth);
    // The run-time keys are stripped again only when the stored fluid holds any, and otherwise it
    // is written as it is.
    const Dictionary model = hasRunTimeKeys(mThermoModel) ? withoutRunTimeKeys(mThermoModel) : mThermoModel;
    // Without a thermo model a null value is written under the key, which decoding accepts.
    coder.encodeObject(hasThermoModel() ? Value(model) : Value(), phasediagramkey::thermoModel);
    // Always written, from the fluid's equation of state; decoding treats a missing key as an
    // earlier file.
    coder.encodeObject(Value(eosRecordText(equationOfState())), phasediagramkey::eos);
    coder.encodeDouble(mGOR, phasediagramkey::GOR);
    coder.encodeDouble(mAPI, phasediagramkey::API);
    coder.encodeDouble(mLiqMolarWeight, phasediagramkey::liqMolarWeight);
    coder.encodeDouble(mMassVolLiq, phasediagramkey::massVolLiq);
    coder.encodeDouble(mCH4, phasediagramkey::CH4);
}

namespace {

// Describes the first branch or point whose mole fractions disagree with the diagram's
// component count.
class ComponentCountCheck
{
public:
    // count -1: a diagram without branches, whose points only have to agree with themselves.
    explicit ComponentCountCheck(int count) : mCount(count) {}

    QString branchFault(const CIsopleth& branch, const QString& branchName) const
    {
        // The branch's own count and xref are checked first. After the first fault the remaining
        // points are skipped without being checked, so only one fault is reported.
        QString found = fault([&] { return QStringLiteral("its %1 branch").arg(branchName); }, branch.N(),
                              branch.xref().size());
        for (const IsoplethPointPtr& point : branch.points()) {
            if (!point->isOrdinary() && point->otherz().empty())
                continue;  // a break point may carry no fractions at all
            if (found.isEmpty())
                found = fault([&] { return QStringLiteral("a point of its %1 branch").arg(branchName); }, point->N(),
                              point->otherz().size());
        }
        return found;
    }

    QString isochoreFault(const CIsochor& isochor) const
    {
        // Only biphasic isochore points are checked; other point kinds carry no count to compare.
        for (const IsochorPointPtr& point : isochor.points())
            if (const auto* biphasic = dynamic_cast<const CBiphasicIsochorPoint*>(point.get())) {
                const QString found = fault(
                    [&] { return QStringLiteral("a point of the isochore \"%1\"").arg(shortenedText(isochor.name())); },
                    biphasic->N(), biphasic->otherz().size());
                if (!found.isEmpty())
                    return found;
            }
        return {};
    }

private:
    // Why the count and the fractions disagree with the diagram's count, empty when they agree;
    // `where()` names the place, made only then.
    template <class Where>
    QString fault(Where where, int N, std::size_t fractions) const
    {
        // With count -1 the point's own N is expected, so only the number of fractions can
        // disagree. With count 3, N 3 and two fractions, the text reads "... has 2 mole fractions
        // for 3 components".
        const int expected = mCount >= 0 ? mCount : N;
        if (N != expected)
            return QStringLiteral("%1 counts %2 components where the diagram has %3").arg(where()).arg(N).arg(expected);
        if (fractions != std::size_t(expected))
            return QStringLiteral("%1 has %2 mole fractions for %3 components").arg(where()).arg(fractions).arg(expected);
        return {};
    }

    int mCount;
};

} // namespace

void CPhaseDiagram::initWithCoder(KeyedUnarchiver& coder)
{
    // The branches are written only when the diagram has them: a missing one is none.
    coder.requireKeys({phasediagramkey::name, phasediagramkey::monophasicIsochors, phasediagramkey::biphasicIsochors,
                       phasediagramkey::thermoModel, phasediagramkey::GOR, phasediagramkey::API,
                       phasediagramkey::liqMolarWeight, phasediagramkey::massVolLiq, phasediagramkey::CH4});
    mName = decodeName(coder, phasediagramkey::name);
    mMonophasicIsochors =
        decodeRecords<CIsochor>(coder, phasediagramkey::monophasicIsochors, QStringLiteral("CIsochor"));
    mBiphasicIsochors = decodeRecords<CIsochor>(coder, phasediagramkey::biphasicIsochors, QStringLiteral("CIsochor"));
    // A branch the file has no key for comes back as none.
    mLiquidIsopleth = coder.decodeObjectOfClass<CIsopleth>(phasediagramkey::liquidIsopleth);
    mVapourIsopleth = coder.decodeObjectOfClass<CIsopleth>(phasediagramkey::vapourIsopleth);
    const Value model = coder.decodeObject(phasediagramkey::thermoModel);
    // The fluid must be a dictionary or absent; a null written under the required key also fails.
    if ((!model.isNull() && !model.isDictionary()) || coder.holdsNullInRequiredKey(phasediagramkey::thermoModel))
        coder.failWithWrongKind(phasediagramkey::thermoModel, model, QObject::tr("a fluid record"));
    // Anything but a dictionary leaves an empty fluid, which hasThermoModel relies on.
    mThermoModel = model.isDictionary() ? model.toDictionary() : Dictionary();
    if (model.isDictionary()) {
        // Its kinds first: the keys it needs follow from its "fluidType".
        if (Done kinds = fluidRecordRefusal(mThermoModel); !kinds)
            coder.failWithError(kinds.refusal().sentence);
        if (Done keys = missingRecordKey(mThermoModel, QStringLiteral("phase diagram's fluid"),
                                         calculableFluidKeys(mThermoModel));
            !keys)
            coder.failWithError(keys.refusal().sentence);
    }
    // Runs after the fluid is read, because it compares the saved equation of state with the
    // fluid's and may rewrite the fluid's.
    decodeEquationOfState(coder);
    mGOR = coder.decodeDouble(phasediagramkey::GOR);
    mAPI = coder.decodeDouble(phasediagramkey::API);
    mLiqMolarWeight = coder.decodeDouble(phasediagramkey::liqMolarWeight);
    mMassVolLiq = coder.decodeDouble(phasediagramkey::massVolLiq);
    mCH4 = coder.decodeDouble(phasediagramkey::CH4);

    // A diagram not held by a shared pointer gets no self, and its branches then stay unlinked.
    const std::shared_ptr<CPhaseDiagram> self = weak_from_this().lock();
    for (const IsoplethPtr& branch : {mLiquidIsopleth, mVapourIsopleth})
        if (branch && self)
            branch->setPhaseDiagram(self);
    // Sister links are checked only when the component counts agree, so at most one fault is
    // reported.
    const QString countFault = componentCountFault();
    if (const QString fault = countFault.isEmpty() ? unlistedSisterFault() : countFault; !fault.isEmpty())
        coder.failWithError(QStringLiteral("The phase diagram \"%1\" is damaged: %2.").arg(shortenedText(mName), fault));
}

void CPhaseDiagram::decodeEquationOfState(KeyedUnarchiver& coder)
{
    // Reset, so decoding a second time keeps no earlier value.
    mEarlierFluidEquationOfState.reset();
    const Value saved = coder.decodeObject(phasediagramkey::eos);
    if (saved.isNull()) {
        // An earlier version's diagram: Peng-Robinson numbers, whatever its fluid named.
        if (const EquationOfState named = equationOfState(); named != EquationOfState::pengRobinson) {
            mEarlierFluidEquationOfState = named;
            // The fluid itself is switched to Peng-Robinson, and the name it carried is kept in
            // mEarlierFluidEquationOfState.
            mThermoModel.setValue(fluidkey::eos, eosRecordText(EquationOfState::pengRobinson));
        }
        return;
    }
    // The text must map to a code whose text is exactly the same, so only the two known spellings
    // pass.
    if (!saved.isString() || eosRecordText(getEOSCode(saved)) != saved.toString()) {
        coder.failWithWrongKind(phasediagramkey::eos, saved,
                                QObject::tr("\"%1\" or \"%2\"").arg(eosvalue::pengRobinson, eosvalue::srk));
        return;
    }
    // A fluid-less diagram has no equation of state to contradict.
    if (hasThermoModel() && getEOSCode(saved) != equationOfState())
        coder.failWithError(QObject::tr("The phase diagram \"%1\" is damaged: its numbers were calculated with %2, "
                                        "its fluid with %3.")
                                .arg(mName, equationOfStateName(getEOSCode(saved)),
                                     equationOfStateName(equationOfState())));
}

QString CPhaseDiagram::componentCountFault() const
{
    // The liquid branch sets the expected count, otherwise the vapour branch; with neither, -1.
    const IsoplethPtr& reference = mLiquidIsopleth ? mLiquidIsopleth : mVapourIsopleth;
    const ComponentCountCheck check(reference ? reference->N() : -1);
    QString fault;
    if (mLiquidIsopleth)
        fault = check.branchFault(*mLiquidIsopleth, QStringLiteral("liquid"));
    if (fault.isEmpty() && mVapourIsopleth)
        fault = check.branchFault(*mVapourIsopleth, QStringLiteral("vapour"));
    // Biphasic isochores are checked before monophasic ones; after the first fault the rest are
    // skipped.
    for (const auto* list : {&mBiphasicIsochors, &mMonophasicIsochors})
        for (const IsochorPtr& isochor : *list)
            if (fault.isEmpty())
                fault = check.isochoreFault(*isochor);
    return fault;
}

QString CPhaseDiagram::unlistedSisterFault() const
{
    // Membership is by object identity, not by name or Th.
    const auto members = [](const std::vector<IsochorPtr>& list) {
        QSet<const CIsochor*> set;
        for (const IsochorPtr& isochor : list)
            set.insert(isochor.get());
        return set;
    };
    const QSet<const CIsochor*> monophasic = members(mMonophasicIsochors), biphasic = members(mBiphasicIsochors);
    // A biphasic isochore's sister must be in the monophasic list and the other way round; a lost
    // sister fails at once.
    for (const auto& [list, others] : {std::pair{&mBiphasicIsochors, &monophasic}, std::pair{&mMonophasicIsochors, &biphasic}})
        for (const IsochorPtr& isochor : *list)
            if (isochor
                && (isochor->hasLostItsSister() || (isochor->sister() && !others->contains(isochor->sister().get()))))
                return QStringLiteral("the other part of its isochore \"%1\" is in none of its lists")
                    .arg(shortenedText(isochor->name()));
    return {};
}

// ---- Look-up across diagrams

namespace {

bool isSameFluid(const Dictionary& model, const Dictionary& fluid, FluidType fluidType)
{
    // Alpha-beta amounts closer than this are one fluid: alpha 0.5000 against 0.5009 matches,
    // against 0.5010 does not.
    constexpr double kSameAmount = 0.001;
    if (fluidTypeOf(model) != fluidType)
        return false;
    switch (fluidType) {
    case FluidType::componentList:
        // Component-list fluids match on name and equation of state; their other values are not
        // compared.
        return model.stringValue(fluidkey::name) == fluid.stringValue(fluidkey::name)
               && equationOfStateOf(model) == equationOfStateOf(fluid);
    case FluidType::alphaBeta:
        for (const QString& key : {fluidkey::alpha, fluidkey::beta, fluidkey::CO2, fluidkey::N2, fluidkey::H2S})
            if (std::fabs(model.doubleValue(key) - fluid.doubleValue(key)) >= kSameAmount)
                return false;
        return true;
    // Any other fluid type never matches, so no diagram is found for it.
    default: return false;
    }
}

} // namespace

bool isFluidModelAlreadyUsed(const std::vector<PhaseDiagramPtr>& diagrams, const Dictionary& fluid,
                             PhaseDiagramPtr* found)
{
    const FluidType fluidType = fluidTypeOf(fluid);
    for (const PhaseDiagramPtr& diagram : diagrams) {
        // Null entries are skipped; the first matching diagram is returned.
        if (diagram && isSameFluid(diagram->thermoModel(), fluid, fluidType)) {
            if (found)
                *found = diagram;
            return true;
        }
    }
    // With no match the place is left null rather than unchanged.
    clearPlace(found);
    return false;
}

} // namespace quorvel
