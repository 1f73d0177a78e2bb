#pragma once
// The files met so far by device and inode, so that a file with several hard
// links adds its bytes once per walk.
#include <cstddef>
#include <cstdint>
#include <unordered_set>

namespace kes::platform {

class InodeSet {
public:
    // True the first time a (device, inode) pair is offered.
    bool FirstMeet(std::uint64_t dev, std::uint64_t ino) {
        return set_.insert(Key{dev, ino}).second;
    }

private:
    struct Key {
        std::uint64_t dev;
        std::uint64_t ino;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::uint64_t>{}(k.ino * 0x9E3779B97F4A7C15ull ^ k.dev);
        }
    };
    std::unordered_set<Key, Hash> set_;
};

} // namespace kes::platform
