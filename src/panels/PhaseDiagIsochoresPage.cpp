#include "panels/PhaseDiagIsochoresPage.h"

#include "app/CInclusionDataDocument.h"
#include "app/InclusionRecord.h"
#include "app/RecordDrawings.h"
#include "calc/QuantityRules.h"
#include "panels/FloatingPanel.h"
#include "platform/AlertService.h"
#include "platform/DocumentController.h"
#include "plot/CGraphCurve.h"
#include "plot/CPlotView.h"
#include "records/FluidRecordKeys.h"
#include "records/InclusionRecordKeys.h"
#include "widgets/NumberFields.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>
#include <typeinfo>

namespace quorvel {

namespace {

// A new inclusion's Th starts here (°C, to liquid).
constexpr double kNewInclusionTh = 100.0;
const QString kOilInclusion = QStringLiteral("Oil");

// Every oil inclusion of the open inclusion-data documents, in the controller's order.
void appendOpenOilInclusions(Array& list)
{
    DocumentController* controller = DocumentController::sharedDocumentController();
    if (!controller)
        return;
    for (Document* document : controller->documents()) {
        if (!document || typeid(*document) != typeid(CInclusionDataDocument))
            continue;
        for (const Value& inclusion : static_cast<CInclusionDataDocument*>(document)->getInclusions())
            if (inclusion.toDictionary().stringValue(inclusionkey::type0) == kOilInclusion)
                list.append(inclusion);
    }
}

}  // namespace

PhaseDiagIsochoresPage::PhaseDiagIsochoresPage(PhaseDiagPageHost& host, const QString& identifier)
    : PhaseDiagPage(host, identifier)
{
    ui.mIsoplethsView1 = makeList("mIsoplethsView1", {{phasediagramkey::name, tr("Phase envelopes")}}, diagramsSource(),
                                  [this] { onSelectIsopleth(); });
    ui.mInclusionsView = makeList(
        "mInclusionsView",
        {{inclusionkey::name, tr("Inclusion")}, {inclusionkey::Th, tr("Th (°C)")}, {inclusionkey::homog, tr("Homog.")}},
        recordsSource(mInclusionsArray, true), [this] { onSelectInclusion(); });
    ui.mIsochorsView = makeList(
        "mIsochorsView", {{phasediagramkey::name, tr("Isochors")}},
        {[this] {
             const PhaseDiagramPtr chosen = selectedPhaseDiagram();
             return chosen ? int(chosen->monophasicIsochors().size()) : 0;
         },
         [this](const QString&, int row) {
             const PhaseDiagramPtr chosen = selectedPhaseDiagram();
             return chosen ? nameCell(chosen->monophasicIsochors(), row) : Value();
         }},
        [this] { onSelectIsochor(); });
    ui.mThEdit = makeNumberField("mThEdit", {InputQuantity::Th});
    ui.mLiquidRadio = new QRadioButton(tr("Liquid"), mWidget);
    ui.mLiquidRadio->setObjectName(QStringLiteral("mLiquidRadio"));
    ui.mGasRadio = new QRadioButton(tr("Vapour"), mWidget);
    ui.mGasRadio->setObjectName(QStringLiteral("mGasRadio"));
    // The two actions keep the radios exclusive; both may also be cleared.
    ui.mLiquidRadio->setAutoExclusive(false);
    ui.mGasRadio->setAutoExclusive(false);
    ui.mIsochorCalcButton = makeButton(tr("Calculate"), "mIsochorCalcButton");
    ui.mIsochorDeleteButton = makeButton(tr("Delete"), "mIsochorDeleteButton");
    ui.mWriteLogButton = makeButton(tr("Log"), "mWriteLogButton");
    ui.mWriteLogButton->setToolTip(
        tr("Writes the chosen isochore's homogenisation, bulk properties and trapping reports to the log"));
    ui.mDensityEdit = makeField("mDensityEdit", true);
    ui.mPhEdit = makeField("mPhEdit", true);
    ui.mAPIEdit = makeField("mAPIEdit", true);
    ui.mGOREdit = makeField("mGOREdit", true);
    ui.mEOSEdit = makeField("mEOSEdit", true);
    // Return or Tab alike: Ph follows the Th the field shows, also before Calculate.
    connect(ui.mThEdit, &QLineEdit::editingFinished, this, [this] { onThChanged(ui.mThEdit); });
    connect(ui.mThEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!ui.mThEdit->isModified())
            mShownTh = text;
    });
    connect(ui.mLiquidRadio, &QRadioButton::clicked, this, [this] { onSetLiquidHomog(ui.mLiquidRadio); });
    connect(ui.mGasRadio, &QRadioButton::clicked, this, [this] { onSetVapourHomog(ui.mGasRadio); });
    connect(ui.mIsochorCalcButton, &QPushButton::clicked, this, [this] { onCalculateIsochor(ui.mIsochorCalcButton); });
    connect(ui.mIsochorDeleteButton, &QPushButton::clicked, this,
            [this] { onDeleteIsochor(ui.mIsochorDeleteButton); });
    connect(ui.mWriteLogButton, &QPushButton::clicked, this, [this] { onWriteLogButton(ui.mWriteLogButton); });

    auto* homog = new QHBoxLayout;
    homog->addWidget(new QLabel(tr("Th (°C):"), mWidget));
    homog->addWidget(ui.mThEdit);
    homog->addWidget(ui.mLiquidRadio);
    homog->addWidget(ui.mGasRadio);
    homog->addWidget(ui.mIsochorCalcButton);
    QGridLayout* results = labelledFields({{tr("Density (g/cm3):"), ui.mDensityEdit},
                                           {tr("Ph (bar):"), ui.mPhEdit},
                                           {tr("API:"), ui.mAPIEdit},
                                           {tr("GOR:"), ui.mGOREdit},
                                           {tr("EOS:"), ui.mEOSEdit}},
                                          2);
    ui.mDensityLabel = qobject_cast<QLabel*>(results->itemAtPosition(0, 0)->widget());
    QHBoxLayout* buttons = buttonRow({ui.mWriteLogButton}, {ui.mIsochorDeleteButton});

    auto* layout = new QVBoxLayout(mWidget);
    layout->addWidget(titleLabel(tr("Phase envelope")));
    layout->addWidget(ui.mIsoplethsView1, 2);
    layout->addWidget(titleLabel(tr("Inclusion")));
    layout->addWidget(ui.mInclusionsView, 2);
    layout->addLayout(homog);
    layout->addWidget(titleLabel(tr("Isochors of the phase envelope")));
    layout->addWidget(ui.mIsochorsView, 2);
    layout->addLayout(results);
    layout->addLayout(buttons);
}

void PhaseDiagIsochoresPage::windowDidLoad()
{
    ui.mIsochorsView->setDeletable(true);
}

void PhaseDiagIsochoresPage::refresh(bool attached)
{
    setControlsEnabled({ui.mIsoplethsView1, ui.mInclusionsView, ui.mIsochorsView, ui.mThEdit, ui.mLiquidRadio,
                        ui.mGasRadio, ui.mIsochorCalcButton, ui.mPhEdit, ui.mDensityEdit, ui.mAPIEdit, ui.mGOREdit,
                        ui.mEOSEdit, ui.mWriteLogButton, ui.mIsochorDeleteButton},
                       attached);
    ui.mIsoplethsView1->reloadData();
    refreshInclusionsList();
    ui.mIsochorsView->reloadData();
}

void PhaseDiagIsochoresPage::documentDetached()
{
    mSelectedPhaseDiagram.reset();
    // The page lets go of the diagram it had chosen, and disables its controls.
    deselectAll(ui.mIsoplethsView1);
}

void PhaseDiagIsochoresPage::dropGoneDiagram()
{
    const PhaseDiagramPtr chosen = selectedPhaseDiagram();
    if (!chosen)
        return;
    const auto& held = mHost.diagrams();
    if (std::find(held.begin(), held.end(), chosen) != held.end())
        return;
    mSelectedPhaseDiagram.reset();
    deselectAll(ui.mIsoplethsView1);
}

IsochorPtr PhaseDiagIsochoresPage::monophasicIsochoreAt(int row) const
{
    const PhaseDiagramPtr chosen = selectedPhaseDiagram();
    if (!chosen || row < 0 || row >= int(chosen->monophasicIsochors().size()))
        return nullptr;
    return chosen->monophasicIsochors()[row];
}

int PhaseDiagIsochoresPage::rowOfMonophasicIsochore(const IsochorPtr& isochor) const
{
    const PhaseDiagramPtr chosen = selectedPhaseDiagram();
    if (!chosen || !isochor)
        return -1;
    const auto& list = chosen->monophasicIsochors();
    const auto found = std::find(list.begin(), list.end(), isochor);
    return found != list.end() ? int(found - list.begin()) : -1;
}

void PhaseDiagIsochoresPage::setHomogRadios(Homogenisation homog)
{
    const bool toLiquid = homog == Homogenisation::toLiquid;
    ui.mLiquidRadio->setChecked(toLiquid);
    ui.mGasRadio->setChecked(!toLiquid);
}

Homogenisation PhaseDiagIsochoresPage::checkedHomogenisation() const
{
    return homogenisationFromFlag(ui.mLiquidRadio->isChecked());
}

float PhaseDiagIsochoresPage::homogenisationPressure() const
{
    const PhaseDiagramPtr chosen = selectedPhaseDiagram();
    const std::optional<double> typed = fieldNumber(*ui.mThEdit);
    if (!chosen || !typed)
        return 0;
    float x = 0, referenceP = 0;
    if (CPlotView* view = mHost.plotView())
        view->getSelectedPoint(x, referenceP);
    const float Th = float(*typed);
    return float(chosen->getPh(double(Th), checkedHomogenisation(), double(referenceP), nullptr, nullptr));
}

void PhaseDiagIsochoresPage::showPh(float Ph)
{
    if (Ph != 0)
        setDoubleValue2(*ui.mPhEdit, Ph);
    else
        ui.mPhEdit->clear();
}

// What the records of the isochore (the listed one of a pair) hold, whichever way it was
// chosen: its bulk density, the pair's Ph and its diagram's stock tank.
void PhaseDiagIsochoresPage::showIsochoreValues(const IsochorPtr& isochor)
{
    const IsochorPtr sister = isochor->sister();
    showDensity(*isochor, true);
    setDoubleValue2(*ui.mPhEdit, (sister ? sister : isochor)->Ph());
    if (const PhaseDiagramPtr diagram = isochor->phaseDiagram())
        showDiagramStockTank(diagram);
}

void PhaseDiagIsochoresPage::showDensity(const CIsochor& isochor, bool standingKatz)
{
    setDoubleValue2(*ui.mDensityEdit, standingKatz ? isochor.bulkDensity1() : isochor.bulkDensity0());
    setDensityLabel(standingKatz ? tr("S-K density (g/cm3):") : tr("EOS density (g/cm3):"));
    const QString equation = localeNumberText(formatNumber(isochor.bulkDensity0(), NumberFormat::Decimals2));
    const QString standingAndKatz = localeNumberText(formatNumber(isochor.bulkDensity1(), NumberFormat::Decimals2));
    ui.mDensityEdit->setToolTip(
        tr("Bulk density of the inclusion's fluid: %1 g/cm3 by Standing and Katz's method, %2 g/cm3 by the "
           "equation of state")
            .arg(standingAndKatz, equation));
}

void PhaseDiagIsochoresPage::clearDensity()
{
    ui.mDensityEdit->clear();
    ui.mDensityEdit->setToolTip(QString());
    setDensityLabel(tr("Density (g/cm3):"));
}

void PhaseDiagIsochoresPage::setDensityLabel(const QString& label)
{
    ui.mDensityLabel->setText(label);
    // The field is named after the label it shows, which says which density it holds.
    QString name = label;
    ui.mDensityEdit->setAccessibleName(name.remove(QLatin1Char(':')));
}

void PhaseDiagIsochoresPage::showDiagramStockTank(const PhaseDiagramPtr& diagram)
{
    setDoubleValue2(*ui.mAPIEdit, diagram->API());
    setDoubleValue2(*ui.mGOREdit, diagram->GOR());
    ui.mEOSEdit->setText(equationOfStateName(diagram->equationOfState()));
}

void PhaseDiagIsochoresPage::refreshInclusionsList()
{
    mInclusionsArray.clear();
    if (!mHost.document()) {
        ui.mInclusionsView->setEnabled(false);
        mInclusionsArray.append(kNoPhaseDiagram);
    } else {
        mInclusionsArray.append(kNewInclusion);
        if (const PhaseDiagramPtr chosen = selectedPhaseDiagram()) {
            const Value stored = chosen->thermoModel().value(fluidkey::inclusion);
            if (!stored.isNull())
                mInclusionsArray.append(stored);
        }
        appendOpenOilInclusions(mInclusionsArray);
    }
    ui.mInclusionsView->reloadData();
}

void PhaseDiagIsochoresPage::onSelectIsopleth()
{
    mHost.hiliteOff();
    const PhaseDiagramPtr diagram = mHost.diagramAt(ui.mIsoplethsView1->selectedRow());
    if (!diagram) {
        mSelectedPhaseDiagram.reset();
        for (QLineEdit* field : {ui.mAPIEdit, ui.mGOREdit, ui.mEOSEdit})
            field->clear();
        clearDensity();
        setControlsEnabled({ui.mThEdit, ui.mIsochorCalcButton, ui.mLiquidRadio, ui.mGasRadio}, false);
        ui.mIsochorsView->reloadData();
        return;
    }
    mSelectedPhaseDiagram = diagram;
    ui.mInclusionsView->setEnabled(true);
    ui.mIsochorsView->setEnabled(true);
    ui.mIsochorsView->reloadData();
    if (diagram->monophasicIsochors().empty()) {
        selectRow(ui.mInclusionsView, 0);
        deselectAll(ui.mIsochorsView);
        const IsoplethPtr branch = diagram->liquidIsopleth() ? diagram->liquidIsopleth() : diagram->vapourIsopleth();
        CPlotView* view = mHost.plotView();
        if (branch && view) {
            view->setSelectedObject(graphCurve(*branch).get());
            if (!branch->points().empty()) {
                const IsoplethPointPtr& middle = branch->points()[branch->points().size() / 2];
                view->setSelectedPointX(float(middle->T()));
                view->setSelectedPointY(float(middle->P()));
            }
            view->showSelectionPoint(true);
        }
        clearDensity();
        mHost.hiliteTheIsopleths(diagram);
    } else {
        deselectAll(ui.mInclusionsView);
        selectRow(ui.mIsochorsView, 0);
    }
    showDiagramStockTank(diagram);
    refreshInclusionsList();
}

void PhaseDiagIsochoresPage::onSelectInclusion()
{
    const int row = ui.mInclusionsView->selectedRow();
    const bool diagramChosen = selectedPhaseDiagram() != nullptr;
    if (row < 0) {
        setControlsEnabled({ui.mThEdit, ui.mLiquidRadio, ui.mGasRadio, ui.mIsochorCalcButton}, false);
        return;
    }
    if (row == 0) {
        setDoubleValue2(*ui.mThEdit, kNewInclusionTh);
        setControlsEnabled({ui.mThEdit, ui.mLiquidRadio, ui.mGasRadio}, true);
        ui.mThEdit->setReadOnly(false);
        setHomogRadios(Homogenisation::toLiquid);
        ui.mIsochorCalcButton->setEnabled(diagramChosen);
        showPh(homogenisationPressure());
        return;
    }
    const Dictionary inclusion = mInclusionsArray.at(row).toDictionary();
    ui.mThEdit->setText(inclusion.stringValue(inclusionkey::Th));
    setHomogRadios(homogenisationOf(inclusion));
    ui.mThEdit->setReadOnly(true);
    ui.mLiquidRadio->setEnabled(false);
    ui.mGasRadio->setEnabled(false);
    ui.mIsochorCalcButton->setEnabled(diagramChosen);
    showPh(homogenisationPressure());
}

void PhaseDiagIsochoresPage::onSetLiquidHomog(QObject* sender)
{
    ui.mGasRadio->setChecked(false);
    onThChanged(sender);
}

void PhaseDiagIsochoresPage::onSetVapourHomog(QObject* sender)
{
    ui.mLiquidRadio->setChecked(false);
    onThChanged(sender);
}

void PhaseDiagIsochoresPage::onThChanged(QObject* sender)
{
    const PhaseDiagramPtr chosen = selectedPhaseDiagram();
    if (!chosen)
        return;
    // Th typed is judged aloud; a radio clicked beside a Th the rule refuses finds nothing.
    const std::optional<double> typed = sender == ui.mThEdit ? takeFieldNumber(*ui.mThEdit) : fieldNumber(*ui.mThEdit);
    if (!typed) {
        if (sender == ui.mThEdit)
            ui.mThEdit->setText(mShownTh);
        return;
    }
    mShownTh = ui.mThEdit->text();
    ui.mThEdit->setModified(false);
    const float Th = float(*typed);
    const Homogenisation homog = checkedHomogenisation();
    CPlotView* view = mHost.plotView();
    const float Ph = homogenisationPressure();
    showPh(Ph);
    if (Ph != 0 && view) {
        view->setSelectedPoint(Th, Ph);
        view->showSelectionPoint(true);
    }
    IsochorPtr twoPhase;
    IsochorPtr onePhase;
    if (chosen->isIsochorAlreadyCalculated(double(Th), homog, &twoPhase, &onePhase)) {
        mHost.hiliteOff();
        mHost.hiliteTheIsochors(twoPhase, onePhase);
        // A two-phase isochore without its one-phase twin has no row: the list stays as it is.
        selectRow(ui.mIsochorsView, rowOfMonophasicIsochore(onePhase));
        showIsochoreValues(onePhase ? onePhase : twoPhase);
        ui.mIsochorCalcButton->setEnabled(false);
        ui.mWriteLogButton->setEnabled(true);
    } else {
        ui.mIsochorCalcButton->setEnabled(true);
        ui.mWriteLogButton->setEnabled(false);
    }
    mHost.redrawPlot();
}

void PhaseDiagIsochoresPage::onSelectIsochor()
{
    mHost.hiliteOff();
    const IsochorPtr isochor = monophasicIsochoreAt(ui.mIsochorsView->selectedRow());
    if (!isochor) {
        setControlsEnabled({ui.mWriteLogButton, ui.mIsochorDeleteButton, ui.mThEdit, ui.mLiquidRadio, ui.mGasRadio},
                           false);
        for (QLineEdit* field : {ui.mPhEdit, ui.mThEdit})
            field->clear();
        clearDensity();
        ui.mLiquidRadio->setChecked(false);
        ui.mGasRadio->setChecked(false);
        return;
    }
    const IsochorPtr sister = isochor->sister();
    // A pair shares Th, Ph and type; without the twin the isochore's own values are shown.
    const IsochorPtr shown = sister ? sister : isochor;
    setControlsEnabled({ui.mThEdit, ui.mPhEdit, ui.mLiquidRadio, ui.mGasRadio}, true);
    setDoubleValue2(*ui.mThEdit, shown->Th());
    showIsochoreValues(isochor);
    setHomogRadios(shown->homog());
    mHost.hiliteTheIsopleths(isochor->phaseDiagram());
    mHost.hiliteTheIsochors(isochor, sister);
    if (CPlotView* view = mHost.plotView())
        view->setSelectedObject(graphCurve(*isochor).get());
    ui.mWriteLogButton->setEnabled(true);
    ui.mIsochorDeleteButton->setEnabled(true);
}

void PhaseDiagIsochoresPage::onCalculateIsochor(QObject*)
{
    const PhaseDiagramPtr chosen = selectedPhaseDiagram();
    CPhaseDiagDocument* document = mHost.document();
    if (!chosen || !document)
        return;
    // An empty or impossible Th calculates nothing: the alert names the field or the value.
    const std::optional<double> typed = takeFieldNumber(*ui.mThEdit);
    if (!typed) {
        ui.mThEdit->setText(mShownTh);
        return;
    }
    const float Th = float(*typed);
    const Homogenisation homog = checkedHomogenisation();
    float x = 0, referenceP = 0;
    if (CPlotView* view = mHost.plotView())
        view->getSelectedPoint(x, referenceP);
    const int row = ui.mInclusionsView->selectedRow();
    std::optional<InclusionRecord> inclusion;
    if (row > 0)
        inclusion = mInclusionsArray.at(row).toDictionary();
    IsochorPtr made;
    document->calculateIsochor(chosen, inclusion, double(Th), homog, &made, double(referenceP));
    mHost.updatePanel();
    // What was made is chosen and shown, and Calculate goes off while it exists.
    if (selectedPhaseDiagram() == chosen)
        onThChanged();
}

void PhaseDiagIsochoresPage::onDeleteIsochor(QObject*)
{
    const IsochorPtr isochor = monophasicIsochoreAt(ui.mIsochorsView->selectedRow());
    if (!isochor || !mHost.document())
        return;
    mHost.document()->deleteIsochor(isochor);
    mHost.updatePanel();
    mHost.redrawPlot();
}

void PhaseDiagIsochoresPage::onWriteLogButton(QObject*)
{
    const IsochorPtr isochor = monophasicIsochoreAt(ui.mIsochorsView->selectedRow());
    if (CPhaseDiagDocument* document = mHost.document(); document && isochor)
        document->writeIsochoreInfoLog(isochor);
}

void PhaseDiagIsochoresPage::tableViewDeleteSelectedRow(MyTableView* view)
{
    if (view == ui.mIsochorsView)
        onDeleteIsochor(this);
}

// ---- A click in the plot ----

void PhaseDiagIsochoresPage::takePlotSelection(const PlotClick& click)
{
    const PhaseDiagramPtr diagram = click.diagram();
    if (click.kind == PlotClickKind::Point) {
        if (mHost.rowOfDiagram(diagram) < 0)
            return;  // a marker standing for no diagram of the document
        selectRow(ui.mIsoplethsView1, mHost.rowOfDiagram(diagram));
        mHost.hiliteTheIsopleths(diagram);
        selectRow(ui.mInclusionsView, 0, true);
        setControlsEnabled({ui.mInclusionsView, ui.mThEdit, ui.mLiquidRadio, ui.mGasRadio}, true);
        setDoubleValue2(*ui.mThEdit, click.X);
        setHomogRadios(Homogenisation::toLiquid);
        ui.mIsochorCalcButton->setEnabled(true);
        ui.mWriteLogButton->setEnabled(false);
        clearDensity();
        showDiagramStockTank(diagram);
        return;
    }
    if (click.kind == PlotClickKind::Nothing) {
        clearPlotSelection();
        return;
    }
    if (mHost.rowOfDiagram(diagram) < 0)
        return;
    IsochorPtr isochor;
    if (click.kind == PlotClickKind::Isopleth)
        isochor = diagram->getMonophasicIsochorOfTh(click.X);
    else if (click.kind == PlotClickKind::Isochor)
        isochor = std::static_pointer_cast<CIsochor>(click.record);
    else if (click.kind == PlotClickKind::TrappingLine)
        isochor = std::static_pointer_cast<CTrappingLine>(click.record)->isochor();
    selectRow(ui.mIsoplethsView1, mHost.rowOfDiagram(diagram));
    showDiagramStockTank(diagram);
    setControlsEnabled({ui.mInclusionsView, ui.mThEdit, ui.mLiquidRadio, ui.mGasRadio}, true);
    if (isochor) {
        showClickedIsochore(diagram, isochor);
        return;
    }
    // An isopleth clicked where no isochore has that Th: a new inclusion at the clicked Th.
    selectRow(ui.mInclusionsView, 0, true);
    deselectAll(ui.mIsochorsView);
    setControlsEnabled({ui.mThEdit, ui.mLiquidRadio, ui.mGasRadio}, true);
    ui.mThEdit->setReadOnly(false);
    setDoubleValue2(*ui.mThEdit, click.X);
    if (click.kind == PlotClickKind::Isopleth)
        setHomogRadios(std::static_pointer_cast<CIsopleth>(click.record)->homog());
    clearDensity();
    ui.mIsochorCalcButton->setEnabled(true);
    ui.mWriteLogButton->setEnabled(false);
    ui.mIsochorDeleteButton->setEnabled(false);
    mHost.hiliteTheIsopleths(diagram);
}

void PhaseDiagIsochoresPage::clearPlotSelection()
{
    deselectAll(ui.mInclusionsView);
    deselectAll(ui.mIsochorsView);
    setControlsEnabled({ui.mThEdit, ui.mPhEdit, ui.mLiquidRadio, ui.mGasRadio, ui.mIsochorCalcButton,
                        ui.mWriteLogButton, ui.mIsochorDeleteButton},
                       false);
    for (QLineEdit* field : {ui.mThEdit, ui.mPhEdit, ui.mAPIEdit, ui.mGOREdit, ui.mEOSEdit})
        field->clear();
    clearDensity();
    setHomogRadios(Homogenisation::toLiquid);
}

void PhaseDiagIsochoresPage::showClickedIsochore(const PhaseDiagramPtr& diagram, const IsochorPtr& isochor)
{
    const IsochorPtr sister = isochor->sister();
    // The list shows one-phase isochores: a two-phase one is found by its twin, if any.
    selectRow(ui.mIsochorsView, rowOfMonophasicIsochore(isochor->isBiphasic() ? sister : isochor));
    ui.mWriteLogButton->setEnabled(true);
    ui.mIsochorDeleteButton->setEnabled(true);
    ui.mIsochorCalcButton->setEnabled(false);
    mHost.hiliteTheIsopleths(diagram);
    mHost.hiliteTheIsochors(isochor, sister);
    ui.mThEdit->setReadOnly(true);
    setDoubleValue2(*ui.mThEdit, isochor->Th());
    showDensity(*isochor, isochor->homog() == Homogenisation::toLiquid);
    setHomogRadios(isochor->homog());
    setDoubleValue2(*ui.mPhEdit, isochor->Ph());
    deselectAll(ui.mInclusionsView);
}

}  // namespace quorvel
