#pragma once

#include <QString>

namespace quorvel::snapshot {

struct SnapshotDocuments;

// The documents' windows and the inspector panels on each of their pages, drawn offscreen
// at fixed sizes into `folder` as PNG files. False when a file cannot be written.
bool writeRenders(const SnapshotDocuments& documents, const QString& folder);

}  // namespace quorvel::snapshot
