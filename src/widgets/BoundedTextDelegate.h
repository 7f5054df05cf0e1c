#pragma once
// The item delegate of the application's tables and outlines: it draws and measures at most
// the first kShownCharacters of a cell's text, the rest as an ellipsis, so that sizing the
// columns to their contents takes a time bounded by the rows whatever the texts (a column is
// never wider than that text); the tooltip of a cut cell shows its text, up to
// kToolTipCharacters.

#include <QStyledItemDelegate>

namespace quorvel {

class BoundedTextDelegate : public QStyledItemDelegate
{
public:
    static constexpr qsizetype kShownCharacters = 400;
    static constexpr qsizetype kToolTipCharacters = 4000;

    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace quorvel
