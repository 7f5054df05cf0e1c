/*
 * Shows a panel where a flash temperature and pressure are typed, flashes the selected fluid
 * there, and inserts the resulting liquid, vapour or both into the editor's fluid list right after
 * the selected fluid. Each condition is held as an optional number beside the unit code it is in.
 * The line edits, the steppers and the unit combos all update that pair, and getFlashTemperature
 * and getFlashPressure only convert it when a flash runs. onClickFlash seeds the fields from the
 * editor's saturation point and begins the sheet. Each result button re-reads the fields, flashes
 * through a CalculationInterface, names the new phases apart from the existing fluids, hands them
 * to the editor and ends the sheet.
 */
#include "editor/FlashSheet.h"

#include "app/CalculationLog.h"
#include "calc/CalculationInterface.h"
#include "calc/QuantityRules.h"
#include "editor/FluidModelController.h"
#include "editor/SheetUnits.h"
#include "platform/AlertService.h"
#include "platform/Document.h"
#include "widgets/FieldRules.h"
#include "widgets/NumberFields.h"
#include "widgets/ToolTips.h"
#include "widgets/ValueStepper.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quorvel {

namespace {

// The steppers' bounds stay the same whichever unit the combo shows: ±10000 for temperature, and 0
// to 1e7 for pressure.
constexpr double kStepperTemperatureLimit = 10000;
constexpr double kStepperPressureLimit = 1e7;

const QString kFlashOnePhase = QStringLiteral(
    "The fluid is one phase at the given temperature and pressure: there is no liquid and vapour to add; "
    "no fluid was added.");
const QString kFlashFailed = QStringLiteral(
    "The flash did not converge at the given temperature and pressure: whether the fluid splits there is "
    "not known; no fluid was added.");

// The message of a flash that gave no two phases.
const QString& flashMessage(const Oil::FlashResult& flash)
{
    // Only a result reporting one phase gets the one-phase message; every other result without two
    // phases is reported as not converged.
    return flash.onePhase() ? kFlashOnePhase : kFlashFailed;
}

const QString kLiquidName = QStringLiteral("Flash liquid");
const QString kVapourName = QStringLiteral("Flash vapour");

// The interface that calculates a fluid: the alpha-beta model's own, or a component list's
// on the fluid's equation of state.
FluidType interfaceTypeOf(const FluidRecord& fluid)
{
    // Every fluid type other than alpha-beta is calculated through the component-list interface.
    return fluidTypeOf(fluid) == FluidType::alphaBeta ? FluidType::alphaBeta : FluidType::componentList;
}

// A phase flashed from the fluid: named apart from every fluid of the list, and calculated
// afterwards with the equation of state that flashed it, where the fluid names it.
void describePhase(FluidRecord& phase, const QString& name, const FluidRecord& flashed, const Array& fluids)
{
    // The name is made unique against the list passed in. Where the liquid is already in that list
    // when the vapour is named, the two phases cannot share a name.
    phase.setValue(fluidkey::name, uniqueName(name, fluidNames(fluids)));
    // A phase of an alpha-beta fluid gets only its name.
    if (interfaceTypeOf(flashed) != FluidType::componentList)
        return;
    if (flashed.contains(fluidkey::eos))
        phase.setValue(fluidkey::eos, flashed.value(fluidkey::eos));
    // The phases are made of the fluid's components: they keep its typed interaction coefficients.
    if (flashed.contains(fluidkey::kij))
        phase.setValue(fluidkey::kij, flashed.arrayValue(fluidkey::kij).deepCopy());
    // The engine holds boiling points of its own for the species it knows: each phase keeps
    // the one of the fluid's component, and where each property came from.
    const Array sources = flashed.arrayValue(fluidkey::components);
    const Array components = phase.arrayValue(fluidkey::components);
    // Components are paired by position up to the shorter list, and a pair whose names differ is
    // skipped. For example, with the phase holding N2, C1 and the fluid holding C1, N2, neither
    // pair matches and no boiling point or source is copied.
    for (qsizetype i = 0; i < components.size() && i < sources.size(); ++i) {
        const Dictionary source = sources.at(i).toDictionary();
        Dictionary component = components.at(i).toDictionary();
        if (source.stringValue(componentkey::name) != component.stringValue(componentkey::name))
            continue;
        if (source.contains(componentkey::tb))
            component.setValue(componentkey::tb, source.value(componentkey::tb));
        if (source.contains(componentkey::sources))
            component.setValue(componentkey::sources, source.dictionaryValue(componentkey::sources).copy());
    }
}

}  // namespace

// The window parents this object. makePanel must run before connectActions, because connectActions
// finds the buttons by the object names makePanel gives them.
FlashSheet::FlashSheet(FluidModelController& editor, QWidget* window) : QObject(window), mEditor(editor)
{
    makePanel(window);
    connectActions();
}

namespace {

constexpr NamedToolTip kFlashToolTips[]{
    {"mFlashTUnit", QT_TR_NOOP("The unit the flash temperature is typed in")},
    {"mFlashPUnit", QT_TR_NOOP("The unit the flash pressure is typed in")},
    {"mFlashLiquidButton", QT_TR_NOOP("Flash the selected fluid and add its liquid after it as a new fluid")},
    {"mFlashVapourButton", QT_TR_NOOP("Flash the selected fluid and add its vapour after it as a new fluid")},
    {"mFlashLiquidVapourButton", QT_TR_NOOP("Flash the selected fluid and add its liquid and its vapour after it "
                                            "as two new fluids")},
};

}  // namespace

void FlashSheet::makePanel(QWidget* window)
{
    mFlashPanel = new EditorSheet(window);
    mFlashPanel->setObjectName("mFlashPanel");
    mFlashPanel->setWindowTitle(tr("Flash"));
    auto makeStepper = [this](const QString& outlet, double minimum, double maximum) {
        auto* stepper = new ValueStepper(mFlashPanel);
        stepper->setObjectName(outlet);
        stepper->setMinimum(minimum);
        stepper->setMaximum(maximum);
        stepper->setFixedWidth(18);
        return stepper;
    };
    mFlashT = new QLineEdit(mFlashPanel);
    mFlashT->setObjectName("mFlashT");
    mFlashP = new QLineEdit(mFlashPanel);
    mFlashP->setObjectName("mFlashP");
    mSpinFlashT = makeStepper("mSpinFlashT", -kStepperTemperatureLimit, kStepperTemperatureLimit);
    mSpinFlashP = makeStepper("mSpinFlashP", 0, kStepperPressureLimit);
    mFlashTUnit = new QComboBox(mFlashPanel);
    mFlashTUnit->setObjectName("mFlashTUnit");
    addTemperatureUnitItems(*mFlashTUnit);
    mFlashPUnit = new QComboBox(mFlashPanel);
    mFlashPUnit->setObjectName("mFlashPUnit");
    addPressureUnitItems(*mFlashPUnit);
    setTemperatureRule(*mFlashT, *mFlashTUnit);
    setPressureRule(*mFlashP, *mFlashPUnit);
    mSpinFlashT->keepToRuleOf(*mFlashT);
    mSpinFlashP->keepToRuleOf(*mFlashP);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Temperature"), mFlashPanel), 0, 0);
    grid->addWidget(mFlashT, 0, 1);
    grid->addWidget(mSpinFlashT, 0, 2);
    grid->addWidget(mFlashTUnit, 0, 3);
    grid->addWidget(new QLabel(tr("Pressure"), mFlashPanel), 1, 0);
    grid->addWidget(mFlashP, 1, 1);
    grid->addWidget(mSpinFlashP, 1, 2);
    grid->addWidget(mFlashPUnit, 1, 3);

    auto* buttons = new QHBoxLayout;
    const QList<std::pair<QString, QString>> titles{{"mFlashCloseButton", tr("Close")},
                                                    {"mFlashLiquidButton", tr("Liquid")},
                                                    {"mFlashVapourButton", tr("Vapour")},
                                                    {"mFlashLiquidVapourButton", tr("Liquid and vapour")}};
    // These object names are what connectActions and kFlashToolTips look up, so renaming one here
    // silently drops its handler or tooltip.
    for (const auto& [outlet, title] : titles) {
        auto* button = new QPushButton(title, mFlashPanel);
        button->setObjectName(outlet);
        // Turning off auto-default keeps Return in a field from pressing one of these buttons.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto* column = new QVBoxLayout(mFlashPanel);
    column->addWidget(new QLabel(tr("Flash the selected fluid and add the phases after it."), mFlashPanel));
    column->addLayout(grid);
    column->addLayout(buttons);
    (void)setToolTips(*mFlashPanel, kFlashToolTips);
}

void FlashSheet::connectActions()
{
    connect(mSpinFlashT, &ValueStepper::stepped, this, &FlashSheet::onSpinFlashT);
    connect(mSpinFlashP, &ValueStepper::stepped, this, &FlashSheet::onSpinFlashP);
    connect(mFlashT, &QLineEdit::editingFinished, this, &FlashSheet::onChangeFlashT);
    connect(mFlashP, &QLineEdit::editingFinished, this, &FlashSheet::onChangeFlashP);
    connect(mFlashTUnit, &QComboBox::activated, this, &FlashSheet::onChangeFlashTUnit);
    connect(mFlashPUnit, &QComboBox::activated, this, &FlashSheet::onChangeFlashPUnit);
    const QList<std::pair<const char*, void (FlashSheet::*)()>> buttons{
        {"mFlashCloseButton", &FlashSheet::onCloseFlashPanel},
        {"mFlashLiquidButton", &FlashSheet::onGetFlashedLiquid},
        {"mFlashVapourButton", &FlashSheet::onGetFlashedVapour},
        {"mFlashLiquidVapourButton", &FlashSheet::onGetFlashedLiquidVapour}};
    // findChild yields null for a name that is not on the panel, and that button would then have
    // no handler.
    for (const auto& [outlet, action] : buttons)
        connect(mFlashPanel->findChild<QPushButton*>(outlet), &QPushButton::clicked, this, action);
}

// --- Opening and the fields

void FlashSheet::onClickFlash()
{
    // With no fluid selected the click does nothing and shows no alert.
    if (!mEditor.hasSelectedFluid())
        return;
    // The saturation point as the editor's fields show it: a refused temperature opens no sheet
    // (after its rule's alert), and a pressure not found leaves the sheet's empty, to be typed.
    const std::optional<double> tsat = takeFieldNumber(*mEditor.control<QLineEdit>("mTsatEditField0"));
    // Only the temperature must be accepted by its rule. The pressure may come back empty and then
    // leaves the sheet's pressure field blank.
    if (!tsat)
        return;
    mFlashTValue = tsat;
    mFlashPValue = fieldNumber(*mEditor.control<QLineEdit>("mPsatEditField0"));
    // An empty value blanks its field but leaves the stepper where it was; the stepper only moves
    // when a value is present.
    for (const auto& [field, stepper, value] :
         {std::tuple{mFlashT, mSpinFlashT, mFlashTValue}, {mFlashP, mSpinFlashP, mFlashPValue}}) {
        showHeldValue(*field, value);
        if (value)
            stepper->setValue(*value);
    }
    // Each opening resets the unit codes together with the combos, so the seeded values are read
    // as °C and bar and a later unit change converts from the unit actually shown.
    mFlashTUnitCode = TemperatureUnit::celsius;
    mFlashPUnitCode = PressureUnit::bar;
    selectUnit(*mFlashTUnit, TemperatureUnit::celsius);
    selectUnit(*mFlashPUnit, PressureUnit::bar);
    mEditor.beginSheet(*mFlashPanel);
}

void FlashSheet::onSpinFlashT()
{
    // The stepper drives the held value, and the field is redrawn from it so the two agree.
    mFlashTValue = mSpinFlashT->value();
    showHeldValue(*mFlashT, mFlashTValue);
}

void FlashSheet::onSpinFlashP()
{
    mFlashPValue = mSpinFlashP->value();
    showHeldValue(*mFlashP, mFlashPValue);
}

void FlashSheet::onChangeFlashT()
{
    // The stepper follows only when the field's rule accepted the edit; a refused edit leaves the
    // stepper unchanged.
    if (takeEditedNumber(*mFlashT, mFlashTValue))
        mSpinFlashT->setValue(*mFlashTValue);
}

void FlashSheet::onChangeFlashP()
{
    if (takeEditedNumber(*mFlashP, mFlashPValue))
        mSpinFlashP->setValue(*mFlashPValue);
}

void FlashSheet::onChangeFlashTUnit()
{
    convertTemperature(mFlashTValue, mFlashTUnitCode, *mFlashT, *mFlashTUnit);
}

void FlashSheet::onChangeFlashPUnit()
{
    convertPressure(mFlashPValue, mFlashPUnitCode, *mFlashP, *mFlashPUnit);
}

Temperature FlashSheet::getFlashTemperature() const
{
    // std::optional::value throws when the field is empty, so this may only be called after
    // takeConditions has succeeded.
    return temperatureOf(mFlashTValue.value(), mFlashTUnitCode);
}

Pressure FlashSheet::getFlashPressure() const
{
    return pressureOf(mFlashPValue.value(), mFlashPUnitCode);
}

// --- The flash

// The temperature and pressure as typed, each taken by its field's rule; false, after the
// alert, when a field is empty or its rule refuses it.
bool FlashSheet::takeConditions()
{
    // Temperature is checked first and stored before pressure is read. A refused pressure
    // therefore still leaves the newly typed temperature held, and stops with false.
    for (const auto& [field, value] : {std::pair{mFlashT, &mFlashTValue}, {mFlashP, &mFlashPValue}}) {
        const std::optional<double> typed = takeFieldNumber(*field);
        if (!typed)
            return false;
        *value = typed;
    }
    return true;
}

Oil::FlashResult FlashSheet::calculateFlash(std::optional<FluidRecord> liquid, std::optional<FluidRecord> vapour)
{
    // Without a selected fluid or with an empty list, a default-built result is returned and no
    // calculation is made.
    if (!mEditor.hasSelectedFluid() || mEditor.fluids().isEmpty())
        return {};  // no answer
    const FluidRecord fluid = mEditor.selectedFluid();
    // The equation-of-state code comes from the fluid's own eos key, and the calculation writes to
    // the shared calculation log.
    CalculationInterface calculation(interfaceTypeOf(fluid), getEOSCode(fluid.value(fluidkey::eos)), calculationLog());
    if (!calculation.setModelFluid(fluidTypeOf(fluid), fluid))
        return {};  // no answer: the log says why
    return calculation.calculateFlash(getFlashTemperature(), getFlashPressure(), liquid, vapour);
}

// Results go after the selected fluid, or at the end without one.
int FlashSheet::insertionRow() const
{
    // For example, with row 2 selected the new fluid goes to row 3; with no selection (−1) and 5
    // fluids, it goes to row 5, the end.
    const int row = mEditor.selectedFluidRow();
    return row >= 0 ? row + 1 : mEditor.fluids().size();
}

void FlashSheet::onGetFlashedLiquidVapour()
{
    if (!takeConditions())
        return;
    FluidRecord liquid;
    FluidRecord vapour;
    // The insertion row is taken before the flash runs.
    const int row = insertionRow();
    if (const Oil::FlashResult flash = calculateFlash(liquid, vapour); !flash.twoPhases()) {
        showAlert(flashMessage(flash));
    } else {
        // The liquid goes to row and the vapour to row + 1; for example, with row 3 the liquid
        // lands at 3 and the vapour at 4. The liquid is inserted before the vapour is named, so
        // the vapour's name is made unique against it too.
        Array fluids = mEditor.fluids();
        describePhase(liquid, kLiquidName, mEditor.selectedFluid(), fluids);
        fluids.insert(row, liquid);
        describePhase(vapour, kVapourName, mEditor.selectedFluid(), fluids);
        fluids.insert(row + 1, vapour);
        mEditor.finishAddFluids({liquid, vapour});
    }
    // The sheet ends whether or not the flash split; only a refused field in takeConditions keeps
    // it open.
    mFlashPanel->endSheet();
}

void FlashSheet::addFlashedFluid(bool liquid)
{
    if (!takeConditions())
        return;
    FluidRecord phase;
    const int row = insertionRow();
    // The one record fills the liquid or vapour slot, and the other slot gets nullopt.
    const Oil::FlashResult flash = liquid ? calculateFlash(phase, std::nullopt) : calculateFlash(std::nullopt, phase);
    if (!flash.twoPhases()) {
        showAlert(flashMessage(flash));
    } else {
        describePhase(phase, liquid ? kLiquidName : kVapourName, mEditor.selectedFluid(), mEditor.fluids());
        // One phase goes in at the insertion row, and the editor is told that row with it.
        mEditor.fluids().insert(row, phase);
        mEditor.finishAddFluid(phase, row);
    }
    mFlashPanel->endSheet();
}

void FlashSheet::onGetFlashedVapour()
{
    addFlashedFluid(false);
}

void FlashSheet::onGetFlashedLiquid()
{
    addFlashedFluid(true);
}

void FlashSheet::onCloseFlashPanel()
{
    // Closing ends the sheet without flashing or changing the list.
    mFlashPanel->endSheet();
}

}  // namespace quorvel
