// Sizing a table's columns to their contents takes a time bounded by its rows whatever its
// texts: a cell shows at most the start of a long text, ending in an ellipsis, its tooltip and
// its editor the text itself.

#include "widgets/MyTableView.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(TableSizing, ALongTextIsShownByItsStartAndWholeInItsTooltipAndEditor)
{
    const QString megabyte(1 << 20, QLatin1Char('W')), long500(500, QLatin1Char('W'));
    QStandardItemModel model(3, 3);
    const QString texts[3][3] = {{"QZ-1", long500, "short"}, {"QZ-2", "W", megabyte}, {"QZ-3", "W", "W"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            model.setItem(r, c, new QStandardItem(texts[r][c]));
    MyTableView table;
    table.setModel(&model);
    table.sizeColumnsToContents();
    table.horizontalHeader()->setStretchLastSection(false);
    table.resize(600, 200);
    table.show();
    QApplication::processEvents();

    // Both long columns as wide as the start the cells show; wider than a text of 300 letters.
    const int column1 = table.columnWidth(1), column2 = table.columnWidth(2);
    EXPECT_EQ(column1, column2);
    EXPECT_GT(column1, table.fontMetrics().horizontalAdvance(QString(300, QLatin1Char('W'))));
    EXPECT_LT(column1, table.fontMetrics().horizontalAdvance(QString(460, QLatin1Char('W'))));
    EXPECT_LT(table.columnWidth(0), table.fontMetrics().horizontalAdvance(QStringLiteral("QZ-1")) + 40);

    // The tooltip of a cut cell holds its text (up to a bound).
    const QModelIndex cut = model.index(0, 1);
    const QRect cell = table.visualRect(cut);
    QHelpEvent help(QEvent::ToolTip, cell.center(), table.viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(table.viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains(long500)) << QToolTip::text().size();
    QToolTip::hideText();

    // Its editor holds the whole text.
    table.setCurrentIndex(cut);
    table.edit(cut);
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(table.indexWidget(cut));
    if (!editor)
        editor = table.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), long500);
}

}  // namespace
}  // namespace quorvel
