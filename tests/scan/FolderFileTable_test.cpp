// The per-folder file lists the treemap reads: a list keeps its files of
// more than 0 bytes largest first with their names and types, whatever bytes
// the names hold, and lists written from several threads at once into one
// arena stay whole.
#include "scan/FileTypeGroup.h"
#include "scan/FolderFileTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using kes::FileArena;
using kes::FileGroup;
using kes::FileList;

namespace {

TEST(FolderFileList, KeepsFilesLargestFirstWithNamesAndTypes) {
    const std::string longName(255, 'n');
    const std::vector<FileList::Entry> entries = {
        {10, "small.txt"},  {0, "empty.jpg"},     {5000, "photo.JPG"},
        {10, "tie.mp3"},    {70, "new\nline.c"},  {5000, "second of a tie.zip"},
        {1, longName},      {3, "bad\xff\xfe.bin"},
    };
    FileArena arena;
    std::vector<std::uint32_t> order;
    const FileList files(FileList::Write(arena, entries, &order));
    struct Want {
        std::uint64_t bytes;
        std::string name;
        FileGroup group;
    };
    const Want want[] = {
        {5000, "photo.JPG", FileGroup::Images}, {5000, "second of a tie.zip", FileGroup::Archives},
        {70, "new\nline.c", FileGroup::Code},   {10, "small.txt", FileGroup::Documents},
        {10, "tie.mp3", FileGroup::Audio},      {3, "bad\xff\xfe.bin", FileGroup::Programs},
        {1, longName, FileGroup::Other},
    };
    ASSERT_EQ(files.Size(), std::size(want));
    for (std::uint32_t k = 0; k < files.Size(); ++k) {
        EXPECT_EQ(files.Bytes(k), want[k].bytes) << k;
        EXPECT_EQ(files.Name(k), want[k].name) << k;
        EXPECT_EQ(kes::GroupOfFileName(files.Name(k)), want[k].group) << k; // the type it shows
    }
    // Each entry's place in the list; the empty file has none.
    ASSERT_EQ(order.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].bytes == 0) {
            EXPECT_EQ(order[i], FileList::kNotKept);
            continue;
        }
        EXPECT_EQ(files.Name(order[i]), entries[i].name) << i;
    }

    FileList(FileList::Write(arena, entries)).ClearBytes(0);
    EXPECT_EQ(files.Bytes(0), 5000u) << "clearing one list changed another";

    const std::vector<FileList::Entry> empties = {{0, "a"}, {0, "b"}};
    EXPECT_EQ(FileList::Write(arena, empties, &order), nullptr);
    EXPECT_EQ(order, std::vector<std::uint32_t>(2, FileList::kNotKept));
    EXPECT_EQ(FileList().Size(), 0u);
}

TEST(FolderFileList, SizesOfEveryLengthReadBackAndALaterLinkClearsInPlace) {
    // Sizes at the edges of 1, 2 ... 10 bytes, read one by one and in turn.
    std::vector<std::uint64_t> sizes;
    for (unsigned bits = 7; bits < 64; bits += 7) {
        sizes.push_back((std::uint64_t(1) << bits) - 1);
        sizes.push_back(std::uint64_t(1) << bits);
    }
    sizes.push_back(UINT64_MAX);
    sizes.push_back(1);
    std::vector<std::string> names;
    for (std::size_t k = 0; k < sizes.size(); ++k) names.push_back("s" + std::to_string(k));
    std::vector<FileList::Entry> entries;
    for (std::size_t k = 0; k < sizes.size(); ++k) entries.push_back({sizes[k], names[k]});
    FileArena arena;
    std::vector<std::uint32_t> order;
    FileList files(FileList::Write(arena, entries, &order));
    std::vector<std::uint64_t> want = sizes;
    std::sort(want.rbegin(), want.rend());
    ASSERT_EQ(files.Size(), want.size());
    std::uint32_t k = 0;
    for (FileList::Cursor c = files.Begin(); !c.AtEnd(); c.Next(), ++k) {
        ASSERT_EQ(c.Index(), k);
        EXPECT_EQ(c.Bytes(), want[k]) << k;
        EXPECT_EQ(files.Bytes(k), want[k]) << k;
        EXPECT_EQ(c.Name(), files.Name(k)) << k;
    }
    EXPECT_EQ(k, want.size());

    // Clearing a size of 10 bytes and one of 4 leaves the others as they were.
    const std::uint32_t wide = order[sizes.size() - 2];  // UINT64_MAX
    const std::uint32_t middle = order[6];               // 2^28 - 1
    files.ClearBytes(wide);
    files.ClearBytes(middle);
    for (std::uint32_t i = 0; i < files.Size(); ++i)
        EXPECT_EQ(files.Bytes(i), i == wide || i == middle ? 0 : want[i]) << i;
    EXPECT_EQ(files.Name(middle), "s6");
    EXPECT_EQ(files.Name(files.Size() - 1), names.back());

    // Several at once, in one pass: neighbours, sizes of other lengths, the
    // last file, and an index past the end (ignored).
    const std::vector<std::uint32_t> many = {0, 1, 2, 9, 10, std::uint32_t(files.Size() - 1),
                                             files.Size() + 5};
    files.ClearBytes(many);
    for (std::uint32_t i = 0; i < files.Size(); ++i) {
        const bool cleared = i == wide || i == middle || std::ranges::count(many, i) > 0;
        EXPECT_EQ(files.Bytes(i), cleared ? 0 : want[i]) << i;
    }
    EXPECT_EQ(files.Name(files.Size() - 1), names.back());
}

TEST(FolderFileList, ListsWrittenFromTwoThreadsStayWhole) {
    // Lists of 1 to 20,000 files: the large ones get blocks of their own,
    // the small ones share chunks, and the threads take blocks in turn.
    FileArena arena;
    constexpr int kLists = 400;
    std::vector<std::byte*> blocks(2 * kLists);
    const auto entriesOf = [](int list) {
        std::vector<FileList::Entry> e;
        static thread_local std::vector<std::string> names;
        const int n = list % 97 == 0 ? 20'000 : 1 + list % 13;
        names.resize(std::size_t(n));
        for (int k = 0; k < n; ++k) {
            names[std::size_t(k)] = "f" + std::to_string(list) + "-" + std::to_string(k) + ".txt";
            e.push_back({std::uint64_t(n - k) * 1000 + std::uint64_t(list), names[std::size_t(k)]});
        }
        return std::pair(e, n);
    };
    const auto write = [&](int first) {
        for (int list = first; list < 2 * kLists; list += 2) {
            const auto [entries, n] = entriesOf(list);
            blocks[std::size_t(list)] = FileList::Write(arena, entries);
        }
    };
    std::thread other(write, 1);
    write(0);
    other.join();
    for (int list = 0; list < 2 * kLists; ++list) {
        const auto [entries, n] = entriesOf(list);
        const FileList files(blocks[std::size_t(list)]);
        ASSERT_EQ(files.Size(), std::uint32_t(n)) << list;
        for (std::uint32_t k = 0; k < files.Size(); k += 1 + files.Size() / 50) {
            ASSERT_EQ(files.Bytes(k), entries[k].bytes) << list << " " << k;
            ASSERT_EQ(files.Name(k), entries[k].name) << list << " " << k;
        }
        ASSERT_EQ(files.Name(files.Size() - 1), entries.back().name) << list;
    }
    EXPECT_GT(arena.MemoryUsed(), 0u);
}

} // namespace
