/*
 * Lists the attached document's phase envelopes and offers the fluid for a new one on two tabs:
 * alpha-beta fluids, which are markers of open alpha-beta plot documents, alpha-beta fluids of
 * open fluid-model documents and a first row for typing one, and the component or carbon-number
 * fluids of open fluid-model documents. The lists rest on mAlphaBetaModelsArray and
 * mFluidModelsArray, rebuilt on each refresh while keeping the user's choice. mMarkers records
 * which alpha-beta entries are markers, whose gases are held in percent rather than fractions. The
 * five fields are judged on leaving through mAcceptedText, and mTypedText keeps what the user
 * typed for the new-fluid row. Calculate and Delete go through the host's document, and
 * mChosenDiagram is held weakly.
 */
#include "panels/PhaseDiagIsoplethsPage.h"

#include "app/CAlphaBetaPlotDocument.h"
#include "app/CFluidModelDataDocument.h"
#include "calc/QuantityRules.h"
#include "editor/FluidRecord.h"
#include "panels/FloatingPanel.h"
#include "platform/AlertService.h"
#include "platform/DocumentController.h"
#include "records/FluidRecordKeys.h"
#include "widgets/NumberFields.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <typeinfo>

namespace quorvel {

namespace {

// The order matches alphaBetaFields: indices 0 and 1 are alpha and beta and the rest are gases,
// which modelFieldValues and modelFieldTexts rely on when they scale and format.
const QStringList kModelKeys{fluidkey::alpha, fluidkey::beta, fluidkey::CO2, fluidkey::N2, fluidkey::H2S};

// The open documents of exactly that class, in the controller's order.
template <class Kind>
QList<Kind*> openDocumentsOf()
{
    // Without a shared document controller the list stays empty; typeid of the dereferenced
    // document is its dynamic type, so subclasses of Kind are left out.
    QList<Kind*> found;
    if (DocumentController* controller = DocumentController::sharedDocumentController())
        for (Document* document : controller->documents())
            if (document && typeid(*document) == typeid(Kind))
                found << static_cast<Kind*>(document);
    return found;
}

// The placeholder is filled with the new-fluid row's name, so the alert points at the row the user
// can choose to type a fluid.
const QString kChooseAFluid =
    QObject::tr("Choose the fluid of the new phase envelope in a list of fluids (or the row \u201c%1\u201d to type "
                "one) before calculating.");

// The entry chosen in a list of records; none without a choice.
Value chosenEntry(const RecordTable* view, const Array& records)
{
    const int row = view->selectedRow();
    // A row outside the records, such as -1 with no selection, gives a null Value, which
    // reloadKeepingChoice treats as no choice.
    return row >= 0 && row < records.size() ? records.at(row) : Value();
}

// The model fields' texts of an alpha-beta fluid: alpha and beta readable, the gases always in
// percent, whether the record holds fractions (fluids) or percents (markers).
QStringList modelFieldTexts(const QList<double>& values)
{
    // Needs at least two values: alpha and beta are shown as readable numbers, while each later
    // value, a gas in percent, is shown with two decimals.
    QStringList texts{localeNumberText(readableNumber(values[0])), localeNumberText(readableNumber(values[1]))};
    for (int i = 2; i < values.size(); ++i)
        texts << localeNumberText(formatNumber(values[i], NumberFormat::Decimals2));
    return texts;
}

// The values behind those texts, each with every digit it holds.
QList<double> modelFieldValues(const Dictionary& record, bool gasesInPercent)
{
    // A fluid record holding CO2 as 0.05 gives 5, while a marker holding 5 keeps 5; alpha and beta
    // are never scaled.
    const double toPercent = gasesInPercent ? 1.0 : 100.0;
    QList<double> values;
    for (int i = 0; i < kModelKeys.size(); ++i)
        values << record.doubleValue(kModelKeys[i]) * (i < 2 ? 1.0 : toPercent);
    return values;
}

}  // namespace

PhaseDiagIsoplethsPage::PhaseDiagIsoplethsPage(PhaseDiagPageHost& host, const QString& identifier)
    : PhaseDiagPage(host, identifier)
{
    // Choosing a row in either list runs its handler, and the envelopes list draws its rows from
    // the host's diagrams.
    ui.mIsoplethsView = makeList("mIsoplethsView", {{phasediagramkey::name, tr("Phase envelopes")}}, diagramsSource(),
                                 [this] { onSelectPhaseEnvelope(); });
    ui.mModelTabView = new QTabWidget(mWidget);
    ui.mModelTabView->setObjectName(QStringLiteral("mModelTabView"));
    ui.mAlphaBetaModelsView = makeList(
        "mAlphaBetaModelsView",
        {{fluidkey::name, tr("Fluid")}, {fluidkey::alpha, tr("Alpha")}, {fluidkey::beta, tr("Beta")}},
        recordsSource(mAlphaBetaModelsArray, true), [this] { onSelectAlphaBetaModel(); });
    ui.mFluidModelsView = makeList(
        "mFluidModelsView", {{fluidkey::name, tr("Fluid")}, {fluidkey::comment, tr("Comment")}},
        recordsSource(mFluidModelsArray, false), [this] { onSelectFluidModel(); });
    ui.mModelTabView->addTab(ui.mAlphaBetaModelsView, tr("Alpha-beta fluids"));
    ui.mModelTabView->addTab(ui.mFluidModelsView, tr("Fluid models"));
    // Nothing refreshes the newly shown fluid list by itself: the page is refreshed here.
    connect(ui.mModelTabView, &QTabWidget::currentChanged, this, [this, identifier] { mHost.updatePanel(identifier); });

    ui.mAlphaEdit = makeNumberField("mAlphaEdit", {InputQuantity::alpha});
    ui.mBetaEdit = makeNumberField("mBetaEdit", {InputQuantity::beta});
    ui.mCO2Edit = makeField("mCO2Edit");
    ui.mN2Edit = makeField("mN2Edit");
    ui.mH2SEdit = makeField("mH2SEdit");
    setGasRules(*ui.mCO2Edit, *ui.mN2Edit, *ui.mH2SEdit);
    QGridLayout* fields = labelledFields({{tr("Alpha:"), ui.mAlphaEdit},
                                          {tr("Beta:"), ui.mBetaEdit},
                                          {tr("CO2 (%):"), ui.mCO2Edit},
                                          {tr("N2 (%):"), ui.mN2Edit},
                                          {tr("H2S (%):"), ui.mH2SEdit}},
                                         2);
    // textEdited fires only for the user's own typing, so mTypedText holds no text set by the
    // page; editingFinished lets textShouldEndEditing judge the field on leaving.
    for (QLineEdit* field : alphaBetaFields()) {
        connect(field, &QLineEdit::editingFinished, this, [this, field] { textShouldEndEditing(field); });
        // Only the typed fluid's fields are editable: what the user types there is the typed fluid.
        connect(field, &QLineEdit::textEdited, this, [this, field](const QString& text) { mTypedText[field] = text; });
    }

    ui.mIsoplethCalcButton = makeButton(tr("Calculate"), "mIsoplethCalcButton");
    ui.mIsoplethDeleteButton = makeButton(tr("Delete"), "mIsoplethDeleteButton");
    connect(ui.mIsoplethCalcButton, &QPushButton::clicked, this,
            [this] { onCalculateIsopleth(ui.mIsoplethCalcButton); });
    connect(ui.mIsoplethDeleteButton, &QPushButton::clicked, this,
            [this] { onDeleteIsopleth(ui.mIsoplethDeleteButton); });
    QHBoxLayout* buttons = buttonRow({}, {ui.mIsoplethDeleteButton, ui.mIsoplethCalcButton});

    // The envelopes list and the fluid tabs share the spare height in the ratio 2 to 3.
    auto* layout = new QVBoxLayout(mWidget);
    layout->addWidget(titleLabel(tr("Phase envelopes of the document")));
    layout->addWidget(ui.mIsoplethsView, 2);
    layout->addWidget(titleLabel(tr("Fluid of a new phase envelope")));
    layout->addWidget(ui.mModelTabView, 3);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

void PhaseDiagIsoplethsPage::windowDidLoad()
{
    // Only the envelopes list is made deletable, which matches tableViewDeleteSelectedRow acting
    // only on that view.
    ui.mIsoplethsView->setDeletable(true);
}

QList<QLineEdit*> PhaseDiagIsoplethsPage::alphaBetaFields() const
{
    return {ui.mAlphaEdit, ui.mBetaEdit, ui.mCO2Edit, ui.mN2Edit, ui.mH2SEdit};
}

void PhaseDiagIsoplethsPage::refresh(bool attached)
{
    // Every control first follows the attachment, and the lines below then narrow this: the
    // envelopes list needs a diagram, and each button needs a selection.
    setControlsEnabled({ui.mIsoplethsView, ui.mAlphaBetaModelsView, ui.mFluidModelsView, ui.mAlphaEdit, ui.mBetaEdit,
                        ui.mCO2Edit, ui.mN2Edit, ui.mH2SEdit, ui.mIsoplethCalcButton, ui.mIsoplethDeleteButton},
                       attached);
    ui.mIsoplethsView->setEnabled(attached && !mHost.diagrams().empty());
    reloadEnvelopes();
    refreshAlphaBetaFluidsList();
    refreshFluidModelsList();
    // Calculate needs a fluid chosen, Delete an envelope: neither waits with nothing to act on.
    const RecordTable* fluids = ui.mModelTabView->currentIndex() == kAlphaBetaFluidsTab ? ui.mAlphaBetaModelsView
                                                                                        : ui.mFluidModelsView;
    ui.mIsoplethCalcButton->setEnabled(attached && fluids->selectedRow() >= 0);
    ui.mIsoplethDeleteButton->setEnabled(attached && ui.mIsoplethsView->selectedRow() >= 0);
}

void PhaseDiagIsoplethsPage::reloadEnvelopes()
{
    // The row is looked up before the reload from the weakly held diagram: a diagram no longer in
    // the document gives no row, and the list is left with nothing selected.
    const int row = mHost.rowOfDiagram(mChosenDiagram.lock());
    ui.mIsoplethsView->reloadData();
    if (row >= 0)
        selectRow(ui.mIsoplethsView, row);
    else
        deselectAll(ui.mIsoplethsView);
}

void PhaseDiagIsoplethsPage::reloadKeepingChoice(RecordTable* view, const Array& records, const Value& chosen)
{
    view->reloadData();
    // The earlier choice is found again by value among the rebuilt records; a null choice, or an
    // entry no longer offered, leaves the list unselected.
    const int row = chosen.isNull() ? -1 : records.indexOf(chosen);
    if (row >= 0)
        selectRow(view, row);
    else
        deselectAll(view);
}

Dictionary PhaseDiagIsoplethsPage::envelopeFluidOf(const Dictionary& record) const
{
    // A marker is turned into its alpha-beta fluid, so callers always get fractions; any other
    // record is returned as it is.
    return mMarkers.contains(record.identity()) ? alphaBetaFluidFromMarker(record) : record;
}

void PhaseDiagIsoplethsPage::appendOpenAlphaBetaFluids(bool leaveOutUsed)
{
    // Whether a fluid is already used is judged on the converted fluid. Markers' identities are
    // recorded so that later code shows their gases as percent.
    const auto offer = [&](const Dictionary& record, bool isMarker) {
        const Dictionary fluid = isMarker ? alphaBetaFluidFromMarker(record) : record;
        if (leaveOutUsed && isFluidModelAlreadyUsed(mHost.diagrams(), fluid))
            return;
        if (isMarker)
            mMarkers.insert(record.identity());
        mAlphaBetaModelsArray.append(record);
    };
    if (DocumentController* controller = DocumentController::sharedDocumentController())
        for (Document* document : controller->documents()) {
            if (!document)
                continue;
            // Only exact classes count: all of a plot document's markers are offered, but only the
            // alpha-beta fluids of a fluid-model document.
            if (typeid(*document) == typeid(CAlphaBetaPlotDocument)) {
                for (const Value& marker : static_cast<CAlphaBetaPlotDocument*>(document)->alphaBetaPoints())
                    offer(marker.toDictionary(), true);
            } else if (typeid(*document) == typeid(CFluidModelDataDocument)) {
                for (const Value& fluid : static_cast<CFluidModelDataDocument*>(document)->fluids())
                    if (fluidTypeOf(fluid.toDictionary()) == FluidType::alphaBeta)
                        offer(fluid.toDictionary(), false);
            }
        }
}

void PhaseDiagIsoplethsPage::refreshAlphaBetaFluidsList()
{
    // Only the visible tab's list is rebuilt; a tab change asks the host to update the panel,
    // which rebuilds the newly shown one.
    if (ui.mModelTabView->currentIndex() != kAlphaBetaFluidsTab)
        return;
    const bool attached = mHost.document() != nullptr;
    // The choice is read before the array is cleared, since chosenEntry takes it from the old
    // contents.
    const Value chosen = chosenEntry(ui.mAlphaBetaModelsView, mAlphaBetaModelsArray);
    mAlphaBetaModelsArray.clear();
    mMarkers.clear();
    // Row 0 is always the new-fluid row. Used fluids are left out only while a document is
    // attached, and the list is then enabled.
    mAlphaBetaModelsArray.append(kNewAlphaBetaFluid);
    appendOpenAlphaBetaFluids(attached);
    ui.mAlphaBetaModelsView->setEnabled(attached);
    reloadKeepingChoice(ui.mAlphaBetaModelsView, mAlphaBetaModelsArray, chosen);
}

void PhaseDiagIsoplethsPage::refreshFluidModelsList()
{
    if (ui.mModelTabView->currentIndex() != kComponentFluidsTab)
        return;
    const bool attached = mHost.document() != nullptr;
    const Value chosen = chosenEntry(ui.mFluidModelsView, mFluidModelsArray);
    mFluidModelsArray.clear();
    for (CFluidModelDataDocument* document : openDocumentsOf<CFluidModelDataDocument>())
        for (const Value& entry : document->fluids()) {
            const Dictionary fluid = entry.toDictionary();
            const FluidType type = fluidTypeOf(fluid);
            // Alpha-beta fluids belong to the other tab; only component-list and carbon-number
            // fluids are offered here.
            if (type != FluidType::componentList && type != FluidType::carbonNumbers)
                continue;
            if (attached && isFluidModelAlreadyUsed(mHost.diagrams(), fluid))
                continue;
            mFluidModelsArray.append(fluid);
        }
    // With a document but nothing left to offer, both the list and Calculate are disabled.
    if (!attached) {
        ui.mFluidModelsView->setEnabled(false);
    } else if (mFluidModelsArray.isEmpty()) {
        ui.mIsoplethCalcButton->setEnabled(false);
        ui.mFluidModelsView->setEnabled(false);
    } else {
        ui.mFluidModelsView->setEnabled(true);
    }
    reloadKeepingChoice(ui.mFluidModelsView, mFluidModelsArray, chosen);
}

void PhaseDiagIsoplethsPage::onSelectPhaseEnvelope()
{
    // With no selected row the diagram is empty: the highlight goes and Delete is disabled.
    const PhaseDiagramPtr diagram = mHost.diagramAt(ui.mIsoplethsView->selectedRow());
    mChosenDiagram = diagram;
    if (!diagram) {
        mHost.hiliteOff();
        ui.mIsoplethDeleteButton->setEnabled(false);
        return;
    }
    // The fluid lists let go of their choice first, so that the fields then keep the diagram's fluid.
    deselectAll(ui.mAlphaBetaModelsView);
    deselectAll(ui.mFluidModelsView);
    const Dictionary& fluid = diagram->thermoModel();
    // Another fluid has no alpha-beta model: the fields show none, nothing of an earlier choice.
    if (fluidTypeOf(fluid) == FluidType::alphaBeta) {
        showModelOf(fluid, false);
    } else {
        for (QLineEdit* field : alphaBetaFields())
            setAlphaBetaField(field, QString());
    }
    // The fields show a stored diagram's fluid and are read-only. Calculate is disabled because
    // the fluid already has an envelope, and Delete acts on the chosen one.
    setAlphaBetaFieldsEditable(false);
    ui.mIsoplethCalcButton->setEnabled(false);
    ui.mIsoplethDeleteButton->setEnabled(true);
    mHost.hiliteTheIsopleths(diagram);
}

void PhaseDiagIsoplethsPage::onSelectAlphaBetaModel()
{
    const QList<QLineEdit*> fields = alphaBetaFields();
    // There are three cases: no row clears and locks the fields, row 0 opens them for typing, and
    // any other row shows a stored fluid read-only.
    const int row = ui.mAlphaBetaModelsView->selectedRow();
    if (row < 0) {
        setAlphaBetaFieldsEditable(false);
        for (QLineEdit* field : fields)
            setAlphaBetaField(field, QString());
        ui.mIsoplethCalcButton->setEnabled(false);
        return;
    }
    // Choosing the new-fluid row deselects the envelope and clears its highlight, so Delete cannot
    // act on an envelope the fields no longer show.
    if (row == 0) {
        setAlphaBetaFieldsEditable(true);
        showNewFluid();
        mHost.hiliteOff();
        deselectAll(ui.mIsoplethsView);
        ui.mIsoplethCalcButton->setEnabled(true);
        ui.mIsoplethDeleteButton->setEnabled(false);
        return;
    }
    setAlphaBetaFieldsEditable(false);
    ui.mIsoplethCalcButton->setEnabled(true);
    ui.mIsoplethDeleteButton->setEnabled(false);
    mHost.hiliteOff();
    deselectAll(ui.mIsoplethsView);
    const Dictionary record = mAlphaBetaModelsArray.at(row).toDictionary();
    showModelOf(record, mMarkers.contains(record.identity()));
}

void PhaseDiagIsoplethsPage::showModelOf(const Dictionary& fluid, bool gasesInPercent)
{
    const QList<QLineEdit*> fields = alphaBetaFields();
    // The field text is rounded while the tooltip gives every digit. The tooltip is set after
    // setAlphaBetaField, because that call clears it.
    const QList<double> values = modelFieldValues(fluid, gasesInPercent);
    const QStringList texts = modelFieldTexts(values);
    for (int i = 0; i < fields.size(); ++i) {
        setAlphaBetaField(fields[i], texts[i]);
        fields[i]->setToolTip(exactNumber(values[i]));
    }
}

void PhaseDiagIsoplethsPage::showNewFluid()
{
    // The defaults are kDefaultAlpha, kDefaultBeta and no gases; the texts are formatted as a
    // stored fluid's would be.
    const QStringList defaults = modelFieldTexts({kDefaultAlpha, kDefaultBeta, 0, 0, 0});
    const QList<QLineEdit*> fields = alphaBetaFields();
    for (int i = 0; i < fields.size(); ++i) {
        // A text the field's rule refuses is not brought back.
        const QString typed = mTypedText.value(fields[i]);
        const NumberRule* rule = numberRuleOf(*fields[i]);
        // An absent entry gives an empty text, so a field the user never typed in, or typed
        // something refused in, shows the default.
        const bool takenBack = rule && readByRule(*rule, typed).reading == Reading::number;
        setAlphaBetaField(fields[i], takenBack ? typed : defaults[i]);
    }
}

void PhaseDiagIsoplethsPage::onSelectFluidModel()
{
    // Choosing a component fluid deselects the envelope, as the alpha-beta list does, so only
    // Calculate stays available.
    if (ui.mFluidModelsView->selectedRow() < 0) {
        ui.mIsoplethCalcButton->setEnabled(false);
        return;
    }
    ui.mIsoplethCalcButton->setEnabled(true);
    ui.mIsoplethDeleteButton->setEnabled(false);
    mHost.hiliteOff();
    deselectAll(ui.mIsoplethsView);
}

void PhaseDiagIsoplethsPage::onCalculateIsopleth(QObject*)
{
    if (!mHost.document())
        return;
    QPointer<CPhaseDiagDocument> target = mHost.document();
    if (ui.mModelTabView->currentIndex() == kAlphaBetaFluidsTab) {
        const int row = ui.mAlphaBetaModelsView->selectedRow();
        if (row < 0) {
            showAlert(kChooseAFluid.arg(kNewAlphaBetaFluid));
            return;
        }
        if (row == 0) {
            // typedMarker has already shown its alert when it gives none, so this just stops.
            const std::optional<Dictionary> marker = typedMarker();
            if (!marker)
                return;
            // Typed gases are percent, as a marker's: the fluid is named from them and calculates with fractions.
            target->calculateImmiscibilityLoop(alphaBetaFluidFromMarker(*marker));
        } else {
            // A stored marker or fluid meets the rules of the typed fields too.
            const Dictionary fluid = envelopeFluidOf(mAlphaBetaModelsArray.at(row).toDictionary());
            // envelopeFluidOf has turned a marker into fractions, so every gas is scaled to
            // percent for the alert, for example 0.02 to 2.
            const auto percent = [&](const QString& gas) { return fluid.doubleValue(gas) * 100; };
            if (const std::optional<QString> refusal =
                    alphaBetaFluidAlert(fluid.doubleValue(fluidkey::alpha), fluid.doubleValue(fluidkey::beta),
                                        percent(fluidkey::CO2), percent(fluidkey::N2), percent(fluidkey::H2S))) {
                showAlert(*refusal);
                return;
            }
            target->calculateImmiscibilityLoop(fluid);
        }
    } else {
        const int row = ui.mFluidModelsView->selectedRow();
        if (row < 0) {
            showAlert(kChooseAFluid.arg(kNewAlphaBetaFluid));
            return;
        }
        const Dictionary fluid = mFluidModelsArray.at(row).toDictionary();
        // A component fluid is checked by its mole sum alone before the document calculates its
        // envelope.
        if (const std::optional<QString> refusal = moleSumAlert(fluid)) {
            showAlert(*refusal);
            return;
        }
        target->calculateImmiscibilityLoop(fluid);
    }
    // After a calculation is started the whole panel is updated to follow the changed document.
    mHost.updatePanel();
}

// The typed fluid as a marker; none, after the alert, when a field is empty or its rule refuses it.
std::optional<Dictionary> PhaseDiagIsoplethsPage::typedMarker() const
{
    // Fields are read in the order alpha, beta, CO2, N2 and H2S, which the structured binding
    // below unpacks; the first field that gives no number stops the reading.
    std::array<double, 5> values{};
    const QList<QLineEdit*> fields = alphaBetaFields();
    for (int i = 0; i < fields.size(); ++i) {
        const std::optional<double> typed = takeFieldNumber(*fields[i]);
        if (!typed)
            return std::nullopt;
        values[i] = *typed;
    }
    const auto [alpha, beta, CO2, N2, H2S] = values;
    return newAlphaBetaPoint(alpha, beta, CO2, N2, H2S);
}

void PhaseDiagIsoplethsPage::onDeleteIsopleth(QObject*)
{
    // Does nothing without a selected envelope or an attached document.
    if (const PhaseDiagramPtr diagram = mHost.diagramAt(ui.mIsoplethsView->selectedRow());
        diagram && mHost.document())
        mHost.document()->removeFluidPhaseDiagram(diagram);
}

void PhaseDiagIsoplethsPage::tableViewDeleteSelectedRow(MyTableView* view)
{
    // Delete-key requests from other views are ignored; only an envelope can be deleted this way.
    if (view == ui.mIsoplethsView)
        onDeleteIsopleth(this);
}

// ---- The alpha-beta fields ----

void PhaseDiagIsoplethsPage::setAlphaBetaField(QLineEdit* field, const QString& text)
{
    // Text set by the page counts as accepted, so leaving the field unchanged is not judged again,
    // and any exact-value tooltip from an earlier fluid is dropped.
    field->setText(text);
    field->setToolTip(QString());
    mAcceptedText[field] = text;
}

bool PhaseDiagIsoplethsPage::textShouldEndEditing(QLineEdit* control)
{
    // Returns whether the focus may leave. Controls other than the five fields are never held.
    const QList<QLineEdit*> fields = alphaBetaFields();
    if (!fields.contains(control))
        return true;
    // Leaving a field that shows what it showed before judges nothing again: a refused field
    // given back its text, and a field the focus was sent back to, let the focus go.
    if (control->text() == mAcceptedText.value(control))
        return true;
    const TypedValue typed = readByRule(*numberRuleOf(*control), control->text());
    // Any reading other than refused is taken, and its text becomes the one a later refusal goes
    // back to.
    if (typed.reading != Reading::refused) {
        mAcceptedText[control] = control->text();
        return true;
    }
    showAlert(typed.alert);
    // The field gets back what it showed before: a refused value never replaces it.
    control->setText(mAcceptedText.value(control));
    // mTypedText gets the restored text, so showNewFluid cannot bring the refused text back.
    mTypedText[control] = control->text();
    control->setFocus();
    return false;
}

void PhaseDiagIsoplethsPage::setAlphaBetaFieldsEditable(bool editable)
{
    for (QLineEdit* field : alphaBetaFields())
        field->setReadOnly(!editable);
}

// ---- A click in the plot ----

void PhaseDiagIsoplethsPage::takePlotSelection(const PlotClick& click)
{
    // A click on a curve or marker selects that envelope's row through the list.
    if (click.kind != PlotClickKind::Nothing) {
        // Another curve, or a marker standing for no diagram of the document, selects nothing.
        selectRow(ui.mIsoplethsView, mHost.rowOfDiagram(click.diagram()));
        return;
    }
    // A click on empty plot space starts a new fluid on the alpha-beta tab; the component tab has
    // nothing to type, so there the click only clears the choice.
    deselectAll(ui.mIsoplethsView);
    if (ui.mModelTabView->currentIndex() == kAlphaBetaFluidsTab) {
        // When row 0 is already chosen its handler is called directly; the lines below then set
        // the new-fluid state either way.
        if (ui.mAlphaBetaModelsView->selectedRow() == 0)
            onSelectAlphaBetaModel();
        else
            selectRow(ui.mAlphaBetaModelsView, 0, true);
        setAlphaBetaFieldsEditable(true);
        showNewFluid();
        ui.mIsoplethCalcButton->setEnabled(true);
        ui.mIsoplethDeleteButton->setEnabled(false);
    } else {
        // On the component tab both buttons are disabled, since the fluid choice and the envelope
        // choice are both cleared.
        deselectAll(ui.mFluidModelsView);
        ui.mIsoplethCalcButton->setEnabled(false);
        ui.mIsoplethDeleteButton->setEnabled(false);
    }
}

}  // namespace quorvel
