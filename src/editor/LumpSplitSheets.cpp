#include "editor/LumpSplitSheets.h"

#include "characterisation/AlphaBetaFits.h"
#include "characterisation/Lumping.h"
#include "characterisation/SplittingMethods.h"
#include "editor/FluidModelController.h"
#include "app/CalculationLog.h"
#include "editor/SheetUnits.h"
#include "platform/AlertService.h"
#include "platform/Document.h"
#include "widgets/CLogWindow.h"
#include "widgets/FieldRules.h"
#include "widgets/ToolTips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QStandardItemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace quorvel {

namespace {

bool isLogOnScreen()
{
    CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
    return log->isWindowLoaded() && log->window()->isVisible();
}

QPushButton* addButton(EditorSheet* panel, QHBoxLayout* row, const QString& outlet, const QString& title)
{
    auto* button = new QPushButton(title, panel);
    button->setObjectName(outlet);
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

// The alert of the sources a split refused, with the method's title and each refusal.
QString splitRefusalAlert(const QString& methodTitle, const QList<std::pair<QString, QString>>& refusals)
{
    if (refusals.size() == 1)
        return QStringLiteral("\u201c%1\u201d is not split by %2 and is left as it is: %3. The log window has the "
                              "details.")
            .arg(refusals.first().first, methodTitle, refusals.first().second);
    QStringList lines{QStringLiteral("These fluids are not split by %1 and are left as they are (the log window has "
                                     "the details):")
                          .arg(methodTitle)};
    for (const auto& [name, refusal] : refusals)
        lines.append(QStringLiteral("\u201c%1\u201d: %2.").arg(name, refusal));
    return lines.join(QStringLiteral("\n"));
}

}  // namespace

FluidRecord lumpFluid(const FluidRecord& source, LumpScheme scheme)
{
    switch (scheme) {
    case LumpScheme::cn1Cn2: return lumpFluidCn1Cn2(source);
    case LumpScheme::pedersen: return lumpFluidPedersen(source);
    default: return lumpFluidC7plus(source);
    }
}

Outcome<Dictionary> doSplit(const FluidRecord& source, SplitMethod method, int lastCarbonNumber, bool writeLog,
                            bool plus, const NoteSink& notes)
{
    // The heavy part as the components give it: a stored key may be stale or a fraction.
    FluidRecord measured = source.copy();
    const CompositionSummary heavy = analyseFluidComposition(source);
    measured.setValue(fluidkey::c7plus, heavy.zC7plus * 100);
    if (heavy.zC7plus > 0) {
        measured.setValue(fluidkey::mwC7plus, heavy.mwC7plus);
        measured.setValue(fluidkey::sgC7plus, heavy.SGC7plus);
    }
    Outcome<Dictionary> split = [&] {
        using enum SplitMethod;
        switch (method) {
        case ahmed: return getAhmedSplittedFluid(measured, lastCarbonNumber, writeLog, plus, notes);
        case lohrenz: return getLohrenzSplittedFluid(measured, lastCarbonNumber, writeLog, plus, notes);
        case pedersen: return getPedersenSplittedFluid(measured, lastCarbonNumber, writeLog, plus, notes);
        case alMeshari: return getAlMeshariSplittedFluid(measured, lastCarbonNumber, writeLog, plus, notes);
        case montel:
        case montelAgain: return getMontelSplittedFluid(measured, lastCarbonNumber, writeLog, plus, notes);
        case montelModel: return getMontelSplittedFluid0(measured, lastCarbonNumber, writeLog, notes);
        default: return getKatzSplittedFluid(measured, lastCarbonNumber, writeLog, plus, notes);
        }
    }();
    if (split && source.contains(fluidkey::tsat)) {
        split->setValue(fluidkey::tsat, source.value(fluidkey::tsat));
        split->setValue(fluidkey::satPhase, source.value(fluidkey::satPhase));
    }
    return split;
}

QStringList splitBatchLog(const QList<FluidRecord>& results)
{
    QStringList lines{QString(), formatString("%12s %12s %12s", "Name", "ardx (%)", "aadx (%)")};
    for (const FluidRecord& result : results)
        lines << formatString("%@ %12f %12f", result.stringValue(fluidkey::name), result.doubleValue(fluidkey::ardx),
                              result.doubleValue(fluidkey::aadx));
    lines << QString();
    return lines;
}

// --- Lump sheet

LumpSheet::LumpSheet(FluidModelController& editor, QWidget* window) : QObject(window), mEditor(editor)
{
    mLumpPanel = new EditorSheet(window);
    mLumpPanel->setObjectName("mLumpPanel");
    mLumpPanel->setWindowTitle(tr("Lump"));
    mLumpChoice = new QComboBox(mLumpPanel);
    mLumpChoice->setObjectName("mLumpChoice");
    mLumpChoice->addItems({tr("One C7+"), tr("Cn1 (C7 to C25) and Cn2 (C26+)"), tr("Pedersen groups")});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    connect(addButton(mLumpPanel, buttons, "mLumpCloseButton", tr("Close")), &QPushButton::clicked, this,
            &LumpSheet::onCloseLumpPanel);
    connect(addButton(mLumpPanel, buttons, "mLumpDoButton", tr("Lump")), &QPushButton::clicked, this,
            &LumpSheet::onDoLump);
    auto* column = new QVBoxLayout(mLumpPanel);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Lump the heavy fractions into"), mLumpPanel));
    row->addWidget(mLumpChoice, 1);
    column->addLayout(row);
    column->addLayout(buttons);
}

void LumpSheet::onClickLump()
{
    if (mEditor.hasSelectedFluid())
        mEditor.beginSheet(*mLumpPanel);
}

void LumpSheet::onDoLump()
{
    const int row = mEditor.selectedFluidRow();
    if (row < 0)
        return;
    const FluidRecord result = lumpFluid(mEditor.selectedFluid(), lumpSchemeFromNumber(mLumpChoice->currentIndex()));
    mEditor.fluids().insert(row + 1, result);
    mEditor.finishAddFluid(result, row + 1);
    mLumpPanel->endSheet();
}

void LumpSheet::onCloseLumpPanel()
{
    mLumpPanel->endSheet();
}

// --- Split sheet

namespace {

constexpr NamedToolTip kSplitToolTips[]{
    {"mSplitChoice", QT_TR_NOOP("How the C7+ part is shared among single carbon numbers: the method of Katz, "
                                "Ahmed, Lohrenz, Pedersen or Al-Meshari, or the alpha-beta model's distribution")},
    {"mSplitLastCombo", QT_TR_NOOP("The heaviest single carbon number of the split; what is heavier is lumped "
                                   "into it")},
    {"mSplitPlus", QT_TR_NOOP("Adjust the split so that its C7+ has the fluid's C7+ molar weight and specific "
                              "gravity")},
    {"mSplitBatch", QT_TR_NOOP("Split every fluid of the list, not only the selected one")},
    {"mSplitDoButton", QT_TR_NOOP("Split the C7+ of the fluid and add the split fluid after it; the log shows "
                                  "the split")},
};

}  // namespace

SplitSheet::SplitSheet(FluidModelController& editor, QWidget* window) : QObject(window), mEditor(editor)
{
    mSplitPanel = new EditorSheet(window);
    mSplitPanel->setObjectName("mSplitPanel");
    mSplitPanel->setWindowTitle(tr("Split"));
    mSplitChoice = new QComboBox(mSplitPanel);
    mSplitChoice->setObjectName("mSplitChoice");
    mSplitChoice->addItems({tr("Katz"), tr("Ahmed"), tr("Lohrenz"), tr("Pedersen"), tr("Al-Meshari"),
                            tr("Alpha-beta (Montel)"), tr("Alpha-beta (Montel)"),
                            tr("Alpha-beta model components")});
    // The alpha-beta method's second entry splits exactly as the first: listed once.
    static_cast<QListView*>(mSplitChoice->view())->setRowHidden(code_number(SplitMethod::montelAgain), true);
    static_cast<QStandardItemModel*>(mSplitChoice->model())
        ->item(code_number(SplitMethod::montelAgain))
        ->setEnabled(false);
    mSplitLastCombo = new QComboBox(mSplitPanel);
    mSplitLastCombo->setObjectName("mSplitLastCombo");
    mSplitLastCombo->setEditable(true);
    mSplitLastCombo->setInsertPolicy(QComboBox::NoInsert);
    for (int n = kFirstSplitLast; n <= kLastSplitLast; ++n)
        mSplitLastCombo->addItem(QString::number(n));
    setNumberRule(*mSplitLastCombo->lineEdit(), {InputQuantity::lastCarbonNumber});
    mSplitBatch = new QCheckBox(tr("Split every fluid"), mSplitPanel);
    mSplitBatch->setObjectName("mSplitBatch");
    mSplitPlus = new QCheckBox(tr("Match the C7+ molar weight and gravity"), mSplitPanel);
    mSplitPlus->setObjectName("mSplitPlus");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Method"), mSplitPanel), 0, 0);
    grid->addWidget(mSplitChoice, 0, 1);
    grid->addWidget(new QLabel(tr("Last carbon number"), mSplitPanel), 1, 0);
    grid->addWidget(mSplitLastCombo, 1, 1);
    grid->addWidget(mSplitPlus, 2, 0, 1, 2);
    grid->addWidget(mSplitBatch, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    connect(addButton(mSplitPanel, buttons, "mSplitCloseButton", tr("Close")), &QPushButton::clicked, this,
            &SplitSheet::onCloseSplitPanel);
    connect(addButton(mSplitPanel, buttons, "mSplitDoButton", tr("Split")), &QPushButton::clicked, this,
            &SplitSheet::onSelectSplitCorrelation);
    auto* column = new QVBoxLayout(mSplitPanel);
    column->addLayout(grid);
    column->addLayout(buttons);
    (void)setToolTips(*mSplitPanel, kSplitToolTips);
}

void SplitSheet::onClickSplit()
{
    if (mEditor.hasSelectedFluid())
        mEditor.beginSheet(*mSplitPanel);
}

int SplitSheet::typedLastCarbonNumber() const
{
    const std::optional<double> typed = fieldNumber(*mSplitLastCombo->lineEdit());
    return typed ? int(*typed) : -1;
}

std::optional<FluidRecord> SplitSheet::splitInto(Array& fluids, const FluidRecord& source, bool writeLog,
                                                 const NoteSink& notes,
                                                 QList<std::pair<QString, QString>>& refusals) const
{
    const Outcome<Dictionary> result = doSplit(source, splitMethodFromNumber(mSplitChoice->currentIndex()),
                                               typedLastCarbonNumber(), writeLog, mSplitPlus->isChecked(), notes);
    if (!result) {
        refusals.append({source.stringValue(fluidkey::name), result.refusal().sentence});
        return std::nullopt;
    }
    FluidRecord split = result.value();
    const QString name = QStringLiteral("%1 C%2").arg(split.stringValue(fluidkey::name)).arg(typedLastCarbonNumber());
    split.setValue(fluidkey::name, uniqueName(name, fluidNames(fluids)));
    fluids.insert(fluids.indexOf(source) + 1, split);
    return split;
}

void SplitSheet::onSelectSplitCorrelation()
{
    if (!takeFieldNumber(*mSplitLastCombo->lineEdit()))
        return;
    const bool writeLog = isLogOnScreen();
    const NoteSink notes = calculationLog(CLogWindow::NotesShown::quietly);
    Array fluids = mEditor.fluids();

    QList<FluidRecord> results;
    QList<std::pair<QString, QString>> refusals;
    if (!mSplitBatch->isChecked()) {
        const int row = mEditor.selectedFluidRow();
        if (row < 0)
            return;
        if (const std::optional<FluidRecord> result =
                splitInto(fluids, fluids.at(row).toDictionary(), writeLog, notes, refusals))
            results.append(*result);
    } else {
        const Array sources = fluids.copy();  // the new fluids are not split themselves
        for (const Value& source : sources)
            if (const std::optional<FluidRecord> result =
                    splitInto(fluids, source.toDictionary(), writeLog, notes, refusals))
                results.append(*result);
        if (isLogOnScreen()) {
            CLogWindow* log = CLogWindow::sharedLogWindowCtroller();
            log->write(LogReport(LogReport::LineEnd::crlf, splitBatchLog(results)));
            log->scrollToEnd();
        }
    }
    mEditor.finishAddFluids(results);
    if (!refusals.isEmpty())
        showAlert(splitRefusalAlert(mSplitChoice->currentText(), refusals));
    // Nothing split: the sheet stays up for another method or last carbon number.
    if (!results.isEmpty())
        mSplitPanel->endSheet();
}

void SplitSheet::onCloseSplitPanel()
{
    mSplitPanel->endSheet();
}

}  // namespace quorvel
