#include "plot/CPointSettingsWindow.h"

#include "plot/CGraphObject.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace quorvel {

namespace {

// A swatch of the marker of `code`, as a plot draws it, in the text colour of the palette
// (light on a dark theme).
QIcon markerIcon(MarkerCode code, const QPalette& palette)
{
    const QColor ink = palette.color(QPalette::Active, QPalette::Text);
    constexpr int side = 16;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Marker outlines are built with y growing upward.
    painter.setTransform(QTransform(1, 0, 0, -1, 0, side));
    const QPainterPath marker = CGraphObject::constructPoint0(code, 5.0f, 5.0f, side / 2.0f, side / 2.0f);
    if (isFilledMarker(code))
        painter.fillPath(marker, ink);
    else
        painter.strokePath(marker, QPen(ink, 1.3));
    return QIcon(pixmap);
}

const char* const kMarkerNames[CPointSettingsWindow::kMarkerTypeCount] = {
    "Filled circle",        "Circle",      "Filled square", "Square",        "Plus",           "Cross",
    "Filled triangle up",   "Filled triangle down", "Triangle up", "Triangle down", "Filled diamond", "Diamond"};

// Item i of the marker shape pop-up stands for marker code i + 1.
MarkerCode markerCodeOfItem(int item)
{
    return markerCodeFromNumber(item + 1);
}

int itemOfMarkerCode(MarkerCode code)
{
    return code_number(code) - 1;
}

// The marker shapes' choice, whose opened list is as wide as its longest name in the font a
// desktop gives lists of choices, which may be larger than the panel's: no name is cut there.
class MarkerShapeMenu : public QComboBox
{
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        view()->setMinimumWidth(widestItemWidth());
        QComboBox::showPopup();
    }

private:
    int widestItemWidth() const
    {
        const QFontMetrics listFont(QApplication::font("QComboMenuItem"));
        const QFontMetrics ownFont(view()->font());
        int widest = 0;
        for (int item = 0; item < count(); ++item)
            widest = std::max({widest, listFont.horizontalAdvance(itemText(item)), ownFont.horizontalAdvance(itemText(item))});
        // Beside the marker, with the margins and spacing a list draws around an item.
        return widest + iconSize().width() + 2 * std::max(listFont.height(), ownFont.height());
    }
};

} // namespace

CPointSettingsWindow* CPointSettingsWindow::sharedPointsSettingsCtroller()
{
    static CPointSettingsWindow* const gPointsSettingsCtroller = new CPointSettingsWindow;
    return gPointsSettingsCtroller;
}

CPointSettingsWindow::CPointSettingsWindow()
    : SettingsPanelController(QStringLiteral("CPointsSettingsPanel"), tr("Marker Settings"), QString())
{
}

void CPointSettingsWindow::buildControls(QGridLayout* grid)
{
    QWidget* panel = grid->parentWidget();
    mSizeMenu = new QComboBox(panel);
    mSizeMenu->setObjectName(QStringLiteral("mSizeMenu"));
    for (int size = 1; size <= kSizeCount; ++size)
        mSizeMenu->addItem(QString::number(size));
    mMarkerTypeMenu = new MarkerShapeMenu(panel);
    mMarkerTypeMenu->setObjectName(QStringLiteral("mMarkerTypeMenu"));
    // As wide as its longest name: "Filled triangle down" shows whole.
    mMarkerTypeMenu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (int item = 0; item < kMarkerTypeCount; ++item)
        mMarkerTypeMenu->addItem(markerIcon(markerCodeOfItem(item), mMarkerTypeMenu->palette()), tr(kMarkerNames[item]));

    grid->addWidget(new QLabel(tr("Size:"), panel), 0, 0);
    grid->addWidget(mSizeMenu, 0, 1);
    grid->addWidget(new QLabel(tr("Marker:"), panel), 1, 0);
    grid->addWidget(mMarkerTypeMenu, 1, 1);
    connect(mSizeMenu, &QComboBox::activated, this, [this] { onChangeMarkerSize(mSizeMenu); });
    connect(mMarkerTypeMenu, &QComboBox::activated, this, [this] { onChangeMarkerType(mMarkerTypeMenu); });
}

void CPointSettingsWindow::setGraphObject(CGraphObject* object)
{
    mGraphObject = object;
    if (!object)
        return;
    mOldMarkerType = object->selector();
    mOldToolSizeFactor = object->getToolSizeFactor();
    window();
    for (int k = 1; k <= kSizeCount; ++k)
        if (mOldToolSizeFactor == static_cast<float>(k))
            mSizeMenu->setCurrentIndex(k - 1);
    mMarkerTypeMenu->setCurrentIndex(itemOfMarkerCode(mOldMarkerType));
    rememberColor(*object);
}

void CPointSettingsWindow::onChangeMarkerSize(QObject*)
{
    const int item = mSizeMenu->currentIndex();
    const bool listed = item >= 0 && item < kSizeCount;
    if (mGraphObject)
        mGraphObject->setToolSizeFactor(listed ? static_cast<float>(item + 1) : 1.0f);
    redraw();
}

void CPointSettingsWindow::onChangeMarkerType(QObject*)
{
    if (mGraphObject)
        mGraphObject->setSelector(markerCodeOfItem(mMarkerTypeMenu->currentIndex()));
    redraw();
}

void CPointSettingsWindow::onCancelButton(QObject*)
{
    if (mGraphObject) {
        mGraphObject->setToolSizeFactor(mOldToolSizeFactor);
        restoreColor(*mGraphObject);
        mGraphObject->setSelector(mOldMarkerType);
    }
    redraw();
    endSession();
}

} // namespace quorvel
