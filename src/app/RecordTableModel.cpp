#include "app/RecordTableModel.h"

#include "records/RecordKinds.h"
#include "widgets/MyTableView.h"
#include "widgets/NumberFields.h"

#include <QColor>

#include <cmath>
#include <optional>

namespace quorvel {

namespace {
const QColor kMarkedRowColour(255, 205, 205);  // a pale red behind a row to correct
}  // namespace

RecordTableModel::RecordTableModel(QList<Column> columns, DataSource source, QObject* parent)
    : QAbstractTableModel(parent), mColumns(std::move(columns)), mSource(std::move(source))
{
}

void RecordTableModel::reload()
{
    // The same rows re-read in place: a cell being edited, the current cell and the selection
    // stay as they are, so that a committed cell leaves the keyboard where it was.
    const int rows = mSource.numberOfRows();
    if (rows == mShownRows) {
        if (rows > 0)
            emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    mShownRows = rows;
    endResetModel();
}

int RecordTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : mSource.numberOfRows();
}

int RecordTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(mColumns.size());
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if ((role == Qt::BackgroundRole || role == Qt::ToolTipRole) && mSource.rowProblem)
        if (const std::optional<QString> problem = mSource.rowProblem(index.row()))
            return role == Qt::ToolTipRole ? QVariant(*problem) : QVariant(kMarkedRowColour);
    return cellData(mSource.objectValue(keyOfColumn(index.column()), index.row()), role);
}

bool RecordTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() < 0)
        return false;
    mSource.setObjectValue(valueOfTypedText(value.toString()), keyOfColumn(index.column()), index.row());
    return true;
}

Qt::ItemFlags RecordTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && mColumns.value(index.column()).editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return mColumns.value(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Value valueOfTypedText(const QString& text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (ok)
        return Value(number);
    // Typed with the user's decimal mark.
    const std::optional<double> typed = numberOfTypedText(text);
    return typed ? Value(*typed) : Value(text);
}

namespace {
bool isMeasuredNumber(const Value& value)
{
    return value.isDouble() || value.isNotANumber();
}
}  // namespace

QString cellCopyText(const Value& value)
{
    return isMeasuredNumber(value) ? readableNumber(value.toDouble()) : value.toString();
}

QString cellDisplayText(const Value& value)
{
    return isMeasuredNumber(value) ? localeNumberText(cellCopyText(value)) : value.toString();
}

QString cellEditText(const Value& value)
{
    if (value.isNotANumber() || (value.isDouble() && !std::isfinite(value.toDouble())))
        return QString();
    return value.isDouble() ? localeNumberText(value.toString()) : value.toString();
}

QVariant cellToolTip(const Value& value)
{
    if (!isMeasuredNumber(value))
        return {};
    const QString exact = localeNumberText(exactNumber(value.toDouble()));
    return exact == cellDisplayText(value) ? QVariant() : QVariant(exact);
}

QVariant cellData(const Value& value, int role)
{
    switch (role) {
    case Qt::DisplayRole: return cellDisplayText(value);
    case kCopyTextRole: return cellCopyText(value);
    case Qt::EditRole: return cellEditText(value);
    case Qt::ToolTipRole: return cellToolTip(value);
    default: return {};
    }
}

}  // namespace quorvel
