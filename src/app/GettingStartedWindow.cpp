#include "app/GettingStartedWindow.h"

#include "app/HelpTexts.h"
#include "platform/ScreenPlacement.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>

namespace quorvel {

namespace {

constexpr int kGuideWidth = 560;

QWidget* makeGettingStartedWindow()
{
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("GettingStartedWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QObject::tr("Getting Started"));
    auto* guide = new QLabel(gettingStartedText(), window);
    guide->setObjectName(QStringLiteral("mGettingStartedText"));
    guide->setWordWrap(true);
    guide->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    guide->setFixedWidth(kGuideWidth);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QWidget::close);
    new QShortcut(QKeySequence::Cancel, window, [window] { window->close(); });
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(guide);
    layout->addWidget(buttons);
    window->adjustSize();
    fitInsideScreen(window);
    return window;
}

}  // namespace

QWidget* showGettingStartedWindow()
{
    static QPointer<QWidget> window;
    if (!window)
        window = makeGettingStartedWindow();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace quorvel
