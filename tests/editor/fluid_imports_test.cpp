// The fluid table and component table imports: what each file adds or replaces, what is
// ignored and said in one alert, and the files refused whole; nothing is ever half-added.

#include "support/comma_locale.h"
#include "support/message_box_answers.h"
#include "support/platform_fakes.h"
#include "support/screen_numbers.h"
#include "support/EditorTestSupport.h"

#include "characterisation/MeasuredPoint.h"
#include "editor/FluidImports.h"
#include "platform/AlertService.h"
#include "platform/FileChooser.h"
#include "thermo/VLE.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Each test gets a fresh temporary folder, an alert recorder, a file chooser that answers with
// queued paths, and a counter that keeps every file name of the test distinct.
struct ImportFixture : ::testing::Test, EditorFixture
{
    // QTemporaryDir removes the folder and every file written here when the fixture is destroyed,
    // so the cases never see one another's files.
    QTemporaryDir dir;
    RecordingAlertService alerts;
    // Each import's file dialog takes the next queued path; with nothing queued the tests treat
    // the choice as cancelled, and the chooser keeps each request so a test can read its format
    // text.
    PresetFileChooser chooser;
    // Shared by chooseFile and chooseNamedPipe, so a pipe made after two files is pipe2.txt, never
    // a name already used.
    int files = 0;

    // Writes the bytes into a new file of the temporary folder and queues it as the choice.
    QString chooseFile(const QByteArray& bytes)
    {
        // The first call writes table0.txt and the second table1.txt.
        const QString path = dir.filePath(QStringLiteral("table%1.txt").arg(files++));
        QFile file(path);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that
        // return void and this one returns the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The bytes reach the disk when `file` is closed at the return, which comes before any
        // import reads the queued path.
        chooser.queuePath(path);
        // Returned so a test can work on the file afterwards, such as resizing it past the import
        // limit.
        return path;
    }
    // A FIFO is a path that exists but is no regular file; the "not a regular file" case chooses
    // it in place of written bytes.
    void chooseNamedPipe()
    {
        const QString path = dir.filePath(QStringLiteral("pipe%1.txt").arg(files++));
        // Mode 0600 gives the owner read and write; ASSERT is allowed here since the function
        // returns void.
        ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        chooser.queuePath(path);
    }
    // Row 0 is the "Old" fluid every import test opens, so imported fluids start at row 1.
    FluidRecord fluidAt(int row) const { return fluids().at(row).toDictionary(); }
    ComponentRecord componentAt(int fluidRow, int row) const
    {
        return fluidAt(fluidRow).arrayValue(fluidkey::components).at(row).toDictionary();
    }
};

// ---- Fluid table ----

struct FluidTableCase
{
    // Passed to SCOPED_TRACE so a failing expectation names its case.
    const char* title;
    // Written as the chosen file; left empty for the named-pipe case, which writes nothing.
    QByteArray file;
    QStringList added;      // names of the fluids appended after "Old"
    QString alert;          // a part of the one alert expected; empty: none
    // Extra expectations run on the fixture after the import; left empty, the loop skips it.
    std::function<void(ImportFixture&)> check = {};
};

// Repeats the line `count` times, each ended by '\n': lines(2, "60 40 95") gives 18 bytes; a count
// of 0 gives an empty array. The reserve makes one allocation for the whole text.
QByteArray lines(int count, const QByteArray& line)
{
    QByteArray text;
    text.reserve(count * (line.size() + 1));
    for (int i = 0; i < count; ++i)
        text += line + '\n';
    return text;
}

// Files that import, or that are refused for their shape or encoding rather than for a value;
// fluids without a Name column are called Fluid0, Fluid1 and so on, counted from 0 within each
// file.
QList<FluidTableCase> fluidTableCases()
{
    // The Mw and SG after C7+ belong to C7+; the moles 0.5 + 60 + 39.5 sum to exactly 100, and
    // Texp, Pexp and hexp form the measured point.
    const QByteArray example = "Name N2 C1 C7+ Mw SG Texp Pexp hexp\nOilA 0.5 60 39.5 210 0.85 95 180 1\n";
    const QString noFluid = "holds no fluid";
    // The loop chooses the named pipe for the case whose alert is "not a regular file"; the 2 MB
    // line is a header with no data line, so it meets the same refusal as an empty file.
    return {
        {"example", example, {"OilA"}, {}},
        {"without names", "N2 C1\n1 99\n2 98\n", {"Fluid0", "Fluid1"}, {}},
        {"blank lines and every line end", "\n  \t\nN2 C1\r\n\r\n1 99\r2 98\n\n\xe2\x80\xa8" "3 97\n\n",
         {"Fluid0", "Fluid1", "Fluid2"}, {}},
        {"keys of a fluid as text columns", "Name C1 comment API API1 Tsat\nA 100 sampled 35.5 err 80\n", {"A"}, {},
         [](ImportFixture& f) {
             // Text columns keep their text: API is kept as the string "35.5" and API1 as "err",
             // while Tsat is read as the number 80.
             EXPECT_EQ(f.fluidAt(1).value("comment"), Value("sampled"));
             EXPECT_EQ(f.fluidAt(1).value("API"), Value("35.5"));
             EXPECT_EQ(f.fluidAt(1).value("API1"), Value("err"));
             EXPECT_EQ(f.fluidAt(1).doubleValue("Tsat"), 80);
         }},
        {"extra tokens", "N2 C1\n1 99 3 4\n1 99 5\n", {"Fluid0", "Fluid1"}, "3 values beyond the header's columns",
         [](ImportFixture& f) { EXPECT_EQ(f.componentNames(2), (QStringList{"N2", "C1"})); }},
        {"orphan Mw and SG", "Mw SG N2 C1 Mw\n100 0.8 1 99 16\n", {"Fluid0"},
         "2 Mw or SG values with no component column before them",
         [](ImportFixture& f) {
             // The leading Mw and SG have no component before them, so they are dropped and
             // counted as 2; the trailing Mw of 16 goes to C1, the column just before it.
             EXPECT_NE(f.componentAt(1, 0).doubleValue("mw"), 100);
             EXPECT_NE(f.componentAt(1, 0).doubleValue("SG"), 0.8);
             EXPECT_EQ(f.componentAt(1, 1).doubleValue("mw"), 16);
         }},
        {"a column named components", "N2 components fluidType\n100 x 3\n", {"Fluid0"},
         "2 values of columns named \"components\" or \"fluidType\"",
         [](ImportFixture& f) {
             // Values under columns named "components" or "fluidType" are ignored: the fluid keeps
             // N2 alone and its type stays the component-list code.
             EXPECT_EQ(f.componentNames(1), QStringList{"N2"});
             EXPECT_EQ(f.fluidAt(1).value("fluidType"), Value(code_number(FluidType::componentList)));
         }},
        {"e acute separates", "Name N2 C1\nOil\xc3\xa9" "A 1 99\n", {}, "Line 2, column 5: \u201cA\u201d"},
        {"hash separates", "#Name #N2\nOilB#100\n", {"OilB"}, {},
         [](ImportFixture& f) { EXPECT_EQ(f.componentAt(1, 0).doubleValue("mole"), 100); }},
        {"underscore separates", "Name N2\nOil_C 5\n", {}, "Line 2, column 5: \u201cC\u201d"},
        {"a line of separators alone is blank", "N2\n###\n100\n", {"Fluid0"}, {}},
        {"moles rounded off 100", "N2 C1 C2\n0.33 66.33 33.33\n", {"Fluid0"}, {}},
        {"an underflow reads as 0", "N2 C1\n1e-400 100\n", {"Fluid0"}, {},
         [](ImportFixture& f) { EXPECT_EQ(f.componentAt(1, 0).doubleValue("mole"), 0); }},
        {"a fitted point in degrees Celsius", "Name C1 Texp Pexp fvcal TexpUnit\nA 100 120 200 0.3 1\n", {"A"}, {},
         [](ImportFixture& f) { EXPECT_EQ(measuredTemperatureCelsius(f.fluidAt(1)), 120); }},
        {"empty file", "", {}, noFluid},
        {"header alone", "Name N2 C1\n\n", {}, noFluid},
        {"latin-1 file", "Name N2\nOil\xe9 5\n", {}, "not UTF-8"},
        {"2 MB single line", lines(1, QByteArray(2 * 1024 * 1024, 'x')), {}, noFluid},
        {"not a regular file", {}, {}, "not a regular file"},
    };
}

// Values of numeric columns that are not wholly a number, or lie outside what the quantity can
// be: the file is refused whole, the alert giving the line and the column of the first.
QList<FluidTableCase> refusedFluidTableCases()
{
    const QByteArray header = "Name N2 C1 Mw SG Texp Pexp hexp\n";
    const QByteArray good = "Good 1 99 16 0.3 95 180 1\n";
    // Every argument defaults to the good line's value, so a case names only the values it
    // changes.
    const auto line = [&](const QByteArray& n2, const QByteArray& c1 = "99", const QByteArray& mw = "16",
                          const QByteArray& sg = "0.3", const QByteArray& texp = "95", const QByteArray& pexp = "180",
                          const QByteArray& hexp = "1") {
        // "Bad " takes four characters, so the N2 value starts at column 5; with N2 set to "1",
        // the C1 value starts at column 7, the columns the alerts quote.
        return header + good + "Bad " + n2 + ' ' + c1 + ' ' + mw + ' ' + sg + ' ' + texp + ' ' + pexp + ' ' + hexp + '\n';
    };
    // Later cases write whole files of their own, for refusals that concern the header, the line
    // count or the mole sum rather than one value.
    return {
        {"decimal comma", line("0,5"), {}, "Line 3, column 5: \u201c0,5\u201d in the column \u201cN2\u201d is not a number"},
        {"comma in a larger number", line("1", "12,5"), {}, "Line 3, column 7: \u201c12,5\u201d"},
        {"letter O for a zero", line("O.5"), {}, "Line 3, column 5: \u201cO.5\u201d"},
        {"nan", line("nan"), {}, "Line 3, column 5: \u201cnan\u201d"},
        {"inf", line("1", "inf"), {}, "Line 3, column 7: \u201cinf\u201d"},
        {"trailing letter", line("1", "99x"), {}, "\u201c99x\u201d in the column \u201cC1\u201d is not a number"},
        {"bare sign", line("-"), {}, "\u201c-\u201d"},
        {"exponent without digits", line("1e"), {}, "\u201c1e\u201d"},
        {"negative mole amount", line("-1"), {}, "Line 3, column 5: \u201c-1\u201d in the column \u201cN2\u201d is outside its range: from 0 % to 100 %."},
        {"mole amount above 100", line("1", "100.5"), {}, "outside its range: from 0 % to 100 %."},
        {"beyond a double", line("1e400"), {}, "outside its range"},
        {"zero molar weight", line("1", "99", "0"), {}, "\u201c0\u201d in the column \u201cMw\u201d is outside its range: above 0 g/mol and at most 10000 g/mol."},
        {"molar weight 1e308", line("1", "99", "1e308"), {}, "\u201c1e308\u201d in the column \u201cMw\u201d is outside"},
        {"negative gravity", line("1", "99", "16", "-0.3"), {}, "\u201c-0.3\u201d in the column \u201cSG\u201d is outside"},
        {"below absolute zero", line("1", "99", "16", "0.3", "-500"), {}, "\u201c-500\u201d in the column \u201cTexp\u201d"},
        {"temperature with a comma", line("1", "99", "16", "0.3", "-82,6"), {}, "\u201c-82,6\u201d in the column \u201cTexp\u201d is not a number"},
        {"zero pressure", line("1", "99", "16", "0.3", "95", "0"), {}, "\u201c0\u201d in the column \u201cPexp\u201d"},
        {"phase neither 0 nor 1", line("1", "99", "16", "0.3", "95", "180", "2"), {}, "\u201c2\u201d in the column \u201chexp\u201d"},
        {"half a phase", line("1", "99", "16", "0.3", "95", "180", "0.5"), {}, "\u201c0.5\u201d in the column \u201chexp\u201d"},
        {"CR LF ends one line", "N2 C1\r\n1 99\r\n\r\n1 x\r\n", {}, "Line 4, column 3: \u201cx\u201d"},
        {"a column named twice", "Name C1 C1 N2\nA 50 50 0\n", {}, "Line 1, column 9: The column \u201cC1\u201d is named twice."},
        {"a NUL character", QByteArray("Name N2 C1\nA 1\0 99\n", 20), {}, "Line 2, column 4: The file holds a NUL character."},
        {"moles summing to 180", "N2 C1\n80 100\n", {}, "Line 2, column 1: The mole percentages sum to 180 %, not 100 %."},
        {"moles summing to 99", "N2 C1\n1 98\n", {}, "The mole percentages sum to 99 %"},
        {"a fitted point without its unit", "Name C1 Texp Pexp fvcal\nA 100 120 200 0.3\n", {},
         "Line 2, column 7: \u201c120\u201d in the column \u201cTexp\u201d has no unit"},
        {"an unknown unit", "Name C1 Texp Pexp fvcal TexpUnit\nA 100 120 200 0.3 5\n", {},
         "\u201c5\u201d in the column \u201cTexpUnit\u201d is outside its range: whole numbers from 0 to 1."},
        {"fewer values than columns", "Name C1 C2 C3\nx 60 40\n", {},
         "Line 2 holds 3 values for the 4 columns of the header. Nothing was imported."},
        {"a short line after whole ones", "N2 C1 C7+ Texp\n1 59 40 90\n1 99\n", {},
         "Line 3 holds 2 values for the 4 columns of the header."},
        {"a column of no meaning", "Name C1 Ratio\nA 100 7\n", {},
         "Line 1, column 9: The column \u201cRatio\u201d is no component, \u201cMw\u201d, \u201cSG\u201d, "
         "\u201cName\u201d or key of a fluid record. Nothing was imported."},
        {"a key's value of the wrong kind", "Name C1 API\nA 100 heavy\n", {},
         "Line 2, column 7: \u201cheavy\u201d in the column \u201cAPI\u201d is not a number."},
        {"an equation of state of no name", "Name C1 EOS\nA 100 PR2\n", {},
         "\u201cPR2\u201d in the column \u201cEOS\u201d is not \u201cPR\u201d or \u201cSRK\u201d."},
    };
}

// Every case starts from a fresh document holding "Old", an empty alert list, and a count of the
// document's changes taken before the import.
TEST_F(ImportFixture, FluidTableCasesAppendWholeFluidsAndSumUpWhatTheyIgnore)
{
    for (const FluidTableCase& c : fluidTableCases() + refusedFluidTableCases()) {
        SCOPED_TRACE(c.title);
        open({fluid("Old", {"C1"})});
        alerts.clear();
        const int changesBefore = changes();
        if (c.alert == "not a regular file")
            chooseNamedPipe();
        else
            chooseFile(c.file);
        // Runs the fluid table import, which reads the path the chooser hands it.
        editor->tables().onClickImport();
        settle();

        // Imported fluids are appended after "Old" in file order; a refused file leaves "Old"
        // alone.
        QStringList expected{"Old"};
        expected += c.added;
        EXPECT_EQ(fluidNames(), expected);
        EXPECT_EQ(editor->selectedFluidRow(), 0) << "the selection stays";
        // An import that adds fluids makes exactly one change, however many it adds; a refused or
        // empty file makes none.
        EXPECT_EQ(changes(), changesBefore + (c.added.isEmpty() ? 0 : 1));
        if (c.alert.isEmpty()) {
            EXPECT_TRUE(alerts.messages().isEmpty()) << alerts.messages().join('|').toStdString();
        } else {
            // ASSERT, so that first() is never called on an empty list.
            ASSERT_EQ(alerts.messages().size(), 1);
            EXPECT_TRUE(alerts.messages().first().contains(c.alert)) << alerts.messages().first().toStdString();
        }
        if (c.check)
            c.check(*this);
        // Closing the document before the next case opens a new one; settle lets the queued events
        // of the closing run first.
        document.reset();
        settle();
    }
}

TEST_F(ImportFixture, ExampleFluidHasItsComponentsTextColumnsAndSaturationPoint)
{
    open({fluid("Old", {"C1"})});
    // Index 1 of the equation-of-state pop-up; the test expects the imported fluid to carry "SRK",
    // the choice shown at the time of the import.
    editor->control<QComboBox>("mEquationOfState")->setCurrentIndex(1);
    chooseFile("Name N2 C1 C7+ Mw SG Texp Pexp hexp comment API\n"
               "OilA 0.5 60 39.5 210 0.85 95 180 1 sampled 35.5\n");
    editor->tables().onClickImport();

    const FluidRecord oil = fluidAt(1);
    EXPECT_EQ(oil.stringValue("name"), "OilA");
    EXPECT_EQ(oil.intValue("fluidType"), code_number(FluidType::componentList));
    EXPECT_EQ(oil.stringValue("EOS"), "SRK");
    EXPECT_EQ(componentNames(1), (QStringList{"N2", "C1", "C7+"}));
    EXPECT_EQ(componentAt(1, 0).doubleValue("mole"), 0.5);
    EXPECT_EQ(componentAt(1, 1).doubleValue("mole"), 60);
    // A component named C1 gets the carbon number 1 from its name, since the file gives none.
    EXPECT_EQ(componentAt(1, 1).intValue("nc"), 1);
    EXPECT_EQ(componentAt(1, 2).doubleValue("mole"), 39.5);
    EXPECT_EQ(componentAt(1, 2).doubleValue("mw"), 210);
    EXPECT_EQ(componentAt(1, 2).doubleValue("SG"), 0.85);
    // The measured point and the saturation keys copied from it (95, 180, 1) are stored as
    // strings, exactly as the file wrote them, as are the text columns.
    for (const auto& [key, text] : {std::pair{"Texp", "95"}, {"Pexp", "180"}, {"hexp", "1"}, {"Tsat", "95"},
                                    {"Psat", "180"}, {"satPhase", "1"}, {"comment", "sampled"}, {"API", "35.5"}}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(oil.value(key).isString());
        EXPECT_EQ(oil.stringValue(key), text);
    }
    // The fixture's posted counter stays at zero through the whole import.
    EXPECT_EQ(posted, 0) << "an import posts nothing";
}

TEST_F(ImportFixture, MeasuredPointIsCopiedOnlyAsFarAsItIsPresent)
{
    open({fluid("Old", {"C1"})});
    // Four files imported in turn append one fluid each, at rows 1 to 4, in the order listed.
    for (const QByteArray& file : {QByteArray("Name C1 Texp Pexp hexp\nfull 100 95 180 0\n"),
                                   QByteArray("Name C1 Texp\nnoPexp 100 95\n"),
                                   QByteArray("Name C1 Texp Pexp\nnoHexp 100 95 180\n"),
                                   QByteArray("Name C1 Texp Pexp hexp Tsat\nownTsat 100 95 180 1 70\n")}) {
        chooseFile(file);
        editor->tables().onClickImport();
    }
    ASSERT_EQ(fluids().size(), 5);
    // Texp, Pexp and hexp all present: hexp 0 becomes satPhase "0", and Pexp 180 becomes Psat.
    EXPECT_EQ(fluidAt(1).stringValue("satPhase"), "0");
    EXPECT_EQ(fluidAt(1).doubleValue("Psat"), 180);
    // Texp alone, without Pexp, copies none of the three keys.
    for (const char* key : {"Tsat", "Psat", "satPhase"})
        EXPECT_FALSE(fluidAt(2).contains(key)) << "Texp without Pexp copies nothing: " << key;
    // Texp and Pexp without hexp copy Tsat and Psat, but no satPhase.
    EXPECT_EQ(fluidAt(3).stringValue("Tsat"), "95");
    EXPECT_EQ(fluidAt(3).stringValue("Psat"), "180");
    EXPECT_FALSE(fluidAt(3).contains("satPhase"));
    // A file's own Tsat of 70 wins over Texp 95, and the point is then left uncopied, so no Psat
    // is written.
    EXPECT_EQ(fluidAt(4).stringValue("Tsat"), "70");
    EXPECT_FALSE(fluidAt(4).contains("Psat"));
}

TEST_F(ImportFixture, FiveThousandLinesAddAFluidEachInOneUndoableStep)
{
    open({fluid("Old", {"C1"})});
    settle();
    const int changesBefore = changes();
    // The header has no Name column, so the 5000 fluids are called Fluid0 to Fluid4999, the last
    // at row 5000.
    chooseFile("C1 C2 Texp\n" + lines(5000, "60 40 95"));
    editor->tables().onClickImport();
    settle();
    ASSERT_EQ(fluids().size(), 5001);
    EXPECT_EQ(fluidAt(5000).stringValue("name"), "Fluid4999");
    EXPECT_EQ(componentNames(5000), (QStringList{"C1", "C2"}));
    EXPECT_TRUE(alerts.messages().isEmpty());
    // 5000 appended fluids still count as one change.
    EXPECT_EQ(changes(), changesBefore + 1);
    const FluidRecord last = fluidAt(5000);

    // The import was the only step after opening, so after this undo nothing is left to undo.
    undo()->undo();
    settle();
    EXPECT_EQ(fluidNames(), QStringList{"Old"}) << "one undo takes the whole import back";
    EXPECT_EQ(changes(), changesBefore);
    EXPECT_FALSE(undo()->canUndo());
    undo()->redo();
    settle();
    ASSERT_EQ(fluids().size(), 5001);
    // Redo gives back records equal to those the import made.
    EXPECT_EQ(fluidAt(5000), last) << "the same records come back";
    EXPECT_EQ(changes(), changesBefore + 1);
}

TEST_F(ImportFixture, ImportedFluidsGoBackInOneUndoAfterOtherEdits)
{
    open({fluid("Old", {"C1"})});
    chooseFile("Name C1\nA 100\nB 100\nC 100\n");
    editor->tables().onClickImport();
    settle();
    // The new fluid goes in right after the selected "Old", ahead of the three imported fluids.
    editor->tables().onAddFluid();
    settle();
    ASSERT_EQ(fluidNames(), (QStringList{"Old", "New", "A", "B", "C"}));
    undo()->undo();  // the new fluid
    settle();
    // The two undos take back the add first and then the whole import, each in one step.
    undo()->undo();  // the import
    settle();
    EXPECT_EQ(fluidNames(), QStringList{"Old"});
    undo()->redo();
    settle();
    EXPECT_EQ(fluidNames(), (QStringList{"Old", "A", "B", "C"}));
}

TEST_F(ImportFixture, FilesLargerThanTheLimitAndCancelledChoicesChangeNothing)
{
    open({fluid("Old", {"C1"})});
    const QString path = chooseFile("C1\n100\n");
    QFile big(path);
    // One byte over kMaximumImportFileBytes is enough for a refusal; the file's content no longer
    // matters.
    ASSERT_TRUE(big.resize(kMaxImportFileBytes + 1));
    editor->tables().onClickImport();
    ASSERT_EQ(alerts.messages().size(), 1);
    EXPECT_TRUE(alerts.messages().first().contains("larger than 50 MB"));
    EXPECT_EQ(fluidNames(), QStringList{"Old"});

    alerts.clear();
    // With no path queued the dialog counts as cancelled and raises no alert; the missing file
    // after it gives the only alert of the two imports.
    editor->tables().onClickImport();  // nothing queued: cancelled
    chooser.queuePath(dir.filePath("missing.txt"));
    editor->tables().onClickImport();
    EXPECT_EQ(fluidNames(), QStringList{"Old"});
    EXPECT_EQ(alerts.messages(), QStringList{"The file could not be read."});
}

// A file reads as its text and size, or is refused as unreadable with the sentence its alert
// shows: missing, a folder, or not UTF-8.
TEST(ImportFileReading, AnswersTheTextOrWhyThereIsNone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes the bytes into a file of the folder and returns its path.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return dir.filePath(name);
    };
    // The é takes two bytes in UTF-8, so the file is 17 bytes while the text holds 16 characters;
    // fileBytes counts bytes.
    const Outcome<ImportText> text = readImportText(write("fluids.txt", "Name C1\nA \xc3\xa9 100\n"));
    ASSERT_TRUE(text) << text.refusal().sentence.toStdString();
    EXPECT_EQ(text->text, QString::fromUtf8("Name C1\nA \xc3\xa9 100\n"));
    EXPECT_EQ(text->fileBytes, 17);

    struct Refused
    {
        QString path;
        const char* sentence;
    };
    // A missing path, the folder itself, and a byte that is not UTF-8 are all refused with the
    // same unreadable code but with a sentence of their own.
    for (const Refused& refused : {Refused{dir.filePath("missing.txt"), "The file could not be read."},
                                   Refused{dir.path(), "The file is not a regular file and was not imported."},
                                   Refused{write("latin1.txt", "Name C\xe9\n"),
                                           "The file is not UTF-8 text and was not imported."}}) {
        const Outcome<ImportText> read = readImportText(refused.path);
        ASSERT_FALSE(read) << refused.sentence;
        EXPECT_EQ(read.refusal().code, RefusalCode::unreadable);
        EXPECT_EQ(read.refusal().sentence, QString::fromUtf8(refused.sentence));
    }
}

// The name token runs through the brackets, punctuation and signs unbroken, while tab, spaces and
// the escaped bytes separate; "/" and ";" separate too, so comment is "a", API1 is "err", and 7
// and 8 are two values beyond the four columns.
TEST(FluidTableReading, TokensAreRunsOfTheTokenSetAndNothingElse)
{
    const Outcome<FluidTableImport> read =
        readFluidTable("Name C1 comment API1\n\t x(y)=[1],{2}:3.5*%$-+ \x01 \xc2\xa0 100 a/err 7;8\n", "PR", kImportMemoryAllowance);
    ASSERT_TRUE(read) << read.refusal().sentence.toStdString();
    const FluidTableImport& result = read.value();
    ASSERT_EQ(result.fluids.size(), 1);
    const FluidRecord f = result.fluids.first();
    EXPECT_EQ(f.stringValue("name"), "x(y)=[1],{2}:3.5*%$-+");
    EXPECT_EQ(f.arrayValue("components").at(0).toDictionary().doubleValue("mole"), 100);
    EXPECT_EQ(f.stringValue("comment"), "a");
    EXPECT_EQ(f.stringValue("API1"), "err");
    EXPECT_EQ(result.extraValues, 2);  // 7 and 8
    // The equation of state comes from the argument, since the file names none.
    EXPECT_EQ(f.stringValue("EOS"), "PR");
}

// A header of 200,000 titles that name nothing is refused at its first, in time linear in the
// number of titles (each title is looked up among those before it in a set).
TEST(FluidTableReading, AHeaderOfManyTitlesOfNoMeaningIsRefusedAtTheFirst)
{
    // "Name C1 " takes eight characters, so the first title of no meaning, X0, starts at column 9.
    constexpr int kTitles = 200000;
    QString text = QStringLiteral("Name C1");
    QString values = QStringLiteral("A 100");
    // A title is a space, an X and at most six digits, so ten characters apiece are enough, and
    // the appends never reallocate.
    text.reserve(10 * kTitles);
    values.reserve(3 * kTitles);
    for (int i = 0; i < kTitles; ++i) {
        text += QStringLiteral(" X%1").arg(i);
        values += QStringLiteral(" 1");
    }
    const Outcome<FluidTableImport> result = readFluidTable(text + '\n' + values + '\n', "PR", kImportMemoryAllowance);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.refusal().code, RefusalCode::unreadable);
    EXPECT_TRUE(result.refusal().sentence.startsWith("Line 1, column 9: The column \u201cX0\u201d is no component"))
        << result.refusal().sentence.toStdString();
}

// ---- Component table ----

const QByteArray kComponentHeader = "name Tc Tb Pc Vc omega Mw SG mole\n";
// Nine values in the header's order; its mole of 100 lets it make up a file alone.
const QByteArray kMethane = "C1 -82.59 -161.5 45.99 98.6 0.012 16.04 0.3 100\n";

// Importing a component table replaces the selected fluid's components in one undoable change and
// switches an alpha-beta fluid to the component-list type, with the radio buttons following in
// both directions.
TEST_F(ImportFixture, ComponentTableReplacesTheListUndoably)
{
    open({fluid("Model", {"C1", "C2", "C3"}, FluidType::alphaBeta), fluid("Other", {"C1"})});
    editor->selectFluidRow(0);
    settle();
    const Array before = fluidAt(0).arrayValue(fluidkey::components);
    const int changesBefore = changes();
    // Moles of 60 and 40 sum to 100, so both components are taken.
    chooseFile(kComponentHeader + "C1 -82.59 -161.5 45.99 98.6 0.012 16.04 0.3 60\n"
               + "nC4 152.0 -0.5 37.96 255 0.2 58.12 0.58 40\n");
    editor->tables().onImportData();
    settle();

    ASSERT_EQ(componentNames(0), (QStringList{"C1", "nC4"}));
    const ComponentRecord c1 = componentAt(0, 0);
    const QList<std::pair<const char*, double>> expected{{"Tc", -82.59}, {"Tb", -161.5}, {"Pc", 45.99},
                                                         {"Vc", 98.6},   {"omega", 0.012}, {"mw", 16.04},
                                                         {"SG", 0.3},    {"mole", 60}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(c1.doubleValue(key), value) << key;
    EXPECT_EQ(c1.intValue("nc"), 1);
    // Values come straight from the file, so no correlation key is written.
    EXPECT_FALSE(c1.contains("corr")) << "no correlation applied";
    EXPECT_EQ(fluidAt(0).intValue("fluidType"), code_number(FluidType::componentList));
    EXPECT_EQ(editor->control<QButtonGroup>("mModelRadio")->checkedId(), code_number(FluidType::componentList));
    EXPECT_EQ(editor->componentsView()->model()->rowCount(), 2);
    EXPECT_EQ(changes(), changesBefore + 1);
    EXPECT_TRUE(alerts.messages().isEmpty());
    EXPECT_EQ(posted, 0);

    undo()->undo();
    settle();
    // Undo brings back the very array the fluid held before, together with its alpha-beta type.
    EXPECT_EQ(fluidAt(0).arrayValue(fluidkey::components), before) << "the old list itself comes back";
    EXPECT_EQ(fluidAt(0).intValue("fluidType"), code_number(FluidType::alphaBeta));
    EXPECT_EQ(editor->control<QButtonGroup>("mModelRadio")->checkedId(), code_number(FluidType::alphaBeta));
    EXPECT_EQ(editor->componentsView()->model()->rowCount(), 3);
    EXPECT_EQ(changes(), changesBefore);

    undo()->redo();
    settle();
    EXPECT_EQ(componentNames(0), (QStringList{"C1", "nC4"}));
    EXPECT_EQ(changes(), changesBefore + 1);
}

struct ComponentTableCase
{
    // Passed to SCOPED_TRACE so a failing expectation names its case.
    const char* title;
    QByteArray file;
    QStringList names;  // the fluid's components afterwards
    QString alert;      // a part of the one alert expected; empty: none
    std::function<void(const Array&)> check = {};  // on the components read
};

// A refused file leaves the fluid with the fixture's C1 and C2, which the cases call unchanged.
QList<ComponentTableCase> componentTableCases()
{
    const QStringList unchanged{"C1", "C2"};
    const QString noComponent = "holds no component";
    // The name of 1023 characters and the C-name of 1024 test the longest words; the padded number
    // is 1020 zeros and "12.5", 1024 characters that read as 12.5.
    const QString longName(1023, 'x');
    const QString longerName = 'C' + QString(1023, 'y');
    const QByteArray paddedNumber = QByteArray(1020, '0') + "12.5";  // 1024 characters
    // Header columns count from the start of the line: "name " takes five characters, so "TC" is
    // at column 6 and is header column 2; "Name Tc Tb " takes eleven, so "Pcrit" is at column 12,
    // header column 4.
    return {
        {"example", kComponentHeader + kMethane, {"C1"}, {}},
        {"header and data on one line", "name Tc Tb Pc Vc omega Mw SG mole C1 1 2 3 4 0.5 6 0.7 100", {"C1"}, {}},
        {"columns in another order", "Mole Name SG Mw omega Vc Pc Tb Tc\n100 C1 0.3 16.04 0.012 98.6 45.99 -161.5 -82.59\n",
         {"C1"}, {},
         [](const Array& components) {
             const ComponentRecord c = components.at(0).toDictionary();
             EXPECT_EQ(c.doubleValue("mole"), 100);
             EXPECT_EQ(c.doubleValue("Tc"), -82.59);
             EXPECT_EQ(c.doubleValue("SG"), 0.3);
         }},
        {"upper-case TC is no header name", "name TC Tc Tb Pc Vc omega MW Mw SG mole\n" + kMethane, unchanged,
         "Line 1, column 6: The header's column 2 has the unknown title \u201cTC\u201d"},
        {"an unknown title is named with its column", "Name Tc Tb Pcrit Vc Omega Mw SG Mole\n" + kMethane, unchanged,
         "Line 1, column 12: The header's column 4 has the unknown title \u201cPcrit\u201d"},
        {"nan in a numeric column", kComponentHeader + "C1 nan -161.5 45.99 98.6 0.012 16.04 0.3 60\n", unchanged,
         "Line 2, column 4: \u201cnan\u201d in the column \u201cTc\u201d is not a number"},
        {"a name in a numeric column", kComponentHeader + "7 C1 -161.5 45.99 98.6 0.012 16.04 0.3 60\n", unchanged,
         "Line 2, column 1: \u201c7\u201d in the column \u201cname\u201d is not a component name"},
        {"a number for a name", kComponentHeader + kMethane + "+.5 1 2 3 4 0.5 6 0.7 8\n", unchanged,
         "Line 3, column 1: \u201c+.5\u201d"},
        {"decimal comma", kComponentHeader + "C1 -82,6 -161.5 45.99 98.6 0.012 16.04 0.3 60\n", unchanged,
         "Line 2, column 4: \u201c-82,6\u201d in the column \u201cTc\u201d is not a number"},
        {"minus nan keeps its column", kComponentHeader + "C1 -nan -161.5 45.99 98.6 0.012 16.04 0.3 60\n", unchanged,
         "\u201c-nan\u201d in the column \u201cTc\u201d"},
        {"below absolute zero", kComponentHeader + "C1 -500 -161.5 45.99 98.6 0.012 16.04 0.3 60\n", unchanged,
         onScreen("\u201c-500\u201d in the column \u201cTc\u201d is outside its range: above -273.15 \u00b0C and at most "
                  "2000 \u00b0C.")},
        {"negative mole amount", kComponentHeader + kMethane + "C2 32.2 -88.6 48.7 145.5 0.1 30.07 0.36 -5\n",
         unchanged, "Line 3, column 41: \u201c-5\u201d in the column \u201cmole\u201d is outside"},
        {"zero molar weight", kComponentHeader + "C1 -82.59 -161.5 45.99 98.6 0.012 0 0.3 60\n", unchanged,
         "\u201c0\u201d in the column \u201cMw\u201d is outside"},
        {"hash and star words are skipped", kComponentHeader + "#C2 C1 -82.59 *x -161.5 45.99 98.6 0.012 16.04 0.3 100\n",
         {"C1"}, {}},
        {"a last component of eight words is refused", kComponentHeader + kMethane + "C2 1 2 3 4 0.5 6 0.7\n", unchanged,
         "Line 3, column 18: The last component has 8 of its 9 values."},
        {"words of 1023 and 1024 characters",
         kComponentHeader + longName.toUtf8() + " 1 2 3 4 0.5 6 0.7 50\n" + longerName.toUtf8() + " " + paddedNumber +
             " 2 3 4 0.5 6 0.7 50\n",
         {longName, longerName}, {},
         [](const Array& components) {
             EXPECT_EQ(components.at(1).toDictionary().doubleValue("Tc"), 12.5);
         }},
        {"a column named twice", "Name Tc Tc Pc Vc Omega Mw SG Mole\nC1 -82.59 -161.5 45.99 98.6 0.012 16.04 0.3 100\n",
         unchanged, "Line 1, column 9: The column \u201cTc\u201d is named twice."},
        {"moles summing to 180", kComponentHeader + kMethane + "C2 32.2 -88.6 48.7 145.5 0.1 30.07 0.36 80\n",
         unchanged, "Line 3, column 41: The mole percentages sum to 180 %, not 100 %."},
        {"a NUL character", kComponentHeader + QByteArray("C1 -82.59\0 -161.5 45.99 98.6 0.012 16.04 0.3 100\n", 48),
         unchanged, "Line 2, column 10: The file holds a NUL character."},
        {"eight header names only", "name Tc Tb Pc Vc omega Mw SG\n" + kMethane, unchanged, noComponent},
        {"empty file", "", unchanged, noComponent},
        {"latin-1 file", kComponentHeader + "C\xe9 1 2 3 4 0.5 6 0.7 8\n", unchanged, "not UTF-8"},
    };
}

// The component import runs on a fresh fluid F of C1 and C2 for every case; the change count rises
// by one only when the component list differs afterwards.
TEST_F(ImportFixture, ComponentTableCasesReplaceWithWholeComponentsOrNothing)
{
    for (const ComponentTableCase& c : componentTableCases()) {
        SCOPED_TRACE(c.title);
        open({fluid("F", {"C1", "C2"})});
        alerts.clear();
        const int changesBefore = changes();
        chooseFile(c.file);
        editor->tables().onImportData();
        settle();
        EXPECT_EQ(componentNames(0), c.names);
        EXPECT_EQ(changes(), changesBefore + (c.names == QStringList{"C1", "C2"} ? 0 : 1));
        if (c.alert.isEmpty()) {
            EXPECT_TRUE(alerts.messages().isEmpty()) << alerts.messages().join('|').toStdString();
        } else {
            ASSERT_EQ(alerts.messages().size(), 1);
            EXPECT_TRUE(alerts.messages().first().contains(c.alert)) << alerts.messages().first().toStdString();
        }
        if (c.check)
            c.check(readComponentTable(QString::fromUtf8(c.file), kImportMemoryAllowance).value());
        document.reset();
        settle();
    }
}

// Under a comma locale a refused import writes its numbers with the comma, and its ranges in
// words, which a comma cannot make ambiguous; the values it quotes stay as the file has them.
TEST_F(ImportFixture, RefusalsWriteTheirNumbersWithTheLocalesMark)
{
    // Switching to a comma locale can fail on a machine; the test is then skipped with the reason
    // given.
    const CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << comma.why().toStdString();
    // Columns as in the files: "A 1 99 " takes seven characters, so Texp's 2000.5 is at column 8
    // and is quoted with its point, while the range bound -273,15 and the sum 99,25 (1.25 + 98)
    // take the comma.
    const struct
    {
        bool components;
        QByteArray file;
        QString alert;
    } cases[] = {
        {true, kComponentHeader + "C1 -500 -161.5 45.99 98.6 0.012 16.04 0.3 100\n",
         "Line 2, column 4: \u201c-500\u201d in the column \u201cTc\u201d is outside its range: above -273,15 \u00b0C and "
         "at most 2000 \u00b0C. Nothing was imported."},
        {false, "Name N2 C1 Texp\nA 1 99 2000.5\n",
         "Line 2, column 8: \u201c2000.5\u201d in the column \u201cTexp\u201d is outside its range: above -273,15 \u00b0C "
         "and at most 2000 \u00b0C. Nothing was imported."},
        {false, "N2 C1\n1.25 98\n", "Line 2, column 1: The mole percentages sum to 99,25 %, not 100 %. Nothing was "
                                    "imported."},
    };
    // Each file goes through the import named by its flag, and every refusal leaves the fluid F
    // and its two components as they were.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        open({fluid("F", {"C1", "C2"})});
        alerts.clear();
        chooseFile(c.file);
        if (c.components)
            editor->tables().onImportData();
        else
            editor->tables().onClickImport();
        settle();
        EXPECT_EQ(alerts.messages(), QStringList{c.alert});
        EXPECT_EQ(fluidNames(), QStringList{"F"});
        EXPECT_EQ(componentNames(0), (QStringList{"C1", "C2"}));
        // Only the component case draws its alert as a real message box, answered with Return, and
        // saves the picture for a look.
        if (c.components && !alerts.alerts().isEmpty()) {  // the box as the user sees it
            test::MessageBoxAnswers answers({test::BoxKey::Return});
            (void)MessageBoxAlertService().run(alerts.alerts().front());
            ASSERT_EQ(answers.questions().size(), 1);
            QDir().mkpath("renders");
            EXPECT_TRUE(answers.questions().front().picture.save("renders/import_refusal_comma_locale.png"));
        }
        document.reset();
        settle();
    }
}

TEST_F(ImportFixture, ComponentImportWithoutSelectedFluidAsksForNoFile)
{
    open({fluid("F", {"C1"})});
    // With no fluid selected, the component import never opens the file dialog.
    editor->selectFluidRow(-1);
    editor->tables().onImportData();
    EXPECT_TRUE(chooser.requests().isEmpty());

    editor->selectFluidRow(0);
    // Now a dialog is requested; nothing is queued, so it is cancelled and the components stay
    // unchanged.
    editor->tables().onImportData();  // cancelled
    EXPECT_EQ(chooser.requests().size(), 1);
    EXPECT_EQ(componentNames(0), QStringList{"C1"});
    EXPECT_TRUE(alerts.messages().isEmpty());
}

// Each import's dialog names the format it reads, with the columns a file must have; a file
// written the way the fluids' dialog describes it is read.
TEST_F(ImportFixture, ImportDialogsNameTheFormatTheyRead)
{
    open({fluid("F", {"C1"})});
    editor->tables().onClickImport();  // cancelled
    editor->tables().onImportData();   // cancelled
    ASSERT_EQ(chooser.requests().size(), 2);
    // Requests keep their order: the first came from the fluid import and the second from the
    // component import.
    const QString fluids = chooser.requests().at(0).format;
    const QString components = chooser.requests().at(1).format;
    EXPECT_TRUE(fluids.startsWith("Fluid table: ")) << fluids.toStdString();
    EXPECT_TRUE(components.startsWith("Component table: ")) << components.toStdString();
    for (const char* column : {"Name", "Mole", "Mw", "SG", "Tc", "Pc", "Omega", "Tb", "Vc"})
        EXPECT_TRUE(components.contains(column)) << column;

    // Tab-separated, as the fluid dialog describes; the Mw and SG after C7+ belong to it, and 40 +
    // 60 sums to 100.
    chooseFile("Name\tC1\tC7+\tMw\tSG\nDescribed\t40\t60\t218\t0.8515\n");
    editor->tables().onClickImport();
    EXPECT_EQ(fluidNames(), (QStringList{"F", "Described"})) << alerts.messages().join('|').toStdString();
}

TEST_F(ImportFixture, ImportButtonsRunTheirImports)
{
    open({fluid("F", {"C1"})});
    chooseFile("Name C1\nButtonFluid 100\n");
    // The buttons are clicked directly, so the test covers the wiring of each button to its
    // import.
    editor->control<QAbstractButton>("mImportFileButton")->click();
    EXPECT_EQ(fluidNames(), (QStringList{"F", "ButtonFluid"}));
    chooseFile(kComponentHeader + "C3 1 2 3 4 0.5 6 0.7 100\n");
    editor->control<QAbstractButton>("mImportButton")->click();
    EXPECT_EQ(componentNames(0), QStringList{"C3"});
}

// What a file's records would take is reckoned before any is made: beyond the budget (set small
// here) the file is refused whole; the editor's budget refuses a table of 100,000 fluids.
TEST_F(ImportFixture, TablesWhoseRecordsExceedTheMemoryBudgetAreRefusedBeforeAnyRecordIsMade)
{
    // 100 fluids of two components each fit in a budget of 10 MiB but not in 64 KiB; the refusal
    // states the budget in KiB.
    const QString fluidsText = QString::fromUtf8("C1 C2 Texp\n" + lines(100, "60 40 95"));
    EXPECT_EQ(readFluidTable(fluidsText, "PR", 10 * 1024 * 1024).value().fluids.size(), 100);
    const Outcome<FluidTableImport> refused = readFluidTable(fluidsText, "PR", 64 * 1024);
    ASSERT_FALSE(refused);
    const QString why = refused.refusal().sentence;
    EXPECT_TRUE(why.contains("more than can be imported")) << why.toStdString();
    EXPECT_TRUE(why.contains("more than 64 KiB of memory")) << why.toStdString();

    const QString componentsText =
        QString::fromUtf8(kComponentHeader + lines(100, "C1 -82.59 -161.5 45.99 98.6 0.012 16.04 0.3 1"));
    EXPECT_EQ(readComponentTable(componentsText, 10 * 1024 * 1024).value().size(), 100);
    const Outcome<Array> refusedComponents = readComponentTable(componentsText, 64 * 1024);
    ASSERT_FALSE(refusedComponents);
    EXPECT_TRUE(refusedComponents.refusal().sentence.contains("more than can be imported"));

    open({fluid("Old", {"C1"})});
    // 100,000 lines are beyond the editor's own budget: nothing is appended and no undo step is
    // left.
    chooseFile("C1 C2 Texp\n" + lines(100000, "60 40 95"));
    editor->tables().onClickImport();
    EXPECT_EQ(fluidNames(), QStringList{"Old"});
    ASSERT_EQ(alerts.messages().size(), 1);
    EXPECT_TRUE(alerts.messages().first().contains("more than can be imported"));
    EXPECT_FALSE(undo()->canUndo());
}

// A fluid holds at most kMaximumComponentCount components, whose calculations the editor runs
// as soon as it shows the fluid: a table of that many imports, one of one more is refused with
// its count and the limit, and the fluid keeps its components.
TEST_F(ImportFixture, ComponentTableOfMoreComponentsThanAFluidMayHoldIsRefused)
{
    // A thousandth-of-a-line mole of 0.1 makes kMaximumComponentCount lines sum to 100, so the
    // full table reads without a refusal.
    const QByteArray tenthOfAPercent = "C1 -82.59 -161.5 45.99 98.6 0.012 16.04 0.3 0.1";
    const QByteArray full = kComponentHeader + lines(kMaximumComponentCount, tenthOfAPercent);
    EXPECT_EQ(readComponentTable(QString::fromUtf8(full), kImportMemoryAllowance).value().size(),
              kMaximumComponentCount);

    open({fluid("F", {"C1", "C2"})});
    // One more component, methane, after the full table; the alert is expected to name the count
    // of 1001 and the limit of 1000.
    chooseFile(full + kMethane);
    editor->tables().onImportData();
    EXPECT_EQ(componentNames(0), (QStringList{"C1", "C2"}));
    ASSERT_EQ(alerts.messages().size(), 1);
    EXPECT_TRUE(alerts.messages().first().contains("1001 components, more than the 1000 a fluid may hold"))
        << alerts.messages().first().toStdString();
    EXPECT_TRUE(alerts.messages().first().contains("Nothing was imported"));
    EXPECT_FALSE(undo()->canUndo());
}

}  // namespace
