/*
 * Implements the fluid table editor. It has two table views, one for the document's fluids and one
 * for the selected fluid's components, and both are fed through FluidTableModel callbacks into
 * numberOfRows, objectValue and setObjectValue. Each edit of a fluid, a component or a kij list
 * registers an undo with EditorChanges before it changes the record. Each undo action registers
 * its own reverse, which gives redo. Results flow out through Hooks, and two flags shape the
 * refreshes: mReloading silences selection signals while models reload, and mDeferComponentRefresh
 * makes a multi-row deletion refresh once.
 */
#include "editor/FluidTableEditor.h"

#include "characterisation/Correlations.h"
#include "characterisation/SpeciesIdentifier.h"
#include "editor/EditorChanges.h"
#include "editor/EditorControls.h"
#include "editor/FluidTableControls.h"
#include "platform/AlertService.h"
#include "platform/Pasteboard.h"
#include "records/KeyedArchiver.h"
#include "records/TypedKij.h"
#include "widgets/FieldRules.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr int kComponentRowsShown = 8;

}  // namespace

// The details part gets a callback, so its edits reach compositionChanged through the same hooks.
// Controls is allocated here, but its widgets are created only when the boxes are made.
FluidTableEditor::FluidTableEditor(const EditorChanges& changes, Hooks hooks)
    : mChanges(changes),
      mHooks(std::move(hooks)),
      mDetails(*this, changes, [this] { mHooks.compositionChanged(); }),
      mControls(std::make_unique<Controls>())
{
}

FluidTableEditor::~FluidTableEditor() = default;

void FluidTableEditor::setFluids(const Array& fluids)
{
    // Replacing the list clears the reference mark, because the marked record belonged to the old
    // list.
    mFluids = fluids;
    mHasReference = false;
}

// --- Boxes

MyTableView* FluidTableEditor::makeTable(QWidget* parent, const QString& outlet,
                                         const QList<FluidTableModel::Column>& columns, FluidTableModel*& model)
{
    auto* table = new MyTableView(parent);
    table->setObjectName(outlet);
    // Each callback is told which view it serves, so both tables share the same three editor
    // methods. The model is parented to its table.
    model = new FluidTableModel(
        columns,
        {[this, table] { return numberOfRows(table); },
         [this, table](const QString& key, int row) { return objectValue(table, key, row); },
         [this, table](const Value& v, const QString& key, int row) { setObjectValue(table, v, key, row); }},
        table);
    table->setModel(model);
    table->setDelegate(this);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->sizeColumnsToContents();
    // Selection changes report the view they came from, so tableViewSelectionDidChange can tell
    // the two tables apart.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, table] { tableViewSelectionDidChange(table); });
    return table;
}

void FluidTableEditor::makeTables(QWidget* parent)
{
    const auto two = NumberFormat::Decimals2;
    const auto four = NumberFormat::Decimals4;
    mFluidsView = makeTable(parent, "mFluidsView",
                            {{fluidkey::reference, tr("Ref."), std::nullopt, true, true},
                             {fluidkey::name, tr("Name")},
                             {fluidkey::fluidType, tr("Type"), std::nullopt, false, false, tr("The fluid's model"),
                              [](const Value& type) { return fluidTypeTitle(fluidTypeFromNumber(type.toInt())); }},
                             {fluidkey::eos, tr("EOS"), std::nullopt, false},
                             {fluidkey::gor, tr("GOR"), two, false},
                             {fluidkey::api, kEosApiTitle, two, false, false, kEosApiToolTip},
                             {fluidkey::c7plus, tr("C7+"), two, false}},
                            mFluidsModel);
    mComponentsView = makeTable(parent, "mComponentsView",
                                {{componentkey::name, tr("Name")},
                                 {componentkey::mole, tr("Mole %"), four},
                                 {componentkey::mw, tr("MW"), two},
                                 {componentkey::sg, tr("SG"), four, true, false, tr("Specific gravity of the liquid at 60 \u00b0F, water = 1")},
                                 {componentkey::tc, tr("Tc (\u00b0C)"), two},
                                 {componentkey::pc, tr("Pc (bar)"), two},
                                 {componentkey::omega, tr("Omega"), four},
                                 {componentkey::tb, tr("Tb (\u00b0C)"), two},
                                 {componentkey::vc, tr("Vc (cm3/mol)"), two},
                                 {componentkey::sources, tr("Corr."), std::nullopt, false, false,
                                  tr("Where each property came from: typed, imported, built-in data or the "
                                     "correlation that gave it"),
                                  {}, true}},
                                mComponentsModel);
}

QGroupBox* FluidTableEditor::makeFluidsBox(QWidget* parent, const SheetButtonsMaker& makeSheetButtons)
{
    Controls& c = *mControls;
    auto* box = new QGroupBox(tr("Fluids"), parent);
    // Pointer-to-member triples let one loop create the three list buttons and store each one in
    // its own Controls field.
    const QList<std::tuple<QPushButton* Controls::*, QString, QString>> listButtons{
        {&Controls::fluidAddButton, "mFluidAddButton", tr("New")},
        {&Controls::duplicateButton, "mDuplicateButton", tr("Duplicate")},
        {&Controls::fluidDeleteButton, "mFluidDeleteButton", tr("Delete")}};
    for (const auto& [button, outlet, title] : listButtons)
        c.*button = makeButton(box, outlet, title);
    const QList<QPushButton*> sheetButtons = makeSheetButtons(box);
    c.importFileButton = makeButton(box, "mImportFileButton", tr("Import fluids..."));
    c.fluidNameEdit = makeField(box, "mFluidNameEdit");
    c.fluidCommentEdit = makeField(box, "mFluidCommentEdit");
    c.mcCainType = makeField(box, "mMcCainType");
    c.mcCainType->setReadOnly(true);
    for (QLineEdit* text : {c.fluidNameEdit, c.fluidCommentEdit})
        setTextField(*text);
    auto* grid = new QGridLayout(box);
    grid->addWidget(mFluidsView, 0, 0, 1, 5);
    const QList<QPushButton*> buttons = QList<QPushButton*>{c.fluidAddButton, c.duplicateButton, c.fluidDeleteButton}
                                        + sheetButtons + QList<QPushButton*>{c.importFileButton};
    // Buttons fill grid rows 1 and 2, five to a row. If makeSheetButtons returns two buttons, the
    // import button is index 5 and goes to row 2, column 0.
    for (int i = 0; i < buttons.size(); ++i)
        grid->addWidget(buttons[i], 1 + i / 5, i % 5);
    grid->addWidget(new QLabel(tr("Name"), box), 3, 0);
    grid->addWidget(c.fluidNameEdit, 3, 1, 1, 4);
    grid->addWidget(new QLabel(tr("Comment"), box), 4, 0);
    grid->addWidget(c.fluidCommentEdit, 4, 1, 1, 4);
    grid->addWidget(new QLabel(tr("McCain type"), box), 5, 0);
    grid->addWidget(c.mcCainType, 5, 1, 1, 2);
    // Only the table's row grows when the box is resized.
    grid->setRowStretch(0, 1);
    return box;
}

QGroupBox* FluidTableEditor::makeComponentsBox(QWidget* parent)
{
    Controls& c = *mControls;
    auto* box = new QGroupBox(tr("Components"), parent);
    auto* grid = new QGridLayout(box);
    c.addButton = makeButton(box, "mAddButton", tr("Add"));
    c.deleteButton = makeButton(box, "mDeleteButton", tr("Delete"));
    c.normalizeButton = makeButton(box, "mNormalizeButton", tr("Normalise"));
    c.importButton = makeButton(box, "mImportButton", tr("Import..."));
    c.logButton = makeButton(box, "mLogButton", tr("Report"));
    c.selectC7plus = makeButton(box, "mSelectC7plus", tr("Select C7+"));
    c.kijButton = makeButton(box, "mKijButton", tr("kij..."));
    c.kijButton->setToolTip(tr("The fluid's binary interaction coefficients: type those of a published fluid in "
                               "place of the correlation's"));
    c.equationOfState = makePopup(box, "mEquationOfState");
    c.equationOfState->addItems({tr("Peng-Robinson"), tr("SRK")});
    // The details part creates its controls in this box before the grid places them.
    mDetails.makeControls(box);

    // The table shows a fluid of the alpha-beta model's 17 components half at a time at least.
    mComponentsView->setMinimumVisibleRows(kComponentRowsShown);
    grid->addWidget(mComponentsView, 0, 0, 1, 8);
    auto* buttonRow = new QHBoxLayout;
    for (QPushButton* button : {c.addButton, c.deleteButton, c.normalizeButton, c.importButton, c.logButton,
                                c.selectC7plus, c.kijButton})
        buttonRow->addWidget(button);
    buttonRow->addStretch();
    buttonRow->addWidget(new QLabel(tr("EOS"), box));
    buttonRow->addWidget(c.equationOfState);
    grid->addLayout(buttonRow, 1, 0, 1, 8);
    // The details start at grid row 2, below the table and the button row.
    mDetails.layOut(*grid, 2, box);
    grid->setRowStretch(0, 1);
    // Connecting happens at the end of this method and uses the name field, the comment field and
    // the list buttons from makeFluidsBox. makeFluidsBox therefore has to run before
    // makeComponentsBox.
    connectControls();
    return box;
}

void FluidTableEditor::connectControls()
{
    Controls& c = *mControls;
    for (const auto& [field, key] : {std::pair{c.fluidNameEdit, fluidkey::name}, std::pair{c.fluidCommentEdit, fluidkey::comment}})
        onFieldEdited(field, this, [this, field = field, key = key] {
            if (!hasSelectedFluid())
                return;
            // setFluid takes a non-const reference, hence the named local copy of the selection.
            FluidRecord fluid = selectedFluid();
            setFluid(fluid, field->text(), key);
        });
    const QList<std::pair<QPushButton*, void (FluidTableEditor::*)()>> buttons{
        {c.fluidAddButton, &FluidTableEditor::onAddFluid},
        {c.duplicateButton, &FluidTableEditor::onDuplicateFluid},
        {c.fluidDeleteButton, &FluidTableEditor::onDeleteFluid},
        {c.addButton, &FluidTableEditor::onAddComponent},
        {c.deleteButton, &FluidTableEditor::onDeleteComponent},
        {c.normalizeButton, &FluidTableEditor::onNormalizeButton},
        {c.importFileButton, &FluidTableEditor::onClickImport},
        {c.importButton, &FluidTableEditor::onImportData},
        {c.logButton, &FluidTableEditor::onWriteLog}};
    for (const auto& [button, action] : buttons)
        connect(button, &QPushButton::clicked, this, action);
    connectCharacterisationControls();
}

void FluidTableEditor::finishControls()
{
    mDetails.finishControls();
    // Both tables need to exist, so this runs after makeTables.
    for (MyTableView* table : {mFluidsView.data(), mComponentsView.data()}) {
        table->setFrameShape(QFrame::Panel);
        table->setFrameShadow(QFrame::Sunken);
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
}

// --- Selection and tables

int FluidTableEditor::selectedFluidRow() const
{
    // Before the view exists the answer is -1. Otherwise the view picks the row, bounded by the
    // fluid count it is given.
    return mFluidsView ? mFluidsView->selectedRowWithin(int(mFluids.size())) : -1;
}

bool FluidTableEditor::hasSingleFluidSelected() const
{
    // True only when exactly one row is selected. Two selected fluids make it false even though a
    // fluid row is selected.
    return hasSelectedFluid() && mFluidsView->selectionModel()->selectedRows().size() == 1;
}

bool FluidTableEditor::hasFluidsSelection() const
{
    return mFluidsView && mFluidsView->selectionModel()->hasSelection();
}

FluidRecord FluidTableEditor::selectedFluid() const
{
    // Every caller in this file checks hasSelectedFluid first, directly or through a row that
    // would be -1.
    return mFluids.at(selectedFluidRow()).toDictionary();
}

int FluidTableEditor::selectedComponentRow() const
{
    if (!mComponentsView || !hasSelectedFluid())
        return -1;
    return mComponentsView->selectedRowWithin(int(selectedFluid().arrayValue(fluidkey::components).size()));
}

QList<int> FluidTableEditor::selectedComponentRows() const
{
    QList<int> rows;
    if (!mComponentsView || !hasSelectedFluid())
        return rows;
    // Rows at or past the component count are dropped and the rest sorted ascending, so callers
    // can walk them from the end.
    const int count = selectedFluid().arrayValue(fluidkey::components).size();
    for (const QModelIndex& index : mComponentsView->selectionModel()->selectedRows())
        if (index.row() < count)
            rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void FluidTableEditor::selectFluidRow(int row)
{
    mFluidsView->selectRowOrNone(row);
}

void FluidTableEditor::selectComponentRow(int row)
{
    mComponentsView->selectRowOrNone(row);
}

void FluidTableEditor::selectFirstFluidQuietly()
{
    // Selecting a row would otherwise reach tableViewSelectionDidChange. The rollback restores the
    // previous mReloading on leaving, so an outer quiet scope stays quiet.
    QScopedValueRollback quiet(mReloading, true);
    selectFluidRow(0);
}

void FluidTableEditor::reloadFluids()
{
    QScopedValueRollback quiet(mReloading, true);
    // Reloading can change the selection, and mReloading keeps that from refreshing the details.
    mFluidsModel->reload();
}

void FluidTableEditor::reloadComponents()
{
    QScopedValueRollback quiet(mReloading, true);
    mComponentsModel->reload();
}

int FluidTableEditor::numberOfRows(const MyTableView* table) const
{
    if (table == mFluidsView)
        return mFluids.size();
    // The components table has rows only while a fluid is selected.
    return hasSelectedFluid() ? selectedFluid().arrayValue(fluidkey::components).size() : 0;
}

Value FluidTableEditor::objectValue(const MyTableView* table, const QString& key, int row) const
{
    if (table == mFluidsView) {
        const FluidRecord fluid = mFluids.at(row).toDictionary();
        if (key == fluidkey::reference)
            return mHasReference && fluid.identity() == mReferenceFluid.identity();
        if (key == fluidkey::eos)  // the one the fluid is calculated with, also when the record names none
            return eosRecordText(getEOSCode(fluid.value(key)));
        // A one-phase tank shows its word in both GOR and API instead of a number.
        if (const QString tank = singlePhaseStockTank(fluid); !tank.isEmpty() && (key == fluidkey::gor || key == fluidkey::api))
            return tank;
        // The test is strictly greater, so 150 itself still shows while 150.01 is blank.
        if (key == fluidkey::api && fluid.doubleValue(key) > kApiDisplayLimit)  // shown nowhere, as in the box
            return {};
        return fluid.value(key);
    }
    if (!hasSelectedFluid())
        return {};
    const ComponentRecord component = selectedFluid().arrayValue(fluidkey::components).at(row).toDictionary();
    if (key == componentkey::sources)
        return propertySourcesText(component);
    return component.value(key);
}

void FluidTableEditor::setObjectValue(const MyTableView* table, const Value& value, const QString& key, int row)
{
    // A negative row, as with no selection, changes nothing.
    if (row < 0)
        return;
    if (table == mFluidsView) {
        FluidRecord fluid = mFluids.at(row).toDictionary();
        // Of the fluid columns only Name and Ref. accept edits; any other key returns with nothing
        // changed. A name typed in the table is also put into the Name field so the two show the
        // same text.
        if (key == fluidkey::name) {
            fluid.setValue(fluidkey::name, value.toString());
            mControls->fluidNameEdit->setText(value.toString());
            mChanges.markChanged();
        } else if (key == fluidkey::reference) {
            // Marking a fluid replaces any earlier mark, and unchecking clears it. The whole table
            // reloads so the previous fluid's Ref. box clears.
            mHasReference = value.toBool();
            mReferenceFluid = mHasReference ? fluid : FluidRecord();
            mFluidsModel->reload();
        }
        return;
    }
    if (!hasSelectedFluid())
        return;
    const Array components = selectedFluid().arrayValue(fluidkey::components);
    // A row past the selected fluid's components is ignored.
    if (row >= components.size())
        return;
    // A text that is no number never goes into a number key: the file would not open again.
    const auto kind = std::find_if(componentKeyKinds().begin(), componentKeyKinds().end(),
                                   [&key](const KeyKind& known) { return known.key == key; });
    // Keys with no kind entry and text keys pass. A number key given a value of another kind is
    // refused with an alert, and the reload shows the old value again.
    if (kind != componentKeyKinds().end() && kind->kind != ValueKind::text && !holdsKind(value, *kind)) {
        showAlert(tr("\u201c%1\u201d is not %2: the component keeps its value.").arg(value.toString(), expectedKindText(*kind)));
        reloadComponents();
        return;
    }
    // A number value is used as it is, and a string is parsed with numberOfText. When neither
    // gives a number the range check below is skipped.
    const std::optional<double> number = value.isNumber() ? std::optional(value.toDouble()) : numberOfText(value.toString());
    if (const std::optional<InputQuantity> quantity = componentQuantity(key); quantity && number) {
        // The range check uses the rule of the key's quantity, for example molePercent for mole. A
        // refused value alerts and reloads, and the record is not touched.
        if (const std::optional<QString> alert = valueAlert(*quantity, *number)) {
            showAlert(*alert);
            reloadComponents();
            return;
        }
    }
    ComponentRecord component = components.at(row).toDictionary();
    setComponent(component, value, key);
}

void FluidTableEditor::tableViewSelectionDidChange(MyTableView* table)
{
    // Programmatic reloads and quiet selections set mReloading, so they never refresh anything
    // here.
    if (mReloading)
        return;
    // A new fluid selection goes out through the refreshFluids hook, while a component selection
    // refreshes the details here.
    if (table == mFluidsView)
        mHooks.refreshFluids();
    else
        refreshComponents();
}

// --- Showing the selection

void FluidTableEditor::showFluidHeader(const FluidRecord& fluid)
{
    mControls->fluidNameEdit->setText(fluid.stringValue(fluidkey::name));
    mControls->fluidCommentEdit->setText(fluid.stringValue(fluidkey::comment));
    // The popup index is the EOS code number. Items are added Peng-Robinson then SRK, so that
    // order has to follow the code numbers.
    mControls->equationOfState->setCurrentIndex(code_number(getEOSCode(fluid.value(fluidkey::eos))));
}

void FluidTableEditor::enableFluidControls(bool enabled)
{
    const Controls& c = *mControls;
    // These controls act on one selected fluid; the component buttons are handled by
    // enableComponentEditing and refreshComponents.
    for (QWidget* control : std::initializer_list<QWidget*>{c.fluidNameEdit, c.fluidCommentEdit, c.logButton,
                                                            c.equationOfState, c.duplicateButton,
                                                            c.fluidDeleteButton})
        control->setEnabled(enabled);
}

void FluidTableEditor::showMcCainType(const QString& type)
{
    // A component whose name names no species is calculated as a heavy fraction: the class says so.
    const QStringList unknown = type.isEmpty() || !hasSelectedFluid() ? QStringList() : unknownSpeciesNames(selectedFluid());
    const QString names = unknown.join(QStringLiteral(", "));
    QLineEdit& field = *mControls->mcCainType;
    // Type "Black oil" with an unknown component X1 shows "Black oil (X1 counted as C7+)".
    field.setText(unknown.isEmpty() ? type : tr("%1 (%2 counted as C7+)").arg(type, names));
    // The field's own tip stays; the note on the names comes after it.
    constexpr const char* kOwnToolTip = "ownToolTip";
    // The first call stores the field's tool tip in a dynamic property. Later calls rebuild the
    // tip from that property, so the note is never appended twice.
    if (!field.property(kOwnToolTip).isValid())
        field.setProperty(kOwnToolTip, field.toolTip());
    const QString own = field.property(kOwnToolTip).toString();
    field.setToolTip(unknown.isEmpty()
                         ? own
                         : own + QStringLiteral("\n")
                               + tr("%1: no species of that name is known, so it is calculated as a heavy fraction "
                                    "with the properties it holds, and counts in the C7+ and in McCain's class")
                                     .arg(names));
}

double FluidTableEditor::selectedMoleSum() const
{
    // Gives 0 with no fluid selected.
    return hasSelectedFluid() ? moleSumOf(selectedFluid()) : 0;
}

void FluidTableEditor::enableComponentEditing(bool editable)
{
    const Controls& c = *mControls;
    for (QPushButton* button : {c.addButton, c.deleteButton, c.normalizeButton, c.kijButton})
        button->setEnabled(editable);
    // Editing covers the table's cells and row deletion as well as the buttons and the details
    // part.
    mComponentsView->setEditable(editable);
    mComponentsView->setDeletable(editable);
    mDetails.setEditable(editable);
}

void FluidTableEditor::refreshComponents()
{
    if (!hasSelectedFluid())
        return;
    const Controls& c = *mControls;
    const QList<int> rows = selectedComponentRows();
    // With one row selected, the properties are shown and editable. Naming, Delete and Normalise
    // follow isUserDefined, and only this case updates the plot.
    if (rows.size() == 1) {
        mDetails.enableProperties(true);
        c.selectC7plus->setEnabled(true);
        const bool userDefined = mHooks.isUserDefined();
        mDetails.enableNaming(userDefined);
        for (QPushButton* button : {c.deleteButton, c.normalizeButton})
            button->setEnabled(userDefined);
        mDetails.showComponent(selectedFluid().arrayValue(fluidkey::components).at(rows.first()).toDictionary());
        mHooks.updatePlotView();
        return;
    }
    // With no row or several rows the details are cleared. Several rows still allow correlations,
    // Delete and Normalise for the whole group.
    clearComponentDetails();
    if (!rows.isEmpty()) {
        mDetails.enableCorrelations(true);
        for (QPushButton* button : {c.deleteButton, c.normalizeButton})
            button->setEnabled(true);
    }
}

void FluidTableEditor::clearComponentDetails()
{
    const Controls& c = *mControls;
    // Everything that needs a single component is turned off before the detail fields are emptied.
    mDetails.enableProperties(false);
    mDetails.enableNaming(false);
    for (QPushButton* button : {c.selectC7plus, c.deleteButton, c.normalizeButton})
        button->setEnabled(false);
    mDetails.clear();
}

// --- Undoable edits

bool FluidTableEditor::registerSetterUndo(Setter setter, Dictionary& record, const Value& value,
                                          const QString& key)
{
    // An equal non-null value returns false with nothing registered. A null old value always
    // registers, so setting null over null still records an undo. The undo calls the same setter
    // with the old value, and that call registers the redo.
    const Value old = record.value(key);
    if (!old.isNull() && old.isEqualTo(value))
        return false;
    // The record is captured and the lambda made mutable because the setter takes a non-const
    // reference.
    mChanges.registerUndo([this, setter, record, old, key]() mutable { (this->*setter)(record, old, key); });
    return true;
}

void FluidTableEditor::setFluid(FluidRecord& fluid, const Value& value, const QString& key)
{
    if (!registerSetterUndo(&FluidTableEditor::setFluid, fluid, value, key))
        return;
    // The value is set only after the undo is registered, so the undo holds the old value.
    fluid.setValue(key, value);
    reloadFluids();
    mHooks.refreshFluids();
    // The fluid on screen is not recalculated from here.
    recalculateUnlessShown(fluid);
}

bool FluidTableEditor::isShown(const FluidRecord& fluid) const
{
    // Shown means the one selected fluid is this very record, by identity.
    return hasSingleFluidSelected() && selectedFluid().identity() == fluid.identity();
}

void FluidTableEditor::recalculateUnlessShown(FluidRecord fluid)
{
    // Recalculation needs three things: the fluid is not shown, it is still in mFluids, and a
    // recalculate hook is set. A fluid deleted in the meantime is skipped.
    if (!isShown(fluid) && mFluids.indexOf(fluid) >= 0 && mHooks.recalculate)
        mHooks.recalculate(fluid);
}

void FluidTableEditor::recalculateOwnerOf(const ComponentRecord& component)
{
    for (const Value& element : std::as_const(mFluids)) {
        const FluidRecord fluid = element.toDictionary();
        // Only the first fluid whose list holds the component is recalculated.
        if (fluid.arrayValue(fluidkey::components).indexOf(component) >= 0) {
            recalculateUnlessShown(fluid);
            return;
        }
    }
}

void FluidTableEditor::setTypedKij(FluidRecord& fluid, const QString& first, const QString& second,
                                   std::optional<double> value)
{
    const Array list = kijListWith(fluid, first, second, value);
    // An empty list from kijListWith is passed on as a null Value, not as an empty array.
    setKijList(fluid, list.isEmpty() ? Value() : Value(list), fluidkey::kij);
}

void FluidTableEditor::setKijList(Dictionary& fluid, const Value& list, const QString& key)
{
    // Clearing a key the fluid does not have does nothing and registers no undo.
    if (list.isNull() && !fluid.contains(key))
        return;
    if (!registerSetterUndo(&FluidTableEditor::setKijList, fluid, list, key))
        return;
    fluid.setValue(key, list);
    mHooks.compositionChanged();
}

namespace {

// What gives a heavy component new critical data when its molar weight or gravity is typed
// and its own correlation reads neither: Riazi-Daubert, then Edmister's omega.
constexpr CorrelationCode kMolarWeightAndGravityCorrelation = CorrelationCode(101);

// Cancel leaves the component and the undo stack untouched.
enum class CriticalDataChoice { recompute, keep, cancel };

// A new molar weight or gravity recomputes the critical data with the component's correlation
// when it reads the value; a heavy component whose correlation does not is asked about. A
// built-in species keeps its published data.
CriticalDataChoice askAboutCriticalData(const ComponentRecord& component, const QString& key)
{
    const CorrelationCode code = correlationCodeOf(component);
    // A correlation that reads the typed key recomputes without asking.
    if (correlationReadsKey(code, key))
        return CriticalDataChoice::recompute;
    // Keys other than mw and SG keep the data without a question, and so does any built-in species
    // found by its nc.
    if ((key != componentkey::mw && key != componentkey::sg) || findBuiltInSpecies(component.intValue(componentkey::nc)))
        return CriticalDataChoice::keep;
    const QString quantity = key == componentkey::mw ? QStringLiteral("molar weight") : QStringLiteral("specific gravity");
    // The question names where the data came from: the stored correlation when corr is present, or
    // entry together with the component when it is not.
    const QString source = component.contains(componentkey::corr)
                               ? QStringLiteral("come from %1, which does not read the %2").arg(correlationTitle(code), quantity)
                               : QStringLiteral("were entered with it and do not follow its %1").arg(quantity);
    const AlertResponse answer = confirm(
        QStringLiteral("Critical Data"),
        QStringLiteral("The Tc, Pc, Vc, omega and Tb of %1 %2. Recompute them from the new %3 with %4, or keep "
                       "them as they are?")
            .arg(component.stringValue(componentkey::name), source, quantity,
                 correlationTitle(kMolarWeightAndGravityCorrelation)),
        QStringLiteral("Recompute"), QStringLiteral("Keep Critical Data"), QStringLiteral("Cancel"), AlertResponse::Other);
    // Recompute is the Default response and Keep the Alternate one. Any other answer, Cancel
    // included, cancels.
    switch (answer) {
    case AlertResponse::Default: return CriticalDataChoice::recompute;
    case AlertResponse::Alternate: return CriticalDataChoice::keep;
    case AlertResponse::Other: break;
    }
    return CriticalDataChoice::cancel;
}

}  // namespace

void FluidTableEditor::setComponent(ComponentRecord& component, const Value& value, const QString& key)
{
    const Value old = component.value(key);
    // This is the same early exit as registerSetterUndo: an equal non-null value changes nothing
    // and registers no undo.
    if (!old.isNull() && old.isEqualTo(value))
        return;
    if (key == componentkey::name) {
        // A name goes through renameComponent, upper-cased when it starts with c, with jianzhong0
        // for properties the name replaces.
        renameComponent(component, typedComponentName(value.toString()), CorrelationCode::jianzhong0);
        return;
    }
    // The code is read before any key changes, so the choice and the recompute use the correlation
    // the component had.
    const CorrelationCode code = correlationCodeOf(component);
    const CriticalDataChoice choice = askAboutCriticalData(component, key);
    if (choice == CriticalDataChoice::cancel) {
        showEditedComponent();  // the field shows the component as it is
        return;
    }
    // The whole component is snapshotted before the first change, so one undo takes back the typed
    // value and any recomputed data together.
    registerComponentUndo(component);
    component.setValue(key, value);
    // Keys that carry a source are marked as typed.
    if (sourcedPropertyKeys().contains(key))
        setPropertySource(component, key, sourcevalue::typed);
    if (key == componentkey::omega)
        dropGivenSlope(component);  // the typed omega is the one calculated with
    if (choice == CriticalDataChoice::recompute) {
        // A correlation that reads the key recomputes with itself. Otherwise, after the user chose
        // Recompute, the fixed mw-and-gravity correlation is used, and on success its number
        // becomes the component's corr.
        const CorrelationCode recomputing = correlationReadsKey(code, key) ? code : kMolarWeightAndGravityCorrelation;
        // A set keeps its own number, so that the next value typed recomputes again.
        if (applyCorrelation(component, recomputing))
            component.setValue(componentkey::corr, code_number(recomputing));
    }
    showEditedComponent();
}

namespace {

// These are the seven properties compared on renaming; name, mole and nc are not among them.
const QStringList kCharacterisedKeys{componentkey::mw, componentkey::sg,    componentkey::tc, componentkey::pc,
                                     componentkey::vc, componentkey::omega, componentkey::tb};

// Whether the component holds properties its own name and correlation would not give it.
bool hasPropertiesOfItsOwn(const ComponentRecord& component)
{
    // The name is applied to named, not to the component, so the component itself is untouched
    // while the two are compared.
    Dictionary named = component.copy();
    if (!setComponentName(component.stringValue(componentkey::name), named, correlationCodeOf(component)))
        return true;  // no correlation gave them
    return std::any_of(kCharacterisedKeys.cbegin(), kCharacterisedKeys.cend(), [&](const QString& key) {
        const double held = component.doubleValue(key);
        const double given = named.doubleValue(key);
        // The tolerance is relative, 1e-9 of the given value, with a floor of 1e-9 for values
        // below 1. Given 500, a held 500.0000004 matches and 500.001 differs. A NaN held value
        // always differs, and keys the component lacks never count.
        return component.contains(key) && !(std::abs(held - given) <= 1e-9 * std::max(1.0, std::abs(given)));
    });
}

enum class RenameChoice { keepProperties, replaceProperties, cancel };

RenameChoice askHowToRename(const ComponentRecord& component, const QString& name)
{
    // A component whose data all follow from its name is renamed with replacement, without a
    // question.
    if (!hasPropertiesOfItsOwn(component))
        return RenameChoice::replaceProperties;
    const AlertResponse answer =
        confirm(QStringLiteral("Rename Component"),
                QStringLiteral("%1 has properties of its own (molar weight, SG, Tc, Pc, Vc, omega, Tb). Keep them "
                               "under the name %2, or replace them with the properties the name %2 gives?")
                    .arg(component.stringValue(componentkey::name), name),
                QStringLiteral("Keep Properties"), QStringLiteral("Replace Properties"), QStringLiteral("Cancel"),
                AlertResponse::Other);
    switch (answer) {
    case AlertResponse::Default: return RenameChoice::keepProperties;
    case AlertResponse::Alternate: return RenameChoice::replaceProperties;
    case AlertResponse::Other: break;
    }
    return RenameChoice::cancel;
}

}  // namespace

void FluidTableEditor::renameComponent(ComponentRecord& component, const QString& name, CorrelationCode code)
{
    // The same name registers no undo; it only redisplays the component.
    if (name == component.stringValue(componentkey::name)) {
        showEditedComponent();
        return;
    }
    const RenameChoice choice = askHowToRename(component, name);
    if (choice != RenameChoice::cancel) {
        registerComponentUndo(component);
        // Replacing applies the new name with the given correlation. Keeping sets only the name
        // and the nc that getSpeciesIdentifier gives for it, leaving the seven properties as they
        // were.
        if (choice == RenameChoice::replaceProperties) {
            (void)setComponentName(name, component, code);
        } else {
            component.setValue(componentkey::name, name);
            component.setValue(componentkey::nc, getSpeciesIdentifier(name));
        }
    }
    // This redisplay also runs on Cancel, so the table shows the old name again.
    showEditedComponent();
}

void FluidTableEditor::registerComponentUndo(const ComponentRecord& component)
{
    // record names the component to restore into, and snapshot holds its keys as they are when the
    // undo is registered.
    mChanges.registerUndo([this, record = ComponentRecord(component), snapshot = component.copy()]() mutable {
        restoreComponent(record, snapshot);
    });
}

void FluidTableEditor::restoreComponent(ComponentRecord& component, const Dictionary& snapshot)
{
    // Restoring first registers the present state, which turns the undo into a redo. clear()
    // removes keys added since the snapshot, so afterwards the component holds exactly the
    // snapshot's keys.
    registerComponentUndo(component);
    component.clear();
    for (const QString& key : snapshot.keys())
        component.setValue(key, snapshot.value(key));
    showEditedComponent();
    // The fluid owning the component is recalculated unless it is the one on screen.
    recalculateOwnerOf(component);
}

void FluidTableEditor::showEditedComponent()
{
    // The table reloads first, then the hooks hear of the change, then the details refresh from
    // the reloaded rows.
    reloadComponents();
    mHooks.compositionChanged();
    refreshComponents();
}

void FluidTableEditor::deleteFluid(const FluidRecord& fluid)
{
    deleteFluids({fluid});
}

void FluidTableEditor::addFluid(const FluidRecord& fluid, int index)
{
    addFluids({fluid}, index);
}

// The fluids stand one after another from the first one's row, as addFluids put them.
void FluidTableEditor::deleteFluids(const QList<FluidRecord>& fluids)
{
    // The list starts at the first fluid's present row. An empty list, or a first fluid that is no
    // longer present, does nothing and registers no undo.
    const int index = fluids.isEmpty() ? -1 : mFluids.indexOf(fluids.first());
    if (index < 0)
        return;
    // The undo reinserts all of the fluids at that same row.
    mChanges.registerUndo([this, fluids, index] { addFluids(fluids, index); });
    for (const FluidRecord& fluid : fluids)
        if (mHasReference && mReferenceFluid.identity() == fluid.identity()) {
            mHasReference = false;
            mReferenceFluid = FluidRecord();
        }
    // From the last, so that fluids at the end of the list go without moving the others.
    for (qsizetype i = fluids.size() - 1; i >= 0; --i) {
        const int row = index + int(i);
        // Fluid i is expected at index + i; if the record there has another identity, the fluid is
        // found by search. Three fluids from row 2 are removed from rows 4, 3 and 2.
        mFluids.removeAt(mFluids.at(row).identity() == fluids[i].identity() ? row : mFluids.indexOf(fluids[i]));
    }
    reloadFluids();
    mHooks.refreshFluids();
}

void FluidTableEditor::addFluids(const QList<FluidRecord>& fluids, int index)
{
    // The undo deletes these same fluids, which registers an addFluids again for redo.
    mChanges.registerUndo([this, fluids] { deleteFluids(fluids); });
    // The index is clamped into 0..size, so an undo index past a shortened list appends; index 7
    // on a list of 5 inserts at 5.
    const int first = std::clamp(index, 0, mFluids.size());
    for (qsizetype i = 0; i < fluids.size(); ++i)
        mFluids.insert(first + int(i), fluids[i]);
    reloadFluids();
    mHooks.refreshFluids();
}

void FluidTableEditor::afterComponentChange(const FluidRecord& fluid)
{
    // During a multi-row deletion each step skips this, and the caller refreshes once at the end.
    if (mDeferComponentRefresh)
        return;
    // A fluid that is not the selected one is only recalculated. The selected one reloads its
    // components table and details.
    if (!hasSelectedFluid() || selectedFluid().identity() != fluid.identity()) {
        recalculateUnlessShown(fluid);
        return;
    }
    reloadComponents();
    mHooks.compositionChanged();
    refreshComponents();
}

void FluidTableEditor::deleteComponent(FluidRecord& fluid, const ComponentRecord& component)
{
    Array components = fluid.arrayValue(fluidkey::components);
    const int index = components.indexOf(component);
    // A component no longer in the fluid is ignored, with no undo registered.
    if (index < 0)
        return;
    // The undo puts the component back at the index it had.
    mChanges.registerUndo([this, fluid, component, index]() mutable { addComponent(fluid, component, index); });
    components.removeAt(index);
    afterComponentChange(fluid);
}

void FluidTableEditor::addComponent(FluidRecord& fluid, const ComponentRecord& component, int index)
{
    Array components = fluid.arrayValue(fluidkey::components);
    mChanges.registerUndo([this, fluid, component]() mutable { deleteComponent(fluid, component); });
    // The index is clamped into 0..count, so an old index past a shortened list appends.
    components.insert(std::clamp(index, 0, components.size()), component);
    afterComponentChange(fluid);
}

void FluidTableEditor::finishAddFluid(const FluidRecord& fluid, int index)
{
    reloadFluids();
    selectFluidRow(index);
    // The undo of an added fluid deletes that same record.
    mChanges.registerUndo([this, fluid] { deleteFluid(fluid); });
    mChanges.postModified();
}

void FluidTableEditor::finishAddFluids(const QList<FluidRecord>& fluids)
{
    if (fluids.isEmpty())
        return;
    reloadFluids();
    // The last of the added fluids ends up selected.
    selectFluidRow(mFluids.indexOf(fluids.last()));
    {
        // The undo group, once closed, marks the document changed: one step, as Undo takes back.
        const EditorChanges::Group step = mChanges.group();
        for (const FluidRecord& fluid : fluids)
            mChanges.registerUndo([this, fluid] { deleteFluid(fluid); });
    }
    mChanges.postModified();
}

void FluidTableEditor::finishGenerateAlphaBetaFluid()
{
    if (mFluids.isEmpty())
        return;
    mHooks.window();
    // The generated fluid is taken to be the last in the list; it is selected, and its undo
    // deletes it.
    const int last = mFluids.size() - 1;
    reloadFluids();
    selectFluidRow(last);
    const FluidRecord fluid = mFluids.at(last).toDictionary();
    mChanges.registerUndo([this, fluid] { deleteFluid(fluid); });
}

// --- Commands

void FluidTableEditor::onAddFluid()
{
    const FluidRecord fluid = makeNewFluid(mFluids.isEmpty());
    const int row = selectedFluidRow();
    // A new fluid goes after the selected row, or at the end with no selection. Only a fluid added
    // to an empty list gets C1 at 100 %.
    const int index = row >= 0 ? row + 1 : mFluids.size();
    mFluids.insert(index, fluid);
    finishAddFluid(fluid, index);
}

void FluidTableEditor::addFirstFluid()
{
    // Unlike onAddFluid, this registers no undo.
    mFluids.append(makeNewFluid(true));
    reloadFluids();
    selectFluidRow(0);
    mChanges.postModified();
}

void FluidTableEditor::onDuplicateFluid()
{
    const int row = selectedFluidRow();
    if (row < 0)
        return;
    const FluidRecord copy = duplicateFluid(mFluids.at(row).toDictionary());
    // The copy goes right after its source, and that row is selected.
    mFluids.insert(row + 1, copy);
    finishAddFluid(copy, row + 1);
}

void FluidTableEditor::onDeleteFluid()
{
    const int row = selectedFluidRow();
    if (row < 0)
        return;
    deleteFluid(mFluids.at(row).toDictionary());
    // The row that took the deleted fluid's place is selected, or the new last row. Deleting row 1
    // of 5 selects row 1; deleting row 4 of 5 selects row 3.
    selectFluidRow(std::min(row, mFluids.size() - 1));
    reloadComponents();
    refreshComponents();
    mChanges.postModified();
}

void FluidTableEditor::onAddComponent()
{
    if (!hasSelectedFluid())
        return;
    FluidRecord fluid = selectedFluid();
    Array components = fluid.arrayValue(fluidkey::components);
    const int row = selectedComponentRow();
    // With no component selected nc is 0, so the new component is C1.
    const int nc = row >= 0 ? components.at(row).toDictionary().intValue(componentkey::nc) : 0;
    ComponentRecord component;
    (void)setComponentName(nextComponentName(nc), component, CorrelationCode::jianzhong0);
    component.setValue(componentkey::mole, 0.0);
    // The new component goes after the selected one, or at the end with no selection, and starts
    // at 0 mole percent.
    const int index = row >= 0 ? row + 1 : components.size();
    components.insert(index, component);
    // Only a fluid without the components key has the array stored here.
    if (!fluid.contains(fluidkey::components))
        fluid.setValue(fluidkey::components, components);
    reloadComponents();
    selectComponentRow(index);
    // The undo deletes this new component.
    mChanges.registerUndo([this, fluid, component]() mutable { deleteComponent(fluid, component); });
}

void FluidTableEditor::onDeleteComponent()
{
    if (!hasSelectedFluid())
        return;
    FluidRecord fluid = selectedFluid();
    const Array components = fluid.arrayValue(fluidkey::components);
    const QList<int> rows = selectedComponentRows();
    if (rows.size() == 1) {
        // A single row is deleted directly, and deleteComponent refreshes once.
        deleteComponent(fluid, components.at(rows.first()).toDictionary());
        return;
    }
    if (rows.isEmpty())
        return;
    {
        // Several components go as one undoable step; from the last row up, so that their
        // undo puts each back at its own index.
        const EditorChanges::Group step = mChanges.group();
        QScopedValueRollback defer(mDeferComponentRefresh, true);
        // Rows are ascending, so reverse order removes the higher index first; rows 1 and 3 go as
        // 3, then 1.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row)
            deleteComponent(fluid, components.at(*row).toDictionary());
    }
    // The one refresh runs after the scope has put mDeferComponentRefresh back.
    afterComponentChange(fluid);
}

void FluidTableEditor::onAddRow()
{
    if (!hasSelectedFluid())
        return;
    // On a component-list fluid a new row is a component; on any other model it is a new fluid.
    if (fluidTypeOf(selectedFluid()) == FluidType::componentList)
        onAddComponent();
    else
        onAddFluid();
}

void FluidTableEditor::onDeleteRow()
{
    if (!hasSelectedFluid())
        return;
    const FluidRecord fluid = selectedFluid();
    // A component-list fluid with no components deletes nothing.
    if (fluidTypeOf(fluid) != FluidType::componentList)
        onDeleteFluid();
    else if (!fluid.arrayValue(fluidkey::components).isEmpty())
        onDeleteComponent();
}

void FluidTableEditor::tableViewDeleteSelectedRow(MyTableView*)
{
    // Whichever table calls this, the selected components are deleted.
    onDeleteComponent();
}

void FluidTableEditor::tableViewShiftDownSelectedRow(MyTableView* tableView)
{
    moveSelectedRow(tableView, 1);
}

void FluidTableEditor::tableViewShiftUpSelectedRow(MyTableView* tableView)
{
    moveSelectedRow(tableView, -1);
}

void FluidTableEditor::moveSelectedRow(MyTableView* table, int step)
{
    const bool fluids = table == mFluidsView;
    const int row = fluids ? selectedFluidRow() : selectedComponentRow();
    if (row < 0)
        return;
    Array list = fluids ? mFluids : selectedFluid().arrayValue(fluidkey::components);
    const int target = row + step;
    // A move past either end is refused; moving row 0 up, for example, does nothing.
    if (target < 0 || target >= list.size())
        return;
    list.swap(row, target);
    if (fluids) {
        reloadFluids();
        selectFluidRow(target);
    } else {
        reloadComponents();
        selectComponentRow(target);
    }
    // A move registers no undo and only flags the document changed.
    mChanges.markChanged();
}

void FluidTableEditor::copy()
{
    if (mFluidsView)
        mFluidsView->copySelectedCells();
}

void FluidTableEditor::tableViewWillCopy(MyTableView* tableView, PasteboardContents& contents)
{
    // Only the fluids table adds an archived fluids entry to the copied contents.
    if (tableView != mFluidsView)
        return;
    QList<int> rows;
    for (const QModelIndex& index : mFluidsView->selectionModel()->selectedRows())
        if (index.row() < mFluids.size())
            rows.append(index.row());
    if (rows.isEmpty())
        return;
    // Sorting keeps the table's order whatever order the rows were selected in.
    std::sort(rows.begin(), rows.end());
    Array copied;
    for (int row : rows)
        copied.append(mFluids.at(row));
    const Outcome<QByteArray> archived = KeyedArchiver::archivedData(copied);
    // An archiving failure is shown, and no fluids entry is added.
    if (!archived) {
        showAlert(archived.refusal().sentence);
        return;
    }
    contents.typed.append({Pasteboard::fluidsDataType, archived.value()});
}

void FluidTableEditor::paste()
{
    if (!Pasteboard::hasType(Pasteboard::fluidsDataType))
        return;
    const Outcome<Value> read = Pasteboard::archivedValue(Pasteboard::fluidsDataType);
    if (!read) {
        showAlert(read.refusal().sentence);
        return;
    }
    const Value& pasted = read.value();
    // Anything other than an array pastes nothing.
    if (!pasted.isArray())
        return;
    {
        // The pasted fluids are one undoable step, which marks the document changed.
        const EditorChanges::Group step = mChanges.group();
        for (const Value& value : pasted.toArray()) {
            // Entries that are not dictionaries are skipped. Each pasted fluid is appended at the
            // end and gets its own undo inside the one group.
            if (!value.isDictionary())
                continue;
            const FluidRecord fluid = value.toDictionary();
            mFluids.append(fluid);
            mChanges.registerUndo([this, fluid] { deleteFluid(fluid); });
        }
    }
    // The pasted fluids appear after a reload, and the selection is not changed.
    reloadFluids();
}

// --- Detail editing

void FluidTableEditor::onNormalizeButton()
{
    if (!hasSelectedFluid())
        return;
    const FluidRecord fluid = selectedFluid();
    const Array components = fluid.arrayValue(fluidkey::components);
    const double sum = moleSumOf(fluid);
    if (!std::isfinite(sum))  // a sum that is no number would turn every fraction into one
        return;
    // With a zero sum the first component is set to 100 % and the others are left as they are. An
    // empty list does nothing.
    if (sum == 0) {
        if (components.isEmpty())
            return;
        components.at(0).toDictionary().setValue(componentkey::mole, 100.0);
    } else if (sum != 100) {
        for (const Value& element : components) {
            ComponentRecord component = element.toDictionary();
            component.setValue(componentkey::mole, component.doubleValue(componentkey::mole) * 100 / sum);
        }
    } else {
        // An exact 100 changes nothing and marks nothing.
        return;
    }
    afterComponentChange(fluid);
    // Normalising registers no undo; the document is only marked changed.
    mChanges.markChanged();
}

}  // namespace quorvel
