/*
 * Cuts a cell's drawn text to kShownCharacters plus an ellipsis; a tooltip request on a cut cell
 * shows the text itself, cut again at kToolTipCharacters with its full length, while other events
 * and short texts go to the base delegate.
 */
#include "widgets/BoundedTextDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace quorvel {

bool BoundedTextDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (event->type() != QEvent::ToolTip || text.size() <= kShownCharacters)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // A 5000-character text shows its first 4000, an ellipsis and its count in the locale's digit
    // grouping.
    const QString shown = text.size() <= kToolTipCharacters
                              ? text
                              : QObject::tr("%1\u2026 (%L2 characters)").arg(text.left(kToolTipCharacters)).arg(text.size());
    // The leading <p> makes the tooltip rich text, so long lines wrap; escaping keeps the text's
    // own markup characters literal.
    QToolTip::showText(event->globalPos(), shown.toHtmlEscaped().prepend(QStringLiteral("<p>")), view);
    return true;
}

void BoundedTextDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // A 401-character text is drawn as its first 400 and one ellipsis.
    if (option->text.size() > kShownCharacters)
        option->text = option->text.left(kShownCharacters) + QChar(0x2026);
}

}  // namespace quorvel
