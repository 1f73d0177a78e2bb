/*
 * Lays out a squarified treemap over the folders of a scan. Tree::Append adds one node per scan
 * row in row order, Finish then builds every node's child list sorted largest first, and SetFiles
 * attaches the per-folder file lists; Children and Layout rely on Finish having run after the last
 * Append. Layout walks down from a root with an explicit stack, merging each folder's subfolders,
 * files and leftover bytes into items and handing their sizes to Squarify to split the folder's
 * inner rectangle. Tiles come out with every parent before its children, which TileAt relies on to
 * find the deepest hit.
 */
#include "scan/TreemapLayout.h"

#include <algorithm>
#include <limits>

namespace kes::Treemap {
namespace {

// The worst aspect ratio of a row of areas (largest `maxA`, smallest `minA`,
// sum `sum`) laid along a side of length `side`.
double WorstRatio(double side, double maxA, double minA, double sum) {
    // A row of thickness sum/side gives a tile of area a the sides sum/side and a*side/sum; the
    // largest and the smallest tiles are the extremes. Example: side 10, areas 50 and 50: max(0.5,
    // 2) = 2, two 10 by 5 tiles.
    const double s2 = side * side;
    const double sum2 = sum * sum;
    return std::max(s2 * maxA / sum2, sum2 / (s2 * minA));
}

// One candidate tile of a folder: `file` is the index in the folder's file list and is only
// meaningful for TileKind::File.
struct Item {
    std::uint64_t size;
    std::uint32_t node;
    std::uint32_t file;
    TileKind kind;
    FileGroup group = FileGroup::None;
};

} // namespace

void Squarify(std::span<const std::uint64_t> sizes, Rect area, std::span<Rect> out) {
    // Sizes beyond the length of `out` are ignored, and so are rectangles beyond the sizes.
    const std::size_t n = std::min(sizes.size(), out.size());
    double total = 0;
    for (std::size_t i = 0; i < n; ++i)
        total += double(sizes[i]);
    if (total <= 0 || area.w <= 0 || area.h <= 0) {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = {area.x, area.y, 0, 0};
        return;
    }
    // Converts bytes to area, so all tiles together cover area.Area().
    const double scale = area.Area() / total;
    double fx = area.x, fy = area.y, fw = area.w, fh = area.h; // the space still free
    std::size_t i = 0;
    while (i < n) {
        // A zero size gets an empty rectangle at the corner of the free space; row building also
        // stops at zeros.
        if (sizes[i] == 0) {
            out[i++] = {float(fx), float(fy), 0, 0};
            continue;
        }
        const double side = std::min(fw, fh);
        // The row's first entry is taken as its largest, which holds only when sizes come largest
        // first.
        const double maxA = double(sizes[i]) * scale;
        double rowSum = 0;
        double worst = std::numeric_limits<double>::infinity();
        std::size_t j = i;
        while (j < n && sizes[j] > 0) {
            const double a = double(sizes[j]) * scale;
            const double ratio = WorstRatio(side, maxA, a, rowSum + a);
            // Greedy step: the first entry is always taken, and further ones only while the worst
            // ratio does not grow. Example in a 10 by 10 area with sizes 60 and 40: the ratio of
            // 60 alone is 1.67, and adding 40 gives 2.5, so the row is just 60.
            if (j > i && ratio > worst) break;
            worst = ratio;
            rowSum += a;
            ++j;
        }
        bool last = true; // nothing but zeros after the row: it takes what is left
        for (std::size_t k = j; k < n; ++k)
            if (sizes[k] > 0) last = false;
        // The row runs down a column at the left of a wide space, else
        // across the top; the last tile of a row ends exactly at its edge.
        const bool down = fw >= fh;
        const double along = down ? fh : fw;
        // Continuing the example: the row of 60 runs down (fw >= fh) with thickness 60/10 = 6,
        // giving a 6 by 10 tile. The 40 is then last and takes the whole remaining 4 by 10, so
        // rounding leaves no gap at the far edge.
        const double thick = last ? (down ? fw : fh) : std::min(down ? fw : fh, rowSum / along);
        double at = down ? fy : fx;
        const double end = at + along;
        for (std::size_t k = i; k < j; ++k) {
            // The last tile of the row takes end - at, so the row spans its side exactly despite
            // float error.
            const double len = k + 1 == j ? end - at : double(sizes[k]) * scale / thick;
            out[k] = down ? Rect{float(fx), float(at), float(thick), float(len)}
                          : Rect{float(at), float(fy), float(len), float(thick)};
            at += len;
        }
        if (down) {
            fx += thick;
            fw -= thick;
        } else {
            fy += thick;
            fh -= thick;
        }
        i = j;
    }
}

void Tree::Append(std::span<const mSearchFolder::FolderRow> rows) {
    nodes_.reserve(nodes_.size() + rows.size());
    for (const mSearchFolder::FolderRow& r : rows) {
        Node& n = nodes_.emplace_back();
        n.total = r.TotalBytes;
        n.own = r.Bytes;
        // Row indices are node indices, so a row's Parent is used directly as its parent node.
        n.parent = r.Parent == mSearchFolder::FolderRow::kNoParent ? kNoNode : r.Parent;
        n.group = r.LargestFileGroup;
    }
}

void Tree::Finish() {
    // Count, place, then sort each list: two passes over the nodes, no
    // allocation per folder.
    const auto n = std::uint32_t(nodes_.size());
    // Counts are reset so Finish can run again after more Appends.
    for (Node& node : nodes_)
        node.childCount = 0;
    // A parent index out of range, as kNoNode, makes the node a root that sits in no child list.
    for (std::uint32_t i = 0; i < n; ++i)
        if (nodes_[i].parent < n) ++nodes_[nodes_[i].parent].childCount;
    // Prefix sum: each node's children occupy children_[firstChild, firstChild + childCount).
    // childCount is zeroed to serve as the fill cursor below.
    std::uint32_t next = 0;
    for (Node& node : nodes_) {
        node.firstChild = next;
        next += node.childCount;
        node.childCount = 0;
    }
    children_.assign(next, 0);
    children_.shrink_to_fit();
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t p = nodes_[i].parent;
        if (p < n) children_[nodes_[p].firstChild + nodes_[p].childCount++] = i;
    }
    for (const Node& node : nodes_) {
        auto first = children_.begin() + node.firstChild;
        // Ties on total keep row order by index, so the order is the same on every run; Layout's
        // merge expects largest first.
        std::sort(first, first + node.childCount, [this](std::uint32_t a, std::uint32_t b) {
            return nodes_[a].total != nodes_[b].total ? nodes_[a].total > nodes_[b].total : a < b;
        });
    }
}

void Tree::SetFiles(FolderFileTable files) { files_ = std::move(files); }

void Tree::Clear() {
    files_ = FolderFileTable();
    nodes_.clear();
    nodes_.shrink_to_fit();
    children_.clear();
    // shrink_to_fit releases the memory, not just the contents.
    children_.shrink_to_fit();
}

std::span<const std::uint32_t> Tree::Children(std::uint32_t i) const {
    const Node& n = nodes_[i];
    // A range reaching past children_ yields no children instead of reading past the end.
    if (std::size_t(n.firstChild) + n.childCount > children_.size()) return {};
    return std::span(children_).subspan(n.firstChild, n.childCount);
}

std::vector<std::uint32_t> Tree::PathTo(std::uint32_t i) const {
    std::vector<std::uint32_t> path;
    // Follows parents until an index out of range (a root's kNoNode); the path runs root first and
    // ends at i, and it is empty for an invalid i.
    for (std::uint32_t at = i; at < nodes_.size(); at = nodes_[at].parent)
        path.push_back(at);
    std::reverse(path.begin(), path.end());
    return path;
}

bool Tree::IsWithin(std::uint32_t i, std::uint32_t ancestor) const {
    // A node counts as within itself.
    for (std::uint32_t at = i; at < nodes_.size(); at = nodes_[at].parent)
        if (at == ancestor) return true;
    return false;
}

std::size_t Tree::MemoryUsed() const {
    // Capacities, not sizes, so reserved but unused room counts too.
    return nodes_.capacity() * sizeof(Node) + children_.capacity() * sizeof(std::uint32_t) +
           files_.MemoryUsed();
}

std::vector<Tile> Layout(const Tree& tree, std::uint32_t root, Rect area,
                         const LayoutOptions& options) {
    std::vector<Tile> tiles;
    if (root >= tree.Size() || area.w <= 0 || area.h <= 0) return tiles;
    const double minArea = double(options.minSide) * double(options.minSide);
    struct Pending {
        std::uint32_t node;
        Rect r;
        std::uint8_t depth;
    };
    std::vector<Pending> stack{{root, area, 0}};
    std::vector<Item> items;
    std::vector<std::uint64_t> sizes;
    std::vector<Rect> rects;
    while (!stack.empty()) {
        const Pending p = stack.back();
        stack.pop_back();
        // A folder's own tile goes in before any of its contents, so parents precede children in
        // `tiles`.
        tiles.push_back({p.r, p.node, 0, p.depth, TileKind::Folder});
        const Node& node = tree.At(p.node);
        Rect inner{p.r.x + options.border, p.r.y + options.border, p.r.w - 2 * options.border,
                   p.r.h - 2 * options.border};
        // The header strip is taken only when at least three header heights tall and wide enough,
        // so small folders keep all their room for contents.
        if (options.header > 0 && inner.h >= 3 * options.header &&
            inner.w >= options.headerMinWidth) {
            inner.y += options.header;
            inner.h -= options.header;
        }
        // Too small or empty: the folder keeps only its own tile.
        if (inner.w < options.minSide || inner.h < options.minSide || node.total == 0) continue;

        // The entries big enough to show, largest first: the subfolders and
        // the files are sorted already and are merged here, each list ending
        // at its first entry under the cut-off.
        const double scale = inner.Area() / double(node.total);
        const auto fits = [&](std::uint64_t size) {
            return size > 0 && double(size) * scale >= minArea;
        };
        items.clear();
        std::uint64_t rest = node.total;
        const std::span<const std::uint32_t> children = tree.Children(p.node);
        FileList::Cursor file = tree.Files(p.node).Begin();
        std::size_t c = 0;
        // Without file lists, the folder's own bytes appear as one Files tile.
        bool filesTile = !tree.HasFileLists() && fits(node.own);
        for (;;) {
            while (!file.AtEnd() && file.Bytes() == 0) // later links of a file
                file.Next();
            const std::uint64_t folderSize = c < children.size() ? tree.At(children[c]).total : 0;
            const std::uint64_t cs = fits(folderSize) ? folderSize : 0;
            const std::uint64_t fs = fits(file.Bytes()) ? file.Bytes() : 0;
            const std::uint64_t ws = filesTile ? node.own : 0;
            if (cs == 0 && fs == 0 && ws == 0) break;
            // Picks the largest of the three heads; on ties the Files tile wins, then the
            // subfolder.
            if (ws >= cs && ws >= fs) {
                items.push_back({ws, p.node, 0, TileKind::Files});
                filesTile = false;
            } else if (cs >= fs) {
                items.push_back({cs, children[c++], 0, TileKind::Folder});
            } else {
                items.push_back({fs, p.node, file.Index(), TileKind::File,
                                 GroupOfFileName(file.Name())});
                file.Next();
            }
            rest -= items.back().size;
        }
        // Everything below the cut-off, shown as one Rest tile.
        if (rest > 0) items.push_back({rest, p.node, 0, TileKind::Rest});
        // The rest may be larger than the last entries shown: keep the order
        // largest first, which the squarified rows rely on.
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.size > b.size; });

        sizes.resize(items.size());
        for (std::size_t k = 0; k < items.size(); ++k)
            sizes[k] = items[k].size;
        rects.resize(items.size());
        Squarify(sizes, inner, rects);
        // Depth saturates at 255 to fit the uint8_t.
        const auto depth = std::uint8_t(std::min(p.depth + 1, 255));
        // Pushed in reverse so that the largest child is laid out next.
        for (std::size_t k = items.size(); k-- > 0;) {
            const Item& it = items[k];
            // Entries Squarify left empty get no tile and are not descended into.
            if (rects[k].w <= 0 || rects[k].h <= 0) continue;
            if (it.kind == TileKind::Folder)
                stack.push_back({it.node, rects[k], depth});
            else
                tiles.push_back({rects[k], it.node, it.file, depth, it.kind, it.group});
        }
    }
    return tiles;
}

int TileAt(std::span<const Tile> tiles, float x, float y) {
    // Children come after their parents: the last hit is the deepest.
    for (std::size_t i = tiles.size(); i-- > 0;) {
        const Rect& r = tiles[i].r;
        // Half-open bounds, so a point on a shared edge hits only one neighbour; -1 below means no
        // tile holds the point.
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return int(i);
    }
    return -1;
}

} // namespace kes::Treemap
