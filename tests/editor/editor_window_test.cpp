// The editor's window: the model fields at their defaults before the first fluid shows,
// the refresh rules of both tables, unit round trips of the detail fields, and a render
// of a three-fluid file with its 43-component fluid selected.

#include "support/screen_numbers.h"
#include "support/platform_fakes.h"
#include "support/EditorTestSupport.h"

#include "calc/QuantityRules.h"
#include "platform/AlertService.h"
#include "platform/PrintPanel.h"
#include "plot/CBarPlotView.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using namespace quorvel;
using namespace quorvel::test;

namespace {

struct EditorWindow : ::testing::Test, EditorFixture
{
    QLineEdit* field(const char* outlet) { return editor->control<QLineEdit>(outlet); }
    void type(const char* outlet, const QString& text)
    {
        field(outlet)->setText(text);
        if (QString::fromLatin1(outlet).startsWith("mTsatEditField")) {  // as typing leaves the field
            field(outlet)->setModified(true);
            emit field(outlet)->editingFinished();
        } else {
            editor->tables().details().onChangeComponentParameter(field(outlet));
        }
        settle();
    }
};

QStringList carbonNumbers(int count)
{
    QStringList names{"N2", "CO2", "C1", "C2", "C3", "iC4", "nC4", "iC5", "nC5", "C6"};
    int n = 7;
    while (names.size() < count - 1)
        names << QStringLiteral("C%1").arg(n++);
    names << QStringLiteral("C%1+").arg(n);
    return names.mid(0, count);
}

// Mole percents scaled to a sum of 100.
void normalise(FluidRecord fluid)
{
    double sum = 0;
    for (const Value& c : fluid.arrayValue("components"))
        sum += c.toDictionary().doubleValue("mole");
    for (const Value& c : fluid.arrayValue("components"))
        c.toDictionary().setValue("mole", c.toDictionary().doubleValue("mole") * 100 / sum);
}

TEST(EditorUnits, DisplayedUnitsTypedBackGiveTheStoredValue)
{
    for (double t : {-160.0, 0.0, 36.85, 374.1, 900.0}) {
        EXPECT_NEAR(units::celsiusOfKelvin(units::kelvinOfCelsius(t)), t, 1e-9);
        EXPECT_NEAR(units::celsiusOfRankine(units::rankineOfCelsius(t)), t, 1e-9);
        EXPECT_NEAR(units::celsiusOfFahrenheit(units::fahrenheitOfCelsius(t)), t, 1e-9);
    }
    for (double p : {1.0, 45.99, 220.64})
        EXPECT_NEAR(units::barOfPsia(units::psiaOfBar(p)), p, 1e-9);
    for (const auto& [vc, mw] : {std::pair{99.0, 16.04}, std::pair{1100.0, 250.0}})
        EXPECT_NEAR(units::vcOfFt3PerLb(units::ft3PerLbOfVc(vc, mw), mw), vc, 1e-9);
    // Published equivalents: water's critical point 647.1 K, 3200.1 psia.
    EXPECT_NEAR(units::rankineOfCelsius(373.95), 1164.78, 0.01);
    EXPECT_NEAR(units::psiaOfBar(220.64), 3200.1, 0.1);
    EXPECT_NEAR(units::fahrenheitOfCelsius(100), 212, 1e-12);
}

TEST_F(EditorWindow, TypedUnitsStoreTheirConversion)
{
    open({fluid("F", {"C1", "C10"})});
    editor->selectComponentRow(1);
    const ComponentRecord c10 = editor->selectedFluid().arrayValue("components").at(1).toDictionary();
    type("mTkEditField", "373.15");
    EXPECT_NEAR(c10.doubleValue("Tc"), 100, 1e-9);
    type("mTcREditField", QString::number(373.15 * 1.8, 'f', 6));
    EXPECT_NEAR(c10.doubleValue("Tc"), 100, 1e-9);
    type("mTbKEditField", "400");
    EXPECT_NEAR(c10.doubleValue("Tb"), 400 - 273.15, 1e-9);
    type("mPcPsiaEditField", "1000");
    EXPECT_NEAR(c10.doubleValue("Pc"), 68.948, 1e-9);
    const double mw = c10.doubleValue("mw");
    type("mVcFtEditField", "0.05");
    EXPECT_NEAR(c10.doubleValue("Vc"), 0.05 * 0.062428 * mw * 1000, 1e-9);
    // Each field shows the stored value in its unit; Vc in ft3/lb with its significant digits.
    type("mVcFtEditField", "0.0537");
    EXPECT_EQ(field("mVcFtEditField")->text(), onScreen("0.0537"));
    EXPECT_EQ(field("mPcPsiaEditField")->text(), onScreen("1000.00"));
    EXPECT_EQ(field("mTkEditField")->text(), onScreen("373.15"));
    // Text that is no number stores nothing, says so, and shows the value again.
    RecordingAlertService alerts;
    type("mPcEditField", "abc");
    EXPECT_NEAR(c10.doubleValue("Pc"), 68.948, 1e-9);
    EXPECT_EQ(field("mPcEditField")->text(), onScreen("68.95"));
    EXPECT_EQ(alerts.messages(), QStringList{notANumberAlert(InputQuantity::criticalPressure, "abc")});
}

// Every component property stays under a physical rule in every unit it is typed in: a value
// past it, or one whose conversion overflows, is refused with one alert and leaves the record
// as it was; a value at the rule's bound is taken. The components table keeps the same rules.
TEST_F(EditorWindow, ComponentPropertiesOutsideTheirPhysicalRangeAreRefusedInEveryUnit)
{
    RecordingAlertService alerts;
    open({fluid("F", {"C1", "C10"})});
    editor->selectComponentRow(1);
    settle();
    ComponentRecord c10 = editor->selectedFluid().arrayValue("components").at(1).toDictionary();
    const Dictionary before = c10.deepCopy();
    const std::pair<const char*, const char*> refused[] = {
        {"mMWEditField", "30070"},   {"mMWEditField", "1e308"},     {"mVcEditField", "1e6"},
        {"mVcFtEditField", "1e305"}, {"mPcEditField", "5000"},      {"mPcPsiaEditField", "1e308"},
        {"mOmegaEditField", "50"},   {"mTcEditField", "1e4"},       {"mTkEditField", "1e308"},
        {"mTbREditField", "1e308"},  {"mTbEditField", "-300"},      {"mSGEditField", "-1"}};
    for (const auto& [outlet, text] : refused) {
        SCOPED_TRACE(std::string(outlet) + " " + text);
        alerts.clear();
        type(outlet, text);
        EXPECT_EQ(alerts.messages().size(), 1) << alerts.messages().join("|").toStdString();
        EXPECT_TRUE(c10.isEqualTo(before));
    }
    QAbstractItemModel* table = editor->componentsView()->model();
    for (const auto& [column, value] : {std::pair{2, 30070.0}, {5, 1e308}, {8, 1e6}, {6, 50.0}}) {
        SCOPED_TRACE(column);
        alerts.clear();
        table->setData(table->index(1, column), value, Qt::EditRole);
        settle();
        EXPECT_EQ(alerts.messages().size(), 1) << alerts.messages().join("|").toStdString();
        EXPECT_TRUE(c10.isEqualTo(before));
    }
    alerts.clear();
    // The new molar weight asks whether the critical data follow it: they stay as typed.
    alerts.queueResponse(AlertResponse::Alternate);
    for (const auto& [outlet, text, key, stored] :
         {std::tuple{"mPcEditField", "1000", "Pc", 1000.0}, {"mVcEditField", "20000", "Vc", 20000.0},
          {"mOmegaEditField", "3", "omega", 3.0}, {"mMWEditField", "2000", "mw", 2000.0},
          {"mTkEditField", "1273.15", "Tc", 1000.0}, {"mTcREditField", "2291.67", "Tc", 1000.0}}) {
        type(outlet, text);
        EXPECT_EQ(c10.doubleValue(key), stored) << key;
    }
    ASSERT_EQ(alerts.alerts().size(), 1) << alerts.messages().join("|").toStdString();
    EXPECT_EQ(alerts.alerts().front().title, "Critical Data");
}

struct TypedBack
{
    const char* field;
    const char* typed;
};

// A value typed in a unit comes back exactly as typed, to the digits shown, in that unit's field
// and after the fluid is shown again: 220 °F stays 220.00 °F.
TEST_F(EditorWindow, TypedValuesComeBackAsTypedInTheirUnit)
{
    open({fluid("F", {"C1", "C10"}), fluid("G", {"C1"})});
    editor->selectComponentRow(1);
    const TypedBack cases[] = {
        {"mTsatEditField1", "220.00"}, {"mTsatEditField0", "104.45"}, {"mTsatEditField1", "-40.00"},
        {"mTcREditField", "1211.50"},  {"mTkEditField", "617.37"},    {"mPcPsiaEditField", "304.00"},
        {"mTbREditField", "806.03"},
    };
    for (const TypedBack& c : cases) {
        type(c.field, c.typed);
        EXPECT_EQ(field(c.field)->text(), onScreen(c.typed)) << c.field;
    }
    editor->selectFluidRow(1);
    settle();
    editor->selectFluidRow(0);
    settle();
    type("mTsatEditField1", "220");
    editor->selectFluidRow(1);
    settle();
    editor->selectFluidRow(0);
    settle();
    EXPECT_EQ(field("mTsatEditField1")->text(), onScreen("220.00")) << "after the fluid is shown again";
    EXPECT_NEAR(editor->selectedFluid().doubleValue("Tsat"), (220 - 32) / 1.8, 1e-9);
}

TEST_F(EditorWindow, ModelFieldsTakeDefaultsBeforeTheFirstFluidShows)
{
    FluidRecord model = fluid("AB", {"C1", "C10"}, FluidType::alphaBeta);
    model.setValue("alpha", 0.5);
    model.setValue("beta", 0.25);
    model.setValue("CO2", 0.02);
    open({model});
    EXPECT_EQ(field("mAlphaEditField")->text(), onScreen("0.5000"));
    EXPECT_EQ(field("mBetaEditField")->text(), onScreen("0.2500"));
    EXPECT_EQ(field("mCO2EditField")->text(), onScreen("2.000"));
    EXPECT_EQ(field("mDeltaEditField")->text(), onScreen("1.0000"));
}

TEST_F(EditorWindow, RefreshRulesOfBothTables)
{
    open({fluid("A", {"C1", "C2", "C3"}), fluid("B", {"C1"})});
    EXPECT_TRUE(field("mFluidNameEdit")->isEnabled());
    EXPECT_EQ(field("mFluidNameEdit")->text(), "A");
    // Two fluids: the fluid commands go off, the fields keep the previous fluid.
    editor->fluidsView()->selectionModel()->select(editor->fluidsView()->model()->index(1, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_FALSE(editor->control<QPushButton>("mDuplicateButton")->isEnabled());
    EXPECT_EQ(field("mFluidNameEdit")->text(), "A");
    editor->selectFluidRow(0);
    // Two components: fields off and empty, the correlation pop-ups and delete stay on.
    editor->selectComponentRow(0);
    EXPECT_TRUE(field("mMWEditField")->isEnabled());
    editor->componentsView()->selectionModel()->select(editor->componentsView()->model()->index(2, 0),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_FALSE(field("mMWEditField")->isEnabled());
    EXPECT_TRUE(field("mMWEditField")->text().isEmpty());
    EXPECT_TRUE(editor->control<QComboBox>("mCorrelationChoice")->isEnabled());
    EXPECT_TRUE(editor->control<QPushButton>("mDeleteButton")->isEnabled());
    // Reloading after an edit keeps the component selection.
    const int made = tank.made;
    editor->selectComponentRow(1);
    const int refreshes = tank.made;
    Dictionary second = editor->selectedFluid().arrayValue("components").at(1).toDictionary();
    editor->tables().setComponent(second, 31.0, "mw");
    EXPECT_EQ(editor->tables().selectedComponentRow(), 1);
    EXPECT_EQ(tank.made, refreshes + 1) << "one calculation per edit";
    EXPECT_GT(refreshes, made - 1);
}

TEST_F(EditorWindow, FluidsTableNameCellAndReferenceColumn)
{
    open({fluid("A", {"C1"}), fluid("B", {"C1"})});
    auto* model = editor->fluidsView()->model();
    model->setData(model->index(0, 1), "Renamed", Qt::EditRole);
    settle();
    EXPECT_EQ(fluidNames().first(), "Renamed");
    EXPECT_EQ(field("mFluidNameEdit")->text(), "Renamed");
    EXPECT_EQ(changes(), 1);
    EXPECT_FALSE(undo()->canUndo());
    model->setData(model->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(editor->tables().referenceFluid().identity(), fluids().at(1).toDictionary().identity());
    model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(model->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    editor->selectFluidRow(0);
    editor->tables().onDeleteFluid();
    EXPECT_TRUE(editor->tables().referenceFluid().isEmpty()) << "deleting the reference fluid clears the mark";
}

// A component's number typed as a text that is no number is refused with an alert and the
// component keeps its value (stored, the file would not open again); a number is taken.
TEST_F(EditorWindow, ComponentCellsTakeNumbersOnly)
{
    RecordingAlertService alerts;
    open({fluid("A", {"C1", "C10"})});
    auto* model = editor->componentsView()->model();
    const Dictionary decane = editor->selectedFluid().arrayValue("components").at(1).toDictionary();
    const Value before = decane.value("mole");
    model->setData(model->index(1, 1), "abc", Qt::EditRole);
    settle();
    EXPECT_EQ(decane.value("mole"), before);
    ASSERT_EQ(alerts.messages().size(), 1);
    EXPECT_EQ(alerts.messages().first(), "\u201cabc\u201d is not a number: the component keeps its value.");
    model->setData(model->index(1, 1), " 12.5", Qt::EditRole);
    settle();
    EXPECT_EQ(decane.value("mole"), Value(12.5));
    EXPECT_EQ(alerts.messages().size(), 1);
}

TEST_F(EditorWindow, RenderOfAThreeFluidFileWithTheLargeFluidSelected)
{
    const QList<int> sizes{9, 17, 43};
    QList<FluidRecord> list;
    for (int count : sizes) {
        const QStringList names = carbonNumbers(count);
        FluidRecord f = fluid(QStringLiteral("Fluid of %1").arg(count), names);
        double weight = 40;
        for (const Value& c : f.arrayValue("components")) {
            c.toDictionary().setValue("mole", weight);
            weight = std::max(weight * 0.8, 0.05);
        }
        normalise(f);
        f.setValue("Tsat", 90.0);
        list << f;
    }
    open(list, true);
    editor->selectFluidRow(2);
    editor->selectComponentRow(12);
    settle();
    ASSERT_EQ(editor->selectedFluid().arrayValue("components").size(), 43);
    QWidget* window = editor->window();
    window->show();
    settle();
    const QString folder = QDir::current().filePath("renders");
    QDir().mkpath(folder);
    const QImage image = window->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(folder + "/fluid_model_editor.png"));
    // Every field wide enough for what it shows.
    for (QLineEdit* f : window->findChildren<QLineEdit*>()) {
        if (!f->isVisible() || f->text().isEmpty())
            continue;
        EXPECT_LE(f->fontMetrics().horizontalAdvance(f->text()), f->width() - 6) << f->objectName().toStdString();
    }
}

// What a printer writes into a PDF file of the test's own folder.
class PdfPrinting : public PrintPanel
{
public:
    explicit PdfPrinting(const QString& pdfPath) : mPath(pdfPath) { setCurrent(this); }
    ~PdfPrinting() override { setCurrent(nullptr); }
    bool runModal(QPrinter& printer, QWidget*) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(mPath);
        return true;
    }

private:
    QString mPath;
};

// The printout holds the tables themselves: every fluid and every component of the selected
// one, far more rows than the window shows, over as many pages as they take.
TEST_F(EditorWindow, PrintoutHoldsEveryRowOfBothTables)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_FAIL() << "pdftotext is missing: scripts/install-deps installs poppler-utils";
    const QStringList names = carbonNumbers(60);
    FluidRecord large = fluid("Large", names);
    open({fluid("Small", {"C1", "C2"}), large, fluid("Gas", {"C1"})});
    editor->selectFluidRow(1);
    settle();
    QTemporaryDir folder;
    const QString pdf = folder.filePath("fluids.pdf");
    PdfPrinting printing(pdf);
    const int changesBefore = changes();
    document->printDocument();
    EXPECT_EQ(changes(), changesBefore) << "printing changes nothing";

    QProcess text;
    text.start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    QStringList lines;
    for (const QString& line : QString::fromUtf8(text.readAllStandardOutput()).split('\n'))
        lines << line.simplified();
    const auto rowStartingWith = [&lines](const QString& start) {
        return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.startsWith(start + " "); });
    };
    for (const char* name : {"Small", "Large", "Gas"})
        EXPECT_TRUE(rowStartingWith(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(lines.contains(QString::fromUtf8("Components of \u201cLarge\u201d")));
    for (const QString& name : names)
        EXPECT_TRUE(rowStartingWith(name + onScreen(" 1.6667"))) << name.toStdString() << " with its mole percent";
    QDir().mkpath("renders");  // the first page, for a look
    QProcess render;
    render.start("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf, "renders/fluid_model_printout"});
    render.waitForFinished(60000);
    QProcess pages;
    pages.start("pdfinfo", {pdf});
    ASSERT_TRUE(pages.waitForFinished(60000));
    EXPECT_FALSE(QString::fromUtf8(pages.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\n")))
        << "sixty components take more than a page";
}

// The fluids table names the equation of state each fluid is calculated with, Peng-Robinson
// for a record that names none, as the pop-up shows it.
TEST_F(EditorWindow, FluidsTableNamesTheEquationOfStateOfARecordWithoutOne)
{
    FluidRecord unnamed = fluid("Old", {"C1"});
    unnamed.remove("EOS");
    FluidRecord srk = fluid("S", {"C1"});
    srk.setValue("EOS", "SRK");
    open({unnamed, srk});
    const QAbstractItemModel* table = editor->fluidsView()->model();
    int column = 0;
    while (column < table->columnCount() && table->headerData(column, Qt::Horizontal).toString() != "EOS")
        ++column;
    ASSERT_LT(column, table->columnCount());
    EXPECT_EQ(table->index(0, column).data().toString(), "PR");
    EXPECT_EQ(table->index(1, column).data().toString(), "SRK");
    EXPECT_FALSE(unnamed.contains("EOS")) << "shown, not written";
}

// The tables show what a stored code stands for: the fluid's model and the correlation of each
// component by name, the code in the cell's tooltip.
TEST_F(EditorWindow, TablesNameTheFluidTypeAndTheCorrelationsInWords)
{
    FluidRecord characterised = fluid("Oil", {"C1", "C10", "C20"});
    Array components = characterised.arrayValue("components");
    components.at(1).toDictionary().setValue("corr", code_number(CorrelationCode::riaziDaubert));
    components.at(2).toDictionary().setValue("corr", code_number(CorrelationCode::firstSet));
    open({characterised, fluid("Model", {"C1"}, FluidType::alphaBeta)});
    const auto columnTitled = [](const QAbstractItemModel* table, const QString& title) {
        int column = 0;
        while (column < table->columnCount() && table->headerData(column, Qt::Horizontal).toString() != title)
            ++column;
        return column;
    };
    const QAbstractItemModel* fluids = editor->fluidsView()->model();
    const int type = columnTitled(fluids, "Type");
    ASSERT_LT(type, fluids->columnCount());
    EXPECT_EQ(fluids->index(0, type).data().toString(), "Components");
    EXPECT_EQ(fluids->index(1, type).data().toString(), "Alpha-beta model");
    EXPECT_EQ(fluids->index(0, type).data(Qt::ToolTipRole).toString(), "Code 2");

    const QAbstractItemModel* rows = editor->componentsView()->model();
    const int corr = columnTitled(rows, "Corr.");
    ASSERT_LT(corr, rows->columnCount());
    EXPECT_EQ(rows->index(0, corr).data().toString(), "Jianzhong (carbon number)");
    EXPECT_EQ(rows->index(1, corr).data().toString(), "Riazi-Daubert");
    EXPECT_EQ(rows->index(2, corr).data().toString(), "Riazi-Daubert, then Edmister");
    EXPECT_FALSE(rows->headerData(corr, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
}

// The stock tank's two API gravities say which is which, in the box and in the fluids table,
// and the Mix button, left as it is, says that it does nothing.
TEST_F(EditorWindow, ControlsSayWhatTheyAre)
{
    open({fluid("F", {"C1", "C10"})});
    const auto labelBeside = [](QLineEdit* field) {
        auto* grid = qobject_cast<QGridLayout*>(field->parentWidget()->layout());
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(field), &row, &column, &rows, &columns);
        return qobject_cast<QLabel*>(grid->itemAtPosition(row, column - 1)->widget());
    };
    QLabel* eos = labelBeside(field("mAPIEditField"));
    QLabel* corrected = labelBeside(field("mAPCEditField"));
    ASSERT_TRUE(eos && corrected);
    EXPECT_EQ(eos->text(), "API (EOS)");
    EXPECT_EQ(corrected->text(), "API (corr.)");
    for (QWidget* explained : std::initializer_list<QWidget*>{eos, field("mAPIEditField")})
        EXPECT_TRUE(explained->toolTip().contains("from the equation of state, without volume translation"));
    EXPECT_TRUE(field("mAPCEditField")->toolTip().contains("Tovik-Dorvane volume translation"));

    QAbstractItemModel* rows = editor->fluidsView()->model();
    QStringList titles;
    for (int column = 0; column < rows->columnCount(); ++column)
        titles << rows->headerData(column, Qt::Horizontal).toString();
    const int api = titles.indexOf("API (EOS)");
    ASSERT_GE(api, 0) << titles.join('|').toStdString();
    EXPECT_EQ(rows->headerData(api, Qt::Horizontal, Qt::ToolTipRole).toString(), eos->toolTip());

    auto* mix = editor->control<QPushButton>("mMixButton");
    EXPECT_TRUE(mix->isEnabled());
    EXPECT_TRUE(mix->toolTip().contains("not available in this version"));
}

}  // namespace

namespace quorvel::test {
namespace {

// Every button of the editor's window whose title does not say all it does carries a tooltip.
TEST_F(EditorWindow, ButtonsWhoseTitlesSayLittleCarryATooltip)
{
    open({fluid("Oil", {"C1", "C10"})});
    auto* window = qobject_cast<QMainWindow*>(editor->window());
    ASSERT_NE(window, nullptr);
    const QSet<QString> plain{"Add", "Delete"};
    int buttons = 0;
    for (const QPushButton* button : window->centralWidget()->findChildren<QPushButton*>()) {
        ++buttons;
        if (!plain.contains(button->text())) {
            EXPECT_FALSE(button->toolTip().isEmpty()) << button->text().toStdString();
        }
    }
    EXPECT_GT(buttons, 10);
}

}  // namespace
}  // namespace quorvel::test
