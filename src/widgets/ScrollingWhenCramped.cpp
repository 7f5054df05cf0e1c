#include "widgets/ScrollingWhenCramped.h"

namespace quorvel {

ScrollingWhenCramped::ScrollingWhenCramped(QWidget* contents, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);  // the contents' controls take the keyboard, Tab scrolls them into view
    setWidgetResizable(true);
    setWidget(contents);
}

QSize ScrollingWhenCramped::sizeHint() const
{
    const QWidget* contents = widget();
    if (!contents)
        return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    return contents->sizeHint().expandedTo(contents->minimumSizeHint()) + QSize(frame, frame);
}

}  // namespace quorvel
