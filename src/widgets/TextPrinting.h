#pragma once
// Printing laid-out text: a text document on as many pages as it takes, and the contents of a
// table as a table of text, every row of it whatever the view shows.

#include <QString>

class QAbstractItemModel;
class QPagedPaintDevice;
class QPainter;
class QTextDocument;

namespace quorvel {

// The margin of a printed page, besides the printer's own.
inline constexpr qreal kPrintMarginInches = 0.4;

// Each page of the document, paginated at its page size, on a page of the device of its own
// through the painter, whose transformation places the page's body.
void paintPages(const QTextDocument& document, QPainter& painter, QPagedPaintDevice& device);

// The model as an HTML table: its column titles, then the text each cell shows.
QString htmlTableOf(const QAbstractItemModel& model);

}  // namespace quorvel
