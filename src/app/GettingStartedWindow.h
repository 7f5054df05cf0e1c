#pragma once
// Help › Getting Started: the guide in a window of its own that stays open beside the windows
// it sends the user to (it asks for no answer), one at a time, brought to the front when asked
// for again.

class QWidget;

namespace quorvel {

// Shows the guide's window, made on first use (and again after it was closed); answers it.
QWidget* showGettingStartedWindow();

}  // namespace quorvel
