// A long session holds no more memory after its first cycles: each cycle opens an inclusion
// document, types into it, opens a phase diagram and an alpha-beta plot with their panels and
// Axis Ranges, and closes them all; over thirty cycles after the first ones, what the heap holds
// grows by no more than a little per cycle.

#include "support/platform_fakes.h"
#include "support/wait_for_events.h"
#include "workflow/support/RunningApplication.h"

#include "app/CAlphaBetaPlotDocument.h"
#include "app/CInclusionDataDocument.h"
#include "app/CPhaseDiagDocument.h"
#include "app/InclusionDataController.h"
#include "platform/ActionNames.h"
#include "plot/CAxisRangeWindow.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <malloc.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// The panels, fonts and the toolkit's caches are made and filled in the first cycles.
constexpr int kWarmUpCycles = 20;
constexpr int kMeasuredCycles = 30;
// What one cycle may leave behind on average: far less than the documents and windows it made
// (a plot's tool icons alone are some 9 KB).
constexpr double kMaxGrowthPerCycle = 2048;

// The bytes the heap holds for the program now.
size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

struct SessionMemory : ::testing::Test
{
    RunningApplication app;
    PresetFileChooser chooser;
    RecordingAlertService alerts;

    void SetUp() override { app.start(); }
    void TearDown() override { app.stop(); }

    void cycle(int number)
    {
        auto* inclusions = app.newDocument<CInclusionDataDocument>(actionname::newInclusionDataDocument);
        QLineEdit* th = inclusions->controller()->field("Th");
        th->setFocus();
        th->selectAll();
        QTest::keyClicks(th, QString::number(100 + number));
        QTest::keyClick(th, Qt::Key_Return);
        settle();
        app.newDocument<CPhaseDiagDocument>(actionname::newPhaseDiagDocument);
        settle();
        QWidget* plot = windowOf(app.newDocument<CAlphaBetaPlotDocument>(actionname::newAlphaBetaPlotDocument));
        settle();
        choose(plot, actionname::showAxisRangePanel);
        settle();
        CAxisRangeWindow::sharedAxisRangeWindowCtroller()->window()->hide();
        for (Document* document : app.controller->documents()) {
            document->updateChangeCount(Document::ChangeCleared);
            document->close();
        }
        settle();
    }
};

TEST_F(SessionMemory, TheHeapStaysFlatAfterTheFirstCycles)
{
    int number = 0;
    while (number < kWarmUpCycles)
        cycle(number++);
    const size_t warm = heapInUse();
    while (number < kWarmUpCycles + kMeasuredCycles)
        cycle(number++);
    ASSERT_TRUE(app.controller->documents().isEmpty());
    const double perCycle = (double(heapInUse()) - double(warm)) / kMeasuredCycles;
    RecordProperty("growthPerCycleBytes", int(perCycle));
    EXPECT_LE(perCycle, kMaxGrowthPerCycle) << "the heap grows " << perCycle << " bytes a cycle";
}

}  // namespace
