#pragma once
// Window frames remembered across runs under a fixed autosave name (the user's
// settings key "WindowFrames/<name>").

#include <QString>

class QWidget;

namespace quorvel {

// Puts the window where it was when last hidden under that name, and from now on
// stores its frame each time it is hidden.
void setFrameAutosaveName(QWidget* window, const QString& name);

// Sizes a dialog to its contents, at least as wide as its title needs, and keeps it at that
// size: the user has nothing to resize, and window managers then offer no maximise button.
void fixDialogSize(QWidget* dialog);

} // namespace quorvel
