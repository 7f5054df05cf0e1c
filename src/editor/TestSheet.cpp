/*
 * Builds the test sheet, wires its controls and runs the test. onClickTest fills the sheet from
 * the selected fluid's start point in Celsius and bar and opens it. The steppers, fields and unit
 * pop-ups keep mTestTValue, mTestPValue and their unit codes in step. onDoTest runs doTestFluid on
 * the selected fluid or on every fluid, inserts each result after its source, writes Igor text to
 * the log, hands the results to the editor and ends the sheet. The free functions turn results
 * into that text, one column per entry of kWaves.
 */
#include "editor/TestSheet.h"

#include "characterisation/Correlations.h"
#include "characterisation/FluidTestChain.h"
#include "characterisation/MeasuredPoint.h"
#include "editor/EditorControls.h"
#include "editor/FluidModelController.h"
#include "app/CalculationLog.h"
#include "editor/SaturationCells.h"
#include "editor/SheetUnits.h"
#include "widgets/CLogWindow.h"
#include "widgets/FieldRules.h"
#include "widgets/IgorText.h"
#include "widgets/NumberFields.h"
#include "widgets/ValueStepper.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <limits>

namespace quorvel {

namespace {

// Stepper bounds: ±10000 for temperature and 0 to 1e7 for pressure. The fields' rules narrow them
// further through keepToRuleOf.
constexpr double kStepperTemperatureLimit = 10000;
constexpr double kStepperPressureLimit = 1e7;

// The waves of the log, in column order: name, result key, factor.
struct TestWave
{
    const char* name;
    const QString& key;
    // 100 for the composition and C7+ fraction columns, 1 for every other column.
    double factor;
};
// A column added to kWaves also needs a conversion in each of the two formats below.
constexpr int kWaveCount = 19;
const TestWave kWaves[kWaveCount] = {
    {"N2", fluidkey::N2, 100},       {"CO2", fluidkey::CO2, 100},      {"H2S", fluidkey::H2S, 100},
    {"C1", fluidkey::C1, 100},       {"C2", fluidkey::C2, 100},        {"C3", fluidkey::C3, 100},
    {"C4", fluidkey::C4, 100},       {"C5", fluidkey::C5, 100},        {"C6", fluidkey::C6, 100},
    {"C7p", fluidkey::c7plus, 100},  {"Mw7p", fluidkey::mwC7plus, 1},  {"SG7p", fluidkey::sgC7plus, 1},
    {"Texp", fluidkey::texp, 1},     {"Pexp", fluidkey::pexp, 1},      {"alpha0", fluidkey::alpha, 1},
    {"beta0", fluidkey::beta, 1},    {"Pcal", fluidkey::pcal, 1},      {"ardp", fluidkey::ardp, 1},
    {"aadp", fluidkey::aadp, 1}};
// The computed columns: without a computed saturation point they are missing values
// (Igor's NaN), never a zero deviation that would enter the statistics.
const QStringList kComputedKeys{fluidkey::pcal, fluidkey::ardp, fluidkey::aadp};

constexpr const char* kWavesFormat =
    "WAVES %12s %12s %12s %12s %12s %12s %12s %12s %12s %12s %12s %12s %12s %12s %12s %12s %12s %12s %12s ";
constexpr const char* kValuesFormat =
    "%12f %12f %12f %12f %12f %12f %12f %12f %12f %12f %12f %12f %12f %12f %12f %12f %12f %12f %12f";

// Run after the table loads: a 0 to 500 line pdum plotted against itself as a reference, pcal
// against pexp as markers, the absolute deviations scaled by 100, sorted and displayed, the
// relative ones scaled, then the statistics of both.
const QStringList kBatchCommands{"x make /N=2 pdum",
                                 "x pdum(0)=0",
                                 "x pdum(1)=500",
                                 "x display pdum vs pdum",
                                 "x modify lstyle(pdum)=1",
                                 "x append pcal vs pexp",
                                 "x modify mode(pcal)=3, marker(pcal)=8, opaque(pcal)=1",
                                 "x aadp *=100",
                                 "x sort aadp,aadp",
                                 "x display aadp",
                                 "x ardp *= 100",
                                 "x wavestats aadp",
                                 "x wavestats ardp"};

double waveValue(const FluidRecord& result, const TestWave& wave)
{
    const QString& key = wave.key;
    // Only the computed columns turn into NaN when absent. Any other missing key takes whatever
    // doubleValue gives for it.
    if (!result.contains(key) && kComputedKeys.contains(key))
        return std::numeric_limits<double>::quiet_NaN();
    const double value = result.doubleValue(key) * wave.factor;
    return std::isnan(value) ? std::numeric_limits<double>::quiet_NaN() : value;  // never "-nan"
}

// A result of a fluid with a measured point whose saturation pressure was not found.
bool saturationFailed(const FluidRecord& result)
{
    // A result without Texp had no measured point to test, so it never counts as failed.
    return result.contains(fluidkey::texp) && std::isnan(result.doubleValue(fluidkey::pcal));
}

QString failureLine(const FluidRecord& result)
{
    // The name is escaped for Igor text, since testBatchLog writes this sentence as an Igor
    // comment.
    return QStringLiteral("%1: no saturation pressure was found; its deviations are left out.")
        .arg(QString::fromUtf8(escapeIgorString(result.stringValue(fluidkey::name))));
}

}  // namespace

QString testWavesLine()
{
    std::vector<FormatArg> names;
    for (const TestWave& wave : kWaves)
        names.emplace_back(wave.name);
    return formatString(kWavesFormat, std::span<const FormatArg>(names));
}

QString testValuesLine(const FluidRecord& result)
{
    std::vector<FormatArg> values;
    for (const TestWave& wave : kWaves)
        values.emplace_back(waveValue(result, wave));
    return formatString(kValuesFormat, std::span<const FormatArg>(values));
}

QStringList testBatchLog(const QList<FluidRecord>& results)
{
    // An empty line, IGOR, WAVES and BEGIN come first, then one values line per result, END, an
    // empty line and the commands. The failure comments follow last, outside the table.
    QStringList lines{QString(), QStringLiteral("IGOR"), testWavesLine(), QStringLiteral("BEGIN")};
    for (const FluidRecord& result : results)
        lines << testValuesLine(result);
    lines << QStringLiteral("END") << QString() << kBatchCommands;
    for (const FluidRecord& result : results)
        if (saturationFailed(result))
            lines << QStringLiteral("x // ") + failureLine(result);  // an Igor comment
    return lines;
}

// The panel must exist before connectActions, which looks its buttons up by the object names
// makePanel gives them.
TestSheet::TestSheet(FluidModelController& editor, QWidget* window) : QObject(window), mEditor(editor)
{
    makePanel(window);
    connectActions();
}

void TestSheet::makePanel(QWidget* window)
{
    mTestPanel = new EditorSheet(window);
    mTestPanel->setObjectName("mTestPanel");
    mTestPanel->setWindowTitle(tr("Test"));
    auto makeStepper = [this](const QString& outlet, double minimum, double maximum) {
        auto* stepper = new ValueStepper(mTestPanel);
        stepper->setObjectName(outlet);
        stepper->setMinimum(minimum);
        stepper->setMaximum(maximum);
        stepper->setFixedWidth(18);
        return stepper;
    };
    auto makeField = [this](const QString& outlet) {
        auto* field = new QLineEdit(mTestPanel);
        field->setObjectName(outlet);
        return field;
    };
    auto makeCheckBox = [this](const QString& outlet, const QString& title) {
        auto* box = new QCheckBox(title, mTestPanel);
        box->setObjectName(outlet);
        return box;
    };
    mTestChoice = new QComboBox(mTestPanel);
    mTestChoice->setObjectName("mTestChoice");
    // Item i is the correlation set firstSet + i.
    for (int set = code_number(CorrelationCode::firstSet); set <= code_number(CorrelationCode::lastSet); ++set)
        mTestChoice->addItem(tr("Set %1: %2").arg(set).arg(correlationTitle(correlationCodeFromNumber(set))));
    keepPopupWidth(*mTestChoice);
    mTestBatch = makeCheckBox("mTestBatch", tr("Test every fluid"));
    mTestTovik = makeCheckBox("mTestTovik", tr("Start from Tovik's estimate"));
    mTestT = makeField("mTestT");
    mTestP = makeField("mTestP");
    mSpinTestT = makeStepper("mSpinTestT", -kStepperTemperatureLimit, kStepperTemperatureLimit);
    mSpinTestP = makeStepper("mSpinTestP", 0, kStepperPressureLimit);
    mTestTUnit = new QComboBox(mTestPanel);
    mTestTUnit->setObjectName("mTestTUnit");
    addTemperatureUnitItems(*mTestTUnit);
    mTestPUnit = new QComboBox(mTestPanel);
    mTestPUnit->setObjectName("mTestPUnit");
    addPressureUnitItems(*mTestPUnit);
    // The fields' rules follow their unit pop-ups, and the steppers keep to the fields' rules, so
    // a stepped value stays within what the field accepts.
    setTemperatureRule(*mTestT, *mTestTUnit);
    setPressureRule(*mTestP, *mTestPUnit);
    mSpinTestT->keepToRuleOf(*mTestT);
    mSpinTestP->keepToRuleOf(*mTestP);
    mTestPhase = new QButtonGroup(mTestPanel);
    mTestPhase->setObjectName("mTestPhase");
    auto* bubble = new QRadioButton(tr("Bubble point"), mTestPanel);
    auto* dew = new QRadioButton(tr("Dew point"), mTestPanel);
    // Each cell's id is its SaturationKind, which onClickTest's stored kind selects through
    // button().
    addSaturationCell(*mTestPhase, bubble, SaturationKind::bubblePoint);
    addSaturationCell(*mTestPhase, dew, SaturationKind::dewPoint);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Correlations"), mTestPanel), 0, 0);
    grid->addWidget(mTestChoice, 0, 1, 1, 3);
    grid->addWidget(new QLabel(tr("Temperature"), mTestPanel), 1, 0);
    grid->addWidget(mTestT, 1, 1);
    grid->addWidget(mSpinTestT, 1, 2);
    grid->addWidget(mTestTUnit, 1, 3);
    grid->addWidget(new QLabel(tr("Pressure"), mTestPanel), 2, 0);
    grid->addWidget(mTestP, 2, 1);
    grid->addWidget(mSpinTestP, 2, 2);
    grid->addWidget(mTestPUnit, 2, 3);
    grid->addWidget(bubble, 3, 1);
    grid->addWidget(dew, 3, 3);
    grid->addWidget(mTestTovik, 4, 0, 1, 4);
    grid->addWidget(mTestBatch, 5, 0, 1, 4);

    // The chain takes each fluid's own measured point: the point shown is not editable.
    for (QWidget* control : std::initializer_list<QWidget*>{mTestT, mTestP, mSpinTestT, mSpinTestP, mTestTUnit,
                                                            mTestPUnit, bubble, dew})
        control->setEnabled(false);
    auto* note = new QLabel(tr("Each fluid is tested at its own measured saturation point (Texp, Pexp);\n"
                               "the point shown is the selected fluid's."),
                            mTestPanel);
    note->setObjectName("mTestNote");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // With auto-default off, Return in a field finishes the edit without pressing Test or Close.
    for (const auto& [outlet, title] : {std::pair{"mTestCloseButton", tr("Close")}, std::pair{"mTestButton", tr("Test")}}) {
        auto* button = new QPushButton(title, mTestPanel);
        button->setObjectName(outlet);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto* column = new QVBoxLayout(mTestPanel);
    column->addLayout(grid);
    column->addWidget(note);
    column->addLayout(buttons);
}

void TestSheet::connectActions()
{
    connect(mSpinTestT, &ValueStepper::stepped, this, &TestSheet::onSpinTestT);
    connect(mSpinTestP, &ValueStepper::stepped, this, &TestSheet::onSpinTestP);
    connect(mTestT, &QLineEdit::editingFinished, this, &TestSheet::onChangeTestT);
    connect(mTestP, &QLineEdit::editingFinished, this, &TestSheet::onChangeTestP);
    // activated fires only on the user's choice, so selectUnit in onClickTest converts nothing.
    connect(mTestTUnit, &QComboBox::activated, this, &TestSheet::onChangeTestTUnit);
    connect(mTestPUnit, &QComboBox::activated, this, &TestSheet::onChangeTestPUnit);
    connect(mTestPanel->findChild<QPushButton*>("mTestCloseButton"), &QPushButton::clicked, this,
            &TestSheet::onCloseTestPanel);
    connect(mTestPanel->findChild<QPushButton*>("mTestButton"), &QPushButton::clicked, this, &TestSheet::onDoTest);
}

// --- Opening and the fields

void TestSheet::onClickTest()
{
    if (!mEditor.hasSelectedFluid())
        return;
    const FluidRecord fluid = mEditor.selectedFluid();
    const std::optional<SheetStartPoint> start = sheetStartPoint(
        fluid, *mEditor.control<QLineEdit>("mTsatEditField0"), *mEditor.control<QLineEdit>("mPsatEditField0"));
    if (!start)
        return;  // refused, after the rule's alert
    const auto [temperature, pressure] = *start;
    // The cell tagged with the stored number: a number of no kind checks none.
    const int storedKind = fluid.contains(fluidkey::hexp) ? fluid.intValue(fluidkey::hexp)
                                                          : mEditor.control<QButtonGroup>("mSatRadio")->checkedId();
    mTestTValue = temperature;
    mTestPValue = pressure;
    showHeldValue(*mTestT, mTestTValue);
    showHeldValue(*mTestP, mTestPValue);
    if (QAbstractButton* cell = mTestPhase->button(storedKind))
        cell->setChecked(true);
    // The pressure stepper is set only when there is a pressure; otherwise it keeps its last value
    // while the field stays empty.
    mSpinTestT->setValue(temperature);
    if (pressure)
        mSpinTestP->setValue(*pressure);
    // The start point is always in Celsius and bar, so at each opening the codes and pop-ups go
    // back to those units, whatever was chosen before.
    mTestTUnitCode = TemperatureUnit::celsius;
    mTestPUnitCode = PressureUnit::bar;
    selectUnit(*mTestTUnit, TemperatureUnit::celsius);
    selectUnit(*mTestPUnit, PressureUnit::bar);
    mEditor.beginSheet(*mTestPanel);
}

void TestSheet::onSpinTestT()
{
    // The stepper's value replaces the held value in the unit the pop-up shows.
    mTestTValue = mSpinTestT->value();
    showHeldValue(*mTestT, mTestTValue);
}

void TestSheet::onSpinTestP()
{
    mTestPValue = mSpinTestP->value();
    showHeldValue(*mTestP, mTestPValue);
}

void TestSheet::onChangeTestT()
{
    // The stepper follows only an accepted number. A refused one, or an untouched empty field,
    // leaves it as it was.
    if (takeEditedNumber(*mTestT, mTestTValue))
        mSpinTestT->setValue(*mTestTValue);
}

void TestSheet::onChangeTestP()
{
    if (takeEditedNumber(*mTestP, mTestPValue))
        mSpinTestP->setValue(*mTestPValue);
}

void TestSheet::onChangeTestTUnit()
{
    // The held value, its unit code and the field all change together here, so the next conversion
    // starts from the new unit.
    convertTemperature(mTestTValue, mTestTUnitCode, *mTestT, *mTestTUnit);
}

void TestSheet::onChangeTestPUnit()
{
    convertPressure(mTestPValue, mTestPUnitCode, *mTestP, *mTestPUnit);
}

// --- The test

void TestSheet::onDoTest()
{
    const TestStart start = mTestTovik->isChecked() ? TestStart::tovikEstimate : TestStart::quickFit;
    // The pop-up index maps to a set by the item order makePanel builds: index 0 is firstSet.
    const CorrelationCode code =
        correlationCodeFromNumber(code_number(CorrelationCode::firstSet) + mTestChoice->currentIndex());
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    log->showWindow(this);
    // The per-fluid notes are written without bringing the log forward, after the log window
    // itself has been shown.
    const NoteSink notes = calculationLog(CLogWindow::NotesShown::quietly);
    Array fluids = mEditor.fluids();

    QList<FluidRecord> results;
    if (!mTestBatch->isChecked()) {
        const int row = mEditor.selectedFluidRow();
        // With no selected row the sheet stays open and nothing is tested.
        if (row < 0)
            return;
        const FluidRecord result = doTestFluid(fluids.at(row).toDictionary(), code, start, notes);
        // The result goes right after its source row.
        fluids.insert(row + 1, result);
        results.append(result);
        QStringList lines{testWavesLine(), testValuesLine(result)};
        if (saturationFailed(result))
            lines << failureLine(result);
        log->write(LogReport(LogReport::LineEnd::crlf, lines));
    } else {
        const Array sources = fluids.copy();  // the results are not tested themselves
        for (const Value& source : sources) {
            const FluidRecord result = doTestFluid(source.toDictionary(), code, start, notes);
            // indexOf finds the source's current place, which shifts as earlier results go in. For
            // example, with sources A and B: A is at 0 and its result goes to 1, so B is now at 2
            // and its result goes to 3.
            fluids.insert(fluids.indexOf(source) + 1, result);
            results.append(result);
        }
        // In batch mode the Igor block is written only when the log window is loaded and visible.
        // A single test is always written.
        if (log->isWindowLoaded() && log->window()->isVisible()) {
            log->write(LogReport(LogReport::LineEnd::crlf, testBatchLog(results)));
            log->scrollToEnd();
        }
    }
    // The editor takes the results before the sheet ends.
    mEditor.finishAddFluids(results);
    mTestPanel->endSheet();
}

void TestSheet::onCloseTestPanel()
{
    // Ends with the default return code, Rejected, the same as Escape.
    mTestPanel->endSheet();
}

}  // namespace quorvel
