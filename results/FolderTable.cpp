/*
 * Keeps each folder's bytes once and hands out indexes that stay valid until clear. intern hashes
 * the text, or takes a hash made earlier, and find walks the slots from that hash to the slot
 * holding the same bytes or to the first empty one, which a new folder fills with its hash and its
 * index plus one. Slots keep the hash, so grow places them again without reading any text.
 */
#include "results/FolderTable.h"

#include <functional>

namespace kes {
namespace {

constexpr std::size_t kFirstSlots = 64;

std::string_view ViewOf(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

std::uint32_t FolderTable::HashOf(std::string_view folder) {
    const std::size_t h = std::hash<std::string_view>{}(folder);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

FolderTable::Slot& FolderTable::find(std::string_view folder, std::uint32_t hash) {
    // This runs on every look-up: the first makes 64 slots, and at 32 stored folders the next
    // doubles them to 128, so a probe always meets an empty slot.
    if ((texts_.size() + 1) * 2 > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.indexPlusOne == 0) return slot;
        if (slot.hash == hash && ViewOf(texts_[slot.indexPlusOne - 1]) == folder) return slot;
    }
}

std::uint32_t FolderTable::intern(std::string_view folder) {
    const std::uint32_t hash = HashOf(folder);
    Slot& slot = find(folder, hash);
    if (slot.indexPlusOne == 0) {
        texts_.emplace_back(folder.data(), static_cast<qsizetype>(folder.size()));
        slot = {hash, static_cast<std::uint32_t>(texts_.size())};
    }
    return slot.indexPlusOne - 1;
}

// The hash must be HashOf of these bytes, or the same folder can be stored twice.
std::uint32_t FolderTable::intern(QByteArray&& folder, std::uint32_t hash) {
    Slot& slot = find(ViewOf(folder), hash);
    if (slot.indexPlusOne == 0) {
        texts_.push_back(std::move(folder));
        slot = {hash, static_cast<std::uint32_t>(texts_.size())};
    }
    return slot.indexPlusOne - 1;
}

void FolderTable::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? kFirstSlots : old.size() * 2, Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.indexPlusOne == 0) continue;
        std::size_t i = s.hash & mask;
        while (slots_[i].indexPlusOne != 0)
            i = (i + 1) & mask;
        slots_[i] = s;
    }
}

void FolderTable::clear() {
    texts_.clear();
    texts_.shrink_to_fit();
    slots_.clear();
    slots_.shrink_to_fit();
}

std::size_t FolderTable::memoryUsed() const {
    std::size_t n = texts_.capacity() * sizeof(QByteArray) + slots_.capacity() * sizeof(Slot);
    for (const QByteArray& t : texts_)
        n += static_cast<std::size_t>(t.capacity());
    return n;
}

} // namespace kes
