#pragma once
// Paints laid-out treemap tiles into an image. Runs on any thread: it reads
// only the tree and the tiles it is given.
#include "scan/FileTypeGroup.h"
#include "scan/TreemapLayout.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <span>

namespace kes::Treemap {

// The colour of a file type group, as the tiles and the legend show it.
[[nodiscard]] QColor GroupColour(FileGroup group);
// The group a file tile is coloured by: its file's, or for a folder's files
// tile the type of its largest file.
[[nodiscard]] FileGroup TileGroup(const Tree& tree, const Tile& tile);

// The tiles on a transparent image of `size` device pixels: folders as
// framed grey areas that darken with depth, file tiles in their group's
// colour with a light upper-left and a dark lower-right edge (a flat cushion).
[[nodiscard]] QImage PaintTiles(const Tree& tree, std::span<const Tile> tiles, QSize size,
                                qreal devicePixelRatio = 1.0);

} // namespace kes::Treemap
