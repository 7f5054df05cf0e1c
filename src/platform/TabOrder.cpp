#include "platform/TabOrder.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QScrollArea>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace quorvel {

namespace {

// A place of the Tab order: the widget Tab arrives at (`entry`) and the one after which the
// next place follows (`exit`): the same control, or a compound (a tab widget) and the inner
// control its focus goes to, which the platform keeps right after it.
struct TabStop
{
    QWidget* entry;
    QWidget* exit;
};

class LayoutWalk
{
public:
    explicit LayoutWalk(QWidget* window) : mWindow(window) {}

    QList<TabStop> stops()
    {
        visitChildren(mWindow);
        return mStops;
    }

private:
    void visit(QWidget* widget)
    {
        if (!widget || mVisited.contains(widget) || (widget->isWindow() && widget != mWindow))
            return;
        mVisited.insert(widget);
        QWidget* proxy = widget->focusProxy();
        if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            mStops.append(TabStop{tabs, tabs->tabBar()});
            mVisited.insert(tabs->tabBar());
            for (int i = 0; i < tabs->count(); ++i)
                visit(tabs->widget(i));
        } else if (auto* scroll = qobject_cast<QScrollArea*>(widget); scroll && scroll->widget()) {
            visit(scroll->widget());
        } else if (proxy) {
            // Tab stops at the proxy; a compound holding it is one place.
            if (widget->isAncestorOf(proxy) && (widget->focusPolicy() & Qt::TabFocus))
                mStops.append(TabStop{widget, proxy});
        } else if (widget->focusPolicy() & Qt::TabFocus) {
            mStops.append(TabStop{widget, widget});  // a control: its inner parts are its own
        } else if (auto* splitter = qobject_cast<QSplitter*>(widget)) {
            for (int i = 0; i < splitter->count(); ++i)
                visit(splitter->widget(i));
        } else if (auto* stack = qobject_cast<QStackedWidget*>(widget)) {
            for (int i = 0; i < stack->count(); ++i)
                visit(stack->widget(i));
        } else {
            visitChildren(widget);
        }
    }

    // The widget's layout first, then the children no layout places, in the order they were made.
    void visitChildren(QWidget* widget)
    {
        if (widget->layout())
            visitLayout(widget->layout());
        for (QObject* child : widget->children())
            if (auto* childWidget = qobject_cast<QWidget*>(child))
                visit(childWidget);
    }

    void visitLayout(QLayout* layout)
    {
        QList<std::pair<std::pair<int, int>, QLayoutItem*>> items;
        for (int i = 0; i < layout->count(); ++i)
            items.append({placeOf(layout, i), layout->itemAt(i)});
        std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [place, item] : items) {
            if (item->widget())
                visit(item->widget());
            else if (item->layout())
                visitLayout(item->layout());
        }
    }

    // (row, column) of a layout's item: a grid's item spanning rows counts where it ends; a
    // box layout's items in turn.
    static std::pair<int, int> placeOf(QLayout* layout, int index)
    {
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            return {row + rowSpan - 1, column};
        }
        if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            int row = 0;
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(index, &row, &role);
            return {row, role == QFormLayout::FieldRole ? 1 : 0};
        }
        return {index, 0};
    }

    QWidget* mWindow;
    QList<TabStop> mStops;
    QSet<QWidget*> mVisited;
};

}  // namespace

void orderTabByLayout(QWidget* window)
{
    const QList<TabStop> stops = LayoutWalk(window).stops();
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1].exit, stops[i].entry);
}

}  // namespace quorvel
