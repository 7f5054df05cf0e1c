#include "app/DocumentTypes.h"

#include "platform/Document.h"
#include "records/KeyedUnarchiver.h"

#include <QObject>

#include <algorithm>
#include <utility>

namespace quorvel::DocumentTypes {

namespace {

// The types read from keyed archives; the alpha-beta correlations have a format of their own.
const QList<std::pair<QString, QStringList>> kRootKeys{
    {PhaseDiagram, {rootkey::phaseDiagrams, rootkey::plotFormat}},
    {FluidModel, {rootkey::fluids}},
    {AlphaBetaPlot, {rootkey::curves, rootkey::points, rootkey::correlations, rootkey::plotFormat}},
    {InclusionData, {rootkey::inclusions}},
};

bool holdsAll(const Dictionary& roots, const QStringList& keys)
{
    return std::all_of(keys.begin(), keys.end(), [&roots](const QString& key) { return roots.contains(key); });
}

}  // namespace

QStringList rootKeysOfType(const QString& type)
{
    for (const auto& [known, keys] : kRootKeys)
        if (known == type)
            return keys;
    return {};
}

QString typeOfArchive(const QByteArray& data)
{
    const Outcome<QStringList> roots = KeyedUnarchiver::rootKeyNames(data);
    if (!roots)
        return {};
    for (const auto& [type, keys] : kRootKeys)
        if (std::all_of(keys.begin(), keys.end(), [&roots](const QString& key) { return roots->contains(key); }))
            return type;
    return {};
}

Outcome<Dictionary> unarchiveRootsOfType(const QByteArray& data, const QString& type)
{
    Outcome<Dictionary> roots = Document::unarchiveRoots(data, rootKeysOfType(type));
    if (roots)
        return roots;
    // An archive read whole that lacks this type's entries may hold another type's.
    const Outcome<Dictionary> found = Document::unarchiveRoots(data, {});
    if (!found)
        return roots;
    for (const auto& [other, keys] : kRootKeys)
        if (other != type && holdsAll(found.value(), keys))
            return Refusal{RefusalCode::unreadable,
                           QObject::tr("The file is a %1 document, not a %2 document.").arg(other, type)};
    return roots;
}

}  // namespace quorvel::DocumentTypes
