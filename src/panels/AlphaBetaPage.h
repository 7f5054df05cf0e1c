#pragma once
// What the pages of the alpha-beta panel share: the host they work for (the attached
// document and its plot, the document's lists, the highlighting in the plot) and the page
// base that holds a page's widget.

#include "app/CAlphaBetaPlotDocument.h"
#include "platform/Value.h"
#include "widgets/MyTableView.h"

#include <QObject>
#include <QString>

class QWidget;

namespace quorvel {

class CGraphObject;
class CPlotView;
class NumberField;
class RecordTable;

// What the pages ask of the panel that holds them.
class AlphaBetaPageHost
{
public:
    // The attached document and its plot; none while the panel follows no document.
    virtual CAlphaBetaPlotDocument* attachedDocument() const = 0;
    virtual CPlotView* plotView() const = 0;
    // Refreshes the page of that identifier, or the selected page for an empty one.
    virtual void updatePanel(const QString& page = QString()) = 0;

    // The attached document's curves, markers and correlation lines; empty without one.
    Array curves() const;
    Array points() const;
    Array correlations() const;
    void hilite(CGraphObject* object) const;
    void redrawPlot() const;

protected:
    ~AlphaBetaPageHost() = default;
};

// The plot object that shows a record in a plot view; none when the view does not show it.
CGraphObject* plotObjectOfRecord(const CPlotView* view, const Dictionary& record);

// A page of the alpha-beta panel: its controls, refreshed from the attached document,
// following a click in the plot, and the delegate of its lists (the Delete key).
class AlphaBetaPage : public QObject, public MyTableViewDelegate
{
    Q_OBJECT

public:
    explicit AlphaBetaPage(AlphaBetaPageHost& host);

    // The page's widget, made with the page; the panel's tab view owns it.
    QWidget* widget() const { return mWidget; }

    // Brings the controls up to date with the attached document; all disabled without one.
    virtual void refresh(bool attached) = 0;
    virtual void takePlotSelection(CGraphObject* selected) = 0;
    // The panel leaves its document: the page forgets what it picked there.
    virtual void documentDetached() {}
    // Settings made once the whole window is built.
    virtual void windowDidLoad() {}

    void tableViewShiftDownSelectedRow(MyTableView*) override {}
    void tableViewShiftUpSelectedRow(MyTableView*) override {}
    void tableViewDeleteSelectedRow(MyTableView*) override {}

protected:
    CAlphaBetaPlotDocument* document() const { return mHost.attachedDocument(); }
    CPlotView* plotView() const { return mHost.plotView(); }
    // A number field of the page.
    NumberField* makeNumberField(const char* name);
    // The lists take the Delete key, which the page answers.
    void makeDeletable(std::initializer_list<RecordTable*> tables);

    AlphaBetaPageHost& mHost;
    QWidget* mWidget;
};

}  // namespace quorvel
