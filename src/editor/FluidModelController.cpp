#include "editor/FluidModelController.h"

#include "app/AppMenus.h"
#include "calc/CalculationInterface.h"
#include "characterisation/Correlations.h"
#include "editor/EditorControls.h"
#include "editor/LumpSplitSheets.h"
#include "editor/SaturationCells.h"
#include "numeric/Quantities.h"
#include "numeric/Units.h"
#include "platform/ActionNames.h"
#include "platform/Pasteboard.h"
#include "platform/ScreenPlacement.h"
#include "plot/CBarPlotView.h"
#include "widgets/FieldRules.h"
#include "widgets/NumberFields.h"
#include "widgets/ScrollingWhenCramped.h"
#include "widgets/TextPrinting.h"
#include "widgets/ToolTips.h"
#include "widgets/ValueStepper.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractTextDocumentLayout>
#include <QMainWindow>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QProgressDialog>
#include <QRadioButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace quorvel {

struct FluidModelController::Controls
{
    QGroupBox* tankBox = nullptr;
    QLineEdit* gorEditField = nullptr;
    QLineEdit* apiEditField = nullptr;
    QLineEdit* apcEditField = nullptr;
    QLineEdit* c7plusEditField = nullptr;
    QLineEdit* mwC7plusEditField = nullptr;
    QLineEdit* sgC7plusEditField = nullptr;
    QLineEdit* tsatEditField0 = nullptr;
    QLineEdit* tsatEditField1 = nullptr;
    QLineEdit* psatEditField0 = nullptr;
    QLineEdit* psatEditField1 = nullptr;
    ValueStepper* spinTsat0 = nullptr;
    ValueStepper* spinTsat1 = nullptr;
    QButtonGroup* satRadio = nullptr;
    CBarPlotView* barPlotView = nullptr;
    QCheckBox* referenceCheckBox = nullptr;
};

namespace {

// Window-modal progress of a calculation with Cancel; shown only once it has taken a second.
ProgressCallback progressOf(QProgressDialog& dialog)
{
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(1000);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    return [&dialog](int done, int steps) {
        dialog.setMaximum(steps);
        dialog.setValue(done);
        return !dialog.wasCanceled();
    };
}

const QSize kEditorWindowSize(1320, 760);
const QString kStockTankTitle = QObject::tr("Stock tank");
// What the editor computes into a fluid record besides the six API gravities.
const QStringList kStockTankResultKeys{fluidkey::bulkMw, fluidkey::c7plus, fluidkey::mwC7plus, fluidkey::sgC7plus,
                                       fluidkey::gor,    fluidkey::api,    fluidkey::psat};

// The engine a fluid's stock tank runs on: the alpha-beta model's, or the one of a component list.
FluidType stockTankInterfaceType(const FluidRecord& fluid)
{
    return fluidTypeOf(fluid) == FluidType::alphaBeta ? FluidType::alphaBeta : FluidType::componentList;
}

// The record's gas-oil ratio and gravities from the tank. A tank that is not two-phase has no
// gas-oil ratio nor oil gravity (an earlier one would be shown, and saved, as this fluid's): its
// record keeps the word of its phase in place of the gravities.
void storeStockTank(FluidRecord& fluid, const StockTankResult& result)
{
    fluid.remove(fluidkey::gor);
    fluid.remove(fluidkey::api);
    QString apiText;  // all six gravities as one word, or numbers when empty
    switch (result.state) {
    case StockTankState::TwoPhases:
        fluid.setValue(fluidkey::gor, result.gor);
        fluid.setValue(fluidkey::api, result.apiGravity(ApiMethod::untranslatedEos));
        break;
    case StockTankState::Gas: apiText = apivalue::allGas; break;
    case StockTankState::Liquid: apiText = apivalue::allLiquid; break;
    case StockTankState::None: apiText = apivalue::failed; break;
    }
    for (ApiMethod method : kApiMethods) {
        const Value gravity = apiText.isEmpty() ? Value(result.apiGravity(method)) : Value(apiText);
        fluid.setValue(fluidkey::apiMethod(method), gravity);
    }
}

void storeHeavyEnd(FluidRecord& fluid, const StockTankResult& result)
{
    fluid.setValue(fluidkey::bulkMw, result.bulkMw);
    fluid.setValue(fluidkey::mwC7plus, result.mwC7plus);
    fluid.setValue(fluidkey::c7plus, result.c7plus);
    fluid.setValue(fluidkey::sgC7plus, result.sgC7plus);
}

// The saturation point asked at the temperature: its pressure, or none where none was found (an
// earlier pressure is not this temperature's).
void storeSaturation(FluidRecord& fluid, double celsius, SaturationKind kind, const Outcome<double>& saturation)
{
    if (!saturation) {
        fluid.remove(fluidkey::psat);
        return;
    }
    fluid.setValue(fluidkey::psat, saturation.value());
    fluid.setValue(fluidkey::tsat, celsius);
    fluid.setValue(fluidkey::satPhase, code_number(kind));
}

void removeStockTankResults(FluidRecord& fluid)
{
    for (const QString& key : kStockTankResultKeys)
        fluid.remove(key);
    for (ApiMethod method : kApiMethods)
        fluid.remove(fluidkey::apiMethod(method));
}

void showNumber(QLineEdit& field, double value, NumberFormat format)
{
    field.setText(localeNumberText(shownNumber(value, format)));
}

// The component names and mole percents of a fluid, in order.
std::pair<QStringList, std::vector<double>> compositionOf(const FluidRecord& fluid)
{
    std::pair<QStringList, std::vector<double>> composition;
    for (const Value& value : fluid.arrayValue(fluidkey::components)) {
        const ComponentRecord component = value.toDictionary();
        composition.first.append(component.stringValue(componentkey::name));
        composition.second.push_back(component.doubleValue(componentkey::mole));
    }
    return composition;
}

}  // namespace

FluidModelController::FluidModelController()
    : WindowController(FluidModelLayout),
      mChanges(*this),
      mTables(mChanges, {[this] { refreshFluids(); }, [this] { calculateGORAPI(); }, [this] { updatePlotView(); },
                         [this] { return mModelBox.isUserDefined(); }, [this] { return window(); },
                         [this](FluidRecord& fluid) { recalculateResultsOf(fluid); }}),
      mModelBox(mTables, mChanges,
                {[this] { calculateGORAPI(); }, [this] { updatePlotView(); },
                 [this](bool enabled) { mSheets.enableAlphaBetaFitting(enabled); }}),
      mSheets(*this),
      mControls(std::make_unique<Controls>())
{
    answerActions({
        {actionname::copy, [this](QAction*) { return mTables.hasFluidsSelection(); },
         [this](QObject*) { mTables.copy(); }},
        {actionname::paste, [](QAction*) { return Pasteboard::hasType(Pasteboard::fluidsDataType); },
         [this](QObject*) { mTables.paste(); }},
        {actionname::addRow, [this](QAction*) { return mTables.hasSelectedFluid(); },
         [this](QObject*) { mTables.onAddRow(); }},
        {actionname::deleteRow, [this](QAction*) { return mTables.hasSelectedFluid(); },
         [this](QObject*) { mTables.onDeleteRow(); }},
    });
}

FluidModelController::~FluidModelController()
{
    destroyWindow();  // its tables read the list
    mChanges.forgetUndo();
}

FluidTableEditor& FluidModelController::tables()
{
    window();
    return mTables;
}

EditorSheetHost& FluidModelController::sheets()
{
    window();
    return mSheets;
}

void FluidModelController::setFluids(const Array& fluids)
{
    mTables.setFluids(fluids);
    if (isWindowLoaded()) {
        mTables.reloadFluids();
        mTables.selectFluidRow(fluids.isEmpty() ? -1 : 0);
        refreshFluids();
    }
}

void FluidModelController::finishGenerateAlphaBetaFluid()
{
    mTables.finishGenerateAlphaBetaFluid();
}

// --- Window

namespace {

// The editor's buttons whose titles do not say all they do.
constexpr NamedToolTip kEditorToolTips[]{
    {"mFluidAddButton", QT_TR_NOOP("Add a new fluid to the list")},
    {"mDuplicateButton", QT_TR_NOOP("Add a copy of the selected fluid after it")},
    {"mFlashButton", QT_TR_NOOP("Flash the selected fluid at a temperature and pressure and add its liquid, "
                                "vapour or both after it")},
    {"mTestButton", QT_TR_NOOP("Run the characterisation tests on the selected fluid or on every fluid and "
                               "write the results to the log")},
    {"mLumpButton", QT_TR_NOOP("Lump the heavy components of the selected fluid into fewer pseudo-components")},
    {"mSplitButton", QT_TR_NOOP("Split the C7+ part of the selected fluid (or of every fluid) into single "
                                "carbon numbers")},
    {"mAlphaBetaize", QT_TR_NOOP("Turn the selected fluid (or every fluid) into an alpha-beta model fluid: "
                                 "Montel fit or Tovik estimate")},
    {"mImportFileButton", QT_TR_NOOP("Add the fluids of a fluid table (a text file, one fluid per line)")},
    {"mNormalizeButton", QT_TR_NOOP("Scale the mole percents of the components to a sum of 100")},
    {"mImportButton", QT_TR_NOOP("Read the components of the selected fluid from a component table (a text file "
                                 "of nine columns)")},
    {"mLogButton", QT_TR_NOOP("Write the report of the selected fluid to the log window: model, interaction "
                              "coefficients, saturation and stock-tank results")},
    {"mSelectC7plus", QT_TR_NOOP("Select the heavy components (C7 and above) in the table")},
    {"mEquationOfState", QT_TR_NOOP("The cubic equation of state the fluid is calculated with: Peng-Robinson or "
                                    "Soave-Redlich-Kwong")},
    {"mMcCainType", QT_TR_NOOP("The kind of reservoir fluid (black oil, volatile oil, gas condensate, ...) by "
                               "McCain's rules, from the stock-tank results")},
    {"mAlphaEditField", QT_TR_NOOP("Alpha of the model fluid: the slope of its carbon-number distribution")},
    {"mBetaEditField", QT_TR_NOOP("Beta of the model fluid: the amount of its heavy end")},
    {"mDeltaEditField", QT_TR_NOOP("Delta of the gamma model: the carbon number its distribution starts from")},
    {"mComponentCombo", QT_TR_NOOP("The selected component: a built-in species, a carbon number (C7, C8, ...) or "
                                   "a name of your own")},
    {"mCorrelationChoice", QT_TR_NOOP("The correlation that gives the component's Tc, Pc, omega, Tb and Vc from "
                                      "its molar weight and specific gravity")},
    {"mMwChoice", QT_TR_NOOP("How a carbon number's molar weight is taken: 14n + 2 (paraffin) or 14n - 4")},
    {"mMoleEditField", QT_TR_NOOP("The component's mole percent in the fluid")},
    {"mNormalizeCheckBox", QT_TR_NOOP("Scale the other components after an edit so that the sum stays 100 %")},
    {"mMWEditField", QT_TR_NOOP("Molar weight of the component (g/mol)")},
    {"mSGEditField", QT_TR_NOOP("Specific gravity of the component (liquid, 60/60 \u00b0F)")},
    {"mOmegaEditField", QT_TR_NOOP("Acentric factor omega of the component")},
    {"mTcEditField", QT_TR_NOOP("Critical temperature of the component (\u00b0C)")},
    {"mTkEditField", QT_TR_NOOP("Critical temperature of the component (K)")},
    {"mTcREditField", QT_TR_NOOP("Critical temperature of the component (\u00b0R)")},
    {"mTbEditField", QT_TR_NOOP("Normal boiling point of the component (\u00b0C)")},
    {"mTbKEditField", QT_TR_NOOP("Normal boiling point of the component (K)")},
    {"mTbREditField", QT_TR_NOOP("Normal boiling point of the component (\u00b0R)")},
    {"mPcEditField", QT_TR_NOOP("Critical pressure of the component (bar)")},
    {"mPcPsiaEditField", QT_TR_NOOP("Critical pressure of the component (psia)")},
    {"mVcEditField", QT_TR_NOOP("Critical volume of the component (cm3/mol)")},
    {"mVcFtEditField", QT_TR_NOOP("Critical volume of the component (ft3/lb)")},
    {"mTsatEditField0", QT_TR_NOOP("Temperature of the saturation point (\u00b0C)")},
    {"mTsatEditField1", QT_TR_NOOP("Temperature of the saturation point (\u00b0F)")},
    {"mPsatEditField0", QT_TR_NOOP("Saturation pressure at that temperature (bar), bubble or dew point as chosen")},
    {"mPsatEditField1", QT_TR_NOOP("Saturation pressure at that temperature (psia), bubble or dew point as chosen")},
    {"mReferenceCheckBox", QT_TR_NOOP("Keep this fluid's composition drawn in the chart to compare others with")},
};

}  // namespace

QWidget* FluidModelController::makeWindow()
{
    auto* window = new QMainWindow;
    window->setObjectName(FluidModelLayout);
    installApplicationMenus(window);
    auto* central = new QWidget(window);

    mTables.makeTables(central);
    QGroupBox* fluidsBox = mTables.makeFluidsBox(central, [this](QWidget* box) { return mSheets.makeButtons(box); });
    QGroupBox* componentsBox = mTables.makeComponentsBox(central);
    QGroupBox* modelBox = mModelBox.makeBox(central);
    QGroupBox* tankBox = makeStockTankBox(central);
    QGroupBox* saturationBox = makeSaturationBox(central);
    QGroupBox* chartBox = makeChartBox(central);

    // Two columns, so that the window fits a laptop screen below the toolbar window: the fluids
    // over the model and their composition chart; the components, which take what height is
    // left, over the stock tank beside the saturation point.
    auto* left = new QVBoxLayout;
    left->addWidget(fluidsBox, 3);
    left->addWidget(modelBox);
    left->addWidget(chartBox, 2);
    auto* tankAndSaturation = new QHBoxLayout;
    tankAndSaturation->addWidget(tankBox, 1);
    tankAndSaturation->addWidget(saturationBox, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(componentsBox, 1);
    right->addLayout(tankAndSaturation);
    auto* layout = new QHBoxLayout(central);
    layout->addLayout(left, 2);
    layout->addLayout(right, 3);
    // On a screen smaller than the window's contents (a netbook's, or one scaled to 200 %) they scroll.
    window->setCentralWidget(new ScrollingWhenCramped(central));
    window->resize(kEditorWindowSize);
    fitInsideScreen(window);

    mSheets.makeSheets(window);
    (void)setToolTips(*window, kEditorToolTips);
    connectControls();
    return window;
}

QGroupBox* FluidModelController::makeStockTankBox(QWidget* parent)
{
    auto* box = new QGroupBox(kStockTankTitle, parent);
    Controls& c = *mControls;
    c.tankBox = box;
    const QList<std::tuple<QLineEdit* Controls::*, QString, QString, int, int, QString>> cells{
        {&Controls::gorEditField, "mGOREditField", tr("GOR (m3/m3)"), 0, 0,
         tr("Gas-oil ratio of one flash of the fluid to stock-tank conditions, non-translated equation of state "
            "(standard m3 of gas per m3 of oil)")},
        {&Controls::apiEditField, "mAPIEditField", kEosApiTitle, 1, 0, kEosApiToolTip},
        {&Controls::apcEditField, "mAPCEditField", kCorrectedApiTitle, 2, 0, kCorrectedApiToolTip},
        {&Controls::c7plusEditField, "mC7plusEditField", tr("C7+ %"), 0, 2,
         tr("Mole percent of the components heavier than C6 in the fluid")},
        {&Controls::mwC7plusEditField, "mMWC7plusEditField", tr("MW C7+"), 1, 2,
         tr("Molar weight of the C7+ part (g/mol), its mole-fraction average")},
        {&Controls::sgC7plusEditField, "mSGC7plusEditField", tr("SG C7+"), 2, 2,
         tr("Specific gravity of the C7+ part (60/60 \u00b0F), its volume-consistent average")}};
    for (const auto& [field, outlet, label, row, column, toolTip] : cells)
        c.*field = makeField(box, outlet);
    auto* grid = new QGridLayout(box);
    for (const auto& [field, outlet, label, row, column, toolTip] : cells) {
        (c.*field)->setReadOnly(true);
        auto* title = new QLabel(label, box);
        title->setToolTip(toolTip);
        (c.*field)->setToolTip(toolTip);
        grid->addWidget(title, row, column);
        grid->addWidget(c.*field, row, column + 1);
    }
    return box;
}

QGroupBox* FluidModelController::makeSaturationBox(QWidget* parent)
{
    Controls& c = *mControls;
    auto* box = new QGroupBox(tr("Saturation"), parent);
    auto* grid = new QGridLayout(box);
    c.tsatEditField0 = makeField(box, "mTsatEditField0");
    c.tsatEditField1 = makeField(box, "mTsatEditField1");
    c.psatEditField0 = makeField(box, "mPsatEditField0");
    c.psatEditField1 = makeField(box, "mPsatEditField1");
    c.psatEditField0->setReadOnly(true);
    c.psatEditField1->setReadOnly(true);
    c.spinTsat0 = makeStepper(box, "mSpinTsat0", units::celsiusOfKelvin(0), 1000, 1);
    c.spinTsat1 = makeStepper(box, "mSpinTsat1", -units::kRankineAtZeroFahrenheit, 1832, 1);
    // The temperature rule in both units, its open end at absolute zero included.
    const QuantityRange celsius = rangeOf(InputQuantity::temperature);
    c.spinTsat0->setRange(celsius);
    c.spinTsat1->setRange({units::fahrenheitOfCelsius(celsius.lower), units::fahrenheitOfCelsius(celsius.upper),
                           celsius.lowerIncluded, celsius.upperIncluded});
    setNumberRule(*c.tsatEditField0, {InputQuantity::temperature});
    setNumberRule(*c.tsatEditField1, {InputQuantity::temperature, units::celsiusOfFahrenheit});
    c.satRadio = new QButtonGroup(box);
    c.satRadio->setObjectName("mSatRadio");
    auto* bubble = new QRadioButton(tr("Bubble point"), box);
    auto* dew = new QRadioButton(tr("Dew point"), box);
    addSaturationCell(*c.satRadio, bubble, SaturationKind::bubblePoint);
    addSaturationCell(*c.satRadio, dew, SaturationKind::dewPoint);
    grid->addWidget(new QLabel(tr("T"), box), 0, 0);
    grid->addWidget(withStepper(box, c.tsatEditField0, c.spinTsat0), 0, 1);
    grid->addWidget(new QLabel("\u00b0C", box), 0, 2);
    grid->addWidget(withStepper(box, c.tsatEditField1, c.spinTsat1), 0, 3);
    grid->addWidget(new QLabel("\u00b0F", box), 0, 4);
    grid->addWidget(new QLabel(tr("P"), box), 1, 0);
    grid->addWidget(c.psatEditField0, 1, 1);
    grid->addWidget(new QLabel("bar", box), 1, 2);
    grid->addWidget(c.psatEditField1, 1, 3);
    grid->addWidget(new QLabel("psia", box), 1, 4);
    grid->addWidget(bubble, 2, 1);
    grid->addWidget(dew, 2, 3);
    return box;
}

QGroupBox* FluidModelController::makeChartBox(QWidget* parent)
{
    auto* box = new QGroupBox(tr("Composition"), parent);
    CBarPlotView* chart = mControls->barPlotView = new CBarPlotView(box);
    chart->setObjectName("mBarPlotView");
    chart->setMinimumSize(360, 100);
    QCheckBox* reference = mControls->referenceCheckBox = new QCheckBox(tr("Show as reference"), box);
    reference->setObjectName("mReferenceCheckBox");
    auto* column = new QVBoxLayout(box);
    column->addWidget(chart, 1);
    column->addWidget(reference);
    return box;
}

void FluidModelController::connectControls()
{
    const Controls& c = *mControls;
    for (QLineEdit* field : {c.tsatEditField0, c.tsatEditField1})
        onFieldEdited(field, this, [this, field] { onChangeSaturationTemperature(field); });
    connect(c.satRadio, &QButtonGroup::idClicked, this, [this] { onChangeSaturationPhase(); });
    connect(c.spinTsat0, &ValueStepper::stepped, this, [this] { onSpinTsat(mControls->spinTsat0); });
    connect(c.spinTsat1, &ValueStepper::stepped, this, [this] { onSpinTsat(mControls->spinTsat1); });
    connect(c.referenceCheckBox, &QCheckBox::clicked, this,
            [this] { onSelectReferenceFluid(mControls->referenceCheckBox); });
}

void FluidModelController::windowDidLoad()
{
    const Controls& c = *mControls;
    for (QLineEdit* field : {c.gorEditField, c.apiEditField, c.apcEditField})
        field->setAlignment(Qt::AlignLeft);
    mTables.finishControls();
    mModelBox.finishControls();

    if (mTables.fluids().isEmpty()) {
        refreshFluids();
        mTables.addFirstFluid();
    } else {
        mTables.reloadFluids();
        mTables.selectFirstFluidQuietly();
        refreshFluids();
    }
    c.barPlotView->setIsLogarithmic(true);
    c.barPlotView->setMinimum(0, 100);
}

// --- Selection refresh

void FluidModelController::enableSaturationControls(bool enabled)
{
    const Controls& c = *mControls;
    for (QWidget* control : std::initializer_list<QWidget*>{c.tsatEditField0, c.tsatEditField1, c.psatEditField0,
                                                            c.psatEditField1, c.spinTsat0, c.spinTsat1})
        control->setEnabled(enabled);
    for (QAbstractButton* cell : c.satRadio->buttons())
        cell->setEnabled(enabled);
}

void FluidModelController::refreshFluids()
{
    const bool single = mTables.hasSingleFluidSelected();
    mTables.enableFluidControls(single);
    mSheets.enableFluidSheets(single);
    enableSaturationControls(single);
    if (!single) {
        mSheets.enableAlphaBetaFitting(false);
        mTables.showMcCainType({});
        clearStockTankBox();  // the tank of no one fluid, never one no longer chosen
        updatePlotView();
        if (!mTables.hasSelectedFluid()) {
            // No fluid chosen (none left selected, after a deletion or its undo): no components either.
            mTables.reloadComponents();
            mTables.clearComponentDetails();
        }
        return;
    }
    FluidRecord fluid = mTables.selectedFluid();
    showFluid(fluid);
}

void FluidModelController::setSaturationFields(double celsius)
{
    const Controls& c = *mControls;
    const double fahrenheit = units::fahrenheitOfCelsius(celsius);
    setDoubleValue2(*c.tsatEditField0, celsius);
    setDoubleValue2(*c.tsatEditField1, fahrenheit);
    c.spinTsat0->setValue(celsius);
    c.spinTsat1->setValue(fahrenheit);
}

void FluidModelController::showFluid(FluidRecord& fluid)
{
    mTables.showFluidHeader(fluid);
    mModelBox.showModelOf(fluid);

    double celsius = kDefaultTsat;
    SaturationKind kind = SaturationKind::bubblePoint;
    if (fluid.contains(fluidkey::tsat)) {
        celsius = fluid.doubleValue(fluidkey::tsat);
        if (fluid.contains(fluidkey::satPhase))
            kind = saturationKindFromNumber(fluid.intValue(fluidkey::satPhase));
        else
            fluid.setValue(fluidkey::satPhase, code_number(kind));
    }
    setSaturationFields(celsius);
    checkSaturationCell(*mControls->satRadio, kind);

    mTables.reloadComponents();
    calculateGORAPI();
    mTables.refreshComponents();
}

void FluidModelController::updatePlotView()
{
    CBarPlotView& chart = *mControls->barPlotView;
    const auto [labels, values] =
        mTables.hasSingleFluidSelected() ? compositionOf(mTables.selectedFluid()) : compositionOf(FluidRecord());
    chart.setValues(values);
    chart.setLabels(labels);
    chart.update();
}

void FluidModelController::onSelectReferenceFluid(QObject* sender)
{
    if (!mTables.hasSelectedFluid())
        return;
    CBarPlotView& chart = *mControls->barPlotView;
    auto* box = qobject_cast<QAbstractButton*>(sender);
    if (box && box->isChecked()) {
        const auto [labels, values] = compositionOf(mTables.selectedFluid());
        chart.setReferenceLabels(labels, values);
    } else {
        chart.setReferenceLabels({}, {});
    }
    mTables.reloadFluids();
    chart.update();
}

// --- Saturation point

SaturationKind FluidModelController::selectedSaturationKind() const
{
    return checkedSaturationKind(*mControls->satRadio);
}

void FluidModelController::onChangeSaturationTemperature(QLineEdit* field)
{
    if (!mTables.hasSelectedFluid())
        return;
    const std::optional<double> typed = takeFieldNumber(*field);
    if (!typed) {  // refused, after the alert: the fields show the record again
        refreshFluids();
        return;
    }
    const double celsius = field == mControls->tsatEditField0 ? *typed : units::celsiusOfFahrenheit(*typed);
    FluidRecord fluid = mTables.selectedFluid();
    mTables.setFluid(fluid, celsius, fluidkey::tsat);
}

void FluidModelController::onChangeSaturationPhase()
{
    if (!mTables.hasSelectedFluid())
        return;
    mTables.selectedFluid().setValue(fluidkey::satPhase, code_number(selectedSaturationKind()));
    calculateGORAPI();
    mChanges.markChanged();
}

void FluidModelController::onSpinTsat(QObject* sender)
{
    const Controls& c = *mControls;
    double celsius = c.spinTsat0->value();
    if (sender == c.spinTsat1)
        celsius = units::celsiusOfFahrenheit(c.spinTsat1->value());
    setDoubleValue2(*c.tsatEditField0, celsius);
    setDoubleValue2(*c.tsatEditField1, units::fahrenheitOfCelsius(celsius));
    if (!mTables.hasSelectedFluid())
        return;
    FluidRecord fluid = mTables.selectedFluid();
    mTables.setFluid(fluid, celsius, fluidkey::tsat);  // marks the document changed
    calculateGORAPI();
}

// --- Stock-tank properties and saturation pressure

void FluidModelController::clearStockTankFields()
{
    const Controls& c = *mControls;
    for (QLineEdit* field : {c.gorEditField, c.apiEditField, c.apcEditField})
        field->clear();
}

void FluidModelController::showStockTank(FluidRecord& fluid, const StockTankResult& result)
{
    clearStockTankFields();  // what this tank has no value for shows nothing, never another fluid's
    storeStockTank(fluid, result);
    const Controls& c = *mControls;
    if (result.state == StockTankState::TwoPhases) {
        showNumber(*c.gorEditField, result.gor, NumberFormat::Decimals2);
        if (!(result.apiGravity(ApiMethod::untranslatedEos) > kApiDisplayLimit)) {
            showNumber(*c.apiEditField, result.apiGravity(ApiMethod::untranslatedEos), NumberFormat::Decimals2);
            showNumber(*c.apcEditField, result.apiGravity(ApiMethod::tovikDorvaneTranslation), NumberFormat::Decimals2);
        }
    }
    // The record keeps the phase of a one-phase tank in place of its gravities: the box shows
    // that word, as the fluids table and the report do.
    if (const QString tank = singlePhaseStockTank(fluid); !tank.isEmpty())
        for (QLineEdit* field : {c.gorEditField, c.apiEditField, c.apcEditField})
            field->setText(tank);
}

void FluidModelController::clearStockTankBox()
{
    const Controls& c = *mControls;
    clearStockTankFields();
    for (QLineEdit* field : {c.c7plusEditField, c.mwC7plusEditField, c.sgC7plusEditField, c.psatEditField0,
                             c.psatEditField1})
        field->clear();
}

void FluidModelController::recalculateResultsOf(FluidRecord& fluid)
{
    if (mTables.hasSingleFluidSelected() && mTables.selectedFluid().identity() == fluid.identity()) {
        calculateGORAPI();
        return;
    }
    if (moleSumOf(fluid) == 0) {
        storeStockTank(fluid, StockTankResult{});  // nothing to flash
    } else if (moleSumAlert(fluid)) {
        removeStockTankResults(fluid);
    } else {
        std::unique_ptr<StockTankCalculation> calculation =
            mStockTank(stockTankInterfaceType(fluid), getEOSCode(fluid.value(fluidkey::eos)), fluid);
        QProgressDialog progress(tr("Calculating the stock tank…"), tr("Cancel"), 0, 1, window());
        progress.setObjectName(QStringLiteral("stockTankProgress"));
        const StockTankResult result = calculation->calculateGOR(progressOf(progress));
        if (result.stopped) {
            removeStockTankResults(fluid);  // none rather than results of the fluid as it was
        } else {
            storeHeavyEnd(fluid, result);
            storeStockTank(fluid, result);
            if (fluid.contains(fluidkey::tsat)) {
                const double celsius = fluid.doubleValue(fluidkey::tsat);
                const SaturationKind kind = fluid.contains(fluidkey::satPhase)
                                                ? saturationKindFromNumber(fluid.intValue(fluidkey::satPhase))
                                                : SaturationKind::bubblePoint;
                storeSaturation(fluid, celsius, kind, calculation->calculateSaturation(celsius, kind));
            }
        }
    }
    mTables.reloadFluids();
}

void FluidModelController::calculateGORAPI()
{
    if (!mTables.hasSelectedFluid() || mTables.fluids().isEmpty())
        return;
    FluidRecord fluid = mTables.selectedFluid();
    calculateStockTankOf(fluid);
    // The fluids table shows the stock tank just written into the record, whatever changed it.
    mTables.reloadFluids();
}

// The field's temperature; while it shows the stored one, rounded (220 °F is 104.44 °C there),
// the stored one with every digit. Text the field's rule refuses was refused by the edit that
// typed it, which alerted: every other path (a fluid, a model, a phase chosen) calculates
// silently at the stored temperature.
std::optional<double> FluidModelController::saturationTemperatureOf(const FluidRecord& fluid) const
{
    const std::optional<double> stored =
        fluid.contains(fluidkey::tsat) ? std::optional(fluid.doubleValue(fluidkey::tsat)) : std::nullopt;
    const QLineEdit& field = *mControls->tsatEditField0;
    if (stored && field.text() == localeNumberText(shownNumber(*stored, NumberFormat::Decimals2)))
        return stored;
    const std::optional<double> typed = fieldNumber(field);
    return typed ? typed : stored;
}

void FluidModelController::calculateStockTankOf(FluidRecord& fluid)
{
    const Controls& c = *mControls;
    const double sum = mTables.selectedMoleSum();
    c.tankBox->setTitle(kStockTankTitle);
    c.tankBox->setToolTip({});
    mTables.showMcCainType(getMcCainFluidType(fluid));
    updatePlotView();

    if (sum == 0) {  // nothing to flash
        showStockTank(fluid, StockTankResult{});
        for (QLineEdit* field : {c.c7plusEditField, c.mwC7plusEditField, c.sgC7plusEditField, c.psatEditField0,
                                 c.psatEditField1})
            field->clear();
        mTables.details().showMoleSum(sum);
        return;
    }
    if (const std::optional<QString> alert = moleSumAlert(fluid)) {
        showUncalculatedComposition(fluid, *alert);
        return;
    }
    std::unique_ptr<StockTankCalculation> calculation =
        mStockTank(stockTankInterfaceType(fluid), getEOSCode(fluid.value(fluidkey::eos)), fluid);
    QProgressDialog progress(tr("Calculating the stock tank…"), tr("Cancel"), 0, 1, window());
    progress.setObjectName(QStringLiteral("stockTankProgress"));
    const StockTankResult result = calculation->calculateGOR(progressOf(progress));
    if (result.stopped)
        return;  // the user's choice: the fluid stays as it was
    storeHeavyEnd(fluid, result);
    showNumber(*c.c7plusEditField, result.c7plus, NumberFormat::Decimals2);
    showNumber(*c.mwC7plusEditField, result.mwC7plus, NumberFormat::Decimals2);
    showNumber(*c.sgC7plusEditField, result.sgC7plus, NumberFormat::Decimals2);
    showStockTank(fluid, result);
    if (const std::optional<QString> why = oilDenserThanWaterReason(result)) {
        c.tankBox->setTitle(tr("%1: an oil denser than water").arg(kStockTankTitle));
        c.tankBox->setToolTip(*why);
    }
    mTables.reloadFluids();  // the table's GOR, API and C7+ columns fit their new numbers

    const std::optional<double> saturationCelsius = saturationTemperatureOf(fluid);
    if (!saturationCelsius) {  // nothing accepted to calculate at: the record keeps its saturation point
        mTables.details().showMoleSum(sum);
        return;
    }
    const double celsius = *saturationCelsius;
    const SaturationKind kind = selectedSaturationKind();
    const Outcome<double> saturation = calculation->calculateSaturation(celsius, kind);
    storeSaturation(fluid, celsius, kind, saturation);
    if (saturation) {
        showNumber(*c.psatEditField0, saturation.value(), NumberFormat::Decimals2);
        showNumber(*c.psatEditField1, units::psiaOfBar(saturation.value()), NumberFormat::Decimals2);
    } else {  // the calculation logged why
        for (QLineEdit* field : {c.psatEditField0, c.psatEditField1})
            field->setText(kSaturationNotFoundText);
    }
    mTables.details().showMoleSum(sum);
}

// A composition whose mole percents are far from 100 is not calculated as it stands: its
// record keeps no result and the stock-tank box says why until the user normalises it.
void FluidModelController::showUncalculatedComposition(FluidRecord& fluid, const QString& alert)
{
    const Controls& c = *mControls;
    removeStockTankResults(fluid);
    clearStockTankBox();
    c.tankBox->setTitle(tr("%1: not calculated, normalise first").arg(kStockTankTitle));
    c.tankBox->setToolTip(alert);
    mTables.details().showMoleSum(moleSumOf(fluid), alert);
}

// --- Printing

void FluidModelController::drawPrintout(QPainter& painter)
{
    auto* pages = dynamic_cast<QPagedPaintDevice*>(painter.device());
    if (!pages)
        return;
    QString html = QStringLiteral("<h3>%1</h3>").arg(tr("Fluids")) + htmlTableOf(*fluidsView()->model());
    if (hasSelectedFluid())
        html += QStringLiteral("<h3>%1</h3>")
                    .arg(tr("Components of \u201c%1\u201d").arg(selectedFluid().stringValue(fluidkey::name)).toHtmlEscaped()) +
                htmlTableOf(*componentsView()->model());
    QTextDocument printout;
    printout.documentLayout()->setPaintDevice(pages);  // laid out in the printer's pixels and font metrics
    printout.setDocumentMargin(0);
    printout.setDefaultFont(window()->font());
    const qreal margin = kPrintMarginInches * pages->logicalDpiX();
    printout.setPageSize(QSizeF(pages->width() - 2 * margin, pages->height() - 2 * margin));
    printout.setHtml(html);
    painter.save();
    painter.translate(margin, margin);
    paintPages(printout, painter, *pages);
    painter.restore();
}

// --- Installation

namespace {

class FluidModelControllerFactory : public FluidModelEditorFactory
{
public:
    std::unique_ptr<WindowController> makeFluidModelController() override
    {
        return std::make_unique<FluidModelController>();
    }
};

}  // namespace

void installFluidModelEditor()
{
    static FluidModelControllerFactory factory;
    FluidModelEditorFactory::install(&factory);
}

}  // namespace quorvel
