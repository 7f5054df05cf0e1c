#pragma once

// A table view with wrap-around keyboard navigation, function-key shortcuts, and row
// moves and deletion that it asks of its delegate:
//   F9 next row, F8 previous row, F11 first row, F10 last row (each wrapping around);
//   down/up arrow wrap from the last row to the first and back;
//   shift- or control-down/up arrow ask the delegate to move the selected row;
//   Delete and Backspace ask the delegate to delete the selected row when the table is
//   deletable; Enter on the keypad edits the first column of the selected row.
// In a cell being edited, Tab and Shift+Tab commit it and edit the next (previous) editable
// cell of the row, from its last cell the first of the next row, as spreadsheets do; a cell
// whose value is refused is edited again, its text selected. So do they right after Return
// took a cell's typing, the row being typed in. Otherwise outside an edit, and with Control
// also from an edit, Tab and Shift+Tab leave the table. The arrows move between
// cells, and the current cell shows a frame of its own inside the highlighted row.
// Copy (Ctrl+C, and the Edit menu's Copy while the table has the keyboard: the table answers
// the copy: action first) puts the selected cells on the clipboard as a program reads them
// back: columns apart by tabs, rows by line ends, numbers with '.' (kCopyTextRole) whatever the
// decimal mark the cells show; the delegate may add a format of the application's own.
// The table never changes its rows itself; the delegate changes its data, the selection
// and the display. Only a delegate that implements MyTableViewDelegate is asked.

#include "platform/Responder.h"

#include <QPointer>
#include <QTableView>

#include <optional>
#include <utility>

namespace quorvel {

// The role under which a table's model gives a cell's text with '.' for its numbers, as the
// clipboard takes it; a model without it is copied as it shows.
inline constexpr int kCopyTextRole = Qt::UserRole + 0x7f00;

class MyTableView;
struct PasteboardContents;

class MyTableViewDelegate {
public:
    virtual ~MyTableViewDelegate() = default;
    virtual void tableViewShiftDownSelectedRow(MyTableView* tableView) = 0;
    virtual void tableViewShiftUpSelectedRow(MyTableView* tableView) = 0;
    virtual void tableViewDeleteSelectedRow(MyTableView* tableView) = 0;
    // Adds to the text of the table's copied cells what the selected rows are in a format of
    // the application's own; nothing by default.
    virtual void tableViewWillCopy(MyTableView* /*tableView*/, PasteboardContents& /*contents*/) {}
};

class MyTableView : public QTableView, public Responder {
    Q_OBJECT
public:
    explicit MyTableView(QWidget* parent = nullptr);

    // The object that owns the rows; asked only when it implements MyTableViewDelegate.
    void setDelegate(QObject* delegate) { mDelegate = delegate; }
    QObject* delegate() const { return mDelegate; }

    void setDeletable(bool deletable) { _isDeletable = deletable; }
    bool isDeletable() const { return _isDeletable; }

    // Makes every column as wide as its title and cells, the last one also filling what is
    // left, so that no name or number is cut short; a table narrower than its columns scrolls.
    // A cell shows at most its text's first 400 characters (a longer text ends in an ellipsis
    // and shows in the cell's tooltip), so the sizing takes a bounded time whatever the text.
    void sizeColumnsToContents();
    // Makes the table at least high enough for its header and that many rows, above the
    // horizontal scroll bar it may show.
    void setMinimumVisibleRows(int rows);

    // Makes every column editable or read-only.
    void setEditable(bool editable);
    bool isEditable() const { return mEditable; }

    // The row of the current selection (the current row when it is selected, otherwise
    // the last selected row), -1 when no row is selected.
    int selectedRow() const;
    // The selected row when it is one of the first count rows of the data behind the table
    // (a table may show rows its data no longer holds), -1 otherwise.
    int selectedRowWithin(int count) const;
    // Replaces the selection by the row and scrolls it into view.
    void selectRowAndScroll(int row);
    // A negative row clears the selection.
    void selectRowOrNone(int row);

    // Whether a cell is selected or current, which Copy would take.
    bool hasCellsToCopy() const;
    // Puts the selected cells (the current one when none is selected) on the clipboard.
    void copySelectedCells();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);  // true when the key is fully handled here
    QModelIndexList cellsToCopy() const;
    int rowCount() const;
    // The editable cell after (before) the cell in reading order, wrapping around the table.
    QModelIndex nextEditableCell(const QModelIndex& cell, bool forward) const;
    // Edits the editable cell after (before) the cell, selecting its row.
    void editCellAfter(const QModelIndex& cell, bool forward);
    void leaveTable(bool forward);
    MyTableViewDelegate* rowDelegate() const;

    QPointer<QObject> mDelegate;
    bool _isDeletable = false;
    bool mEditable = true;
    EditTriggers mEditTriggers;
    bool mCommitRefused = false;  // the last commit showed an alert: the value was not taken
    // The cell whose typing Return took last, until the keyboard does anything else: Tab goes
    // on from it to the next cell of the row being typed.
    std::optional<std::pair<int, int>> mCellTakenByReturn;
};

} // namespace quorvel
