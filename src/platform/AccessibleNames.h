#pragma once
// Names for assistive technology: every field, button and table a window shows gets an
// accessible name when it is first shown, without each window naming its own. A control
// already named keeps its name; else the label beside it in its layout becomes its buddy and
// names it; else its text, tooltip or placeholder names it; else its object name in words.

class QWidget;

namespace quorvel {

// Names the unnamed controls of the application's windows from now on, as they are shown.
void installAccessibleNames();
// Names the unnamed controls inside the widget now (installAccessibleNames does it on show).
void nameControlsInside(QWidget* widget);
// Whether assistive technology meets the widget as a control the user works (a field, a
// button, a choice, a table, ...), which must have a name.
[[nodiscard]] bool isNamedControlKind(const QWidget* widget);

}  // namespace quorvel
