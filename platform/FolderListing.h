#pragma once
// The entries of one open directory, read in one go with the raw OS call and
// kept as raw byte names (never converted). The stat of an entry is fetched
// on first request, relative to the directory descriptor, and kept: a caller
// that only needs names pays for no stat, one that needs sizes pays once.
// A listing is reused from folder to folder so that a walk does not allocate
// per entry.
#include "platform/EntryStat.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kes::platform {

class FolderListing {
public:
    FolderListing() = default;
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    // Reads every entry of the open directory `dirFd` but "." and "..", in the
    // order the file system returns them. The descriptor stays owned by the
    // caller and must stay open while entries are stat'ed. False on a read
    // error (the entries read so far are kept).
    bool Read(int dirFd);

    [[nodiscard]] std::size_t Size() const { return slots_.size(); }
    [[nodiscard]] std::string_view Name(std::size_t i) const {
        return {names_.data() + slots_[i].offset, slots_[i].length};
    }
    [[nodiscard]] const char* CName(std::size_t i) const {
        return names_.data() + slots_[i].offset;
    }

    // The entry's kind; from the directory entry where the file system tells
    // it, else from its stat. An entry that cannot be stat'ed reads as Other.
    [[nodiscard]] EntryKind Kind(std::size_t i);
    // The entry's stat, or nullptr when it cannot be stat'ed (it vanished,
    // or permission).
    [[nodiscard]] const EntryStat* Stat(std::size_t i);
    // True when the entry is there but its stat was refused (the folder may
    // be listed but not searched). Only meaningful after Stat(i).
    [[nodiscard]] bool StatDenied(std::size_t i) const {
        return slots_[i].state == StatState::Denied;
    }
    // Fetches the stats of entries [begin, end) ahead of use. Several threads
    // may fetch disjoint ranges of one listing at once.
    void FetchStats(std::size_t begin, std::size_t end);
    // Gives back the room of a very large folder's entries, so that a walk's
    // workers do not each keep the largest folder they met.
    void ReleaseLargeRoom();

private:
    enum class StatState : unsigned char { NotFetched, Fetched, Failed, Denied };
    struct Slot {
        std::uint32_t offset;
        std::uint32_t length;
        unsigned char dtype;
        StatState state;
    };

    int fd_ = -1;
    std::vector<char> names_; // NUL-terminated names, back to back
    std::vector<Slot> slots_;
    // The stats beside the slots, one each, sized once the folder is read:
    // a huge folder's listing then never holds its stats twice while growing.
    std::vector<EntryStat> stats_;
    std::vector<char> buffer_; // getdents64 buffer
};

} // namespace kes::platform
