#pragma once
// A window's contents that scroll when the window is made smaller than they are, as on a small
// or scaled screen, and fill it as they would without where it is large enough: the area asks
// for the contents' whole size, and at its smallest for next to nothing, so that the window
// always fits the screen.

#include <QScrollArea>

namespace quorvel {

class ScrollingWhenCramped : public QScrollArea
{
public:
    // Takes the contents (reparented into the area).
    explicit ScrollingWhenCramped(QWidget* contents, QWidget* parent = nullptr);

    QSize sizeHint() const override;
};

}  // namespace quorvel
