#pragma once
// Rows of the search list made ready on the thread that finds them, so that
// the list's own thread only copies them in: the names already packed into
// blocks the list takes over whole, the times already cut to seconds, the
// text of each folder made and hashed once.
#include "results/ResultRow.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kes {

class ResultRowBatch {
public:
    // Room for `bytes` more name bytes in one block (names past it get
    // blocks of their own).
    void reserveNames(std::size_t bytes);
    // Room for `rows` more rows; a batch used again keeps its room, which
    // grows by half at least, so that it seldom takes fresh memory.
    void reserveRows(std::size_t rows) {
        const std::size_t wanted = rows_.size() + rows;
        if (wanted > rows_.capacity()) rows_.reserve(std::max(wanted, rows_.capacity() * 3 / 2));
    }
    // The rows added next lie in `folder` (as the search holds it).
    void startFolder(std::string_view folder);
    void addRow(std::string_view name, std::uint64_t bytes, platform::FileTime modified,
                platform::FileTime created, platform::FileTime accessed, RowKind kind);
    // Makes ready the blocks a list needs to take these rows (one more than
    // they fill, as the list's last block may be partly used), their memory
    // already touched: the list's thread then neither allocates nor waits for
    // the system to map fresh pages. Blocks the list did not take stay for
    // the next rows.
    void prepareRowBlocks();
    // Moves the rows of `other` after these; `other` is left empty.
    void append(ResultRowBatch&& other);

    [[nodiscard]] std::size_t size() const { return rows_.size(); }
    [[nodiscard]] bool empty() const { return rows_.empty(); }
    // Empties the batch and keeps the room of its rows (and the blocks made
    // ready) for the next ones.
    void clear();

private:
    friend class ResultModel;

    struct NameBlock {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
        std::size_t used = 0;
    };
    char* nameRoom(std::size_t bytes);

    std::vector<ResultRow> rows_; // folder: an index into folders_
    std::vector<QByteArray> folders_;
    std::vector<std::uint32_t> folderHashes_; // FolderTable::HashOf of each folder
    std::vector<NameBlock> names_;
    std::vector<RowBlock> rowBlocks_;
};

} // namespace kes
