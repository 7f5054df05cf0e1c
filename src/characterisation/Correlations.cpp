#include "characterisation/Correlations.h"

#include "records/FluidRecordKeys.h"
#include "records/PropertySources.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace quorvel {

namespace {

using enum CorrelationCode;

constexpr std::size_t kCorrelationSetCount = std::size_t(code_number(lastSet) - code_number(firstSet)) + 1;

// The correlations of each set 101 .. 117, in the order they run.
const std::array<std::initializer_list<CorrelationCode>, kCorrelationSetCount> kCorrelationSets{{
    {riaziDaubert, edmister},          // 101
    {leeKesler},                       // 102
    {winn, edmister},                  // 103
    {pedersen},                        // 104
    {montel},                          // 105
    {jianzhong1},                      // 106
    {katzFiroozabadi},                 // 107
    {ahmed},                           // 108
    {jianzhong0},                      // 109
    {pedersenTb, cavett, edmister},    // 110
    {pedersenTb, jianzhong2},          // 111
    {pedersenTb, twu, edmister},       // 112
    {whitsonTb, cavett, edmister},     // 113
    {whitsonTb, jianzhong2},           // 114
    {whitsonTb, twu, edmister},        // 115
    {riaziAlSahhaf},                   // 116
    {stamataki},                       // 117
}};

Done applySingleCorrelation(Dictionary& component, CorrelationCode code)
{
    switch (code) {
    case jianzhong0:
    case jianzhong1:
    case jianzhong2:
        return applyJianzhongCorrelation(component, code);
    case katzFiroozabadi:
        return applyKatzFiroozabadiCorrelation(component);
    case ahmed:
        return applyAhmedCorrelation(component);
    case riaziDaubert:
        return applyRiaziDaubertCorrelation(component);
    case edmister:
        return applyEdmisterCorrelation(component);
    case leeKesler:
        return applyLeeKeslerCorrelation(component);
    case winn:
        return applyWinnCorrelation(component);
    case cavett:
        return applyCavettCorrelation(component);
    case pedersen:
        return applyPedersenCorrelation(component);
    case montel:
        return applyMontelCorrelation(component);
    case twu:
        return applyTwuCorrelation(component);
    case riaziAlSahhaf:
        return applyRiaziAlSahhafCorrelation(component);
    case stamataki:
        return applyStamatakiCorrelation(component);
    case pedersenTb:
        return applyPedersenTbCorrelation(component);
    case whitsonTb:
        return applyWhitsonTbCorrelation(component);
    default:
        return unknownCorrelationCode();
    }
}

// Puts back every key of the snapshot and drops the keys added since.
void restoreRecord(Dictionary& component, const Dictionary& snapshot)
{
    component.clear();
    for (const QString& key : snapshot.keys())
        component.setValue(key, snapshot.value(key));
}

Done applyCorrelationSet(Dictionary& component, const QList<CorrelationCode>& sequence)
{
    const Dictionary snapshot = component.copy();
    for (const CorrelationCode code : sequence) {
        if (Done applied = applySingleCorrelation(component, code); !applied) {
            restoreRecord(component, snapshot);
            return applied;
        }
    }
    return {};
}

void writeBuiltInSpecies(Dictionary& component, const BuiltInSpecies& species, const QString& name,
                         CorrelationCode code)
{
    component.setValue(componentkey::tc, units::celsiusOfKelvin(species.Tc));
    component.setValue(componentkey::tb, units::celsiusOfKelvin(species.Tb));
    component.setValue(componentkey::pc, species.Pc);
    component.setValue(componentkey::vc, species.Vc);
    component.setValue(componentkey::omega, species.omega);
    component.setValue(componentkey::mw, species.mw);
    component.setValue(componentkey::sg, species.SG);
    component.setValue(componentkey::nc, species.nc);
    component.setValue(componentkey::corr, code_number(code));
    dropGivenSlope(component);
    setPropertySources(component,
                       {componentkey::tc, componentkey::tb, componentkey::pc, componentkey::vc, componentkey::omega,
                        componentkey::mw, componentkey::sg},
                       sourcevalue::builtIn(name));
}

// Components the whole-fluid correlation characterises: heavier than C6, but not iC4 and
// iC5, which keep their built-in data.
bool isHeavyFraction(int nc)
{
    return nc > kSpeciesLastLight && nc != kSpeciesIC4 && nc != kSpeciesIC5;
}

}  // namespace

Done applyCorrelation(Dictionary& component, CorrelationCode code)
{
    if (isCorrelationSet(code))
        return applyCorrelationSet(component, correlationsOfSet(code));
    return applySingleCorrelation(component, code);
}

QString correlationTitle(CorrelationCode code)
{
    using enum CorrelationCode;
    switch (code) {
    case jianzhong0: return QStringLiteral("Jianzhong (carbon number)");
    case jianzhong1: return QStringLiteral("Jianzhong (mw, SG)");
    case jianzhong2: return QStringLiteral("Jianzhong (Tb, SG)");
    case katzFiroozabadi: return QStringLiteral("Katz-Firoozabadi");
    case ahmed: return QStringLiteral("Ahmed");
    case riaziDaubert: return QStringLiteral("Riazi-Daubert");
    case edmister: return QStringLiteral("Edmister");
    case leeKesler: return QStringLiteral("Lee-Kesler");
    case winn: return QStringLiteral("Winn");
    case cavett: return QStringLiteral("Cavett");
    case pedersen: return QStringLiteral("Pedersen");
    case montel: return QStringLiteral("Montel");
    case twu: return QStringLiteral("Twu");
    case riaziAlSahhaf: return QStringLiteral("Riazi-Al-Sahhaf");
    case stamataki: return QStringLiteral("Stamataki");
    case pedersenTb: return QStringLiteral("Pedersen (Tb)");
    case whitsonTb: return QStringLiteral("Whitson (Tb)");
    default: break;
    }
    if (!isCorrelationSet(code))
        return QStringLiteral("correlation %1").arg(code_number(code));
    QStringList titles;
    for (const CorrelationCode member : correlationsOfSet(code))
        titles << correlationTitle(member);
    return titles.join(QStringLiteral(", then "));
}

namespace {

const QString kNotRecorded = QStringLiteral("not recorded");

QString propertyTitle(const QString& key)
{
    using namespace componentkey;
    static const QHash<QString, QString> titles{{mw, "Mw"}, {sg, "SG"},   {tc, "Tc"}, {pc, "Pc"},
                                                {vc, "Vc"}, {omega, "omega"}, {tb, "Tb"}, {slope, "slope"}};
    return titles.value(key, key);
}

bool sameNumber(double held, double given)
{
    return std::abs(held - given) <= 1e-9 * std::max(1.0, std::abs(given));
}

}  // namespace

QString propertySourceTitle(const QString& source)
{
    if (source == sourcevalue::typed)
        return QStringLiteral("typed");
    if (source == sourcevalue::imported)
        return QStringLiteral("imported from a file");
    if (source == sourcevalue::mixingRule)
        return QStringLiteral("mixing rule of the lumped components");
    if (source == sourcevalue::split)
        return QStringLiteral("splitting distribution");
    if (source == sourcevalue::alphaBetaModel)
        return QStringLiteral("alpha-beta model (Montel, 1993)");
    if (source.startsWith(sourcevalue::builtInPrefix))
        return QStringLiteral("built-in data of %1").arg(source.mid(sourcevalue::builtInPrefix.size()));
    if (source.startsWith(sourcevalue::correlationPrefix)) {
        bool number = false;
        const int code = source.mid(sourcevalue::correlationPrefix.size()).toInt(&number);
        if (number)
            return correlationTitle(correlationCodeFromNumber(code));
    }
    if (source.startsWith(sourcevalue::rulePrefix))
        return QStringLiteral("%1 rule").arg(source.mid(sourcevalue::rulePrefix.size()));
    return source;
}

QString propertySourceText(const Dictionary& component, const QString& key)
{
    if (const QString recorded = recordedPropertySource(component, key); !recorded.isEmpty())
        return propertySourceTitle(recorded);
    Dictionary named = component.copy();
    named.remove(componentkey::sources);
    if (!setComponentName(component.stringValue(componentkey::name), named, correlationCodeOf(component)))
        return kNotRecorded;
    const QString given = recordedPropertySource(named, key);
    if (given.isEmpty() || !named.contains(key) || !sameNumber(component.doubleValue(key), named.doubleValue(key)))
        return kNotRecorded;
    return propertySourceTitle(given);
}

QString propertySourcesText(const Dictionary& component)
{
    QStringList sources;  // in the order they first come
    QHash<QString, QStringList> properties;
    for (const QString& key : sourcedPropertyKeys()) {
        if (!component.contains(key))
            continue;
        const QString source = propertySourceText(component, key);
        if (!properties.contains(source))
            sources << source;
        properties[source] << propertyTitle(key);
    }
    QStringList groups;
    for (const QString& source : sources)
        groups << QStringLiteral("%1 (%2)").arg(source, properties.value(source).join(QStringLiteral(", ")));
    return groups.join(QStringLiteral("; "));
}

QList<CorrelationCode> correlationsOfSet(CorrelationCode set)
{
    if (!isCorrelationSet(set))
        return {};
    return kCorrelationSets[std::size_t(code_number(set) - code_number(firstSet))];
}

Done setComponentName(const QString& name, Dictionary& component, CorrelationCode code)
{
    component.setValue(componentkey::name, name);
    const int nc = getSpeciesIdentifier(name);
    if (const std::optional<BuiltInSpecies> species = findBuiltInSpecies(nc)) {
        writeBuiltInSpecies(component, *species, name, code);
        return {};
    }
    component.setValue(componentkey::nc, nc);
    return applyCorrelation(component, code);
}

int applyFluidCorrelation(const Dictionary& fluid, CorrelationCode code, const NoteSink& notes)
{
    int leftUnchanged = 0;
    for (const Value& element : fluid.arrayValue(fluidkey::components)) {
        Dictionary component = element.toDictionary();
        if (!element.isDictionary() || !isHeavyFraction(component.intValue(componentkey::nc)))
            continue;
        const Done applied = applyCorrelation(component, code);
        if (applied)
            continue;
        ++leftUnchanged;
        notes.write(QStringLiteral("Correlation %1 leaves %2 unchanged: %3.\n")
                        .arg(code_number(code))
                        .arg(component.stringValue(componentkey::name), applied.refusal().sentence));
    }
    return leftUnchanged;
}

QStringList unknownSpeciesNames(const Dictionary& fluid)
{
    QStringList unknown;
    for (const Value& element : fluid.arrayValue(fluidkey::components)) {
        const QString name = element.toDictionary().stringValue(componentkey::name);
        if (getSpeciesIdentifier(name) == kSpeciesUnknown && !unknown.contains(name))
            unknown << name;
    }
    return unknown;
}

QString getMcCainFluidType(const Dictionary& fluid)
{
    static const QStringList kLightNames{"C1", "N2", "CH4"};
    static const QStringList kIntermediateNames{"C2",  "C3",  "C4",  "iC4", "nC4", "C5",
                                                "iC5", "nC5", "C6",  "nC6", "H2S", "CO2"};
    double light = 0;
    double intermediate = 0;
    double heavy = 0;
    for (const Value& element : fluid.arrayValue(fluidkey::components)) {
        const Dictionary component = element.toDictionary();
        const QString name = component.stringValue(componentkey::name);
        const double z = component.doubleValue(componentkey::mole) * 0.01;
        if (kLightNames.contains(name))
            light += z;
        else if (kIntermediateNames.contains(name))
            intermediate += z;
        else
            heavy += z;
    }
    if (!(light + intermediate + heavy > 0))  // no amount of anything: no fluid to classify
        return QStringLiteral("not calculated");
    if (heavy >= 0.7)
        return QStringLiteral("Low shrinkage oil");
    if (heavy >= 0.3)
        return QStringLiteral("Ordinary black oil");
    if (heavy >= 0.125)
        return QStringLiteral("Volatile oil");
    if (light >= 0.91)
        return QStringLiteral("Dry gas");
    return QStringLiteral("Gas condensate");
}

}  // namespace quorvel
