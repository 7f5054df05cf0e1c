#include "platform/AlertService.h"

#include "platform/BusyCursor.h"
#include "platform/DialogWindows.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QHash>
#include <QLineEdit>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QTimer>
#include <utility>

namespace quorvel {

namespace {

AlertService* installed = nullptr;
int shownAlerts = 0;
int shownRefusals = 0;

// The widget that last had the keyboard. The application's focus widget has already moved on
// while a field left with Tab is told so; this one is still the field.
QPointer<QWidget>& lastFocus()
{
    static QPointer<QWidget> focus;
    return focus;
}

void trackFocus()
{
    // Queued: the application object is a QApplication only once its constructor has run.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
                QObject::connect(application, &QApplication::focusChanged, application,
                                 [](QWidget*, QWidget* now) { lastFocus() = now; });
        },
        Qt::QueuedConnection);
}
Q_COREAPP_STARTUP_FUNCTION(trackFocus)

bool isTypingField(const QWidget* widget)
{
    const auto* field = qobject_cast<const QLineEdit*>(widget);
    return field && field->isVisible() && field->isEnabled() && !field->isReadOnly();
}

// Whether the field given the keyboard back has its text selected (the next typing replaces it)
// or keeps what the user has typed into it since the alert as it is.
enum class Selection { All, AsTyped };

void giveKeyboardBack(QLineEdit* field, Selection selection = Selection::All)
{
    QWidget* window = field->window();
    if (!window->isActiveWindow()) {
        window->raise();
        window->activateWindow();
    }
    field->setFocus(Qt::OtherFocusReason);
    if (selection == Selection::All)
        field->selectAll();
}

// How long after a refusal the window manager may still activate a window of its own choosing
// (the one the alert was over, say): on a loaded machine it comes well after the alert has closed.
constexpr int kSettleTimeMs = 2000;
// Hand-backs after such activations: a window manager that insists has the last word.
constexpr int kMaxLateHandBacks = 3;

// Whether a key only types into a field or moves in its text: a character (Shift and AltGr
// choose which), Backspace, Delete, the arrows, Home and End, with no Control, Alt or Meta.
bool isTypingKey(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_AltGr:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return !key.text().isEmpty() && key.text().front().isPrint();
    }
}

// Keeps the keyboard in a refused field while the window manager settles after the alert: one of
// the windows on screen when the alert closed that it activates in that time gives the keyboard
// back to the field. Any input of the user's but typing into the field ends the watch: a click
// outside the field, any other key (Alt+Tab to another window, Tab out of the field, a shortcut);
// so do a window or dialog the application shows, and the settle time.
class HandBackWhileSettling : public QObject
{
public:
    explicit HandBackWhileSettling(QLineEdit* field) : QObject(field), mField(field)
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window != field->window())
                mWindowsOnScreen << window;
        watching() = this;
        qApp->installEventFilter(this);
        QTimer::singleShot(kSettleTimeMs, this, &HandBackWhileSettling::end);
    }

    // The one watch of the last refusal; a new refusal ends the one before.
    static QPointer<HandBackWhileSettling>& watching()
    {
        static QPointer<HandBackWhileSettling> watch;
        return watch;
    }

    void end()
    {
        qApp->removeEventFilter(this);
        mEnded = true;
        deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (mEnded)
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            // Seen by the window first, then by the widget with the keyboard and, when that one
            // leaves it (Shift in a field), by the widgets it lies in.
            if (watched != QApplication::focusWidget())
                break;
            if (watched == mField && isTypingKey(*static_cast<QKeyEvent*>(event)))
                mTyped = true;
            else
                end();
            break;
        case QEvent::MouseButtonPress:
            if (watched != mField)
                end();
            break;
        case QEvent::FocusOut:
            // The window losing the activation takes the focus, not the user.
            if (watched == mField && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
                end();
            break;
        case QEvent::WindowActivate:
            if (auto* window = qobject_cast<QWidget*>(watched); window && window->isWindow())
                activated(window);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void activated(QWidget* window)
    {
        if (QApplication::activeModalWidget() || !isTypingField(mField)) {
            end();
            return;
        }
        if (window == mField->window()) {
            if (!mField->hasFocus())
                handBackWhenActivationDone();
            return;
        }
        if (!mWindowsOnScreen.contains(window) || mHandBacks == kMaxLateHandBacks) {
            end();
            return;
        }
        ++mHandBacks;
        handBackWhenActivationDone();
    }

    // Queued: the toolkit gives the activated window's own focus widget the keyboard after
    // telling it of the activation.
    void handBackWhenActivationDone()
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (mEnded || !isTypingField(mField))
                    return;
                giveKeyboardBack(mField, mTyped ? Selection::AsTyped : Selection::All);
            },
            Qt::QueuedConnection);
    }

    QLineEdit* mField;  // the parent
    QList<QPointer<QWidget>> mWindowsOnScreen;
    bool mTyped = false;
    bool mEnded = false;
    int mHandBacks = 0;
};

// Once more when the events of the closed alert are through: the window system may have
// activated the alert's parent window, and the code that refused may have shown the field's
// previous text again. Then again whenever the window manager activates a window of ours late.
void giveKeyboardBackWhenSettled(QLineEdit* field)
{
    if (HandBackWhileSettling* before = HandBackWhileSettling::watching())
        before->end();
    giveKeyboardBack(field);
    QMetaObject::invokeMethod(
        field,
        [guarded = QPointer<QLineEdit>(field)] {
            if (guarded && isTypingField(guarded) && (guarded->hasFocus() || !QApplication::focusWidget()
                                                      || QApplication::focusWidget()->window() != guarded->window()))
                giveKeyboardBack(guarded);
        },
        Qt::QueuedConnection);
    new HandBackWhileSettling(field);
}

AlertResponse runAlert(Alert alert)
{
    const BusyCursor::Suspension answering;  // the user answers with the ordinary cursor
    const bool refusal = alert.alternateButton.isEmpty() && alert.otherButton.isEmpty();
    const QPointer<QWidget> field = alert.refusedField ? alert.refusedField.data() : lastFocus().data();
    ++shownAlerts;
    shownRefusals += refusal ? 1 : 0;
    const AlertResponse response = AlertService::current().run(alert);
    if (refusal && field && isTypingField(field))
        giveKeyboardBackWhenSettled(static_cast<QLineEdit*>(field.data()));
    return response;
}

// The platform's role of an alert's button: the default accepts, the Cancel rejects, any
// other answer is the one that changes the document in another way ("Don't Save").
QMessageBox::ButtonRole roleOf(AlertResponse response, const Alert& alert)
{
    if (response == alert.cancelResponse)
        return QMessageBox::RejectRole;
    return response == AlertResponse::Default ? QMessageBox::AcceptRole : QMessageBox::DestructiveRole;
}

// The desktop guidelines' order on every platform theme: the default at the far right, Cancel
// beside it, and the answer that discards work ("Don't Save") apart at the far left.
class GuidelineButtonOrder : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonLayout)
            return QDialogButtonBox::MacLayout;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

void orderButtonsByTheGuidelines(QMessageBox& box)
{
    auto* order = new GuidelineButtonOrder;
    order->setParent(&box);  // made after the box's button row, so deleted after it
    if (auto* row = box.findChild<QDialogButtonBox*>())
        row->setStyle(order);
}

}  // namespace

AlertService& AlertService::current()
{
    static MessageBoxAlertService messageBoxes;
    return installed ? *installed : messageBoxes;
}

AlertService* AlertService::setCurrent(AlertService* service)
{
    return std::exchange(installed, service);
}

int alertsShown()
{
    return shownAlerts;
}

int refusalsShown()
{
    return shownRefusals;
}

void showAlert(const QString& message)
{
    runAlert({.message = message});
}

void showFieldAlert(const QString& message, QLineEdit& refusedField)
{
    runAlert({.message = message, .refusedField = &refusedField});
}

void showTitledAlert(const QString& title, const QString& message)
{
    runAlert({.title = title, .message = message});
}

void showCriticalAlert(const QString& title, const QString& message)
{
    runAlert({.style = Alert::Style::Critical, .title = title, .message = message});
}

AlertResponse confirm(const QString& title, const QString& message, const QString& defaultButton,
                      const QString& alternateButton, const QString& otherButton, AlertResponse cancel)
{
    return runAlert({.title = title,
                     .message = message,
                     .defaultButton = defaultButton,
                     .alternateButton = alternateButton,
                     .otherButton = otherButton,
                     .cancelResponse = cancel});
}

AlertResponse MessageBoxAlertService::run(const Alert& alert)
{
    QMessageBox box(windowForDialog(alert.window));
    keepWithWindow(&box, box.parentWidget());
    switch (alert.style) {
    case Alert::Style::Informational: box.setIcon(QMessageBox::Information); break;
    case Alert::Style::Warning: box.setIcon(QMessageBox::Warning); break;
    case Alert::Style::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    // The platform's panels show the title as the bold line and the message below it.
    if (alert.title.isEmpty()) {
        box.setText(alert.message);
    } else {
        box.setText(alert.title);
        box.setInformativeText(alert.message);
    }
    const std::pair<AlertResponse, QString> buttons[] = {
        {AlertResponse::Default, alert.defaultButton.isEmpty() ? QObject::tr("OK") : alert.defaultButton},
        {AlertResponse::Alternate, alert.alternateButton},
        {AlertResponse::Other, alert.otherButton}};
    QHash<QAbstractButton*, AlertResponse> responses;
    for (const auto& [response, text] : buttons) {
        if (text.isEmpty())
            continue;
        QPushButton* button = box.addButton(text, roleOf(response, alert));
        responses.insert(button, response);
        if (response == AlertResponse::Default)
            box.setDefaultButton(button);
        if (response == alert.cancelResponse)
            box.setEscapeButton(button);
    }
    orderButtonsByTheGuidelines(box);
    box.exec();
    return responses.value(box.clickedButton(), alert.cancelResponse);
}

}  // namespace quorvel
