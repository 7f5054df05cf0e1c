#include "records/FluidRecordKeys.h"

#include "thermo/VLE.h"

#include <QObject>
#include <QHash>

namespace quorvel {

const RecordKinds& fluidKeyKinds()
{
    static const RecordKinds kinds = [] {
        using enum ValueKind;
        RecordKinds all{{fluidkey::name, text},
                        {fluidkey::comment, text},
                        {fluidkey::fluidType, wholeNumber},
                        {fluidkey::eos, text, {eosvalue::pengRobinson, eosvalue::srk}},
                        {fluidkey::components, list},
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
        RecordKinds all{{componentkey::name, text}, {componentkey::nc, wholeNumber}, {componentkey::corr, wholeNumber}};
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
    static const QHash<QString, KeyKind> byKey = [] {
        QHash<QString, KeyKind> all;
        for (const KeyKind& kind : fluidKeyKinds())
            all.insert(kind.key, kind);
        return all;
    }();
    const auto found = byKey.constFind(key);
    return found == byKey.cend() ? std::nullopt : std::optional(*found);
}

Done fluidRecordRefusal(const Dictionary& fluid)
{
    const QString name = quotedText(fluid.stringValue(fluidkey::name));
    if (const qsizetype count = fluid.value(fluidkey::components).toArray().size(); count > kMaximumComponentCount)
        return damagedFileRefusal(
            QObject::tr("The fluid %1 holds %2 components, more than the %3 a fluid may hold.")
                .arg(name)
                .arg(count)
                .arg(kMaximumComponentCount));
    const auto componentOwner = [&](const Dictionary& component) {
        return QObject::tr("component record %1 of fluid %2")
            .arg(quotedText(component.stringValue(componentkey::name)), name);
    };
    return wrongKindInRecordOrItsRecords(fluid, QObject::tr("fluid record %1").arg(name), fluidKeyKinds(),
                                         fluidkey::components, QObject::tr("a list of component records"),
                                         componentOwner, componentKeyKinds());
}

}  // namespace quorvel
