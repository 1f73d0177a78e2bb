#include "common/mBrowseForFolders.h"

#include "common/FileDialogs.h"

#include <gtest/gtest.h>

using namespace kes;

namespace {

struct FolderScript {
    explicit FolderScript(QString answer)
        : previous(SetFolderHandler([this, answer](QWidget*, const FolderRequest& r) {
              asked.push_back(r);
              return answer;
          })) {}
    ~FolderScript() { SetFolderHandler(std::move(previous)); }
    std::vector<FolderRequest> asked;
    FolderHandler previous;
};

} // namespace

TEST(BrowseForFolder, ReturnsTheChoiceOrTheDefaultOnCancel) {
    for (bool newStyle : {false, true}) {
        {
            FolderScript script("/media/usb stick");
            EXPECT_EQ(mBrowseForFolders::BrowseForFolder(nullptr, "", newStyle), "/media/usb stick");
            ASSERT_EQ(script.asked.size(), 1u);
            EXPECT_EQ(script.asked[0].title, "Browse for location to search from");
        }
        {
            FolderScript cancel("");
            EXPECT_EQ(mBrowseForFolders::BrowseForFolder(nullptr, "/home/u/old", newStyle), "/home/u/old");
            ASSERT_EQ(cancel.asked.size(), 1u);
            EXPECT_EQ(cancel.asked[0].startFolder, "/home/u/old");
        }
    }
}
