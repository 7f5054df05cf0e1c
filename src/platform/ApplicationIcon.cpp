#include "platform/ApplicationIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvel {

QImage applicationIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0);  // the drawing's own units, as in data/quorvel.svg
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x4e, 0x79));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    painter.setPen(QPen(QColor(0x8a, 0x5a, 0x12), 3));
    painter.setBrush(QColor(0xf2, 0xc1, 0x4e));
    painter.save();
    painter.translate(32, 33);
    painter.rotate(-20);
    painter.drawEllipse(QPointF(0, 0), 23, 15);
    painter.restore();
    painter.setPen(QPen(QColor(0x8a, 0x5a, 0x12), 2));
    painter.setBrush(QColor(0xe8, 0xf1, 0xf8));
    painter.drawEllipse(QPointF(40, 28), 7.5, 7.5);
    return image;
}

QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(applicationIconImage(size)));
    return icon;
}

}  // namespace quorvel
