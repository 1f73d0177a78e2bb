/*
 * Collects found rows off the list's thread: startFolder records each folder's text and hash,
 * addRow copies the name into name blocks and ties the row to the last folder started, and append
 * joins batches by shifting folder indexes. ResultModel, a friend, reads the vectors directly.
 * clear keeps rowBlocks_, so blocks made by prepareRowBlocks serve the next rows.
 */
#include "results/ResultRowBatch.h"

#include "results/FolderTable.h"

#include <cstring>
#include <iterator>

namespace kes {

void ResultRowBatch::reserveNames(std::size_t bytes) {
    if (bytes == 0) return;
    // When the last block still holds `bytes` more, nothing is done. Otherwise a block of exactly
    // `bytes` is added, and names past it get blocks sized to themselves through nameRoom.
    if (!names_.empty() && names_.back().size - names_.back().used >= bytes) return;
    names_.push_back({std::make_unique_for_overwrite<char[]>(bytes), bytes, 0});
}

char* ResultRowBatch::nameRoom(std::size_t bytes) {
    if (names_.empty() || names_.back().size - names_.back().used < bytes) reserveNames(bytes);
    NameBlock& block = names_.back();
    char* p = block.bytes.get() + block.used;
    block.used += bytes;
    return p;
}

void ResultRowBatch::startFolder(std::string_view folder) {
    if (!folders_.empty()) {
        const QByteArray& last = folders_.back();
        // Only the folder started last is compared, so a folder seen earlier but not last is
        // stored again under a new index.
        if (std::string_view(last.constData(), std::size_t(last.size())) == folder) return;
    }
    folders_.emplace_back(folder.data(), static_cast<qsizetype>(folder.size()));
    folderHashes_.push_back(FolderTable::HashOf(folder));
}

void ResultRowBatch::addRow(std::string_view name, std::uint64_t bytes,
                            platform::FileTime modified, platform::FileTime created,
                            platform::FileTime accessed, RowKind kind) {
    // A row added before any folder lies in an empty folder at index 0. An empty name takes no
    // room in the blocks.
    if (folders_.empty()) startFolder({});
    std::string_view stored = "";
    if (!name.empty()) {
        char* p = nameRoom(name.size());
        std::memcpy(p, name.data(), name.size());
        stored = std::string_view(p, name.size());
    }
    const auto folder = static_cast<std::uint32_t>(folders_.size() - 1);
    rows_.push_back(
        ResultRow::Make(stored, folder, 0, bytes, modified, created, accessed, kind));
}

void ResultRowBatch::prepareRowBlocks() {
    constexpr std::size_t kPage = 4096;
    // The row count is rounded up to whole blocks, plus one: rows filling two and a half blocks
    // want 3 + 1 = 4.
    const std::size_t wanted = (rows_.size() + kRowsPerBlock - 1) / kRowsPerBlock + 1;
    while (rowBlocks_.size() < wanted) {
        RowBlock block = std::make_unique_for_overwrite<ResultRow[]>(kRowsPerBlock);
        // One write per page maps it.
        auto* bytes = reinterpret_cast<unsigned char*>(block.get());
        for (std::size_t at = 0; at < kRowsPerBlock * sizeof(ResultRow); at += kPage)
            bytes[at] = 0;
        rowBlocks_.push_back(std::move(block));
    }
}

void ResultRowBatch::append(ResultRowBatch&& other) {
    // With 3 folders here, the other's folder 1 becomes 4, which is where it lands after the
    // insert below.
    const auto shift = static_cast<std::uint32_t>(folders_.size());
    rows_.reserve(rows_.size() + other.rows_.size());
    for (ResultRow r : other.rows_) {
        r.folder += shift;
        rows_.push_back(r);
    }
    folders_.insert(folders_.end(), std::make_move_iterator(other.folders_.begin()),
                    std::make_move_iterator(other.folders_.end()));
    folderHashes_.insert(folderHashes_.end(), other.folderHashes_.begin(),
                         other.folderHashes_.end());
    // Blocks never move, so the rows' names stay where they are.
    names_.insert(names_.end(), std::make_move_iterator(other.names_.begin()),
                  std::make_move_iterator(other.names_.end()));
    rowBlocks_.insert(rowBlocks_.end(), std::make_move_iterator(other.rowBlocks_.begin()),
                      std::make_move_iterator(other.rowBlocks_.end()));
    other.rowBlocks_.clear();
    other.clear();
}

void ResultRowBatch::clear() {
    rows_.clear();
    folders_.clear();
    folderHashes_.clear();
    names_.clear();
}

} // namespace kes
