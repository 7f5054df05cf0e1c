#pragma once
// The keyboard path through a window: Tab visits its controls in the order its layouts place
// them, top to bottom and left to right, whatever order they were made in.

class QWidget;

namespace quorvel {

// Chains the Tab order of every control inside the window along its layouts: a box
// layout's items in turn, a grid's and a form's row by row (an item spanning rows where it
// ends), a tab widget's bar before its pages, a splitter's or stack's parts in turn.
void orderTabByLayout(QWidget* window);

}  // namespace quorvel
