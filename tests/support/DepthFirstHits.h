#pragma once
// A generated tree of a few hundred folders, and what a search of it must
// list, found by an independent walk: one thread, opendir/readdir in the
// order the directory returns, lstat for the kind. A folder's files come
// first, then its subfolder entries, each followed by what lies below it.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace kes::test {

struct ListedHit {
    std::string folder; // no trailing "/"
    std::string name;
    std::uint64_t bytes = 0; // 0 for a folder
    bool isFolder = false;
    bool operator==(const ListedHit&) const = default;
};

struct ListingRules {
    std::string pattern = "*.*"; // "*.*" and "*" match every name
    bool files = true;
    bool folders = false;
    bool subfolders = true;
};

inline bool NameMatches(const std::string& pattern, const std::string& name) {
    if (pattern == "*.*" || pattern == "*") return true;
    return fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

inline void ListDepthFirst(const std::string& folder, const ListingRules& rules,
                           std::vector<ListedHit>& out) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    struct Entry {
        std::string name;
        bool isFolder;
        std::uint64_t bytes;
    };
    std::vector<Entry> entries;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        entries.push_back({name, S_ISDIR(st.st_mode), static_cast<std::uint64_t>(st.st_size)});
    }
    closedir(dir);
    for (const Entry& e : entries)
        if (!e.isFolder && rules.files && NameMatches(rules.pattern, e.name))
            out.push_back({folder, e.name, e.bytes, false});
    for (const Entry& e : entries) {
        if (!e.isFolder) continue;
        if (rules.folders && NameMatches(rules.pattern, e.name))
            out.push_back({folder, e.name, 0, true});
        if (rules.subfolders) ListDepthFirst(folder + "/" + e.name, rules, out);
    }
}

// What a search of `root` lists (`root` without a trailing "/").
inline std::vector<ListedHit> DepthFirstHits(const std::string& root, const ListingRules& rules) {
    std::vector<ListedHit> out;
    ListDepthFirst(root, rules, out);
    return out;
}

// `folders` folders below `root` (which must exist), each put under a folder
// chosen at random among those made before, so the tree is both deep and
// wide; every folder holds a few files of mixed names and sizes. The same
// seed makes the same tree.
inline void MakeRandomTree(const std::string& root, int folders, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::vector<std::string> made{root};
    const char* const endings[] = {".txt", ".TXT", ".dat", "", ".txt.bak"};
    auto makeFiles = [&](const std::string& folder, int index) {
        const int files = static_cast<int>(random() % 6);
        for (int f = 0; f < files; ++f) {
            const std::string name = "f" + std::to_string(index) + "_" + std::to_string(f) +
                                     endings[random() % std::size(endings)];
            const int fd = open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) std::abort();
            if (ftruncate(fd, static_cast<off_t>(random() % 5000)) != 0) std::abort();
            close(fd);
        }
    };
    makeFiles(root, 0);
    for (int i = 1; i <= folders; ++i) {
        const std::string& parent = made[random() % made.size()];
        const std::string folder = parent + "/d" + std::to_string(i) + (i % 7 == 0 ? ".txt" : "");
        if (mkdir(folder.c_str(), 0755) != 0) std::abort();
        made.push_back(folder);
        makeFiles(folder, i);
    }
}

// Whether `part` is `whole` with some items left out, the rest in order (a
// cancelled search keeps what it read, never out of order).
template <typename List>
bool InOrderWithin(const List& part, const List& whole) {
    decltype(whole.size()) w = 0;
    for (const auto& item : part) {
        while (w < whole.size() && !(whole[w] == item))
            ++w;
        if (w == whole.size()) return false;
        ++w;
    }
    return true;
}

} // namespace kes::test
