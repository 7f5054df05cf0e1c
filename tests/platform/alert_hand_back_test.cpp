// The keyboard after a refusal alert: it goes back to the refused field, its text selected,
// also when the window manager activates another of the application's windows (the one the
// alert was over) only after the alert code has handed the keyboard back. A window the user
// goes to by a click or by Alt+Tab stays the key window.

#include "platform/AlertService.h"

#include "support/wait_for_events.h"
#include "support/window_manager_state.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Every alert answered at once with its OK, as the user does.
class AnsweringAlertService : public AlertService
{
public:
    AnsweringAlertService() : mPrevious(AlertService::setCurrent(this)) {}
    ~AnsweringAlertService() override { AlertService::setCurrent(mPrevious); }
    AlertResponse run(const Alert&) override { return AlertResponse::Default; }

private:
    AlertService* mPrevious;
};

// A window with one text field.
struct FieldWindow
{
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);

    FieldWindow(const QString& title, const QPoint& place)
    {
        window.setWindowTitle(title);
        (new QVBoxLayout(&window))->addWidget(field);
        window.setGeometry(QRect(place, QSize(300, 120)));
        window.show();
    }
};

// Brings the window in front as the key window, as the platform and any window manager see it.
bool activate(QWidget* window)
{
    window->raise();
    window->activateWindow();
    return waitUntil([window] { return window->isActiveWindow() && (isOffscreen() || isActiveForWindowManager(window)); });
}

// The window manager's activation of a window after the alert code handed the keyboard back:
// answers once the window has been the key window, however briefly.
bool activateLate(QWidget* window)
{
    bool activated = false;
    const QMetaObject::Connection watch = QObject::connect(
        qApp, &QGuiApplication::focusWindowChanged, window,
        [&activated, window](QWindow* focus) { activated = activated || focus == window->windowHandle(); });
    window->activateWindow();
    const bool done = waitUntil([&activated] { return activated; });
    QObject::disconnect(watch);
    return done;
}

bool keyboardIsIn(const QLineEdit* field)
{
    return field->hasFocus() && field->isActiveWindow() && field->selectedText() == field->text();
}

// Refuses the field's text with an alert; answers once the keyboard is back in the field and
// the events the alert left are through, as they are before the user's next key.
bool refuse(QLineEdit* field)
{
    showFieldAlert(QStringLiteral("Refused."), *field);
    const bool back = waitUntil([field] { return keyboardIsIn(field); });
    QCoreApplication::sendPostedEvents();
    return back && keyboardIsIn(field);
}

struct AlertHandBack : ::testing::Test
{
    AnsweringAlertService alerts;
    FieldWindow panel{QStringLiteral("Panel"), {40, 60}};
    FieldWindow document{QStringLiteral("Document"), {420, 60}};

    void SetUp() override
    {
        ASSERT_TRUE(activate(&panel.window));
        panel.field->setFocus(Qt::MouseFocusReason);
        panel.field->setText(QStringLiteral("abc"));
    }
};

TEST_F(AlertHandBack, TheKeyboardGoesBackToTheFieldWhenTheWindowManagerActivatesAnotherWindowLate)
{
    ASSERT_TRUE(refuse(panel.field));
    // The window manager gives the window the alert was over the keyboard after all that.
    ASSERT_TRUE(activateLate(&document.window));
    EXPECT_TRUE(waitUntil([&] { return keyboardIsIn(panel.field) && QApplication::activeWindow() != &document.window; }))
        << "the key window is " << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
    EXPECT_TRUE(waitUntil([&] { return isOffscreen() || isActiveForWindowManager(&panel.window); }));
}

TEST_F(AlertHandBack, WhatTheUserTypedAfterTheAlertStaysAsTypedWhenTheKeyboardComesBack)
{
    ASSERT_TRUE(refuse(panel.field));
    QTest::keyClicks(panel.field, QStringLiteral("40"));
    ASSERT_TRUE(activateLate(&document.window));
    ASSERT_TRUE(waitUntil([&] { return panel.field->hasFocus() && panel.field->isActiveWindow(); }));
    QTest::keyClicks(panel.field, QStringLiteral("5"));
    EXPECT_EQ(panel.field->text(), QStringLiteral("405"));
}

// Alt+Tab is the window manager's: the application sees the Alt key go down in the field, then
// the window manager activates the window it goes to.
TEST_F(AlertHandBack, AWindowTheUserGoesToByAltTabAfterTheAlertKeepsTheKeyboard)
{
    const struct
    {
        const char* way;
        std::function<bool(FieldWindow&)> altTab;
    } ways[] = {
        {"the Alt key, then the window manager's activation",
         [](FieldWindow& to) {
             QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
             const bool activated = activateLate(&to.window);
             QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
             return activated;
         }},
        {"Alt+Tab on the X server's keyboard",
         [](FieldWindow& to) {
             return pressKeysOnServer({kKeySymbolAltLeft, kKeySymbolTab})
                    && waitUntil([&to] { return to.window.isActiveWindow(); });
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        if (isOffscreen() && QByteArray(way.way).contains("X server"))
            continue;
        ASSERT_TRUE(activate(&panel.window));
        panel.field->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(refuse(panel.field));
        ASSERT_TRUE(way.altTab(document));
        // Time for a hand-back that should not come.
        QTest::qWait(200);
        EXPECT_EQ(QApplication::activeWindow(), &document.window);
        EXPECT_TRUE(isOffscreen() || isActiveForWindowManager(&document.window));
    }
}

TEST_F(AlertHandBack, AWindowTheUserClicksIntoAfterTheAlertKeepsTheKeyboard)
{
    ASSERT_TRUE(refuse(panel.field));
    QTest::mouseClick(document.field, Qt::LeftButton);
    ASSERT_TRUE(activate(&document.window));
    document.field->setFocus(Qt::MouseFocusReason);
    // Time for a hand-back that should not come.
    QTest::qWait(200);
    EXPECT_TRUE(document.field->hasFocus());
    EXPECT_EQ(QApplication::activeWindow(), &document.window);
}

}  // namespace
