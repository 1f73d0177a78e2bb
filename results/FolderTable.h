#pragma once
// The folders of a result list, each kept once: their bytes in a vector, and
// a table from the bytes to their place in it. A search of a million files
// meets tens of thousands of folders, each looked up and mostly added once;
// the table is one flat array of 8-byte slots (open addressing), so a look-up
// costs one cache line and growing it never hashes a folder again.
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kes {

class FolderTable {
public:
    // The index of `folder`, added at the end when it is not there yet.
    std::uint32_t intern(std::string_view folder);
    // The same for a folder whose text is made and whose HashOf is known
    // already (the text is moved in when it is new).
    std::uint32_t intern(QByteArray&& folder, std::uint32_t hash);
    [[nodiscard]] static std::uint32_t HashOf(std::string_view folder);
    [[nodiscard]] const QByteArray& operator[](std::uint32_t index) const { return texts_[index]; }
    [[nodiscard]] std::size_t size() const { return texts_.size(); }
    void clear();
    // Heap bytes: the folders' bytes and the table.
    [[nodiscard]] std::size_t memoryUsed() const;

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t indexPlusOne = 0; // 0: empty
    };
    void grow();
    // The slot of `folder`: its own, or the empty one where it goes.
    Slot& find(std::string_view folder, std::uint32_t hash);

    std::vector<QByteArray> texts_;
    std::vector<Slot> slots_; // a power of two long, at most half full
};

} // namespace kes
