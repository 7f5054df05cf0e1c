#include "platform/FileChooser.h"

#include "platform/AlertService.h"
#include "platform/DialogWindows.h"
#include "platform/Document.h"
#include "platform/WindowController.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <utility>

namespace quorvel {

namespace {

FileChooser* installed = nullptr;

QString nameFilter(const QStringList& extensions)
{
    if (extensions.isEmpty())
        return QString();
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    return QObject::tr("Documents (%1)").arg(patterns.join(u' '));
}

}  // namespace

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
    if (path.endsWith(ending, Qt::CaseInsensitive))
        return path;
    // A name typed with a closing dot ("QZ.") takes the extension in place of its dots.
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    qsizetype end = path.size();
    while (end > nameStart + 1 && path[end - 1] == QLatin1Char('.'))
        --end;
    return path.left(end) + ending;
}

namespace {

// The first file or folder chosen in the dialog, kept with its window; none when cancelled.
QString runChooser(QFileDialog& dialog)
{
    keepWithWindow(&dialog, dialog.parentWidget());
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

}  // namespace

QString DialogFileChooser::chooseFileToOpen(const QString& title, const QStringList& extensions, QWidget* parent)
{
    QFileDialog dialog(windowForDialog(parent), title, QString(), nameFilter(extensions));
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runChooser(dialog);
}

QString DialogFileChooser::chooseFileToImport(const QString& title, const QString& format, QWidget* parent)
{
    QFileDialog dialog(windowForDialog(parent), title, QString(), format + QStringLiteral(" (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runChooser(dialog);
}

QString DialogFileChooser::chooseFileToSave(const QString& title, const QString& proposedName,
                                            const QStringList& extensions, QWidget* parent)
{
    const QFileInfo proposed(proposedName);
    const QString folder = proposed.isAbsolute() ? proposed.absolutePath() : QString();
    QFileDialog dialog(windowForDialog(parent), title, folder, nameFilter(extensions));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The application asks its own question about an existing file; Cancel goes back to the dialog.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(proposed.fileName());
    if (!extensions.isEmpty())
        dialog.setDefaultSuffix(extensions.first());
    for (;;) {
        const QString path = runChooser(dialog);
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
