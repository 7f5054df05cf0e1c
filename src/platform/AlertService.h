#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLineEdit;
class QWidget;

namespace quorvel {

// Which button closed an alert, with the platform's return values.
enum class AlertResponse { Default = 1, Alternate = 0, Other = -1 };

// One modal alert: an informational, warning or critical panel with an optional title,
// a message and up to three buttons (default, alternate, other). A question whose answer may
// lose or replace work is a warning. Every member has an initialiser: an alert is written with
// designated initialisers naming only what it needs.
struct Alert
{
    enum class Style { Informational, Warning, Critical };
    Style style = Style::Informational;
    QString title{};
    QString message{};
    QString defaultButton{};  // empty: "OK"
    QString alternateButton{};
    QString otherButton{};
    // The answer that changes nothing, which Escape and the close box give: the Cancel
    // button's where the alert has one.
    AlertResponse cancelResponse = AlertResponse::Default;
    // The window the alert is about, which it is shown over; none: the active window.
    QPointer<QWidget> window{};
    // The text field whose text the alert refuses: it gets the keyboard back, wherever the
    // keyboard was (on the button that found the fault); none: the field the keyboard was in.
    QPointer<QLineEdit> refusedField{};
};

// Every alert of the application goes through the current service: modal
// message boxes in the application, a recording service in tests.
class AlertService
{
public:
    virtual ~AlertService() = default;
    virtual AlertResponse run(const Alert& alert) = 0;

    static AlertService& current();
    // Installs a service (not owned); nullptr goes back to the message boxes. Answers the one it
    // replaces (nullptr for the default).
    static AlertService* setCurrent(AlertService* service);
};

// How many alerts have been shown so far: an action that shows one was refused or questioned.
int alertsShown();
// How many of them were refusals (an OK button only): a commit that shows one was not taken.
int refusalsShown();

// After an alert with an OK button only (a refusal) the keyboard goes back to the text field it
// was in, or was leaving, in its window made the key window again, the field's text selected:
// the next typing replaces it. A window of the application the window manager activates on its
// own shortly after the alert (the one it was over, say) hands the keyboard back to the field;
// one the user clicks into keeps it.

// The platform's alert panels as the Msg_ functions use them.
void showAlert(const QString& message);                              // no title, OK
void showFieldAlert(const QString& message, QLineEdit& refusedField);  // no title, OK
void showTitledAlert(const QString& title, const QString& message);  // e.g. "Alert"
void showCriticalAlert(const QString& title, const QString& message);
// A question; `cancel` names the button that changes nothing (Escape and the close box answer it).
AlertResponse confirm(const QString& title, const QString& message, const QString& defaultButton,
                      const QString& alternateButton, const QString& otherButton, AlertResponse cancel);

// Modal QMessageBox over the active window; the desktop orders its buttons by their roles.
class MessageBoxAlertService : public AlertService
{
public:
    AlertResponse run(const Alert& alert) override;
};

}  // namespace quorvel
