#pragma once
// Real folders and files in a temporary folder for the search tests, and a
// sink that keeps every hit as (folder, name, bytes, kind).
#include "search/mSearch.h"

#include "support/DepthFirstHits.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace kes::testing {

class TempTree {
public:
    TempTree() {
        std::string templ = (std::filesystem::temp_directory_path() / "kes-search-XXXXXX").string();
        root_ = mkdtemp(templ.data());
    }
    ~TempTree() { std::filesystem::remove_all(root_); }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& Root() const { return root_; }
    std::string Path(const std::string& rel) const { return root_ + "/" + rel; }

    void Folder(const std::string& rel) const { std::filesystem::create_directories(Path(rel)); }
    // A file of `bytes` bytes (sparse: the disk stays small).
    void File(const std::string& rel, std::uint64_t bytes = 0) const {
        const int fd = open(Path(rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) std::abort();
        if (bytes && ftruncate(fd, static_cast<off_t>(bytes)) != 0) std::abort();
        close(fd);
    }
    // Sets the modification and access times to `seconds` since 1970.
    void Times(const std::string& rel, std::time_t seconds) const {
        const timespec t[2] = {{seconds, 0}, {seconds, 0}};
        if (utimensat(AT_FDCWD, Path(rel).c_str(), t, AT_SYMLINK_NOFOLLOW) != 0) std::abort();
    }

private:
    std::string root_;
};

struct Row {
    std::string folder;
    std::string name;
    std::uint64_t bytes;
    bool isFolder;
    auto operator<=>(const Row&) const = default;
};

class CollectingSink : public mSearch::SearchSink {
public:
    void OnHits(std::vector<mSearch::FolderHits>&& batch) override {
        ++batches;
        if (allHitsCalls > 0) ++hitsAfterAllHits;
        for (const auto& folder : batch)
            for (const auto& hit : folder.hits)
                rows.push_back({folder.folder, std::string(folder.Name(hit)), hit.bytes,
                                hit.isFolder});
    }
    void OnProgress(const mSearch::SearchProgress& p) override { last = p; }
    void OnAllHits() override {
        ++allHitsCalls;
        rowsAtAllHits = rows.size();
    }

    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const Row& r : rows) names.insert(r.name);
        return names;
    }

    std::vector<Row> rows;
    int batches = 0;
    mSearch::SearchProgress last;
    int allHitsCalls = 0;
    int hitsAfterAllHits = 0;
    std::size_t rowsAtAllHits = 0;
};

// A suite whose tests share one generated tree (test::MakeRandomTree) of
// `Folders` folders made from `Seed`.
template <int Folders, unsigned Seed>
class GeneratedTreeSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tree_ = new TempTree;
        test::MakeRandomTree(tree_->Root(), Folders, Seed);
    }
    static void TearDownTestSuite() {
        delete tree_;
        tree_ = nullptr;
    }
    static inline TempTree* tree_ = nullptr;
};

} // namespace kes::testing
