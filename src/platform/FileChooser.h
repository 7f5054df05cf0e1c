#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace quorvel {

// The open and save panels of the application: file dialogs in the
// application, preset answers in tests. An empty path means cancelled.
class FileChooser
{
public:
    virtual ~FileChooser() = default;

    // A file to open, restricted to the extensions (without dots; empty: any file).
    virtual QString chooseFileToOpen(const QString& title, const QStringList& extensions, QWidget* parent = nullptr) = 0;
    // A file to import, of any name, the chooser naming the format it must hold (its file-type
    // list reads "<format> (*)").
    virtual QString chooseFileToImport(const QString& title, const QString& format, QWidget* parent = nullptr) = 0;
    // A path to save to, proposing a file name (e.g. "plot.pdf"), or a path whose folder the
    // chooser starts in.
    virtual QString chooseFileToSave(const QString& title, const QString& proposedName,
                                     const QStringList& extensions = {}, QWidget* parent = nullptr) = 0;
    // An existing folder to write into.
    virtual QString chooseFolder(const QString& title, QWidget* parent = nullptr) = 0;

    static FileChooser& current();
    // Installs a chooser (not owned); nullptr goes back to the file dialogs. Answers the one it
    // replaces (nullptr for the default).
    static FileChooser* setCurrent(FileChooser* chooser);
};

// The one question before a save replaces an existing file: Cancel or Replace, Cancel the answer
// of Escape and the close box. Answers whether the user lets the file be replaced.
bool confirmReplacingFile(const QString& path);

// The folder of the file of the document whose window holds `widget`; empty for an
// untitled document, a window of no document, or none.
QString documentFolderOf(const QWidget* widget);
// What a save chooser proposes: the name in the folder (the name alone when the folder is
// empty); the chooser then starts in that folder.
QString proposedPathIn(const QString& folder, const QString& name);
// The path with "." and the extension added, unless it already ends so (letter case aside);
// dots closing the name give way to the one before the extension.
QString pathWithExtension(const QString& path, const QString& extension);
// The longest file name the folder's file system allows, in bytes (255 where it does not say).
int longestFileName(const QString& folder);
// The name and the ending, the name cut between its characters where it must for the two to
// fit `longest` bytes of a file name.
QString fittedFileName(const QString& name, const QString& ending, int longest);

// The name the choosers' filters give files with the extension ("Quorvel Inclusion Data (*.inc)").
void setFileKindName(const QString& extension, const QString& name);

class DialogFileChooser : public FileChooser
{
public:
    QString chooseFileToOpen(const QString& title, const QStringList& extensions, QWidget* parent) override;
    QString chooseFileToImport(const QString& title, const QString& format, QWidget* parent) override;
    QString chooseFileToSave(const QString& title, const QString& proposedName, const QStringList& extensions,
                             QWidget* parent) override;
    QString chooseFolder(const QString& title, QWidget* parent) override;
};

}  // namespace quorvel
