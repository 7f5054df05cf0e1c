// The fluids page of the alpha-beta panel: one alpha-beta fluid (typed, stepped, clicked in
// the plot, taken on a curve or from a marker), its stock-tank properties and petroleum
// type, and the markers of the document.

#include "panels/AlphaBetaFluidsPage.h"

#include "panels/FloatingPanel.h"
#include "panels/NumberField.h"
#include "panels/RecordTable.h"

#include "app/CAlphaBetaPlotDocument.h"
#include "app/CalculationLog.h"
#include "app/InclusionRecord.h"
#include "calc/CalculationInterface.h"
#include "calc/QuantityRules.h"
#include "platform/AlertService.h"
#include "plot/CGraphCurve.h"
#include "plot/CGraphPoint.h"
#include "plot/CGraphStringPointCurve.h"
#include "plot/CPlotView.h"
#include "records/FluidRecordKeys.h"
#include "widgets/CLogWindow.h"
#include "widgets/ValueStepper.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <typeinfo>

namespace quorvel {

namespace {

// Sentinel that the document's curve lookups return when the given value is off the curve. The
// follow methods compare against it exactly, and they also use it when no document is attached, so
// the fluid then counts as off the curve.
constexpr double kNotOnCurve = -1;
// The stock-tank pair the interface's own report labels "translated PR EOS".
constexpr int kTranslatedEosResult = 3;
// Amount each stepper click adds or subtracts. Both steppers share it, and each stepper's bounds
// come from its own quantity's range.
constexpr double kStepperIncrement = 0.01;

// Petroleum type limits (mole percent, Sm3/Sm3, degrees API).
constexpr double kHeavyC7plus = 20, kLightC7plus = 12.5;
// With more than 20 mole percent C7+, an API below 20 makes a heavy black oil, below 45 a black
// oil, and 45 or more a volatile oil.
constexpr double kHeavyOilAPI = 20, kVolatileOilAPI = 45;
// With at most 12.5 mole percent C7+, a GOR above this value is a wet gas and any other positive
// GOR is a gas condensate.
constexpr double kWetGasGOR = 10000;
// With no positive GOR, a CO2, CH4, N2 and H2S sum above this percentage is a dry gas and anything
// else is a wet gas.
constexpr double kDryGasLightEnds = 95;

// Text of row 0 in the points table. That row is not a marker, so marker row r of the table is
// entry r - 1 of the host's points.
const QString kNewPointRow = QStringLiteral("New alpha-beta point");
constexpr int kPointRowsShown = 4;  // the new-point row and the first markers
// Shown in the GOR and API fields instead of numbers when the computed GOR is exactly zero.
const QString kGasText = QStringLiteral("Gas");

// Writes a number into a read-only result label in the locale's format. NaN or infinite values,
// which the engine leaves for what it could not compute, show the not-available text instead.
void showValue(QLabel* field, double value, NumberFormat format)
{
    field->setText(std::isfinite(value) ? localeNumberText(formatNumber(value, format))
                                        : QString::fromLatin1(kNotAvailableText));
}

// A shown number with two decimals for the log; a value that is not available stays so.
QString loggedNumber(double value)
{
    return std::isfinite(value) ? formatLocaleString("%.2f", value) : QString::fromLatin1(kNotAvailableText);
}

}  // namespace

// C7+ decides first when GOR is positive, and API only refines the richest class. For example, GOR
// 150, C7+ 25 and API 35 gives "Black oil", while GOR 12000 with C7+ 5 gives "Wet gas". All tests
// are strict, so C7+ exactly 20 falls through to "Volatile oil". The CO2, N2 and H2S values matter
// only when GOR is not positive.
QString petroleumTypeText(double GOR, double API, double C7plus, double CH4, double CO2, double N2, double H2S)
{
    if (GOR > 0) {
        if (C7plus > kHeavyC7plus) {
            if (API < kHeavyOilAPI)
                return QStringLiteral("Heavy black oil");
            return API < kVolatileOilAPI ? QStringLiteral("Black oil") : QStringLiteral("Volatile oil");
        }
        if (C7plus > kLightC7plus)
            return QStringLiteral("Volatile oil");
        return GOR > kWetGasGOR ? QStringLiteral("Wet gas") : QStringLiteral("Gas condensate");
    }
    return CO2 + CH4 + N2 + H2S > kDryGasLightEnds ? QStringLiteral("Dry gas") : QStringLiteral("Wet gas");
}

// The page owns its own alpha-beta, Peng-Robinson calculation interface, which writes into the
// calculation log. Controls must exist before the layout places them and before the signals are
// connected.
AlphaBetaFluidsPage::AlphaBetaFluidsPage(AlphaBetaPageHost& host)
    : AlphaBetaPage(host),
      mCalculationInterface(std::make_unique<CalculationInterface>(FluidType::alphaBeta, EquationOfState::pengRobinson,
                                                                   calculationLog()))
{
    makeControls();
    makeLayout();
    connectControls();
}

// Defined here, where calc/CalculationInterface.h is included, so the unique_ptr member can delete
// the complete type.
AlphaBetaFluidsPage::~AlphaBetaFluidsPage() = default;

void AlphaBetaFluidsPage::makeControls()
{
    QWidget* page = mWidget;
    // Result fields are framed labels rather than number fields, because setGORAPI only writes
    // them and the user never types into them.
    auto makeResult = [page](const char* name) {
        auto* field = new QLabel(page);
        field->setObjectName(QLatin1String(name));
        field->setFrameShape(QFrame::StyledPanel);
        field->setMinimumWidth(90);
        return field;
    };
    ui.alphaField = makeNumberField("mAlphaFluidsEditField");
    ui.betaField = makeNumberField("mBetaFluidsEditField");
    ui.co2Field = makeNumberField("mCO2FluidsEditField");
    ui.n2Field = makeNumberField("mN2FluidsEditField");
    ui.h2sField = makeNumberField("mH2SFluidsEditField");
    // Field rules limit what alpha and beta accept. The three gas fields get their rules together.
    ui.alphaField->setRule({InputQuantity::alpha});
    ui.betaField->setRule({InputQuantity::beta});
    setGasRules(*ui.co2Field, *ui.n2Field, *ui.h2sField);
    // Ph is never typed. Only the curve lookups fill it, and it is cleared when the fluid leaves
    // the curve.
    ui.phField = makeNumberField("mPhEditField");
    ui.phField->setReadOnly(true);
    ui.alphaStep = new ValueStepper(page);
    ui.betaStep = new ValueStepper(page);
    // Each stepper takes its bounds from the same quantity rule as its field, so stepping stays
    // inside the range a typed value is checked against.
    for (const auto& [stepper, quantity] : {std::pair{ui.alphaStep, InputQuantity::alpha}, {ui.betaStep, InputQuantity::beta}}) {
        stepper->setFixedSize(16, 24);
        stepper->setRange(rangeOf(quantity));
        stepper->setIncrement(kStepperIncrement);
    }
    // Its state decides whether a change of alpha or beta recomputes the other along the selected
    // curve.
    ui.isOnCurveCheckBox = new QCheckBox(tr("On the curve"), page);
    ui.isOnCurveCheckBox->setToolTip(tr("Keep the marker on the selected curve: a change of alpha or beta moves "
                                        "the other along it"));
    ui.showLabelsCheck = new QCheckBox(tr("Show labels"), page);
    ui.gorField = makeResult("mGOREditField");
    ui.apiField = makeResult("mAPIEditField");
    ui.ch4Field = makeResult("mCH4EditField");
    ui.c7plusField = makeResult("mC7plusEditField");
    ui.petroleumLabel = new QLabel(page);
    ui.petroleumLabel->setObjectName(QStringLiteral("mPetroleumLabel"));
    ui.newFluidButton = new QPushButton(tr("New marker"), page);
    ui.newFluidButton->setObjectName(QStringLiteral("mNewFluidButton"));
    ui.deleteFluidButton = new QPushButton(tr("Remove"), page);
    ui.deleteFluidButton->setObjectName(QStringLiteral("mDeleteFluidButton"));
    ui.generateButton = new QPushButton(tr("Generate fluid"), page);
    ui.generateButton->setObjectName(QStringLiteral("mGenerateButton"));
    ui.logButton = new QPushButton(tr("Log"), page);
    ui.logButton->setObjectName(QStringLiteral("mLogButton"));

    // Row 0 is the new-point placeholder, and rows from 1 map to the host's points at row - 1.
    // Without a document the table has no rows, so selectNewPointRow then does nothing.
    ui.pointsView = new RecordTable(
        {{fluidkey::name, tr("Marker")}, {fluidkey::alpha, tr("Alpha")}, {fluidkey::beta, tr("Beta")}},
        {[this] { return document() ? mHost.points().size() + 1 : 0; },
         [this](const QString& key, int row) { return row == 0 ? Value(kNewPointRow) : recordCell(mHost.points(), row - 1, key); },
         nullptr},
        page);
    ui.pointsView->setObjectName(QStringLiteral("mAlphaBetaPointsView"));
    ui.pointsView->setMinimumVisibleRows(kPointRowsShown);
    // Curve rows map one to one onto the host's curves, and selectedCurve and indexOf rely on
    // that.
    ui.curvesView =
        new RecordTable({{inclusionkey::name, tr("Curve")}},
                        {[this] { return mHost.curves().size(); },
                         [this](const QString& key, int row) { return recordCell(mHost.curves(), row, key); }, nullptr},
                        page);
    ui.curvesView->setObjectName(QStringLiteral("mAlphaBetaCurvesView"));
}

// Alpha, beta and Ph sit in the left columns with their steppers and the gases on the right. The
// on-curve box and the curve list span the rows below.
void AlphaBetaFluidsPage::makeLayout()
{
    QWidget* page = mWidget;
    auto* fluid = new QGroupBox(tr("Alpha-beta fluid"), page);
    auto* grid = new QGridLayout(fluid);
    grid->addWidget(new QLabel(tr("Alpha"), fluid), 0, 0);
    grid->addWidget(ui.alphaField, 0, 1);
    grid->addWidget(ui.alphaStep, 0, 2);
    grid->addWidget(new QLabel(tr("Beta"), fluid), 1, 0);
    grid->addWidget(ui.betaField, 1, 1);
    grid->addWidget(ui.betaStep, 1, 2);
    grid->addWidget(new QLabel(tr("Ph (bar)"), fluid), 2, 0);
    grid->addWidget(ui.phField, 2, 1);
    grid->addWidget(new QLabel(tr("CO2 (mol %)"), fluid), 0, 3);
    grid->addWidget(ui.co2Field, 0, 4);
    grid->addWidget(new QLabel(tr("N2 (mol %)"), fluid), 1, 3);
    grid->addWidget(ui.n2Field, 1, 4);
    grid->addWidget(new QLabel(tr("H2S (mol %)"), fluid), 2, 3);
    grid->addWidget(ui.h2sField, 2, 4);
    grid->addWidget(ui.isOnCurveCheckBox, 3, 0, 1, 3);
    grid->addWidget(ui.curvesView, 4, 0, 1, 5);

    auto* results = new QGroupBox(tr("Stock-tank properties"), page);
    auto* resultGrid = new QGridLayout(results);
    resultGrid->addWidget(new QLabel(tr("GOR (Sm3/Sm3)"), results), 0, 0);
    resultGrid->addWidget(ui.gorField, 0, 1);
    resultGrid->addWidget(new QLabel(tr("API"), results), 0, 2);
    resultGrid->addWidget(ui.apiField, 0, 3);
    resultGrid->addWidget(new QLabel(tr("CH4 (mol %)"), results), 1, 0);
    resultGrid->addWidget(ui.ch4Field, 1, 1);
    resultGrid->addWidget(new QLabel(tr("C7+ (mol %)"), results), 1, 2);
    resultGrid->addWidget(ui.c7plusField, 1, 3);
    resultGrid->addWidget(ui.petroleumLabel, 2, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    for (QWidget* button : {ui.newFluidButton, ui.deleteFluidButton, ui.generateButton, ui.logButton})
        buttons->addWidget(button);
    buttons->addStretch();

    // The points table and the fluid group share extra height through stretch 1. The results group
    // and the button row keep their natural size.
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(ui.pointsView, 1);
    layout->addWidget(ui.showLabelsCheck);
    layout->addWidget(fluid, 1);
    layout->addWidget(results);
    layout->addLayout(buttons);
}

void AlphaBetaFluidsPage::connectControls()
{
    // Selecting the placeholder or a marker loads the fluid fields. Selecting a curve moves the
    // fluid onto it.
    connect(ui.pointsView, &RecordTable::selectionDidChange, this, &AlphaBetaFluidsPage::onAlphaBetaPointSelectionChanged);
    connect(ui.curvesView, &RecordTable::selectionDidChange, this, &AlphaBetaFluidsPage::onCurveSelect);
    // Alpha and beta have separate handlers because each drives the other along a curve. The gas
    // fields share one handler that takes the fluid off the curve.
    connect(ui.alphaField, &NumberField::numberEntered, this, &AlphaBetaFluidsPage::onAlphaChange);
    connect(ui.betaField, &NumberField::numberEntered, this, &AlphaBetaFluidsPage::onBetaChange);
    for (NumberField* gas : {ui.co2Field, ui.n2Field, ui.h2sField})
        connect(gas, &NumberField::numberEntered, this, &AlphaBetaFluidsPage::onChangeParameters1);
    connect(ui.alphaStep, &ValueStepper::stepped, this, &AlphaBetaFluidsPage::onSpinAlpha);
    connect(ui.betaStep, &ValueStepper::stepped, this, &AlphaBetaFluidsPage::onSpinBeta);
    // QCheckBox::clicked fires only on user clicks, not on setChecked, so the calls that check or
    // uncheck the box elsewhere do not rerun onCurvesCheckBox.
    connect(ui.isOnCurveCheckBox, &QCheckBox::clicked, this, &AlphaBetaFluidsPage::onCurvesCheckBox);
    connect(ui.showLabelsCheck, &QCheckBox::clicked, this, &AlphaBetaFluidsPage::onCheckShowLabels);
    connect(ui.newFluidButton, &QPushButton::clicked, this, &AlphaBetaFluidsPage::onAddNewButton);
    connect(ui.deleteFluidButton, &QPushButton::clicked, this, &AlphaBetaFluidsPage::onRemoveFluidMarker);
    connect(ui.generateButton, &QPushButton::clicked, this, &AlphaBetaFluidsPage::onGenerateFluid);
    connect(ui.logButton, &QPushButton::clicked, this, &AlphaBetaFluidsPage::onWriteLogButton);
}

// Every control is enabled exactly while a document is attached. Both tables reload because their
// row counts come from the host.
void AlphaBetaFluidsPage::refresh(bool attached)
{
    setControlsEnabled({ui.alphaField, ui.betaField, ui.co2Field, ui.n2Field, ui.h2sField, ui.isOnCurveCheckBox,
                        ui.newFluidButton, ui.deleteFluidButton, ui.alphaStep, ui.betaStep, ui.generateButton, ui.gorField,
                        ui.apiField, ui.ch4Field, ui.c7plusField, ui.logButton, ui.phField, ui.showLabelsCheck,
                        ui.pointsView, ui.curvesView},
                       attached);
    ui.pointsView->reloadData();
    ui.curvesView->reloadData();
}

// Resolves the curves table selection to a curve record. It returns nothing when no row is
// selected (-1) or when the row is past the host's current curves.
std::optional<Dictionary> AlphaBetaFluidsPage::selectedCurve() const
{
    const Array documentCurves = mHost.curves();
    const int row = ui.curvesView->selectedRow();
    if (row < 0 || row >= documentCurves.size())
        return std::nullopt;
    return documentCurves.at(row).toDictionary();
}

// Selecting row 0 fires onAlphaBetaPointSelectionChanged, which zeroes the gases and makes the
// fields editable, so callers read typed gas values before calling this.
void AlphaBetaFluidsPage::selectNewPointRow()
{
    if (ui.pointsView->numberOfRows() > 0)
        ui.pointsView->selectRowAndScroll(0);
}

// Back to the default alpha and beta with no gases, shown editable, with the stock-tank results
// recomputed for that fluid.
void AlphaBetaFluidsPage::forgetFluid()
{
    mAlpha = kDefaultAlpha;
    mBeta = kDefaultBeta;
    mCO2 = mN2 = mH2S = 0;
    showFluidFields(true);
    setGORAPI();
}

// Copies the member fluid into the fields and steppers. Editable is false while a stored marker is
// shown, so that marker cannot be changed in place.
void AlphaBetaFluidsPage::showFluidFields(bool editable)
{
    ui.alphaField->setDoubleValue(mAlpha, NumberFormat::Decimals4);
    ui.betaField->setDoubleValue(mBeta, NumberFormat::Decimals4);
    ui.co2Field->setDoubleValue(mCO2, NumberFormat::Decimals2);
    ui.n2Field->setDoubleValue(mN2, NumberFormat::Decimals2);
    ui.h2sField->setDoubleValue(mH2S, NumberFormat::Decimals2);
    for (NumberField* field : {ui.alphaField, ui.betaField, ui.co2Field, ui.n2Field, ui.h2sField})
        field->setReadOnly(!editable);
    ui.alphaStep->setValue(mAlpha);
    ui.betaStep->setValue(mBeta);
}

// On a curve the fluid takes the curve's gases, and the gas fields show them: a marker
// added there carries the gases its beta was computed with.
bool AlphaBetaFluidsPage::followCurveFromAlpha(const Dictionary& curve)
{
    double pressure = 0;
    // The lookup returns beta at the current alpha on the curve and fills the pressure shown in
    // Ph.
    const double beta = document() ? document()->getBetaFromAlpha(curve, mAlpha, &pressure) : kNotOnCurve;
    // Off the curve nothing is written, and the caller then leaves the curve.
    if (beta == kNotOnCurve)
        return false;
    mBeta = beta;
    ui.betaField->setDoubleValue(mBeta, NumberFormat::Decimals4);
    ui.betaStep->setValue(mBeta);
    ui.phField->setDoubleValue(pressure, NumberFormat::Decimals2);
    return true;
}

bool AlphaBetaFluidsPage::followCurveFromBeta(const Dictionary& curve)
{
    double pressure = 0;
    // Mirror of followCurveFromAlpha: beta is given, alpha and Ph come back from the document.
    const double alpha = document() ? document()->getAlphaFromBeta(curve, mBeta, &pressure) : kNotOnCurve;
    if (alpha == kNotOnCurve)
        return false;
    mAlpha = alpha;
    ui.alphaField->setDoubleValue(mAlpha, NumberFormat::Decimals2);
    ui.alphaStep->setValue(mAlpha);
    ui.phField->setDoubleValue(pressure, NumberFormat::Decimals2);
    return true;
}

// Sets and shows the fluid's gases without touching alpha, beta or the curve state.
void AlphaBetaFluidsPage::takeGases(double CO2, double N2, double H2S)
{
    mCO2 = CO2;
    mN2 = N2;
    mH2S = H2S;
    ui.co2Field->setDoubleValue(mCO2, NumberFormat::Decimals2);
    ui.n2Field->setDoubleValue(mN2, NumberFormat::Decimals2);
    ui.h2sField->setDoubleValue(mH2S, NumberFormat::Decimals2);
}

void AlphaBetaFluidsPage::takeCurveGases(const Dictionary& curve)
{
    takeGases(curve.doubleValue(inclusionkey::CO2), curve.doubleValue(inclusionkey::N2),
              curve.doubleValue(inclusionkey::H2S));
}

// The fields' current gases become the fluid's, so after leaving a curve the fluid keeps the gases
// that curve last put in the fields.
void AlphaBetaFluidsPage::leaveCurve()
{
    ui.isOnCurveCheckBox->setChecked(false);
    ui.phField->clearValue();
    mCO2 = ui.co2Field->doubleValue();
    mN2 = ui.n2Field->doubleValue();
    mH2S = ui.h2sField->doubleValue();
}

// Alpha given: on a curve beta follows from it.
void AlphaBetaFluidsPage::takeAlpha()
{
    mAlpha = ui.alphaField->doubleValue();
    ui.alphaStep->setValue(mAlpha);
    const std::optional<Dictionary> curve = selectedCurve();
    // Following needs both a checked box and a selected curve row. With the box checked and no
    // curve selected, alpha is taken alone and beta stays.
    if (ui.isOnCurveCheckBox->isChecked() && curve) {
        if (followCurveFromAlpha(*curve))
            takeCurveGases(*curve);
        else
            leaveCurve();
    }
    // The box is read again because leaveCurve may have unchecked it. The gas fields are read-only
    // exactly while the fluid is on a curve, since the curve then supplies them.
    const bool onCurve = ui.isOnCurveCheckBox->isChecked();
    for (NumberField* gas : {ui.co2Field, ui.n2Field, ui.h2sField})
        gas->setReadOnly(onCurve);
}

void AlphaBetaFluidsPage::onAlphaChange()
{
    // The new-point row first: its selection shows the typed fluid, which the curve then completes.
    mAlpha = ui.alphaField->doubleValue();
    selectNewPointRow();
    takeAlpha();
    // Typed values describe a new marker, so adding is allowed and removing is not until a stored
    // marker is selected.
    ui.newFluidButton->setEnabled(true);
    ui.deleteFluidButton->setEnabled(false);
    // Stock-tank results are recomputed first, then the plot's selection point moves to the new
    // alpha and beta.
    setGORAPI();
    showPreviewPoint();
}

// A different curve keeps the current alpha and, when the box is checked, moves beta onto that
// curve and takes its gases.
void AlphaBetaFluidsPage::onCurveSelect()
{
    takeAlpha();
    setGORAPI();
    showPreviewPoint();
}

void AlphaBetaFluidsPage::onBetaChange()
{
    // Same flow as onAlphaChange, except that beta is given and alpha follows along the curve.
    mBeta = ui.betaField->doubleValue();
    selectNewPointRow();
    ui.betaStep->setValue(mBeta);
    const std::optional<Dictionary> curve = selectedCurve();
    if (ui.isOnCurveCheckBox->isChecked() && curve) {
        if (followCurveFromBeta(*curve))
            takeCurveGases(*curve);
        else
            leaveCurve();
    }
    setGORAPI();
    showPreviewPoint();
}

void AlphaBetaFluidsPage::onSpinAlpha()
{
    // The stepped value is written into the field because onAlphaChange reads alpha from the
    // field, not from the stepper.
    mAlpha = ui.alphaStep->value();
    ui.alphaField->setDoubleValue(mAlpha, NumberFormat::Decimals4);
    onAlphaChange();
}

void AlphaBetaFluidsPage::onSpinBeta()
{
    mBeta = ui.betaStep->value();
    ui.betaField->setDoubleValue(mBeta, NumberFormat::Decimals4);
    onBetaChange();
}

void AlphaBetaFluidsPage::onChangeParameters1()
{
    // Selecting the new-point row starts a fluid without gases: the typed ones are taken after it.
    const double CO2 = ui.co2Field->doubleValue();
    const double N2 = ui.n2Field->doubleValue();
    const double H2S = ui.h2sField->doubleValue();
    selectNewPointRow();
    takeGases(CO2, N2, H2S);
    // Typed gases match no curve's gases, so the fluid is taken off the curve.
    ui.isOnCurveCheckBox->setChecked(false);
    ui.newFluidButton->setEnabled(true);
    ui.deleteFluidButton->setEnabled(false);
    setGORAPI();
}

void AlphaBetaFluidsPage::onCurvesCheckBox()
{
    // The curves table and Ph are usable only while the box is checked. onAlphaChange then rereads
    // alpha and, with a curve selected, moves beta onto it.
    const bool on = ui.isOnCurveCheckBox->isChecked();
    ui.curvesView->setEnabled(on);
    ui.phField->setEnabled(on);
    if (!on)
        ui.phField->clearValue();
    onAlphaChange();
}

void AlphaBetaFluidsPage::onAlphaBetaPointSelectionChanged()
{
    // Row 0 keeps alpha and beta but drops the gases. A marker row loads the stored fluid
    // read-only, selects and highlights its plot object, and restores its curve and Ph. Any other
    // row, including -1 for no selection, changes nothing.
    const int row = ui.pointsView->selectedRow();
    const Array markers = mHost.points();
    if (row == 0) {
        mHost.hilite(nullptr);
        mCO2 = mN2 = mH2S = 0;
        showFluidFields(true);
        ui.phField->clearValue();
        ui.newFluidButton->setEnabled(true);
        ui.deleteFluidButton->setEnabled(false);
    } else if (row > 0 && row - 1 < markers.size()) {
        const Dictionary marker = markers.at(row - 1).toDictionary();
        CGraphObject* plotted = plotObjectOfRecord(plotView(), marker);
        if (plotView())
            plotView()->setSelectedObject(plotted);
        mHost.hilite(plotted);
        mAlpha = marker.doubleValue(fluidkey::alpha);
        mBeta = marker.doubleValue(fluidkey::beta);
        mCO2 = marker.doubleValue(fluidkey::CO2);
        mN2 = marker.doubleValue(fluidkey::N2);
        mH2S = marker.doubleValue(fluidkey::H2S);
        showFluidFields(false);
        ui.newFluidButton->setEnabled(false);
        ui.deleteFluidButton->setEnabled(true);
        const Value curve = marker.value(fluidkey::curve);
        // A marker stored with a curve record brings the box back checked, and one without a curve
        // unchecks it.
        ui.isOnCurveCheckBox->setChecked(curve.isDictionary());
        if (curve.isDictionary()) {
            // The curve is found by comparing the stored record. When that curve is no longer in
            // the document, the curves selection is left as it is.
            const int curveRow = mHost.curves().indexOf(curve);
            if (curveRow >= 0)
                ui.curvesView->selectRowAndScroll(curveRow);
            double pressure = 0;
            // Ph is recomputed from the stored alpha, and it is cleared when that alpha is off the
            // curve.
            if (document() && document()->getBetaFromAlpha(curve.toDictionary(), mAlpha, &pressure) != kNotOnCurve)
                ui.phField->setDoubleValue(pressure, NumberFormat::Decimals2);
            else
                ui.phField->clearValue();
        }
    } else {
        return;
    }
    setGORAPI();
    showPreviewPoint();
}

// Results are kept in mShownStockTank so the log writes the values the fields show.
void AlphaBetaFluidsPage::setGORAPI()
{
    // A fluid the rules refuse (alpha or beta at a bound, say) is not computed.
    if (alphaBetaFluidAlert(mAlpha, mBeta, mCO2, mN2, mH2S)) {
        // For a refused fluid the fields show zero rather than the not-available text, and the
        // stored results reset to zero.
        for (QLabel* field : {ui.gorField, ui.apiField, ui.ch4Field, ui.c7plusField})
            showValue(field, 0, NumberFormat::Decimals2);
        mShownStockTank = {};
        ui.petroleumLabel->setText(tr("Petroleum type: undetermined"));
        return;
    }
    // Marker gases are percent; the engine takes fractions through the documents' own conversion.
    const Dictionary fluid = alphaBetaFluidFromMarker(newAlphaBetaPoint(mAlpha, mBeta, mCO2, mN2, mH2S));
    // All five inputs are set before finalize and the calculation, so the results read below
    // belong to this fluid.
    CalculationInterface& stockTank = *mCalculationInterface;
    stockTank.setAlpha(fluid.doubleValue(fluidkey::alpha));
    stockTank.setBeta(fluid.doubleValue(fluidkey::beta));
    stockTank.setCO2(fluid.doubleValue(fluidkey::CO2));
    stockTank.setN2(fluid.doubleValue(fluidkey::N2));
    stockTank.setH2S(fluid.doubleValue(fluidkey::H2S));
    stockTank.finalize();
    (void)stockTank.calculateGOR();  // what it could not compute is not-a-number and shows so
    if (const std::optional<std::string> note = stockTank.translationNote())
        calculationLog(CLogWindow::NotesShown::quietly).writeLine(QString::fromStdString(*note));
    // Only the translated-EOS entry of the GOR and API arrays is shown and stored.
    const double GOR = stockTank.getGOR()[kTranslatedEosResult];
    const double API = stockTank.getAPI()[kTranslatedEosResult];
    const double CH4 = stockTank.getCH4();
    const double C7plus = stockTank.getC7plus();
    // A zero GOR means a gas with no stock-tank oil. Its API is stored as zero, and both fields
    // show the gas text.
    mShownStockTank = {GOR, GOR == 0 ? 0 : API, CH4, C7plus};
    if (GOR == 0) {
        ui.gorField->setText(kGasText);
        ui.apiField->setText(kGasText);
    } else {
        showValue(ui.gorField, GOR, NumberFormat::Decimals4);
        showValue(ui.apiField, API, NumberFormat::Decimals4);
    }
    showValue(ui.ch4Field, CH4, NumberFormat::Decimals2);
    showValue(ui.c7plusField, C7plus, NumberFormat::Decimals2);
    // A petroleum type is named only when GOR and API are finite.
    if (std::isfinite(GOR) && std::isfinite(API))
        ui.petroleumLabel->setText(petroleumTypeText(GOR, API, C7plus, CH4, mCO2, mN2, mH2S));
    else
        ui.petroleumLabel->setText(tr("Petroleum type: undetermined"));
    // The log is enabled only after a fluid the rules accept has been computed.
    ui.logButton->setEnabled(true);
}

void AlphaBetaFluidsPage::showPreviewPoint()
{
    // Only the plot's selection marker moves, and no record is made. Without a document or a plot
    // view nothing happens.
    if (!document() || !plotView())
        return;
    plotView()->setSelectedPoint(float(mAlpha), float(mBeta));
    plotView()->showSelectionPoint(true);
}

// The typed gases become the fluid's when every field holds a value and the fluid can be
// made; otherwise the alert says why and nothing is made.
bool AlphaBetaFluidsPage::takeFluidFields()
{
    const std::initializer_list<NumberField*> fields{ui.alphaField, ui.betaField, ui.co2Field, ui.n2Field, ui.h2sField};
    // takeTypedTexts commits text still being edited. Each field must then hold a value, and only
    // then are the gases checked together with the member alpha and beta.
    if (!takeTypedTexts(fields))
        return false;
    for (NumberField* field : fields)
        if (!field->requiredValue())
            return false;
    const double CO2 = ui.co2Field->doubleValue(), N2 = ui.n2Field->doubleValue(), H2S = ui.h2sField->doubleValue();
    // Alpha and beta come from the members, not the fields, so callers set them first, as
    // onGenerateFluid does.
    if (const std::optional<QString> refusal = alphaBetaFluidAlert(mAlpha, mBeta, CO2, N2, H2S)) {
        showAlert(*refusal);
        return false;
    }
    mCO2 = CO2;
    mN2 = N2;
    mH2S = H2S;
    return true;
}

void AlphaBetaFluidsPage::onAddNewButton()
{
    // On a curve the marker carries the shown Ph and the selected curve. Otherwise it gets zero
    // pressure and no curve.
    if (!document() || !takeFluidFields())
        return;
    double pressure = 0;
    std::optional<Dictionary> curve;
    if (ui.isOnCurveCheckBox->isChecked()) {
        pressure = ui.phField->doubleValue();
        curve = selectedCurve();
    }
    document()->setAlphaBetaMarker(mAlpha, mBeta, mCO2, mN2, mH2S, pressure, curve);
}

void AlphaBetaFluidsPage::onRemoveFluidMarker()
{
    const int row = ui.pointsView->selectedRow();
    const Array markers = mHost.points();
    // The placeholder row 0 cannot be removed, and marker rows map to the host's points at row -
    // 1.
    if (!document() || row < 1 || row - 1 >= markers.size())
        return;
    document()->removeAlphaBetaPoint(markers.at(row - 1).toDictionary());
    ui.pointsView->reloadData();
}

void AlphaBetaFluidsPage::onGenerateFluid()
{
    if (!document())
        return;
    // Alpha and beta are reread from the fields because takeFluidFields checks the members. The
    // gases reach the model in the fluid record's converted units.
    mAlpha = ui.alphaField->doubleValue();
    mBeta = ui.betaField->doubleValue();
    if (!takeFluidFields())
        return;
    const Dictionary fluid = alphaBetaFluidFromMarker(newAlphaBetaPoint(mAlpha, mBeta, mCO2, mN2, mH2S));
    document()->generateFluidModel(mAlpha, mBeta, fluid.doubleValue(fluidkey::CO2), fluid.doubleValue(fluidkey::N2),
                                  fluid.doubleValue(fluidkey::H2S));
}

void AlphaBetaFluidsPage::onCheckShowLabels()
{
    if (!document())
        return;
    // The labels setting lives in the document, and the plot is redrawn to show or hide the
    // labels.
    document()->setShowLabels(ui.showLabelsCheck->isChecked());
    mHost.redrawPlot();
}

void AlphaBetaFluidsPage::onWriteLogButton()
{
    CGraphObject* selected = plotView() ? plotView()->selectedObject() : nullptr;
    QWidget* plotWindow = plotView() ? plotView()->window() : nullptr;
    const double alpha = ui.alphaField->doubleValue();
    const double beta = ui.betaField->doubleValue();
    // A zero alpha or beta writes nothing to the log.
    if (alpha == 0 || beta == 0)
        return;
    QString text = QStringLiteral("Alpha-beta fluid : %1\n").arg(ui.petroleumLabel->text());
    QString source;
    // A marker point names itself through its record. A curve of exactly the string-point type
    // names the point that was hit. With neither, the source stays a null string and the line ends
    // after beta.
    if (dynamic_cast<CGraphPoint*>(selected))
        source = selected->referenceObject().toDictionary().stringValue(fluidkey::name);
    else if (selected && typeid(*selected) == typeid(CGraphStringPointCurve))
        source = static_cast<CGraphStringPointCurve*>(selected)->getHitPointName();
    if (source.isNull())
        text += formatLocaleString("\talpha = %.4f, beta = %.4f\n", alpha, beta);
    else
        text += formatLocaleString("\talpha = %.4f, beta = %.4f, ", alpha, beta) + source + "\n";
    text += formatLocaleString("\tCO2 = %.2f%%, N2 = %.2f%%, H2S = %.2f%%\n", ui.co2Field->doubleValue(),
                               ui.n2Field->doubleValue(), ui.h2sField->doubleValue());
    // Values come from mShownStockTank, not the labels. A gas therefore logs 0.00 for GOR and API,
    // and values that are not available log the not-available text.
    text += QStringLiteral("        GOR (Stdm3/Stdm3) : %1\n").arg(loggedNumber(mShownStockTank.GOR));
    text += QStringLiteral("        API degree        : %1\n").arg(loggedNumber(mShownStockTank.API));
    text += QStringLiteral("        CH4 mole %        : %1\n").arg(loggedNumber(mShownStockTank.CH4));
    text += QStringLiteral("        C7+ mole %        : %1\n\n\n").arg(loggedNumber(mShownStockTank.C7plus));
    calculationLog().write(text);
    // The plot window found at the start is raised and activated after the log is written.
    if (plotWindow) {
        plotWindow->raise();
        plotWindow->activateWindow();
    }
}

void AlphaBetaFluidsPage::takePlotSelection(CGraphObject* selected)
{
    // A plot click first drops the gases and the highlight. A curve puts the fluid on that curve,
    // a marker point selects its row, and anything else returns to the typed fluid.
    mCO2 = mN2 = mH2S = 0;
    mHost.hilite(nullptr);
    if (dynamic_cast<CGraphCurve*>(selected)) {
        selectNewPointRow();
        ui.newFluidButton->setEnabled(true);
        ui.deleteFluidButton->setEnabled(false);
        if (!ui.isOnCurveCheckBox->isChecked()) {
            ui.isOnCurveCheckBox->setChecked(true);
            ui.curvesView->setEnabled(true);
        }
        // Shows the member alpha, which onCurveSelect then uses to place beta on the clicked
        // curve.
        ui.alphaField->setDoubleValue(mAlpha, NumberFormat::Decimals4);
        const int row = mHost.curves().indexOf(selected->referenceObject());
        if (row >= 0) {
            // Selecting a different row fires onCurveSelect through the table's signal. The same
            // row fires nothing, so the handler is called directly.
            if (ui.curvesView->selectedRow() != row)
                ui.curvesView->selectRowAndScroll(row);
            else
                onCurveSelect();
        }
        mHost.hilite(selected);
        return;
    }
    if (dynamic_cast<CGraphPoint*>(selected)) {
        const int row = mHost.points().indexOf(selected->referenceObject());
        // One is added for the placeholder row.
        if (row >= 0)
            ui.pointsView->selectRowAndScroll(row + 1);
        return;
    }
    // Row 0 already selected fires no change, so the handler runs directly to reset the gases and
    // fields.
    if (ui.pointsView->selectedRow() != 0)
        selectNewPointRow();
    else
        onAlphaBetaPointSelectionChanged();
}

void AlphaBetaFluidsPage::takeSelectedPoint(double alpha, double beta)
{
    // Only the members change. Fields and results update when later handlers read them.
    mAlpha = alpha;
    mBeta = beta;
}

void AlphaBetaFluidsPage::tableViewDeleteSelectedRow(MyTableView* tableView)
{
    // Only a delete in the points table acts, and for any other table nothing happens.
    if (tableView == ui.pointsView)
        onRemoveFluidMarker();
}

void AlphaBetaFluidsPage::documentDetached()
{
    // Clears both selections and the curve state, so nothing of the detached document stays
    // selected or shown in Ph.
    for (RecordTable* table : {ui.pointsView, ui.curvesView})
        table->deselectAll();
    ui.isOnCurveCheckBox->setChecked(false);
    ui.phField->clearValue();
}

void AlphaBetaFluidsPage::windowDidLoad()
{
    ui.isOnCurveCheckBox->setChecked(false);
    // Alpha and beta align left, and both tables accept row deletion.
    for (NumberField* field : {ui.alphaField, ui.betaField})
        field->setAlignment(Qt::AlignLeft);
    makeDeletable({ui.pointsView, ui.curvesView});
}

}  // namespace quorvel
