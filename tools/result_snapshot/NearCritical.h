#pragma once

#include <QString>

namespace quorvel::snapshot {

// near_critical.txt: the envelopes of three alpha-beta fluids and the isochores the
// calculation layer traces on them: a 1 K scan of Th across the critical point of alpha
// 0.5, beta 0.2, and ordinary inclusions of each fluid. False when the file cannot be written.
bool writeNearCriticalTable(const QString& path);

}  // namespace quorvel::snapshot
