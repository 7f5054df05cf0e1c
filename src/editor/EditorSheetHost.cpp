/*
 * Builds the editor's sheet buttons and the sheets they open, wires each button to its sheet, and
 * shows or hides a sheet over the editor's window. makeButtons must run before makeSheets, because
 * makeSheets connects the buttons it stored. makeSheets must run before enableFluidSheets, which
 * reads controls of the split sheet. The four sheets made with the window are held through
 * QPointer, so they read as null once the window deletes them. The alpha-beta sheet is owned here
 * through a unique_ptr and is only made on the first call to alphaBetaSheet.
 */
#include "editor/EditorSheetHost.h"

#include "editor/AlphaBetaSheet.h"
#include "editor/EditorControls.h"
#include "editor/FlashSheet.h"
#include "editor/FluidModelController.h"
#include "editor/KijSheet.h"
#include "editor/LumpSplitSheets.h"
#include "editor/SheetUnits.h"
#include "editor/TestSheet.h"
#include "platform/AlertService.h"

#include <QComboBox>
#include <QPushButton>

namespace quorvel {

EditorSheetHost::EditorSheetHost(FluidModelController& editor) : mEditor(editor) {}

EditorSheetHost::~EditorSheetHost() = default;

QList<QPushButton*> EditorSheetHost::makeButtons(QWidget* parent)
{
    mFlashButton = makeButton(parent, "mFlashButton", tr("Flash..."));
    mTestButton = makeButton(parent, "mTestButton", tr("Test..."));
    mLumpButton = makeButton(parent, "mLumpButton", tr("Lump..."));
    mSplitButton = makeButton(parent, "mSplitButton", tr("Split..."));
    mMixButton = makeButton(parent, "mMixButton", tr("Mix"));
    // No click handler is connected to the Mix button, here or in makeSheets; its tooltip tells
    // the user so.
    mMixButton->setToolTip(tr("Mixing fluids is not available in this version: the button does nothing"));
    mAlphaBetaize = makeButton(parent, "mAlphaBetaize", tr("Alpha-beta..."));
    // The click reaches the alpha-beta sheet through alphaBetaSheet(), which builds that sheet the
    // first time it is needed.
    connect(mAlphaBetaize, &QPushButton::clicked, this, [this] { alphaBetaSheet().onClickAlphaBetaize(); });
    return {mFlashButton, mTestButton, mLumpButton, mSplitButton, mMixButton, mAlphaBetaize};
}

void EditorSheetHost::makeSheets(QWidget* window)
{
    mFlashSheet = new FlashSheet(mEditor, window);
    mTestSheet = new TestSheet(mEditor, window);
    mLumpSheet = new LumpSheet(mEditor, window);
    mSplitSheet = new SplitSheet(mEditor, window);
    // These connections read the button pointers set by makeButtons; they would still be null if
    // makeSheets ran first.
    connect(mFlashButton, &QPushButton::clicked, mFlashSheet, &FlashSheet::onClickFlash);
    connect(mTestButton, &QPushButton::clicked, mTestSheet, &TestSheet::onClickTest);
    connect(mLumpButton, &QPushButton::clicked, mLumpSheet, &LumpSheet::onClickLump);
    connect(mSplitButton, &QPushButton::clicked, mSplitSheet, &SplitSheet::onClickSplit);
    mKijSheet = new KijSheet(mEditor, window);
    // The Kij button is looked up by object name anywhere under the window; when none is found,
    // the Kij sheet is still made but nothing here opens it.
    if (auto* kij = window->findChild<QPushButton*>(QStringLiteral("mKijButton")))
        connect(kij, &QPushButton::clicked, mKijSheet, &KijSheet::onClickKij);
}

void EditorSheetHost::enableFluidSheets(bool enabled)
{
    // This dereferences mSplitSheet, so makeSheets must have run and the window must still hold
    // that sheet. The alpha-beta button is left out; enableAlphaBetaFitting sets it separately.
    for (QWidget* control : std::initializer_list<QWidget*>{
             mSplitButton, mSplitSheet->methodPopup(), mSplitSheet->lastCarbonNumberCombo(), mFlashButton,
             mLumpButton, mMixButton, mTestButton})
        control->setEnabled(enabled);
}

void EditorSheetHost::enableAlphaBetaFitting(bool enabled)
{
    mAlphaBetaize->setEnabled(enabled);
}

void EditorSheetHost::beginSheet(EditorSheet& sheet)
{
    // Every sheet calculates on the selected fluid's composition as it stands.
    if (mEditor.hasSelectedFluid())
        if (const std::optional<QString> alert = moleSumAlert(mEditor.selectedFluid())) {
            // When an alert is shown the sheet is not begun at all, so the caller's sheet stays
            // closed.
            showAlert(*alert);
            return;
        }
    // Every sheet's end is routed back to sheetDidEnd through this callback.
    sheet.beginSheet(mEditor.window(), [this](EditorSheet* ended, QDialog::DialogCode returnCode, void* contextInfo) {
        sheetDidEnd(ended, returnCode, contextInfo);
    });
}

void EditorSheetHost::sheetDidEnd(EditorSheet* sheet, QDialog::DialogCode, void*)
{
    // The return code and context are ignored, so every way a sheet ends only hides it.
    sheet->hide();
}

FlashSheet* EditorSheetHost::flashSheet() const
{
    return mFlashSheet;
}

TestSheet* EditorSheetHost::testSheet() const
{
    return mTestSheet;
}

LumpSheet* EditorSheetHost::lumpSheet() const
{
    return mLumpSheet;
}

SplitSheet* EditorSheetHost::splitSheet() const
{
    return mSplitSheet;
}

KijSheet* EditorSheetHost::kijSheet() const
{
    return mKijSheet;
}

AlphaBetaSheet& EditorSheetHost::alphaBetaSheet()
{
    // The sheet is made lazily and kept for the host's lifetime; later calls return the same one.
    if (!mAlphaBetaSheet)
        mAlphaBetaSheet = std::make_unique<AlphaBetaSheet>(mEditor);
    return *mAlphaBetaSheet;
}

}  // namespace quorvel
