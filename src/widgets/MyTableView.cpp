#include "widgets/MyTableView.h"

#include "widgets/BoundedTextDelegate.h"
#include "widgets/TableKeys.h"

#include "platform/ActionNames.h"
#include "platform/AlertService.h"
#include "platform/Pasteboard.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace quorvel {

MyTableView::MyTableView(QWidget* parent)
    : QTableView(parent), mEditTriggers(editTriggers())
{
    setSelectionBehavior(SelectRows);
    setTabKeyNavigation(false);
    setItemDelegate(new BoundedTextDelegate(this));
    answerActions({{actionname::copy, [this](QAction*) { return hasCellsToCopy(); },
                    [this](QObject*) { copySelectedCells(); }}});
}

void MyTableView::sizeColumnsToContents()
{
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void MyTableView::setMinimumVisibleRows(int rows)
{
    const int scrollBar =
        horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : horizontalScrollBar()->sizeHint().height();
    setMinimumHeight(horizontalHeader()->sizeHint().height() + rows * verticalHeader()->defaultSectionSize() + scrollBar
                     + 2 * frameWidth());
}

void MyTableView::setEditable(bool editable)
{
    mEditable = editable;
    setEditTriggers(editable ? mEditTriggers : NoEditTriggers);
}

int MyTableView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int MyTableView::selectedRowWithin(int count) const
{
    const int row = selectedRow();
    return row >= 0 && row < count ? row : -1;
}

int MyTableView::selectedRow() const
{
    const QItemSelectionModel* selection = selectionModel();
    if (!selection || rowCount() == 0)
        return -1;
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && selection->isSelected(current))
        return current.row();
    const QModelIndexList selected = selection->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.last().row();
}

void MyTableView::selectRowAndScroll(int row)
{
    const QModelIndex index = model()->index(row, 0, rootIndex());
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void MyTableView::selectRowOrNone(int row)
{
    if (row < 0)
        clearSelection();
    else
        selectRowAndScroll(row);
}

void MyTableView::commitData(QWidget* editor)
{
    const int alertsBefore = alertsShown();
    QTableView::commitData(editor);
    mCommitRefused = alertsShown() != alertsBefore;
}

void MyTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const QModelIndex edited = currentIndex();
    const bool refused = std::exchange(mCommitRefused, false);
    const bool moving = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    QTableView::closeEditor(editor, refused || moving ? QAbstractItemDelegate::NoHint : hint);
    mCellTakenByReturn.reset();
    if (refused && edited.isValid()) {
        // The cell shows the record's value again, selected: the next typing replaces it.
        setFocus(Qt::OtherFocusReason);
        edit(edited);
        return;
    }
    if (!moving) {
        // Return (or Enter) took the typing: the row may be typed on with Tab.
        if (hint == QAbstractItemDelegate::SubmitModelCache && edited.isValid() && hasFocus())
            mCellTakenByReturn = std::pair{edited.row(), edited.column()};
        return;
    }
    const bool forward = hint == QAbstractItemDelegate::EditNextItem;
    if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) {
        leaveTable(forward);
        return;
    }
    // From the table itself: rows reloaded by the commit may have sent the focus on already.
    setFocus(Qt::OtherFocusReason);
    editCellAfter(edited, forward);
}

void MyTableView::editCellAfter(const QModelIndex& cell, bool forward)
{
    const QModelIndex next = nextEditableCell(cell, forward);
    if (!next.isValid())
        return;
    if (next.row() != cell.row())
        selectRowAndScroll(next.row());
    selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
    edit(next);
}

bool MyTableView::focusNextPrevChild(bool next)
{
    // Tab or Shift+Tab right after Return took a cell goes on along the row being typed.
    const std::optional<std::pair<int, int>> taken = std::exchange(mCellTakenByReturn, std::nullopt);
    const QModelIndex current = currentIndex();
    if (taken && hasFocus() && state() != EditingState && current.isValid()
        && *taken == std::pair{current.row(), current.column()}) {
        editCellAfter(current, next);
        return true;
    }
    return QTableView::focusNextPrevChild(next);
}

void MyTableView::focusOutEvent(QFocusEvent* event)
{
    mCellTakenByReturn.reset();
    QTableView::focusOutEvent(event);
}

void MyTableView::mousePressEvent(QMouseEvent* event)
{
    mCellTakenByReturn.reset();
    QTableView::mousePressEvent(event);
}

QModelIndex MyTableView::nextEditableCell(const QModelIndex& cell, bool forward) const
{
    if (!cell.isValid() || !model() || !mEditable)
        return {};
    const int columns = model()->columnCount(rootIndex());
    const int cells = rowCount() * columns;
    const int step = forward ? 1 : -1;
    int at = cell.row() * columns + cell.column();
    for (int visited = 1; visited < cells; ++visited) {
        at = (at + step + cells) % cells;
        const QModelIndex candidate = model()->index(at / columns, at % columns, rootIndex());
        if (!isColumnHidden(candidate.column()) && (candidate.flags() & Qt::ItemIsEditable))
            return candidate;
    }
    return {};
}

void MyTableView::leaveTable(bool forward)
{
    mCellTakenByReturn.reset();
    setFocus(Qt::OtherFocusReason);
    focusNextPrevChild(forward);
}

void MyTableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !hasFocus())
        return;
    // Drawn in the colour of the text on the row's highlight, so that it shows on a selected row.
    const bool selected = selectionModel() && selectionModel()->isSelected(current);
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Highlight), 2));
    painter.drawRect(visualRect(current).adjusted(1, 1, -1, -1));
}

MyTableViewDelegate* MyTableView::rowDelegate() const
{
    return dynamic_cast<MyTableViewDelegate*>(mDelegate.data());
}

void MyTableView::keyPressEvent(QKeyEvent* event)
{
    mCellTakenByReturn.reset();  // any other key ends the row being typed

    if (event->matches(QKeySequence::Copy)) {
        copySelectedCells();
        event->accept();
        return;
    }
    if (handleKey(event))
        event->accept();
    else
        QTableView::keyPressEvent(event);
}

QModelIndexList MyTableView::cellsToCopy() const
{
    if (!model() || !selectionModel())
        return {};
    QModelIndexList cells = selectionModel()->selectedIndexes();
    if (cells.isEmpty() && currentIndex().isValid())
        cells.append(currentIndex());
    cells.removeIf([this](const QModelIndex& cell) { return isColumnHidden(cell.column()); });
    std::sort(cells.begin(), cells.end());  // by row, then by column
    return cells;
}

bool MyTableView::hasCellsToCopy() const
{
    return !cellsToCopy().isEmpty();
}

void MyTableView::copySelectedCells()
{
    const QModelIndexList cells = cellsToCopy();
    if (cells.isEmpty())
        return;
    PasteboardContents contents;
    int row = cells.first().row();
    bool firstOfRow = true;
    for (const QModelIndex& cell : cells) {
        if (cell.row() != row) {
            contents.text += QLatin1Char('\n');
            row = cell.row();
            firstOfRow = true;
        }
        if (!firstOfRow)
            contents.text += QLatin1Char('\t');
        firstOfRow = false;
        const QVariant copied = cell.data(kCopyTextRole);
        contents.text += copied.isValid() ? copied.toString() : cell.data(Qt::DisplayRole).toString();
    }
    if (MyTableViewDelegate* delegate = rowDelegate())
        delegate->tableViewWillCopy(this, contents);
    Pasteboard::setContents(contents);
}

bool MyTableView::handleKey(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && (event->modifiers() & Qt::ControlModifier)) {
        leaveTable(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return true;
    }
    const TableKey key = tableKey(*event);
    if (key == TableKey::Other)
        return false;

    // Without rows there is nothing to select, move, delete or edit.
    const int count = rowCount();
    if (count == 0)
        return true;
    const int last = count - 1;
    const int row = selectedRow();
    MyTableViewDelegate* delegate = rowDelegate();

    switch (key) {
    case TableKey::NextRow:
        selectRowAndScroll(row < 0 || row >= last ? 0 : row + 1);
        return true;
    case TableKey::PreviousRow:
        selectRowAndScroll(row <= 0 ? last : row - 1);
        return true;
    case TableKey::FirstRow:
        selectRowAndScroll(0);
        return true;
    case TableKey::LastRow:
        selectRowAndScroll(last);
        return true;
    case TableKey::Down:
        if (hasShiftOrControl(*event)) {
            if (!delegate)
                return false;
            if (row >= 0)
                delegate->tableViewShiftDownSelectedRow(this);
            return true;
        }
        if (row != last)
            return false;
        selectRowAndScroll(0);
        return true;
    case TableKey::Up:
        if (hasShiftOrControl(*event)) {
            if (delegate && row >= 0)
                delegate->tableViewShiftUpSelectedRow(this);
            return true;
        }
        if (row != 0)
            return false;
        selectRowAndScroll(last);
        return true;
    case TableKey::Delete:
        if (_isDeletable && delegate && row >= 0)
            delegate->tableViewDeleteSelectedRow(this);
        return false;
    case TableKey::KeypadEnter:
        if (row >= 0 && mEditable)
            edit(model()->index(row, 0, rootIndex()));
        return true;
    case TableKey::Other:
        break;
    }
    return false;
}

} // namespace quorvel
