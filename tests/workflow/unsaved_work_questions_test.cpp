// The questions that stand between the user and unsaved work, answered with the keyboard
// and the close box on the real message boxes: Escape and the close box never lose or change
// anything, and Quit asks once per modified document, over its window brought to the front.

#include "support/platform_fakes.h"
#include "workflow/support/RunningApplication.h"

#include "app/CAlphaBetaPlotDocument.h"
#include "app/CFluidModelDataDocument.h"
#include "app/CInclusionDataDocument.h"
#include "app/CPhaseDiagDocument.h"
#include "editor/FluidModelController.h"
#include "platform/ActionNames.h"
#include "platform/AlertService.h"
#include "platform/FileChooser.h"
#include "platform/UndoManager.h"
#include "platform/WindowController.h"
#include "records/FluidRecordKeys.h"
#include "support/message_box_answers.h"
#include "support/wait_for_events.h"
#include "support/window_manager_state.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

using namespace quorvel;
using namespace quorvel::test;

namespace {

const QString kSaveQuestion = "Do you want to save the changes you made in the document";

// The question about unsaved work is the box's heading, not a word such as "Alert" above it,
// and it warns: an answer may lose work.
void expectSaveQuestion(const AskedQuestion& question)
{
    EXPECT_TRUE(question.text.startsWith(kSaveQuestion)) << question.text.toStdString();
    EXPECT_EQ(question.informativeText, "Your changes will be lost if you don't save them.");
    EXPECT_EQ(question.icon, QMessageBox::Warning);
}

// What Quit's event loop returns when the application stays (any value but 0).
constexpr int kStillRunning = 1;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct UnsavedWorkQuestions : ::testing::Test
{
    RunningApplication app;
    PresetFileChooser chooser;
    QTemporaryDir folder;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        app.start();
    }
    void TearDown() override { app.stop(); }

    // An inclusion document with a row added, never saved.
    CInclusionDataDocument* modifiedInclusions()
    {
        auto* document = app.newDocument<CInclusionDataDocument>(actionname::newInclusionDataDocument);
        choose(windowOf(document), "onAddRow:");
        EXPECT_TRUE(document->isDocumentEdited());
        return document;
    }

    // Quit from the menu inside the application's event loop, as the user does: whether the
    // application quit.
    bool quitFromMenu()
    {
        QTimer::singleShot(0, [this] {
            choose(app.toolBar.get(), actionname::terminate);
            if (!app.controller->documents().isEmpty())
                QCoreApplication::exit(kStillRunning);
        });
        return QApplication::exec() == 0;
    }

    // ---- Each question of the application, asked and answered with the key ----

    void saveOnTheCloseBox(BoxKey key)
    {
        CInclusionDataDocument* document = modifiedInclusions();
        MessageBoxAnswers answers({key});
        EXPECT_FALSE(windowOf(document)->close());
        expectKeptUnsaved(document, answers, 2);
    }

    void saveOnClose(BoxKey key)
    {
        CInclusionDataDocument* document = modifiedInclusions();
        MessageBoxAnswers answers({key});
        choose(windowOf(document), actionname::performClose);
        expectKeptUnsaved(document, answers, 2);
    }

    void saveOnQuit(BoxKey key)
    {
        CInclusionDataDocument* document = modifiedInclusions();
        MessageBoxAnswers answers({key});
        EXPECT_FALSE(quitFromMenu());
        expectKeptUnsaved(document, answers, 2);
    }

    void replaceOnSaveAs(BoxKey key)
    {
        CInclusionDataDocument* document = modifiedInclusions();
        const QString existing = folder.filePath("inclusions.inc");
        {
            QFile file(existing);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("kept as it was");
        }
        // The name chosen lacks the extension: the file with it is asked about.
        chooser.queuePath(folder.filePath("inclusions"));
        MessageBoxAnswers answers({key});
        choose(windowOf(document), actionname::saveDocumentAs);
        ASSERT_EQ(answers.questions().size(), 1);
        EXPECT_TRUE(answers.questions()[0].informativeText.contains("already exists"));
        EXPECT_EQ(fileBytes(existing), "kept as it was");
        EXPECT_TRUE(document->filePath().isEmpty());
        EXPECT_TRUE(document->isDocumentEdited());
    }

    void revertOnRevertToSaved(BoxKey key)
    {
        auto* document = app.newDocument<CInclusionDataDocument>(actionname::newInclusionDataDocument);
        chooser.queuePath(folder.filePath("reverted.inc"));
        choose(windowOf(document), actionname::saveDocument);
        ASSERT_FALSE(document->isDocumentEdited());
        choose(windowOf(document), "onAddRow:");
        MessageBoxAnswers answers({key});
        choose(windowOf(document), actionname::revertDocumentToSaved);
        settle();
        ASSERT_EQ(answers.questions().size(), 1);
        const AskedQuestion& question = answers.questions()[0];
        EXPECT_EQ(question.informativeText, "Revert to the saved version? Your current changes will be lost.");
        EXPECT_EQ(question.escapeButton, "Cancel");
        EXPECT_EQ(question.over, windowOf(document));
        EXPECT_EQ(document->getInclusions().size(), 2);
        EXPECT_TRUE(document->isDocumentEdited());
        EXPECT_TRUE(document->undoManager()->canUndo()) << "the added row can still be taken back";
    }

    void modelChangeInTheEditor(BoxKey key)
    {
        auto* document = app.newDocument<CFluidModelDataDocument>(actionname::newFluidModelDocument);
        auto* editor = dynamic_cast<FluidModelController*>(document->windowControllers().front().get());
        ASSERT_NE(editor, nullptr);
        editor->createAlphaBetaFluid(0.5, 0.2, 0, 0, 0, "F");
        const int row = int(document->fluids().size()) - 1;
        editor->selectFluidRow(row);
        settle();
        const Dictionary before = document->fluids().at(row).toDictionary();
        const int beforeType = before.intValue(fluidkey::fluidType);
        const int beforeComponents = int(before.value(fluidkey::components).toArray().size());
        document->updateChangeCount(Document::ChangeCleared);

        MessageBoxAnswers answers({key});
        auto* models = editor->window()->findChild<QButtonGroup*>("mModelRadio");
        ASSERT_NE(models, nullptr);
        models->button(code_number(FluidType::gamma))->click();
        settle();
        ASSERT_EQ(answers.questions().size(), 1);
        const Dictionary after = document->fluids().at(row).toDictionary();
        EXPECT_EQ(after.intValue(fluidkey::fluidType), beforeType);
        EXPECT_EQ(after.value(fluidkey::components).toArray().size(), beforeComponents);
        EXPECT_TRUE(models->button(beforeType)->isChecked());
        EXPECT_FALSE(document->isDocumentEdited());
    }

    void expectKeptUnsaved(CInclusionDataDocument* document, const MessageBoxAnswers& answers, int inclusions)
    {
        settle();
        ASSERT_EQ(answers.questions().size(), 1);
        expectSaveQuestion(answers.questions()[0]);
        ASSERT_TRUE(app.controller->documents().contains(document));
        EXPECT_TRUE(document->isDocumentEdited());
        EXPECT_EQ(document->getInclusions().size(), inclusions);
        EXPECT_TRUE(windowOf(document)->isVisible());
    }

    // Closes what a case left open, unsaved.
    void closeEveryDocument()
    {
        for (Document* document : app.controller->documents()) {
            document->updateChangeCount(Document::ChangeCleared);
            document->close();
        }
        settle();
    }
};

TEST_F(UnsavedWorkQuestions, EscapeAndTheCloseBoxLoseAndChangeNothing)
{
    const struct
    {
        const char* question;
        void (UnsavedWorkQuestions::*askAndCheck)(BoxKey);
    } questions[] = {
        {"save, on the window's close box", &UnsavedWorkQuestions::saveOnTheCloseBox},
        {"save, on File > Close", &UnsavedWorkQuestions::saveOnClose},
        {"save, on Quit", &UnsavedWorkQuestions::saveOnQuit},
        {"replace, on Save As", &UnsavedWorkQuestions::replaceOnSaveAs},
        {"revert, on File > Revert to Saved", &UnsavedWorkQuestions::revertOnRevertToSaved},
        {"model change, in the fluid model editor", &UnsavedWorkQuestions::modelChangeInTheEditor},
    };
    for (const auto& question : questions)
        for (const BoxKey key : {BoxKey::Escape, BoxKey::CloseBox}) {
            SCOPED_TRACE(std::string(question.question) + (key == BoxKey::Escape ? ", Escape" : ", close box"));
            (this->*question.askAndCheck)(key);
            closeEveryDocument();
        }
}

// One modified document of each kind, each window minimised; Quit asks about each once.
struct QuitWithEveryKind : UnsavedWorkQuestions
{
    QList<Document*> modified;

    void SetUp() override
    {
        UnsavedWorkQuestions::SetUp();
        modified = {app.newDocument<CInclusionDataDocument>(actionname::newInclusionDataDocument),
                    app.newDocument<CFluidModelDataDocument>(actionname::newFluidModelDocument),
                    app.newDocument<CAlphaBetaPlotDocument>(actionname::newAlphaBetaPlotDocument),
                    app.newDocument<CPhaseDiagDocument>(actionname::newPhaseDiagDocument)};
        for (Document* document : modified) {
            ASSERT_NE(document, nullptr);
            document->updateChangeCount(Document::ChangeDone);
            windowOf(document)->showMinimized();
        }
        settle();
    }

    void expectOneQuestionEachOverItsWindow(const MessageBoxAnswers& answers, int asked)
    {
        ASSERT_EQ(answers.questions().size(), asked);
        for (int i = 0; i < asked; ++i) {
            const AskedQuestion& question = answers.questions()[i];
            SCOPED_TRACE(modified[i]->fileType().toStdString());
            expectSaveQuestion(question);
            EXPECT_EQ(question.over, windowOf(modified[i])) << "asked over the document's own window";
            EXPECT_TRUE(question.overWasShownInFront);
        }
    }
};

TEST_F(QuitWithEveryKind, DontSaveOnEachQuitsAfterOneQuestionPerDocument)
{
    MessageBoxAnswers answers({"Don't Save", "Don't Save", "Don't Save", "Don't Save"});
    EXPECT_TRUE(quitFromMenu());
    expectOneQuestionEachOverItsWindow(answers, 4);
    EXPECT_TRUE(app.controller->documents().isEmpty());
}

TEST_F(QuitWithEveryKind, CancelOnAnyStopsTheQuitWithEveryDocumentOpenAndModified)
{
    MessageBoxAnswers answers({"Don't Save", "Don't Save", "Cancel"});
    EXPECT_FALSE(quitFromMenu());
    expectOneQuestionEachOverItsWindow(answers, 3);
    EXPECT_EQ(app.controller->documents(), modified);
    for (Document* document : modified) {
        SCOPED_TRACE(document->fileType().toStdString());
        EXPECT_TRUE(document->isDocumentEdited());
        EXPECT_TRUE(windowOf(document)->isVisible());
    }
}

// Under a window manager: the save question is kept with its document's window and asks for a
// dialog's frame; minimised, it comes back at once with its document, to be answered.
TEST_F(UnsavedWorkQuestions, AMinimisedQuestionComesBackWithItsDocument)
{
    if (isOffscreen())
        GTEST_SKIP() << "only a window manager minimises and decorates";
    CInclusionDataDocument* document = modifiedInclusions();
    QWidget* window = windowOf(document);
    ASSERT_TRUE(waitUntil([window] { return window->windowHandle()->isExposed() && isActiveForWindowManager(window); }));

    QPointer<QMessageBox> asked;
    bool cameBack = false;
    QTimer::singleShot(0, [&] {
        // The question once it is on screen.
        const bool shown = waitUntil([&] {
            asked = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return asked && asked->windowHandle() && asked->windowHandle()->isExposed();
        });
        if (!shown) {
            ADD_FAILURE() << "no question on screen";
            return;
        }
        EXPECT_EQ(transientFor(asked), window->winId()) << "not kept with the document's window";
        const QStringList types = atomNames(asked, "_NET_WM_WINDOW_TYPE");
        EXPECT_TRUE(types.contains("_NET_WM_WINDOW_TYPE_DIALOG")) << types.join(' ').toStdString();
        // The functions a dialog's frame offers: move, resize, close; no minimise (8), no maximise (16).
        const QList<std::uint32_t> hints = cardinals(asked, "_MOTIF_WM_HINTS");
        ASSERT_GE(hints.size(), 2);
        EXPECT_EQ(hints[1] & (8 | 16), 0u) << "functions " << hints[1];

        asked->showMinimized();  // as the window manager's minimise button does
        cameBack = waitUntil([&] {
            return asked && asked->windowHandle()->isExposed() && !isIconifiedForWindowManager(asked)
                   && window->windowHandle()->isExposed() && !isIconifiedForWindowManager(window)
                   && isStackedAbove(asked, window);
        });
        if (asked) {
            asked->showNormal();  // answerable whatever happened
            QTest::keyClick(asked, Qt::Key_Escape);
        }
    });
    choose(window, actionname::performClose);
    settle();
    EXPECT_TRUE(cameBack) << "the question stayed minimised";
    ASSERT_TRUE(app.controller->documents().contains(document)) << "Escape keeps the document";
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
