/*
 * Builds and reads the fluid records that the table editor keeps, with no state of its own beyond
 * the function-local static tables. It creates the records of a new or duplicated fluid and names
 * the components the user adds or types. It reads stock-tank results and mole sums back from a
 * record. It also maps component keys to the input quantities whose rules check typed numbers, and
 * tells whether a correlation code reads a key. For that last answer it walks into correlation
 * sets by recursion.
 */
#include "editor/FluidRecord.h"

#include "characterisation/Correlations.h"
#include "characterisation/MeasuredPoint.h"
#include "records/StringFormat.h"

#include <QObject>

#include <algorithm>

#include <cmath>

namespace quorvel {

QString fluidkey::apiMethod(ApiMethod method)
{
    // The enumerator's position, 0 for untranslatedEos up to 5, goes to apiOfMethod, so the order
    // of ApiMethod has to follow the order of the API0 .. API5 keys.
    return apiOfMethod(static_cast<int>(method));
}

QString singlePhaseStockTank(const FluidRecord& fluid)
{
    // Only API0, the untranslated-EOS result, is read. A one-phase tank leaves its word there, and
    // any other value in that key gives an empty string.
    const QString state = fluid.value(fluidkey::apiMethod(ApiMethod::untranslatedEos)).toString();
    return state == apivalue::allGas || state == apivalue::allLiquid ? state : QString();
}

double moleSumOf(const FluidRecord& fluid)
{
    // A fluid with an empty components array sums to 0.
    double sum = 0;
    for (const Value& component : fluid.arrayValue(fluidkey::components))
        sum += component.toDictionary().doubleValue(componentkey::mole);
    return sum;
}

std::optional<QString> moleSumAlert(const FluidRecord& fluid)
{
    const double sum = moleSumOf(fluid);
    // With the 0.5 margin, 99.6 and 100.4 pass with no alert, while 99.4 or 100.6 get one. A NaN
    // sum fails the comparison and is always alerted.
    if (std::abs(sum - 100) <= kMoleSumMargin)
        return std::nullopt;
    // %.6g prints the sum with at most six significant digits, so 100.123456789 shows as 100.123
    // and 99.4 as 99.4.
    return QObject::tr("The mole percents of \u201c%1\u201d sum to %2 %, not 100 %: normalise them (Normalise) "
                       "before calculating.")
        .arg(fluid.stringValue(fluidkey::name))
        .arg(formatLocaleString("%.6g", sum));
}

FluidRecord makeNewFluid(bool firstFluid)
{
    ComponentRecord c1;
    (void)setComponentName(QStringLiteral("C1"), c1, CorrelationCode::jianzhong0);
    // Only the first fluid starts at 100 %. A later new fluid starts at 0 %, which moleSumAlert
    // reports until the user normalises it, and Normalise then sets this single C1 to 100 %.
    c1.setValue(componentkey::mole, firstFluid ? 100.0 : 0.0);
    FluidRecord fluid;
    fluid.setValue(fluidkey::name, QStringLiteral("New"));
    fluid.setValue(fluidkey::comment, QString());
    fluid.setValue(fluidkey::fluidType, code_number(FluidType::componentList));
    // The equation of state is stored as Peng-Robinson in the record itself, not left for readers
    // to default.
    fluid.setValue(fluidkey::eos, eosvalue::pengRobinson);
    fluid.setValue(fluidkey::components, Array{c1});
    return fluid;
}

namespace {

void copyKeys(const Dictionary& from, Dictionary& to, std::initializer_list<QString> keys)
{
    // Keys missing from the source stay missing in the target, rather than being written as null
    // entries.
    for (const QString& key : keys)
        if (from.contains(key))
            to.setValue(key, from.value(key));
}

}  // namespace

FluidRecord duplicateFluid(const FluidRecord& source)
{
    const QString sourceName = source.stringValue(fluidkey::name);
    FluidRecord copy;
    // The copy is always a component list, whatever the source's model. A source named "Oil" gives
    // "Oil - duplicated" with the comment "Duplicated from Oil".
    copy.setValue(fluidkey::name, QStringLiteral("%1 - duplicated").arg(sourceName));
    copy.setValue(fluidkey::comment, QStringLiteral("Duplicated from %1").arg(sourceName));
    copy.setValue(fluidkey::fluidType, code_number(FluidType::componentList));
    copyKeys(source, copy, {fluidkey::eos});
    // satPhase travels only together with Tsat, so a source without Tsat gives a copy with
    // neither.
    if (source.contains(fluidkey::tsat))
        copyKeys(source, copy, {fluidkey::tsat, fluidkey::satPhase});
    if (source.contains(fluidkey::texp)) {
        // The measured temperature goes through the Celsius getter and setter rather than a raw
        // key copy. The pressure and hexp keys are then copied as they stand.
        setMeasuredTemperatureCelsius(copy, measuredTemperatureCelsius(source));
        copyKeys(source, copy, {fluidkey::pexp, fluidkey::hexp});
    }
    Array components;
    for (const Value& value : source.arrayValue(fluidkey::components)) {
        const Dictionary from = value.toDictionary();
        Dictionary to;
        using namespace componentkey;
        // These ten keys are set on every copied component even when the source lacks them, unlike
        // corr, which is copied only when present. Other keys, sources among them, are not carried
        // over.
        for (const QString& key : {name, tc, pc, vc, tb, omega, sg, nc, mw, mole})
            to.setValue(key, from.value(key));
        copyKeys(from, to, {corr});
        components.append(to);
    }
    copy.setValue(fluidkey::components, components);
    return copy;
}

std::optional<InputQuantity> componentQuantity(const QString& key)
{
    using namespace componentkey;
    // The list is searched in order, and tc and tb both map to the temperature rule. A key that is
    // not listed, such as name or corr, gives nullopt.
    static const QList<std::pair<QString, InputQuantity>> kQuantities{
        {mole, InputQuantity::molePercent},    {mw, InputQuantity::molarMass},
        {sg, InputQuantity::specificGravity},  {tc, InputQuantity::temperature},
        {pc, InputQuantity::criticalPressure}, {omega, InputQuantity::acentricFactor},
        {tb, InputQuantity::temperature},      {vc, InputQuantity::criticalVolume}};
    for (const auto& [known, quantity] : kQuantities)
        if (known == key)
            return quantity;
    return std::nullopt;
}

QStringList fluidNames(const Array& fluids)
{
    QStringList names;
    for (const Value& fluid : fluids)
        names << fluid.toDictionary().stringValue(fluidkey::name);
    return names;
}

QString nextComponentName(int nc)
{
    // Zero or a negative identifier, as for no selected component, gives C1.
    if (nc < 1)
        return QStringLiteral("C1");
    switch (nc) {
    case kSpeciesC7Plus: return QStringLiteral("C8");
    case kSpeciesCn1: return QStringLiteral("Cn2");
    case kSpeciesCn2: return QStringLiteral("C10");
    case kSpeciesIC4: return QStringLiteral("nC5");
    case kSpeciesIC5: return QStringLiteral("nC6");
    default: break;
    }
    // A plus-fraction identifier kSpeciesPlusFraction + k with 0 < k < 100 gives "C(k+1)+", so k =
    // 10 gives "C11+". The base value itself and any identifier matching no case, say n, fall
    // through to "C(n+1)".
    if (nc > kSpeciesPlusFraction && nc < kSpeciesPlusFraction + 100)
        return QStringLiteral("C%1+").arg(nc - kSpeciesPlusFraction + 1);
    return QStringLiteral("C%1").arg(nc + 1);
}

QString typedComponentName(const QString& name)
{
    // Only a leading lower-case c triggers upper-casing, and it applies to the whole name, so
    // "co2" gives "CO2". Names such as "nC5" or "Cn2" stay as typed.
    return name.startsWith(QLatin1Char('c')) ? name.toUpper() : name;
}

bool correlationReadsKey(CorrelationCode code, const QString& key)
{
    using enum CorrelationCode;
    // A set reads a key when any of its member correlations does. The recursion would also walk a
    // set nested inside a set.
    if (isCorrelationSet(code)) {
        const QList<CorrelationCode> runs = correlationsOfSet(code);
        return std::any_of(runs.cbegin(), runs.cend(), [&key](CorrelationCode one) { return correlationReadsKey(one, key); });
    }
    static const QList<CorrelationCode> molarWeightCodes{jianzhong1, riaziDaubert, leeKesler, winn, pedersen, montel};
    static const QList<CorrelationCode> gravityCodes{jianzhong1, jianzhong2, riaziDaubert, leeKesler,
                                                     winn, cavett, pedersen};
    static const QList<CorrelationCode> boilingCodes{jianzhong2, edmister, cavett};
    // Only mw, SG and Tb can give true. Any other key, Tc or omega for example, answers false for
    // every single correlation.
    if (key == componentkey::mw)
        return molarWeightCodes.contains(code);
    if (key == componentkey::sg)
        return gravityCodes.contains(code);
    if (key == componentkey::tb)
        return boilingCodes.contains(code);
    return false;
}

QString fluidTypeTitle(FluidType type)
{
    switch (type) {
    case FluidType::alphaBeta: return QStringLiteral("Alpha-beta model");
    case FluidType::componentList: return QStringLiteral("Components");
    case FluidType::gamma: return QStringLiteral("Gamma model");
    case FluidType::carbonNumbers: return QStringLiteral("Alpha-beta by carbon number");
    case FluidType::none: break;
    }
    // FluidType::none and any number outside the enumerators fall through to here, so a stored 7
    // with no enumerator gives "type 7".
    return QStringLiteral("type %1").arg(code_number(type));
}

}  // namespace quorvel
