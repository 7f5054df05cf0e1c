#include "widgets/TextPrinting.h"

#include <QAbstractItemModel>
#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>

namespace quorvel {

namespace {

constexpr qreal kPageEdge = 1;  // printer pixels

}  // namespace

void paintPages(const QTextDocument& document, QPainter& painter, QPagedPaintDevice& device)
{
    const QSizeF page = document.pageSize();
    for (int index = 0; index < document.pageCount(); ++index) {
        if (index > 0)
            device.newPage();
        const QRectF shown(QPointF(0, index * page.height()), page);
        painter.save();
        painter.translate(0, -shown.top());
        painter.setClipRect(shown);
        QAbstractTextDocumentLayout::PaintContext context;
        // A line that starts the next page may touch this one's edge: it is drawn there only.
        context.clip = shown.adjusted(0, kPageEdge, 0, -kPageEdge);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

QString htmlTableOf(const QAbstractItemModel& model)
{
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"><tr>");
    for (int column = 0; column < model.columnCount(); ++column)
        html += QStringLiteral("<th>%1</th>").arg(model.headerData(column, Qt::Horizontal).toString().toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (int row = 0; row < model.rowCount(); ++row) {
        html += QStringLiteral("<tr>");
        for (int column = 0; column < model.columnCount(); ++column)
            html += QStringLiteral("<td>%1</td>").arg(model.index(row, column).data().toString().toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

}  // namespace quorvel
