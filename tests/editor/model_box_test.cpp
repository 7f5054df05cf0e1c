// The model box: the change of model with its confirmation and the deferred click that
// takes back a cancelled one, the box's view of each model, and the refusal of model
// parameters the model cannot use.

#include "support/screen_numbers.h"
#include "support/platform_fakes.h"
#include "support/EditorTestSupport.h"

#include "platform/AlertService.h"
#include "widgets/ValueStepper.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// The message expected for every model change that asks for confirmation.
const QString kConfirmation =
    "Do you confirm this model change ? This will erase the present component distribution.";

// Drives the model box. Fields and steppers are found by object name, and radio buttons by their
// ids, which are the fluid type numbers.
struct ModelBox : ::testing::Test, EditorFixture
{
    RecordingAlertService alerts;

    QLineEdit* field(const char* outlet) { return editor->control<QLineEdit>(outlet); }
    ValueStepper* stepper(const char* outlet) { return editor->control<ValueStepper>(outlet); }
    QButtonGroup* radio() { return editor->window()->findChild<QButtonGroup*>("mModelRadio"); }
    void click(int tag)
    {
        // The response the test queued answers any confirmation that the click raises.
        radio()->button(tag)->click();
        settle();  // runs the deferred click of a cancelled change
    }
    // The fluid's model fields typed by the user, Return included.
    void type(const char* outlet, const QString& text)
    {
        // setText clears a line edit's modified flag. The flag is set again and editingFinished is
        // emitted so the handler runs as it would after Return.
        field(outlet)->setText(text);
        field(outlet)->setModified(true);
        emit field(outlet)->editingFinished();
        settle();
    }
};

// The 17 names the alpha-beta model generates: N2, CO2 and H2S, C1 to C3, the iso and normal
// butanes and pentanes, C6 to C10, then Cn1 and Cn2.
QStringList alphaBetaNames()
{
    return {"N2", "CO2", "H2S", "C1", "C2", "C3", "iC4", "nC4", "iC5", "nC5", "C6", "C7", "C8", "C9", "C10",
            "Cn1", "Cn2"};
}

QStringList expandedNames()
{
    // 43 names in all: three gases, C1 to C39, then C40+.
    QStringList names{"N2", "CO2", "H2S"};
    for (int n = 1; n <= 39; ++n)
        names << QStringLiteral("C%1").arg(n);
    return names << "C40+";
}

TEST_F(ModelBox, ModelSwitchTable)
{
    struct Case
    {
        const char* title;
        int startType;        // the selected fluid's model before the click
        int selectFirst;      // fluid row selected before the fluid acted on (-1: none)
        int tag;              // the cell clicked
        AlertResponse answer;
        int alerts;
        int typeAfter;
        int countAfter;       // components of the fluid acted on
        int radioAfter;       // the checked cell once the deferred click has run
        int changesAfter;
    };
    // Model numbers as used for the radio ids and the fluidType key.
    const int user = code_number(FluidType::componentList), ab = code_number(FluidType::alphaBeta), ex = code_number(FluidType::carbonNumbers),
              gamma = code_number(FluidType::gamma);
    // Default answers OK and Alternate answers Cancel, as the expected button titles below
    // confirm.
    const auto ok = AlertResponse::Default, cancel = AlertResponse::Alternate;
    const QList<Case> cases{
        {"user to alpha-beta, OK", user, -1, ab, ok, 1, ab, 17, ab, 2},
        {"user to alpha-beta, Cancel", user, -1, ab, cancel, 1, user, 3, user, 0},
        {"user to expanded, OK", user, -1, ex, ok, 1, ex, 43, ex, 2},
        {"user to expanded, Cancel", user, -1, ex, cancel, 1, user, 3, user, 0},
        {"user to gamma, OK", user, -1, gamma, ok, 1, gamma, -1, gamma, 2},
        {"user to gamma, Cancel", user, -1, gamma, cancel, 1, user, 3, user, 0},
        {"alpha-beta clicked again", ab, -1, ab, cancel, 0, ab, 17, ab, 2},
        {"user fluid after an alpha-beta one, Cancel", user, 0, ab, cancel, 1, user, 3, user, 0},
        // A cancelled change puts the cell back and leaves the fluid as it was: no change to mark.
        {"alpha-beta fluid after a user one, Cancel", ab, 0, gamma, cancel, 1, ab, 17, ab, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // acted is the fluid the click changes. When it starts as alpha-beta, it is built in a
        // throwaway document that is reset before the real one opens.
        FluidRecord acted = fluid("F", {"C1", "C2", "C3"});
        if (c.startType == ab) {
            open({});
            acted = editor->createAlphaBetaFluid(0.5, 0.2, 0, 0, 0, "F");
            document.reset();
            settle();
        }
        // The other fluid, selected first when the case says so, follows the other model.
        FluidRecord other = c.startType == ab ? fluid("U", {"C1"}) : FluidRecord();
        // The other fluid takes the opposite model. open({other, acted}) puts it at row 0 and the
        // acted fluid at row 1.
        if (c.startType != ab) {
            open({});
            other = editor->createAlphaBetaFluid(0.4, 0.3, 0, 0, 0, "G");
            document.reset();
            settle();
        }
        open({other, acted});
        // With selectFirst at 0, the other fluid is shown first, so the box switches from its
        // model before row 1 is selected. Otherwise row 1 is simply selected twice.
        editor->selectFluidRow(c.selectFirst >= 0 ? c.selectFirst : 1);
        editor->selectFluidRow(1);
        settle();
        // The change count is cleared after opening, so changes() counts only what the click
        // marks.
        document->updateChangeCount(Document::ChangeCleared);
        const QStringList before = componentNames(1);
        alerts.clear();
        alerts.queueResponse(c.answer);

        click(c.tag);
        ASSERT_EQ(alerts.alerts().size(), c.alerts);
        if (c.alerts) {
            EXPECT_EQ(alerts.alerts().first().message, kConfirmation);
            EXPECT_EQ(alerts.alerts().first().defaultButton, "OK");
            EXPECT_EQ(alerts.alerts().first().alternateButton, "Cancel");
            EXPECT_TRUE(alerts.alerts().first().title.isEmpty());
        }
        EXPECT_EQ(acted.intValue("fluidType"), c.typeAfter);
        // A countAfter of -1 skips the count, as in the gamma case.
        if (c.countAfter >= 0) {
            EXPECT_EQ(componentNames(1).size(), c.countAfter);
        }
        if (c.answer == cancel && c.alerts) {
            EXPECT_EQ(componentNames(1), before) << "a cancelled change keeps the list";
        }
        EXPECT_EQ(radio()->checkedId(), c.radioAfter);
        EXPECT_EQ(changes(), c.changesAfter);
        EXPECT_EQ(other.intValue("fluidType"), c.startType == ab ? user : ab) << "the other fluid is untouched";
        document.reset();
        settle();
    }
}

// The fluids table is told of the new model of the fluid at once: its Type cell is drawn again,
// whichever way the model changes.
TEST_F(ModelBox, TheFluidsTableShowsTheNewModelAtOnce)
{
    const int user = code_number(FluidType::componentList), ab = code_number(FluidType::alphaBeta);
    for (const auto& [from, to] : {std::pair{ab, user}, std::pair{user, ab}}) {
        SCOPED_TRACE(QStringLiteral("%1 to %2").arg(from).arg(to).toStdString());
        FluidRecord acted = fluid("F", {"C1", "C2", "C3"});
        if (from == ab) {
            open({});
            acted = editor->createAlphaBetaFluid(0.5, 0.2, 0, 0, 0, "F");
            document.reset();
            settle();
        }
        open({fluid("U", {"C1"}), acted});
        editor->selectFluidRow(1);
        settle();
        // The fluids table's model; column 2 is its Type column.
        QAbstractItemModel* fluids = editor->window()->findChild<QTableView*>("mFluidsView")->model();
        const int typeColumn = 2;
        bool told = false;
        // The connections use listening as their context. They end when it is destroyed at the end
        // of each pass, so they never set a later pass's told.
        const QObject listening;
        QObject::connect(fluids, &QAbstractItemModel::dataChanged, &listening,
                         [&](const QModelIndex& first, const QModelIndex& last) {
                             // told becomes true once any dataChanged range covers row 1, column
                             // 2, and stays true. A reset of the whole model also counts.
                             told = told || (first.row() <= 1 && last.row() >= 1 && first.column() <= typeColumn
                                              && last.column() >= typeColumn);
                         });
        QObject::connect(fluids, &QAbstractItemModel::modelReset, &listening, [&] { told = true; });
        alerts.queueResponse(AlertResponse::Default);
        click(to);
        ASSERT_EQ(acted.intValue("fluidType"), to);
        EXPECT_TRUE(told) << "the Type cell still shows the model it had";
        // The cell then reads the new model's name.
        EXPECT_EQ(fluids->index(1, typeColumn).data().toString(),
                  to == user ? QStringLiteral("Components") : QStringLiteral("Alpha-beta model"));
        document.reset();
        settle();
    }
}

// A gamma fluid built from parameters of its own: cancelling a change to any other model leaves
// the record exactly as it was (no rebuild from the box's defaults) and the document unchanged.
TEST_F(ModelBox, CancelledChangeOfAGammaFluidLeavesItExactlyAsItWas)
{
    // Each other model is tried against a freshly built gamma fluid.
    for (const int tag : {code_number(FluidType::alphaBeta), code_number(FluidType::carbonNumbers), code_number(FluidType::componentList)}) {
        SCOPED_TRACE(tag);
        open({fluid("F", {"C1", "C2", "C3"})});
        // OK confirms the change to gamma. Its parameters are then typed as a user would type
        // them.
        alerts.queueResponse(AlertResponse::Default);
        click(code_number(FluidType::gamma));
        type("mAlphaEditField", "4.5");
        type("mBetaEditField", "150");
        type("mDeltaEditField", "10");
        const FluidRecord gamma = fluids().at(0).toDictionary();
        ASSERT_EQ(gamma.doubleValue("alpha"), 4.5);
        ASSERT_EQ(gamma.intValue("delta"), 10);
        // deepCopy keeps a separate snapshot to compare with the record after the cancel.
        const FluidRecord before = gamma.deepCopy();
        const QStringList namesBefore = componentNames(0);
        const QString alphaShown = field("mAlphaEditField")->text();
        // Cleared here, so the change count and edited flag afterwards come only from the
        // cancelled click.
        document->updateChangeCount(Document::ChangeCleared);
        alerts.clear();

        alerts.queueResponse(AlertResponse::Alternate);  // Cancel
        click(tag);
        EXPECT_EQ(alerts.alerts().size(), tag == code_number(FluidType::componentList) ? 0 : 1);
        if (tag == code_number(FluidType::componentList)) {  // the user-defined model asks nothing: the change is made
            document.reset();
            settle();
            continue;
        }
        EXPECT_TRUE(gamma.isEqualTo(before)) << "alpha, beta, delta and the components as they were";
        EXPECT_EQ(componentNames(0), namesBefore);
        EXPECT_EQ(radio()->checkedId(), code_number(FluidType::gamma));
        EXPECT_EQ(field("mAlphaEditField")->text(), alphaShown) << "not the default 3.00";
        EXPECT_EQ(field("mDeltaEditField")->text(), "10");
        EXPECT_EQ(changes(), 0);
        EXPECT_FALSE(document->isDocumentEdited());
        document.reset();
        settle();
    }
}

TEST_F(ModelBox, GeneratedListsAndTheirNames)
{
    open({fluid("F", {"C1", "C2", "C3"})});
    click(code_number(FluidType::alphaBeta));
    // Switching the three-component user list to alpha-beta replaces it with the 17 generated
    // names.
    EXPECT_EQ(componentNames(0), alphaBetaNames());
    // Back to user-defined, the generated list and the alpha key both stay, and the Add button is
    // enabled.
    click(code_number(FluidType::componentList));
    EXPECT_EQ(componentNames(0), alphaBetaNames()) << "user-defined keeps the generated list";
    EXPECT_EQ(fluids().at(0).toDictionary().intValue("fluidType"), code_number(FluidType::componentList));
    EXPECT_TRUE(fluids().at(0).toDictionary().contains("alpha"));
    EXPECT_TRUE(editor->control<QPushButton>("mAddButton")->isEnabled());
    // The carbon-number model replaces the list with its 43 names.
    click(code_number(FluidType::carbonNumbers));
    EXPECT_EQ(componentNames(0), expandedNames());
}

TEST_F(ModelBox, ViewOfEachModel)
{
    open({});
    // The gamma fluid is built directly with its parameters. The alpha-beta one is built through
    // the editor, in a document dropped before all three are opened.
    FluidRecord gamma = fluid("G", {"C1"}, FluidType::gamma);
    gamma.setValue("alpha", 2.5);
    gamma.setValue("beta", 120.0);
    gamma.setValue("delta", 7);
    gamma.setValue("CO2", 0.05);
    FluidRecord ab = editor->createAlphaBetaFluid(0.6, 0.15, 0, 0, 0, "AB");
    document.reset();
    settle();
    open({fluid("U", {"C1"}), gamma, ab});

    // A user-defined fluid shows zero in every model field, each field is disabled, and its
    // components can be deleted.
    editor->selectFluidRow(0);
    EXPECT_EQ(field("mAlphaEditField")->text(), onScreen("0.0000"));
    EXPECT_EQ(field("mBetaEditField")->text(), onScreen("0.0000"));
    EXPECT_EQ(field("mCO2EditField")->text(), onScreen("0.000"));
    EXPECT_EQ(field("mDeltaEditField")->text(), onScreen("0.00"));
    for (const char* outlet : {"mAlphaEditField", "mBetaEditField", "mDeltaEditField", "mCO2EditField"})
        EXPECT_FALSE(field(outlet)->isEnabled()) << outlet;
    EXPECT_TRUE(editor->componentsView()->isDeletable());

    editor->selectFluidRow(1);
    EXPECT_EQ(field("mAlphaEditField")->text(), onScreen("2.5000"));
    EXPECT_EQ(field("mBetaEditField")->text(), onScreen("120.0000"));
    EXPECT_EQ(field("mDeltaEditField")->text(), "7");
    // CO2 is stored as a fraction and shown as a percent, so 0.05 shows as 5.000.
    EXPECT_EQ(field("mCO2EditField")->text(), onScreen("5.000"));
    EXPECT_TRUE(field("mDeltaEditField")->isEnabled());
    EXPECT_TRUE(editor->control<QPushButton>("mAlphaBetaize")->isEnabled());
    EXPECT_FALSE(editor->control<QPushButton>("mAddButton")->isEnabled());
    EXPECT_FALSE(editor->componentsView()->isDeletable());
    EXPECT_FALSE(editor->componentsView()->isEditable());
    EXPECT_TRUE(field("mMWEditField")->isReadOnly());
    // Each tuple gives the stepper, its minimum, maximum and increment, and its value, which
    // matches the fluid's alpha 2.5, beta 120 and delta 7.
    const QList<std::tuple<const char*, double, double, double, double>> gammaRanges{
        {"mSpinAlpha", 1, 100, 0.1, 2.5}, {"mSpinBeta", 1, 500, 1, 120}, {"mSpinDelta", 1, 50, 1, 7}};
    for (const auto& [outlet, minimum, maximum, increment, value] : gammaRanges) {
        SCOPED_TRACE(outlet);
        EXPECT_EQ(stepper(outlet)->minimum(), minimum);
        EXPECT_EQ(stepper(outlet)->maximum(), maximum);
        EXPECT_EQ(stepper(outlet)->increment(), increment);
        EXPECT_EQ(stepper(outlet)->value(), value);
    }

    editor->selectFluidRow(2);
    EXPECT_EQ(field("mAlphaEditField")->text(), onScreen("0.6000"));
    EXPECT_FALSE(editor->control<QPushButton>("mAlphaBetaize")->isEnabled());
    EXPECT_FALSE(field("mDeltaEditField")->isEnabled()) << "an alpha-beta fluid keeps no delta to type";
    // For alpha-beta, both steppers run from 0 to the upper bound that rangeOf gives for the
    // quantity, in steps of 0.01.
    for (const auto& [outlet, quantity] : {std::pair{"mSpinAlpha", InputQuantity::alpha}, {"mSpinBeta", InputQuantity::beta}}) {
        EXPECT_EQ(stepper(outlet)->minimum(), 0);
        EXPECT_EQ(stepper(outlet)->maximum(), rangeOf(quantity).upper);
        EXPECT_EQ(stepper(outlet)->increment(), 0.01);
    }
}

TEST_F(ModelBox, ParametersFollowTheStepperAndTheFieldAndMarkTheDocument)
{
    open({});
    FluidRecord ab = editor->createAlphaBetaFluid(0.6, 0.15, 0, 0, 0, "AB");
    document.reset();
    settle();
    open({ab});
    document->updateChangeCount(Document::ChangeCleared);
    // One step up moves alpha from 0.6 to 0.61, and the field shows it with four decimals.
    stepper("mSpinAlpha")->stepUp();
    settle();
    EXPECT_EQ(field("mAlphaEditField")->text(), onScreen("0.6100"));
    EXPECT_NEAR(ab.doubleValue("alpha"), 0.61, 1e-12);
    // A typed beta moves the beta stepper to the same value.
    type("mBetaEditField", "0.2");
    EXPECT_EQ(stepper("mSpinBeta")->value(), 0.2);
    EXPECT_EQ(ab.doubleValue("beta"), 0.2);
    // N2 is typed as a percent: 1.5 stores 0.015 in the record and 1.5 as the mole share of the
    // first component, which is N2 in the generated list.
    type("mN2EditField", "1.5");
    EXPECT_NEAR(ab.doubleValue("N2"), 0.015, 1e-15);
    EXPECT_NEAR(ab.arrayValue("components").at(0).toDictionary().doubleValue("mole"), 1.5, 1e-9);
    // Three edits mark three changes, and none of them goes on the undo stack.
    EXPECT_EQ(changes(), 3);
    EXPECT_FALSE(undo()->canUndo()) << "a model parameter is not undoable";
}

TEST_F(ModelBox, ParametersTheModelCannotUseAreRefusedAndTheOldValueKept)
{
    struct Case
    {
        const char* title;
        int type;
        const char* outlet;
        QString typed;        // empty: the stepper below steps down from the value shown
        const char* message;  // start of the alert; none: the stepper stops inside the rule, unheard
        const char* shownAfter;
    };
    // Gamma fluids start at alpha 3 and beta 1, the others at alpha 0.6 and beta 0.15. Every fluid
    // has delta 5 and zero gases, hence the 1.0000, 0.6000, 0.1500, 5 or 0.000 shown after a
    // refusal. Beta 1 is the gamma stepper's minimum, so stepping down from it stays at 1 with no
    // alert.
    const QList<Case> cases{
        {"alpha 1.2", code_number(FluidType::alphaBeta), "mAlphaEditField", "1.2", "This is not a valid number for the alpha",
         "0.6000"},
        {"alpha -0.1", code_number(FluidType::carbonNumbers), "mAlphaEditField", "-0.1", "This is not a valid number for the alpha",
         "0.6000"},
        {"beta text", code_number(FluidType::alphaBeta), "mBetaEditField", "abc", "This is not a valid number for the beta",
         "0.1500"},
        {"gases over 100", code_number(FluidType::alphaBeta), "mCO2EditField", "100", "This is not a valid number for a CO2 mole percent. CO2, N2 and H2S together make 100 %", "0.000"},
        {"N2 below 0", code_number(FluidType::alphaBeta), "mN2EditField", "-3", "This is not a valid number for a N2 mole percent. \u201c-3\u201d is outside", "0.000"},
        {"CO2 empty", code_number(FluidType::alphaBeta), "mCO2EditField", " ", "The field of the CO2 mole percent is empty", "0.000"},
        // One range, in one sentence.
        {"alpha 1 exactly", code_number(FluidType::alphaBeta), "mAlphaEditField", "1", "This is not a valid number for the alpha parameter. \u201c1\u201d is outside the allowed range: above 0 and at most 0.967.", "0.6000"},
        {"gamma scale 0", code_number(FluidType::gamma), "mBetaEditField", "0", "This is not a valid number for the beta",
         "1.0000"},
        {"gamma scale 0.0001, no sample left", code_number(FluidType::gamma), "mBetaEditField", "0.0001",
         "This is not a valid number for the beta parameter of the gamma model. \u201c0.0001\u201d is outside the allowed "
         "range: from 1 K to 500 K.", "1.0000"},
        {"gamma scale 1e308", code_number(FluidType::gamma), "mBetaEditField", "1e308",
         "This is not a valid number for the beta parameter of the gamma model. \u201c1e308\u201d is outside", "1.0000"},
        {"gamma scale stepped below its lowest", code_number(FluidType::gamma), "mSpinBeta", "", nullptr, "1.0000"},
        {"gamma delta 0", code_number(FluidType::gamma), "mDeltaEditField", "0", "This is not a valid number for the delta", "5"},
        {"gamma delta 2.5, the record keeping whole numbers", code_number(FluidType::gamma), "mDeltaEditField", "2.5",
         "This is not a valid number for the delta parameter. \u201c2.5\u201d is not a whole number.", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        FluidRecord f = fluid("M", {"C1", "C2"}, fluidTypeFromNumber(c.type));
        f.setValue("alpha", c.type == code_number(FluidType::gamma) ? 3.0 : 0.6);
        f.setValue("beta", c.type == code_number(FluidType::gamma) ? 1.0 : 0.15);
        f.setValue("delta", 5);
        for (const char* gas : {"CO2", "N2", "H2S"})
            f.setValue(gas, 0.0);
        open({f});
        const FluidRecord before = f.deepCopy();
        alerts.clear();
        // An empty typed text means the stepper is stepped down instead of a field being typed
        // into.
        if (c.typed.isEmpty()) {
            stepper(c.outlet)->stepDown();
            settle();
        } else {
            type(c.outlet, c.typed);
        }
        ASSERT_EQ(alerts.alerts().size(), c.message ? 1 : 0);
        if (c.message) {
            // The refused text is quoted as typed, or shown back with the locale's decimal mark.
            const QString message = alerts.messages().first();
            EXPECT_TRUE(message.startsWith(onScreenQuoting(c.message, c.typed)) || message.startsWith(onScreen(c.message)))
                << message.toStdString();
        }
        EXPECT_TRUE(f.isEqualTo(before)) << "the fluid keeps its parameters and components";
        EXPECT_EQ(changes(), 0);
        // The beta stepper is the only stepper in the table, so its result is read from the beta
        // field.
        const char* shown = QByteArray(c.outlet).startsWith("mSpin") ? "mBetaEditField" : c.outlet;
        EXPECT_EQ(field(shown)->text(), onScreen(c.shownAfter));
        document.reset();
        settle();
    }
}

// Alpha and beta the model takes whose oil is none: at alpha 0.967, beta 0.1 the model's
// stock-tank oil would be denser than water (an API gravity below 0 by the equation of state)
// while its C7+ is lighter. The real engine's alpha-beta fluid refuses them, saying why, and
// keeps the parameters it had; alpha 0.95 is taken.
TEST_F(ModelBox, ParametersWhoseStockTankOilIsDenserThanWaterAreRefused)
{
    open({});
    // Built at alpha 0.9 and beta 0.1, values the box accepts, then opened.
    FluidRecord ab = editor->createAlphaBetaFluid(0.9, 0.1, 0, 0, 0, "AB");
    document.reset();
    settle();
    open({ab}, true);
    const FluidRecord before = ab.deepCopy();
    alerts.clear();
    // 0.967 is the top of the alpha range named in the refusals above. It passes the range check
    // and is refused for the oil it would give.
    type("mAlphaEditField", "0.967");
    ASSERT_EQ(alerts.alerts().size(), 1);
    const QString alert = alerts.messages().first();
    EXPECT_TRUE(alert.startsWith("This is not a valid number for the alpha parameter.")) << alert.toStdString();
    EXPECT_TRUE(alert.contains(onScreen("no oil at alpha 0.967, beta 0.1"))) << alert.toStdString();
    // The API gravity is quoted with the locale's decimal mark after -4.
    EXPECT_TRUE(alert.contains("an API gravity of -4" + QString(QLocale().decimalPoint()))) << alert.toStdString();
    EXPECT_TRUE(alert.contains("denser than water")) << alert.toStdString();
    EXPECT_TRUE(ab.isEqualTo(before)) << "the fluid keeps its parameters and components";
    EXPECT_EQ(field("mAlphaEditField")->text(), onScreen("0.9000"));

    alerts.clear();
    // 0.95 raises no alert, is stored, and leaves a positive API gravity in the record.
    type("mAlphaEditField", "0.95");
    EXPECT_TRUE(alerts.alerts().isEmpty()) << alerts.messages().join("|").toStdString();
    EXPECT_EQ(ab.doubleValue("alpha"), 0.95);
    EXPECT_GT(ab.doubleValue("API"), 0);
}

}  // namespace
