/*
 * Turns laid-out treemap tiles into pixels and maps file type groups to colours. PaintTiles walks
 * the tiles in the order given, so later tiles paint over earlier ones: a folder's grey fill goes
 * down first and its children land on top of it. A tile's colour depends only on its kind, its
 * depth and its group, which TileGroup takes from the tile for files and from the folder node
 * otherwise.
 */
#include "scan/TreemapPainter.h"

#include <QPainter>

#include <algorithm>

namespace kes::Treemap {

QColor GroupColour(FileGroup group) {
    switch (group) {
    case FileGroup::Documents: return {66, 133, 214};
    case FileGroup::Images: return {230, 160, 40};
    case FileGroup::Audio: return {160, 90, 200};
    case FileGroup::Video: return {214, 70, 70};
    case FileGroup::Archives: return {140, 100, 60};
    case FileGroup::Code: return {60, 170, 110};
    case FileGroup::Programs: return {40, 160, 170};
    case FileGroup::Other: return {185, 180, 110}; // apart from the folders' greys
    case FileGroup::None: break;
    }
    return {200, 200, 200};
}

namespace {

QColor FolderColour(int depth) {
    // Lightness falls by 12 per level from 236 and stops at 150: depth 0 gives (236,236,242),
    // depth 7 gives 152, depth 8 and deeper give 150. Blue gets 6 more, capped at 255.
    const int v = std::max(150, 236 - depth * 12);
    return {v, v, std::min(255, v + 6)};
}

} // namespace

FileGroup TileGroup(const Tree& tree, const Tile& tile) {
    if (tile.kind == TileKind::File) return tile.group;
    return tree.At(tile.node).group;
}

QImage PaintTiles(const Tree& tree, std::span<const Tile> tiles, QSize size,
                  qreal devicePixelRatio) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    if (tiles.empty()) return image;
    QPainter p(&image);
    const QColor frame(110, 110, 120);
    for (const Tile& t : tiles) {
        const QRectF r(t.r.x, t.r.y, t.r.w, t.r.h);
        switch (t.kind) {
        case TileKind::Folder:
            p.fillRect(r, FolderColour(t.depth));
            // Frames only tiles at least 3 pixels each way; the outline is pulled in by one pixel
            // so it stays inside the tile.
            if (r.width() >= 3 && r.height() >= 3) {
                p.setPen(frame);
                p.setBrush(Qt::NoBrush);
                p.drawRect(r.adjusted(0, 0, -1, -1));
            }
            break;
        case TileKind::File:
        case TileKind::Files: {
            const QColor c = GroupColour(TileGroup(tree, t));
            p.fillRect(r, c);
            if (r.width() >= 4 && r.height() >= 4) {
                // Light from the upper left: a bright and a dark edge.
                p.setPen(c.lighter(135));
                p.drawLine(r.topLeft(), QPointF(r.right() - 1, r.top()));
                p.drawLine(r.topLeft(), QPointF(r.left(), r.bottom() - 1));
                p.setPen(c.darker(150));
                p.drawLine(QPointF(r.left(), r.bottom() - 1), QPointF(r.right() - 1, r.bottom() - 1));
                p.drawLine(QPointF(r.right() - 1, r.top()), QPointF(r.right() - 1, r.bottom() - 1));
            }
            break;
        }
        case TileKind::Rest:
            // Rest tiles take the grey four levels deeper than their depth, with no frame.
            p.fillRect(r, FolderColour(t.depth + 4));
            break;
        }
    }
    return image;
}

} // namespace kes::Treemap
