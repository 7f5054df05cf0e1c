/*
 * Holds two pages of the phase-diagram panel that work out trapping conditions for the host's
 * isochores. The trapping page lists the host's isochores and the trapping lines gathered from
 * each diagram's one-phase isochores. Choosing an isochore starts the temperature at its
 * homogenisation temperature, computes the trapping pressure there and draws a temporary aqueous
 * homogenisation line in the document. The stepper and the temperature field move that point, and
 * Set stores it as a trapping line. The aqueous page lists the document's aqueous isopleths,
 * calculates a new one from two molalities, and finds where a chosen isopleth meets a chosen
 * isochore. It keeps that crossing in mCrossing for the fields, the temporary line and Set. Plot
 * clicks are mapped back to rows in these lists.
 */
#include "panels/PhaseDiagTrappingPage.h"

#include "app/RecordDrawings.h"
#include "numeric/Quantities.h"
#include "panels/FloatingPanel.h"
#include "plot/CGraphCurve.h"
#include "plot/CPlotView.h"
#include "records/StringFormat.h"
#include "app/CalculationLog.h"
#include "widgets/NumberFields.h"
#include "widgets/ValueStepper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// Text the pressure field shows whenever no temporary line is drawn.
const QString kNoPressure = QStringLiteral("0.0");
// The trapping temperature's stepper: 1 °C a step, up to the plot's own maximum.
constexpr double kTrapStepperIncrement = 1;
constexpr double kTrapStepperMaximum = 1000;

}  // namespace

PhaseDiagTrappingPage::PhaseDiagTrappingPage(PhaseDiagPageHost& host, const QString& identifier)
    : PhaseDiagPage(host, identifier)
{
    // selectedIsochore reads the chosen row against mHost.isochors(), so the rows of this list are
    // taken in that order.
    ui.mIsochorsView1 = makeList("mIsochorsView1", {{phasediagramkey::name, tr("Isochors")}}, isochoresSource(),
                                 [this] { onSelectIsochor1(); });
    // The row count is the size of mTrappingsArray. A cell gives the line's name only while a
    // document is attached, otherwise an empty value.
    ui.mTrappingsView = makeList(
        "mTrappingsView", {{phasediagramkey::name, tr("Trapping lines")}},
        {[this] { return int(mTrappingsArray.size()); },
         [this](const QString&, int row) { return mHost.document() ? nameCell(mTrappingsArray, row) : Value(); }},
        [this] { onSelectTrapping(); });
    ui.mThAqEdit = makeNumberField("mThAqEdit", {InputQuantity::temperature});
    ui.mThAqStepper = new ValueStepper(mWidget);
    ui.mThAqStepper->setObjectName(QStringLiteral("mThAqStepper"));
    ui.mThAqStepper->setFixedSize(16, 24);
    ui.mPtrapEdit = makeField("mPtrapEdit", true);
    ui.mSetTrappingButton = makeButton(tr("Set trapping line"), "mSetTrappingButton");
    ui.mWriteLogButton1 = makeButton(tr("Log"), "mWriteLogButton1");
    ui.mWriteLogButton1->setToolTip(tr("Writes the chosen trapping line's trapping report to the log"));
    ui.mTrapLineDeleteButton = makeButton(tr("Delete"), "mTrapLineDeleteButton");
    // Return or Tab alike: the pressure follows the temperature the field shows.
    connect(ui.mThAqEdit, &QLineEdit::returnPressed, this, [this] { onChangeTrapTemp(ui.mThAqEdit); });
    // QLineEdit also emits editingFinished after returnPressed. onChangeTrapTemp clears the
    // modified flag, so the second signal finds it false and does nothing. Leaving the field
    // without typing does nothing either.
    connect(ui.mThAqEdit, &QLineEdit::editingFinished, this, [this] {
        if (ui.mThAqEdit->isModified())
            onChangeTrapTemp(ui.mThAqEdit);
    });
    connect(ui.mThAqStepper, &ValueStepper::stepped, this, [this] { onSpinTrapTemp(ui.mThAqStepper); });
    connect(ui.mSetTrappingButton, &QPushButton::clicked, this,
            [this] { onSetTrappingLine(ui.mSetTrappingButton); });
    connect(ui.mWriteLogButton1, &QPushButton::clicked, this, [this] { onWriteLogButton1(ui.mWriteLogButton1); });
    connect(ui.mTrapLineDeleteButton, &QPushButton::clicked, this,
            [this] { onDeleteTrapping(ui.mTrapLineDeleteButton); });

    QGridLayout* temperature =
        labelledFields({{tr("Th (Aq.) (°C):"), ui.mThAqEdit}, {tr("P trap (bar):"), ui.mPtrapEdit}}, 1);
    // The stepper sits beside the temperature field in row 0, and Set goes beside the pressure
    // field in row 1.
    temperature->addWidget(ui.mThAqStepper, 0, 2);
    temperature->addWidget(ui.mSetTrappingButton, 1, 3);
    QHBoxLayout* buttons = buttonRow({ui.mWriteLogButton1}, {ui.mTrapLineDeleteButton});

    auto* layout = new QVBoxLayout(mWidget);
    layout->addWidget(titleLabel(tr("Isochors")));
    layout->addWidget(ui.mIsochorsView1, 3);
    layout->addLayout(temperature);
    layout->addWidget(titleLabel(tr("Trapping lines")));
    layout->addWidget(ui.mTrappingsView, 2);
    layout->addLayout(buttons);
}

void PhaseDiagTrappingPage::windowDidLoad()
{
    ui.mTrappingsView->setDeletable(true);
    // Only the step and the ceiling are fixed here. The floor is set to each chosen isochore's Th
    // in onSelectIsochor1.
    ui.mThAqStepper->setIncrement(kTrapStepperIncrement);
    ui.mThAqStepper->setMaximum(kTrapStepperMaximum);
}

void PhaseDiagTrappingPage::refresh(bool attached)
{
    // Every control follows the attachment first. The selection handlers then disable the ones
    // that do not apply.
    setControlsEnabled({ui.mIsochorsView1, ui.mTrappingsView, ui.mThAqEdit, ui.mThAqStepper, ui.mPtrapEdit,
                        ui.mWriteLogButton1, ui.mSetTrappingButton, ui.mTrapLineDeleteButton},
                       attached);
    mHost.refreshIsochorsList();
    refreshTrappingsList();
}

void PhaseDiagTrappingPage::documentDetached()
{
    // Drops the cached lines so no row keeps pointing at a detached document's records.
    mTrappingsArray.clear();
}

void PhaseDiagTrappingPage::reloadIsochores()
{
    ui.mIsochorsView1->reloadData();
}

void PhaseDiagTrappingPage::refreshTrappingsList()
{
    // The array is rebuilt by walking diagram, then one-phase isochore, then line. Row n of the
    // list is element n, and only lines on monophasic isochores appear.
    mTrappingsArray.clear();
    ui.mTrappingsView->setEnabled(mHost.document() != nullptr);
    for (const PhaseDiagramPtr& diagram : mHost.diagrams())
        for (const IsochorPtr& isochor : diagram->monophasicIsochors())
            for (const TrappingLinePtr& line : isochor->trappingLines())
                mTrappingsArray.push_back(line);
    ui.mTrappingsView->reloadData();
}

IsochorPtr PhaseDiagTrappingPage::selectedIsochore() const
{
    const int row = ui.mIsochorsView1->selectedRow();
    const std::vector<IsochorPtr>& isochors = mHost.isochors();
    // No selection (-1) or a row beyond the host's list gives null.
    return row >= 0 && row < int(isochors.size()) ? isochors[row] : nullptr;
}

void PhaseDiagTrappingPage::showAqueousHomogLine(const IsochorPtr& isochor, double T)
{
    CPhaseDiagDocument* document = mHost.document();
    // The line is hidden, "0.0" is shown and the temperature field is left alone when any check
    // fails. For example, T 140 on an isochore with Th 150 is refused. holdsIsochore keeps
    // isochores of another document out.
    if (!isochor || isochor->Th() > T || !document || !holdsIsochore(*document, isochor)) {
        if (document)
            document->hideTemporaryAqueousHomogLine();
        ui.mPtrapEdit->setText(kNoPressure);
        return;
    }
    setDoubleValue2(*ui.mThAqEdit, T);
    ui.mThAqStepper->setValue(T);
    // Without a pressure the field and the line show 0, and no trapping line can be set.
    const double P = isochor->calculateTrappingPressure(Temperature::fromCelsius(T)).valueOr(Pressure::fromBar(0)).bar();
    setDoubleValue2(*ui.mPtrapEdit, P);
    document->setTemporaryAqueousHomogLine(T, P);
    // Set is enabled only for a nonzero pressure. On the refusal path above, Set keeps its
    // previous state.
    ui.mSetTrappingButton->setEnabled(P != 0);
}

void PhaseDiagTrappingPage::onSelectIsochor1()
{
    const IsochorPtr isochor = selectedIsochore();
    if (!isochor) {
        setControlsEnabled({ui.mThAqEdit, ui.mThAqStepper, ui.mSetTrappingButton}, false);
        ui.mPtrapEdit->clear();
    } else {
        const IsochorPtr sister = isochor->sister();
        // With a sister, the starting temperature is the sister's Th, else the isochore's own. It
        // also becomes the stepper's floor, so stepping cannot go below it.
        const double Th = sister ? sister->Th() : isochor->Th();
        mHost.hiliteOff();
        // hiliteOff first so only this pair stays lit.
        mHost.hiliteTheIsochors(sister, isochor);
        ui.mThAqStepper->setMinimum(Th);
        setControlsEnabled({ui.mThAqEdit, ui.mThAqStepper, ui.mSetTrappingButton, ui.mPtrapEdit}, true);
        showAqueousHomogLine(isochor, Th);
        // The fields now show the isochore's point, so no stored line stays selected.
        deselectAll(ui.mTrappingsView);
        if (CPlotView* view = mHost.plotView())
            view->setSelectedObject(graphCurve(*isochor).get());
    }
    // The colour panel is updated on both paths, including when the selection was cleared.
    if (CPlotView* view = mHost.plotView())
        view->updateColorPanel();
}

void PhaseDiagTrappingPage::onSpinTrapTemp(QObject*)
{
    const IsochorPtr isochor = selectedIsochore();
    if (!isochor)
        return;
    const double T = ui.mThAqStepper->value();
    // A stepper value below the isochore's own Th leaves the fields and the line as they were. The
    // trapping list is still deselected.
    if (T >= isochor->Th())
        showAqueousHomogLine(isochor, T);
    deselectAll(ui.mTrappingsView);
}

void PhaseDiagTrappingPage::onChangeTrapTemp(QObject*)
{
    const IsochorPtr isochor = selectedIsochore();
    if (!isochor)
        return;
    ui.mThAqEdit->setModified(false);  // taken once, whether Return or the focus leaving ends the typing
    // A refused text gives way to the temperature of the line shown before it.
    const double typed = takeFieldNumber(*ui.mThAqEdit).value_or(ui.mThAqStepper->value());
    // A trapping temperature below the homogenisation temperature is raised to it.
    const double T = std::max(typed, isochor->Th());
    // The stepper is set after the line so both show the same T. For example, typing 120 on an
    // isochore with Th 150 shows and steps from 150.
    showAqueousHomogLine(isochor, T);
    ui.mThAqStepper->setValue(T);
    deselectAll(ui.mTrappingsView);
}

void PhaseDiagTrappingPage::onSetTrappingLine(QObject*)
{
    // The isochore row is read before the line is stored and chosen again afterwards, so the same
    // isochore stays selected.
    const int row = ui.mIsochorsView1->selectedRow();
    const IsochorPtr isochor = selectedIsochore();
    if (!isochor || !mHost.document())
        return;
    const std::optional<double> typed = takeFieldNumber(*ui.mThAqEdit);
    // A refused or empty temperature stores nothing.
    if (!typed)
        return;
    // Same floor as when typing: 140 on an isochore with Th 150 is stored at 150.
    const double T = std::max(*typed, isochor->Th());
    const TrappingLinePtr line = mHost.document()->addTrappingLineTo(isochor, T);
    selectRow(ui.mIsochorsView1, row, true);
    setControlsEnabled({ui.mSetTrappingButton, ui.mThAqEdit, ui.mThAqStepper}, true);
    if (line) {  // the fields show the line stored, whatever the selection showed meanwhile
        setDoubleValue2(*ui.mThAqEdit, line->Th());
        setDoubleValue2(*ui.mPtrapEdit, line->Ptrap());
        ui.mThAqStepper->setValue(line->Th());
    }
}

void PhaseDiagTrappingPage::showTrappingLine(const TrappingLinePtr& line)
{
    setDoubleValue2(*ui.mThAqEdit, line->Th());
    setDoubleValue2(*ui.mPtrapEdit, line->Ptrap());
    // The fields show a stored line, so Set is off until an isochore point is shown again. Log and
    // Delete now have a line to act on.
    ui.mSetTrappingButton->setEnabled(false);
    setControlsEnabled({ui.mWriteLogButton1, ui.mTrapLineDeleteButton, ui.mPtrapEdit}, true);
}

void PhaseDiagTrappingPage::onSelectTrapping()
{
    const int row = ui.mTrappingsView->selectedRow();
    // A cleared selection (-1) returns without touching the fields.
    if (row < 0 || row >= int(mTrappingsArray.size()))
        return;
    const TrappingLinePtr& line = mTrappingsArray[row];
    showTrappingLine(line);
    if (CPhaseDiagDocument* document = mHost.document())
        document->hideTemporaryAqueousHomogLine();
    if (CPlotView* view = mHost.plotView())
        view->hilite(graphCurve(*line).get());
}

void PhaseDiagTrappingPage::onDeleteTrapping(QObject*)
{
    const int row = ui.mTrappingsView->selectedRow();
    // The row indexes mTrappingsArray, so the array must be in step with the list as it was last
    // reloaded.
    if (row < 0 || row >= int(mTrappingsArray.size()) || !mHost.document())
        return;
    mHost.document()->removeTrappingLine(mTrappingsArray[row]);
    mHost.updatePanel();
}

void PhaseDiagTrappingPage::onWriteLogButton1(QObject*)
{
    const int row = ui.mTrappingsView->selectedRow();
    // Nothing is written without a document or a chosen line.
    if (CPhaseDiagDocument* document = mHost.document(); document && row >= 0 && row < int(mTrappingsArray.size()))
        document->writeTrappingInfoLog(mTrappingsArray[row]);
}

void PhaseDiagTrappingPage::tableViewDeleteSelectedRow(MyTableView* view)
{
    if (view == ui.mTrappingsView)
        onDeleteTrapping(this);
}

// ---- A click in the plot ----

void PhaseDiagTrappingPage::takePlotSelection(const PlotClick& click)
{
    // Nothing chosen in the plot: both lists are cleared, every trapping control is disabled and
    // the temporary line is hidden.
    if (!click.anythingSelected) {
        deselectAll(ui.mIsochorsView1);
        deselectAll(ui.mTrappingsView);
        setControlsEnabled({ui.mThAqEdit, ui.mThAqStepper, ui.mPtrapEdit, ui.mSetTrappingButton, ui.mWriteLogButton1,
                            ui.mTrapLineDeleteButton},
                           false);
        if (CPhaseDiagDocument* document = mHost.document())
            document->hideTemporaryAqueousHomogLine();
        return;
    }
    if (!click.curveClicked) {
        setDoubleValue2(*ui.mThAqEdit, 0);
        ui.mPtrapEdit->clear();
        ui.mWriteLogButton1->setEnabled(false);
        // A selection off any curve resets the temperature to 0. showAqueousHomogLine with no
        // isochore hides the line and puts "0.0" in the pressure field that was just cleared.
        showAqueousHomogLine(nullptr, 0);
        ui.mSetTrappingButton->setEnabled(true);
        return;
    }
    takeClickOnCurve(click);
}

void PhaseDiagTrappingPage::takeClickOnCurve(const PlotClick& click)
{
    if (click.kind == PlotClickKind::Isochor) {
        const auto isochor = std::static_pointer_cast<CIsochor>(click.record);
        const std::vector<IsochorPtr>& isochors = mHost.isochors();
        // The clicked record is matched by pointer against the host's isochore list, and its
        // position gives the row.
        const auto found = std::find(isochors.begin(), isochors.end(), isochor);
        // A two-phase isochore has no row here: nothing is chosen for it.
        if (found == isochors.end())
            return;
        // The click's X is used as the temperature, raised to Th. For example, X 120 on an
        // isochore with Th 150 gives 150.
        const double T = std::max(click.X, isochor->Th());
        selectRow(ui.mIsochorsView1, int(found - isochors.begin()));
        showAqueousHomogLine(isochor, T);
    } else if (click.kind == PlotClickKind::Isopleth) {
        // An isopleth click only zeroes the fields. The temporary line stays as it was.
        setDoubleValue2(*ui.mThAqEdit, 0);
        ui.mPtrapEdit->clear();
    } else if (click.kind == PlotClickKind::TrappingLine) {
        const auto line = std::static_pointer_cast<CTrappingLine>(click.record);
        // Matched by pointer against the cached lines. A line not in the array, such as one on a
        // two-phase isochore, is ignored.
        const auto found = std::find(mTrappingsArray.begin(), mTrappingsArray.end(), line);
        if (found == mTrappingsArray.end())
            return;
        selectRow(ui.mTrappingsView, int(found - mTrappingsArray.begin()));
        showTrappingLine(line);
        if (CPlotView* view = mHost.plotView())
            view->hilite(graphCurve(*line).get());
    }
}

// ---- The aqueous page ----

PhaseDiagAqueousPage::PhaseDiagAqueousPage(PhaseDiagPageHost& host, const QString& identifier)
    : PhaseDiagPage(host, identifier)
{
    ui.mAqueousView = makeList(
        "mAqueousView", {{phasediagramkey::name, tr("Aqueous isopleths")}},
        {[this] { return int(mAqueousArray.size()); },
         [this](const QString&, int row) {
             // The source checks the row range itself, because the list may ask before
             // mAqueousArray is filled.
             return row >= 0 && row < int(mAqueousArray.size()) ? Value(mAqueousArray[row]->name) : Value();
         }},
        [this] { onSelectAqueousIsopleth(); });
    // Shares its source with the trapping page's isochore list, so rows index mHost.isochors()
    // here too.
    ui.mAqIsochoresView = makeList("mAqIsochoresView", {{phasediagramkey::name, tr("Isochors")}}, isochoresSource(),
                                  [this] { onSelectAqIsochore(); });
    ui.mCH4MolalityEdit = makeNumberField("mCH4MolalityEdit", {InputQuantity::methaneMolality});
    ui.mNaClMolalityEdit = makeNumberField("mNaClMolalityEdit", {InputQuantity::naclMolality});
    ui.mTrapAqEdit = makeField("mTrapAqEdit", true);
    ui.mPtrapAqEdit = makeField("mPtrapAqEdit", true);
    ui.mCH4MolalityEdit->setToolTip(tr("Methane dissolved in the aqueous inclusion, mol per kg of water"));
    ui.mNaClMolalityEdit->setToolTip(tr("NaCl of the aqueous inclusion, mol per kg of water (0 to 6)"));
    ui.mTrapAqEdit->setToolTip(tr("Trapping temperature: where the chosen isochor meets the chosen isopleth"));
    ui.mPtrapAqEdit->setToolTip(tr("Trapping pressure: where the chosen isochor meets the chosen isopleth"));
    ui.mAqueousCalcButton = makeButton(tr("Calculate"), "mAqueousCalcButton");
    ui.mAqueousCalcButton->setToolTip(tr("The methane-saturation isopleth of the brine, 0 to 250 °C"));
    ui.mAqueousDeleteButton = makeButton(tr("Delete"), "mAqueousDeleteButton");
    ui.mAqueousLogButton = makeButton(tr("Log"), "mAqueousLogButton");
    ui.mAqueousLogButton->setToolTip(tr("Writes the chosen isopleth's table and its trapping point to the log"));
    ui.mAqueousDeleteButton->setToolTip(tr("Deletes the chosen aqueous isopleth (Undo brings it back)"));
    ui.mAqSetTrappingButton = makeButton(tr("Set trapping line"), "mAqSetTrappingButton");
    ui.mAqSetTrappingButton->setToolTip(tr("Stores a trapping line on the chosen isochor at T trap"));
    ui.mAqCrossingLabel = new QLabel(mWidget);
    ui.mAqCrossingLabel->setObjectName(QStringLiteral("mAqCrossingLabel"));
    ui.mAqCrossingLabel->setWordWrap(true);
    connect(ui.mAqueousCalcButton, &QPushButton::clicked, this,
            [this] { onCalculateAqueousButton(ui.mAqueousCalcButton); });
    // Return in either molality field calculates just as the button does.
    for (QLineEdit* field : {ui.mCH4MolalityEdit, ui.mNaClMolalityEdit})
        connect(field, &QLineEdit::returnPressed, this, [this, field] { onCalculateAqueousButton(field); });
    connect(ui.mAqueousDeleteButton, &QPushButton::clicked, this,
            [this] { onDeleteAqueousButton(ui.mAqueousDeleteButton); });
    connect(ui.mAqueousLogButton, &QPushButton::clicked, this, [this] { onLogAqueousButton(ui.mAqueousLogButton); });
    connect(ui.mAqSetTrappingButton, &QPushButton::clicked, this,
            [this] { onSetAqTrappingLine(ui.mAqSetTrappingButton); });

    QGridLayout* brine = labelledFields(
        {{tr("CH4 (mol/kg):"), ui.mCH4MolalityEdit}, {tr("NaCl (mol/kg):"), ui.mNaClMolalityEdit}}, 2);
    QHBoxLayout* calculate = buttonRow({}, {ui.mAqueousCalcButton});
    QGridLayout* trap =
        labelledFields({{tr("T trap (°C):"), ui.mTrapAqEdit}, {tr("P trap (bar):"), ui.mPtrapAqEdit}}, 2);
    QHBoxLayout* buttons = buttonRow({ui.mAqueousLogButton}, {ui.mAqueousDeleteButton, ui.mAqSetTrappingButton});

    auto* layout = new QVBoxLayout(mWidget);
    layout->addWidget(titleLabel(tr("Aqueous isopleths")));
    layout->addWidget(ui.mAqueousView, 2);
    layout->addLayout(brine);
    layout->addLayout(calculate);
    layout->addWidget(titleLabel(tr("Isochors")));
    layout->addWidget(ui.mAqIsochoresView, 2);
    layout->addLayout(trap);
    layout->addWidget(ui.mAqCrossingLabel);
    layout->addLayout(buttons);
}

void PhaseDiagAqueousPage::refresh(bool attached)
{
    // Delete, Log and Set are not in this list. showCrossing sets them from the current selection
    // at the end of refresh.
    setControlsEnabled({ui.mAqueousView, ui.mAqIsochoresView, ui.mCH4MolalityEdit, ui.mNaClMolalityEdit,
                        ui.mAqueousCalcButton},
                       attached);
    mHost.refreshIsochorsList();
    // The isochore rows are reloaded before showCrossing reads the selection against them.
    ui.mAqIsochoresView->reloadData();
    refreshAqueousList();
    showCrossing();
}

void PhaseDiagAqueousPage::windowDidLoad()
{
    ui.mAqueousView->setDeletable(true);
}

void PhaseDiagAqueousPage::tableViewDeleteSelectedRow(MyTableView* view)
{
    if (view == ui.mAqueousView)
        onDeleteAqueousButton(this);
}

void PhaseDiagAqueousPage::documentDetached()
{
    mAqueousArray.clear();
    // Forgetting the crossing keeps Set from storing a line at a point from the detached document.
    mCrossing.reset();
}

void PhaseDiagAqueousPage::refreshAqueousList()
{
    // The selection is held by pointer across the rebuild. The same isopleth is chosen again if
    // the document still lists it, and otherwise no row is chosen.
    const AqueousIsoplethPtr chosen = selectedIsopleth();
    mAqueousArray.clear();
    if (CPhaseDiagDocument* document = mHost.document())
        mAqueousArray = document->aqueousIsopleths();
    ui.mAqueousView->setEnabled(mHost.document() != nullptr);
    ui.mAqueousView->reloadData();
    const auto found = std::find(mAqueousArray.begin(), mAqueousArray.end(), chosen);
    if (chosen && found != mAqueousArray.end())
        selectRow(ui.mAqueousView, int(found - mAqueousArray.begin()));
}

AqueousIsoplethPtr PhaseDiagAqueousPage::selectedIsopleth() const
{
    const int row = ui.mAqueousView->selectedRow();
    return row >= 0 && row < int(mAqueousArray.size()) ? mAqueousArray[row] : nullptr;
}

IsochorPtr PhaseDiagAqueousPage::selectedAqIsochore() const
{
    const int row = ui.mAqIsochoresView->selectedRow();
    const auto& isochors = mHost.isochors();
    // Unlike the trapping page, a missing document also gives null here, whatever row is chosen.
    return mHost.document() && row >= 0 && row < int(isochors.size()) ? isochors[row] : nullptr;
}

void PhaseDiagAqueousPage::onSelectAqueousIsopleth()
{
    if (const AqueousIsoplethPtr isopleth = selectedIsopleth()) {
        // Every digit the brine holds: Calculate after changing one of them keeps the other.
        ui.mCH4MolalityEdit->setText(localeNumberText(exactNumber(isopleth->methane)));
        ui.mNaClMolalityEdit->setText(localeNumberText(exactNumber(isopleth->nacl)));
    }
    // Runs even when no isopleth is chosen, so the fields and the Set button are cleared.
    showCrossing();
}

void PhaseDiagAqueousPage::onSelectAqIsochore()
{
    showCrossing();
}

void PhaseDiagAqueousPage::clearCrossing(const QString& reason)
{
    // Clearing mCrossing disables Set and the crossing part of Log, together with the fields and
    // the button.
    mCrossing.reset();
    ui.mTrapAqEdit->clear();
    ui.mPtrapAqEdit->clear();
    ui.mAqCrossingLabel->setText(reason);
    ui.mAqSetTrappingButton->setEnabled(false);
}

void PhaseDiagAqueousPage::showCrossing()
{
    const AqueousIsoplethPtr isopleth = selectedIsopleth();
    const IsochorPtr isochor = selectedAqIsochore();
    // Delete and Log need only an isopleth. The crossing below needs a document, an isopleth and
    // an isochore.
    ui.mAqueousDeleteButton->setEnabled(isopleth != nullptr);
    ui.mAqueousLogButton->setEnabled(isopleth != nullptr);
    CPhaseDiagDocument* document = mHost.document();
    if (!document || !isopleth || !isochor) {
        // Without a document the label is emptied rather than given the hint.
        clearCrossing(document ? tr("Choose an aqueous isopleth and an isochor for their trapping point.") : QString());
        if (document)  // no crossing chosen: no line for one
            document->hideTemporaryAqueousHomogLine();
        return;
    }
    const Outcome<aqueous::IsoplethPoint> found = CPhaseDiagDocument::aqueousCrossing(*isochor, *isopleth);
    if (!found) {
        // The refusal's sentence explains in the label why there is no crossing.
        clearCrossing(found.refusal().sentence);
        document->hideTemporaryAqueousHomogLine();
        return;
    }
    // The crossing is kept so Set and Log use the same point the fields show.
    mCrossing = found.value();
    setDoubleValue2(*ui.mTrapAqEdit, found->T.celsius());
    setDoubleValue2(*ui.mPtrapAqEdit, found->P.bar());
    ui.mAqCrossingLabel->setText(tr("Trapped where %1 meets %2.").arg(isochor->name(), isopleth->name));
    ui.mAqSetTrappingButton->setEnabled(true);
    document->setTemporaryAqueousHomogLine(found->T.celsius(), found->P.bar());
}

void PhaseDiagAqueousPage::onCalculateAqueousButton(QObject*)
{
    CPhaseDiagDocument* document = mHost.document();
    if (!document)
        return;
    // An empty or refused molality calculates nothing: the alert names the field or the value.
    const std::optional<double> methane = takeFieldNumber(*ui.mCH4MolalityEdit);
    if (!methane)
        return;
    const std::optional<double> nacl = takeFieldNumber(*ui.mNaClMolalityEdit);
    if (!nacl)
        return;
    const AqueousIsoplethPtr made = document->calculateAqueousIsopleth(*methane, *nacl);
    // The list is rebuilt even when nothing was made, and the previous selection is kept by
    // refreshAqueousList.
    refreshAqueousList();
    if (!made)
        return;
    const auto found = std::find(mAqueousArray.begin(), mAqueousArray.end(), made);
    // The new isopleth is chosen by pointer after the rebuild.
    if (found != mAqueousArray.end())
        selectRow(ui.mAqueousView, int(found - mAqueousArray.begin()), true);
}

void PhaseDiagAqueousPage::onDeleteAqueousButton(QObject*)
{
    CPhaseDiagDocument* document = mHost.document();
    const AqueousIsoplethPtr isopleth = selectedIsopleth();
    if (!document || !isopleth)
        return;
    // The line is hidden before removal. showCrossing then works out the crossing again for
    // whatever is chosen afterwards.
    document->hideTemporaryAqueousHomogLine();
    document->removeAqueousIsopleth(isopleth);
    refreshAqueousList();
    showCrossing();
}

void PhaseDiagAqueousPage::onSetAqTrappingLine(QObject*)
{
    CPhaseDiagDocument* document = mHost.document();
    const IsochorPtr isochor = selectedAqIsochore();
    if (!document || !isochor || !mCrossing)
        return;
    // Only the crossing's temperature is passed, and the document stores the line at that
    // temperature on the isochore. The host then rebuilds the trapping lists so the trapping page
    // shows the new line.
    document->addTrappingLineTo(isochor, mCrossing->T.celsius());
    mHost.refreshTrappingsList();
}

void PhaseDiagAqueousPage::onLogAqueousButton(QObject*)
{
    const AqueousIsoplethPtr isopleth = selectedIsopleth();
    if (!isopleth)
        return;
    QString text;
    // The lambda appends each piece to text, and the whole report is written to the log once at
    // the end.
    const auto line = [&text](const QString& more) { text += more; };
    line(QStringLiteral("%1 (Duan & Mao 2006)\n").arg(isopleth->name));
    line(QStringLiteral("\tT (°C)\tP (bar)\n"));
    for (const aqueous::IsoplethPoint& point : isopleth->curve.points)
        line(formatLocaleString("\t%.2lf\t%.2lf\n", point.T.celsius(), point.P.bar()));
    for (const aqueous::IsoplethGap& gap : isopleth->curve.gaps)
        line(QStringLiteral("\t%1\n").arg(gap.why.sentence));
    line(aqueous::trustStatement());
    if (const IsochorPtr isochor = selectedAqIsochore()) {
        // With an isochore chosen, the report ends with the stored crossing, or else with the
        // label's explanation of why there is none.
        if (mCrossing)
            line(QStringLiteral("Trapping point with %1: ").arg(isochor->name())
                 + formatLocaleString("Ttrap %.2lf °C, Ptrap %.2lf bar\n", mCrossing->T.celsius(), mCrossing->P.bar()));
        else
            line(ui.mAqCrossingLabel->text() + QLatin1Char('\n'));
    }
    calculationLog().write(text);
}

}  // namespace quorvel
