// Installed like any desktop application: `cmake --install` into a prefix of the test's own
// puts the program, a desktop entry and AppStream metainfo that validate, the icons of the
// hicolor theme, the document types and the manual page where a desktop looks for them; a
// saved document of each kind is then of its own type to the desktop (xdg-mime), with its
// extension or without; the program answers --help and --version without a window and
// refuses an unknown option with its usage, a display or none.
#include "support/refusal_text.h"
#include "app/CCQuorvelDocumentController.h"

#include <QWidget>
#include "app/DocumentTypes.h"
#include "app/Version.h"
#include "platform/Document.h"
#include "records/KeyedArchiver.h"
#include "support/platform_fakes.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// What one run of a program gave: its status and the text it wrote to standard output and to
// standard error.
struct ProcessRun {
    // Stays -1 when the program did not start, did not finish in time, or crashed, so an expected
    // 0 never passes by default.
    int exitCode = -1;
    QString output;
    QString errors;
};

// Starts the program with the given environment and waits up to 120 seconds for it to end, then
// reads both streams whole as UTF-8.
ProcessRun run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A program that cannot start or that runs too long gives the default result: status -1 and no
    // text.
    if (!process.waitForStarted() || !process.waitForFinished(120000))
        return {};
    // A crash counts as -1 even if the process left a status of 0, so only a normal exit can pass
    // a check for 0.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Each test installs the build afresh into a temporary prefix of its own, and the prefix is
// removed with the test. No test sees another test's files or the system's.
class Installation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prefix.isValid());
        // The cmake program and the build directory are compile-time string macros, so the test
        // installs exactly the tree it was built with.
        const ProcessRun install = run(QStringLiteral(QUORVEL_CMAKE_COMMAND),
                                {QStringLiteral("--install"), QStringLiteral(QUORVEL_BUILD_DIR), QStringLiteral("--prefix"), prefix.path()});
        // A failed install stops the test before its body, and the message shows both of cmake's
        // streams.
        ASSERT_EQ(install.exitCode, 0) << install.output.toStdString() << install.errors.toStdString();
    }
    // The absolute path of a file relative to the install prefix, for example "bin/quorvel" under
    // the temporary directory.
    QString installed(const QString& relative) const { return QDir(prefix.path()).filePath(relative); }
    // True when the tool is found on PATH. Checks that need a desktop tool are left out or skipped
    // when it is absent, and are not failed.
    static bool hasTool(const char* name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

    QTemporaryDir prefix;
};

}  // namespace

TEST_F(Installation, PutsEveryFileWhereTheDesktopLooksAndTheEntryValidates)
{
    EXPECT_TRUE(QFileInfo(installed("bin/quorvel")).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(installed("share/mime/packages/quorvel.xml")));
    EXPECT_TRUE(QFileInfo::exists(installed("share/icons/hicolor/scalable/apps/quorvel.svg")));
    // An icon that is missing or does not decode gives a null image of size 0×0, so every listed
    // size must exist and be square at exactly that size.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage icon(installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/quorvel.png").arg(size)));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
    }
    for (const char* example : {"spe5_oil.flu", "spe5_oil_envelope.ptd", "quartz_inclusions.inc", "inclusion_oils.abp"})
        EXPECT_TRUE(QFileInfo::exists(installed(QStringLiteral("share/quorvel/examples/") + example))) << example;
    EXPECT_TRUE(QFileInfo::exists(installed("share/doc/quorvel/LICENSE")));
    const QString manual = installed("share/man/man1/quorvel.1");
    ASSERT_TRUE(QFileInfo::exists(manual));
    QFile manualFile(manual);
    ASSERT_TRUE(manualFile.open(QIODevice::ReadOnly));
    // The manual must name the same version the program was built with, so a manual left at an
    // older release fails here.
    EXPECT_TRUE(manualFile.readAll().contains("Quorvel " + ApplicationVersion.toUtf8()))
        << "the manual names the program's version";

    const QString metainfo = installed("share/metainfo/org.quorvel.quorvel.metainfo.xml");
    ASSERT_TRUE(QFileInfo::exists(metainfo));
    QFile metainfoFile(metainfo);
    ASSERT_TRUE(metainfoFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(metainfoFile.readAll().contains("<release version=\"" + ApplicationVersion.toUtf8() + "\""))
        << "the metainfo names the program's version";
    // The metainfo is validated only where appstreamcli is installed; --no-net keeps the
    // validation from using the network.
    if (hasTool("appstreamcli")) {
        const ProcessRun validation =
            run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
        EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString() << validation.errors.toStdString();
    }

    const QString entry = installed("share/applications/quorvel.desktop");
    ASSERT_TRUE(QFileInfo::exists(entry));
    // The skip ends the test here, but the failures already recorded above still count.
    if (!hasTool("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/install-deps installs it)";
    const ProcessRun validation = run(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString();
    // Both the status and the printed text are checked, so a report that mentions an error fails
    // even with status 0.
    EXPECT_FALSE(validation.output.contains(QStringLiteral("error"))) << validation.output.toStdString();
}

TEST_F(Installation, ASavedDocumentOfEachKindIsOfItsOwnTypeToTheDesktop)
{
    if (!hasTool("xdg-mime") || !hasTool("update-mime-database") || !hasTool("gio"))
        GTEST_SKIP() << "xdg-mime, update-mime-database or gio is not installed (scripts/install-deps installs them)";
    // Builds the MIME cache under the prefix from the installed package file. Without it the
    // installed types are unknown to any lookup.
    const ProcessRun update = run(QStringLiteral("update-mime-database"), {installed("share/mime")});
    ASSERT_EQ(update.exitCode, 0) << update.errors.toStdString();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The prefix's share directory is searched first and the system's after it, so the new types
    // resolve next to the standard ones.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), installed("share"));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), installed("share") + QStringLiteral(":/usr/share"));
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));  // xdg-mime asks gio
    QTemporaryDir documents;
    // The controller makes the documents and gives each type's file extension, so the names match
    // what the program itself saves.
    CCQuorvelDocumentController controller;
    struct Kind { QString type; QString mimeType; };
    const Kind kinds[] = {
        {DocumentTypes::InclusionData, QStringLiteral("application/x-quorvel-inclusion-data")},
        {DocumentTypes::FluidModel, QStringLiteral("application/x-quorvel-fluid-model")},
        {DocumentTypes::PhaseDiagram, QStringLiteral("application/x-quorvel-phase-diagram")},
        {DocumentTypes::AlphaBetaPlot, QStringLiteral("application/x-quorvel-alpha-beta-plot")},
    };
    for (const Kind& kind : kinds) {
        std::unique_ptr<Document> document = controller.makeUntitledDocumentOfType(kind.type);
        ASSERT_NE(document, nullptr) << kind.type.toStdString();
        // The file is named "saved." plus the type's extension, so detection by extension is
        // checked first.
        const QString path = documents.filePath(QStringLiteral("saved.") + controller.extensionForType(kind.type));
        QString error;
        ASSERT_TRUE(test::holdsValue(document->writeToFile(path), &error)) << error.toStdString();
        // Under its extension, and without one by what the archive holds.
        const QString bare = documents.filePath(QStringLiteral("saved-") + controller.extensionForType(kind.type));
        // The copy's name has no dot, so its type must come from the file's contents. Each kind's
        // copy has a different name, so no copy overwrites another.
        ASSERT_TRUE(QFile::copy(path, bare));
        for (const QString& file : {path, bare}) {
            // Every query runs with the prefix's environment. The output is trimmed of its newline
            // before it is compared.
            const ProcessRun query = run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), file}, environment);
            EXPECT_EQ(query.output.trimmed(), kind.mimeType) << file.toStdString() << query.errors.toStdString();
        }
    }
    // Another program's keyed archive is none of the four kinds.
    const Outcome<QByteArray> foreign = KeyedArchiver::archivedData(Array{Dictionary{{"name", "not a document"}}});
    ASSERT_TRUE(foreign.ok());
    // A keyed archive that is not a document, under a name with none of the four extensions. It
    // must match neither by name nor by contents.
    const QString other = documents.filePath(QStringLiteral("other.plist"));
    QFile otherFile(other);
    ASSERT_TRUE(otherFile.open(QIODevice::WriteOnly));
    otherFile.write(foreign.value());
    otherFile.close();
    const ProcessRun query = run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), other}, environment);
    // Only the application's own types are ruled out, so any generic type the desktop reports
    // passes.
    EXPECT_FALSE(query.output.startsWith(QStringLiteral("application/x-quorvel"))) << query.output.toStdString();
}

TEST_F(Installation, TheProgramAnswersHelpAndVersionWithoutAWindowAndRefusesUnknownOptions)
{
    // With no display variables and no platform named, a program that opened a window here could
    // not start, so help and version must be answered before any window exists.
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    noDisplay.remove(QStringLiteral("DISPLAY"));
    noDisplay.remove(QStringLiteral("WAYLAND_DISPLAY"));
    noDisplay.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const QString program = installed("bin/quorvel");
    for (const char* option : {"--help", "-h"}) {
        const ProcessRun help = run(program, {QString::fromLatin1(option)}, noDisplay);
        EXPECT_EQ(help.exitCode, 0) << option << help.errors.toStdString();
        EXPECT_TRUE(help.output.startsWith(QStringLiteral("Usage: quorvel"))) << help.output.toStdString();
        // Help goes to standard output alone; anything on standard error fails the test.
        EXPECT_TRUE(help.errors.isEmpty()) << help.errors.toStdString();
    }
    for (const char* option : {"--version", "-v"}) {
        const ProcessRun version = run(program, {QString::fromLatin1(option)}, noDisplay);
        EXPECT_EQ(version.exitCode, 0) << option;
        // The exact text is checked, trailing newline included, for both spellings.
        EXPECT_EQ(version.output, QStringLiteral("Quorvel %1\n").arg(ApplicationVersion));
    }
    // The toolkit's own options, with their values, are no unknown options.
    const ProcessRun styled = run(program, {QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("-reverse"),
                                            QStringLiteral("--version")}, noDisplay);
    // "-style fusion" and "-reverse" come before --version. The value "fusion" must be taken as
    // the style's value and not refused as an unknown option.
    EXPECT_EQ(styled.exitCode, 0) << styled.errors.toStdString();
    EXPECT_EQ(styled.output, QStringLiteral("Quorvel %1\n").arg(ApplicationVersion));

    // Refused with the usage and status 2, with a display or without one.
    QProcessEnvironment offscreen = noDisplay;
    // The offscreen platform gives the toolkit a display it can use, so the refusal is checked
    // both with and without a platform that could start.
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QProcessEnvironment& environment : {noDisplay, offscreen}) {
        SCOPED_TRACE(environment.contains(QStringLiteral("QT_QPA_PLATFORM")) ? "offscreen" : "no display");
        const ProcessRun refused = run(program, {QStringLiteral("--frobnicate")}, environment);
        // An unknown option gives status 2, a message naming the option, then the usage, all on
        // standard error, with standard output empty.
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_TRUE(refused.errors.startsWith(QStringLiteral("quorvel: unknown option '--frobnicate'\nUsage: quorvel")))
            << refused.errors.toStdString();
        EXPECT_TRUE(refused.output.isEmpty());
    }
}
