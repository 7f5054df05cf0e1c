// The interaction-coefficient sheet: a typed cell sets its pair both ways round, bounded -1 to 1,
// one undoable step, calculated with in place of the correlation's and kept in the file under
// its own key; an emptied cell gives the pair back to the correlation. The fluid report names
// the typed pairs.

#include "support/screen_numbers.h"
#include "support/EditorTestSupport.h"
#include "support/platform_fakes.h"

#include "calc/CalculationInterface.h"
#include "editor/KijSheet.h"
#include "editor/SheetUnits.h"
#include "records/TypedKij.h"
#include "widgets/CLogWindow.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Works on a three-component oil with its kij sheet open. The alert recorder counts refusals.
struct KijSheetTest : ::testing::Test, EditorFixture
{
    RecordingAlertService alerts;
    KijSheet* sheet = nullptr;
    QTableWidget* matrix = nullptr;

    void openOil()
    {
        open({fluid("Oil", {"C1", "C3", "C15"})});
        editor->selectFluidRow(0);
        settle();
        sheet = editor->sheets().kijSheet();
        ASSERT_NE(sheet, nullptr);
        // The button shows the sheet's panel, and the matrix is fetched once that has happened.
        editor->control<QPushButton>("mKijButton")->click();
        settle();
        matrix = sheet->matrix();
        // Emptying the undo stack leaves only the steps of cells typed during the test.
        undo()->removeAllActions();
    }
    void type(int row, int column, const QString& text)
    {
        // A cell's text is set the way a typed entry would be. Settling lets the sheet finish
        // handling it before the test reads the record.
        matrix->item(row, column)->setText(text);
        settle();
    }
    FluidRecord oil() const { return fluids().at(0).toDictionary(); }
    // Bold marks a typed pair; values from the correlation are shown in regular weight.
    bool bold(int row, int column) const { return matrix->item(row, column)->font().bold(); }
};

TEST_F(KijSheetTest, ATypedCellSetsItsPairBothWaysRoundAndIsUndoable)
{
    openOil();
    ASSERT_TRUE(sheet->panel()->isVisible());
    ASSERT_EQ(matrix->rowCount(), 3);
    // The correlation's coefficients before anything is typed, indexed in component order C1, C3,
    // C15.
    const std::vector<std::vector<double>> correlated = *interactionCoefficientsOf(oil());
    EXPECT_EQ(matrix->item(1, 0)->text(), onScreen(QString::asprintf("%.4f", correlated[1][0])));
    EXPECT_FALSE(bold(0, 2));
    EXPECT_FALSE(matrix->item(0, 0)->flags() & Qt::ItemIsEditable) << "a component with itself has none";

    // Row 0 is C1 and column 2 is C15, so this types the pair C1-C15. Its mirror cell at row 2,
    // column 0 shows the same value, and both cells turn bold.
    type(0, 2, onScreen("0.05"));
    EXPECT_EQ(typedKijBetween(oil(), "C15", "C1"), 0.05);
    EXPECT_TRUE(bold(0, 2));
    EXPECT_TRUE(bold(2, 0));
    EXPECT_EQ(matrix->item(2, 0)->text(), onScreen("0.0500"));
    EXPECT_NEAR((*interactionCoefficientsOf(oil()))[2][0], 0.05, 1e-12) << "calculated with";
    EXPECT_NEAR((*interactionCoefficientsOf(oil()))[1][0], correlated[1][0], 1e-12) << "the other pairs keep theirs";

    type(2, 0, onScreen("-0.02"));  // the mirror cell: the same pair
    // Still a single typed pair, now holding -0.02.
    EXPECT_EQ(typedKijOf(oil()).size(), 1);
    EXPECT_EQ(typedKijBetween(oil(), "C1", "C15"), -0.02);

    // Each typed cell is one undo step. The first undo brings back 0.05, the second removes the
    // pair and with it the kij key, and redo restores 0.05.
    undo()->undo();
    settle();
    EXPECT_EQ(typedKijBetween(oil(), "C1", "C15"), 0.05);
    undo()->undo();
    settle();
    EXPECT_FALSE(oil().contains(fluidkey::kij)) << "no key where nothing is typed";
    undo()->redo();
    settle();
    EXPECT_EQ(typedKijBetween(oil(), "C1", "C15"), 0.05);

    type(1, 0, "");  // C3-C1, never typed: nothing changes
    // Emptying a typed cell gives the pair back to the correlation: the key is removed and the
    // cells lose their bold, with no alert.
    type(2, 0, "");
    EXPECT_FALSE(oil().contains(fluidkey::kij));
    EXPECT_FALSE(bold(0, 2));
    EXPECT_EQ(alerts.alerts().size(), 0);
}

TEST_F(KijSheetTest, AValueOutsideMinusOneToOneOrNoNumberIsRefused)
{
    openOil();
    type(0, 1, onScreen("0.01"));
    // Values just past each bound, a word, and the spelling of NaN.
    for (const QString& text : {onScreen("1.5"), onScreen("-1.01"), QStringLiteral("kij"), QStringLiteral("nan")}) {
        SCOPED_TRACE(text.toStdString());
        alerts.clear();
        type(0, 1, text);
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_TRUE(alerts.alerts()[0].message.contains("from -1 to 1")) << alerts.alerts()[0].message.toStdString();
        EXPECT_EQ(typedKijBetween(oil(), "C1", "C3"), 0.01);
        EXPECT_EQ(matrix->item(0, 1)->text(), onScreen("0.0100")) << "the cell shows the value kept";
    }
    // The text "1" has no decimal mark, so onScreen is not needed.
    type(0, 1, "1");
    EXPECT_EQ(typedKijBetween(oil(), "C1", "C3"), 1.0) << "the bounds themselves are values";
}

// Saved and opened again, the typed pairs are there and calculated with; the report lists them.
TEST_F(KijSheetTest, TypedPairsAreSavedAndReported)
{
    openOil();
    type(0, 2, onScreen("0.05"));
    QTemporaryDir folder;
    const QString path = folder.filePath("typed.flu");
    // The document is saved and read into a second one, so the check reads what the file kept.
    ASSERT_TRUE(document->writeToFile(path).ok());
    CFluidModelDataDocument reopened;
    ASSERT_TRUE(reopened.readFromFile(path).ok());
    const FluidRecord read = reopened.fluids().at(0).toDictionary();
    EXPECT_EQ(typedKijBetween(read, "C1", "C15"), 0.05);

    // The sheet's panel is closed before the report is written.
    sheet->panel()->endSheet();
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    // Offset into the shared log, so that only this report's text is searched.
    const qsizetype start = log->text().length();
    editor->tables().onWriteLog();
    const QString text = log->text().plainText().mid(start);
    EXPECT_TRUE(text.contains(onScreen("Typed in place of the correlation's : C1-C15 0.0500"))) << text.toStdString();
}

}  // namespace
