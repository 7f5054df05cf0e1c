// How a field is drawn, read from its picture.
#pragma once

#include <QColor>
#include <QImage>
#include <QLineEdit>

namespace quorvel::test {

// The colour a field is drawn on, read beside its right edge, clear of left-aligned text.
inline QColor fieldBackground(QLineEdit* field)
{
    const QImage picture = field->grab().toImage();
    return picture.pixelColor(picture.width() - 6, picture.height() / 2);
}

}  // namespace quorvel::test
