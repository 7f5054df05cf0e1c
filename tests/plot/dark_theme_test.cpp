// Under a dark desktop theme the plot's tool buttons and the marker panel's swatches are drawn
// in the palette's light ink, never in a fixed dark one that vanishes on the dark ground; the
// marker names show whole. Each image is also written to dark_theme_*.png to be looked at.
#include "support/ProbeView.h"

#include "plot/CDrawPlotView.h"
#include "plot/CPointSettingsWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace quorvel;

namespace {

double luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The image laid over the ground, and the highest contrast any of its pixels has with it.
double strongestContrast(const QImage& image, const QColor& ground, const QString& name)
{
    QImage shown(image.size(), QImage::Format_RGB32);
    shown.fill(ground);
    QPainter(&shown).drawImage(0, 0, image);
    shown.save(QStringLiteral("dark_theme_%1.png").arg(name));
    double strongest = 1;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            strongest = std::max(strongest, contrast(shown.pixelColor(x, y), ground));
    return strongest;
}

QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(40, 42, 46));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 31, 34));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    dark.setColor(QPalette::Button, QColor(52, 54, 58));
    dark.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    dark.setColor(QPalette::Highlight, QColor(61, 142, 230));
    return dark;
}

// Readable text is at 4.5:1 at least; the lines of an icon at 3:1.
constexpr double kIconContrast = 3.0;

}  // namespace

TEST(DarkTheme, ToolButtonsAndMarkerSwatchesStandOutAndMarkerNamesShowWhole)
{
    QApplication::setPalette(darkPalette());

    CDrawPlotView frame;
    frame.setPlotView(std::make_unique<quorvel::test::ProbeView>());
    frame.installButtons();
    for (QToolButton* button : {frame.zoomInButton(), frame.zoomOutButton(), frame.gridButton(), frame.resetButton(),
                                frame.axisButton()}) {
        const QImage image = button->icon().pixmap(36, 36).toImage();
        const QColor ground = button->palette().color(QPalette::Button);
        EXPECT_GE(strongestContrast(image, ground, button->objectName().isEmpty() ? button->toolTip().left(8) : button->objectName()),
                  kIconContrast)
            << button->toolTip().toStdString();
    }

    CPointSettingsWindow* panel = CPointSettingsWindow::sharedPointsSettingsCtroller();
    QComboBox* markers = panel->markerTypeMenu();
    const QColor ground = markers->palette().color(QPalette::Base);
    for (int item = 0; item < markers->count(); ++item) {
        const QImage swatch = markers->itemIcon(item).pixmap(16, 16).toImage();
        EXPECT_GE(strongestContrast(swatch, ground, QStringLiteral("marker%1").arg(item)), kIconContrast)
            << markers->itemText(item).toStdString();
    }

    panel->window()->show();  // laid out as the user sees it
    QApplication::processEvents();
    panel->window()->grab().save(QStringLiteral("dark_theme_marker_panel.png"));
    QStyleOptionComboBox option;
    option.initFrom(markers);
    option.rect = QRect(QPoint(), markers->size());
    const QRect field = markers->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, markers);
    for (int item = 0; item < markers->count(); ++item) {
        const int needed = markers->iconSize().width() + 4 + markers->fontMetrics().horizontalAdvance(markers->itemText(item));
        EXPECT_GE(field.width(), needed) << markers->itemText(item).toStdString() << " is cut";
    }
}
