#include "panels/AlphaBetaPage.h"

#include "panels/NumberField.h"
#include "panels/RecordTable.h"

#include "plot/CGraphObject.h"
#include "plot/CPlotView.h"

#include <QWidget>

namespace quorvel {

namespace {

constexpr int kNumberFieldWidth = 90;

}  // namespace

CGraphObject* plotObjectOfRecord(const CPlotView* view, const Dictionary& record)
{
    if (!view)
        return nullptr;
    for (const GraphObjectPtr& object : view->graphObjects())
        if (object && object->referenceObject().identity() == record.identity())
            return object.get();
    return nullptr;
}

Array AlphaBetaPageHost::curves() const
{
    const CAlphaBetaPlotDocument* document = attachedDocument();
    return document ? document->alphaBetaCurves() : Array();
}

Array AlphaBetaPageHost::points() const
{
    const CAlphaBetaPlotDocument* document = attachedDocument();
    return document ? document->alphaBetaPoints() : Array();
}

Array AlphaBetaPageHost::correlations() const
{
    const CAlphaBetaPlotDocument* document = attachedDocument();
    return document ? document->alphaBetaCorrelations() : Array();
}

void AlphaBetaPageHost::hilite(CGraphObject* object) const
{
    if (CPlotView* view = plotView())
        view->hilite(object);
}

void AlphaBetaPageHost::redrawPlot() const
{
    if (CPlotView* view = plotView())
        view->update();
}

AlphaBetaPage::AlphaBetaPage(AlphaBetaPageHost& host) : mHost(host) {}

NumberField* AlphaBetaPage::makeNumberField(const char* name)
{
    auto* field = new NumberField(mWidget);
    field->setObjectName(QLatin1String(name));
    field->setMaximumWidth(kNumberFieldWidth);
    return field;
}

void AlphaBetaPage::makeDeletable(std::initializer_list<RecordTable*> tables)
{
    for (RecordTable* table : tables) {
        table->setDeletable(true);
        table->setDelegate(this);
    }
}

}  // namespace quorvel
