#pragma once
// The correlations page of the alpha-beta panel: the correlation lines of the document,
// the fluids of the selected one, its line and labels shown or hidden, and the boxes of
// the reference curves.

#include "panels/AlphaBetaPage.h"

#include <optional>

class QCheckBox;
class QPushButton;

namespace quorvel {

class AlphaBetaCorrelationsPage : public AlphaBetaPage
{
    Q_OBJECT

public:
    explicit AlphaBetaCorrelationsPage(AlphaBetaPageHost& host);

    void refresh(bool attached) override;
    void takePlotSelection(CGraphObject* selected) override;
    void documentDetached() override;
    void windowDidLoad() override;

    struct Controls
    {
        RecordTable *correlationsView = nullptr, *correlationsView1 = nullptr;
        QPushButton *addCorrelationButton = nullptr, *removeCorrelationButton = nullptr;
        QCheckBox *showIsoGORCheckBox = nullptr, *showIsoAPICheckBox = nullptr, *showIsoCH4CheckBox = nullptr,
                  *showIsoC7plusCheckBox = nullptr, *showMcCainCheckBox = nullptr;
        QCheckBox *showCorrelationLabels = nullptr, *showCorrelation = nullptr;
    };
    const Controls& controls() const { return ui; }

private:
    void makeLayout();
    void connectControls();

    void onAddCorrelation();
    void onRemoveCorrelation();
    void onShowCorrelationLabels();
    void onShowCorrelation();
    void onShowHideIsoGORCurves();
    void onShowHideIsoAPICurves();
    void onShowHideIsoCH4Curves();
    void onShowHideIsoC7plusCurves();
    void onShowHideMcCainCurves();
    void onCorrelationSelected();

    Controls ui;
    std::optional<Dictionary> mCurrentCorrelation;
};

}  // namespace quorvel
