// The Open dialog as a user meets it: it starts in the folder a file was last opened from,
// also in the next run (home the first time), names the kind of each filter, and offers no
// kind of file Open cannot read.
#include "app/CCQuorvelDocumentController.h"
#include "app/DocumentTypes.h"
#include "platform/FileChooser.h"
#include "support/platform_fakes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

struct SeenDialog {
    QString folder;
    QStringList filters;
};

// Opens `path` through the file dialog, noting where it started and what it offered.
QString openThroughDialog(const QString& path, const QStringList& extensions, SeenDialog& seen)
{
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = {QDir(dialog->directory()).canonicalPath(), dialog->nameFilters()};
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    DialogFileChooser chooser;
    return chooser.chooseFileToOpen(QStringLiteral("Open"), extensions, nullptr);
}

}  // namespace

TEST(OpenDialog, StartsInTheFolderLastUsedAndNamesTheKindOfEachFilter)
{
    QTemporaryDir files;
    ASSERT_TRUE(QDir(files.path()).mkpath(QStringLiteral("samples")));
    const QString path = QDir(files.path()).filePath(QStringLiteral("samples/inclusions.inc"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    CCQuorvelDocumentController controller;  // its kinds name the filters

    SeenDialog first;
    EXPECT_EQ(openThroughDialog(path, {QStringLiteral("inc"), QStringLiteral("flu")}, first), path);
    EXPECT_EQ(first.folder, QDir(QDir::homePath()).canonicalPath()) << "the first time: home, not the working folder";
    EXPECT_EQ(first.filters, (QStringList{QStringLiteral("Quorvel documents (*.inc *.flu)"),
                                          QStringLiteral("Quorvel Inclusion Data (*.inc)"),
                                          QStringLiteral("Quorvel Fluid Model (*.flu)")}));

    SeenDialog next;  // a chooser of a later run reads the same settings
    EXPECT_EQ(openThroughDialog(path, {QStringLiteral("inc")}, next), path);
    EXPECT_EQ(next.folder, QFileInfo(path).canonicalPath());
    EXPECT_EQ(next.filters, QStringList{QStringLiteral("Quorvel Inclusion Data (*.inc)")});
}

TEST(OpenDialog, OffersOnlyTheKindsOpenReads)
{
    CCQuorvelDocumentController controller;
    PresetFileChooser chooser;  // nothing queued: cancelled
    EXPECT_TRUE(controller.runModalOpenPanel({}).isEmpty());
    ASSERT_EQ(chooser.requests().size(), 1);
    const QStringList offered = chooser.requests().front().extensions;
    EXPECT_FALSE(offered.contains(DocumentTypes::AlphaBetaCorrelationExtension)) << offered.join(u' ').toStdString();
    for (const QString& readable : {DocumentTypes::InclusionDataExtension, DocumentTypes::FluidModelExtension,
                                    DocumentTypes::PhaseDiagramExtension, DocumentTypes::AlphaBetaPlotExtension})
        EXPECT_TRUE(offered.contains(readable)) << readable.toStdString();
}
