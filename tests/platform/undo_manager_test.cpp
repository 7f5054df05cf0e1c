/*
 * Tests UndoManager: inverses registered during one pass of the event loop form one group, and
 * undo replays a group last-registered first. Inverses that register again while being undone or
 * redone supply the opposite stack, as RecordEditor's setter shows. The tests cover undo and redo
 * alternating, a new edit clearing redo, explicit groups inside or across a pass, action names and
 * menu actions, registerInverse, and removing one target's actions. Edits are separated by
 * endOfUserAction so that each becomes its own group.
 */
#include "platform/UndoManager.h"
#include "records/Value.h"

#include <QAction>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>

using namespace quorvel;

namespace {

// An editor whose keyed setter registers its own inverse, as the record editors do.
class RecordEditor
{
public:
    explicit RecordEditor(UndoManager& undo) : mUndo(undo) {}

    // The tests expect the caller's dictionary to change, so a Dictionary copy shares its storage
    // with the original.
    void setValue(Dictionary record, const QString& key, const Value& value)
    {
        const Value old = record.value(key);
        // An unchanged value registers nothing, so it leaves no empty undo step and does not clear
        // redo.
        if (old == value)
            return;
        // Run during undo, this call registers the redo step, and run during redo it registers the
        // undo step. For a key that was absent, old is what value() gives for a missing key, and
        // the first test expects restoring it to remove the key.
        mUndo.registerUndo(this, [this, record, key, old] { setValue(record, key, old); });
        record.setValue(key, value);
    }

private:
    UndoManager& mUndo;
};

void endOfUserAction()
{
    // Returning control to the event loop ends the pass, which closes the group opened for it.
    QCoreApplication::processEvents();  // control back in the event loop
}

}  // namespace

TEST(UndoManager, UndoAndRedoAlternateAndANewEditClearsRedo)
{
    UndoManager undo;
    RecordEditor editor(undo);
    Dictionary inclusion;
    inclusion.setValue("Th", 100.0);

    editor.setValue(inclusion, "Th", 120.0);
    endOfUserAction();
    editor.setValue(inclusion, "comment", "first setting of a key");
    endOfUserAction();

    // Two groups exist: the first undo removes "comment" and the second puts Th back to 100.
    undo.undo();
    EXPECT_FALSE(inclusion.contains("comment")) << "undoing the first setting removes the key";
    undo.undo();
    EXPECT_EQ(inclusion.doubleValue("Th"), 100.0);
    EXPECT_FALSE(undo.canUndo());

    // Th becomes 120, undo returns it to 100, then two redos restore 120 and the comment.
    undo.redo();
    EXPECT_EQ(inclusion.doubleValue("Th"), 120.0);
    undo.undo();
    undo.redo();
    undo.redo();
    EXPECT_EQ(inclusion.stringValue("comment"), "first setting of a key");
    EXPECT_FALSE(undo.canRedo());

    undo.undo();
    EXPECT_TRUE(undo.canRedo());
    editor.setValue(inclusion, "Fv", 10.0);
    EXPECT_FALSE(undo.canRedo()) << "a new edit clears the redo stack";
}

TEST(UndoManager, OneUserActionIsOneGroupReplayedLastRegisteredFirst)
{
    UndoManager undo;
    QStringList log;
    auto step = [&](const QString& name) {
        undo.registerUndo(nullptr, [&log, name] { log << name; });
    };

    step("a");
    step("b");
    // Here a, b and c fall in one group, so the second undo logs c, b, a together after d.
    undo.beginUndoGrouping();  // an explicit group inside the user action belongs to it
    step("c");
    undo.endUndoGrouping();
    endOfUserAction();
    step("d");
    endOfUserAction();

    undo.undo();
    EXPECT_EQ(log, QStringList({"d"}));
    undo.undo();
    EXPECT_EQ(log, QStringList({"d", "c", "b", "a"}));

    // An explicit group still open when the pass ends (a modal panel runs the
    // event loop): the user action's group closes at the end of the pass the
    // explicit group ends in, not with the next user action.
    log.clear();
    step("e");
    // The explicit group spans two passes, so e and f undo together and g undoes alone.
    undo.beginUndoGrouping();
    endOfUserAction();
    step("f");
    undo.endUndoGrouping();
    endOfUserAction();
    step("g");
    endOfUserAction();
    undo.undo();
    EXPECT_EQ(log, QStringList({"g"}));
    undo.undo();
    EXPECT_EQ(log, QStringList({"g", "f", "e"}));

    // Explicit groups without the event loop.
    UndoManager manual;
    // With event grouping off, a registration outside an explicit group forms its own group.
    manual.setGroupsByEvent(false);
    manual.beginUndoGrouping();
    manual.registerUndo(nullptr, [&log] { log << "x"; });
    manual.registerUndo(nullptr, [&log] { log << "y"; });
    manual.endUndoGrouping();
    manual.registerUndo(nullptr, [&log] { log << "single"; });
    log.clear();
    manual.undo();
    manual.undo();
    EXPECT_EQ(log, QStringList({"single", "y", "x"}));
}

TEST(UndoManager, ActionNamesAndMenuActionsFollowTheStacks)
{
    UndoManager undo;
    RecordEditor editor(undo);
    QAction* undoAction = undo.createUndoAction(&undo);
    QAction* redoAction = undo.createRedoAction(&undo);
    EXPECT_EQ(undoAction->text(), "Undo");
    EXPECT_FALSE(undoAction->isEnabled());

    Dictionary inclusion;
    editor.setValue(inclusion, "Th", 150.0);
    undo.setActionName("Th Change");
    EXPECT_TRUE(undoAction->isEnabled()) << "enabled as soon as the edit is registered";
    endOfUserAction();
    // The name set after the edit becomes part of the menu text once the pass ends.
    EXPECT_EQ(undoAction->text(), "Undo Th Change");

    undoAction->trigger();
    EXPECT_FALSE(inclusion.contains("Th"));
    EXPECT_EQ(redoAction->text(), "Redo Th Change");
    EXPECT_TRUE(redoAction->isEnabled());
    EXPECT_EQ(undoAction->text(), "Undo");

    redoAction->trigger();
    EXPECT_EQ(inclusion.doubleValue("Th"), 150.0);
    EXPECT_EQ(undoAction->text(), "Undo Th Change") << "the name goes with the group both ways";
}

TEST(UndoManager, TheInverseOfASetterRestoresThePreviousValueBothWays)
{
    UndoManager undo;
    double thickness = 1.0;
    std::function<void(double)> setThickness = [&](double value) {
        // The current thickness is captured before assignment, so undo calls setThickness(1.0),
        // which registers 3.0 for redo.
        undo.registerInverse(&thickness, QStringLiteral("Change Of Line Thickness"), setThickness, thickness);
        thickness = value;
    };
    setThickness(3.0);
    endOfUserAction();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Of Line Thickness"));
    undo.undo();
    EXPECT_EQ(thickness, 1.0);
    ASSERT_TRUE(undo.canRedo());
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Change Of Line Thickness"));
    undo.redo();
    EXPECT_EQ(thickness, 3.0);
    undo.undo();
    EXPECT_EQ(thickness, 1.0);
}

TEST(UndoManager, RemovingATargetsActionsKeepsTheOthers)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    QStringList log;
    int controller = 0;
    int view = 0;
    undo.beginUndoGrouping();
    undo.registerUndo(&controller, [&] { log << "controller 1"; });
    undo.registerUndo(&view, [&] { log << "view"; });
    undo.endUndoGrouping();
    undo.registerUndo(&controller, [&] { log << "controller 2"; });

    // This drops both controller entries: the second group is left empty, and the first keeps only
    // "view".
    undo.removeAllActions(&controller);  // a controller going away
    EXPECT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(log, QStringList({"view"}));
    EXPECT_FALSE(undo.canUndo()) << "groups left empty are dropped";
}
