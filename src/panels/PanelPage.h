#pragma once
// A page of an inspector panel: its widget, brought up to date with the attached document,
// and the delegate of its lists (the Delete key).

#include "widgets/MyTableView.h"

#include <QObject>

class QWidget;

namespace quorvel {

class PanelPage : public QObject, public MyTableViewDelegate
{
    Q_OBJECT

public:
    // The page's widget, made with the page; the panel's tab view owns it.
    QWidget* widget() const { return mWidget; }

    // Brings the controls up to date with the attached document; all disabled without one.
    virtual void refresh(bool attached) = 0;
    // The panel lets go of its document: the page forgets what it chose there.
    virtual void documentDetached() {}
    // Settings made once the whole window is built.
    virtual void windowDidLoad() {}

    void tableViewShiftDownSelectedRow(MyTableView*) override {}
    void tableViewShiftUpSelectedRow(MyTableView*) override {}
    void tableViewDeleteSelectedRow(MyTableView*) override {}

protected:
    PanelPage();

    QWidget* mWidget;
};

}  // namespace quorvel
