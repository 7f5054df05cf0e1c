/*
 * A button that paints its colour as a swatch and, when clicked, hands that colour to the shared
 * panel and becomes the panel's target. Each colour the panel then sends updates the swatch and is
 * emitted as colorChanged.
 */
#include "widgets/ColorWell.h"

#include "platform/ColorConversion.h"
#include "widgets/ColorPanel.h"

#include <QPainter>

namespace quorvel {

ColorWell::ColorWell(QWidget* parent) : QPushButton(parent)
{
    setMinimumSize(44, 24);
    connect(this, &QPushButton::clicked, this, &ColorWell::activate);
}

void ColorWell::setColor(const Color& color)
{
    mColor = color;
    update();
}

void ColorWell::activate()
{
    ColorPanel& panel = ColorPanel::shared();
    // Set before orderFront, so the panel shows this colour without sending it back.
    panel.setColor(mColor);
    panel.orderFront(this, [this](const Color& color) {
        setColor(color);
        emit colorChanged(color);
    });
}

void ColorWell::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    const QRect swatch = rect().adjusted(6, 5, -6, -5);
    painter.fillRect(swatch, toQColor(mColor));
    painter.setPen(QColor(90, 90, 90));
    // Shrunk by one pixel so the outline falls inside the filled area.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

} // namespace quorvel
