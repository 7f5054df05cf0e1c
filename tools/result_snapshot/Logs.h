#pragma once

#include <QString>

namespace quorvel {
class RecordingAlertService;
}

namespace quorvel::snapshot {

struct SnapshotDocuments;

// logs.txt: the log window's text of each report, under a title line: flash, bulk and
// stock-tank reports of a few fluids, the isochore calculation's lines, the trapping reports
// of the phase diagram, the alpha-beta markers' reports; then every alert of the run.
bool writeLogs(const SnapshotDocuments& documents, const RecordingAlertService& alerts, const QString& path);

}  // namespace quorvel::snapshot
