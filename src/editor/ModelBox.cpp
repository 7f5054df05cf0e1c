#include "editor/ModelBox.h"

#include "calc/CAlphaBetaModelInterface.h"
#include "calc/GammaModelInterface.h"
#include "calc/QuantityRules.h"
#include "editor/EditorChanges.h"
#include "editor/EditorControls.h"
#include "editor/FluidTableEditor.h"
#include "editor/ModelBoxControls.h"
#include "platform/AlertService.h"
#include "records/FluidRecordKeys.h"
#include "widgets/FieldRules.h"
#include "widgets/NumberFields.h"
#include "widgets/ValueStepper.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <optional>

namespace quorvel {

namespace {

const QString kConfirmModelChange =
    QStringLiteral("Do you confirm this model change ? This will erase the present component distribution.");

// What a model's stepper steps: a quantity, inside its rule, by an increment.
struct StepperRange
{
    InputQuantity quantity;
    double increment;
};
constexpr StepperRange kAlphaRange{InputQuantity::alpha, 0.01};
constexpr StepperRange kBetaRange{InputQuantity::beta, 0.01};
constexpr StepperRange kGammaShapeRange{InputQuantity::gammaShape, 0.1};
constexpr StepperRange kGammaScaleRange{InputQuantity::gammaScale, 1};
constexpr StepperRange kGammaDeltaRange{InputQuantity::gammaDelta, 1};

void setRange(ValueStepper& stepper, const StepperRange& steps)
{
    stepper.setRange(rangeOf(steps.quantity));
    stepper.setIncrement(steps.increment);
}

bool isGeneratedModel(FluidType type)
{
    return type == FluidType::alphaBeta || type == FluidType::carbonNumbers || type == FluidType::gamma;
}

// Defaults shown when the window opens.
constexpr double kDefaultDelta = 1;

}  // namespace

ModelBox::ModelBox(FluidTableEditor& tables, const EditorChanges& changes, Hooks hooks)
    : mTables(tables), mChanges(changes), mHooks(std::move(hooks)), mControls(std::make_unique<Controls>()),
      mAlphaBetaInterface(std::make_unique<CAlphaBetaModelInterface>())
{
}

ModelBox::~ModelBox() = default;

QGroupBox* ModelBox::makeBox(QWidget* parent)
{
    Controls& c = *mControls;
    auto* box = new QGroupBox(tr("Model"), parent);
    auto* grid = new QGridLayout(box);
    c.modelRadio = new QButtonGroup(box);
    c.modelRadio->setObjectName("mModelRadio");
    const QList<std::tuple<FluidType, QString, QString>> models{
        {FluidType::componentList, tr("User defined"),
         tr("The fluid is the list of components of the table, each with its own data")},
        {FluidType::alphaBeta, tr("Alpha-beta"),
         tr("The fluid is the alpha-beta model's (Montel, 1993): its composition follows from alpha, beta and the "
            "gases")},
        {FluidType::carbonNumbers, tr("Alpha-beta expanded"),
         tr("The alpha-beta model fluid written out as a list of carbon-number components")},
        {FluidType::gamma, tr("Gamma"),
         tr("The fluid's C7+ follows a gamma distribution (Behrenbruch and Dedigama, 2007) of alpha, beta and delta")}};
    for (int i = 0; i < models.size(); ++i) {
        const auto& [model, title, toolTip] = models[i];
        auto* cell = new QRadioButton(title, box);
        cell->setToolTip(toolTip);
        c.modelRadio->addButton(cell, code_number(model));
        grid->addWidget(cell, i / 2, (i % 2) * 3, 1, 3);
    }
    c.userDefinedRadio = qobject_cast<QRadioButton*>(modelCell(FluidType::componentList));
    c.userDefinedRadio->setObjectName("mUserDefinedRadio");
    c.alphaEditField = makeField(box, "mAlphaEditField");
    c.betaEditField = makeField(box, "mBetaEditField");
    c.deltaEditField = makeField(box, "mDeltaEditField");
    c.co2EditField = makeField(box, "mCO2EditField");
    c.n2EditField = makeField(box, "mN2EditField");
    c.h2sEditField = makeField(box, "mH2SEditField");
    c.spinAlpha = makeStepper(box, "mSpinAlpha", 0, 10, 0.01);
    c.spinBeta = makeStepper(box, "mSpinBeta", 0, 10, 0.01);
    c.spinDelta = makeStepper(box, "mSpinDelta", 1, 50, 1);
    setModelStepperRanges(FluidType::alphaBeta);
    setNumberRule(*c.deltaEditField, {InputQuantity::gammaDelta});
    setRange(*c.spinDelta, kGammaDeltaRange);
    setGasRules(*c.co2EditField, *c.n2EditField, *c.h2sEditField);
    const QList<std::tuple<QString, QWidget*, int, int>> cells{
        {tr("alpha"), withStepper(box, c.alphaEditField, c.spinAlpha), 2, 0},
        {tr("beta"), withStepper(box, c.betaEditField, c.spinBeta), 3, 0},
        {tr("delta"), withStepper(box, c.deltaEditField, c.spinDelta), 4, 0},
        {tr("CO2 %"), c.co2EditField, 2, 3},
        {tr("N2 %"), c.n2EditField, 3, 3},
        {tr("H2S %"), c.h2sEditField, 4, 3}};
    for (const auto& [label, widget, row, column] : cells) {
        grid->addWidget(new QLabel(label, box), row, column);
        grid->addWidget(widget, row, column + 1, 1, 2);
    }
    connectControls();
    return box;
}

void ModelBox::connectControls()
{
    const Controls& c = *mControls;
    connect(c.modelRadio, &QButtonGroup::idClicked, this, [this] { onChooseModel(); });
    for (QLineEdit* field : {c.alphaEditField, c.betaEditField, c.deltaEditField, c.co2EditField, c.n2EditField,
                             c.h2sEditField})
        onFieldEdited(field, this, [this, field] { updateModelDistribution(field); });
    for (ValueStepper* stepper : {c.spinAlpha, c.spinBeta, c.spinDelta})
        connect(stepper, &ValueStepper::stepped, this, [this, stepper] { updateModelDistribution(stepper); });
}

void ModelBox::finishControls()
{
    Controls& c = *mControls;
    for (QLineEdit* field : {c.alphaEditField, c.betaEditField, c.deltaEditField, c.co2EditField, c.n2EditField,
                             c.h2sEditField})
        field->setAlignment(Qt::AlignLeft);
    c.oldSelectedModelRadio = c.userDefinedRadio;
    setDoubleValue4(*c.alphaEditField, kDefaultAlpha);
    setDoubleValue4(*c.betaEditField, kDefaultBeta);
    setDoubleValue4(*c.deltaEditField, kDefaultDelta);
    for (QLineEdit* gas : c.gasFields())
        setDoubleValue3(*gas, 0);
}

bool ModelBox::isUserDefined() const
{
    return mControls->userDefinedRadio->isChecked();
}

void ModelBox::setModelStepperRanges(FluidType type)
{
    const Controls& c = *mControls;
    const bool gamma = type == FluidType::gamma;
    const StepperRange& alpha = gamma ? kGammaShapeRange : kAlphaRange;
    const StepperRange& beta = gamma ? kGammaScaleRange : kBetaRange;
    setRange(*c.spinAlpha, alpha);
    setRange(*c.spinBeta, beta);
    setNumberRule(*c.alphaEditField, {alpha.quantity});
    setNumberRule(*c.betaEditField, {beta.quantity});
    if (gamma)
        setRange(*c.spinDelta, kGammaDeltaRange);
}

// The alpha, beta and gas fields, and the delta field when asked.
void ModelBox::enableParameterFields(bool enabled, bool delta)
{
    const Controls& c = *mControls;
    for (QLineEdit* field : {c.alphaEditField, c.betaEditField, c.co2EditField, c.n2EditField, c.h2sEditField})
        field->setEnabled(enabled);
    // Only a gamma fluid keeps a delta: for any other the field would take typing and keep none.
    c.deltaEditField->setEnabled(enabled && delta);
}

FluidType ModelBox::checkedModel() const { return fluidTypeFromNumber(mControls->modelRadio->checkedId()); }

QAbstractButton* ModelBox::modelCell(FluidType type) const { return mControls->modelRadio->button(code_number(type)); }

void ModelBox::showModelOf(const FluidRecord& fluid)
{
    const FluidType type = fluidTypeOf(fluid);
    if (QAbstractButton* cell = modelCell(type))
        cell->setChecked(true);
    updateModelBoxView(type, fluid);
}

void ModelBox::updateModelBoxView(FluidType type, const FluidRecord& fluid)
{
    if (type != FluidType::componentList && !isGeneratedModel(type))
        return;
    Controls& c = *mControls;
    // The question before a model change compares with the model in force for this fluid.
    if (auto* cell = qobject_cast<QRadioButton*>(modelCell(type)))
        c.oldSelectedModelRadio = cell;
    if (type == FluidType::componentList) {
        mTables.enableComponentEditing(true);
        mHooks.enableAlphaBetaFitting(true);
        enableParameterFields(false, true);
        setDoubleValue4(*c.alphaEditField, 0);
        setDoubleValue4(*c.betaEditField, 0);
        for (QLineEdit* gas : c.gasFields())
            setDoubleValue3(*gas, 0);
        setDoubleValue2(*c.deltaEditField, 0);
        return;
    }
    mTables.enableComponentEditing(false);
    const bool gamma = type == FluidType::gamma;
    mHooks.enableAlphaBetaFitting(gamma);
    enableParameterFields(true, gamma);
    setDoubleValue4(*c.alphaEditField, fluid.doubleValue(fluidkey::alpha));
    setDoubleValue4(*c.betaEditField, fluid.doubleValue(fluidkey::beta));
    setDoubleValue3(*c.co2EditField, fluid.doubleValue(fluidkey::CO2) * 100);
    setDoubleValue3(*c.n2EditField, fluid.doubleValue(fluidkey::N2) * 100);
    setDoubleValue3(*c.h2sEditField, fluid.doubleValue(fluidkey::H2S) * 100);
    c.spinAlpha->setValue(fluid.doubleValue(fluidkey::alpha));
    c.spinBeta->setValue(fluid.doubleValue(fluidkey::beta));
    if (gamma) {
        c.deltaEditField->setText(fluid.stringValue(fluidkey::delta));
        c.spinDelta->setValue(fluid.intValue(fluidkey::delta));
    }
    setModelStepperRanges(type);
}

void ModelBox::onChooseModel()
{
    if (!mTables.hasSelectedFluid())
        return;
    Controls& c = *mControls;
    FluidRecord fluid = mTables.selectedFluid();
    auto* selected = qobject_cast<QRadioButton*>(c.modelRadio->checkedButton());
    const FluidType tag = checkedModel();
    if (isGeneratedModel(tag)) {
        if (selected != c.oldSelectedModelRadio
            && confirm(QString(), kConfirmModelChange, tr("OK"), tr("Cancel"), QString(), AlertResponse::Alternate)
                   != AlertResponse::Default) {
            // Only the cell goes back: running its action would rebuild the fluid from the box's defaults.
            if (c.oldSelectedModelRadio)
                c.oldSelectedModelRadio->setChecked(true);
            return;
        }
        mTables.enableComponentEditing(false);
        enableParameterFields(true, tag == FluidType::gamma);
        c.oldSelectedModelRadio = selected;
        fluid.setValue(fluidkey::fluidType, code_number(tag));
        if (tag == FluidType::alphaBeta)
            generateAlphaBetaFluid();
        else if (tag == FluidType::carbonNumbers)
            generateAlphaBetaFluidEx();
        else
            generateGammaFluid();
        mChanges.markChanged();
    } else if (tag == FluidType::componentList) {
        mTables.enableComponentEditing(true);
        enableParameterFields(false, true);
        c.oldSelectedModelRadio = c.userDefinedRadio;
        fluid.setValue(fluidkey::fluidType, code_number(FluidType::componentList));
        mTables.reloadFluids();  // the fluid's Type cell shows the new model at once
        mChanges.markChanged();
    }
}

// Whether the parameters in the box, with the sender's new value, suit the model in force;
// otherwise says why and shows the parameters the fluid was last built from again.
bool ModelBox::acceptModelParameter(QObject* sender)
{
    const FluidType type = checkedModel();
    if (!isGeneratedModel(type))
        return true;
    std::optional<QString> refusal = parameterFieldsAlert(sender);
    if (!refusal && type != FluidType::gamma)
        refusal = compositionAlert(sender);
    if (!refusal)
        return true;
    showAlert(*refusal);
    if (mTables.hasSelectedFluid())
        updateModelBoxView(type, mTables.selectedFluid());
    return false;
}

// The alert refusing a parameter field by its rule, the one the user changed named first; a
// stepped value is not in its field yet, and a stepper stays inside the rule. The delta field
// counts while it takes typing: always with the gamma model, and as a gamma fluid left it.
std::optional<QString> ModelBox::parameterFieldsAlert(QObject* sender) const
{
    const Controls& c = *mControls;
    QList<std::pair<QLineEdit*, ValueStepper*>> parameters{
        {c.alphaEditField, c.spinAlpha}, {c.betaEditField, c.spinBeta}, {c.co2EditField, nullptr},
        {c.n2EditField, nullptr}, {c.h2sEditField, nullptr}};
    if (c.deltaEditField->isEnabled())
        parameters.insert(2, {c.deltaEditField, c.spinDelta});
    const auto changed = std::ranges::find_if(parameters, [sender](const auto& p) { return p.first == sender; });
    if (changed != parameters.end())
        std::rotate(parameters.begin(), changed, changed + 1);
    for (const auto& [field, stepper] : parameters)
        if (stepper != sender)
            if (std::optional<QString> alert = requiredFieldAlert(*field))
                return alert;
    return std::nullopt;
}

// The alert refusing alpha and beta, each within its rule already, where the model finds no
// sound composition with the gases of the box, or, for the alpha-beta model fluid, no oil.
std::optional<QString> ModelBox::compositionAlert(QObject* sender) const
{
    const Controls& c = *mControls;
    const auto valueOf = [sender](const QLineEdit* field, const ValueStepper* stepper) {
        return sender == stepper ? std::optional(stepper->value()) : fieldNumber(*field);
    };
    const std::optional<double> typedAlpha = valueOf(c.alphaEditField, c.spinAlpha);
    const std::optional<double> typedBeta = valueOf(c.betaEditField, c.spinBeta);
    const std::optional<double> CO2 = fieldNumber(*c.co2EditField), N2 = fieldNumber(*c.n2EditField),
                                H2S = fieldNumber(*c.h2sEditField);
    if (!typedAlpha || !typedBeta || !CO2 || !N2 || !H2S)
        return std::nullopt;  // a field's own rule refuses its text and says so
    const double alpha = *typedAlpha, beta = *typedBeta;
    const InputQuantity typed = sender == c.betaEditField || sender == c.spinBeta ? InputQuantity::beta : InputQuantity::alpha;
    const Done composed = mAlphaBetaInterface->calculateComposition(alpha, beta, *CO2 / 100, *N2 / 100, *H2S / 100);
    if (!composed)
        return quantityRefusal(typed, composed.refusal().sentence);
    return checkedModel() == FluidType::alphaBeta ? alphaBetaOilAlert(typed, alpha, beta, *CO2, *N2, *H2S)
                                                  : std::nullopt;
}

void ModelBox::updateModelDistribution(QObject* sender)
{
    if (!acceptModelParameter(sender))
        return;
    const FluidType type = checkedModel();
    if (isGeneratedModel(type)) {
        syncFieldsAndSteppers(type, sender);
        if (type == FluidType::alphaBeta)
            updateAlphaBetaDistribution();
        else if (type == FluidType::carbonNumbers)
            updateAlphaBetaExDistribution();
        else
            updateGammaDistribution();
    }
    mHooks.compositionChanged();
    mHooks.updatePlotView();
    mChanges.markChanged();
}

// Fields and steppers in step with the one the user changed.
void ModelBox::syncFieldsAndSteppers(FluidType type, QObject* sender)
{
    const Controls& c = *mControls;
    const auto follow = [](ValueStepper& stepper, const QLineEdit& field) {
        if (const std::optional<double> typed = fieldNumber(field))
            stepper.setValue(*typed);
    };
    if (sender == c.alphaEditField)
        follow(*c.spinAlpha, *c.alphaEditField);
    else if (sender == c.betaEditField)
        follow(*c.spinBeta, *c.betaEditField);
    else if (sender == c.spinAlpha)
        setDoubleValue4(*c.alphaEditField, c.spinAlpha->value());
    else if (sender == c.spinBeta)
        setDoubleValue4(*c.betaEditField, c.spinBeta->value());
    else if (type == FluidType::gamma && sender == c.deltaEditField)
        follow(*c.spinDelta, *c.deltaEditField);
    else if (type == FluidType::gamma && sender == c.spinDelta)
        setDoubleValue0(*c.deltaEditField, c.spinDelta->value());
}

std::optional<ModelParameters> ModelBox::Controls::typedParameters(bool withDelta) const
{
    const std::optional<double> alpha = fieldNumber(*alphaEditField), beta = fieldNumber(*betaEditField);
    const std::optional<double> delta = withDelta ? fieldNumber(*deltaEditField) : 0.0;
    const std::optional<double> CO2 = fieldNumber(*co2EditField), N2 = fieldNumber(*n2EditField),
                                H2S = fieldNumber(*h2sEditField);
    if (!alpha || !beta || !delta || !CO2 || !N2 || !H2S)
        return std::nullopt;
    return ModelParameters{*alpha, *beta, *CO2 * 0.01, *N2 * 0.01, *H2S * 0.01, static_cast<int>(*delta)};
}

// The model fluid's new list in the components table.
void ModelBox::showNewComponents()
{
    mTables.reloadComponents();
    mTables.refreshComponents();
}

}  // namespace quorvel
