#pragma once
// The trapping page of the phase-diagram panel: the pressure of a one-phase isochore at a
// trapping temperature, the temporary aqueous homogenisation line there, and the stored
// trapping lines of the document.

#include "panels/PhaseDiagPage.h"

namespace quorvel {

class ValueStepper;

class PhaseDiagTrappingPage : public PhaseDiagPage
{
    Q_OBJECT

public:
    PhaseDiagTrappingPage(PhaseDiagPageHost& host, const QString& identifier);

    void refresh(bool attached) override;
    void takePlotSelection(const PlotClick& click) override;
    void documentDetached() override;
    void windowDidLoad() override;
    void tableViewDeleteSelectedRow(MyTableView* view) override;
    // The list of the document's isochores reads them again.
    void reloadIsochores();

    void refreshTrappingsList();
    // The trapping pressure of the isochore at T (°C) and the temporary line there; no
    // isochore, or T below its Th, or an isochore of another document hides the line.
    void showAqueousHomogLine(const IsochorPtr& isochor, double T);
    void onSelectIsochor1();
    void onSpinTrapTemp(QObject* sender = nullptr);
    void onChangeTrapTemp(QObject* sender = nullptr);
    void onSetTrappingLine(QObject* sender = nullptr);
    void onSelectTrapping();
    void onDeleteTrapping(QObject* sender = nullptr);
    // The log button has no function.
    void onWriteLogButton1(QObject* sender = nullptr);

    struct Controls
    {
        RecordTable *mIsochorsView1 = nullptr, *mTrappingsView = nullptr;
        QLineEdit *mThAqEdit = nullptr, *mPtrapEdit = nullptr;
        QPushButton* mSetTrappingButton = nullptr;
        ValueStepper* mThAqStepper = nullptr;
        QPushButton *mWriteLogButton1 = nullptr, *mTrapLineDeleteButton = nullptr;
    };
    const Controls& controls() const { return ui; }

private:
    // The isochore of the chosen row; none without one.
    IsochorPtr selectedIsochore() const;
    void showTrappingLine(const TrappingLinePtr& line);
    void takeClickOnCurve(const PlotClick& click);

    Controls ui;
    std::vector<TrappingLinePtr> mTrappingsArray;
};

// The aqueous page: the aqueous isopleths of the document's brines (Calculate from the two
// molalities, Delete, Log), and where a chosen isochore meets a chosen isopleth (Ttrap,
// Ptrap, the temporary line there and a trapping line stored on request).
class PhaseDiagAqueousPage : public PhaseDiagPage
{
    Q_OBJECT

public:
    PhaseDiagAqueousPage(PhaseDiagPageHost& host, const QString& identifier);

    void refresh(bool attached) override;
    void documentDetached() override;
    void windowDidLoad() override;
    void tableViewDeleteSelectedRow(MyTableView* view) override;

    void refreshAqueousList();
    void onSelectAqueousIsopleth();
    void onSelectAqIsochore();
    void onCalculateAqueousButton(QObject* sender = nullptr);
    void onDeleteAqueousButton(QObject* sender = nullptr);
    void onLogAqueousButton(QObject* sender = nullptr);
    void onSetAqTrappingLine(QObject* sender = nullptr);

    struct Controls
    {
        RecordTable *mAqueousView = nullptr, *mAqIsochoresView = nullptr;
        QLineEdit *mCH4MolalityEdit = nullptr, *mNaClMolalityEdit = nullptr, *mTrapAqEdit = nullptr,
                  *mPtrapAqEdit = nullptr;
        QPushButton *mAqueousCalcButton = nullptr, *mAqueousDeleteButton = nullptr, *mAqueousLogButton = nullptr,
                    *mAqSetTrappingButton = nullptr;
        QLabel* mAqCrossingLabel = nullptr;
    };
    const Controls& controls() const { return ui; }

private:
    AqueousIsoplethPtr selectedIsopleth() const;
    IsochorPtr selectedAqIsochore() const;
    // Where the chosen isochore and isopleth meet, shown in the fields and drawn; or why not.
    void showCrossing();
    void clearCrossing(const QString& reason);

    Controls ui;
    std::vector<AqueousIsoplethPtr> mAqueousArray;
    std::optional<aqueous::IsoplethPoint> mCrossing;
};

}  // namespace quorvel
