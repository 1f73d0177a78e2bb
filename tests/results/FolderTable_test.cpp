#include "results/FolderTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kes::FolderTable;

TEST(FolderTable, EachFolderOnceByItsExactBytesThroughGrowthAndClear) {
    // Folders that differ only a little, raw bytes, the empty folder, and
    // enough of them for the table to grow many times.
    std::vector<std::string> folders = {"/a", "/a/", "/ab", "/A", "", "/d\xff\xfeir", "/a\0b"};
    folders[6].assign("/a\0b", 4);
    for (int i = 0; i < 30000; ++i)
        folders.push_back("/t/" + std::to_string(i % 97) + "/" + std::to_string(i));

    FolderTable table;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < folders.size(); ++i)
            ASSERT_EQ(table.intern(folders[i]), i) << "pass " << pass << ", folder " << i;
        // Asked again, in another order: the same indexes, nothing added.
        for (std::size_t i = folders.size(); i-- > 0;)
            ASSERT_EQ(table.intern(folders[i]), i) << "again, folder " << i;
        ASSERT_EQ(table.size(), folders.size());
        for (std::size_t i = 0; i < folders.size(); ++i)
            ASSERT_EQ(table[std::uint32_t(i)].toStdString(), folders[i]) << "folder " << i;
        EXPECT_GT(table.memoryUsed(), folders.size() * sizeof(QByteArray));
        // Emptied, the next folder is the first again.
        table.clear();
        EXPECT_EQ(table.size(), 0u);
        EXPECT_EQ(table.memoryUsed(), 0u);
    }
}
