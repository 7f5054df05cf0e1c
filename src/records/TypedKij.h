#pragma once
// The interaction coefficients typed for pairs of a fluid's components (its "kij" list), by the
// components' names: a pair is the same whichever name comes first, and a fluid holds one value
// for it at most. Every other pair takes the correlation's.

#include "records/Value.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

struct TypedKij
{
    QString first;
    QString second;
    double value = 0;
};

// The typed pairs of the fluid in their order (none without a "kij" list).
[[nodiscard]] QList<TypedKij> typedKijOf(const Dictionary& fluid);
// The value typed for the pair, either way round; none when it takes the correlation's.
[[nodiscard]] std::optional<double> typedKijBetween(const Dictionary& fluid, const QString& first,
                                                    const QString& second);
// A new "kij" list: the fluid's with the pair's value set, or taken out when none (the list
// itself is never changed in place, so that undo keeps the one it holds).
[[nodiscard]] Array kijListWith(const Dictionary& fluid, const QString& first, const QString& second,
                                std::optional<double> value);

}  // namespace quorvel
