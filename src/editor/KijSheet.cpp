#include "editor/KijSheet.h"

#include "calc/CalculationInterface.h"
#include "editor/FluidModelController.h"
#include "editor/SheetUnits.h"
#include "platform/AlertService.h"
#include "records/RecordKinds.h"
#include "records/TypedKij.h"
#include "widgets/NumberFields.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <optional>

namespace quorvel {

namespace {

constexpr int kCellWidth = 64;

QString componentName(const FluidRecord& fluid, int i)
{
    return fluid.arrayValue(fluidkey::components).at(i).toDictionary().stringValue(componentkey::name);
}

}  // namespace

KijSheet::KijSheet(FluidModelController& editor, QWidget* window) : QObject(window), mEditor(editor)
{
    mPanel = new EditorSheet(window);
    mPanel->setObjectName(QStringLiteral("mKijPanel"));
    mPanel->setWindowTitle(tr("Interaction Coefficients"));
    mTitle = new QLabel(mPanel);
    mTitle->setObjectName(QStringLiteral("mKijTitle"));
    auto* note = new QLabel(tr("Type a value from -1 to 1 in a cell to calculate its pair with it in place of the "
                               "correlation's; empty the cell to give the pair back to the correlation. Typed values "
                               "are bold."),
                            mPanel);
    note->setWordWrap(true);
    mMatrix = new QTableWidget(mPanel);
    mMatrix->setObjectName(QStringLiteral("mKijMatrix"));
    mMatrix->horizontalHeader()->setDefaultSectionSize(kCellWidth);
    connect(mMatrix, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { cellEdited(item); });
    auto* close = new QPushButton(tr("Close"), mPanel);
    close->setObjectName(QStringLiteral("mKijCloseButton"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, mPanel, [this] { mPanel->endSheet(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* column = new QVBoxLayout(mPanel);
    column->addWidget(mTitle);
    column->addWidget(note);
    column->addWidget(mMatrix, 1);
    column->addLayout(buttons);
}

void KijSheet::onClickKij()
{
    if (!mEditor.hasSelectedFluid())
        return;
    showMatrix();
    mEditor.beginSheet(*mPanel);
}

void KijSheet::showMatrix()
{
    const QSignalBlocker quiet(mMatrix);
    mShowing = true;
    mMatrix->clear();
    const FluidRecord fluid = mEditor.hasSelectedFluid() ? mEditor.selectedFluid() : FluidRecord();
    const int n = int(fluid.arrayValue(fluidkey::components).size());
    mTitle->setText(tr("Binary interaction coefficients kij of \u201c%1\u201d").arg(fluid.stringValue(fluidkey::name)));
    mMatrix->setRowCount(n);
    mMatrix->setColumnCount(n);
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << componentName(fluid, i);
    mMatrix->setHorizontalHeaderLabels(names);
    mMatrix->setVerticalHeaderLabels(names);
    const std::optional<std::vector<std::vector<double>>> inUse = interactionCoefficientsOf(fluid);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            auto* item = new QTableWidgetItem;
            if (i == j || !inUse) {
                item->setFlags(Qt::ItemIsEnabled);
            } else {
                item->setText(localeNumberText(formatNumber((*inUse)[std::size_t(i)][std::size_t(j)], NumberFormat::Decimals4)));
                const bool typed = typedKijBetween(fluid, names[i], names[j]).has_value();
                QFont font = item->font();
                font.setBold(typed);
                item->setFont(font);
                item->setToolTip(typed ? tr("Typed") : tr("From the correlation"));
            }
            mMatrix->setItem(i, j, item);
        }
    mShowing = false;
}

void KijSheet::cellEdited(QTableWidgetItem* item)
{
    if (mShowing || !item || !mEditor.hasSelectedFluid() || item->row() == item->column())
        return;
    FluidRecord fluid = mEditor.selectedFluid();
    const QString first = componentName(fluid, item->row());
    const QString second = componentName(fluid, item->column());
    const QString text = item->text().trimmed();
    std::optional<double> value;
    if (!text.isEmpty()) {
        value = numberOfTypedText(text);
        if (!value || *value < kLowestTypedKij || *value > kHighestTypedKij) {
            showAlert(tr("The interaction coefficient of %1 and %2 is a number from -1 to 1: \u201c%3\u201d is not. "
                         "The pair keeps its value.")
                          .arg(first, second, text));
            showMatrix();
            return;
        }
    }
    mEditor.tables().setTypedKij(fluid, first, second, value);
    showMatrix();
}

}  // namespace quorvel
