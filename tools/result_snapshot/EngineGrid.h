#pragma once

#include <QString>

namespace quorvel::snapshot {

// engine_grid.txt: for every snapshot fluid its feed, stock-tank results, bubble and dew
// pressures, flashes and bulk densities over a (T, P) grid, and its phase envelope; then
// alpha-beta curves of the alpha-beta model. False when the file cannot be written.
bool writeEngineGrid(const QString& path);

}  // namespace quorvel::snapshot
