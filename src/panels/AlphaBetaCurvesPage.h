#pragma once
// The curves page of the alpha-beta panel: the oil inclusions still without a curve, the
// typed inclusion, the calculation of one or all curves, and the document's curves.

#include "panels/AlphaBetaPage.h"

class QPushButton;
class QRadioButton;

namespace quorvel {

// Whether a curve record and an inclusion record describe the same inclusion: equal names,
// Th, Tv, Fv and the gases within 1e-6 of each other, equal homogenisations.
bool curveMatchesInclusion(const Dictionary& curve, const Dictionary& inclusion);

class AlphaBetaCurvesPage : public AlphaBetaPage
{
    Q_OBJECT

public:
    explicit AlphaBetaCurvesPage(AlphaBetaPageHost& host);

    void refresh(bool attached) override;
    void takePlotSelection(CGraphObject* selected) override;
    void documentDetached() override;
    void windowDidLoad() override;

    // The panel attached to a document: its first inclusion row is selected.
    void selectFirstInclusion();
    // After the inclusion documents changed and the list was read again, the row selected
    // before is selected again while the list still has it, and the fields follow it.
    int selectedInclusionRow() const;
    void reselectInclusion(int row);
    // A calculation ended: its curve, the last one, is selected.
    void calculationEnded();

    // The inclusions list: a placeholder, then the oil inclusions without a curve.
    Array inclusions() const { return mInclusionsArray; }

    struct Controls
    {
        NumberField *th = nullptr, *fv = nullptr, *tv = nullptr, *co2 = nullptr, *n2 = nullptr, *h2s = nullptr;
        QRadioButton *liquidRadio = nullptr, *gasRadio = nullptr;
        QPushButton *calcButton = nullptr, *calculateAllButton = nullptr, *sortButton = nullptr,
                    *removeCurveButton = nullptr;
        RecordTable *inclusionsView = nullptr, *curvesView1 = nullptr;
    };
    const Controls& controls() const { return ui; }

private:
    void makeLayout();
    void refreshViewsPage1();
    void onInclusionSelectionChanged();
    void onAlphaBetaCurveSelected();
    void onCalculateButton();
    void onCalculateAllButton();
    void onRemoveButton();
    void onSortButton();

    // The fields showing an inclusion or curve record (read-only) or the typed defaults.
    void showInclusionFields(const Dictionary& record);
    void showTypedInclusionDefaults();
    void setHomogenisation(Homogenisation homog, bool editable);

    Controls ui;
    Array mInclusionsArray;
    int mInclusionsWithCurve = 0;  // the open oil inclusions left out of the list for their curve
    bool mIsSorted = false;
};

}  // namespace quorvel
