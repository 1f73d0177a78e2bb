#include "scan/FolderFileTable.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kes {
namespace {

constexpr std::size_t kChunk = std::size_t(256) << 10;
// A block larger than this gets a chunk of its own, so that little of a
// shared chunk is left unused.
constexpr std::size_t kOwnChunk = kChunk / 8;
// The count and where the names start. Blocks are read with memcpy only, so
// they need no alignment.
constexpr std::size_t kHeader = 8;
// The sorting room a thread keeps from one folder to the next, in files.
constexpr std::size_t kRoomKept = std::size_t(1) << 16;

// A size takes 7 bits a byte, the low bits first; a set top bit means more
// follow. Most sizes take 2 or 3 bytes.
std::size_t VarLength(std::uint64_t v) {
    std::size_t n = 1;
    for (; v >= 0x80; v >>= 7)
        ++n;
    return n;
}

// Writes `v` in exactly `length` bytes (at least VarLength(v)); returns the
// byte after.
std::byte* PutVar(std::byte* at, std::uint64_t v, std::size_t length) {
    for (std::size_t k = 0; k + 1 < length; ++k, v >>= 7)
        *at++ = std::byte((v & 0x7F) | 0x80);
    *at++ = std::byte(v & 0x7F);
    return at;
}

} // namespace

std::byte* FileArena::Allocate(std::size_t bytes) {
    bytes = std::max<std::size_t>(bytes, 1);
    std::lock_guard lock(mutex_);
    if (bytes > kOwnChunk) { // the shared chunk in use stays in use
        chunks_.push_back(std::make_unique_for_overwrite<std::byte[]>(bytes));
        reserved_ += bytes;
        return chunks_.back().get();
    }
    if (bytes > left_) {
        chunks_.push_back(std::make_unique_for_overwrite<std::byte[]>(kChunk));
        at_ = chunks_.back().get();
        left_ = kChunk;
        reserved_ += kChunk;
    }
    std::byte* at = at_;
    at_ += bytes;
    left_ -= bytes;
    return at;
}

std::size_t FileArena::MemoryUsed() const {
    std::lock_guard lock(mutex_);
    return reserved_ + chunks_.capacity() * sizeof(chunks_[0]);
}

std::byte* FileList::Write(FileArena& arena, std::span<const Entry> entries,
                           std::vector<std::uint32_t>* order) {
    // Each size beside its entry, sorted without looking the sizes up; the
    // room stays with the walk's thread for its next folder.
    thread_local std::vector<std::pair<std::uint64_t, std::uint32_t>> bySize;
    if (bySize.capacity() > kRoomKept) bySize = {}; // what a huge folder took goes back
    bySize.clear();
    for (std::uint32_t i = 0; i < entries.size(); ++i)
        if (entries[i].bytes > 0) bySize.emplace_back(entries[i].bytes, i);
    // Largest first, equal sizes in listing order.
    std::sort(bySize.begin(), bySize.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    if (order) order->assign(entries.size(), kNotKept);
    if (bySize.empty()) return nullptr;

    const auto n = std::uint32_t(bySize.size());
    std::size_t sizes = 0, names = 0;
    for (const auto& [bytes, i] : bySize) {
        sizes += VarLength(bytes);
        names += entries[i].name.size() + 1;
    }
    const auto namesAt = std::uint32_t(kHeader + sizes);
    std::byte* block = arena.Allocate(namesAt + names);
    std::memcpy(block, &n, 4);
    std::memcpy(block + 4, &namesAt, 4);
    std::byte* size = block + kHeader;
    auto* name = reinterpret_cast<char*>(block + namesAt);
    for (std::uint32_t k = 0; k < n; ++k) {
        const auto [bytes, i] = bySize[k];
        const Entry& e = entries[i];
        size = PutVar(size, bytes, VarLength(bytes));
        std::memcpy(name, e.name.data(), e.name.size());
        name += e.name.size();
        *name++ = '\0';
        if (order) (*order)[i] = k;
    }
    return block;
}

std::uint32_t FileList::Size() const {
    std::uint32_t n = 0;
    if (block_) std::memcpy(&n, block_, 4);
    return n;
}

FileList::Cursor FileList::Begin() const {
    Cursor c;
    c.count_ = Size();
    if (c.count_ > 0) {
        std::uint32_t namesAt = 0;
        std::memcpy(&namesAt, block_ + 4, 4);
        c.at_ = block_ + kHeader;
        c.name_ = reinterpret_cast<const char*>(block_ + namesAt);
        c.Read();
    }
    return c;
}

void FileList::Cursor::Read() {
    bytes_ = 0;
    if (index_ >= count_) return;
    length_ = 0;
    for (unsigned shift = 0;; shift += 7) {
        const auto b = std::uint8_t(at_[length_++]);
        bytes_ |= std::uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
}

void FileList::Cursor::Next() {
    if (index_ >= count_) return;
    at_ += length_;
    name_ += std::strlen(name_) + 1;
    ++index_;
    Read();
}

std::uint64_t FileList::Bytes(std::uint32_t i) const { return At(i).Bytes(); }

FileList::Cursor FileList::At(std::uint32_t i) const {
    Cursor c = Begin();
    while (c.Index() < i && !c.AtEnd())
        c.Next();
    return c;
}

std::string_view FileList::Name(std::uint32_t i) const {
    std::uint32_t namesAt = 0;
    std::memcpy(&namesAt, block_ + 4, 4);
    const char* at = reinterpret_cast<const char*>(block_ + namesAt);
    for (std::uint32_t k = 0; k < i; ++k)
        at += std::strlen(at) + 1;
    return at;
}

void FileList::ClearBytes(std::uint32_t i) { ClearBytes(std::span(&i, 1)); }

void FileList::ClearBytes(std::span<const std::uint32_t> ascending) {
    // Written as 0 in as many bytes as the size took, so nothing moves and
    // the cursor goes on past it.
    Cursor c = Begin();
    for (const std::uint32_t i : ascending) {
        while (c.Index() < i && !c.AtEnd())
            c.Next();
        if (c.AtEnd()) return;
        PutVar(block_ + (c.at_ - block_), 0, c.length_);
    }
}

std::size_t FolderFileTable::MemoryUsed() const {
    return arena_->MemoryUsed() + rows_.capacity() * sizeof(std::byte*);
}

} // namespace kes
