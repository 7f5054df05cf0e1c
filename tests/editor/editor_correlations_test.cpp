// The characterisation controls of the editor: a correlation applied to the selected
// components with its undo and redo putting back the exact values, the molar-weight rules,
// the heavy-component selection and the equation of state with its undo.

#include "support/EditorTestSupport.h"

#include "characterisation/Correlations.h"
#include "platform/AlertService.h"
#include "platform/UndoManager.h"
#include "support/platform_fakes.h"

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Fixture for the correlation tests. It joins gtest with EditorFixture and adds helpers that drive
// the component table and the correlation pop-up. Every helper that reads components reads the
// first fluid, fluids().at(0), so each test opens the fluid under test in that place.
struct EditorCorrelations : ::testing::Test, EditorFixture
{
    // Looks up a combo box by its outlet name through editor->control; the tests reach each pop-up
    // by that name and never hold it across a reopen of the document.
    QComboBox* popup(const char* outlet) { return editor->control<QComboBox>(outlet); }
    void selectComponents(const QList<int>& rows)
    {
        // Row -1 is passed before the loop, which then adds each listed row whole with Select |
        // Rows. A call therefore sets the selection to the given rows; for example, {1, 2} after
        // {2} gives rows 1 and 2.
        editor->selectComponentRow(-1);
        for (int row : rows)
            editor->componentsView()->selectionModel()->select(
                editor->componentsView()->model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Each helper that drives the editor ends with settle(), so the checks that follow see the
        // editor after the change.
        settle();
    }
    void chooseCorrelation(CorrelationCode code)
    {
        // findData matches the item whose data is the code's number; when no item matches,
        // setCurrentIndex(-1) leaves the pop-up with no current item. The change handler is then
        // called directly, so the test does not depend on the combo box's own signal to reach it.
        popup("mCorrelationChoice")->setCurrentIndex(popup("mCorrelationChoice")->findData(code_number(code)));
        editor->tables().details().onChangeCorrelation();
        settle();
    }
    ComponentRecord componentAt(int row) const
    {
        // Reads row `row` of the first fluid's "components" array. Callers that need a value that
        // later edits cannot reach call copy() on the result, as snapshot does.
        return fluids().at(0).toDictionary().arrayValue("components").at(row).toDictionary();
    }
    QList<ComponentRecord> snapshot() const
    {
        // Each record goes through copy(), so the list serves as a fixed "before" or "after" to
        // hand to expectValues once the document has moved on.
        QList<ComponentRecord> copies;
        for (const Value& c : fluids().at(0).toDictionary().arrayValue("components"))
            copies << c.toDictionary().copy();
        return copies;
    }
    void expectValues(const QList<ComponentRecord>& expected) const
    {
        // Only as many rows as `expected` holds are compared; rows past its end are not checked.
        // The streamed index names the row that differs.
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(componentAt(i).isEqualTo(expected[i])) << "component " << i;
    }
};

// N2 is selected along with C7 and C12 but must come through untouched, while the two heavy rows
// take the code. One apply, one undo and one redo must each restore exact values and the change
// count.
TEST_F(EditorCorrelations, CorrelationSkipsGasesAndUndoRedoRestoreTheExactValues)
{
    FluidRecord f = fluid("F", {"N2", "C1", "C7", "C12"});
    open({f});
    // A typed critical temperature that no correlation input recomputes.
    ComponentRecord c7 = componentAt(2);
    // Types Tc = 300 on C7. No input of the correlation recomputes it, so after undo the exact 300
    // shows whether the typed value itself was put back.
    editor->tables().setComponent(c7, 300.0, "Tc");
    // Both the undo stack and the change count are cleared. The counts checked below (1 after the
    // apply, 0 after the undo) then come from the correlation alone, not from the typed Tc.
    undo()->removeAllActions();
    document->updateChangeCount(Document::ChangeCleared);
    // The baseline is taken after the typed Tc, so expectValues(before) also requires Tc = 300 on
    // C7.
    const QList<ComponentRecord> before = snapshot();

    selectComponents({0, 2, 3});
    chooseCorrelation(CorrelationCode::riaziDaubert);
    const QList<ComponentRecord> after = snapshot();
    // Row 0 (N2) is compared whole, which rules out even a "corr" value being written on the gas.
    EXPECT_TRUE(after[0].isEqualTo(before[0])) << "N2 keeps its data";
    EXPECT_EQ(after[2].intValue("corr"), code_number(CorrelationCode::riaziDaubert));
    // The typed 300 must have been replaced: the correlation recomputes Tc on C7.
    EXPECT_NE(after[2].doubleValue("Tc"), 300);
    EXPECT_EQ(after[3].intValue("corr"), code_number(CorrelationCode::riaziDaubert));
    // Three rows were selected, but only one change is counted for the whole apply.
    EXPECT_EQ(changes(), 1);

    undo()->undo();
    settle();
    expectValues(before);
    EXPECT_EQ(componentAt(2).doubleValue("Tc"), 300) << "the typed value comes back";
    EXPECT_EQ(changes(), 0);
    // Redo must give the same records the apply gave, compared through the `after` snapshot, and
    // the count goes back to 1.
    undo()->redo();
    settle();
    expectValues(after);
    EXPECT_EQ(changes(), 1);
    undo()->undo();
    settle();
    expectValues(before);
    // After one redo and one more undo nothing is left to undo. The three components' edits
    // therefore formed a single undo action.
    EXPECT_FALSE(undo()->canUndo()) << "the components went back in one undo group";
}

// By the test's name, jianzhong0 is taken as the code the fixture's C7 and C8 already hold.
// Choosing it again must leave the records as they were, count no change and push no undo action.
TEST_F(EditorCorrelations, SameCodeAgainChangesNothing)
{
    open({fluid("F", {"C1", "C7", "C8"})});
    selectComponents({1, 2});
    const QList<ComponentRecord> before = snapshot();
    chooseCorrelation(CorrelationCode::jianzhong0);
    expectValues(before);
    EXPECT_EQ(changes(), 0);
    EXPECT_FALSE(undo()->canUndo());
}

// A correlation that does not apply to a selected component leaves it as it was and says why,
// naming it; the others take it, in one undo group.
TEST_F(EditorCorrelations, ACorrelationThatDoesNotApplyLeavesTheComponentAndSaysWhy)
{
    open({fluid("F", {"C1", "C7", "C60"})});
    // A code of the pop-up that characterises C7 and refuses C60, with its refusal and C7 as it makes it.
    struct Refusing
    {
        CorrelationCode code;
        Refusal refusal;
        ComponentRecord c7;
    };
    std::optional<Refusing> refusing;
    QComboBox* choice = popup("mCorrelationChoice");
    // Tries each item of the pop-up in order and stops at the first code that refuses C60 but
    // characterises C7. The test then works with whatever code the pop-up offers first for that
    // pair.
    for (int item = 0; item < choice->count() && !refusing; ++item) {
        const CorrelationCode code = correlationCodeFromNumber(choice->itemData(item).toInt());
        // Both trial records are copies, so the trial applications leave the document as it was.
        ComponentRecord c60 = componentAt(2).copy();
        ComponentRecord c7 = componentAt(1).copy();
        // Done converts to false on a refusal, and refusal() then carries the reason.
        // applyCorrelation fills c7 in place, so the stored c7 is the exact record the editor must
        // later produce for row 1.
        if (const Done applied = applyCorrelation(c60, code); !applied && applyCorrelation(c7, code))
            refusing = Refusing{code, applied.refusal(), c7};
    }
    // With no such code, the rest of the test has nothing to check, so it stops here.
    ASSERT_TRUE(refusing) << "the fixture needs a correlation that characterises C7 but not C60";
    const auto& [code, refusal, c7] = *refusing;
    // Alerts raised from here on are read back through alerts.messages(); clear() empties that
    // record between the two parts of the test.
    RecordingAlertService alerts;
    const QList<ComponentRecord> before = snapshot();

    selectComponents({2});
    chooseCorrelation(code);
    expectValues(before);
    ASSERT_EQ(alerts.messages().size(), 1);
    // The message names the component in curly quotes, followed by the refusal's own sentence.
    EXPECT_EQ(alerts.messages().first(), "\u201cC60\u201d keeps its data: " + refusal.sentence);
    EXPECT_EQ(changes(), 0);
    EXPECT_FALSE(undo()->canUndo());
    // After the refusal, the pop-up goes back to the code C60 still holds rather than showing the
    // rejected choice.
    EXPECT_EQ(popup("mCorrelationChoice")->currentData().toInt(), before[2].intValue("corr"))
        << "the pop-up shows the code the component holds";

    alerts.clear();
    // Rows 1 and 2 together: C7 takes the code, C60 refuses it again with one alert, and only one
    // change is counted for the mixed result.
    selectComponents({1, 2});
    chooseCorrelation(code);
    EXPECT_EQ(alerts.messages().size(), 1);
    EXPECT_TRUE(componentAt(1).isEqualTo(c7));
    EXPECT_TRUE(componentAt(2).isEqualTo(before[2]));
    EXPECT_EQ(changes(), 1);
    // One undo takes C7 back as well, while C60 needed no restoring.
    undo()->undo();
    settle();
    expectValues(before);
}

// Applying a correlation set twice to C10 makes two undo actions. Each undo steps back exactly one
// application: first to `once`, then to `original`.
TEST_F(EditorCorrelations, UndoOfACorrelationSetAppliedTwice)
{
    open({fluid("F", {"C1", "C10"})});
    selectComponents({1});
    const QList<ComponentRecord> original = snapshot();
    chooseCorrelation(CorrelationCode::firstSet);
    const QList<ComponentRecord> once = snapshot();
    chooseCorrelation(CorrelationCode::firstSet);  // "corr" holds the set's last code, so it applies again
    // The second application counts as a real change because "corr" holds the set's last code, not
    // the set's own number.
    EXPECT_EQ(changes(), 2);
    undo()->undo();
    settle();
    expectValues(once);
    undo()->undo();
    settle();
    expectValues(original);
    EXPECT_EQ(changes(), 0);
}

// Picks an item of the molar-weight pop-up for one heavy component per case. Either mw takes the
// case's value with nothing else re-estimated, or the component stays whole when mw is 0.
TEST_F(EditorCorrelations, MolarWeightRules)
{
    struct Case
    {
        const char* name;
        int item;
        double mw;  // 0: unchanged
    };
    // On both items the value rises by 42 from C7 to C10, which is 14 per carbon number: 100 to
    // 142 on item 0 and 94 to 136 on item 1. C7+, iC4, and C6 on item 1 are the cases left
    // unchanged.
    const QList<Case> cases{{"C7", 0, 100}, {"C7", 1, 94},  {"C10", 0, 142}, {"C10", 1, 136},
                            {"C7+", 0, 0},  {"iC4", 0, 0}, {"C6", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " item " + std::to_string(c.item));
        open({fluid("F", {"C1", c.name})});
        selectComponents({1});
        const ComponentRecord before = componentAt(1).copy();
        popup("mMwChoice")->setCurrentIndex(c.item);
        editor->tables().details().onChangeMwCorrelation();
        settle();
        if (c.mw == 0) {
            EXPECT_TRUE(componentAt(1).isEqualTo(before));
            EXPECT_EQ(changes(), 0);
        } else {
            EXPECT_EQ(componentAt(1).doubleValue("mw"), c.mw);
            // Tc is compared with its earlier value: only mw moves.
            EXPECT_EQ(componentAt(1).doubleValue("Tc"), before.doubleValue("Tc")) << "nothing else is re-estimated";
            EXPECT_EQ(changes(), 1);
        }
        // No undo action remains in either branch, even where changes() reads 1.
        EXPECT_FALSE(undo()->canUndo());
        // Resetting the document between cases lets the next open() start from a fresh fluid and
        // change count.
        document.reset();
        settle();
    }
}

TEST_F(EditorCorrelations, C7PlusButtonSelectsTheHeavyComponents)
{
    // In this list, rows 8 to 10 hold C7, C8 and C7+. The button must replace the N2 selection
    // with exactly those rows.
    open({fluid("F", {"N2", "CO2", "C1", "iC4", "nC4", "iC5", "nC5", "C6", "C7", "C8", "C7+"})});
    selectComponents({0});
    editor->control<QPushButton>("mSelectC7plus")->click();
    settle();
    EXPECT_EQ(editor->tables().selectedComponentRows(), (QList<int>{8, 9, 10}));
    // With three rows selected, the test expects mComponentCombo to be disabled.
    EXPECT_FALSE(editor->control<QComboBox>("mComponentCombo")->isEnabled()) << "the detail view followed";

    open({fluid("G", {"C1", "iC4", "iC5", "C6"})});
    selectComponents({1});
    // This fluid has nothing at C7 or heavier, so the handler, called directly, leaves no row
    // selected at all; it does not keep the earlier row 1.
    editor->tables().onSelectC7plus();
    EXPECT_TRUE(editor->tables().selectedComponentRows().isEmpty());
}

TEST_F(EditorCorrelations, EquationOfStateWithUndo)
{
    FluidRecord bare = fluid("Bare", {"C1", "C7"});
    // Without "EOS", the first call of the handler must write "PR". That write counts no change
    // and leaves nothing to undo.
    bare.remove("EOS");
    open({bare, fluid("Other", {"C1"})});
    editor->tables().onChangeEquationOfState();
    // The check reads `bare`, the record passed to open(), so it shows what the editor wrote into
    // that record.
    EXPECT_EQ(bare.stringValue("EOS"), "PR") << "written even when nothing changes";
    EXPECT_EQ(changes(), 0);
    EXPECT_FALSE(undo()->canUndo());

    popup("mEquationOfState")->setCurrentIndex(1);
    editor->tables().onChangeEquationOfState();
    settle();
    EXPECT_EQ(bare.stringValue("EOS"), "SRK");
    // tank.lastEosCode follows the pop-up's index: 1 goes with "SRK".
    EXPECT_EQ(tank.lastEosCode, 1);
    EXPECT_EQ(changes(), 1);

    // Another fluid is selected before the undo. The undo must still act on Bare, the fluid whose
    // equation of state was changed.
    editor->selectFluidRow(1);
    undo()->undo();
    settle();
    EXPECT_EQ(bare.stringValue("EOS"), "PR") << "the undo acts on its own fluid";
    // Reselecting Bare must show its restored index 0 and send code 0 again to tank.lastEosCode.
    editor->selectFluidRow(0);
    EXPECT_EQ(popup("mEquationOfState")->currentIndex(), 0);
    EXPECT_EQ(tank.lastEosCode, 0);
    EXPECT_EQ(changes(), 0);
    undo()->redo();
    settle();
    EXPECT_EQ(bare.stringValue("EOS"), "SRK");
    EXPECT_EQ(popup("mEquationOfState")->currentIndex(), 1);
    EXPECT_EQ(changes(), 1);
}

// Each set's tooltip names its correlations in the order it runs them: applying the named
// correlations one after another gives exactly what the set gives.
TEST_F(EditorCorrelations, EachSetsTooltipNamesWhatItRunsInOrder)
{
    open({fluid("F", {"C1", "C10"})});
    QComboBox* choice = popup("mCorrelationChoice");
    // Finds a pop-up item by its exact title. A title that is not found fails with that title in
    // the message, and the lambda then reads item -1.
    const auto codeTitled = [choice](const QString& title) {
        const int item = choice->findText(title);
        EXPECT_GE(item, 0) << title.toStdString();
        return correlationCodeFromNumber(choice->itemData(item).toInt());
    };
    int applied = 0;
    // Walks every set number from firstSet to lastSet inclusive. Each set's item is found by its
    // data, and its text and tooltip are read together.
    for (int set = code_number(CorrelationCode::firstSet); set <= code_number(CorrelationCode::lastSet); ++set) {
        const int item = choice->findData(set);
        ASSERT_GE(item, 0);
        const QString tip = choice->itemData(item, Qt::ToolTipRole).toString();
        // The item text repeats the tooltip after "Set N: ", so the text and the tooltip can only
        // change together.
        EXPECT_EQ(choice->itemText(item), QString("Set %1: %2").arg(set).arg(tip)) << "the set described where it is chosen";
        SCOPED_TRACE(tip.toStdString());
        ASSERT_FALSE(tip.isEmpty());
        ComponentRecord bySet = componentAt(1).copy();
        // Sets that refuse C10 are skipped and not counted. The bound at the end is what keeps
        // this skip from hiding a broken list.
        if (!applyCorrelation(bySet, correlationCodeFromNumber(set)))
            continue;
        ComponentRecord byName = componentAt(1).copy();
        // The tooltip is split on ", then " into titles. Each title's correlation is applied in
        // turn to a fresh copy, and every single step must succeed.
        for (const QString& title : tip.split(", then "))
            ASSERT_TRUE(applyCorrelation(byName, codeTitled(title))) << title.toStdString();
        EXPECT_TRUE(byName.isEqualTo(bySet));
        ++applied;
    }
    EXPECT_GE(applied, 12) << "most sets characterise C10";
    // Set 101 serves as the worked example: its tooltip splits into the two titles "Riazi-Daubert"
    // and "Edmister".
    EXPECT_EQ(choice->itemData(choice->findData(101), Qt::ToolTipRole).toString(), "Riazi-Daubert, then Edmister");
}

// A typed molar weight or gravity: a correlation that reads it recomputes the critical data
// (a set stored as such too, when one of its correlations reads it) with no question; a heavy component
// whose correlation reads neither is asked about, and the answer is followed; a built-in
// species keeps its published data. One undo puts the component back whole.
TEST_F(EditorCorrelations, ATypedMolarWeightOrGravityRecomputesTheCriticalDataOrAsks)
{
    // recomputedWithOwn reruns the case's code. recomputedWithMwSg runs set 101, Riazi-Daubert
    // then Edmister. kept keeps only the typed value. cancelled leaves the whole record as before.
    enum class Outcome { recomputedWithOwn, recomputedWithMwSg, kept, cancelled };
    struct Case
    {
        const char* name;
        const char* component;
        CorrelationCode code;
        const char* key;
        double typed;
        std::optional<AlertResponse> answer;  // none: no question
        Outcome outcome;
    };
    using enum CorrelationCode;
    const Case cases[]{
        {"Riazi-Daubert reads the molar weight", "C10", riaziDaubert, "mw", 150, {}, Outcome::recomputedWithOwn},
        {"a stored set whose first correlation reads it", "C10", CorrelationCode(101), "mw", 150, {}, Outcome::recomputedWithOwn},
        {"a stored set reading the gravity", "C10", CorrelationCode(102), "SG", 0.80, {}, Outcome::recomputedWithOwn},
        {"carbon number only, recompute", "C10", jianzhong0, "mw", 150, AlertResponse::Default,
         Outcome::recomputedWithMwSg},
        {"carbon number only, gravity kept", "C10", jianzhong0, "SG", 0.85, AlertResponse::Alternate, Outcome::kept},
        {"Tb and SG correlation, molar weight cancelled", "C10", jianzhong2, "mw", 150, AlertResponse::Other,
         Outcome::cancelled},
        {"a built-in species", "C3", jianzhong0, "mw", 45, {}, Outcome::kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({fluid("F", {"C1", QString::fromLatin1(c.component)})});
        RecordingAlertService alerts;
        ComponentRecord component = componentAt(1);
        // Every code but jianzhong0 is applied first, so the component starts out as that
        // correlation made it.
        if (c.code != jianzhong0) {
            ASSERT_TRUE(applyCorrelation(component, c.code));
        }
        // A set's number is written into "corr" afterwards because applying a set stores only its
        // last correlation. This reproduces a file that stores the set's own number.
        if (isCorrelationSet(c.code))  // as a file may store it (a set applied stores its last correlation)
            component.setValue("corr", code_number(c.code));
        // Clearing the stack here lets the single undo at the end be checked against `before`
        // exactly.
        undo()->removeAllActions();
        const ComponentRecord before = component.copy();
        // The answer is queued before the value is typed, so the question raised by setComponent
        // finds it waiting.
        if (c.answer)
            alerts.queueResponse(*c.answer);

        editor->tables().setComponent(component, c.typed, QString::fromLatin1(c.key));
        settle();
        ASSERT_EQ(alerts.alerts().size(), c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_TRUE(alerts.alerts().front().message.contains(QString::fromLatin1(c.component)));
            // The question names the component and set 101's title, the set it offers to apply.
            EXPECT_TRUE(alerts.alerts().front().message.contains(correlationTitle(CorrelationCode(101))));
        }
        // What the component's data should be: its old record, the typed value set, then the
        // correlation run on it.
        ComponentRecord expected = before.copy();
        expected.setValue(QString::fromLatin1(c.key), c.typed);
        switch (c.outcome) {
        case Outcome::recomputedWithOwn:
            ASSERT_TRUE(applyCorrelation(expected, c.code));
            expected.setValue("corr", code_number(c.code));
            break;
        case Outcome::recomputedWithMwSg:  // Riazi-Daubert, then Edmister's omega
            ASSERT_TRUE(applyCorrelation(expected, CorrelationCode(101)));
            expected.setValue("corr", 101);
            break;
        case Outcome::kept: break;
        // Cancelling throws away the typed value as well: the expected record is `before` again,
        // not `before` plus the typed key.
        case Outcome::cancelled: expected = before.copy(); break;
        }
        const ComponentRecord shown = componentAt(1);
        for (const char* key : {"mw", "SG", "Tc", "Pc", "Vc", "omega", "Tb", "corr"})
            EXPECT_EQ(shown.value(key).toDouble(), expected.value(key).toDouble()) << key;
        if (c.outcome == Outcome::recomputedWithOwn || c.outcome == Outcome::recomputedWithMwSg) {
            EXPECT_NE(shown.doubleValue("Tc"), before.doubleValue("Tc")) << "the critical temperature follows";
        }
        if (c.outcome == Outcome::recomputedWithMwSg) {
            // Riazi and Daubert (1987), as Ahmed (2007) prints it: Tc = 544.4 M^0.2998 SG^1.0555
            // exp(-1.3478e-4 M - 0.61641 SG) in °R.
            const double M = c.typed, S = before.doubleValue("SG");
            // Riazi-Daubert gives Tc in degrees Rankine from the typed M and the SG the component
            // held before.
            const double tcRankine = 544.4 * std::pow(M, 0.2998) * std::pow(S, 1.0555) * std::exp(-1.3478e-4 * M - 0.61641 * S);
            // The shown Tc is in °C. Adding 273.15 gives kelvin, and the Rankine value divided by
            // 1.8 gives kelvin as well; both must agree within 0.01 K.
            EXPECT_NEAR(shown.doubleValue("Tc") + 273.15, tcRankine / 1.8, 0.01);
        }
        // A cancelled question leaves nothing to undo, so the undo step below is skipped.
        if (c.outcome == Outcome::cancelled) {
            EXPECT_FALSE(undo()->canUndo());
            continue;
        }
        undo()->undo();
        settle();
        // One undo must restore every key, including the typed one and "corr".
        EXPECT_TRUE(componentAt(1).isEqualTo(before)) << "one undo puts the whole component back";
    }
}

}  // namespace
