#include "plot/PlotToolImages.h"

#include <QHash>
#include <QPainter>
#include <QPalette>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>

namespace quorvel {

namespace {

// Every image is drawn in an 18 x 18 box, y growing downward.
constexpr double kBox = 18.0;

// The colours of one drawing, taken from the palette of the buttons it shows on, so that a
// dark desktop theme gets light lines.
struct Inks
{
    QColor ink;     // lines
    QColor faint;   // the grid, the small frame
    QColor accent;  // what the tool does
    QColor glass;   // the magnifier's lens
};

QColor mixed(const QColor& a, const QColor& b, double share)
{
    return QColor::fromRgbF(static_cast<float>(a.redF() * share + b.redF() * (1 - share)),
                            static_cast<float>(a.greenF() * share + b.greenF() * (1 - share)),
                            static_cast<float>(a.blueF() * share + b.blueF() * (1 - share)));
}

Inks inksOf(const QPalette& palette)
{
    const QColor ink = palette.color(QPalette::Active, QPalette::ButtonText);
    const QColor ground = palette.color(QPalette::Active, QPalette::Button);
    return {ink, mixed(ink, ground, 0.6), mixed(palette.color(QPalette::Active, QPalette::Highlight), ink, 0.7),
            mixed(palette.color(QPalette::Active, QPalette::Highlight), ground, 0.2)};
}

using Drawing = std::function<void(QPainter&, const Inks&)>;

QPen inkPen(double width, const QColor& color)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void drawMagnifier(QPainter& p, const Inks& k, bool plus)
{
    p.setBrush(k.glass);
    p.setPen(inkPen(1.6, k.ink));
    p.drawEllipse(QPointF(7.5, 7.5), 5.5, 5.5);
    p.setPen(inkPen(2.6, k.ink));
    p.drawLine(QPointF(11.6, 11.6), QPointF(16.2, 16.2));
    p.setPen(inkPen(1.6, k.accent));
    p.drawLine(QPointF(4.9, 7.5), QPointF(10.1, 7.5));
    if (plus)
        p.drawLine(QPointF(7.5, 4.9), QPointF(7.5, 10.1));
}

void drawGrid(QPainter& p, const Inks& k)
{
    QPen dashed = inkPen(1.0, k.faint);
    dashed.setDashPattern({2.0, 1.5});
    p.setPen(dashed);
    for (double v : {6.5, 11.5}) {
        p.drawLine(QPointF(v, 2.5), QPointF(v, 15.5));
        p.drawLine(QPointF(2.5, v), QPointF(15.5, v));
    }
    p.setPen(inkPen(1.5, k.ink));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2.0, 2.0, 14.0, 14.0));
}

void arrowHead(QPainter& p, QPointF tip, QPointF back, double half)
{
    const QPointF d = tip - back;
    const QPointF n(-d.y(), d.x());
    const double length = std::hypot(d.x(), d.y());
    const QPointF side = n / length * half;
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(back + side);
    head.lineTo(back - side);
    head.closeSubpath();
    p.fillPath(head, p.pen().color());
}

void drawReset(QPainter& p, const Inks& k)
{
    // A small plot frame with an arrow turning back to its start.
    p.setPen(inkPen(1.2, k.faint));
    p.drawRect(QRectF(1.5, 1.5, 15.0, 15.0));
    p.setPen(inkPen(1.8, k.accent));
    p.setBrush(Qt::NoBrush);
    const QRectF circle(4.5, 4.5, 9.0, 9.0);
    p.drawArc(circle, 90 * 16, 270 * 16);
    arrowHead(p, QPointF(9.0, 4.5), QPointF(12.2, 4.5), 2.6);
}

void drawAxis(QPainter& p, const Inks& k)
{
    p.setPen(inkPen(1.6, k.ink));
    p.drawLine(QPointF(4.0, 15.0), QPointF(4.0, 3.5));
    p.drawLine(QPointF(4.0, 15.0), QPointF(15.0, 15.0));
    arrowHead(p, QPointF(4.0, 1.0), QPointF(4.0, 4.5), 2.4);
    arrowHead(p, QPointF(17.5, 15.0), QPointF(14.0, 15.0), 2.4);
    p.setPen(inkPen(1.2, k.ink));
    for (double v : {7.5, 11.0}) {
        p.drawLine(QPointF(v, 15.0), QPointF(v, 13.0));
        p.drawLine(QPointF(4.0, 15.0 - (v - 4.0)), QPointF(6.0, 15.0 - (v - 4.0)));
    }
    p.setPen(inkPen(1.4, k.accent));
    p.drawLine(QPointF(8.0, 11.5), QPointF(14.5, 5.0));
}

QPixmap render(const Drawing& drawing, const Inks& inks, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / kBox, side / kBox);
    drawing(painter, inks);
    return pixmap;
}

} // namespace

QIcon plotToolImage(const QString& name, const QPalette& palette)
{
    // One icon of each name and inks for every plot: the pixmaps an icon hands out are cached
    // under that icon, and icons made anew for each plot would fill the cache a plot at a time.
    static auto* const made = new QHash<QString, QIcon>;  // lives as long as the application
    const Inks inks = inksOf(palette);
    const QString key = name + QLatin1Char(' ') + inks.ink.name(QColor::HexArgb) + inks.faint.name(QColor::HexArgb)
                        + inks.accent.name(QColor::HexArgb) + inks.glass.name(QColor::HexArgb);
    if (const auto found = made->constFind(key); found != made->cend())
        return *found;
    Drawing drawing;
    if (name == QLatin1String("biggerUp"))
        drawing = [](QPainter& p, const Inks& k) { drawMagnifier(p, k, true); };
    else if (name == QLatin1String("smallerUp"))
        drawing = [](QPainter& p, const Inks& k) { drawMagnifier(p, k, false); };
    else if (name == QLatin1String("grid"))
        drawing = drawGrid;
    else if (name == QLatin1String("resetOff"))
        drawing = drawReset;
    else if (name == QLatin1String("axis"))
        drawing = drawAxis;
    else
        return {};
    QIcon icon;
    for (int side : {16, 18, 32, 36})
        icon.addPixmap(render(drawing, inks, side));
    made->insert(key, icon);
    return icon;
}

} // namespace quorvel
