#pragma once
// The treemap of a scanned tree: the folders as a compact tree, and the
// squarified layout of its tiles in a rectangle. No Qt here; the view paints
// what this lays out.
//
// Each folder's tile holds one tile per subfolder and one per file directly
// inside it, all squarified together by size. A tree given no file lists has
// one "files" tile per folder instead. Tiles smaller than the cut-off side
// are not laid out: a folder's many small entries become one "rest" tile, so
// the work stays bounded by the pixels.
#include "scan/FileTypeGroup.h"
#include "scan/FolderFileTable.h"
#include "scan/mSearchFolder.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kes::Treemap {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    [[nodiscard]] double Area() const { return double(w) * double(h); }
};

// Lays `sizes` (largest first; zeros at the end) out in `area`, squarified:
// one rectangle per size, in the same order, their areas proportional to the
// sizes and filling the area together; a size of 0 gets an empty rectangle.
void Squarify(std::span<const std::uint64_t> sizes, Rect area, std::span<Rect> out);

inline constexpr std::uint32_t kNoNode = 0xFFFFFFFFu;

// One folder: 32 bytes, plus 4 bytes in its parent's child list.
struct Node {
    std::uint64_t total = 0; // bytes with every subfolder
    std::uint64_t own = 0;   // bytes of the files directly inside
    std::uint32_t parent = kNoNode;
    std::uint32_t firstChild = 0; // into the child list
    std::uint32_t childCount = 0;
    FileGroup group = FileGroup::None; // type of the folder's largest file
};

// The folders of a scan, in the scan's row order: node i is row i.
class Tree {
public:
    // Adds rows in the order the scan gives them (a row's parent comes first).
    void Append(std::span<const mSearchFolder::FolderRow> rows);
    // Links every folder to its subfolders, largest first. Call once the
    // rows are all in.
    void Finish();
    // The files of the rows, from the same scan (row i's files are node i's).
    void SetFiles(FolderFileTable files);
    // The files of folder `i`, largest first; empty without file lists.
    [[nodiscard]] FileList Files(std::uint32_t i) const { return files_.Files(i); }
    [[nodiscard]] bool HasFileLists() const { return files_.Rows() > 0; }
    void Clear();

    [[nodiscard]] std::uint32_t Size() const { return std::uint32_t(nodes_.size()); }
    [[nodiscard]] bool Empty() const { return nodes_.empty(); }
    [[nodiscard]] const Node& At(std::uint32_t i) const { return nodes_[i]; }
    [[nodiscard]] std::span<const std::uint32_t> Children(std::uint32_t i) const;
    // The folders from the root down to `i`, both included.
    [[nodiscard]] std::vector<std::uint32_t> PathTo(std::uint32_t i) const;
    // Whether `i` is `ancestor` or lies below it.
    [[nodiscard]] bool IsWithin(std::uint32_t i, std::uint32_t ancestor) const;
    [[nodiscard]] std::size_t MemoryUsed() const;

private:
    std::vector<Node> nodes_;
    std::vector<std::uint32_t> children_;
    FolderFileTable files_;
};

enum class TileKind : std::uint8_t {
    Folder, // a folder; its own tiles are drawn over it
    File,   // the file `file` of the folder `node`
    Files,  // the files directly inside the folder `node`, when it has no file list
    Rest,   // entries of `node` too small to lay out one by one
};

// 28 bytes.
struct Tile {
    Rect r;
    std::uint32_t node = kNoNode;
    std::uint32_t file = 0; // for a File tile: its index in Tree::Files(node)
    std::uint8_t depth = 0; // 0: the root of the layout
    TileKind kind = TileKind::Folder;
    FileGroup group = FileGroup::None; // for a File tile: the file's type
};
static_assert(sizeof(Tile) == 28, "a tile stays compact");

struct LayoutOptions {
    float minSide = 3;        // tiles narrower or lower than this are not laid out
    float border = 1;         // kept free around a folder's tiles, inside its own
    float header = 0;         // strip for a folder's label, on tiles tall enough
    float headerMinWidth = 60;
};

// The tiles of `root` and everything below it within `area`, parents before
// their children. The same tree, root, area and options give the same tiles.
[[nodiscard]] std::vector<Tile> Layout(const Tree& tree, std::uint32_t root, Rect area,
                                       const LayoutOptions& options = {});

// The last (deepest) tile containing the point, or -1.
[[nodiscard]] int TileAt(std::span<const Tile> tiles, float x, float y);

} // namespace kes::Treemap
