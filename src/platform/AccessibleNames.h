#pragma once
// Names for assistive technology: every field, button and table a window shows gets an
// accessible name when it is first shown, without each window naming its own. A control
// already named keeps its name; a button is named by its text; else its buddy label, or the
// label beside it in its layout, which becomes its buddy, names it, followed by the unit its
// grid row writes after it ("Tc (K)"); else its placeholder, tooltip or object name in words.
// A list, table or text view is named by what it holds (its box's title, or its object name),
// and a choice (combo box) by its label, its value being the item it shows.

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
