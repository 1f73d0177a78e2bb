// The subtree totals the scan keeps for every folder: they must equal the
// own sizes and file counts of the folder and every folder below it, with a
// file of several hard links counted once, on a real tree with hard links,
// symbolic links and an unreadable folder; and the files the scan keeps for
// the treemap, which must add up to the same own sizes.
#include "TreeFixture.h"

#include <climits>
#include <cstdint>
#include <set>
#include <sstream>
#include <utility>

using kes::mSearchFolder::FolderRow;
using kes::mSearchFolder::FolderRowTable;
using kes::testing::RecordingSink;
using kes::testing::RunInChild;
using kes::testing::Scan;
using kes::testing::TempTree;

namespace {

bool IsWithin(const std::string& path, const std::string& folder) {
    if (path == folder) return true;
    const std::string prefix = folder == "/" ? folder : folder + "/";
    return path.rfind(prefix, 0) == 0;
}

std::string ParentPath(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The bytes of every entry that is not a folder below `root`, each file once
// however many links it has, and the number of entries, counted with lstat
// apart from the scan. Folders that cannot be read are left out.
std::pair<std::uint64_t, std::uint64_t> CountApart(const std::string& root) {
    namespace fs = std::filesystem;
    std::set<std::pair<dev_t, ino_t>> seen;
    std::uint64_t bytes = 0, files = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(
             root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        struct stat st {};
        if (lstat(it->path().c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        ++files;
        if (seen.insert({st.st_dev, st.st_ino}).second) bytes += std::uint64_t(st.st_size);
    }
    return {bytes, files};
}

// Every way the totals can be wrong, one line each; empty when they are right.
std::string TotalsFaults(const FolderRowTable& rows, const std::string& root) {
    std::ostringstream faults;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FolderRow& r = rows[i];
        std::uint64_t bytes = 0, files = 0;
        for (const FolderRow& below : rows) {
            if (!IsWithin(below.Path, r.Path)) continue;
            bytes += below.Bytes;
            files += below.Files;
        }
        if (r.TotalBytes != bytes || r.TotalFiles != files)
            faults << r.Path << ": total " << r.TotalBytes << "/" << r.TotalFiles << ", own sizes below give "
                   << bytes << "/" << files << "\n";
        if (i == 0) {
            if (r.Parent != FolderRow::kNoParent) faults << "the root has a parent\n";
        } else if (r.Parent >= i || rows[r.Parent].Path != ParentPath(r.Path)) {
            faults << r.Path << ": wrong parent row " << r.Parent << "\n";
        }
    }
    const auto [bytes, files] = CountApart(root);
    if (rows.empty() || rows[0].TotalBytes != bytes || rows[0].TotalFiles != files)
        faults << "root total " << (rows.empty() ? 0 : rows[0].TotalBytes) << "/"
               << (rows.empty() ? 0 : rows[0].TotalFiles) << ", counted apart " << bytes << "/"
               << files << "\n";
    return faults.str();
}

// A tree with a file linked from two folders and twice in one, links to a
// folder and a file, and a folder `locked` that only its owner may read.
void BuildTree(const TempTree& t) {
    t.Dir("photos/2023/summer");
    t.Dir("photos/2024");
    t.Dir("music/live");
    t.Dir("empty");
    t.Dir("locked/inner");
    t.File("top.txt", 100);
    t.File("photos/a.jpg", 3000);
    t.File("photos/2023/summer/b.jpg", 70000);
    t.File("photos/2024/c.jpg", 5);
    t.File("music/song.mp3", 400000);
    t.File("music/live/take.flac", 12345);
    t.HardLink("music/song.mp3", "photos/2024/song-link.mp3");
    t.HardLink("music/song.mp3", "music/live/song-again.mp3");
    t.HardLink("photos/a.jpg", "photos/a-copy.jpg");
    t.Symlink("../music", "photos/music-link");
    t.Symlink("top.txt", "top-link.txt");
    t.File("locked/secret.bin", 900);
    t.File("locked/inner/deeper.bin", 800);
    chmod(t.Path("locked").c_str(), 0700);
}

TEST(SubtreeTotals, EqualTheOwnSizesBelowEachFolder) {
    TempTree t;
    BuildTree(t);
    for (unsigned threads : {1u, 2u}) {
        SCOPED_TRACE(threads);
        RecordingSink sink;
        const auto state = Scan(t.Root(), sink, threads);
        EXPECT_EQ(TotalsFaults(sink.rows, t.Root()), "");
        // The root's totals are the summary's; the link to a folder is a
        // file and is not followed.
        ASSERT_FALSE(sink.rows.empty());
        EXPECT_EQ(sink.rows[0].TotalBytes, state.TotalBytes);
        EXPECT_EQ(sink.rows[0].TotalFiles, state.FileCount);
        for (const FolderRow& r : sink.rows)
            EXPECT_EQ(r.Path.find("music-link"), std::string::npos) << r.Path;
    }
}

TEST(SubtreeTotals, HardLinkedFileCountsOnceInTheWholeTree) {
    TempTree t;
    t.Dir("a");
    t.Dir("b/c");
    t.File("a/big.bin", 1 << 20);
    t.HardLink("a/big.bin", "b/c/big-link.bin");
    t.HardLink("a/big.bin", "b/big-link2.bin");
    RecordingSink sink;
    Scan(t.Root(), sink);
    ASSERT_EQ(sink.rows.size(), 4u);
    EXPECT_EQ(sink.rows[0].TotalBytes, std::uint64_t(1 << 20)); // not three times
    EXPECT_EQ(sink.rows[0].TotalFiles, 3u);                      // every link is a file
    EXPECT_EQ(TotalsFaults(sink.rows, t.Root()), "");
}

TEST(SubtreeTotals, UnreadableFolderAddsNothingAsAnotherUser) {
    TempTree t;
    BuildTree(t);
    const auto r = RunInChild([&](std::string& out) {
        if (setgid(65534) != 0 || setuid(65534) != 0) return false;
        RecordingSink sink;
        Scan(t.Root(), sink);
        out = TotalsFaults(sink.rows, t.Root());
        for (const FolderRow& row : sink.rows)
            if (row.Path == t.Path("locked"))
                out += "locked=" + std::to_string(row.TotalBytes) + "/" +
                       std::to_string(row.TotalFiles) + "\n";
        return true;
    });
    if (r.exitCode == 77) GTEST_SKIP() << "cannot switch to user 65534";
    ASSERT_EQ(r.exitCode, 0);
    // The locked folder has a row of its own, with nothing in it or below.
    EXPECT_EQ(r.output, "locked=0/0\n");
}

// Every way the kept files can be wrong, one line each: a folder's files
// must add up to its own bytes, largest first, each a real entry of the
// folder with its size and type, and a file of several links must be listed
// with its bytes once in the whole tree.
std::string KeptFilesFaults(const FolderRowTable& rows, const kes::FolderFileTable& table) {
    std::ostringstream faults;
    if (table.Rows() != rows.size())
        faults << table.Rows() << " file lists for " << rows.size() << " rows\n";
    std::set<std::pair<dev_t, ino_t>> counted;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const kes::FileList files = table.Files(i);
        std::uint64_t sum = 0, last = UINT64_MAX;
        for (std::uint32_t k = 0; k < files.Size(); ++k) {
            const std::string name(files.Name(k));
            const std::uint64_t bytes = files.Bytes(k);
            struct stat st {};
            if (lstat((rows[i].Path + "/" + name).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
                faults << rows[i].Path << ": no file " << name << "\n";
                continue;
            }
            if (bytes == 0) { // a later link of a file listed elsewhere
                if (st.st_nlink < 2) faults << rows[i].Path << "/" << name << ": 0 bytes\n";
                continue;
            }
            if (bytes != std::uint64_t(st.st_size))
                faults << rows[i].Path << "/" << name << ": " << bytes << " bytes\n";
            if (bytes > last) faults << rows[i].Path << ": not largest first at " << name << "\n";
            if (!counted.insert({st.st_dev, st.st_ino}).second)
                faults << rows[i].Path << "/" << name << ": a file's bytes listed twice\n";
            last = bytes;
            sum += bytes;
        }
        if (sum != rows[i].Bytes)
            faults << rows[i].Path << ": files add up to " << sum << ", the folder has "
                   << rows[i].Bytes << "\n";
    }
    return faults.str();
}

TEST(SubtreeTotals, KeptFilesAddUpToEachFolderAndCountHardLinksOnce) {
    TempTree t;
    BuildTree(t);
    t.File("photos/empty.txt", 0);
    t.File("photos/same-a.png", 3000); // as large as a.jpg
    for (unsigned threads : {1u, 2u}) {
        SCOPED_TRACE(threads);
        RecordingSink sink;
        Scan(t.Root(), sink, threads, true);
        ASSERT_TRUE(sink.files.has_value());
        EXPECT_EQ(KeptFilesFaults(sink.rows, *sink.files), "");
        // Empty files and folders give no entry; every file shown is named.
        for (std::size_t i = 0; i < sink.rows.size(); ++i) {
            const kes::FileList files = sink.files->Files(i);
            if (sink.rows[i].Path == t.Path("empty")) {
                EXPECT_EQ(files.Size(), 0u);
            }
            for (std::uint32_t k = 0; k < files.Size(); ++k)
                EXPECT_NE(files.Name(k), "empty.txt");
        }
    }
    // Unless asked for, the scan keeps no files.
    RecordingSink plain;
    Scan(t.Root(), plain);
    EXPECT_FALSE(plain.files.has_value());
}

TEST(SubtreeTotals, KeptFilesLeaveOutWhatAnotherUserCannotRead) {
    TempTree t;
    BuildTree(t);
    const auto r = RunInChild([&](std::string& out) {
        if (setgid(65534) != 0 || setuid(65534) != 0) return false;
        RecordingSink sink;
        Scan(t.Root(), sink, 0, true);
        if (!sink.files) return false;
        out = KeptFilesFaults(sink.rows, *sink.files);
        for (std::size_t i = 0; i < sink.rows.size(); ++i)
            if (sink.rows[i].Path.rfind(t.Path("locked"), 0) == 0)
                out += sink.rows[i].Path.substr(t.Root().size()) + "=" +
                       std::to_string(sink.files->Files(i).Size()) + "\n";
        return true;
    });
    if (r.exitCode == 77) GTEST_SKIP() << "cannot switch to user 65534";
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "/locked=0\n");
}

TEST(SubtreeTotals, LargestFileGivesTheFolderItsTypeGroup) {
    TempTree t;
    t.Dir("pics");
    t.File("pics/small.txt", 10);
    t.File("pics/PHOTO.JPG", 5000);
    t.Dir("none");
    RecordingSink sink;
    Scan(t.Root(), sink);
    for (const FolderRow& r : sink.rows) {
        if (r.Path == t.Path("pics")) {
            EXPECT_EQ(r.LargestFileGroup, kes::FileGroup::Images);
        } else {
            EXPECT_EQ(r.LargestFileGroup, kes::FileGroup::None) << r.Path;
        }
    }
}

} // namespace
