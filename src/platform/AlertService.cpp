#include "platform/AlertService.h"

#include "platform/DialogWindows.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHash>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <utility>

namespace quorvel {

namespace {

AlertService* installed = nullptr;

AlertResponse runAlert(Alert alert)
{
    return AlertService::current().run(alert);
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

void showAlert(const QString& message)
{
    runAlert({.message = message});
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
    box.setIcon(alert.style == Alert::Style::Critical ? QMessageBox::Critical : QMessageBox::Information);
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
