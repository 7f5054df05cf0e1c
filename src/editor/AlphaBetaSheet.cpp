/*
 * Builds the alpha-beta sheet on first use through panel() and then drives the two alpha-beta
 * actions. Opening the sheet loads the selected fluid's saturation point into the held values
 * mAlphaBetaTValue and mAlphaBetaPValue, in degrees Celsius and bar, with the unit codes to match.
 * The field, stepper and unit handlers keep each held value, its field, its stepper and its unit
 * code in step. The Fit and Tovik actions make new fluids through the editor's
 * createAlphaBetaFluid and insert each after its source. They then write the log table, let the
 * editor finish the added fluids and end the sheet. Every entry point that touches a widget calls
 * panel() first, because the widget pointers stay null until makePanel has run.
 */
#include "editor/AlphaBetaSheet.h"

#include "calc/QuantityRules.h"

#include "characterisation/AlphaBetaDistribution.h"
#include "editor/FluidModelController.h"
#include "editor/SaturationCells.h"
#include "editor/SheetUnits.h"
#include "widgets/CLogWindow.h"
#include "widgets/FieldRules.h"
#include "widgets/NumberFields.h"
#include "widgets/ValueStepper.h"
#include "widgets/ToolTips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace quorvel {

namespace {

constexpr double kStepperLimit = 1e7;
// Value the fixed-alpha field shows before anyone types one; the field stays disabled until Fixed
// alpha is checked.
constexpr double kFirstFixedAlpha = 0.5;

// The object name is the key that the tool-tip table and control<T>() (a findChild by name) use to
// find the widget, so it must match those names exactly.
QLineEdit* makeField(QWidget* parent, const QString& outlet)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(outlet);
    field->setMinimumWidth(90);
    showEditability(*field);
    return field;
}

// increment is the change one step of the stepper makes to its value; every stepper made here
// spans -kStepperLimit .. kStepperLimit.
ValueStepper* makeStepper(QWidget* parent, const QString& outlet, double increment)
{
    auto* stepper = new ValueStepper(parent);
    stepper->setObjectName(outlet);
    stepper->setMinimum(-kStepperLimit);
    stepper->setMaximum(kStepperLimit);
    stepper->setIncrement(increment);
    stepper->setFixedWidth(18);
    return stepper;
}

}  // namespace

// Only a reference is kept, so the editor must outlive the sheet.
AlphaBetaSheet::AlphaBetaSheet(FluidModelController& editor) : mEditor(editor) {}

AlphaBetaSheet::~AlphaBetaSheet()
{
    // The panel is made without a parent, so nothing else deletes it; the QPointer gives null if
    // it was already destroyed, and deleting null does nothing.
    delete mAlphaBetaizePanel.data();
}

EditorSheet* AlphaBetaSheet::panel()
{
    // Made once; later calls return the same panel until it is destroyed, after which the next
    // call builds a fresh one.
    if (!mAlphaBetaizePanel)
        makePanel();
    return mAlphaBetaizePanel;
}

bool AlphaBetaSheet::isOpen() const
{
    // False when the panel was never made or has since been destroyed.
    return mAlphaBetaizePanel && mAlphaBetaizePanel->isSheetOpen();
}

// --- Layout

namespace {

// Each entry's name must equal an objectName given in makePanel for its tip to reach that widget.
constexpr NamedToolTip kAlphaBetaToolTips[]{
    {"mAlphaBetaT", QT_TR_NOOP("Temperature of the fluid's measured saturation point")},
    {"mAlphaBetaP", QT_TR_NOOP("Pressure of the fluid's measured saturation point")},
    {"mAlphaBetaTUnit", QT_TR_NOOP("The unit the temperature is typed in")},
    {"mAlphaBetaPUnit", QT_TR_NOOP("The unit the pressure is typed in")},
    {"mAlphaConstrain", QT_TR_NOOP("Fit beta alone, alpha kept at the value beside")},
    {"mAlphaConstrainValue", QT_TR_NOOP("The alpha the fit keeps when Fixed alpha is on")},
    {"mTovikAlpha", QT_TR_NOOP("Alpha of the fluid estimated by Tovik's correlation")},
    {"mTovikBeta", QT_TR_NOOP("Beta of the fluid estimated by Tovik's correlation")},
    {"mAlphaBetaBatch", QT_TR_NOOP("Turn every fluid of the list into an alpha-beta model fluid, not only the "
                                   "selected one")},
    {"mAlphaBetaTovikButton", QT_TR_NOOP("Estimate alpha and beta by Tovik's correlation and add the model "
                                         "fluid after the fluid")},
    {"mAlphaBetaFitButton", QT_TR_NOOP("Fit alpha and beta (Montel) so that the model fluid has the measured "
                                       "saturation point, and add it after the fluid")},
};

}  // namespace

void AlphaBetaSheet::makePanel()
{
    auto* sheet = new EditorSheet;
    sheet->setObjectName(QStringLiteral("mAlphaBetaizePanel"));
    sheet->setWindowTitle(tr("Alpha-beta model"));
    mAlphaBetaizePanel = sheet;

    auto* pointBox = new QGroupBox(tr("Measured saturation point"), sheet);
    auto* pointGrid = new QGridLayout(pointBox);
    mAlphaBetaT = makeField(pointBox, QStringLiteral("mAlphaBetaT"));
    mAlphaBetaP = makeField(pointBox, QStringLiteral("mAlphaBetaP"));
    mSpinAlphaBetaT = makeStepper(pointBox, QStringLiteral("mSpinAlphaBetaT"), 1);
    mSpinAlphaBetaP = makeStepper(pointBox, QStringLiteral("mSpinAlphaBetaP"), 1);
    mAlphaBetaTUnit = new QComboBox(pointBox);
    mAlphaBetaTUnit->setObjectName(QStringLiteral("mAlphaBetaTUnit"));
    addTemperatureUnitItems(*mAlphaBetaTUnit);
    mAlphaBetaPUnit = new QComboBox(pointBox);
    mAlphaBetaPUnit->setObjectName(QStringLiteral("mAlphaBetaPUnit"));
    addPressureUnitItems(*mAlphaBetaPUnit);
    // Each field's rule is given its unit box, so a typed number is taken against the unit chosen
    // beside it.
    setTemperatureRule(*mAlphaBetaT, *mAlphaBetaTUnit);
    setPressureRule(*mAlphaBetaP, *mAlphaBetaPUnit);
    mSpinAlphaBetaT->keepToRuleOf(*mAlphaBetaT);
    mSpinAlphaBetaP->keepToRuleOf(*mAlphaBetaP);
    pointGrid->addWidget(new QLabel(tr("Temperature"), pointBox), 0, 0);
    pointGrid->addWidget(mAlphaBetaT, 0, 1);
    pointGrid->addWidget(mSpinAlphaBetaT, 0, 2);
    pointGrid->addWidget(mAlphaBetaTUnit, 0, 3);
    pointGrid->addWidget(new QLabel(tr("Pressure"), pointBox), 1, 0);
    pointGrid->addWidget(mAlphaBetaP, 1, 1);
    pointGrid->addWidget(mSpinAlphaBetaP, 1, 2);
    pointGrid->addWidget(mAlphaBetaPUnit, 1, 3);
    mAlphaBetaPhase = new QButtonGroup(pointBox);
    mAlphaBetaPhase->setObjectName(QStringLiteral("mAlphaBetaPhase"));
    auto* bubble = new QRadioButton(tr("Bubble point"), pointBox);
    auto* dew = new QRadioButton(tr("Dew point"), pointBox);
    addSaturationCell(*mAlphaBetaPhase, bubble, SaturationKind::bubblePoint);
    addSaturationCell(*mAlphaBetaPhase, dew, SaturationKind::dewPoint);
    // Bubble point is only the initial choice; onClickAlphaBetaize checks the kind that belongs to
    // the fluid.
    bubble->setChecked(true);
    pointGrid->addWidget(bubble, 2, 1);
    pointGrid->addWidget(dew, 2, 3);

    auto* fitBox = new QGroupBox(tr("Fit"), sheet);
    auto* fitGrid = new QGridLayout(fitBox);
    mAlphaConstrain = new QCheckBox(tr("Fixed alpha"), fitBox);
    mAlphaConstrain->setObjectName(QStringLiteral("mAlphaConstrain"));
    mAlphaConstrainValue = makeField(fitBox, QStringLiteral("mAlphaConstrainValue"));
    setDoubleValue4(*mAlphaConstrainValue, kFirstFixedAlpha);
    setNumberRule(*mAlphaConstrainValue, {InputQuantity::alpha});
    // onConstrainAlpha enables this field whenever the Fixed alpha box is checked.
    mAlphaConstrainValue->setEnabled(false);
    mTovikAlpha = makeField(fitBox, QStringLiteral("mTovikAlpha"));
    mTovikBeta = makeField(fitBox, QStringLiteral("mTovikBeta"));
    // Display only: onClickAlphaBetaize fills these with the Tovik estimate of the selected fluid.
    mTovikAlpha->setReadOnly(true);
    mTovikBeta->setReadOnly(true);
    mAlphaBetaBatch = new QCheckBox(tr("All fluids of the list"), fitBox);
    mAlphaBetaBatch->setObjectName(QStringLiteral("mAlphaBetaBatch"));
    fitGrid->addWidget(mAlphaConstrain, 0, 0);
    fitGrid->addWidget(mAlphaConstrainValue, 0, 1);
    fitGrid->addWidget(new QLabel(tr("Tovik estimate"), fitBox), 1, 0);
    fitGrid->addWidget(new QLabel(tr("alpha"), fitBox), 1, 1, Qt::AlignRight);
    fitGrid->addWidget(mTovikAlpha, 1, 2);
    fitGrid->addWidget(new QLabel(tr("beta"), fitBox), 2, 1, Qt::AlignRight);
    fitGrid->addWidget(mTovikBeta, 2, 2);
    fitGrid->addWidget(mAlphaBetaBatch, 3, 0, 1, 3);

    mCloseButton = new QPushButton(tr("Close"), sheet);
    mCloseButton->setObjectName(QStringLiteral("mAlphaBetaCloseButton"));
    mTovikButton = new QPushButton(tr("Tovik"), sheet);
    mTovikButton->setObjectName(QStringLiteral("mAlphaBetaTovikButton"));
    mFitButton = new QPushButton(tr("Fit"), sheet);
    mFitButton->setObjectName(QStringLiteral("mAlphaBetaFitButton"));
    // As the default button, Fit is what Return presses on the sheet.
    mFitButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(mCloseButton);
    buttons->addStretch(1);
    buttons->addWidget(mTovikButton);
    buttons->addWidget(mFitButton);

    auto* column = new QVBoxLayout(sheet);
    column->addWidget(pointBox);
    column->addWidget(fitBox);
    column->addLayout(buttons);
    (void)setToolTips(*sheet, kAlphaBetaToolTips);
    // Runs once per panel, since makePanel runs only when no panel exists, so no handler is
    // connected twice.
    connectActions();
}

void AlphaBetaSheet::connectActions()
{
    connect(mSpinAlphaBetaT, &ValueStepper::stepped, this, &AlphaBetaSheet::onSpinAlphaBetaT);
    connect(mSpinAlphaBetaP, &ValueStepper::stepped, this, &AlphaBetaSheet::onSpinAlphaBetaP);
    connect(mAlphaBetaT, &QLineEdit::editingFinished, this, &AlphaBetaSheet::onChangeAlphaBetaT);
    connect(mAlphaBetaP, &QLineEdit::editingFinished, this, &AlphaBetaSheet::onChangeAlphaBetaP);
    // activated comes only from the user's choice and not from a programmatic change of index, so
    // the unit resets in onClickAlphaBetaize run no conversion.
    connect(mAlphaBetaTUnit, &QComboBox::activated, this, &AlphaBetaSheet::onChangeAlphaBetaTUnit);
    connect(mAlphaBetaPUnit, &QComboBox::activated, this, &AlphaBetaSheet::onChangeAlphaBetaPUnit);
    connect(mAlphaConstrain, &QCheckBox::clicked, this, &AlphaBetaSheet::onConstrainAlpha);
    connect(mCloseButton, &QPushButton::clicked, this, &AlphaBetaSheet::onCloseAlphaBetaPanel);
    connect(mFitButton, &QPushButton::clicked, this, &AlphaBetaSheet::onFitAlphaBetaModel);
    connect(mTovikButton, &QPushButton::clicked, this, &AlphaBetaSheet::onTovikAlphaBetaModel);
}

// --- Opening and closing

void AlphaBetaSheet::onClickAlphaBetaize()
{
    const int row = mEditor.selectedFluidRow();
    if (row < 0)
        return;
    // Makes sure the widgets exist before any of them is written.
    panel();
    const FluidRecord fluid = mEditor.fluids().at(row).toDictionary();
    // The start point comes from the fluid or from the editor's main Tsat and Psat fields; when it
    // is refused, the sheet does not open.
    const std::optional<SheetStartPoint> start = sheetStartPoint(
        fluid, *mEditor.control<QLineEdit>("mTsatEditField0"), *mEditor.control<QLineEdit>("mPsatEditField0"));
    if (!start)
        return;  // refused, after the rule's alert
    const auto [temperature, pressure] = *start;
    // A fluid with a stored "hexp" keeps its own saturation kind; otherwise the kind checked in
    // the editor's saturation radio group is used.
    const SaturationKind kind = fluid.contains(fluidkey::hexp)
                                    ? saturationKindFromNumber(fluid.intValue(fluidkey::hexp))
                                    : checkedSaturationKind(*mEditor.control<QButtonGroup>("mSatRadio"));
    mAlphaBetaTValue = temperature;
    mAlphaBetaPValue = pressure;
    showValue(mAlphaBetaT, mSpinAlphaBetaT, mAlphaBetaTValue);
    showValue(mAlphaBetaP, mSpinAlphaBetaP, mAlphaBetaPValue);
    checkSaturationCell(*mAlphaBetaPhase, kind);
    // The start values are in Celsius and bar, so the unit codes and unit boxes are reset with
    // them; otherwise a later unit change would convert from the wrong unit.
    mAlphaBetaTUnitCode = TemperatureUnit::celsius;
    mAlphaBetaPUnitCode = PressureUnit::bar;
    selectUnit(*mAlphaBetaTUnit, TemperatureUnit::celsius);
    selectUnit(*mAlphaBetaPUnit, PressureUnit::bar);

    // Only alpha and beta are shown; the gas fractions this call gives back are not used here.
    double alpha = 0, beta = 0, CO2 = 0, N2 = 0, H2S = 0;
    tovikAlphaBeta(fluid, alpha, beta, CO2, N2, H2S);
    setDoubleValue4(*mTovikAlpha, alpha);
    setDoubleValue4(*mTovikBeta, beta);
    beginSheet();
}

void AlphaBetaSheet::onCloseAlphaBetaPanel()
{
    const int row = mEditor.selectedFluidRow();
    // A refused field keeps the sheet open. With no selected row the sheet still closes, but
    // nothing is written.
    if (!takeMeasuredPoint())
        return;
    if (row >= 0) {
        FluidRecord fluid = mEditor.fluids().at(row).toDictionary();
        writeMeasuredPoint(fluid, temperatureKelvin(), pressureBar(), checkedSaturationKind(*mAlphaBetaPhase));
    }
    endSheet();
}

void AlphaBetaSheet::beginSheet()
{
    mEditor.beginSheet(*panel());
}

void AlphaBetaSheet::endSheet()
{
    panel()->endSheet();
}

// --- The field family

void AlphaBetaSheet::showValue(QLineEdit* field, ValueStepper* stepper, std::optional<double> value)
{
    // An empty value clears the field but leaves the stepper at its last value.
    showHeldValue(*field, value);
    if (value)
        stepper->setValue(*value);
}

bool AlphaBetaSheet::takeMeasuredPoint()
{
    // The && stops after a refused temperature, so the pressure is not taken and only one alert
    // appears.
    return takeTypedNumber(*mAlphaBetaT, mAlphaBetaTValue) && takeTypedNumber(*mAlphaBetaP, mAlphaBetaPValue);
}

void AlphaBetaSheet::onSpinAlphaBetaT()
{
    // The stepper's value is taken in the current unit, the same unit as the held value.
    mAlphaBetaTValue = mSpinAlphaBetaT->value();
    showHeldValue(*mAlphaBetaT, mAlphaBetaTValue);
}

void AlphaBetaSheet::onSpinAlphaBetaP()
{
    mAlphaBetaPValue = mSpinAlphaBetaP->value();
    showHeldValue(*mAlphaBetaP, mAlphaBetaPValue);
}

void AlphaBetaSheet::onChangeAlphaBetaT()
{
    // The stepper follows only a number the rule accepted; a refused edit leaves it where it was.
    if (takeEditedNumber(*mAlphaBetaT, mAlphaBetaTValue))
        mSpinAlphaBetaT->setValue(*mAlphaBetaTValue);
}

void AlphaBetaSheet::onChangeAlphaBetaP()
{
    if (takeEditedNumber(*mAlphaBetaP, mAlphaBetaPValue))
        mSpinAlphaBetaP->setValue(*mAlphaBetaPValue);
}

void AlphaBetaSheet::onChangeAlphaBetaTUnit()
{
    // The held value and its unit code go in together, so the value is re-expressed in the newly
    // chosen unit and the code is moved to that unit.
    convertTemperature(mAlphaBetaTValue, mAlphaBetaTUnitCode, *mAlphaBetaT, *mAlphaBetaTUnit);
}

void AlphaBetaSheet::onChangeAlphaBetaPUnit()
{
    convertPressure(mAlphaBetaPValue, mAlphaBetaPUnitCode, *mAlphaBetaP, *mAlphaBetaPUnit);
}

void AlphaBetaSheet::onConstrainAlpha()
{
    mAlphaConstrainValue->setEnabled(mAlphaConstrain->isChecked());
}

double AlphaBetaSheet::temperatureKelvin() const
{
    // value() throws std::bad_optional_access on an empty held value, so callers take the measured
    // point first.
    return kelvinOfTemperature(mAlphaBetaTValue.value(), mAlphaBetaTUnitCode);
}

double AlphaBetaSheet::pressureBar() const
{
    return barOfPressure(mAlphaBetaPValue.value(), mAlphaBetaPUnitCode);
}

// --- The actions

AlphaBetaFluidMaker AlphaBetaSheet::fluidMaker() const
{
    // Captures this, so the maker must not be used after the sheet is gone.
    return [this](double alpha, double beta, double CO2, double N2, double H2S, const QString& name) {
        return mEditor.createAlphaBetaFluid(alpha, beta, CO2, N2, H2S, name);
    };
}

void AlphaBetaSheet::onFitAlphaBetaModel()
{
    panel();
    // The log window comes up before any check, so it shows even when the action then stops early.
    CLogWindow::sharedLogWindowCtroller()->showWindow(&mEditor);
    std::optional<double> fixedAlpha;
    if (mAlphaConstrain->isChecked()) {
        fixedAlpha = takeFieldNumber(*mAlphaConstrainValue);
        // A refused fixed alpha stops the whole action, batch included.
        if (!fixedAlpha)
            return;
    }
    const AlphaBetaFluidMaker make = fluidMaker();
    auto fit = [&](const FluidRecord& source) { return doFitAlphaBetaModel(source, fixedAlpha, make); };
    QList<FluidRecord> results;
    // In a batch each fluid is fitted to its own stored point; only the single-fluid path writes
    // the sheet's point into the source first.
    if (mAlphaBetaBatch->isChecked()) {
        results = runBatch(fit);
    } else {
        const int row = mEditor.selectedFluidRow();
        if (row < 0 || !takeMeasuredPoint())
            return;
        FluidRecord source = mEditor.fluids().at(row).toDictionary();
        writeMeasuredPoint(source, temperatureKelvin(), pressureBar(), checkedSaturationKind(*mAlphaBetaPhase));
        // Without a result, because the source has no "Texp", the empty table is still written and
        // the sheet still ends.
        if (const std::optional<FluidRecord> result = fit(source)) {
            mEditor.fluids().insert(row + 1, *result);
            results.append(*result);
        }
    }
    writeFitTable(results);
    mEditor.finishAddFluids(results);
    endSheet();
}

void AlphaBetaSheet::onTovikAlphaBetaModel()
{
    panel();
    CLogWindow::sharedLogWindowCtroller()->showWindow(&mEditor);
    const AlphaBetaFluidMaker make = fluidMaker();
    const StockTankCalculationFactory calculation = mEditor.stockTankCalculationFactory();
    auto estimate = [&](const FluidRecord& source) -> std::optional<FluidRecord> {
        return doTovikAlphaBeta(source, make, calculation);
    };
    const bool batch = mAlphaBetaBatch->isChecked();
    QList<FluidRecord> results;
    if (batch) {
        results = runBatch(estimate);
    } else {
        const int row = mEditor.selectedFluidRow();
        if (row < 0)
            return;
        // The wrapper turns doTovikAlphaBeta's record into an optional, so the optional always
        // holds a value here.
        const FluidRecord result = *estimate(mEditor.fluids().at(row).toDictionary());
        mEditor.fluids().insert(row + 1, result);
        results.append(result);
    }
    // Averages are added only to a batch table.
    writeTovikTable(results, batch);
    mEditor.finishAddFluids(results);
    endSheet();
}

QList<FluidRecord> AlphaBetaSheet::runBatch(const Builder& build)
{
    Array fluids = mEditor.fluids();
    // Iterating a copy keeps the inserted results from being visited and estimated in turn.
    const Array sources = fluids.copy();
    QList<FluidRecord> results;
    for (const Value& value : sources) {
        const FluidRecord source = value.toDictionary();
        const std::optional<FluidRecord> result = build(source);
        // The first source that gives no result ends the batch; the results made before it stay in
        // the list.
        if (!result)
            break;
        // Looking each source up anew allows for the shift that earlier insertions cause: with [A,
        // B], A' goes to 1, so B, now at 2, gets B' at 3.
        const int index = fluids.indexOf(source) + 1;  // by identity: each result beside its own source
        fluids.insert(index, *result);
        results.append(*result);
    }
    return results;
}

}  // namespace quorvel
