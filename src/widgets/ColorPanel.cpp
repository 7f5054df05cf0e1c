/*
 * Keeps one colour dialog for the whole application, made on first use by dialog(). orderFront and
 * setTarget name the widget and callback that receive its changes, and colorChanged passes each
 * new current colour to that callback. Changes are not passed on while setColor is setting the
 * colour or once the receiver is gone.
 */
#include "widgets/ColorPanel.h"

#include "platform/ColorConversion.h"

#include <QColorDialog>
#include <QWidget>

namespace quorvel {

ColorPanel& ColorPanel::shared()
{
    static ColorPanel* const panel = new ColorPanel; // lives as long as the application
    return *panel;
}

QColorDialog* ColorPanel::dialog()
{
    if (!mDialog) {
        mDialog = new QColorDialog;
        mDialog->setObjectName(QStringLiteral("ColorPanel"));
        mDialog->setWindowTitle(tr("Colors"));
        // With no buttons there is no OK or Cancel, so every change reaches the receiver at once
        // through currentColorChanged.
        mDialog->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        connect(mDialog, &QColorDialog::currentColorChanged, this, &ColorPanel::colorChanged);
    }
    return mDialog;
}

bool ColorPanel::isVisible() const
{
    return mDialog && mDialog->isVisible();
}

Color ColorPanel::color() const
{
    // Before the dialog is made, the colour reported is white.
    return mDialog ? colorFromQColor(mDialog->currentColor()) : Color::white();
}

void ColorPanel::setColor(const Color& color)
{
    // setCurrentColor emits currentColorChanged during the call, and this flag makes colorChanged
    // drop that change rather than send it to the receiver.
    mSettingColor = true;
    dialog()->setCurrentColor(toQColor(color));
    mSettingColor = false;
}

void ColorPanel::setTarget(QWidget* receiver, ChangeColor changeColor)
{
    mReceiver = receiver;
    mChangeColor = std::move(changeColor);
}

void ColorPanel::releaseTarget(const QWidget* receiver)
{
    if (mReceiver == receiver) {
        mReceiver = nullptr;
        mChangeColor = nullptr;
    }
}

void ColorPanel::orderFront(QWidget* receiver, ChangeColor changeColor)
{
    setTarget(receiver, std::move(changeColor));
    QColorDialog* panel = dialog();
    // A child of the receiver's window stays usable while that window is modal.
    QWidget* owner = receiver ? receiver->window() : nullptr;
    if (panel->parentWidget() != owner) {
        // Reparenting hides a widget, so its visibility is noted first and restored afterwards.
        const bool wasVisible = panel->isVisible();
        panel->setParent(owner, Qt::Tool);
        if (wasVisible)
            panel->show();
    }
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void ColorPanel::close()
{
    if (mDialog)
        mDialog->hide();
}

void ColorPanel::colorChanged()
{
    // mReceiver is a QPointer, so it reads null once the receiver is destroyed, and the change
    // goes nowhere.
    if (mSettingColor || !mReceiver || !mChangeColor)
        return;
    mChangeColor(color());
}

} // namespace quorvel
