#pragma once
// What the pages of the alpha-beta panel share: the host they work for (the attached
// document and its plot, the document's lists, the highlighting in the plot) and the page
// base.

#include "app/CAlphaBetaPlotDocument.h"
#include "panels/PanelPage.h"
#include "records/Value.h"

#include <QString>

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

// A page of the alpha-beta panel, following a click in the plot.
class AlphaBetaPage : public PanelPage
{
    Q_OBJECT

public:
    explicit AlphaBetaPage(AlphaBetaPageHost& host);

    virtual void takePlotSelection(CGraphObject* selected) = 0;

protected:
    CAlphaBetaPlotDocument* document() const { return mHost.attachedDocument(); }
    CPlotView* plotView() const { return mHost.plotView(); }
    // A number field of the page.
    NumberField* makeNumberField(const char* name);
    // The lists take the Delete key, which the page answers.
    void makeDeletable(std::initializer_list<RecordTable*> tables);

    AlphaBetaPageHost& mHost;
};

}  // namespace quorvel
