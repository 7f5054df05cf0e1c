// A window the program brings to the front (the log, for a report) stays above the floating
// panels until the user goes to a document window by a click or a key. The activations that
// are no choice of the user's (the window manager's own, late on a busy desktop, the program's,
// the return to a question's window once it closes) come here as events at a moment the test
// chooses; the order the program raises the windows in is read from their z-order events.

#include "platform/MainWindowTracker.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace quorvel;

namespace {

// The windows in the order the program raised them, the last raised last.
class RaiseOrder : public QObject
{
public:
    RaiseOrder() { qApp->installEventFilter(this); }
    ~RaiseOrder() override { qApp->removeEventFilter(this); }

    // Whether `upper` was raised after `lower` was last raised: above it, as the program stacks them.
    bool raisedAbove(const QWidget* upper, const QWidget* lower) const
    {
        return mRaised.lastIndexOf(upper) > mRaised.lastIndexOf(lower);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ZOrderChange && watched->isWidgetType())
            mRaised << static_cast<const QWidget*>(watched);
        return false;
    }

private:
    QList<const QWidget*> mRaised;
};

// The window manager's activation of the window, as its window-system event.
void activatedByWindowManager(QWidget* window)
{
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window, &activation);
}

struct BroughtToFront : ::testing::Test
{
    MainWindowTracker& tracker = MainWindowTracker::instance();
    QWidget document;
    QWidget panel{nullptr, Qt::Tool};
    QWidget log;
    QPushButton* writeLog = new QPushButton(QStringLiteral("Log"), &panel);

    void SetUp() override
    {
        document.setWindowTitle(QStringLiteral("Document"));
        MainWindowTracker::setFloatingPanel(&panel);
        MainWindowTracker::setNeverMain(&log);
        for (QWidget* window : {&document, &panel, &log})
            window->show();
        document.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&document));
        tracker.windowActivated(&document);
    }
};

TEST_F(BroughtToFront, TheLogStaysAboveThePanelsUntilTheUserGoesToADocumentWindow)
{
    const struct
    {
        const char* what;
        std::function<void(BroughtToFront&)> happens;
        bool logStaysInFront;
    } cases[] = {
        {"the window manager activates the document window late", [](BroughtToFront&) {}, true},
        {"a question over the document window closes before it was active",
         [](BroughtToFront& t) {
             QDialog question(&t.document);
             question.show();
             question.hide();
         },
         true},
        {"a key is typed after a question closed, before its window is activated again",
         [](BroughtToFront& t) {
             QDialog question(&t.document);
             question.show();
             question.hide();
             QTest::keyClick(&t.document, Qt::Key_A);
         },
         true},
        {"a click on a panel's button writes a report and activates the document window",
         [](BroughtToFront& t) {
             const QMetaObject::Connection report = QObject::connect(t.writeLog, &QPushButton::clicked, [&t] {
                 t.tracker.bringToFront(&t.log);
                 t.document.activateWindow();
             });
             QTest::mouseClick(t.writeLog, Qt::LeftButton);
             QObject::disconnect(report);
         },
         true},
        {"the user clicks into the document window", [](BroughtToFront& t) { QTest::mouseClick(&t.document, Qt::LeftButton); },
         false},
        {"the user presses Alt+Tab (the window manager takes the Tab)",
         [](BroughtToFront& t) { QTest::keyPress(&t.log, Qt::Key_Alt, Qt::AltModifier); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RaiseOrder raised;
        tracker.bringToFront(&log);
        ASSERT_TRUE(raised.raisedAbove(&log, &panel));
        c.happens(*this);
        activatedByWindowManager(&document);
        EXPECT_EQ(raised.raisedAbove(&log, &panel), c.logStaysInFront);
        QTest::keyRelease(&log, Qt::Key_Alt);
        QTest::mouseClick(&document, Qt::LeftButton);  // the log goes back under the panels
    }
}

}  // namespace
