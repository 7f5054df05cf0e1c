// The editor's commands and undoable edits: each command's list, selection, change count
// and notifications after do, undo and redo; copy and paste; the mended change marks.

#include "support/EditorTestSupport.h"

#include "platform/Pasteboard.h"
#include "support/platform_fakes.h"
#include "widgets/ValueStepper.h"

#include <QComboBox>
#include <limits>

#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Adds nothing of its own; each test gets the editor, its document, the undo stack and the
// counters from the two bases.
struct EditorCommands : ::testing::Test, EditorFixture
{
};

// One table-driven command. The test opens the fluids, selects the fluid row and component rows,
// runs the command and checks the outcome. Undo must bring back the names read before the command,
// and redo the expected ones.
struct CommandCase
{
    std::string title;
    QList<FluidRecord> fluids;
    int fluidRow;
    QList<int> componentRows;
    std::function<void(FluidModelController&)> command;
    QStringList after;      // fluid names, or the selected fluid's component names when componentsOf >= 0
    int componentsOf;       // -1: the case compares fluid names
    // A value of -1 means no fluid is selected, as after deleting the only fluid.
    int selectedAfter;      // fluid row after the command
    // The count of posted notifications the command alone must produce. For example, adding or
    // deleting a fluid gives 1 and component commands give 0. Undo and redo must leave it
    // unchanged.
    int postsAfter;
};

// A command of the editor's tables, run on the editor.
std::function<void(FluidModelController&)> tableCommand(void (FluidTableEditor::*command)())
{
    // The member pointer is captured by value and called on whichever controller is passed in.
    // This lets one case list serve every editor the loop opens.
    return [command](FluidModelController& e) { (e.tables().*command)(); };
}

QList<CommandCase> commandCases()
{
    // These are lambdas rather than lists, so each case that calls one builds its own records.
    auto a = [] { return fluid("A", {"C1", "C2"}); };
    auto abc = [] { return QList<FluidRecord>{fluid("A", {"C1"}), fluid("B", {"C1"}), fluid("C", {"C1"})}; };
    // Makes a fluid F holding C1 and the given name, with component row 1 selected. The expected
    // list has `next` after the selected one, for example iC4 followed by nC5 and C12+ followed by
    // C13+.
    auto addAfter = [](const QString& name, const QString& next) {
        return CommandCase{name.toStdString(), {fluid("F", {"C1", name})}, 0, {1},
                           tableCommand(&FluidTableEditor::onAddComponent), {"C1", name, next}, 0, 0, 0};
    };
    // Field order is: title, fluids, fluid row, component rows, command, expected names,
    // componentsOf, selected row after, posts. Some cases follow from this order. A new fluid
    // lands right after selected row 0 and becomes the selection. Deleting the last of three
    // leaves row 1 selected. Adding with no component selected appends C1 at the end.
    return {
        {"new into a list", {fluid("A", {"C1"}), fluid("B", {"C1"})}, 0, {}, tableCommand(&FluidTableEditor::onAddFluid),
         {"A", "New", "B"}, -1, 1, 1},
        {"duplicate type 1", {fluid("A", {"C1", "C2"}, FluidType::alphaBeta), fluid("B", {"C1"})}, 0, {},
         tableCommand(&FluidTableEditor::onDuplicateFluid), {"A", "A - duplicated", "B"}, -1, 1, 1},
        {"duplicate type 2", {fluid("A", {"C1", "C2"}), fluid("B", {"C1"})}, 1, {},
         tableCommand(&FluidTableEditor::onDuplicateFluid), {"A", "B", "B - duplicated"}, -1, 2, 1},
        {"delete middle", abc(), 1, {}, tableCommand(&FluidTableEditor::onDeleteFluid), {"A", "C"}, -1, 1, 1},
        {"delete last", abc(), 2, {}, tableCommand(&FluidTableEditor::onDeleteFluid), {"A", "B"}, -1, 1, 1},
        {"delete only", {fluid("A", {"C1"})}, 0, {}, tableCommand(&FluidTableEditor::onDeleteFluid), {}, -1, -1, 1},
        addAfter("C7+", "C8"),
        addAfter("Cn1", "Cn2"),
        addAfter("Cn2", "C10"),
        addAfter("iC4", "nC5"),
        addAfter("iC5", "nC6"),
        addAfter("C12+", "C13+"),
        addAfter("C5", "C6"),
        {"add with none selected", {a()}, 0, {}, tableCommand(&FluidTableEditor::onAddComponent), {"C1", "C2", "C1"}, 0, 0, 0},
        {"delete one component", {fluid("F", {"C1", "C2", "C3"})}, 0, {1},
         tableCommand(&FluidTableEditor::onDeleteComponent), {"C1", "C3"}, 0, 0, 0},
        {"delete three components", {fluid("F", {"C1", "C2", "C3", "C4"})}, 0, {0, 1, 3},
         tableCommand(&FluidTableEditor::onDeleteComponent), {"C3"}, 0, 0, 0},
        {"name c7+", {a()}, 0, {1},
         [](FluidModelController& e) {
             // The second component of the selected fluid goes to setComponent with a lower-case
             // name. The expected list shows it stored upper-cased, so "c7+" becomes "C7+".
             Dictionary second = e.selectedFluid().arrayValue("components").at(1).toDictionary();
             e.tables().setComponent(second, "c7+", "name");
         },
         {"C1", "C7+"}, 0, 0, 0},
        {"name cn1", {a()}, 0, {1},
         [](FluidModelController& e) {
             // Same path as the case above, so "cn1" is expected to be stored as "CN1".
             Dictionary second = e.selectedFluid().arrayValue("components").at(1).toDictionary();
             e.tables().setComponent(second, "cn1", "name");
         },
         {"C1", "CN1"}, 0, 0, 0},
    };
}

TEST_F(EditorCommands, DoUndoRedoTable)
{
    // Each case opens its own document and resets it at the end, so no case sees another's records
    // or undo history.
    for (const CommandCase& c : commandCases()) {
        SCOPED_TRACE(c.title);
        open(c.fluids);
        // Select together with Rows adds to the selection instead of replacing it. The case {0, 1,
        // 3} therefore deletes three rows in one command.
        editor->selectFluidRow(c.fluidRow);
        for (int row : c.componentRows)
            editor->componentsView()->selectionModel()->select(
                editor->componentsView()->model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Queued work from opening and selecting must finish before the baseline names are read.
        settle();
        const QStringList before = c.componentsOf < 0 ? fluidNames() : componentNames(c.componentsOf);
        // Reset after opening, so the notifications that opening posts do not count against
        // postsAfter.
        posted = 0;
        // Reads the same list as the baseline: fluid names when componentsOf is negative,
        // otherwise the components of fluid componentsOf.
        auto names = [&] { return c.componentsOf < 0 ? fluidNames() : componentNames(c.componentsOf); };

        c.command(*editor);
        settle();
        EXPECT_EQ(names(), c.after);
        EXPECT_EQ(editor->selectedFluidRow(), c.selectedAfter);
        // One command is one change. Undo brings the count back to 0 and redo to 1 again.
        EXPECT_EQ(changes(), 1);
        EXPECT_EQ(posted, c.postsAfter);

        undo()->undo();
        settle();
        EXPECT_EQ(names(), before);
        EXPECT_EQ(changes(), 0);
        EXPECT_EQ(posted, c.postsAfter) << "undo posts nothing";

        undo()->redo();
        settle();
        EXPECT_EQ(names(), c.after);
        EXPECT_EQ(changes(), 1);
        EXPECT_EQ(posted, c.postsAfter) << "redo posts nothing";
        // Ends this case's document before the next open.
        document.reset();
        settle();
    }
}

// The fluid a new document starts with is part of it: the document opens unmodified, with
// nothing to undo; a fluid added afterwards is an edit that Undo takes back.
TEST_F(EditorCommands, EmptyDocumentStartsUnmodifiedWithOneNewFluidAtFullStrength)
{
    // Opening with no fluids still yields one fluid "New", whose first component holds 100. A
    // fluid added later starts its first component at 0.
    open({});
    ASSERT_EQ(fluidNames(), QStringList{"New"});
    const FluidRecord first = fluids().at(0).toDictionary();
    EXPECT_EQ(first.arrayValue("components").at(0).toDictionary().doubleValue("mole"), 100);
    EXPECT_EQ(editor->selectedFluidRow(), 0);
    EXPECT_EQ(changes(), 0);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(undo()->canUndo());
    // The one notification posted by opening the empty document.
    EXPECT_EQ(posted, 1);
    editor->tables().onAddFluid();
    settle();
    EXPECT_EQ(fluids().at(1).toDictionary().arrayValue("components").at(0).toDictionary().doubleValue("mole"), 0);
    EXPECT_EQ(changes(), 1);
    undo()->undo();
    settle();
    EXPECT_EQ(fluidNames(), QStringList{"New"});
    EXPECT_EQ(changes(), 0);
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(EditorCommands, UndoOfDeletedFluidPutsTheSameRecordBackAtItsIndex)
{
    open({fluid("A", {"C1"}), fluid("B", {"C1"}), fluid("C", {"C1"})});
    // Captured before the delete. Undo must put back this same record (equal identity) at index 1,
    // not an equal copy.
    const FluidRecord b = fluids().at(1).toDictionary();
    editor->selectFluidRow(1);
    editor->tables().onDeleteFluid();
    settle();
    undo()->undo();
    settle();
    EXPECT_EQ(fluids().at(1).toDictionary().identity(), b.identity());
}

TEST_F(EditorCommands, MolarWeightWithItsCorrelationAndUndo)
{
    FluidRecord f = fluid("F", {"C1", "C7+"});
    // heavy is read again after the edit. The assertions therefore require it to refer to the
    // record the editor holds.
    ComponentRecord heavy = f.arrayValue("components").at(1).toDictionary();
    heavy.setValue("mw", 150.0);
    heavy.setValue("SG", 0.8);
    (void)applyCorrelation(heavy, CorrelationCode::riaziDaubert);
    ASSERT_EQ(heavy.intValue("corr"), code_number(CorrelationCode::riaziDaubert));
    const double tcBefore = heavy.doubleValue("Tc");
    open({f});
    editor->selectComponentRow(1);
    editor->tables().setComponent(heavy, 250.0, "mw");
    settle();
    EXPECT_EQ(heavy.doubleValue("mw"), 250);
    // Raising mw from 150 to 250 must re-run the stored correlation and raise Tc by more than 20.
    // Undo must restore both values, with Tc within 1e-9.
    EXPECT_GT(heavy.doubleValue("Tc"), tcBefore + 20) << "a heavier fraction is re-correlated";
    EXPECT_EQ(changes(), 1);
    undo()->undo();
    settle();
    EXPECT_EQ(heavy.doubleValue("mw"), 150);
    EXPECT_NEAR(heavy.doubleValue("Tc"), tcBefore, 1e-9);
    EXPECT_EQ(changes(), 0);
}

TEST_F(EditorCommands, SettingTheSameValueOrFirstValueAndUndoingIt)
{
    open({fluid("A", {"C1"})});
    FluidRecord a = fluids().at(0).toDictionary();
    // Setting the name to the value it already has records nothing: no undo entry and no change.
    editor->tables().setFluid(a, "A", "name");
    settle();
    EXPECT_FALSE(undo()->canUndo());
    EXPECT_EQ(changes(), 0);
    // Texp is not present before this, so undoing the edit must remove the key rather than store
    // an old value.
    editor->tables().setFluid(a, 55.0, "Texp");
    settle();
    undo()->undo();
    settle();
    EXPECT_FALSE(a.contains("Texp")) << "undoing a first setting removes the key";
}

TEST_F(EditorCommands, ComponentUndoActsOnTheFluidItWasMadeOn)
{
    open({fluid("A", {"C1", "C2", "C3"}), fluid("B", {"C1"})});
    // Deletes C2 of fluid A, then switches to fluid B. Undo must restore A's list and leave B's
    // alone.
    editor->selectComponentRow(1);
    editor->tables().onDeleteComponent();
    settle();
    editor->selectFluidRow(1);
    settle();
    undo()->undo();
    settle();
    EXPECT_EQ(componentNames(0), (QStringList{"C1", "C2", "C3"}));
    EXPECT_EQ(componentNames(1), QStringList{"C1"});
}

TEST_F(EditorCommands, CopyAndPasteAppendEqualIndependentRecordsAsOneUndoableChange)
{
    open({fluid("A", {"C1"}), fluid("B", {"C1", "C2"}), fluid("C", {"C3"})});
    // ClearAndSelect followed by Select leaves rows 1 and 2 both selected for the copy.
    editor->fluidsView()->selectionModel()->select(editor->fluidsView()->model()->index(1, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    editor->fluidsView()->selectionModel()->select(editor->fluidsView()->model()->index(2, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    editor->performAction("copy:", nullptr);
    // The selection moves to row 0 before pasting. Even so, the copies are appended at rows 3 and
    // 4, and row 0 stays selected.
    editor->selectFluidRow(0);
    editor->performAction("paste:", nullptr);
    settle();
    EXPECT_EQ(fluidNames(), (QStringList{"A", "B", "C", "B", "C"}));
    // The copies must have equal contents but a different identity, so editing one cannot touch
    // the other.
    EXPECT_TRUE(fluids().at(3).toDictionary().isEqualTo(fluids().at(1).toDictionary()));
    EXPECT_NE(fluids().at(3).toDictionary().identity(), fluids().at(1).toDictionary().identity());
    EXPECT_EQ(editor->selectedFluidRow(), 0);
    EXPECT_EQ(changes(), 1);
    // posted is not reset in this test, so this expects no notifications from the open, the copy
    // or the paste.
    EXPECT_EQ(posted, 0);
    undo()->undo();
    settle();
    EXPECT_EQ(fluidNames(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(changes(), 0);
}

TEST_F(EditorCommands, UnundoableEditsMarkTheDocumentChanged)
{
    // Three edits that change the document without leaving anything to undo.
    const QList<std::pair<const char*, std::function<void(FluidModelController&)>>> edits{
        {"mole stepper", [](FluidModelController& e) { e.tables().details().onSpinComposition(); }},
        {"normalise", [](FluidModelController& e) { e.tables().onNormalizeButton(); }},
        {"row move", [](FluidModelController& e) { e.tables().tableViewShiftDownSelectedRow(e.componentsView()); }},
    };
    for (const auto& [title, edit] : edits) {
        SCOPED_TRACE(title);
        FluidRecord f = fluid("F", {"C1", "C2", "C3"});
        f.arrayValue("components").at(0).toDictionary().setValue("mole", 10.0);
        open({f});
        // Row 0 is selected so the stepper acts on C1 and the row move has a row to shift down.
        editor->selectComponentRow(0);
        settle();
        edit(*editor);
        settle();
        EXPECT_EQ(changes(), 1);
        EXPECT_FALSE(undo()->canUndo());
        document.reset();
        settle();
    }
}

// A C12+ measured in the laboratory: none of its properties is what its name gives.
FluidRecord fluidWithMeasuredHeavyEnd()
{
    // The heavy end gets properties unlike those its name gives. The rename tests compare against
    // these values.
    FluidRecord f = fluid("F", {"C1", "C12+"});
    ComponentRecord heavy = f.arrayValue("components").at(1).toDictionary();
    // std::pair's arguments are deduced from the first entry, and the remaining entries are
    // brace-initialised to the same type.
    for (const auto& [key, value] : {std::pair{"mw", 320.0}, {"SG", 0.87}, {"Tc", 560.0}, {"Pc", 13.5},
                                     {"omega", 0.95}, {"Vc", 1300.0}, {"Tb", 420.0}})
        heavy.setValue(key, value);
    return f;
}

using Rename = std::function<void(FluidModelController&, const QString&)>;

const QList<std::pair<const char*, Rename>>& renamePaths()
{
    // Built once and kept. These are three ways the selected component can be renamed, and every
    // rename test runs through each one.
    static const QList<std::pair<const char*, Rename>> paths{
        {"table cell",
         [](FluidModelController& e, const QString& name) {
             // This path picks the record by the selected component row, not by a fixed index.
             ComponentRecord c = e.selectedFluid().arrayValue("components").at(e.tables().selectedComponentRow()).toDictionary();
             e.tables().setComponent(c, name, "name");
         }},
        {"typed in the combo box",
         [](FluidModelController& e, const QString& name) {
             // The edit text is set first because the change handler is handed the combo box.
             e.control<QComboBox>("mComponentCombo")->setEditText(name);
             e.tables().details().onChangeComponentParameter(e.control<QComboBox>("mComponentCombo"));
         }},
        {"chosen from the combo box",
         [](FluidModelController& e, const QString& name) { e.tables().details().comboBoxSelectionDidChange(name); }},
    };
    return paths;
}

// Measured properties stay unless the user, asked, takes the new name's; whatever the answer,
// one Undo brings back the whole record and Redo the renamed one.
TEST_F(EditorCommands, ARenameKeepsMeasuredPropertiesUnlessAskedAndUndoesWhole)
{
    RecordingAlertService alerts;
    struct Answer
    {
        const char* title;
        AlertResponse response;
        bool renamed;
        bool replaced;
    };
    // Default keeps the measured properties under the new name, and Alternate replaces them with
    // the new name's. Other cancels, leaving the name unchanged too. renamed and replaced are the
    // outcomes each answer must give.
    const Answer answers[] = {{"keep", AlertResponse::Default, true, false},
                              {"replace", AlertResponse::Alternate, true, true},
                              {"cancel", AlertResponse::Other, false, false}};
    for (const auto& [path, rename] : renamePaths())
        for (const Answer& answer : answers) {
            SCOPED_TRACE(std::string(path) + ", " + answer.title);
            open({fluidWithMeasuredHeavyEnd()});
            editor->selectComponentRow(1);
            settle();
            ComponentRecord heavy = fluids().at(0).toDictionary().arrayValue("components").at(1).toDictionary();
            // A copy, so it keeps the pre-rename values while heavy shows the editor's edits.
            const Dictionary measured = heavy.copy();
            alerts.clear();
            alerts.queueResponse(answer.response);
            rename(*editor, "C12P");
            settle();
            ASSERT_EQ(alerts.alerts().size(), 1) << "the rename asks before it replaces anything";
            EXPECT_TRUE(alerts.messages().front().contains("C12+")) << alerts.messages().front().toStdString();
            EXPECT_EQ(heavy.stringValue("name"), answer.renamed ? "C12P" : "C12+");
            for (const char* key : {"mw", "SG", "Tc", "Pc", "omega", "Vc", "Tb"})
                EXPECT_EQ(heavy.doubleValue(key) == measured.doubleValue(key), !answer.replaced) << key;
            if (answer.replaced) {
                // The measured mw is 320. A replaced C12 must come out below 250.
                EXPECT_LT(heavy.doubleValue("mw"), 250) << "C12 by its carbon number";
            }
            EXPECT_EQ(undo()->canUndo(), answer.renamed);
            EXPECT_EQ(changes(), answer.renamed ? 1 : 0);
            if (answer.renamed) {
                // The renamed state is copied so that redo can be checked against the whole
                // record.
                const Dictionary renamed = heavy.copy();
                undo()->undo();
                settle();
                EXPECT_TRUE(heavy.isEqualTo(measured)) << "one undo restores the whole record";
                EXPECT_FALSE(undo()->canUndo());
                EXPECT_EQ(changes(), 0);
                undo()->redo();
                settle();
                EXPECT_TRUE(heavy.isEqualTo(renamed));
            }
            document.reset();
            settle();
        }
}

// A component whose properties are those its name gives takes the new name's without a
// question (C1 becomes propane, 44.097 g/mol), and Undo gives back methane whole.
TEST_F(EditorCommands, ARenameOfCharacterisedDataReplacesItSilentlyAndUndoesWhole)
{
    RecordingAlertService alerts;
    for (const auto& [path, rename] : renamePaths()) {
        SCOPED_TRACE(path);
        open({fluid("F", {"C1", "C2"})});
        editor->selectComponentRow(0);
        settle();
        // A plain C1 carries the properties its name gives. Renaming it to C3 must raise no alert
        // and give propane's molar weight, within 0.01.
        ComponentRecord first = fluids().at(0).toDictionary().arrayValue("components").at(0).toDictionary();
        const Dictionary methane = first.copy();
        alerts.clear();
        rename(*editor, "C3");
        settle();
        EXPECT_TRUE(alerts.messages().isEmpty()) << alerts.messages().join("|").toStdString();
        EXPECT_NEAR(first.doubleValue("mw"), 44.097, 0.01);
        undo()->undo();
        settle();
        EXPECT_TRUE(first.isEqualTo(methane));
        document.reset();
        settle();
    }
}

// An imported N2 renamed away and back keeps the imported data when the user keeps it.
TEST_F(EditorCommands, ImportedDataSurvivesARenameAndBack)
{
    RecordingAlertService alerts;
    FluidRecord f = fluid("F", {"N2", "C1"});
    ComponentRecord n2 = f.arrayValue("components").at(0).toDictionary();
    // Imported values are set on N2. Renaming to XX and back asks twice, once per rename, and no
    // response is queued for either question.
    for (const auto& [key, value] : {std::pair{"SG", 0.809}, {"Pc", 33.94}, {"Tb", -195.80}, {"Vc", 89.80}})
        n2.setValue(key, value);
    const Dictionary imported = n2.copy();
    open({f});
    editor->selectComponentRow(0);
    settle();
    for (const QString name : {"XX", "N2"}) {
        // The component is fetched from the selected fluid again on each pass, not reused from the
        // last one.
        ComponentRecord c = editor->selectedFluid().arrayValue("components").at(0).toDictionary();
        editor->tables().setComponent(c, name, "name");  // the default answer keeps the properties
        settle();
    }
    EXPECT_EQ(alerts.alerts().size(), 2);
    EXPECT_TRUE(n2.isEqualTo(imported));
}

TEST_F(EditorCommands, MoleStepperAndNormalise)
{
    FluidRecord f = fluid("F", {"C1", "C2", "C3"});
    open({f});
    // Reads through f. The checks therefore require f to refer to the records the editor opened.
    auto moles = [&] {
        QList<double> list;
        for (const Value& c : f.arrayValue("components"))
            list << c.toDictionary().doubleValue("mole");
        return list;
    };
    editor->selectComponentRow(0);
    // With the box checked, stepping C1 to 40 rescales the others so the total stays 100 (40 +
    // 60).
    editor->control<QCheckBox>("mNormalizeCheckBox")->setChecked(true);
    editor->control<ValueStepper>("mSpinMole")->setValue(40);
    editor->tables().details().onSpinComposition();
    EXPECT_NEAR(moles()[0], 40, 1e-12);
    EXPECT_NEAR(moles()[1] + moles()[2], 60, 1e-9);
    // With the box cleared, stepping C1 to 10 leaves the other two still summing to 60, so the
    // total becomes 70.
    editor->control<QCheckBox>("mNormalizeCheckBox")->setChecked(false);
    editor->control<ValueStepper>("mSpinMole")->setValue(10);
    editor->tables().details().onSpinComposition();
    EXPECT_NEAR(moles()[1] + moles()[2], 60, 1e-9) << "without the box only the stepped component changes";

    // With every mole at 0, normalising puts 100 on the first component and leaves the rest at 0.
    // A second press finds the sum already 100 and changes nothing.
    for (const Value& c : f.arrayValue("components"))
        c.toDictionary().setValue("mole", 0.0);
    editor->tables().onNormalizeButton();
    EXPECT_EQ(moles(), (QList<double>{100, 0, 0}));
    editor->tables().onNormalizeButton();
    EXPECT_EQ(moles(), (QList<double>{100, 0, 0})) << "a sum of 100 stays";
    // A NaN in row 1 makes the sum NaN, and normalising must then leave the first fraction at 100.
    f.arrayValue("components").at(1).toDictionary().setValue("mole", std::numeric_limits<double>::quiet_NaN());
    editor->tables().onNormalizeButton();
    EXPECT_EQ(moles()[0], 100) << "a sum that is no number leaves the fractions alone";
}

}  // namespace
