#pragma once
// Questions and dialogs kept with the window they are about. A window manager keeps such a
// dialog over its window, moves it with it and gives it a dialog's frame; a dialog the
// application waits on never stays minimised, with or without its window, since nothing
// else of the application answers until it is answered.

class QWidget;

namespace quorvel {

// The window a question or dialog is about: the given one, else the active window, else the
// main window; none when there is none.
QWidget* windowForDialog(QWidget* given = nullptr);

// Makes the dialog, not yet shown, transient for the window (nothing for none), and brings the
// dialog and its window back whenever either is minimised while the dialog is on screen.
void keepWithWindow(QWidget* dialog, QWidget* window);

}  // namespace quorvel
