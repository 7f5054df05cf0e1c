#include "platform/Responder.h"

#include "platform/ActionNames.h"
#include "platform/AlertService.h"
#include "platform/DocumentController.h"
#include "platform/MainWindowTracker.h"

#include <QAction>
#include <QFileInfo>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

namespace quorvel {

namespace {

constexpr const char* kActionProperty = "quorvelAction";
constexpr const char* kWindowResponderProperty = "quorvelWindowResponder";

Responder* gLastResponder = nullptr;

// The widget whose chain answers: the given one, else the focus widget, else the active window.
QWidget* chainStart(QWidget* focus)
{
    if (focus)
        return focus;
    if (QWidget* widget = QApplication::focusWidget())
        return widget;
    return QApplication::activeWindow();
}

// The responder and the ones after it, each once; the walk is bounded by the chain's length.
void appendWithNext(QList<Responder*>& chain, Responder* responder)
{
    while (responder && !chain.contains(responder)) {
        chain.append(responder);
        responder = responder->nextResponder();
    }
}

// The recent documents, listed afresh each time the submenu opens; each item carries its path.
void addRecentDocumentsMenu(QMenu* parent, const QString& title)
{
    QMenu* recent = parent->addMenu(title);
    // The submenu itself is validated with its menu's items: open whenever the list is not empty.
    setActionName(recent->menuAction(), actionname::openRecentDocument);
    QObject::connect(recent, &QMenu::aboutToShow, recent, [recent] {
        recent->clear();
        auto* controller = DocumentController::sharedDocumentController();
        const QStringList paths = controller ? controller->recentDocumentPaths() : QStringList();
        for (const QString& path : paths) {
            QAction* item = recent->addAction(QFileInfo(path).fileName());
            item->setData(path);
            item->setToolTip(path);
            setActionName(item, actionname::openRecentDocument);
            QObject::connect(item, &QAction::triggered, item, [item] { sendAction(item); });
        }
        recent->addSeparator();
        QAction* clear = recent->addAction(QObject::tr("Clear Menu"));
        setActionName(clear, actionname::clearRecentDocuments);
        validateMenuItem(clear);
        QObject::connect(clear, &QAction::triggered, clear, [clear] { sendAction(clear); });
    });
}

// Where the chain of a window's menu item starts: the focus widget when it is in the window, else the window.
QWidget* chainStartIn(QWidget* window)
{
    QWidget* focus = QApplication::focusWidget();
    return focus && window->isAncestorOf(focus) ? focus : window;
}

// Undo and Redo pressed in a text field. The field's own typing since it last showed or took
// its value is undone (and redone) by the field; otherwise the key goes on to the window's
// Undo or Redo item, which commits the field and acts on the document.
class FieldUndoKeys : public QObject
{
public:
    static void install()
    {
        static FieldUndoKeys* installed = nullptr;
        if (!installed && qApp) {
            installed = new FieldUndoKeys(qApp);
            qApp->installEventFilter(installed);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (!field)
            return false;
        if (event->type() == QEvent::FocusIn) {
            followCommits(field);
            return false;
        }
        if (field->isReadOnly())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool undo = key->matches(QKeySequence::Undo);
        if (!undo && !key->matches(QKeySequence::Redo))
            return false;
        if (undo ? field->isUndoAvailable() && hasTyping(field) : field->isRedoAvailable())
            return false;  // the field's own
        return true;  // not taken by the field: the shortcut goes to the menu item, which commits it
    }

private:
    using QObject::QObject;
    static constexpr const char* kTakenText = "quorvelTakenText";
    static constexpr const char* kFollowsCommits = "quorvelFollowsCommits";

    // The text the field shows when it gets the focus and after each commit.
    static void followCommits(QLineEdit* field)
    {
        field->setProperty(kTakenText, field->text());
        if (field->property(kFollowsCommits).toBool())
            return;
        field->setProperty(kFollowsCommits, true);
        QObject::connect(field, &QLineEdit::editingFinished, field,
                         [field] { field->setProperty(kTakenText, field->text()); });
    }
    static bool hasTyping(const QLineEdit* field) { return field->text() != field->property(kTakenText).toString(); }
};

// A text field's typing not yet taken is taken, as leaving the field takes it: through the
// field's own signal, which the field then does not send a second time when an alert refusing
// the text takes the keyboard from it. The keyboard stays in the field.
void commitTyping(QWidget* focus)
{
    auto* field = qobject_cast<QLineEdit*>(focus);
    if (!field || !field->isModified())
        return;
    if (!field->hasFocus()) {  // no keyboard to leave the field with
        emit field->editingFinished();
        return;
    }
    const QPointer<QLineEdit> typedInto(field);
    field->clearFocus();
    if (typedInto && !QApplication::focusWidget())
        typedInto->setFocus(Qt::OtherFocusReason);
}

// Sends the item's action from the focus of its window (from the window when the focus is
// elsewhere), once the focused field has taken what was typed into it. Typing the field refuses
// stops the action: it would act on the value the typing was to replace (print it, save it).
void connectItemToWindow(QAction* item, QWidget* window)
{
    QObject::connect(item, &QAction::triggered, item, [item, window] {
        QWidget* start = chainStartIn(window);
        const int refusals = refusalsShown();
        commitTyping(start);
        if (refusalsShown() != refusals)
            return;
        sendAction(item, start);
    });
}

}  // namespace

QString actionNameOf(const QAction* item)
{
    return item ? item->property(kActionProperty).toString() : QString();
}

void setActionName(QAction* item, const QString& action)
{
    item->setProperty(kActionProperty, action);
}

void setLastResponder(Responder* responder)
{
    gLastResponder = responder;
}

Responder* lastResponder()
{
    return gLastResponder;
}

void setWindowResponder(QWidget* window, Responder* responder)
{
    window->setProperty(kWindowResponderProperty, QVariant::fromValue(reinterpret_cast<quintptr>(responder)));
}

Responder* windowResponder(const QWidget* window)
{
    if (!window)
        return nullptr;
    return reinterpret_cast<Responder*>(window->property(kWindowResponderProperty).value<quintptr>());
}

QList<Responder*> responderChain(QWidget* focus)
{
    QList<Responder*> chain;
    QWidget* start = chainStart(focus);
    const auto appendWidgetChain = [&chain](QWidget* from) {
        for (QWidget* widget = from; widget; widget = widget->parentWidget()) {
            appendWithNext(chain, dynamic_cast<Responder*>(widget));
            appendWithNext(chain, windowResponder(widget));  // the window's controller, then its document
        }
    };
    appendWidgetChain(start);
    if (start && MainWindowTracker::isFloatingPanel(start->window()))
        if (QWidget* main = MainWindowTracker::instance().mainWindow())
            appendWidgetChain(main->focusWidget() ? main->focusWidget() : main);
    appendWithNext(chain, gLastResponder);
    return chain;
}

Responder* targetForAction(const QString& action, QWidget* focus)
{
    for (Responder* responder : responderChain(focus))
        if (responder->respondsToAction(action))
            return responder;
    return nullptr;
}

bool validateMenuItem(QAction* item, QWidget* focus)
{
    Responder* target = targetForAction(actionNameOf(item), focus);
    const bool enabled = target && target->validateAction(actionNameOf(item), item);
    item->setEnabled(enabled);
    return enabled;
}

bool sendAction(QAction* item, QWidget* focus)
{
    const QString action = actionNameOf(item);
    Responder* target = targetForAction(action, focus);
    if (!target || !target->validateAction(action, item))
        return false;
    target->performAction(action, item);
    return true;
}

void buildMenuBar(QMenuBar* bar, const QList<MenuDefinition>& menus)
{
    FieldUndoKeys::install();
    for (const MenuDefinition& definition : menus) {
        QMenu* menu = bar->addMenu(definition.title);
        for (const MenuItemDefinition& entry : definition.items) {
            if (entry.action.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            if (entry.action == actionname::openRecentDocument) {
                addRecentDocumentsMenu(menu, entry.title);
                continue;
            }
            QAction* item = menu->addAction(entry.title);
            setActionName(item, entry.action);
            if (!entry.shortcut.isEmpty())
                item->setShortcut(QKeySequence(entry.shortcut));
            connectItemToWindow(item, bar->window());
        }
        // Items open for their shortcuts between menu openings: each is validated when sent.
        // A menu answers for the window whose bar holds it, whichever window is active.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, bar] {
            for (QAction* item : menu->actions())
                if (!item->isSeparator())
                    validateMenuItem(item, chainStartIn(bar->window()));
        });
        QObject::connect(menu, &QMenu::aboutToHide, menu, [menu] {
            for (QAction* item : menu->actions())
                item->setEnabled(true);
        });
    }
}

void addMenuShortcuts(QWidget* window, const QList<MenuDefinition>& menus)
{
    FieldUndoKeys::install();
    for (const MenuDefinition& menu : menus)
        for (const MenuItemDefinition& entry : menu.items) {
            if (entry.shortcut.isEmpty())
                continue;
            auto* item = new QAction(entry.title, window);
            setActionName(item, entry.action);
            item->setShortcut(QKeySequence(entry.shortcut));
            window->addAction(item);
            connectItemToWindow(item, window);
        }
}

}  // namespace quorvel
