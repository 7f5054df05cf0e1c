#pragma once
// Answers the real message boxes of the code under test as a user does: each box, once it is
// on screen, gets the next answer of the list (Escape, the window's close box, Return, or a
// click on a button named by its text). The questions asked are kept with what they showed.

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <variant>

namespace quorvel::test {

enum class BoxKey { Escape, CloseBox, Return };
// A key, or the text of the button clicked.
using BoxAnswer = std::variant<BoxKey, QString>;

struct AskedQuestion
{
    QString text{};             // the bold line
    QString informativeText{};  // the message below it
    QPointer<QWidget> over{};   // the window the box was shown over
    bool overWasShownInFront = false;  // that window visible and not minimised when asked
    QStringList rejectButtons{}, acceptButtons{}, destructiveButtons{};
    QString defaultButton{}, escapeButton{};
    QStringList buttonsLeftToRight{};
    QImage picture{};  // the box as shown
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

class MessageBoxAnswers
{
public:
    explicit MessageBoxAnswers(QList<BoxAnswer> answers) : mAnswers(std::move(answers))
    {
        mTimer.setInterval(0);
        QObject::connect(&mTimer, &QTimer::timeout, [this] { answerShownBox(); });
        mTimer.start();
    }

    const QList<AskedQuestion>& questions() const { return mQuestions; }
    int unusedAnswers() const { return int(mAnswers.size()); }

private:
    void answerShownBox()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == mAnswered)
            return;
        mAnswered = box;
        mQuestions.append(describe(*box));
        // A question nobody expected is left by its Escape, the answer that changes nothing.
        const BoxAnswer answer = mAnswers.isEmpty() ? BoxAnswer(BoxKey::Escape) : mAnswers.takeFirst();
        if (const auto* text = std::get_if<QString>(&answer)) {
            for (QAbstractButton* button : box->buttons())
                if (button->text() == *text)
                    button->click();
            return;
        }
        switch (std::get<BoxKey>(answer)) {
        case BoxKey::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
        case BoxKey::CloseBox: box->close(); break;
        case BoxKey::Return: QTest::keyClick(box, Qt::Key_Return); break;
        }
    }

    static AskedQuestion describe(const QMessageBox& box)
    {
        AskedQuestion question;
        question.text = box.text();
        question.informativeText = box.informativeText();
        question.over = box.parentWidget() ? box.parentWidget()->window() : nullptr;
        question.icon = box.icon();
        question.overWasShownInFront =
            question.over && question.over->isVisible() && !(question.over->windowState() & Qt::WindowMinimized);
        for (QAbstractButton* button : box.buttons()) {
            switch (box.buttonRole(button)) {
            case QMessageBox::RejectRole: question.rejectButtons << button->text(); break;
            case QMessageBox::AcceptRole: question.acceptButtons << button->text(); break;
            case QMessageBox::DestructiveRole: question.destructiveButtons << button->text(); break;
            default: break;
            }
        }
        QList<QAbstractButton*> buttons = box.buttons();
        std::sort(buttons.begin(), buttons.end(), [](const QAbstractButton* a, const QAbstractButton* b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        for (const QAbstractButton* button : buttons)
            question.buttonsLeftToRight << button->text();
        if (box.defaultButton())
            question.defaultButton = box.defaultButton()->text();
        if (box.escapeButton())
            question.escapeButton = box.escapeButton()->text();
        question.picture = const_cast<QMessageBox&>(box).grab().toImage();
        return question;
    }

    QList<BoxAnswer> mAnswers;
    QList<AskedQuestion> mQuestions;
    QPointer<QMessageBox> mAnswered;
    QTimer mTimer;
};

}  // namespace quorvel::test
