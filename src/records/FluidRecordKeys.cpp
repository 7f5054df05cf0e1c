/*
 * Lists the value kind each fluid and component record key must hold, and checks a fluid record
 * against those lists. Each table is built once, on first use, by a static initialiser.
 * fluidRecordRefusal runs its checks in a fixed order: the component count, then the kinds of the
 * fluid's keys and of each component record, then the texts of each component's sources, then the
 * typed interaction coefficients. The first refusal found is returned, and an empty Done means the
 * record passed.
 */
#include "records/FluidRecordKeys.h"

#include "records/KeyedUnarchiver.h"
#include "records/PropertySources.h"
#include "thermo/VLE.h"

#include <QLocale>
#include <QObject>
#include <QHash>

namespace quorvel {

const RecordKinds& fluidKeyKinds()
{
    static const RecordKinds kinds = [] {
        using enum ValueKind;
        // The keys with kinds of their own come first; the loops below append every number-valued
        // key.
        RecordKinds all{{fluidkey::name, text},
                        {fluidkey::comment, text},
                        {fluidkey::fluidType, wholeNumber},
                        {fluidkey::eos, text, {eosvalue::pengRobinson, eosvalue::srk}},
                        {fluidkey::components, list},
                        {fluidkey::kij, list},
                        {fluidkey::satPhase, wholeNumber},
                        {fluidkey::hexp, wholeNumber},
                        {fluidkey::texpUnit, wholeNumber},
                        {fluidkey::delta, wholeNumber},
                        {fluidkey::curve, record},
                        {fluidkey::inclusion, record}};
        for (const QString& key :
             {fluidkey::tsat, fluidkey::psat, fluidkey::bulkMw, fluidkey::c7plus, fluidkey::mwC7plus,
              fluidkey::sgC7plus, fluidkey::gor, fluidkey::api, fluidkey::texp, fluidkey::pexp, fluidkey::alpha,
              fluidkey::beta, fluidkey::CO2, fluidkey::N2, fluidkey::H2S, fluidkey::C1, fluidkey::C2, fluidkey::C3,
              fluidkey::C4, fluidkey::C5, fluidkey::C6, fluidkey::pcal, fluidkey::fvcal, fluidkey::ardx,
              fluidkey::aadx, fluidkey::rmsx, fluidkey::ardp, fluidkey::aadp})
            all.append({key, number});
        // One entry per API method, from 0 to kApiMethodCount - 1, each a number listed with the
        // apivalue markers failed, allGas and allLiquid.
        for (int method = 0; method < fluidkey::kApiMethodCount; ++method)
            all.append({fluidkey::apiOfMethod(method), number, {apivalue::failed, apivalue::allGas, apivalue::allLiquid}});
        return all;
    }();
    return kinds;
}

const RecordKinds& componentKeyKinds()
{
    static const RecordKinds kinds = [] {
        using enum ValueKind;
        RecordKinds all{{componentkey::name, text},
                        {componentkey::nc, wholeNumber},
                        {componentkey::corr, wholeNumber},
                        {componentkey::sources, record}};
        for (const QString& key : {componentkey::mole, componentkey::mw, componentkey::sg, componentkey::tc,
                                   componentkey::tb, componentkey::pc, componentkey::vc, componentkey::omega,
                                   componentkey::slope})
            all.append({key, number});
        return all;
    }();
    return kinds;
}

std::optional<KeyKind> kindOfFluidKey(const QString& key)
{
    // A hash over fluidKeyKinds, built once; QHash::insert keeps the last entry of any key listed
    // twice.
    static const QHash<QString, KeyKind> byKey = [] {
        QHash<QString, KeyKind> all;
        for (const KeyKind& kind : fluidKeyKinds())
            all.insert(kind.key, kind);
        return all;
    }();
    const auto found = byKey.constFind(key);
    return found == byKey.cend() ? std::nullopt : std::optional(*found);
}

namespace {

// Each source of a component is a text.
Done wrongSourceKind(const Dictionary& component, const QString& owner)
{
    static const RecordKinds kinds = [] {
        RecordKinds all;
        for (const QString& key : sourcedPropertyKeys())
            all.append({key, ValueKind::text});
        return all;
    }();
    const Value sources = component.value(componentkey::sources);
    // A component without a sources record passes here; the kind of the sources value itself is
    // checked earlier, through componentKeyKinds, in fluidRecordRefusal.
    if (!sources.isDictionary())
        return {};
    return wrongKindInRecord(sources.toDictionary(), QObject::tr("the sources of %1").arg(owner), kinds);
}

// The typed interaction coefficients: a list of records naming two components and a value
// from -1 to 1.
Done typedKijRefusal(const Dictionary& fluid, const QString& owner)
{
    // The coefficients are optional: a fluid without the key passes.
    if (!fluid.contains(fluidkey::kij))
        return {};
    const Value list = fluid.value(fluidkey::kij);
    // An element that is not a record is named in the refusal, which asks for a list of records.
    if (const std::optional<Value> wrong = notARecordIn(list))
        return damagedFileRefusal(wrongKindMessage(owner, fluidkey::kij, *wrong, QObject::tr("a list of records")));
    static const RecordKinds kinds{
        {kijkey::first, ValueKind::text}, {kijkey::second, ValueKind::text}, {kijkey::value, ValueKind::number}};
    const QString pair = QObject::tr("typed interaction coefficient of %1").arg(owner);
    // The three keys are checked for presence, then for kind, before any value is read, so the
    // loop below reads a number from each element.
    if (Done keys = missingKeyInRecords(list.toArray(), pair, {kijkey::first, kijkey::second, kijkey::value}); !keys)
        return keys;
    if (Done checked = wrongKindInRecords(list.toArray(), pair, kinds); !checked)
        return checked;
    for (const Value& element : list.toArray()) {
        const double kij = element.toDictionary().doubleValue(kijkey::value);
        // A negated range test, so that a NaN, which fails every comparison, is refused too.
        if (!(kij >= kLowestTypedKij && kij <= kHighestTypedKij))
            return damagedFileRefusal(QObject::tr("The %1 holds under \"%2\" %3, outside %4 to %5.")
                                          .arg(pair, kijkey::value)
                                          .arg(QLocale().toString(kij, 'g', QLocale::FloatingPointShortest))
                                          .arg(QLocale().toString(kLowestTypedKij))
                                          .arg(QLocale().toString(kHighestTypedKij)));
    }
    return {};
}

}  // namespace

Done fluidRecordRefusal(const Dictionary& fluid)
{
    const QString name = quotedText(fluid.stringValue(fluidkey::name));
    // The count is checked before any component is walked, so an oversized list is refused as a
    // whole.
    if (const qsizetype count = fluid.value(fluidkey::components).toArray().size(); count > kMaximumComponentCount)
        return damagedFileRefusal(
            QObject::tr("The fluid %1 holds %2 components, more than the %3 a fluid may hold.")
                .arg(name)
                .arg(count)
                .arg(kMaximumComponentCount));
    // Names a component by its quoted name and its fluid's, for the messages of the checks below.
    const auto componentOwner = [&](const Dictionary& component) {
        return QObject::tr("component record %1 of fluid %2")
            .arg(quotedText(component.stringValue(componentkey::name)), name);
    };
    const QString owner = QObject::tr("fluid record %1").arg(name);
    // Checks the fluid's keys against fluidKeyKinds and the records under components against
    // componentKeyKinds, before the sources of those records are looked into.
    if (Done kinds = wrongKindInRecordOrItsRecords(fluid, owner, fluidKeyKinds(), fluidkey::components,
                                                   QObject::tr("a list of component records"), componentOwner,
                                                   componentKeyKinds());
        !kinds)
        return kinds;
    // Sources are walked only after the kinds passed, so each element here has already been
    // checked as a component record.
    if (Done sources = firstRefusalAmong(fluid.arrayValue(fluidkey::components),
                                         [&](const Dictionary& component) {
                                             return wrongSourceKind(component, componentOwner(component));
                                         });
        !sources)
        return sources;
    // The coefficients come last; their refusal, or an empty Done, is the answer.
    return typedKijRefusal(fluid, owner);
}

}  // namespace quorvel
