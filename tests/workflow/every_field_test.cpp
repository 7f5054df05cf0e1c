// Every number field of every window, panel and sheet, found by walking the widgets shown:
// each follows a rule of the shared quantity rules, which the walk finds on the field itself,
// and a field that takes typing without one fails. What each field must take is written below
// as a geologist reads it, in the field's own unit, not read from the code: letters, an empty
// field, nan, inf, -500, 1001 and the numbers just beyond each bound are typed into each and
// taken as the user takes them (Return, or the button of what reads the field). A refused text
// gets an alert naming it, changes no document, curve, line or plot range, and leaves the
// keyboard in the field; a taken one gets no alert refusing it, and where the field edits a
// record (a window's own fields) the numbers just inside each bound reach the record.

#include "support/refusal_text.h"
#include "workflow/support/RunningApplication.h"

#include "app/CAlphaBetaPlotDocument.h"
#include "app/CFluidModelDataDocument.h"
#include "app/CInclusionDataDocument.h"
#include "app/CPhaseDiagDocument.h"
#include "app/InclusionDataController.h"
#include "app/Ports.h"
#include "app/support/PhaseDiagramRecords.h"
#include "calc/QuantityRules.h"
#include "characterisation/Correlations.h"
#include "editor/FluidModelController.h"
#include "panels/AlphaBetaPage.h"
#include "panels/CAlphaBetaPanel.h"
#include "panels/CFluidPropertiesPanel.h"
#include "panels/CPhaseDiagPanel.h"
#include "panels/NumberField.h"
#include "panels/PanelPages.h"
#include "panels/PhaseDiagIsochoresPage.h"
#include "panels/PhaseDiagIsoplethsPage.h"
#include "panels/PhaseDiagTrappingPage.h"
#include "platform/ActionNames.h"
#include "platform/AccessibleNames.h"
#include "platform/AlertService.h"
#include "platform/MainWindowTracker.h"
#include "plot/CAxisRangeWindow.h"
#include "plot/CPlotView.h"
#include "plot/PlotViewProvider.h"
#include "records/FluidRecordKeys.h"
#include "support/property_list_text.h"
#include "widgets/CLogWindow.h"
#include "widgets/FieldRules.h"
#include "widgets/NumberFields.h"
#include "widgets/ValueStepper.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTextEdit>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QAccessible>
#include <QHash>
#include <QLocale>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

using namespace quorvel;
using namespace quorvel::test;

namespace {

const QStringList kTyped{"abc", "", "nan", "inf", "-500", "1001"};

// The values a field takes, in its own unit: from lower to upper, each end open or closed.
struct Bounds
{
    double lower;
    double upper;
    bool lowerIncluded;
    bool upperIncluded;
    bool whole = false;  // whole numbers only

    bool contains(double value) const
    {
        return std::isfinite(value) && (lowerIncluded ? value >= lower : value > lower)
               && (upperIncluded ? value <= upper : value < upper) && (!whole || value == std::floor(value));
    }
};

constexpr double kAbsoluteZeroC = -273.15;
constexpr double kHottestC = 1000;  // the correlations' hottest temperature
constexpr double kNoUpper = std::numeric_limits<double>::infinity();
constexpr double kFloatLargest = std::numeric_limits<float>::max();
constexpr Bounds kCelsius{kAbsoluteZeroC, kHottestC, false, true};
constexpr Bounds kKelvin{0, kHottestC - kAbsoluteZeroC, false, true};
constexpr Bounds kFahrenheit{-459.67, kHottestC * 1.8 + 32, false, true};
constexpr Bounds kRankine{0, (kHottestC - kAbsoluteZeroC) * 1.8, false, true};
constexpr Bounds kPercent{0, 100, true, true};
constexpr Bounds kAlpha{0, 0.967, false, true};  // where the model's fluids are physical
constexpr Bounds kBeta{0, 1, false, false};
constexpr Bounds kPressure{0, kNoUpper, false, true};
constexpr Bounds kAxis{-kFloatLargest, kFloatLargest, true, true};
constexpr double kLargestVcCm3PerMol = 20000;
constexpr double kCm3PerGramInAFt3PerLb = 62.42796;

// Each field's rule by its name; a field named alike in the gamma model box by "gamma:" and its name.
const QHash<QString, Bounds>& fieldRules()
{
    static const QHash<QString, Bounds> rules{
        {"Th", kCelsius}, {"Tv", kCelsius}, {"Tvol", kCelsius}, {"Fv", kPercent}, {"Fvol", kPercent},
        {"CO2", kPercent}, {"N2", kPercent}, {"H2S", kPercent},
        {"mMoleEditField", kPercent}, {"mMWEditField", {0, 2000, false, true}}, {"mSGEditField", {0, kNoUpper, false, true}},
        {"mOmegaEditField", {-1, 3, false, true}}, {"mPcEditField", {0, 1000, false, true}},
        {"mPcPsiaEditField", {0, 1000 * 14.503773773, false, true}}, {"mVcEditField", {0, kLargestVcCm3PerMol, false, true}},
        {"mTcEditField", kCelsius}, {"mTcREditField", kRankine}, {"mTkEditField", kKelvin}, {"mTbEditField", kCelsius},
        {"mTbKEditField", kKelvin}, {"mTbREditField", kRankine}, {"mTsatEditField0", kCelsius},
        {"mTsatEditField1", kFahrenheit},
        {"mAlphaEditField", kAlpha}, {"mBetaEditField", kBeta}, {"mCO2EditField", kPercent}, {"mN2EditField", kPercent},
        {"mH2SEditField", kPercent},
        {"gamma:mAlphaEditField", {1, 100, true, true}}, {"gamma:mBetaEditField", {1, 500, true, true}},
        {"mDeltaEditField", {1, 50, true, true, true}},
        {"mFlashT", kCelsius}, {"mFlashP", kPressure}, {"QComboBox", {8, 44, true, true, true}},
        {"mAlphaBetaT", kCelsius}, {"mAlphaBetaP", kPressure}, {"mAlphaConstrainValue", kAlpha},
        {"mThEditField", kCelsius}, {"mTvEditField", kCelsius}, {"mFvEditField", kPercent},
        {"mAlphaFluidsEditField", kAlpha}, {"mBetaFluidsEditField", kBeta}, {"mCO2FluidsEditField", kPercent},
        {"mN2FluidsEditField", kPercent}, {"mH2SFluidsEditField", kPercent},
        {"mAlphaEdit", kAlpha}, {"mBetaEdit", kBeta}, {"mCO2Edit", kPercent}, {"mN2Edit", kPercent}, {"mH2SEdit", kPercent},
        {"mThEdit", kCelsius}, {"mThAqEdit", kCelsius},
        {"mTrapTemperature", kCelsius}, {"mTrapPressure", kPressure}, {"mFlashTemperature", kCelsius},
        {"mFlashPressure", kPressure},
        {"mCH4MolalityEdit", {0, 1.70, false, true}}, {"mNaClMolalityEdit", {0, 6, true, true}},
        {"mXminEditField", kAxis}, {"mXmaxEditField", kAxis}, {"mYminEditField", kAxis}, {"mYmaxEditField", kAxis}};
    return rules;
}

// The numbers just beyond each bound (refused) and, for a field that edits a record, two
// inside (taken): just above the lower bound and a quarter of the range in. Just beyond is
// a thousandth of the range, or of the bound, away.
QStringList nearTheBounds(const Bounds& bounds, bool inside, bool fromTheTop)
{
    const double step = bounds.whole                  ? 1
                        : std::isfinite(bounds.upper) ? 1e-3 * (bounds.upper - bounds.lower)
                                                      : 1e-3 * std::max(1.0, std::abs(bounds.lower));
    QList<double> values{bounds.lower - step};
    if (std::isfinite(bounds.upper))
        values << bounds.upper + step;
    if (inside && fromTheTop) {  // a range's maximum, kept above its minimum
        values << bounds.upper - step << bounds.upper - 0.25 * (bounds.upper - bounds.lower);
    } else if (inside) {
        values << bounds.lower + step;
        if (std::isfinite(bounds.upper)) {  // a quarter in: three gases typed so stay below 100 % together
            const double quarter = bounds.lower + 0.25 * (bounds.upper - bounds.lower);
            values << (bounds.whole ? std::round(quarter) : quarter);
        }
    }
    QStringList texts;
    for (double value : values)
        texts << QString::number(value, 'g', 10);
    return texts;
}

using Take = std::function<void(QLineEdit*)>;

// One window in a state where some of its fields take typing: what brings it there (again,
// before each text typed), and each way of taking the typed text (Return, or each button
// whose action reads the field), tried one at a time.
struct Scene
{
    QString name;
    std::function<QWidget*()> show;
    QList<Take> takes;
    bool hasNumberFields = true;
    bool editsRecord = false;  // a value taken goes into a record as it is (not into a calculation)
};

void selectRow(QTableView* view, int row)
{
    view->clearSelection();
    view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void showPage(QWidget* panel, const QString& identifier)
{
    auto* pages = panel->findChild<PanelPages*>();
    ASSERT_NE(pages, nullptr);
    pages->setCurrentIndex(pages->indexOfIdentifier(identifier));
}

// The shown button of the window named so, or titled so.
void click(QWidget* window, const QString& nameOrTitle)
{
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->isVisible() && (button->objectName() == nameOrTitle || button->text() == nameOrTitle)) {
            button->click();
            settle();
            return;
        }
    ADD_FAILURE() << "no button " << nameOrTitle.toStdString();
}

void pressReturn(QLineEdit* field)
{
    QTest::keyClick(field, Qt::Key_Return);
    settle();
}

// The text typed over the field's own, as the user does; an emptied field is one whose text was deleted.
void typeInto(QLineEdit* field, const QString& text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    field->setFocus(Qt::MouseFocusReason);
    if (field->text().isEmpty())
        QTest::keyClicks(field, "1");
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

QString fieldName(const QLineEdit* field)
{
    return field->objectName().isEmpty() ? QString::fromLatin1(field->parentWidget()->metaObject()->className())
                                         : field->objectName();
}

// A field as the walk tells it from the others: its window's kind and name, and its own.
QString keyOf(const QWidget* window, const QString& name)
{
    return QString::fromLatin1(window->metaObject()->className()) + ':' + window->objectName() + '/' + name;
}

struct EveryField : ::testing::Test
{
    RunningApplication app;
    RecordingAlertService alerts;
    CInclusionDataDocument* inclusions = nullptr;
    CFluidModelDataDocument* fluids = nullptr;
    FluidModelController* editor = nullptr;
    CAlphaBetaPlotDocument* plot = nullptr;
    CPhaseDiagDocument* diagram = nullptr;

    void SetUp() override
    {
        app.start();
        inclusions = app.newDocument<CInclusionDataDocument>(actionname::newInclusionDataDocument);
        fluids = app.newDocument<CFluidModelDataDocument>(actionname::newFluidModelDocument);
        plot = app.newDocument<CAlphaBetaPlotDocument>(actionname::newAlphaBetaPlotDocument);
        diagram = app.newDocument<CPhaseDiagDocument>(actionname::newPhaseDiagDocument);
        ASSERT_TRUE(inclusions && fluids && plot && diagram);
        editor = dynamic_cast<FluidModelController*>(fluids->windowControllers().front().get());
        ASSERT_NE(editor, nullptr);
        makeFluids();
        plot->setAlphaBetaMarker(0.5, 0.2, 0, 0, 0, 0, std::nullopt);
        makeDiagram();
        settle();
        alerts.clear();
    }
    void TearDown() override
    {
        forgetTheTypedFluid();
        app.stop();
    }

    // The panels live as long as the program, and the phase-diagram panel keeps what was typed
    // into its typed-fluid fields to show it again: what one case typed there would come back in
    // the next, written under that case's locale. Emptied as the user empties them, the fields
    // show their defaults again when the typed fluid is next chosen.
    static void forgetTheTypedFluid()
    {
        const auto& isopleths = CPhaseDiagPanel::sharedPhaseDiagPanelCtroller()->isoplethsPage().controls();
        for (QLineEdit* field : {isopleths.mAlphaEdit, isopleths.mBetaEdit, isopleths.mCO2Edit, isopleths.mN2Edit,
                                 isopleths.mH2SEdit}) {
            field->clear();
            emit field->textEdited(QString());
        }
    }

    // Three fluids of N2 and C1: a list typed by hand, one turned into an alpha-beta model
    // fluid, one into a gamma model fluid.
    void makeFluids()
    {
        Array list = fluids->fluids();  // the document's own list, which the editor edits
        list.clear();
        for (const QString& name : {QStringLiteral("list"), QStringLiteral("alpha-beta"), QStringLiteral("gamma")})
            list.append(nitrogenMethaneFluid(name));
        editor->setFluids(list);
        for (const auto& [row, model] : {std::pair{1, FluidType::alphaBeta}, {2, FluidType::gamma}}) {
            editor->selectFluidRow(row);
            editor->control<QButtonGroup>("mModelRadio")->button(code_number(model))->click();
            settle();
        }
    }

    // An envelope with one isochore, whose fluid has a pressure at its volume.
    void makeDiagram()
    {
        auto made = std::make_shared<CPhaseDiagram>();
        made->setName("Fluid A");
        made->setThermoModel(alphaBetaFluid("Fluid A"));
        IsoplethPtr liquid = branch(kToLiquid, {{-50, 20}, {0, 60}, {50, 100}, {100, 150}});
        liquid->setPhaseDiagram(made);
        made->setLiquidIsopleth(liquid);
        addIsochorPair(made, -20, 40, kToLiquid, "Q-m20").second->setBulkVolume(6.5e-5);
        diagram->phaseDiagrams().push_back(made);
        diagram->plotData();
    }

    static QWidget* makeMain(Document* document)
    {
        QWidget* window = windowOf(document);
        MainWindowTracker::instance().windowActivated(window);
        settle();
        return window;
    }

    // What refused typing must leave as it was: what every document would save (as text: the
    // writer may encode the same records in other bytes), and
    // the axis ranges of every plot.
    QList<QByteArray> state() const
    {
        QList<QByteArray> kept;
        for (Document* document : app.controller->documents()) {
            QString error;
            kept << asXml(test::valueOrEmpty(document->dataRepresentationOfType(document->fileType()), &error));
            if (const auto* plotted = dynamic_cast<const PlotViewProvider*>(document); plotted && plotted->plotView()) {
                float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
                plotted->plotView()->getXYRange(xMin, xMax, yMin, yMax);
                kept << QByteArray::number(xMin) + ' ' + QByteArray::number(xMax) + ' ' + QByteArray::number(yMin) + ' '
                            + QByteArray::number(yMax);
            }
        }
        return kept;
    }

    Dictionary selectedComponent() const
    {
        return editor->selectedFluid().arrayValue(fluidkey::components).at(editor->tables().selectedComponentRow()).toDictionary();
    }

    QList<Scene> scenes();
    void tryEveryText(const Scene& scene, const QString& field);
    void tryText(const Scene& scene, const Take& take, const QString& field, const Bounds& bounds, const QString& text);
    QLineEdit* showField(const Scene& scene, const QString& field);
    std::optional<Bounds> boundsOf(const Scene& scene, const QString& field) const;
};

QList<Scene> EveryField::scenes()
{
    const Take typedAtReturn = [](QLineEdit* field) { pressReturn(field); };
    const auto editorWithFluid = [this](int row, int component) {
        return [this, row, component] {
            QWidget* window = makeMain(fluids);
            editor->selectFluidRow(row);
            if (component >= 0)
                editor->selectComponentRow(component);
            settle();
            return window;
        };
    };
    CAlphaBetaPanel* alphaBeta = CAlphaBetaPanel::sharedAlphaBetaPanelCtroller();
    CPhaseDiagPanel* phaseDiag = CPhaseDiagPanel::sharedPhaseDiagPanelCtroller();
    CFluidPropertiesPanel* properties = CFluidPropertiesPanel::sharedFluidPropertiesPanel();
    const auto alphaBetaPage = [this, alphaBeta](AlphaBetaPanelPage page, std::function<void()> choose) {
        return [this, alphaBeta, page, choose] {
            makeMain(plot);
            alphaBeta->showWindow();
            alphaBeta->selectTabViewIndex(page);
            choose();
            settle();
            return alphaBeta->window();
        };
    };
    const auto phaseDiagPage = [this, phaseDiag](const QString& page, std::function<void()> choose) {
        return [this, phaseDiag, page, choose] {
            makeMain(diagram);
            phaseDiag->showWindow();
            showPage(phaseDiag->window(), page);
            choose();
            settle();
            return phaseDiag->window();
        };
    };
    // The fluid-properties panel reports on the plot's marker, chosen in the plot.
    const auto propertiesPage = [this, properties](const QString& page) {
        return [this, properties, page] {
            properties->showWindow();
            makeMain(plot);
            plot->plotView()->setSelectedObject(plotObjectOfRecord(plot->plotView(), plot->alphaBetaPoints().at(0).toDictionary()));
            showPage(properties->window(), page);
            // A temperature and a pressure in place: a field tried alone is the one at fault.
            for (const auto& [name, value] : {std::pair{"Temperature", 100.0}, {"Pressure", 200.0}})
                for (auto* field : properties->window()->findChildren<NumberField*>())
                    if (field->isVisible() && field->objectName().contains(name))
                        field->setDoubleValue(value, NumberFormat::Decimals2);
            settle();
            return properties->window();
        };
    };
    const auto editorSheet = [this](const QString& sheet, const QString& button, int fluid) {
        return [this, sheet, button, fluid] {
            QWidget* window = makeMain(fluids);
            auto* open = window->findChild<QDialog*>(sheet);
            if (!open || !open->isVisible()) {
                editor->selectFluidRow(fluid);
                click(window, button);
                open = window->findChild<QDialog*>(sheet);
            }
            return static_cast<QWidget*>(open);
        };
    };
    const auto& curves = alphaBeta->curvesPage().controls();
    const auto& markers = alphaBeta->fluidsPage().controls();
    const auto& isopleths = phaseDiag->isoplethsPage().controls();
    const auto& isochors = phaseDiag->isochoresPage().controls();
    const auto& trapping = phaseDiag->trappingPage().controls();
    const auto& aqueous = phaseDiag->aqueousPage().controls();
    return {
        {"inclusion editor",
         [this] {
             QWidget* window = makeMain(inclusions);
             InclusionDataController* controller = inclusions->controller();
             selectRow(controller->inclusionsView(), 0);
             selectRow(controller->volumesView(), 0);
             settle();
             return window;
         },
         {typedAtReturn}, true, true},
        {"fluid model editor, a list of components", editorWithFluid(0, 1), {typedAtReturn}, true, true},
        {"fluid model editor, an alpha-beta model fluid", editorWithFluid(1, -1), {typedAtReturn}, true, true},
        {"fluid model editor, a gamma model fluid", editorWithFluid(2, -1), {typedAtReturn}, true, true},
        {"flash sheet", editorSheet("mFlashPanel", "mFlashButton", 1),
         {[](QLineEdit* field) { click(field->window(), "mFlashLiquidVapourButton"); }}},
        {"split sheet", editorSheet("mSplitPanel", "mSplitButton", 0),
         {[](QLineEdit* field) { click(field->window(), "mSplitDoButton"); }}},
        {"alpha-beta sheet",
         [this, editorSheet] {
             QWidget* sheet = editorSheet("mAlphaBetaizePanel", "mAlphaBetaize", 0)();
             if (auto* fixed = sheet ? sheet->findChild<QCheckBox*>("mAlphaConstrain") : nullptr; fixed && !fixed->isChecked())
                 fixed->click();
             return sheet;
         },
         {[](QLineEdit* field) {
             click(field->window(), field->objectName() == "mAlphaConstrainValue" ? "mAlphaBetaFitButton" : "mAlphaBetaCloseButton");
         }}},
        {"alpha-beta plot window", [this] { return makeMain(plot); }, {typedAtReturn}, false},
        {"phase-diagram window", [this] { return makeMain(diagram); }, {typedAtReturn}, false},
        {"alpha-beta panel, curves page",
         alphaBetaPage(AlphaBetaPanelPage::Curves, [&curves] { selectRow(curves.inclusionsView, 0); }),
         {[](QLineEdit* field) { click(field->window(), "Calculate"); }}},
        {"alpha-beta panel, fluids page",
         alphaBetaPage(AlphaBetaPanelPage::Fluids, [&markers] { selectRow(markers.pointsView, 0); }),
         {[](QLineEdit* field) { click(field->window(), "New marker"); },
          [](QLineEdit* field) { click(field->window(), "Generate fluid"); }}},
        {"alpha-beta panel, correlations page", alphaBetaPage(AlphaBetaPanelPage::Correlations, [] {}), {typedAtReturn},
         false},
        {"phase-diagram panel, envelopes page",
         phaseDiagPage(CPhaseDiagPanel::kIsoplethsPage,
                       [&isopleths] {
                           isopleths.mModelTabView->setCurrentIndex(PhaseDiagIsoplethsPage::kAlphaBetaFluidsTab);
                           selectRow(isopleths.mAlphaBetaModelsView, 0);
                       }),
         {[](QLineEdit* field) { click(field->window(), "Calculate"); }}},
        {"phase-diagram panel, isochores page",
         phaseDiagPage(CPhaseDiagPanel::kIsochoresPage,
                       [&isochors] {
                           selectRow(isochors.mIsoplethsView1, 0);
                           selectRow(isochors.mInclusionsView, 0);
                       }),
         {[](QLineEdit* field) { click(field->window(), "Calculate"); }}},
        {"phase-diagram panel, trapping page",
         phaseDiagPage(CPhaseDiagPanel::kTrappingPage, [&trapping] { selectRow(trapping.mIsochorsView1, 0); }),
         {[](QLineEdit* field) { click(field->window(), "Set trapping line"); }}},
        {"phase-diagram panel, volumes page", phaseDiagPage(CPhaseDiagPanel::kVolumesPage, [] {}), {typedAtReturn}, false},
        {"phase-diagram panel, aqueous page",
         phaseDiagPage(CPhaseDiagPanel::kAqueousPage,
                       [&aqueous] {
                           // A brine in place: a field tried alone is the one at fault.
                           aqueous.mCH4MolalityEdit->setText(localeNumberText("0.1"));
                           aqueous.mNaClMolalityEdit->setText("1");
                       }),
         {typedAtReturn, [](QLineEdit* field) { click(field->window(), "Calculate"); }}},
        {"phase-diagram panel, summary page", phaseDiagPage(CPhaseDiagPanel::kSummaryPage, [] {}), {typedAtReturn}, false},
        {"fluid-properties panel, bulk page", propertiesPage("bulk"),
         {[](QLineEdit* field) { click(field->window(), "Write to log"); }}},
        {"fluid-properties panel, flash page", propertiesPage("flash"),
         {[](QLineEdit* field) { click(field->window(), "Write to log"); }}},
        {"axis-range panel",
         [this] {
             makeMain(plot);
             CAxisRangeWindow* ranges = CAxisRangeWindow::sharedAxisRangeWindowCtroller();
             ranges->showWindow(nullptr);
             settle();
             return ranges->window();
         },
         {[](QLineEdit* field) { click(field->window(), "mOKButton"); }}, true, true},
    };
}

// What the field of the scene takes, as written above; none for a field not written there.
std::optional<Bounds> EveryField::boundsOf(const Scene& scene, const QString& name) const
{
    // A critical volume per mass: the largest per mole over the selected component's molar weight.
    if (name == "mVcFtEditField")
        return Bounds{0, kLargestVcCm3PerMol / selectedComponent().doubleValue(componentkey::mw) / kCm3PerGramInAFt3PerLb,
                      false, true};
    const bool gamma = scene.name.contains("gamma");
    const auto rule = fieldRules().constFind(gamma && fieldRules().contains("gamma:" + name) ? "gamma:" + name : name);
    if (rule == fieldRules().constEnd())
        return std::nullopt;
    return *rule;
}

// The texts one by one, for each way the scene takes them.
void EveryField::tryEveryText(const Scene& scene, const QString& name)
{
    const auto bounds = [&] { return boundsOf(scene, name); };
    ASSERT_TRUE(bounds()) << name.toStdString() << " has no rule written here";
    for (const Take& take : scene.takes)
        for (const QString& text : kTyped + nearTheBounds(*bounds(), scene.editsRecord, name.contains("max"))) {
            SCOPED_TRACE("\u201c" + text.toStdString() + "\u201d into " + name.toStdString());
            tryText(scene, take, name, *bounds(), text);
        }
}

// The scene brought back to its state, its window active as the user's click into it makes it;
// the field named so, none when the scene does not show it.
QLineEdit* EveryField::showField(const Scene& scene, const QString& name)
{
    QWidget* window = scene.show();
    if (!window)
        return nullptr;
    window->activateWindow();  // a panel may stay inactive otherwise
    for (int round = 0; round < 10 && !window->isActiveWindow(); ++round)
        settle();
    QLineEdit* field = nullptr;
    for (QLineEdit* candidate : window->findChildren<QLineEdit*>())
        if (candidate->isVisible() && fieldName(candidate) == name)
            field = candidate;
    return field;
}

// The text typed into the field of the scene brought back to its state, then taken.
void EveryField::tryText(const Scene& scene, const Take& take, const QString& name, const Bounds& bounds,
                         const QString& text)
{
    QLineEdit* field = showField(scene, name);
    ASSERT_NE(field, nullptr);
    const QList<QByteArray> before = state();
    alerts.clear();
    typeInto(field, text);
    take(field);
    const QStringList shown = alerts.messages();
    const auto names = [&shown](const QString& typed) {
        return std::ranges::any_of(shown, [&typed](const QString& alert) { return alert.contains(typed); });
    };
    bool isNumber = false;
    const double value = QLocale::c().toDouble(text, &isNumber);
    if (isNumber && bounds.contains(value)) {
        EXPECT_FALSE(names("\u201c" + text + "\u201d")) << shown.join(" | ").toStdString();
        if (scene.editsRecord && !kTyped.contains(text)) {
            EXPECT_FALSE(state() == before) << "a value taken reaches the record; shown " << shown.join(" | ").toStdString();
        }
        return;
    }
    // A number typed with '.' may be shown back with the locale's decimal mark, and quoted so.
    const QString inLocaleForm = QString(text).replace(QLatin1Char('.'), QLocale().decimalPoint());
    EXPECT_TRUE(text.isEmpty() ? names("is empty")
                               : names("\u201c" + text + "\u201d") || (isNumber && names("\u201c" + inLocaleForm + "\u201d")))
        << "refused with its alert; shown " << shown.join(" | ").toStdString();
    EXPECT_TRUE(state() == before) << "a refused text changed a document";
    // The keyboard in the field, or in the combo box whose text the field is.
    const QWidget* focus = field->window()->focusWidget();
    EXPECT_TRUE(focus == field || (qobject_cast<const QComboBox*>(focus) && focus->isAncestorOf(field)))
        << "the keyboard left the field for " << (focus ? focus->objectName().toStdString() : "nothing");
}

TEST_F(EveryField, EveryNumberFieldFollowsItsRuleAndARefusedTextChangesNothing)
{
    QSet<QString> ruled, typedInto;
    for (const Scene& scene : scenes()) {
        SCOPED_TRACE(scene.name.toStdString());
        QWidget* window = scene.show();
        ASSERT_NE(window, nullptr);
        QStringList editable;
        for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
            if (!field->isVisible() || field->window() != window || isTextField(*field))
                continue;
            const bool takesTyping = field->isEnabled() && !field->isReadOnly();
            const QString name = fieldName(field);
            if (!numberRuleOf(*field)) {
                EXPECT_FALSE(takesTyping) << name.toStdString() << " takes typing and follows no rule";
                continue;
            }
            ruled.insert(keyOf(window, name));
            if (takesTyping)
                editable << name;
        }
        EXPECT_EQ(!editable.isEmpty(), scene.hasNumberFields) << editable.join(", ").toStdString();
        for (const QString& name : editable) {
            tryEveryText(scene, name);
            typedInto.insert(keyOf(window, name));
        }
        if (scene.editsRecord && window == windowOf(fluids)) {  // the sheets start from the fluids as made
            makeFluids();
            alerts.clear();
        }
    }
    // A field with a rule that no scene lets the user type into is one the walk never tried.
    const auto sorted = [](const QSet<QString>& keys) {
        QStringList list(keys.begin(), keys.end());
        list.sort();
        return list.join(", ").toStdString();
    };
    EXPECT_EQ(sorted(ruled), sorted(typedInto));
    // The walk went through the number fields of each kind of window.
    for (const char* name : {"Th", "Tvol", "mMoleEditField", "mPcPsiaEditField", "mTsatEditField1", "mDeltaEditField",
                             "mAlphaEditField", "mFlashP", "QComboBox", "mAlphaBetaT", "mAlphaConstrainValue", "mThEditField",
                             "mAlphaFluidsEditField", "mAlphaEdit", "mThEdit", "mThAqEdit", "mTrapPressure",
                             "mFlashTemperature", "mXminEditField"})
        EXPECT_TRUE(std::ranges::any_of(typedInto, [name](const QString& key) { return key.endsWith("/" + QString::fromLatin1(name)); }))
            << name;
}


// The walk under a locale of its own, set before the program starts.
struct Locale
{
    const char* name;
    QStringList grouped;  // 1234.5 written with the locale's grouping, as its users may type it
};

void PrintTo(const Locale& locale, std::ostream* out)
{
    *out << locale.name;
}

struct EveryFieldInALocale : EveryField, ::testing::WithParamInterface<Locale>
{
    QLocale previous;

    void SetUp() override
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().name)));
        EveryField::SetUp();
    }
    void TearDown() override
    {
        EveryField::TearDown();
        QLocale::setDefault(previous);
    }
};

enum class Typed { taken, refused, grouped };

// A number with a fraction: inside the bounds (where a field of whole numbers refuses it), or
// just below them.
QString dottedNumber(const Bounds& bounds, bool inside)
{
    const double span = std::isfinite(bounds.upper) ? bounds.upper - bounds.lower : 51;
    const double value = inside ? bounds.lower + 0.2475 * span : bounds.lower - std::max(0.25, 0.01 * std::abs(bounds.lower));
    return QString::number(value, 'g', 10);
}

// One decimal mark in every window, the locale's: each number field shows it; a number typed
// with '.' is shown back with it as soon as the field takes it, so an alert refusing the number
// quotes it as the field shows it; a number with the locale's grouping is refused saying how to
// write it. A panel's field that takes its text at Return or through a button is one case, a
// sheet's or the editor's field another.
TEST_P(EveryFieldInALocale, EveryNumberFieldShowsAndQuotesNumbersWithTheLocalesDecimalMark)
{
    const QString mark = QLocale().decimalPoint();
    const QChar otherMark = mark == QLatin1String(".") ? QLatin1Char(',') : QLatin1Char('.');
    const auto localeForm = [&mark](const QString& dotted) { return QString(dotted).replace(QLatin1Char('.'), mark); };
    const auto quoting = [this](const QString& text) {
        const QStringList shown = alerts.messages();
        return std::ranges::any_of(shown, [&text](const QString& alert) { return alert.contains("\u201c" + text + "\u201d"); });
    };
    int tried = 0;
    for (const Scene& scene : scenes()) {
        SCOPED_TRACE(scene.name.toStdString());
        QWidget* window = scene.show();
        ASSERT_NE(window, nullptr);
        QStringList editable;
        for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
            if (!field->isVisible() || field->window() != window || isTextField(*field) || !numberRuleOf(*field))
                continue;
            EXPECT_FALSE(field->text().contains(otherMark)) << fieldName(field).toStdString() << " shows " << field->text().toStdString();
            if (field->isEnabled() && !field->isReadOnly())
                editable << fieldName(field);
        }
        for (const QString& name : editable) {
            const std::optional<Bounds> bounds = boundsOf(scene, name);
            ASSERT_TRUE(bounds) << name.toStdString() << " has no rule written here";
            // Grouped, below the bounds, then (where the field edits a record, not a calculation
            // started) inside them.
            QList<std::pair<QString, Typed>> cases;
            for (const QString& grouped : GetParam().grouped)
                cases.append({grouped, Typed::grouped});
            cases.append({dottedNumber(*bounds, false), Typed::refused});
            if (scene.editsRecord)
                cases.append({dottedNumber(*bounds, true), bounds->whole ? Typed::refused : Typed::taken});
            for (const Take& take : scene.takes)
                for (const auto& [text, typed] : cases) {
                    SCOPED_TRACE("\u201c" + text.toStdString() + "\u201d into " + name.toStdString());
                    QLineEdit* field = showField(scene, name);
                    ASSERT_NE(field, nullptr);
                    const QString before = field->text();
                    alerts.clear();
                    field->setFocus(Qt::MouseFocusReason);
                    field->selectAll();
                    field->insert(text);  // as typed, spaces of every kind included
                    take(field);
                    ++tried;
                    const QString shown = alerts.messages().join(" | ");
                    if (typed == Typed::grouped) {
                        EXPECT_TRUE(std::ranges::any_of(alerts.messages(), [&text](const QString& alert) {
                            return alert.contains("\u201c" + text + "\u201d is not a number: write it with")
                                   && alert.contains("no separators between its digits");
                        })) << shown.toStdString();
                    } else {
                        EXPECT_FALSE(field->text().contains(otherMark)) << "the field shows " << field->text().toStdString();
                        EXPECT_EQ(quoting(localeForm(text)), typed == Typed::refused) << shown.toStdString();
                        EXPECT_FALSE(mark != QLatin1String(".") && quoting(text))
                            << "quoted as typed, not as the field shows it: " << shown.toStdString();
                    }
                    if (field->text() != before && typed != Typed::taken) {  // a refused text left in a sheet's field
                        field->setText(before);
                        field->setModified(false);
                    }
                }
        }
        if (scene.editsRecord && window == windowOf(fluids)) {  // the sheets start from the fluids as made
            makeFluids();
            alerts.clear();
        }
    }
    EXPECT_GT(tried, 100) << "the walk typed into the number fields of every window";
}

INSTANTIATE_TEST_SUITE_P(Locales, EveryFieldInALocale,
                         ::testing::Values(Locale{"C", {"1,234.5"}}, Locale{"de_DE", {"1.234,5"}},
                                           Locale{"fr_FR", {"1 234,5", "1\u202f234,5"}}),
                         [](const ::testing::TestParamInfo<Locale>& info) { return std::string(info.param.name); });

// What assistive technology meets in the window: every control the user works, found in the
// accessibility tree, and its name there (empty: unnamed).
void collectAccessibleControls(QAccessibleInterface* node, QStringList& unnamed, int& controls, int depth = 0)
{
    if (!node || depth > 64)
        return;
    static const QList<QAccessible::Role> kControlRoles{
        QAccessible::EditableText, QAccessible::PushButton, QAccessible::CheckBox,   QAccessible::RadioButton,
        QAccessible::ComboBox,     QAccessible::SpinBox,    QAccessible::Table,      QAccessible::Tree,
        QAccessible::List,         QAccessible::Slider,     QAccessible::ButtonMenu, QAccessible::ButtonDropDown};
    QWidget* widget = qobject_cast<QWidget*>(node->object());
    const bool shown = !widget || widget->isVisible();
    if (shown && widget && kControlRoles.contains(node->role()) && !node->state().invisible) {
        ++controls;
        if (node->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QStringLiteral("%1 %2 in %3 %4")
                           .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                                QString::fromLatin1(widget->parentWidget()->metaObject()->className()),
                                widget->parentWidget()->objectName());
    }
    if (!shown)
        return;
    for (int i = 0; i < node->childCount(); ++i)
        collectAccessibleControls(node->child(i), unnamed, controls, depth + 1);
}

// Shows each scene's window and collects what is wrong with its controls: none may be found.
// Answers how many controls the walk met.
int findNoneInEveryScene(const QList<Scene>& scenes,
                         const std::function<void(QWidget* window, QStringList& found, int& controls)>& collect)
{
    int controls = 0;
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name.toStdString());
        QWidget* window = scene.show();
        EXPECT_NE(window, nullptr);
        if (!window)
            continue;
        settle();
        QStringList found;
        collect(window, found, controls);
        EXPECT_TRUE(found.isEmpty()) << found.join(", ").toStdString();
    }
    return controls;
}

TEST_F(EveryField, EveryControlOfEveryWindowHasANameForAssistiveTechnology)
{
    const int controls = findNoneInEveryScene(scenes(), [](QWidget* window, QStringList& unnamed, int& met) {
        collectAccessibleControls(QAccessible::queryAccessibleInterface(window), unnamed, met);
    });
    EXPECT_GT(controls, 100) << "the walk met the controls of every window";
}

// The text a label shows: "&Temperature (°C):" shows "Temperature (°C)".
QString shownText(const QLabel* label)
{
    QString text = label->text();
    if (Qt::mightBeRichText(text))
        text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

QString accessibleNameOf(QWidget* widget)
{
    const QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
    return node ? node->text(QAccessible::Name).trimmed() : QString();
}

// The control a grid cell holds for assistive technology: the cell's widget, or the first
// field of a box that pairs it with its stepper.
QWidget* controlOfCell(QWidget* cell)
{
    if (!cell || qobject_cast<QLabel*>(cell))
        return nullptr;
    if (isNamedControlKind(cell))
        return cell;
    if (QString::fromLatin1(cell->metaObject()->className()) == QLatin1String("QWidget"))
        return cell->findChild<QLineEdit*>();
    return nullptr;
}

QLabel* labelAt(const QGridLayout* grid, int row, int column)
{
    const QLayoutItem* item = row >= 0 && column >= 0 ? grid->itemAtPosition(row, column) : nullptr;
    return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

bool holdsWidgetAt(const QGridLayout* grid, int row, int column)
{
    const QLayoutItem* item = row >= 0 && column >= 0 ? grid->itemAtPosition(row, column) : nullptr;
    return item && item->widget() && !qobject_cast<QLabel*>(item->widget());
}

// What is wrong with the names of the window's shown controls against the labels the user
// sees beside them: a control with a label (its buddy, its form label) carries that label's
// text; a field followed in its grid row by a label that is no other control's carries that
// unit too; no control is named after the unit of the control before it; a choice is not
// named by the value it shows; a table or text view by what it holds, not as a "view".
void collectMisnamed(QWidget* window, QStringList& misnamed, int& controls)
{
    const auto shown = [window](const QWidget* widget) { return widget->isVisible() && widget->window() == window; };
    const auto judge = [&](QWidget* control, const std::function<bool(const QString&)>& holds, const QString& rule) {
        if (!shown(control))
            return;
        ++controls;
        const QString name = accessibleNameOf(control);
        if (!holds(name))
            misnamed << QStringLiteral("%1 %2 \u201c%3\u201d: %4")
                            .arg(QString::fromLatin1(control->metaObject()->className()), control->objectName(), name, rule);
    };
    for (QLabel* label : window->findChildren<QLabel*>())
        if (QWidget* buddy = label->buddy(); buddy && shown(label) && isNamedControlKind(buddy))
            judge(buddy, [&](const QString& name) { return name.contains(shownText(label)); },
                  QStringLiteral("its label says \u201c%1\u201d").arg(shownText(label)));
    for (QFormLayout* form : window->findChildren<QFormLayout*>())
        for (int row = 0; row < form->rowCount(); ++row) {
            const QLayoutItem* labelItem = form->itemAt(row, QFormLayout::LabelRole);
            const QLayoutItem* fieldItem = form->itemAt(row, QFormLayout::FieldRole);
            auto* label = labelItem ? qobject_cast<QLabel*>(labelItem->widget()) : nullptr;
            QWidget* field = fieldItem ? controlOfCell(fieldItem->widget()) : nullptr;
            if (label && field)
                judge(field, [&](const QString& name) { return name == shownText(label); },
                      QStringLiteral("its form label says \u201c%1\u201d").arg(shownText(label)));
        }
    for (QGridLayout* grid : window->findChildren<QGridLayout*>())
        for (int index = 0; index < grid->count(); ++index) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(index, &row, &column, &rows, &columns);
            QWidget* control = controlOfCell(grid->itemAt(index)->widget());
            if (!control || qobject_cast<QAbstractButton*>(control))
                continue;
            if (QLabel* unit = labelAt(grid, row, column + columns); unit && !unit->buddy() && shown(unit))
                judge(control, [&](const QString& name) { return name.contains(shownText(unit)); },
                      QStringLiteral("the label after it says \u201c%1\u201d").arg(shownText(unit)));
            if (QLabel* before = labelAt(grid, row, column - 1);
                before && before->buddy() != control && holdsWidgetAt(grid, row, column - 2) && shown(before))
                judge(control, [&](const QString& name) { return name != shownText(before); },
                      QStringLiteral("\u201c%1\u201d is the unit of the control before it").arg(shownText(before)));
        }
    for (QComboBox* choice : window->findChildren<QComboBox*>())
        if (!choice->currentText().isEmpty())
            judge(choice, [&](const QString& name) { return !name.isEmpty() && name != choice->currentText(); },
                  QStringLiteral("named by the value it shows"));
    for (QWidget* view : window->findChildren<QWidget*>())
        if ((qobject_cast<QAbstractItemView*>(view) && !qobject_cast<QHeaderView*>(view)) || qobject_cast<QTextEdit*>(view))
            judge(view, [](const QString& name) { return !name.isEmpty() && !name.endsWith(QLatin1String(" view")); },
                  QStringLiteral("named as a view, not by what it holds"));
}

TEST_F(EveryField, EveryControlIsNamedAfterTheLabelTheUserSeesBesideIt)
{
    QList<Scene> shown = scenes();
    shown.append({QStringLiteral("log"),
                  [] {
                      CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
                      log->showWindow();
                      return log->window();
                  },
                  {},
                  false});
    const int controls = findNoneInEveryScene(shown, collectMisnamed);
    EXPECT_GT(controls, 100) << "the walk met the controls of every window";
}

}  // namespace

namespace {

// Labels that say all a control does; any other control carries a tooltip. Quantities are
// named by their symbol, which wants saying, unless the label is a word or a gas with its unit.
const QStringList kSelfExplanatoryLabels{
    "OK", "Cancel", "Close", "Add", "Delete", "Name", "Comment", "Liquid", "Vapour", "Gas", "Temperature",
    "Pressure", "Bubble point", "Dew point", "Add inclusion", "Delete inclusion", "Add point", "Delete point",
    "Alpha", "Beta", "To liquid", "To vapour", "Show labels", "Show line", "X min", "X max", "Y min", "Y max",
    "Component", "CO2 (mol %)", "N2 (mol %)", "H2S (mol %)", "CO2 (%)", "N2 (%)", "H2S (%)", "CO2 %", "N2 %",
    "H2S %", "Density (g/cm3)"};

// The shown controls of the window that carry no tooltip while their label does not say all
// they do. A stepper's arrows step the field beside them; the zoom buttons of a plot say what
// they do once the plot has a zoom rectangle (none until then).
void collectUntipped(QWidget* window, QStringList& untipped, int& controls)
{
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Qt's own chevron of a menu bar narrower than its menus (a window the walk before left
        // narrower) shows the menus that did not fit, as every Qt program's does.
        if (!widget->isVisible() || qobject_cast<ValueStepper*>(widget->parentWidget()) ||
            widget->objectName() == "biggerUp" || widget->objectName() == "smallerUp" ||
            widget->objectName() == "qt_menubar_ext_button")
            continue;
        const bool inAnotherControl = qobject_cast<QComboBox*>(widget->parentWidget()) ||
                                      qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) ||
                                      qobject_cast<QAbstractItemView*>(widget->parentWidget()->parentWidget());
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
                             qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QLineEdit*>(widget);
        if (!control || inAnotherControl)
            continue;
        ++controls;
        const QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
        const QString label = node ? node->text(QAccessible::Name).trimmed() : QString();
        if (widget->toolTip().isEmpty() &&
            !kSelfExplanatoryLabels.contains(label, Qt::CaseInsensitive))
            untipped << QStringLiteral("%1 %2 \u201c%3\u201d")
                            .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), label);
    }
}

}  // namespace

// Every window, panel page and sheet the user meets: each control whose label does not say
// all it does explains itself in a tooltip.
TEST_F(EveryField, EveryControlWhoseLabelSaysLittleCarriesATooltip)
{
    const int controls = findNoneInEveryScene(scenes(), collectUntipped);
    EXPECT_GT(controls, 150) << "the walk met the controls of every window";
}
