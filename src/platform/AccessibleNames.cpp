#include "platform/AccessibleNames.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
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

// The label its window's layout code made the widget's buddy.
QLabel* buddyLabelOf(const QWidget* widget)
{
    for (QLabel* label : widget->window()->findChildren<QLabel*>())
        if (label->buddy() == widget && !labelText(label).isEmpty())
            return label;
    return nullptr;
}

QWidget* widgetAt(const QGridLayout& grid, int row, int column)
{
    const QLayoutItem* item = column >= 0 ? grid.itemAtPosition(row, column) : nullptr;
    return item ? item->widget() : nullptr;
}

// Whether the grid's row writes a unit after its controls ("Tc [ ] °C [ ] K [ ] °R": more
// labels than controls other than buttons, the first one the row's title) rather than a
// label before each ("GOR [ ] C7+ % [ ]").
bool rowWritesUnits(const QGridLayout& grid, int row)
{
    int labels = 0, controls = 0;
    for (int column = 0; column < grid.columnCount(); ++column) {
        QWidget* cell = widgetAt(grid, row, column);
        if (!cell || (column > 0 && widgetAt(grid, row, column - 1) == cell))
            continue;  // a cell spanning columns counts once
        if (qobject_cast<QLabel*>(cell))
            ++labels;
        else if (!qobject_cast<QAbstractButton*>(cell))
            ++controls;
    }
    return labels > controls && qobject_cast<QLabel*>(widgetAt(grid, row, 0));
}

// What a layout places beside a widget for its name: the label that names it and the unit
// written after it (either may be missing).
struct LayoutLabels
{
    QLabel* label = nullptr;
    QLabel* unit = nullptr;
};

LayoutLabels gridLabels(const QGridLayout& grid, int index)
{
    int row = 0, column = 0, rows = 0, columns = 0;
    grid.getItemPosition(index, &row, &column, &rows, &columns);
    if (rowWritesUnits(grid, row)) {
        auto* title = column > 0 ? qobject_cast<QLabel*>(widgetAt(grid, row, 0)) : nullptr;
        return {title, freeLabel(grid.itemAtPosition(row, column + columns))};
    }
    if (QLabel* left = column > 0 ? freeLabel(grid.itemAtPosition(row, column - 1)) : nullptr)
        return {left};
    return {row > 0 ? freeLabel(grid.itemAtPosition(row - 1, column)) : nullptr};
}

// The labels its layout places beside the widget: a form's label of the field; in a grid's
// row the cell to the left (or above it), or in a row that writes units the row's title and
// the unit after the widget; the item before it in a box. A widget alone in a plain box (a
// field with its stepper) is placed by where the box is.
LayoutLabels labelsBeside(const QWidget* widget)
{
    for (int level = 0; level < 2 && widget; ++level) {
        QWidget* parent = widget->parentWidget();
        int index = -1;
        QLayout* layout = parent ? layoutHolding(parent->layout(), widget, &index) : nullptr;
        if (!layout)
            return {};
        if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            auto* label = qobject_cast<QLabel*>(form->labelForField(const_cast<QWidget*>(widget)));
            return {label && (!label->buddy() || label->buddy() == widget) ? label : nullptr};
        }
        if (auto* grid = qobject_cast<QGridLayout*>(layout))
            return gridLabels(*grid, index);
        if (QLabel* before = index > 0 ? freeLabel(layout->itemAt(index - 1)) : nullptr)
            return {before};
        const bool plainBox = QString::fromLatin1(parent->metaObject()->className()) == QLatin1String("QWidget");
        if (index != 0 || !plainBox || parent->isWindow())
            return {};
        widget = parent;
    }
    return {};
}

// "Tc" and "K" read "Tc (K)".
QString withUnit(const QString& name, const QLabel* unit)
{
    return unit ? QStringLiteral("%1 (%2)").arg(name, labelText(unit)) : name;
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
void nameControl(QWidget* control);

// The text field its layout places just before the widget (the field a stepper steps).
QLineEdit* fieldBefore(const QWidget* widget)
{
    QWidget* parent = widget->parentWidget();
    int index = -1;
    QLayout* layout = parent ? layoutHolding(parent->layout(), widget, &index) : nullptr;
    if (!layout)
        return nullptr;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        return qobject_cast<QLineEdit*>(widgetAt(*grid, row, column - 1));
    }
    return index > 0 ? qobject_cast<QLineEdit*>(layout->itemAt(index - 1)->widget()) : nullptr;
}

QString arrowButtonName(const QWidget* control)
{
    const auto* button = qobject_cast<const QToolButton*>(control);
    if (!button || button->arrowType() == Qt::NoArrow || !button->text().isEmpty())
        return {};
    const QWidget* owner = button->parentWidget();
    QString ownerName = owner ? owner->accessibleName() : QString();
    if (ownerName.isEmpty() && owner)
        if (const QLabel* label = labelsBeside(owner).label)
            ownerName = withUnit(labelText(label), labelsBeside(owner).unit);
    if (QLineEdit* stepped = ownerName.isEmpty() && owner ? fieldBefore(owner) : nullptr) {
        nameControl(stepped);
        ownerName = stepped->accessibleName();
    }
    if (ownerName.isEmpty() && owner)
        ownerName = wordsOfObjectName(owner->objectName());
    const QString direction = button->arrowType() == Qt::UpArrow || button->arrowType() == Qt::RightArrow
                                  ? QObject::tr("step up") : QObject::tr("step down");
    return ownerName.isEmpty() ? direction : ownerName + QLatin1Char(' ') + direction;
}

// An editable combo box's own field is named as the combo box.
void nameComboField(QComboBox* combo)
{
    nameControl(combo);
    if (QLineEdit* field = combo->lineEdit(); field && field->accessibleName().isEmpty())
        field->setAccessibleName(combo->accessibleName());
}

// The name of a list, table or text view: the title of the box it fills, else its object
// name less the word "view" ("mInclusionsView" reads "inclusions").
QString viewName(const QWidget* view)
{
    if (const auto* box = qobject_cast<const QGroupBox*>(view->parentWidget()); box && !box->title().isEmpty())
        return QString(box->title()).remove(QRegularExpression(QStringLiteral("&(?!&)"))).simplified();
    QString words = wordsOfObjectName(view->objectName());
    words.remove(QRegularExpression(QStringLiteral("\\bview\\b|\\b\\d+$")));
    words = words.simplified();
    return words.isEmpty() ? words : words.front().toUpper() + words.mid(1);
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
    // A button says what it does on its face.
    if (qobject_cast<QAbstractButton*>(control) && !ownText(control).isEmpty()) {
        control->setAccessibleName(ownText(control));
        return;
    }
    const LayoutLabels beside = labelsBeside(control);
    if (QLabel* label = buddyLabelOf(control)) {
        control->setAccessibleName(withUnit(labelText(label), beside.unit == label ? nullptr : beside.unit));
        return;
    }
    if (beside.label) {
        if (!beside.label->buddy())
            beside.label->setBuddy(control);
        control->setAccessibleName(withUnit(labelText(beside.label), beside.unit));
        return;
    }
    if (beside.unit) {
        control->setAccessibleName(labelText(beside.unit));
        return;
    }
    // A view is named by what it holds, a field by its words, then its tooltip.
    const bool view = qobject_cast<QAbstractItemView*>(control) || qobject_cast<QTextEdit*>(control)
                      || qobject_cast<QPlainTextEdit*>(control);
    const QStringList names = view ? QStringList{viewName(control), control->toolTip()}
                                   : QStringList{ownText(control), control->toolTip(), wordsOfObjectName(control->objectName())};
    for (const QString& name : names)
        if (!name.trimmed().isEmpty()) {
            control->setAccessibleName(Qt::mightBeRichText(name) ? QString(name).remove(QRegularExpression(QStringLiteral("<[^>]*>"))).simplified()
                                                                 : name.simplified());
            return;
        }
}

// A choice as assistive technology meets it: named by its label like any other control, its
// value the item it shows. (Qt's own interface names a choice by its value on X11, leaving
// its label to a relation.)
class NamedChoice : public QAccessibleWidget
{
public:
    explicit NamedChoice(QComboBox* choice) : QAccessibleWidget(choice, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Value)
            return QAccessibleWidget::text(kind);
        return choice()->isEditable() && choice()->lineEdit() ? choice()->lineEdit()->text() : choice()->currentText();
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = choice()->view() && choice()->view()->isVisible();
        state.editable = choice()->isEditable();
        return state;
    }
    QStringList actionNames() const override { return QStringList{showMenuAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction())
            choice()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* choice() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* namedChoiceInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("QComboBox") && object && object->isWidgetType())
        return new NamedChoice(static_cast<QComboBox*>(object));
    return nullptr;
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
    static const bool choicesNamed = [] {
        QAccessible::installFactory(&namedChoiceInterface);
        return true;
    }();
    (void)choicesNamed;
    qApp->installEventFilter(&naming);
}

}  // namespace quorvel
