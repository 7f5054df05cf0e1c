#pragma once
// Where each property of a component record came from: typed by the user, read from an
// imported file, the built-in data of a species, a correlation, a mixing rule, ... A component
// keeps them in a record of its own under "sources", property key to source text; whoever sets
// a property sets its source with it. Older files have no "sources": readers that do not know
// the key ignore it, and a property without a source is reported as not recorded.

#include "records/Value.h"

#include <QString>
#include <QStringList>

namespace quorvel {

// What "sources" holds for a property (the texts are stored as they stand).
namespace sourcevalue {
inline const QString typed = QStringLiteral("typed");
inline const QString imported = QStringLiteral("imported");
inline const QString mixingRule = QStringLiteral("mixing rule");
inline const QString split = QStringLiteral("split");
inline const QString alphaBetaModel = QStringLiteral("alpha-beta model");
inline const QString builtInPrefix = QStringLiteral("built-in ");        // followed by the species' name
inline const QString correlationPrefix = QStringLiteral("correlation ");  // followed by its code's number
inline const QString rulePrefix = QStringLiteral("rule ");                // followed by the rule ("14n + 2")

[[nodiscard]] inline QString builtIn(const QString& species) { return builtInPrefix + species; }
[[nodiscard]] inline QString correlation(int code) { return correlationPrefix + QString::number(code); }
[[nodiscard]] inline QString rule(const QString& rule) { return rulePrefix + rule; }
}  // namespace sourcevalue

// The properties whose source a component keeps, in the order reports list them.
[[nodiscard]] const QStringList& sourcedPropertyKeys();

// Records the source of the properties (a new "sources" record each time: undo snapshots and
// copies that share the former one keep it as it was).
void setPropertySources(Dictionary& component, const QStringList& keys, const QString& source);
inline void setPropertySource(Dictionary& component, const QString& key, const QString& source)
{
    setPropertySources(component, {key}, source);
}
// The source recorded for the property; empty when none is.
[[nodiscard]] QString recordedPropertySource(const Dictionary& component, const QString& key);

}  // namespace quorvel
