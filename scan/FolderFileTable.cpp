#include "scan/FolderFileTable.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace kes {
namespace {

constexpr std::size_t kChunk = std::size_t(256) << 10;
// A block larger than this gets a chunk of its own, so that little of a
// shared chunk is left unused.
constexpr std::size_t kOwnChunk = kChunk / 8;
// The count. Blocks are read with memcpy only, so they need no alignment.
constexpr std::size_t kHeader = 4;

} // namespace

std::byte* FileArena::Allocate(std::size_t bytes) {
    bytes = std::max<std::size_t>(bytes, 1);
    std::lock_guard lock(mutex_);
    if (bytes > kOwnChunk) {
        // Kept before the shared chunk in use, which stays the last.
        auto own = std::make_unique_for_overwrite<std::byte[]>(bytes);
        std::byte* at = own.get();
        chunks_.insert(chunks_.end() - (chunks_.empty() ? 0 : 1), std::move(own));
        reserved_ += bytes;
        return at;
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
    std::vector<std::uint32_t> sorted(entries.size());
    std::iota(sorted.begin(), sorted.end(), 0u);
    std::erase_if(sorted, [&](std::uint32_t i) { return entries[i].bytes == 0; });
    std::stable_sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
        return entries[a].bytes > entries[b].bytes;
    });
    if (order) order->assign(entries.size(), kNotKept);
    if (sorted.empty()) return nullptr;

    const auto n = std::uint32_t(sorted.size());
    std::size_t names = 0;
    for (const std::uint32_t i : sorted)
        names += entries[i].name.size() + 1;
    std::byte* block = arena.Allocate(kHeader + 9 * std::size_t(n) + names);
    std::memcpy(block, &n, sizeof n);
    std::byte* bytes = block + kHeader;
    std::byte* groups = bytes + 8 * std::size_t(n);
    auto* name = reinterpret_cast<char*>(groups + n);
    for (std::uint32_t k = 0; k < n; ++k) {
        const Entry& e = entries[sorted[k]];
        std::memcpy(bytes + 8 * std::size_t(k), &e.bytes, 8);
        groups[k] = std::byte(GroupOfFileName(e.name));
        std::memcpy(name, e.name.data(), e.name.size());
        name += e.name.size();
        *name++ = '\0';
        if (order) (*order)[sorted[k]] = k;
    }
    return block;
}

std::uint32_t FileList::Size() const {
    std::uint32_t n = 0;
    if (block_) std::memcpy(&n, block_, sizeof n);
    return n;
}

std::uint64_t FileList::Bytes(std::uint32_t i) const {
    std::uint64_t b = 0;
    std::memcpy(&b, block_ + kHeader + 8 * std::size_t(i), 8);
    return b;
}

FileGroup FileList::Group(std::uint32_t i) const {
    return FileGroup(block_[kHeader + 8 * std::size_t(Size()) + i]);
}

std::string_view FileList::Name(std::uint32_t i) const {
    const std::uint32_t n = Size();
    const char* at = reinterpret_cast<const char*>(block_ + kHeader + 9 * std::size_t(n));
    for (std::uint32_t k = 0; k < i; ++k)
        at += std::strlen(at) + 1;
    return at;
}

void FileList::ClearBytes(std::uint32_t i) {
    const std::uint64_t zero = 0;
    std::memcpy(block_ + kHeader + 8 * std::size_t(i), &zero, 8);
}

std::size_t FolderFileTable::MemoryUsed() const {
    return arena_->MemoryUsed() + rows_.capacity() * sizeof(std::byte*);
}

} // namespace kes
