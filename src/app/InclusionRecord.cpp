#include "app/InclusionRecord.h"

#include "app/DocumentTypes.h"
#include "calc/QuantityRules.h"

#include "platform/Document.h"
#include "records/KeyedUnarchiver.h"
#include "records/RecordKinds.h"

#include <QObject>

namespace quorvel {

Dictionary newVolumePoint(double tvol, double fvol, VolumeCode code)
{
    return Dictionary{{volumekey::Tvol, tvol}, {volumekey::Fvol, fvol}, {volumekey::code, code_number(code)}};
}

Dictionary newInclusionRecord()
{
    constexpr double th = 100, fv = 10, tv = 20;
    Array volumes;
    volumes.append(newVolumePoint(tv, fv, VolumeCode::Reading));
    volumes.append(newVolumePoint(th, 0, VolumeCode::Homogenisation));
    return Dictionary{{inclusionkey::name, "New inclusion"},
                      {inclusionkey::Th, th},
                      {inclusionkey::Fv, fv},
                      {inclusionkey::Tv, tv},
                      {inclusionkey::homog, homogvalue::liquid},
                      {inclusionkey::CO2, 0.0},
                      {inclusionkey::N2, 0.0},
                      {inclusionkey::H2S, 0.0},
                      {inclusionkey::type0, type0value::oil},
                      {inclusionkey::type1, ""},
                      {inclusionkey::comment, ""},
                      {inclusionkey::volumes, volumes}};
}

bool volumePointLess(const Value& a, const Value& b)
{
    return a.toDictionary().floatValue(volumekey::Tvol) < b.toDictionary().floatValue(volumekey::Tvol);
}

void sortVolumes(const Array& volumes)
{
    Array(volumes).sort(volumePointLess);
}

Homogenisation homogenisationOf(const Dictionary& record)
{
    const bool toLiquid = record.stringValue(inclusionkey::homog) == homogvalue::liquid;
    return homogenisationFromFlag(toLiquid);
}

QString homogRecordText(Homogenisation homogenisation)
{
    return homogenisation == Homogenisation::toLiquid ? homogvalue::liquid : homogvalue::gas;
}

bool isPetroleumInclusion(const Dictionary& inclusion)
{
    return inclusion.stringValue(inclusionkey::type0) == type0value::oil;
}

Done wrongKindInInclusion(const Dictionary& inclusion)
{
    // Named by a bounded part of its name: the owners are made for every inclusion read.
    const QString name = quotedText(inclusion.stringValue(inclusionkey::name));
    const QString volumeOwner = QObject::tr("volume reading of inclusion %1").arg(name);
    return wrongKindInRecordOrItsRecords(inclusion, QObject::tr("inclusion record %1").arg(name),
                                         inclusionKeyKinds(), inclusionkey::volumes,
                                         QObject::tr("a list of volume readings"),
                                         [&](const Dictionary&) { return volumeOwner; }, volumeKeyKinds());
}

Done checkInclusionList(const Value& list)
{
    if (const std::optional<Value> wrong = notARecordIn(list))
        return damagedFileRefusal(damagedRootEntryMessage(DocumentTypes::rootkey::inclusions, *wrong,
                                                          QObject::tr("a list of inclusion records")));
    // "type1" and "comment" are free texts, read as empty when missing.
    static const QStringList inclusionKeys{inclusionkey::name, inclusionkey::Th,  inclusionkey::Fv,
                                           inclusionkey::Tv,   inclusionkey::homog, inclusionkey::CO2,
                                           inclusionkey::N2,   inclusionkey::H2S, inclusionkey::type0,
                                           inclusionkey::volumes};
    static const QStringList volumeKeys{volumekey::Tvol, volumekey::Fvol, volumekey::code};
    if (Done keys = missingKeyInRecords(list.toArray(), QObject::tr("inclusion record"), inclusionKeys); !keys)
        return keys;
    for (const Value& element : list.toArray()) {
        const Dictionary inclusion = element.toDictionary();
        if (Done kinds = wrongKindInInclusion(inclusion); !kinds)
            return kinds;
        if (Done volumes = missingKeyInRecords(inclusion.arrayValue(inclusionkey::volumes),
                                               QObject::tr("volume reading"), volumeKeys);
            !volumes)
            return volumes;
    }
    return {};
}

std::optional<QString> impossibleValueOf(const Dictionary& inclusion)
{
    return inclusionAlert(inclusion.doubleValue(inclusionkey::Th), inclusion.doubleValue(inclusionkey::Tv),
                          inclusion.doubleValue(inclusionkey::Fv), inclusion.doubleValue(inclusionkey::CO2),
                          inclusion.doubleValue(inclusionkey::N2), inclusion.doubleValue(inclusionkey::H2S));
}

QList<ImpossibleRow> impossibleRowsOf(const Array& inclusions)
{
    QList<ImpossibleRow> rows;
    for (int row = 0; row < inclusions.size(); ++row) {
        const Dictionary inclusion = inclusions.at(row).toDictionary();
        if (const std::optional<QString> problem = impossibleValueOf(inclusion))
            rows.append({row + 1, QObject::tr("Row %1, %2: %3")
                                      .arg(row + 1)
                                      .arg(quotedText(inclusion.stringValue(inclusionkey::name)), *problem)});
    }
    return rows;
}

std::optional<QString> impossibleInclusionsAlert(const Array& inclusions)
{
    QStringList named;
    for (const ImpossibleRow& row : impossibleRowsOf(inclusions))
        named << row.text;
    if (named.isEmpty())
        return std::nullopt;
    return QObject::tr("These inclusions hold values no calculation can take; their rows are marked until they "
                       "are corrected:\n%1")
        .arg(named.join(QLatin1Char('\n')));
}

}  // namespace quorvel
