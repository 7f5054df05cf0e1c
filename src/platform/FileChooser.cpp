/*
 * Implements the application's file choosers on QFileDialog, along with helpers that propose,
 * extend and fit save paths. One chooser is current at a time: the one installed through
 * setCurrent, or else a function-local DialogFileChooser. Every dialog runs through runChooser,
 * which keeps it with its parent, places it clear of floating panels and returns the first
 * selected path, or an empty one on cancel. The Open dialog remembers its folder in QSettings. The
 * Save dialog leaves overwrite questions to confirmReplacingFile and reopens when the user
 * declines. Filter names come from a table that setFileKindName extends.
 */
#include "platform/FileChooser.h"

#include "platform/AlertService.h"
#include "platform/DialogWindows.h"
#include "platform/Document.h"
#include "platform/MainWindowTracker.h"
#include "platform/ScreenPlacement.h"
#include "platform/WindowController.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <algorithm>
#include <limits>
#include <utility>

#include <unistd.h>

namespace quorvel {

namespace {

// Not owned; null means the static dialog chooser answers current().
FileChooser* installed = nullptr;

// The folder the Open dialog starts in at the next run.
const QString kOpenFolderKey = QStringLiteral("OpenPanelFolder");

// Built once on first use and keyed by lower-case extension, which both setFileKindName and
// kindFilter apply before use.
QHash<QString, QString>& kindNames()
{
    static QHash<QString, QString> names{
        {QStringLiteral("txt"), QObject::tr("Text")},
        {QStringLiteral("pdf"), QObject::tr("PDF document")},
        {QStringLiteral("html"), QObject::tr("Web page")},
        {QStringLiteral("tex"), QObject::tr("LaTeX source")},
        {QStringLiteral("itx"), QObject::tr("Igor text")},
    };
    return names;
}

QString kindFilter(const QString& extension)
{
    // An unlisted extension gets its upper-cased form, e.g. "dat" gives "DAT file (*.dat)"; the
    // pattern keeps the extension's own case.
    const QString name = kindNames().value(extension.toLower(), extension.toUpper() + QObject::tr(" file"));
    return QStringLiteral("%1 (*.%2)").arg(name, extension);
}

// One filter per kind, preceded by one of every kind together when there are several.
QStringList nameFilters(const QStringList& extensions)
{
    QStringList filters;
    // A single extension would make the combined filter repeat its only kind. So {"txt","pdf"}
    // gives "Quorvel documents (*.txt *.pdf)", then "Text (*.txt)" and "PDF document (*.pdf)".
    if (extensions.size() > 1) {
        QStringList patterns;
        for (const QString& extension : extensions)
            patterns.append(QStringLiteral("*.") + extension);
        filters.append(QObject::tr("Quorvel documents (%1)").arg(patterns.join(u' ')));
    }
    for (const QString& extension : extensions)
        filters.append(kindFilter(extension));
    return filters;
}

QString openPanelFolder()
{
    const QString folder = QSettings().value(kOpenFolderKey).toString();
    // A remembered folder that no longer exists, or is not a directory, falls back to the home
    // folder.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

}  // namespace

void setFileKindName(const QString& extension, const QString& name)
{
    kindNames().insert(extension.toLower(), name);
}

FileChooser& FileChooser::current()
{
    static DialogFileChooser dialogs;
    return installed ? *installed : dialogs;
}

FileChooser* FileChooser::setCurrent(FileChooser* chooser)
{
    return std::exchange(installed, chooser);
}

bool confirmReplacingFile(const QString& path)
{
    return confirm(QObject::tr("Alert"),
                   QObject::tr("\u201c%1\u201d already exists. Do you want to replace it?").arg(QFileInfo(path).fileName()),
                   QObject::tr("Replace"), QObject::tr("Cancel"), QString(), AlertResponse::Alternate)
           == AlertResponse::Default;
}

QString documentFolderOf(const QWidget* widget)
{
    // Only a window whose responder is a WindowController with a saved document yields a folder.
    const auto* controller = dynamic_cast<WindowController*>(windowResponder(widget ? widget->window() : nullptr));
    const Document* document = controller ? controller->document() : nullptr;
    if (!document || document->filePath().isEmpty())
        return QString();
    return QFileInfo(document->filePath()).absolutePath();
}

QString proposedPathIn(const QString& folder, const QString& name)
{
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

QString pathWithExtension(const QString& path, const QString& extension)
{
    const QString ending = QLatin1Char('.') + extension;
    // e.g. "plot.PDF" with "pdf" comes back unchanged.
    if (path.endsWith(ending, Qt::CaseInsensitive))
        return path;
    // A name typed with a closing dot ("QZ.") takes the extension in place of its dots.
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    qsizetype end = path.size();
    // Stops one character after the name's start, so "QZ." trims to "QZ" and becomes "QZ.pdf",
    // while a name of dots alone keeps its first dot.
    while (end > nameStart + 1 && path[end - 1] == QLatin1Char('.'))
        --end;
    return path.left(end) + ending;
}

int longestFileName(const QString& folder)
{
    constexpr int kUsualLongest = 255;
    // pathconf answers -1 when it has no limit to give or fails; an empty folder skips the call,
    // and a huge answer is clamped to int.
    const long longest = folder.isEmpty() ? -1 : ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return longest > 0 ? int(std::min<long>(longest, std::numeric_limits<int>::max())) : kUsualLongest;
}

QString fittedFileName(const QString& name, const QString& ending, int longest)
{
    QString kept = name;
    // Length is measured in encoded bytes, as name limits are. A trailing low surrogate is chopped
    // together with its high surrogate so no character is split. If nothing fits, the ending alone
    // is returned.
    while (!kept.isEmpty() && QFile::encodeName(kept + ending).size() > longest)
        kept.chop(kept.size() >= 2 && kept.back().isLowSurrogate() ? 2 : 1);
    return kept + ending;
}

namespace {

// The first file or folder chosen in the dialog, kept with its window; none when cancelled. It
// opens over the main window, the document the user works in, or over the screen's middle
// without one: centred on its parent it would open over the toolbar window, at the screen's top.
QString runChooser(QFileDialog& dialog)
{
    keepWithWindow(&dialog, dialog.parentWidget());
    QWidget* main = MainWindowTracker::instance().mainWindow();
    placeClearOfFloatingPanels(&dialog, main && main->isVisible() ? main : nullptr);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

}  // namespace

QString DialogFileChooser::chooseFileToOpen(const QString& title, const QStringList& extensions, QWidget* parent)
{
    QFileDialog dialog(windowForDialog(parent), title, openPanelFolder());
    dialog.setNameFilters(nameFilters(extensions));
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString chosen = runChooser(dialog);
    if (!chosen.isEmpty())
        QSettings().setValue(kOpenFolderKey, QFileInfo(chosen).absolutePath());
    return chosen;
}

QString DialogFileChooser::chooseFileToImport(const QString& title, const QString& format, QWidget* parent)
{
    // The Open folder setting is neither read nor written here.
    QFileDialog dialog(windowForDialog(parent), title, QString(), format + QStringLiteral(" (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runChooser(dialog);
}

QString DialogFileChooser::chooseFileToSave(const QString& title, const QString& proposedName,
                                            const QStringList& extensions, QWidget* parent)
{
    const QFileInfo proposed(proposedName);
    // Only an absolute proposal sets the starting folder; a bare "plot.pdf" only fills in the name
    // field.
    const QString folder = proposed.isAbsolute() ? proposed.absolutePath() : QString();
    QFileDialog dialog(windowForDialog(parent), title, folder);
    dialog.setNameFilters(nameFilters(extensions));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The application asks its own question about an existing file; Cancel goes back to the dialog.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(proposed.fileName());
    if (!extensions.isEmpty())
        dialog.setDefaultSuffix(extensions.first());
    for (;;) {
        const QString path = runChooser(dialog);
        // Declining to replace reselects the same path and shows the dialog again. Only a cancel,
        // a new file or a confirmed replacement leaves the loop.
        if (path.isEmpty() || !QFileInfo::exists(path) || confirmReplacingFile(path))
            return path;
        dialog.selectFile(path);
    }
}

QString DialogFileChooser::chooseFolder(const QString& title, QWidget* parent)
{
    QFileDialog dialog(windowForDialog(parent), title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return runChooser(dialog);
}

}  // namespace quorvel
