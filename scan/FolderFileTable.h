#pragma once
// The files of every scanned folder, kept for the treemap: for each folder
// its files of more than 0 bytes, largest first, each with its bytes and its
// name (the type group follows from the name, found when a tile needs it).
// Kept compact: one block per folder, cut from large shared chunks; per file
// its size in 1 to 10 bytes (mostly 2 or 3), its name and a NUL; 8 bytes per
// folder and 8 for its place in the table. No Qt here.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

namespace kes {

// Hands out blocks from large chunks; safe to call from any thread. The
// blocks live as long as the arena.
class FileArena {
public:
    // `bytes` of room, not aligned; never null.
    std::byte* Allocate(std::size_t bytes);
    [[nodiscard]] std::size_t MemoryUsed() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    std::byte* at_ = nullptr;
    std::size_t left_ = 0;
    std::size_t reserved_ = 0;
};

// One folder's files, read from its block. A block holds the count and where
// the names start, then every file's size, then the names, each ended by a
// NUL. Cheap to copy; an empty list when there is no block.
class FileList {
public:
    // Reads the files one after the other, largest first.
    class Cursor {
    public:
        [[nodiscard]] std::uint32_t Index() const { return index_; }
        [[nodiscard]] bool AtEnd() const { return index_ >= count_; }
        // The size of file Index(); 0 at the end.
        [[nodiscard]] std::uint64_t Bytes() const { return bytes_; }
        // The name of file Index(); empty at the end.
        [[nodiscard]] std::string_view Name() const { return AtEnd() ? "" : name_; }
        void Next();

    private:
        friend class FileList;
        void Read();
        const std::byte* at_ = nullptr;
        const char* name_ = nullptr;
        std::uint32_t index_ = 0;
        std::uint32_t count_ = 0;
        std::uint32_t length_ = 0; // of the size at at_
        std::uint64_t bytes_ = 0;
    };

    struct Entry {
        std::uint64_t bytes = 0;
        std::string_view name;
    };
    FileList() = default;
    explicit FileList(std::byte* block) : block_(block) {}

    // Writes a block of `entries` (sorted here, largest first; equal sizes
    // keep their order) into the arena. Entries of 0 bytes are left out;
    // returns null when none is left. `order`, when given, receives for each
    // entry its place in the block, or kNotKept.
    static constexpr std::uint32_t kNotKept = 0xFFFFFFFFu;
    static std::byte* Write(FileArena& arena, std::span<const Entry> entries,
                            std::vector<std::uint32_t>* order = nullptr);

    [[nodiscard]] std::uint32_t Size() const;
    [[nodiscard]] Cursor Begin() const;
    // These walk the files before `i`: cheap for the first files, which are
    // the ones large enough to be labelled. Go through all with a Cursor.
    [[nodiscard]] std::uint64_t Bytes(std::uint32_t i) const;
    [[nodiscard]] std::string_view Name(std::uint32_t i) const;
    // A later link of a file counted elsewhere: it stays listed with 0 bytes.
    void ClearBytes(std::uint32_t i);
    // The same for the files at `ascending` indices, in one pass over the
    // sizes (a folder may hold thousands of later links).
    void ClearBytes(std::span<const std::uint32_t> ascending);

private:
    [[nodiscard]] Cursor At(std::uint32_t i) const;
    std::byte* block_ = nullptr;
};

// The file lists of a scan's folders, in the scan's row order.
class FolderFileTable {
public:
    FolderFileTable() : arena_(std::make_unique<FileArena>()) {}

    [[nodiscard]] FileArena& Arena() { return *arena_; }
    // The next row's block (null: no file of more than 0 bytes).
    void AddRow(std::byte* block) { rows_.push_back(block); }

    [[nodiscard]] std::size_t Rows() const { return rows_.size(); }
    // Row `row`'s files; empty past the last row.
    [[nodiscard]] FileList Files(std::size_t row) const {
        return row < rows_.size() ? FileList(rows_[row]) : FileList();
    }
    [[nodiscard]] std::size_t MemoryUsed() const;

private:
    std::unique_ptr<FileArena> arena_;
    std::vector<std::byte*> rows_;
};

} // namespace kes
