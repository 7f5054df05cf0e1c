#include "widgets/WindowFrame.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QObject>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace quorvel {

namespace {

// Room for a title bar's window-menu icon and three buttons, and the margins around its title.
constexpr int kTitleBarButtonsWidth = 4 * 24 + 2 * 24;

QString frameKey(const QString& name)
{
    return QStringLiteral("WindowFrames/%1").arg(name);
}

class FrameSaver : public QObject {
public:
    FrameSaver(QWidget* window, const QString& name) : QObject(window), mName(name) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            QSettings().setValue(frameKey(mName), static_cast<QWidget*>(watched)->saveGeometry());
        return false;
    }

private:
    QString mName;
};

// Makes the window at least wide enough for a title bar to show its whole title beside
// the usual buttons.
void fitWidthToTitle(QWidget* window)
{
    QFont titleFont = window->font();
    titleFont.setBold(true);  // as most window managers draw titles
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(window->windowTitle());
    window->setMinimumWidth(std::max(window->minimumWidth(), titleWidth + kTitleBarButtonsWidth));
}

// Keeps a dialog at the size its contents and its title need, measured again each time its font
// changes (a larger font chosen while the application runs), once every control has the new
// font: the user does not resize it, and nothing in it is cut.
class FittedDialogSize : public QObject {
public:
    explicit FittedDialogSize(QWidget* dialog) : QObject(dialog), mDialog(dialog)
    {
        dialog->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FontChange)
            QMetaObject::invokeMethod(this, &FittedDialogSize::fit, Qt::QueuedConnection);
        return false;
    }

private:
    void fit()
    {
        mDialog->setMinimumSize(0, 0);
        mDialog->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        fitWidthToTitle(mDialog);
        mDialog->adjustSize();
        mDialog->setFixedSize(mDialog->size());
        if (QLayout* layout = mDialog->layout())
            layout->activate();  // the controls at their new places now
    }

    QWidget* mDialog;  // the parent: lives longer
};

} // namespace

void setFrameAutosaveName(QWidget* window, const QString& name)
{
    const QByteArray geometry = QSettings().value(frameKey(name)).toByteArray();
    if (!geometry.isEmpty())
        window->restoreGeometry(geometry);
    window->installEventFilter(new FrameSaver(window, name));
}

void fixDialogSize(QWidget* dialog)
{
    new FittedDialogSize(dialog);  // owned by the dialog
}

} // namespace quorvel
