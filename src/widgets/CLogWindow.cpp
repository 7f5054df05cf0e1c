#include "widgets/CLogWindow.h"

#include "platform/ActionNames.h"
#include "platform/MainWindowTracker.h"
#include "widgets/RtfReader.h"
#include "widgets/TextPrinting.h"
#include "widgets/WindowFrame.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

namespace {

// Text printed smaller than half its size is hard to read: wider lines wrap instead.
constexpr qreal kSmallestPrintScale = 0.5;

// The width of the document's longest line as laid out.
qreal widestLine(const QTextDocument& document)
{
    document.documentLayout()->documentSize();  // lays the document out
    qreal widest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i)
            widest = std::max(widest, lines->lineAt(i).naturalTextWidth());
    }
    return widest;
}

}  // namespace

CLogWindow* CLogWindow::sharedLogWindowCtroller()
{
    static CLogWindow* const gLogWindowCtroller = new CLogWindow;
    return gLogWindowCtroller;
}

CLogWindow::CLogWindow() : mTypingStyle(defaultStyle()), mDocument(std::make_unique<QTextDocument>())
{
    mDocument->setUndoRedoEnabled(false);
    mDocument->setDefaultFont(defaultStyle().toCharFormat().font());
    answerActions({{actionname::performClose, [this](QAction*) { return mWindow && mWindow->isVisible(); },
                    [this](QObject*) { mWindow->close(); }},
                   {actionname::copy, [this](QAction*) { return mTextView && mTextView->textCursor().hasSelection(); },
                    [this](QObject*) { mTextView->copy(); }}});
}

void CLogWindow::setShortcutInstaller(std::function<void(QWidget*)> install)
{
    // Once: a key with two shortcuts in one window is ambiguous and does nothing.
    const bool installed = mWindow && mInstallShortcuts;
    mInstallShortcuts = std::move(install);
    if (mWindow && mInstallShortcuts && !installed)
        mInstallShortcuts(mWindow);
}

CLogWindow::~CLogWindow()
{
    delete mWindow.data();
}

const char* CLogWindow::rtfHeader()
{
    return "{\\rtf1{\\fonttbl\\f0\\fmodern\\fcharset0 Courier;\\f1\\fmodern\\fcharset0 Courier-Bold;}"
           "{\\colortbl;\\red255\\green255\\blue255;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
           "\\f0\\fs24\\cf0";
}

TextStyle CLogWindow::defaultStyle()
{
    TextStyle style;
    style.fontName = QStringLiteral("Courier New");
    style.pointSize = 12.0;
    return style;
}

QWidget* CLogWindow::window()
{
    if (!mWindow) {
        auto* frame = new QWidget;
        frame->setObjectName(QStringLiteral("CLogWindow"));
        frame->setWindowTitle(tr("Log"));
        MainWindowTracker::setNeverMain(frame);  // it shows no document
        frame->resize(600, 400);
        setFrameAutosaveName(frame, QStringLiteral("LogWindow"));
        mTextView = new QTextEdit(frame);
        mTextView->setObjectName(QStringLiteral("mTextView"));
        mTextView->setAccessibleName(tr("Calculation log"));
        mTextView->setDocument(mDocument.get());
        mTextView->setReadOnly(true);
        mTextView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // The reports are tables of fixed-width columns: a row stays one line under its header.
        mTextView->setLineWrapMode(QTextEdit::NoWrap);

        auto* clear = new QPushButton(tr("Clear"), frame);
        auto* print = new QPushButton(tr("Print..."), frame);
        connect(clear, &QPushButton::clicked, this, [this] { clearText(); });
        connect(print, &QPushButton::clicked, this, [this] { printDocument(); });

        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(clear);
        buttons->addWidget(print);
        auto* layout = new QVBoxLayout(frame);
        layout->addWidget(mTextView);
        layout->addLayout(buttons);
        mWindow = frame;
        setWindowResponder(frame, this);
        if (mInstallShortcuts)
            mInstallShortcuts(frame);
        windowDidLoad();
    }
    return mWindow;
}

void CLogWindow::windowDidLoad()
{
    mTextView->setAcceptRichText(true);
    mTextView->setCurrentFont(defaultStyle().toCharFormat().font());
}

void CLogWindow::showWindow(QObject*)
{
    MainWindowTracker::instance().bringToFront(window());
}

void CLogWindow::makeKeyAndOrderFront()
{
    showWindow();
    window()->activateWindow();
}

void CLogWindow::insertAtEnd(const QString& string, const TextStyle& style)
{
    if (string.isEmpty())
        return;
    mText.append(string, style);
    mTypingStyle = style;

    // The document shows CR LF, a lone CR and a lone LF each as one paragraph break.
    QString shown;
    shown.reserve(string.size());
    for (const QChar c : string) {
        if (c == QLatin1Char('\n') && mLastShownCR) {
            mLastShownCR = false;
            continue;
        }
        mLastShownCR = c == QLatin1Char('\r');
        shown += mLastShownCR ? QChar(QLatin1Char('\n')) : c;
    }
    QTextCursor cursor(mDocument.get());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(shown, style.toCharFormat());
}

NoteSink CLogWindow::notes(NotesShown shown)
{
    return NoteSink([this, shown](const QString& text) {
        insertAtEnd(text, mTypingStyle);
        if (shown == NotesShown::quietly)
            return;
        showWindow();
        scrollToEnd();
    });
}

void CLogWindow::appendText(const char* utf8Text)
{
    if (utf8Text)
        insertAtEnd(QString::fromUtf8(utf8Text), mTypingStyle);
}

void CLogWindow::appendString(const QString& string)
{
    if (mText.isEmpty()) {
        // An empty log first gets the font and one space, so that the font sticks; the
        // string goes before that space.
        mTypingStyle = defaultStyle();
        insertAtEnd(string, mTypingStyle);
        insertAtEnd(QStringLiteral(" "), mTypingStyle);
        return;
    }
    insertAtEnd(string, mTypingStyle);
}

void CLogWindow::appendString1(const QString& string)
{
    appendEndedString(string, 1);
}

void CLogWindow::appendString2(const QString& string)
{
    appendEndedString(string, 2);
}

void CLogWindow::appendEndedString(const QString& string, int lineEnds)
{
    if (lineEnds <= 0) {
        appendString(string);
        return;
    }
    LogReport lines(LogReport::LineEnd::crlf);
    lines.line(string);
    for (int blank = 1; blank < lineEnds; ++blank)
        lines.blankLine();
    write(lines);
}

void CLogWindow::write(const LogReport& report)
{
    if (report.isEmpty())
        return;
    if (report.lineEnd() == LogReport::LineEnd::lf) {
        insertAtEnd(report.text(), mTypingStyle);
        return;
    }
    // As appendString takes the first line: an empty log first gets the font, and its space
    // follows that line's text, before its line end.
    const QString& first = report.lines().first();
    appendString(first);
    insertAtEnd(report.text().mid(first.size()), mTypingStyle);
}

void CLogWindow::appendFormat(std::string_view format, std::span<const FormatArg> arguments)
{
    appendString(formatLocaleString(format, arguments));
}

void CLogWindow::beginEditingRTF()
{
    mRtfBuffer = std::string(rtfHeader());
}

void CLogWindow::appendRTF(const QString& rtfSource)
{
    if (mRtfBuffer)
        *mRtfBuffer += rtfSource.toStdString();
}

void CLogWindow::endEditingRTF()
{
    if (!mRtfBuffer)
        return;
    *mRtfBuffer += "}";
    const StyledText block = readRtf(*mRtfBuffer);
    for (const StyledRun& run : block.runs())
        insertAtEnd(run.text, run.style);
    mRtfBuffer.reset();
}

std::string CLogWindow::escapeRtfText(std::string_view text)
{
    return escapeRtf(text);
}

void CLogWindow::scrollToEnd()
{
    if (!mTextView)
        return;
    QScrollBar* bar = mTextView->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void CLogWindow::clearText(QObject*)
{
    mText.clear();
    mDocument->clear();
    mLastShownCR = false;
    mTypingStyle = defaultStyle(); // a cleared log starts afresh, not in the last block's style
}

void CLogWindow::printDocument(QObject*)
{
    QPrinter printer;
    QPrintDialog dialog(&printer, mWindow);
    if (dialog.exec() == QDialog::Accepted)
        printTo(&printer);
}

// The log laid out to the page: the text is scaled down until its widest line fits between
// the margins, so that a table's columns stay aligned, but never below kSmallestPrintScale;
// what is still wider wraps. Every character is on a page.
void CLogWindow::printTo(QPagedPaintDevice* device) const
{
    const std::unique_ptr<QTextDocument> copy(mDocument->clone());
    copy->documentLayout()->setPaintDevice(device);  // laid out in the printer's pixels and font metrics
    copy->setDocumentMargin(0);                      // the painter keeps the page's margins
    QTextOption option = copy->defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);  // to measure the widest line
    copy->setDefaultTextOption(option);
    const qreal margin = kPrintMarginInches * device->logicalDpiX();
    const QSizeF body(device->width() - 2 * margin, device->height() - 2 * margin);
    const qreal scale = std::clamp(body.width() / widestLine(*copy), kSmallestPrintScale, 1.0);

    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    copy->setDefaultTextOption(option);
    copy->setPageSize(body / scale);
    QPainter painter(device);
    painter.translate(margin, margin);
    painter.scale(scale, scale);
    paintPages(*copy, painter, *device);
}

} // namespace quorvel
