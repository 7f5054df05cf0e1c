#include "platform/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QToolButton>

namespace quorvel {

namespace {

// "&Temperature (°C):" reads "Temperature (°C)".
QString labelText(const QLabel* label)
{
    QString text = label->text();
    if (Qt::mightBeRichText(text))
        text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// The layout holding the widget, searched from its parent's layout down.
QLayout* layoutHolding(QLayout* layout, const QWidget* widget, int* index)
{
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) {
            *index = i;
            return layout;
        }
        if (QLayout* found = layoutHolding(item->layout(), widget, index))
            return found;
    }
    return nullptr;
}

// A label shown with text, not already another control's buddy.
QLabel* freeLabel(QLayoutItem* item)
{
    auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    return label && !label->buddy() && !labelText(label).isEmpty() ? label : nullptr;
}

// The label its layout places before the widget: a form's label of the field, the cell to the
// left in a grid's row (or above it), the item before it in a box.
QLabel* labelBeside(const QWidget* widget)
{
    QWidget* parent = widget->parentWidget();
    int index = -1;
    QLayout* layout = parent ? layoutHolding(parent->layout(), widget, &index) : nullptr;
    if (!layout)
        return nullptr;
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        auto* label = qobject_cast<QLabel*>(form->labelForField(const_cast<QWidget*>(widget)));
        return label && !label->buddy() ? label : nullptr;
    }
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        if (QLabel* left = column > 0 ? freeLabel(grid->itemAtPosition(row, column - 1)) : nullptr)
            return left;
        return row > 0 ? freeLabel(grid->itemAtPosition(row - 1, column)) : nullptr;
    }
    return index > 0 ? freeLabel(layout->itemAt(index - 1)) : nullptr;
}

// "mTsatEditField0" reads "tsat edit field 0".
QString wordsOfObjectName(QString name)
{
    if (name.size() > 1 && name[0] == QLatin1Char('m') && name[1].isUpper())
        name.remove(0, 1);
    name.replace(QRegularExpression(QStringLiteral("([a-z])([A-Z0-9])")), QStringLiteral("\\1 \\2"));
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    return name.simplified().toLower();
}

QString ownText(const QWidget* control)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        QString text = button->text();
        return text.remove(QRegularExpression(QStringLiteral("&(?!&)"))).simplified();
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(control))
        return field->placeholderText();
    return {};
}

// An arrow button stepping the value of the widget it is part of: named after that widget.
QString arrowButtonName(const QWidget* control)
{
    const auto* button = qobject_cast<const QToolButton*>(control);
    if (!button || button->arrowType() == Qt::NoArrow || !button->text().isEmpty())
        return {};
    const QWidget* owner = button->parentWidget();
    QString ownerName = owner ? owner->accessibleName() : QString();
    if (ownerName.isEmpty() && owner)
        if (const QLabel* label = labelBeside(owner))
            ownerName = labelText(label);
    if (ownerName.isEmpty() && owner)
        ownerName = wordsOfObjectName(owner->objectName());
    const QString direction = button->arrowType() == Qt::UpArrow || button->arrowType() == Qt::RightArrow
                                  ? QObject::tr("step up") : QObject::tr("step down");
    return ownerName.isEmpty() ? direction : ownerName + QLatin1Char(' ') + direction;
}

void nameControl(QWidget* control);

// An editable combo box's own field is named as the combo box.
void nameComboField(QComboBox* combo)
{
    nameControl(combo);
    if (QLineEdit* field = combo->lineEdit(); field && field->accessibleName().isEmpty())
        field->setAccessibleName(combo->accessibleName());
}

void nameControl(QWidget* control)
{
    if (auto* field = qobject_cast<QLineEdit*>(control))
        if (auto* combo = qobject_cast<QComboBox*>(field->parentWidget()))
            return nameComboField(combo);
    if (!control->accessibleName().isEmpty())
        return;
    if (const QString arrow = arrowButtonName(control); !arrow.isEmpty()) {
        control->setAccessibleName(arrow);
        return;
    }
    if (QLabel* label = labelBeside(control)) {
        label->setBuddy(control);
        control->setAccessibleName(labelText(label));
        return;
    }
    for (const QString& name : {ownText(control), control->toolTip(), wordsOfObjectName(control->objectName())})
        if (!name.trimmed().isEmpty()) {
            control->setAccessibleName(Qt::mightBeRichText(name) ? QString(name).remove(QRegularExpression(QStringLiteral("<[^>]*>"))).simplified()
                                                                 : name.simplified());
            return;
        }
}

class NameOnShow : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow())
                nameControlsInside(widget);
            else if (isNamedControlKind(widget))
                nameControl(widget);  // a control shown later than its window (a page, a row)
        }
        return false;
    }
};

}  // namespace

bool isNamedControlKind(const QWidget* widget)
{
    // A spin box's own line edit is named with it.
    if (qobject_cast<const QLineEdit*>(widget) && qobject_cast<const QAbstractSpinBox*>(widget->parentWidget()))
        return false;
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget)
           || qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
           || qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QSlider*>(widget)
           || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

void nameControlsInside(QWidget* widget)
{
    for (QWidget* child : widget->findChildren<QWidget*>())
        if (auto* combo = qobject_cast<QComboBox*>(child))
            nameComboField(combo);
        else if (isNamedControlKind(child))
            nameControl(child);
}

void installAccessibleNames()
{
    static NameOnShow naming;
    qApp->installEventFilter(&naming);
}

}  // namespace quorvel
