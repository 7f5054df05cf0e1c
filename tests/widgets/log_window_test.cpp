/*
 * Tests of the log window: its append operations, its RTF blocks, report writing, the window, and
 * printing. Most checks read the log twice. The stored styled text (through text() and styleAt())
 * keeps line ends as written. The shown QTextDocument turns every line end into a paragraph. RTF
 * goes in only between beginEditingRTF and endEditingRTF, and the RtfReader tests check on their
 * own what those blocks may hold. Tests that show the window hide it again before they end.
 */
#include "widgets/CLogWindow.h"
#include "widgets/RtfReader.h"

#include "support/comma_locale.h"
#include "support/screen_numbers.h"

#include <QApplication>
#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

class LogWindowTest : public ::testing::Test {
protected:
    // A TEST_F builds a new fixture for each test, so every test starts with an empty log.
    CLogWindow log;
    // The stored text keeps CR, LF and CR LF as they were written, so expectations here differ
    // from the shown document's toPlainText().
    QString text() const { return log.text().plainText(); }
    TextStyle styleAt(qsizetype i) const { return *log.text().styleAt(i); }
};

// Style of the character at `position` of the shown document.
QTextCharFormat shownFormatAt(const QTextDocument* document, int position)
{
    // The cursor is used only to read the format, but QTextCursor takes a non-const document.
    QTextCursor cursor(const_cast<QTextDocument*>(document));
    // A cursor's charFormat is the format of the character before it, so the cursor goes one past:
    // for position 0 it sits at 1 and reports character 0.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

} // namespace

// Each call returns the same non-null pointer.
TEST(LogWindowShared, IsOneInstance)
{
    EXPECT_EQ(CLogWindow::sharedLogWindowCtroller(), CLogWindow::sharedLogWindowCtroller());
    EXPECT_NE(CLogWindow::sharedLogWindowCtroller(), nullptr);
}

// Only the first appendString on an empty log gets a trailing space: "Flash" then "Report" gives
// "Flash Report", with no space after "Report".
TEST_F(LogWindowTest, FirstStringOnEmptyLogIsFollowedByOneSpaceInCourierNew12)
{
    log.appendString(QStringLiteral("Flash"));
    log.appendString(QStringLiteral("Report"));
    EXPECT_EQ(text(), QStringLiteral("Flash Report"));
    EXPECT_EQ(styleAt(0).fontName, QStringLiteral("Courier New"));
    EXPECT_EQ(styleAt(0).pointSize, 12.0);

    // Clearing makes the log count as empty again, so the next first string gets its space ("Again
    // ").
    log.clearText();
    EXPECT_EQ(text(), QString());
    EXPECT_TRUE(log.document()->isEmpty());
    log.appendString(QStringLiteral("Again"));
    EXPECT_EQ(text(), QStringLiteral("Again "));
}

TEST_F(LogWindowTest, AppendOperationsWriteTheirLineEnds)
{
    struct Case {
        const char* name;
        void (*append)(CLogWindow&);
        const char* expected; // after appendText("a")
    };
    // Each case appends "a" first, so the empty log's space rule never applies. A suffix of 1, 2
    // or 3 on appendString/appendFormat adds that many CR LF, including after an empty format.
    const Case cases[] = {
        {"appendText", [](CLogWindow& l) { l.appendText("b\n"); }, "ab\n"},
        {"appendString", [](CLogWindow& l) { l.appendString(QStringLiteral("b")); }, "ab"},
        {"appendString1", [](CLogWindow& l) { l.appendString1(QStringLiteral("b")); }, "ab\r\n"},
        {"appendString2", [](CLogWindow& l) { l.appendString2(QStringLiteral("b")); }, "ab\r\n\r\n"},
        {"appendFormat", [](CLogWindow& l) { l.appendFormat("%d", 7); }, "a7"},
        {"appendFormat1", [](CLogWindow& l) { l.appendFormat1("%@ = %.2f", QStringLiteral("x"), 1.5); },
         "ax = 1.50\r\n"},
        {"appendFormat2", [](CLogWindow& l) { l.appendFormat2("%s", "b"); }, "ab\r\n\r\n"},
        {"appendFormat3", [](CLogWindow& l) { l.appendFormat3("b"); }, "ab\r\n\r\n\r\n"},
        {"appendFormat1 empty", [](CLogWindow& l) { l.appendFormat1(""); }, "a\r\n"},
        {"appendFormat list",
         [](CLogWindow& l) {
             // One list can hold a QString and an int: %@ takes the QString and %d the int.
             const FormatArg args[] = {QStringLiteral("C1"), 12};
             l.appendFormat("%@:%d", args);
         },
         "aC1:12"},
    };
    for (const Case& c : cases) {
        CLogWindow fresh;
        fresh.appendText("a");
        c.append(fresh);
        EXPECT_EQ(fresh.text().plainText(), onScreen(c.expected)) << c.name;
    }
}

TEST_F(LogWindowTest, ReportRowsKeepTheirColumns)
{
    log.appendText("x");
    // Widths pad on the left: "Index" in %8s gets 3 spaces, "Component" in %16s gets 7, and "Dev.
    // (%)" gets 8. A QString is accepted for %s.
    log.appendFormat2("%8s%16s%16s", "Index", "Component", QStringLiteral("Dev. (%)"));
    // %@ has no width, so "C1" is followed directly by %18f of 45.5, "45.500000" with 9 spaces
    // before it. The %16.2f of -2.747 rounds to -2.75.
    log.appendFormat1("%6d  %@%18f%16f%16.2f", 1, QStringLiteral("C1"), 45.5, 44.25, -2.747);
    EXPECT_EQ(text(), onScreen("x   Index       Component        Dev. (%)\r\n\r\n"
                               "     1  C1         45.500000       44.250000           -2.75\r\n"));
}

TEST_F(LogWindowTest, AppendTextDecodesUtf8)
{
    // The literal is split so that "C" is not read as a further hex digit of the \xB0 escape. C2
    // B0 is UTF-8 for the degree sign.
    log.appendText("T (\xC2\xB0"
                   "C)\n");
    EXPECT_EQ(text(), QStringLiteral("T (\u00B0C)\n"));
    EXPECT_EQ(log.document()->toPlainText(), QStringLiteral("T (\u00B0C)\n"));
}

TEST_F(LogWindowTest, LineEndsAreKeptAndShownAsParagraphs)
{
    // The CR and LF arrive in separate calls but are stored together as "\r\n", which the shown
    // document renders as one paragraph break, like the lone LF and the lone CR.
    log.appendText("a\r");
    log.appendText("\nb\nc\rd");
    EXPECT_EQ(text(), QStringLiteral("a\r\nb\nc\rd"));
    EXPECT_EQ(log.document()->toPlainText(), QStringLiteral("a\nb\nc\nd"));
}

TEST_F(LogWindowTest, PetroleumHeadingBlockReadsAsTheEditorWritesIt)
{
    log.appendText("before\n");
    log.beginEditingRTF();
    EXPECT_TRUE(log.isEditingRTF());
    log.appendRTFormat("\\par \\fs30 \\ul Petroleum \\ulnone : %@ \\fs24\\par\\par", QStringLiteral("Oil 1"));
    log.endEditingRTF();
    EXPECT_FALSE(log.isEditingRTF());
    log.appendFormat1("%s", "next");

    // "next" comes after the block, so it has no empty-log space and ends with appendFormat1's CR
    // LF.
    EXPECT_EQ(text(), QStringLiteral("before\n\nPetroleum : Oil 1 \n\nnext\r\n"));
    const qsizetype heading = text().indexOf(QStringLiteral("Petroleum"));
    const TextStyle underlined = styleAt(heading);
    EXPECT_TRUE(underlined.underline);
    EXPECT_EQ(underlined.pointSize, 15.0);
    // The Courier face comes from the block's RTF, while text written outside blocks is in Courier
    // New.
    EXPECT_EQ(underlined.fontName, QStringLiteral("Courier"));
    const TextStyle name = styleAt(text().indexOf(QStringLiteral("Oil")));
    EXPECT_FALSE(name.underline);
    EXPECT_EQ(name.pointSize, 15.0);
    // Text after the block continues in the style at the block's end.
    const TextStyle after = styleAt(text().indexOf(QStringLiteral("next")));
    // The block ends with \fs24, so the text after it is 12 pt.
    EXPECT_EQ(after.pointSize, 12.0);
    EXPECT_FALSE(after.underline);
    EXPECT_EQ(after.fontName, QStringLiteral("Courier"));
    // Text before the block is untouched.
    EXPECT_EQ(styleAt(0).fontName, QStringLiteral("Courier New"));

    // Positions are taken from the shown document's own plain text, since its line ends differ
    // from the stored text's.
    const QTextCharFormat shown = shownFormatAt(log.document(), log.document()->toPlainText().indexOf("Petroleum"));
    EXPECT_TRUE(shown.fontUnderline());
    EXPECT_DOUBLE_EQ(shown.fontPointSize(), 15.0);
}

TEST_F(LogWindowTest, BoldWordInABlockIsBoldAt12Points)
{
    log.appendText("plain ");
    log.beginEditingRTF();
    // The first space after \b0 ends the control word, and the second is text, giving "Result
    // done". Index 6 is the "R" after "plain ".
    log.appendRTF(QStringLiteral("\\b Result\\b0  done"));
    log.endEditingRTF();
    EXPECT_EQ(text(), QStringLiteral("plain Result done"));
    const TextStyle bold = styleAt(6);
    EXPECT_TRUE(bold.bold);
    EXPECT_EQ(bold.pointSize, 12.0);
    EXPECT_FALSE(styleAt(text().indexOf(QStringLiteral("done"))).bold);
    EXPECT_FALSE(styleAt(0).bold);
    EXPECT_EQ(shownFormatAt(log.document(), 6).fontWeight(), QFont::Bold);
    EXPECT_NE(shownFormatAt(log.document(), 0).fontWeight(), QFont::Bold);
}

TEST_F(LogWindowTest, ClearingTheLogResetsTheStyleOfABlock)
{
    log.beginEditingRTF();
    // \fs40 is 20 pt; the test checks that none of the block's bold or size survives clearText.
    log.appendRTF(QStringLiteral("\\b\\fs40 Heading"));
    log.endEditingRTF();
    ASSERT_TRUE(styleAt(0).bold);
    log.clearText();
    log.appendText("plain");
    const TextStyle style = styleAt(0);
    EXPECT_FALSE(style.bold);
    EXPECT_EQ(style.pointSize, 12.0);
    EXPECT_EQ(style.fontName, QStringLiteral("Courier New"));
    EXPECT_NE(shownFormatAt(log.document(), 0).fontWeight(), QFont::Bold);
}

TEST_F(LogWindowTest, NamesPutIntoRtfComeOutAsWritten)
{
    // The names hold RTF braces and backslashes, a literal "\par", non-Latin letters, and a
    // character outside the BMP (four UTF-8 bytes, a surrogate pair in QString). Each must come
    // out of %@ unchanged rather than be read as RTF.
    const QString names[] = {QStringLiteral("C7+ {heavy}"), QStringLiteral("a\\b"), QStringLiteral("Fluide \u00E9t\u00E9 \u03B1"),
                             QStringLiteral("\\par } {"), QString::fromUtf8("\xF0\x9D\x9B\xBC-cut")};
    for (const QString& name : names) {
        CLogWindow fresh;
        fresh.beginEditingRTF();
        fresh.appendRTFormat("\\b %@\\b0 .", name);
        fresh.endEditingRTF();
        EXPECT_EQ(fresh.text().plainText(), name + QStringLiteral(".")) << name.toStdString();
    }
}

TEST_F(LogWindowTest, AppendingDoesNotScrollButScrollToEndDoes)
{
    log.showWindow();
    log.window()->resize(400, 200);
    for (int i = 0; i < 200; ++i)
        log.appendFormat1("line %d", i);
    // Events are processed so that the layout updates the scroll bar's range before it is read.
    QApplication::processEvents();
    QScrollBar* bar = log.textView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);
    // Two hundred appended lines leave the view at the top; only scrollToEnd moves it to the
    // bottom.
    log.scrollToEnd();
    EXPECT_EQ(bar->value(), bar->maximum());
    log.window()->hide();
}

TEST_F(LogWindowTest, RowWiderThanTheWindowStaysOneLineUnderItsHeader)
{
    log.showWindow();
    log.window()->resize(400, 200);
    QString header, row;
    // There are 19 columns of 13 characters each (a %12 field and a space), 247 characters in all,
    // far wider than a 400-pixel window. Each block must keep to one line and scroll horizontally.
    for (int column = 0; column < 19; ++column) {
        header += QString::asprintf("%12s ", qPrintable(QStringLiteral("wave%1").arg(column)));
        row += QString::asprintf("%12f ", column * 1.5);
    }
    log.appendString1(header);
    log.appendString1(row);
    QApplication::processEvents();
    const QTextDocument* shown = log.textView()->document();
    for (QTextBlock block = shown->begin(); block.isValid(); block = block.next())
        EXPECT_LE(block.layout()->lineCount(), 1) << block.text().toStdString();
    EXPECT_GT(log.textView()->horizontalScrollBar()->maximum(), 0) << "the rest of the row is scrolled to";
    log.window()->hide();
}

TEST_F(LogWindowTest, WindowRemembersItsFrameAndShowsTheLogInCourierNew12)
{
    QWidget* window = log.window();
    EXPECT_EQ(window->objectName(), QStringLiteral("CLogWindow"));
    EXPECT_EQ(log.textView()->objectName(), QStringLiteral("mTextView"));
    EXPECT_EQ(log.textView()->currentFont().pointSizeF(), 12.0);
    EXPECT_TRUE(log.textView()->acceptRichText());

    log.showWindow();
    window->resize(640, 321);
    window->hide();
    // After the resize and hide, the frame is under WindowFrames/LogWindow, and a new window takes
    // its 640 x 321 size from there.
    EXPECT_TRUE(QSettings().contains(QStringLiteral("WindowFrames/LogWindow")));
    CLogWindow next;
    EXPECT_EQ(next.window()->size(), QSize(640, 321));
}

TEST_F(LogWindowTest, PrintsTheLog)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.pdf"));
    log.appendString1(QStringLiteral("printed"));
    {
        // The writer's scope ends before the file is read, so the PDF is finished by then.
        QPdfWriter writer(path);
        log.printTo(&writer);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
}

// A log longer than a page and a line wider than the page at half size: every line is
// printed once, in order, and the wide line's characters are all there, wrapped.
TEST_F(LogWindowTest, PrintedPagesHoldEveryCharacterOfTheLog)
{
    QString wide;
    for (int i = 0; i < 40; ++i)
        wide += QStringLiteral("w%1.").arg(i, 3, 10, QLatin1Char('0'));  // 200 characters, no blank
    log.appendString1(wide);
    for (int line = 1; line <= 150; ++line)
        log.appendString1(QStringLiteral("line %1 end").arg(line));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("log.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        log.printTo(&writer);
    }
    QProcess pdftotext;
    // pdftotext writes the text to standard output, with a form feed after each page.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished()) << "pdftotext is missing: scripts/install-deps installs it";
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_GE(text.count(QChar('\f')), 2) << "more than one page";
    QString joined = text;
    // Whitespace is removed so that the wrapped wide line joins back into one string.
    joined.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(joined.contains(wide)) << text.toStdString();
    qsizetype from = 0;
    for (int line = 1; line <= 150; ++line) {
        const QString shown = QStringLiteral("line %1 end").arg(line);
        // Counting the line together with its LF requires it to end a line, and a count of 1
        // catches a line printed twice across a page break. Advancing `from` checks the order.
        EXPECT_EQ(text.count(shown + QChar('\n')), 1) << shown.toStdString();
        const qsizetype at = text.indexOf(shown, from);
        ASSERT_GE(at, 0) << shown.toStdString() << " after the line before it";
        from = at;
    }
}

// The reader on its own: what the RTF written by the log's blocks may hold.
TEST(RtfReader, HeaderTablesSelectFontsAndColours)
{
    // The header has a fixed length of 172 bytes.
    EXPECT_EQ(std::string(CLogWindow::rtfHeader()).size(), 172u);
    const std::string rtf = std::string(CLogWindow::rtfHeader())
                            + " a\\cf2 red\\cf3 blue\\cf1 white\\cf0 plain\\f1 bold}";
    const StyledText text = readRtf(rtf);
    EXPECT_EQ(text.plainText(), QStringLiteral("aredbluewhiteplainbold"));
    EXPECT_EQ(text.styleAt(0)->color, std::nullopt);
    EXPECT_EQ(text.styleAt(0)->fontName, QStringLiteral("Courier"));
    EXPECT_EQ(text.styleAt(1)->color, Color::fromRgb(1, 0, 0));
    EXPECT_EQ(text.styleAt(4)->color, Color::fromRgb(0, 0, 1));
    EXPECT_EQ(text.styleAt(8)->color, Color::fromRgb(1, 1, 1));
    EXPECT_EQ(text.styleAt(13)->color, std::nullopt);
    EXPECT_EQ(text.styleAt(18)->fontName, QStringLiteral("Courier-Bold"));
    EXPECT_TRUE(text.styleAt(18)->isBoldFace());
    EXPECT_FALSE(text.styleAt(18)->bold);
}

TEST(RtfReader, EscapesAndSpecialCharacters)
{
    struct Case {
        const char* rtf;
        QString expected;
    };
    const Case cases[] = {
        {"{\\rtf1 a\\\\b\\{c\\}}", QStringLiteral("a\\b{c}")},
        {"{\\rtf1 caf\\'e9 \\'80}", QStringLiteral("caf\u00E9 \u20AC")},
        {"{\\rtf1 \\u945?\\u-3913?x}", QStringLiteral("\u03B1\uF0B7x")},
        {"{\\rtf1\\uc0 \\u945 x}", QStringLiteral("\u03B1x")},
        {"{\\rtf1\\uc2 \\u945\\'3f\\'3fx}", QStringLiteral("\u03B1x")},
        {"{\\rtf1 a\\tab b\\par c\\line d}", QStringLiteral("a\tb\nc\u2028d")},
        {"{\\rtf1 a\\~b\\-c}", QStringLiteral("a\u00A0bc")},
        {"{\\rtf1 a{\\*\\unknown skipped {nested}}b}", QStringLiteral("ab")},
        {"{\\rtf1 {\\info {\\title t}}a\r\nb}", QStringLiteral("ab")},
        {"{\\rtf1 a}trailing", QStringLiteral("a")},
        {"{\\rtf1 utf8 \xC2\xB0}", QStringLiteral("utf8 \u00B0")},
        {"{\\rtf1 unclosed {\\b group", QStringLiteral("unclosed group")},
        {"{\\rtf1 end\\", QStringLiteral("end")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readRtf(c.rtf).plainText(), c.expected) << c.rtf;
}

TEST(RtfReader, GroupsRestoreTheStyle)
{
    // \fs20 gives 10 pt. The group's bold, italic, underline and 20 pt end at its brace, and
    // \plain resets to the 12 pt default.
    const StyledText text = readRtf("{\\rtf1\\fs20 a{\\b\\i\\ul\\fs40 b}c\\b d\\plain e}");
    EXPECT_EQ(text.plainText(), QStringLiteral("abcde"));
    const TextStyle b = *text.styleAt(1);
    EXPECT_TRUE(b.bold && b.italic && b.underline);
    EXPECT_EQ(b.pointSize, 20.0);
    const TextStyle c = *text.styleAt(2);
    EXPECT_FALSE(c.bold || c.italic || c.underline);
    EXPECT_EQ(c.pointSize, 10.0);
    EXPECT_TRUE(text.styleAt(3)->bold);
    EXPECT_FALSE(text.styleAt(4)->bold);
    EXPECT_EQ(text.styleAt(4)->pointSize, 12.0);
}

TEST(RtfReader, EscapeRtfRoundTrips)
{
    EXPECT_EQ(escapeRtf("a\\b{c}"), "a\\\\b\\{c\\}");
    // U+00E9 is 233. U+FFFD (65533) is written as a signed 16-bit value, 65533 - 65536 = -3.
    EXPECT_EQ(escapeRtf("\xC3\xA9"), "\\u233?");
    EXPECT_EQ(escapeRtf("\xEF\xBF\xBD"), "\\u-3?");
    const QString text = QStringLiteral("x\ty\r\nz \u00E9\u4E2D");
    // On the way back, the CR LF reads as a single LF.
    EXPECT_EQ(readRtf("{\\rtf1 " + escapeRtf(text.toStdString()) + "}").plainText(), QStringLiteral("x\ty\nz \u00E9\u4E2D"));
}

// The log is read on screen, beside fields showing the user's decimal mark: its numbers
// show that mark too.
TEST_F(LogWindowTest, NumbersShowTheLocalesDecimalMark)
{
    const CommaLocale comma;
    // The test is skipped, with the reason given, where no comma locale is available.
    if (!comma.active())
        GTEST_SKIP() << comma.why().toStdString();
    log.appendFormat("No bubble point at %.2f%@", 100.0, QStringLiteral("\u00B0C"));
    // %6.2f of -2.47 is " -2,47", so two spaces follow the colon.
    log.appendFormat1(" ARD(mole) : %6.2f", -2.47);
    EXPECT_TRUE(text().contains(QStringLiteral("No bubble point at 100,00\u00B0C"))) << text().toStdString();
    EXPECT_TRUE(text().contains(QStringLiteral("ARD(mole) :  -2,47"))) << text().toStdString();
}

// A report goes in as the log's own operations would write it piece by piece: an editor's
// report as appendString takes each line and its CR LF (an empty log's space after the first
// line's text), a calculation's as appendText takes its LF lines (no space).
TEST(LogReportWriting, GoesInAsTheLogsOwnOperationsWouldWriteIt)
{
    using enum LogReport::LineEnd;
    struct Case {
        const char* name;
        const char* before;  // the log's text before the report
        LogReport report;
        QString expected;
    };
    // A crlf report writes each line with CR LF, and on an empty log the first line gets the
    // space: a blank first line gives " \r\n". An lf report adds no space, and an empty report
    // leaves the log unchanged.
    const Case cases[] = {
        {"editor report on an empty log", "", LogReport(crlf, {"a", "", "b"}), "a \r\n\r\nb\r\n"},
        {"editor report after text", "x", LogReport(crlf, {"a", "", "b"}), "xa\r\n\r\nb\r\n"},
        {"blank first line on an empty log", "", LogReport(crlf, {"", "b"}), " \r\nb\r\n"},
        {"calculation report on an empty log", "", LogReport(lf, {"", "T = 1"}), "\nT = 1\n"},
        {"calculation report after text", "x", LogReport(lf, {"", "T = 1"}), "x\nT = 1\n"},
        {"empty report", "x", LogReport(crlf), "x"},
    };
    for (const Case& c : cases) {
        CLogWindow fresh;
        fresh.appendText(c.before);
        fresh.write(c.report);
        EXPECT_EQ(fresh.text().plainText(), c.expected) << c.name;
    }
}

TEST(LogReportWriting, AnEditorReportOnAnEmptyLogTakesCourierNew12)
{
    CLogWindow fresh;
    fresh.write(LogReport(LogReport::LineEnd::crlf, {"Petroleum"}));
    // styleAt is checked before being dereferenced.
    ASSERT_TRUE(fresh.text().styleAt(0));
    EXPECT_EQ(fresh.text().styleAt(0)->fontName, QStringLiteral("Courier New"));
    EXPECT_EQ(fresh.text().styleAt(0)->pointSize, 12.0);
}

TEST(LogReportText, ReadsLinesEndedByLf)
{
    struct Case {
        QString text;
        QStringList lines;
        QString written;
    };
    // ofText splits on LF, so the trailing "\n\n" gives a final empty line. text() ends every line
    // with LF, so "a\nb" is written back as "a\nb\n", and empty text has no lines.
    const Case cases[] = {
        {"\nFlash properties:\n\tT : 1\n\n", {"", "Flash properties:", "\tT : 1", ""}, "\nFlash properties:\n\tT : 1\n\n"},
        {"a\nb", {"a", "b"}, "a\nb\n"},  // the last line gets its end
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        const LogReport report = LogReport::ofText(c.text);
        EXPECT_EQ(report.lines(), c.lines) << c.text.toStdString();
        EXPECT_EQ(report.text(), c.written) << c.text.toStdString();
    }
}
