#pragma once
// The application's icon: a fluid inclusion (an oil-coloured cavity with its vapour bubble)
// on a blue tile, drawn at any size. data/quorvel.svg is the same drawing for the desktop.

#include <QIcon>
#include <QImage>

namespace quorvel {

// The icon drawn into a square image of `size` pixels, transparent around the tile.
QImage applicationIconImage(int size);
// The icon at the sizes a desktop asks for, for every window.
QIcon applicationIcon();

}  // namespace quorvel
