// The curves page of the alpha-beta panel: the oil inclusions still without a curve, the
// typed inclusion, the calculation of one or all curves, and the document's curves.

#include "panels/AlphaBetaCurvesPage.h"

#include "panels/CAlphaBetaCalcPanel.h"
#include "panels/FloatingPanel.h"
#include "panels/NumberField.h"
#include "panels/RecordTable.h"

#include "app/CAlphaBetaPlotDocument.h"
#include "app/CInclusionDataDocument.h"
#include "app/DocumentTypes.h"
#include "app/InclusionRecord.h"
#include "calc/QuantityRules.h"
#include "numeric/Quantities.h"
#include "platform/AlertService.h"
#include "platform/DocumentController.h"
#include "plot/CGraphCurve.h"
#include "plot/CPlotView.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace quorvel {

namespace {

constexpr double kPercent = 0.01;
constexpr double kSameValueTolerance = 1e-6;

const QString kPlaceholderName = QStringLiteral("New Inclusion");
const QString kOilType = QStringLiteral("Oil");
const QStringList kInclusionNumberKeys{inclusionkey::Th,  inclusionkey::Tv, inclusionkey::Fv,
                                       inclusionkey::CO2, inclusionkey::N2, inclusionkey::H2S};

// The typed inclusion's defaults.
constexpr double kDefaultTh = 100, kDefaultFv = 10, kDefaultTv = 20;

QString sortButtonTitle(bool sorted)
{
    return sorted ? QStringLiteral("Non sorted") : QStringLiteral("Sorted");
}

}  // namespace

bool curveMatchesInclusion(const Dictionary& curve, const Dictionary& inclusion)
{
    if (curve.stringValue(inclusionkey::name) != inclusion.stringValue(inclusionkey::name))
        return false;
    for (const QString& key : kInclusionNumberKeys)
        if (!(std::abs(curve.doubleValue(key) - inclusion.doubleValue(key)) < kSameValueTolerance))
            return false;
    return curve.stringValue(inclusionkey::homog) == inclusion.stringValue(inclusionkey::homog);
}

AlphaBetaCurvesPage::AlphaBetaCurvesPage(AlphaBetaPageHost& host) : AlphaBetaPage(host)
{
    QWidget* page = mWidget;
    ui.th = makeNumberField("mThEditField");
    ui.fv = makeNumberField("mFvEditField");
    ui.tv = makeNumberField("mTvEditField");
    ui.co2 = makeNumberField("mCO2EditField");
    ui.n2 = makeNumberField("mN2EditField");
    ui.h2s = makeNumberField("mH2SEditField");
    ui.th->setRule({InputQuantity::Th});
    ui.fv->setRule({InputQuantity::Fv});
    ui.tv->setRule({InputQuantity::Tv});
    setGasRules(*ui.co2, *ui.n2, *ui.h2s);
    ui.liquidRadio = new QRadioButton(tr("To liquid"), page);
    ui.gasRadio = new QRadioButton(tr("To vapour"), page);

    ui.inclusionsView = new RecordTable(
        {{inclusionkey::name, tr("Inclusion")}, {inclusionkey::Th, tr("Th (°C)")}, {inclusionkey::homog, tr("Homog.")}},
        {[this] { return document() ? mInclusionsArray.size() : 0; },
         [this](const QString& key, int row) { return recordCell(mInclusionsArray, row, key); }, nullptr},
        page);
    ui.inclusionsView->setObjectName(QStringLiteral("mInclusionsView"));
    ui.curvesView1 =
        new RecordTable({{inclusionkey::name, tr("Curve")},
                         {inclusionkey::Th, tr("Th (°C)")},
                         {alphabetakey::alpha0, tr("First alpha")}},
                        {[this] { return mHost.curves().size(); },
                         [this](const QString& key, int row) { return recordCell(mHost.curves(), row, key); }, nullptr},
                        page);
    ui.curvesView1->setObjectName(QStringLiteral("mAlphaBetaCurvesView1"));
    ui.calcButton = new QPushButton(tr("Calculate"), page);
    ui.calcButton->setObjectName(QStringLiteral("mCalcButton"));
    ui.calculateAllButton = new QPushButton(tr("Calculate all"), page);
    ui.calculateAllButton->setObjectName(QStringLiteral("mCalculateAllButton"));
    ui.removeCurveButton = new QPushButton(tr("Remove"), page);
    ui.removeCurveButton->setObjectName(QStringLiteral("mRemoveCurveButton"));
    ui.sortButton = new QPushButton(sortButtonTitle(false), page);
    ui.sortButton->setObjectName(QStringLiteral("mSortButton"));

    connect(ui.inclusionsView, &RecordTable::selectionDidChange, this, &AlphaBetaCurvesPage::onInclusionSelectionChanged);
    connect(ui.curvesView1, &RecordTable::selectionDidChange, this, &AlphaBetaCurvesPage::onAlphaBetaCurveSelected);
    connect(ui.calcButton, &QPushButton::clicked, this, &AlphaBetaCurvesPage::onCalculateButton);
    connect(ui.calculateAllButton, &QPushButton::clicked, this, &AlphaBetaCurvesPage::onCalculateAllButton);
    connect(ui.removeCurveButton, &QPushButton::clicked, this, &AlphaBetaCurvesPage::onRemoveButton);
    connect(ui.sortButton, &QPushButton::clicked, this, &AlphaBetaCurvesPage::onSortButton);
    makeLayout();
}

void AlphaBetaCurvesPage::makeLayout()
{
    QWidget* page = mWidget;
    auto* inclusion = new QGroupBox(tr("Inclusion"), page);
    auto* fields = new QGridLayout(inclusion);
    const std::pair<QString, NumberField*> rows[] = {{tr("Th (°C)"), ui.th},  {tr("Fv (%)"), ui.fv},
                                                     {tr("Tv (°C)"), ui.tv},  {tr("CO2 (mol %)"), ui.co2},
                                                     {tr("N2 (mol %)"), ui.n2}, {tr("H2S (mol %)"), ui.h2s}};
    for (int i = 0; i < 6; ++i) {
        fields->addWidget(new QLabel(rows[i].first, inclusion), i % 3, (i / 3) * 2);
        fields->addWidget(rows[i].second, i % 3, (i / 3) * 2 + 1);
    }
    fields->addWidget(ui.liquidRadio, 3, 0, 1, 2);
    fields->addWidget(ui.gasRadio, 3, 2, 1, 2);

    auto* calcButtons = new QHBoxLayout;
    calcButtons->addWidget(ui.calcButton);
    calcButtons->addWidget(ui.calculateAllButton);
    calcButtons->addStretch();
    auto* curveButtons = new QHBoxLayout;
    curveButtons->addWidget(ui.removeCurveButton);
    curveButtons->addWidget(ui.sortButton);
    curveButtons->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(tr("Oil inclusions without a curve:"), page));
    layout->addWidget(ui.inclusionsView, 1);
    layout->addWidget(inclusion);
    layout->addLayout(calcButtons);
    layout->addWidget(new QLabel(tr("Alpha-beta curves:"), page));
    layout->addWidget(ui.curvesView1, 1);
    layout->addLayout(curveButtons);
}

void AlphaBetaCurvesPage::refresh(bool attached)
{
    setControlsEnabled({ui.th, ui.fv, ui.tv, ui.co2, ui.n2, ui.h2s, ui.liquidRadio, ui.gasRadio, ui.calcButton,
                        ui.calculateAllButton, ui.removeCurveButton, ui.sortButton, ui.inclusionsView, ui.curvesView1},
                       attached);
    refreshViewsPage1();
    // Calculate acts on the chosen inclusion: none is chosen while a curve shows.
    ui.calcButton->setEnabled(attached && ui.inclusionsView->selectedRow() >= 0);
}

void AlphaBetaCurvesPage::refreshViewsPage1()
{
    mInclusionsArray.clear();
    mInclusionsWithCurve = 0;
    if (!document()) {
        ui.inclusionsView->reloadData();
        ui.curvesView1->reloadData();
        return;
    }
    ui.inclusionsView->setEnabled(true);
    mInclusionsArray.append(Dictionary{{inclusionkey::name, kPlaceholderName}});
    const Array documentCurves = mHost.curves();
    const auto hasCurve = [&documentCurves](const Dictionary& inclusion) {
        for (const Value& curve : documentCurves)
            if (curveMatchesInclusion(curve.toDictionary(), inclusion))
                return true;
        return false;
    };
    if (const DocumentController* documents = DocumentController::sharedDocumentController())
        for (Document* document : documents->documents()) {
            const auto* inclusionData = dynamic_cast<const CInclusionDataDocument*>(document);
            if (!inclusionData || document->fileType() != DocumentTypes::InclusionData)
                continue;
            for (const Value& element : inclusionData->getInclusions()) {
                const Dictionary inclusion = element.toDictionary();
                if (!element.isDictionary() || inclusion.stringValue(inclusionkey::type0) != kOilType)
                    continue;
                if (hasCurve(inclusion))
                    ++mInclusionsWithCurve;
                else
                    mInclusionsArray.append(inclusion);
            }
        }
    ui.inclusionsView->reloadData();
    ui.curvesView1->reloadData();
    const int count = documentCurves.size();
    ui.sortButton->setEnabled(count > 1);
    ui.removeCurveButton->setEnabled(count > 0);
}

void AlphaBetaCurvesPage::showInclusionFields(const Dictionary& record)
{
    const std::pair<NumberField*, QString> fields[] = {{ui.th, inclusionkey::Th}, {ui.fv, inclusionkey::Fv},
                                                       {ui.tv, inclusionkey::Tv}, {ui.co2, inclusionkey::CO2},
                                                       {ui.n2, inclusionkey::N2}, {ui.h2s, inclusionkey::H2S}};
    for (const auto& [field, key] : fields) {
        field->setRecordValue(record.value(key));
        field->setReadOnly(true);
    }
    setHomogenisation(homogenisationOf(record), false);
}

void AlphaBetaCurvesPage::showTypedInclusionDefaults()
{
    const std::pair<NumberField*, double> fields[] = {{ui.th, kDefaultTh}, {ui.fv, kDefaultFv}, {ui.tv, kDefaultTv},
                                                      {ui.co2, 0},         {ui.n2, 0},          {ui.h2s, 0}};
    for (const auto& [field, value] : fields) {
        field->setRecordValue(Value(value));
        field->setReadOnly(false);
    }
    setHomogenisation(Homogenisation::toLiquid, true);
}

void AlphaBetaCurvesPage::setHomogenisation(Homogenisation homog, bool editable)
{
    const bool toLiquid = homog == Homogenisation::toLiquid;
    ui.liquidRadio->setChecked(toLiquid);
    ui.gasRadio->setChecked(!toLiquid);
    ui.liquidRadio->setEnabled(editable);
    ui.gasRadio->setEnabled(editable);
}

void AlphaBetaCurvesPage::onInclusionSelectionChanged()
{
    const int row = ui.inclusionsView->selectedRow();
    if (row < 0 || row >= mInclusionsArray.size()) {
        ui.calcButton->setEnabled(false);
        mHost.hilite(nullptr);
        if (ui.curvesView1->selectedRow() < 0 && ui.curvesView1->numberOfRows() > 0)
            ui.curvesView1->selectRowAndScroll(0);
        ui.calculateAllButton->setEnabled(mInclusionsArray.size() > 1);
        return;
    }
    ui.calcButton->setEnabled(true);
    ui.calculateAllButton->setEnabled(true);
    if (row == 0)
        showTypedInclusionDefaults();
    else
        showInclusionFields(mInclusionsArray.at(row).toDictionary());
    ui.curvesView1->deselectAll();
    mHost.hilite(nullptr);
}

void AlphaBetaCurvesPage::onAlphaBetaCurveSelected()
{
    const int row = ui.curvesView1->selectedRow();
    const Array documentCurves = mHost.curves();
    if (row < 0 || row >= documentCurves.size()) {
        mHost.hilite(nullptr);
        ui.removeCurveButton->setEnabled(false);
        ui.sortButton->setEnabled(false);
        const bool selectPlaceholder = row >= 0 || ui.inclusionsView->selectedRow() < 0;
        if (selectPlaceholder && ui.inclusionsView->numberOfRows() > 0)
            ui.inclusionsView->selectRowAndScroll(0);
        return;
    }
    const Dictionary curve = documentCurves.at(row).toDictionary();
    showInclusionFields(curve);
    ui.inclusionsView->deselectAll();
    ui.calcButton->setEnabled(false);  // no inclusion is chosen to calculate
    CGraphObject* plotted = plotObjectOfRecord(plotView(), curve);
    mHost.hilite(plotted);
    if (plotView()) {
        plotView()->setSelectedObject(plotted);
        plotView()->updateColorPanel();
    }
    ui.removeCurveButton->setEnabled(true);
    ui.sortButton->setEnabled(documentCurves.size() > 1);
}

void AlphaBetaCurvesPage::onCalculateButton()
{
    const int row = ui.inclusionsView->selectedRow();
    if (!document() || row < 0 || row >= mInclusionsArray.size())
        return;
    // Text typed but not yet taken is taken now; a refused one stops the calculation.
    if (!takeTypedTexts({ui.th, ui.fv, ui.tv, ui.co2, ui.n2, ui.h2s}))
        return;
    CAlphaBetaCalcPanel* calculation = CAlphaBetaCalcPanel::sharedAlphaBetaCalcCtroller();
    calculation->setAlphaBetaPlotDocument(document());
    double Th, Fv, Tv, CO2, N2, H2S;
    Homogenisation homog;
    QString name;
    std::optional<Dictionary> inclusion;
    if (row == 0) {
        // An empty field stops the calculation: it is no value, never 0.
        double* const values[] = {&Th, &Fv, &Tv, &CO2, &N2, &H2S};
        const NumberField* const fields[] = {ui.th, ui.fv, ui.tv, ui.co2, ui.n2, ui.h2s};
        for (int i = 0; i < 6; ++i) {
            const std::optional<double> typed = fields[i]->requiredValue();
            if (!typed)
                return;
            *values[i] = *typed;
        }
        homog = homogenisationFromFlag(ui.liquidRadio->isChecked());
        calculation->setInclusionName(tr("Calculates alpha-beta curve..."));
        name = kNewInclusionCurveName;
    } else {
        const Dictionary record = mInclusionsArray.at(row).toDictionary();
        Th = record.doubleValue(inclusionkey::Th);
        Fv = record.doubleValue(inclusionkey::Fv);
        Tv = record.doubleValue(inclusionkey::Tv);
        CO2 = record.doubleValue(inclusionkey::CO2);
        N2 = record.doubleValue(inclusionkey::N2);
        H2S = record.doubleValue(inclusionkey::H2S);
        homog = homogenisationOf(record);
        name = record.stringValue(inclusionkey::name);
        calculation->setInclusionName(tr("Calculates alpha-beta curve of %1").arg(name));
        inclusion = record;
    }
    if (const std::optional<QString> refusal = inclusionAlert(Th, Tv, Fv, CO2, N2, H2S)) {
        showAlert(*refusal);
        return;
    }
    document()->prepareCalculation(units::kelvinOfCelsius(Th), units::kelvinOfCelsius(Tv), Fv * kPercent, CO2 * kPercent,
                                  N2 * kPercent, H2S * kPercent, homog, name, inclusion);
    calculation->doModal();
}

void AlphaBetaCurvesPage::onCalculateAllButton()
{
    if (!document())
        return;
    if (mInclusionsArray.size() <= 1) {  // the placeholder alone
        showAlert(mInclusionsWithCurve > 0
                      ? tr("Every oil inclusion of the open inclusion documents already has its alpha-beta curve: "
                           "there is none to calculate.")
                      : tr("No open inclusion document holds an oil inclusion: there is none to calculate."));
        return;
    }
    document()->prepareCalculation(mInclusionsArray);
    CAlphaBetaCalcPanel* calculation = CAlphaBetaCalcPanel::sharedAlphaBetaCalcCtroller();
    calculation->setAlphaBetaPlotDocument(document());
    calculation->setInclusionsCount(mInclusionsArray.size());
    calculation->doModalForAll();
}

void AlphaBetaCurvesPage::onRemoveButton()
{
    const int row = ui.curvesView1->selectedRow();
    const Array documentCurves = mHost.curves();
    if (document() && row >= 0 && row < documentCurves.size())
        document()->removeAlphaBetaCurve(documentCurves.at(row).toDictionary());
}

void AlphaBetaCurvesPage::onSortButton()
{
    if (!document())
        return;
    mIsSorted = !mIsSorted;
    document()->sortAlphaBetaCurves(mIsSorted ? CurveOrder::byFirstAlpha : CurveOrder::byIndex);
    ui.sortButton->setText(sortButtonTitle(mIsSorted));
    ui.curvesView1->reloadData();
    onAlphaBetaCurveSelected();
    mHost.redrawPlot();
}

void AlphaBetaCurvesPage::calculationEnded()
{
    ui.curvesView1->reloadData();
    const int count = mHost.curves().size();
    if (count > 0)
        ui.curvesView1->selectRowAndScroll(count - 1);
    if (document())
        document()->onCalculationEnd();
}

void AlphaBetaCurvesPage::takePlotSelection(CGraphObject* selected)
{
    if (!selected) {
        if (ui.inclusionsView->selectedRow() != 0 && ui.inclusionsView->numberOfRows() > 0)
            ui.inclusionsView->selectRowAndScroll(0);
        else
            onInclusionSelectionChanged();
        ui.curvesView1->deselectAll();
        mHost.hilite(nullptr);
        return;
    }
    if (!dynamic_cast<CGraphCurve*>(selected))
        return;
    const Value reference = selected->referenceObject();
    if (reference.isNull()) {
        mHost.hilite(nullptr);
        return;
    }
    const int row = mHost.curves().indexOf(reference);
    if (row < 0)
        return;
    ui.curvesView1->selectRowAndScroll(row);
    mHost.hilite(selected);
}

void AlphaBetaCurvesPage::selectFirstInclusion()
{
    if (document() && ui.inclusionsView->numberOfRows() > 0)
        ui.inclusionsView->selectRowAndScroll(0);
}

int AlphaBetaCurvesPage::selectedInclusionRow() const
{
    return ui.inclusionsView->selectedRow();
}

void AlphaBetaCurvesPage::reselectInclusion(int row)
{
    if (row >= 0 && row < ui.inclusionsView->numberOfRows())
        ui.inclusionsView->selectRowAndScroll(row);
    onInclusionSelectionChanged();
}

void AlphaBetaCurvesPage::documentDetached()
{
    ui.curvesView1->deselectAll();
}

void AlphaBetaCurvesPage::windowDidLoad()
{
    for (NumberField* field : {ui.th, ui.fv, ui.tv, ui.co2, ui.n2, ui.h2s})
        field->setAlignment(Qt::AlignLeft);
    makeDeletable({ui.curvesView1});
}

}  // namespace quorvel
