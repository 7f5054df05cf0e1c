#include "records/TypedKij.h"

#include "records/FluidRecordKeys.h"

namespace quorvel {

namespace {

bool samePair(const Dictionary& entry, const QString& first, const QString& second)
{
    const QString a = entry.stringValue(kijkey::first);
    const QString b = entry.stringValue(kijkey::second);
    return (a == first && b == second) || (a == second && b == first);
}

}  // namespace

QList<TypedKij> typedKijOf(const Dictionary& fluid)
{
    QList<TypedKij> pairs;
    for (const Value& element : fluid.arrayValue(fluidkey::kij)) {
        const Dictionary entry = element.toDictionary();
        pairs.append({entry.stringValue(kijkey::first), entry.stringValue(kijkey::second),
                      entry.doubleValue(kijkey::value)});
    }
    return pairs;
}

std::optional<double> typedKijBetween(const Dictionary& fluid, const QString& first, const QString& second)
{
    for (const Value& element : fluid.arrayValue(fluidkey::kij))
        if (samePair(element.toDictionary(), first, second))
            return element.toDictionary().doubleValue(kijkey::value);
    return std::nullopt;
}

Array kijListWith(const Dictionary& fluid, const QString& first, const QString& second, std::optional<double> value)
{
    Array list;
    bool placed = false;
    for (const Value& element : fluid.arrayValue(fluidkey::kij)) {
        if (!samePair(element.toDictionary(), first, second)) {
            list.append(element.toDictionary().copy());
        } else if (value && !placed) {
            list.append(Dictionary{{kijkey::first, first}, {kijkey::second, second}, {kijkey::value, *value}});
            placed = true;
        }
    }
    if (value && !placed)
        list.append(Dictionary{{kijkey::first, first}, {kijkey::second, second}, {kijkey::value, *value}});
    return list;
}

}  // namespace quorvel
