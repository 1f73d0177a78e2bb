#include "common/mBrowseForFolders.h"

#include "common/FileDialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

// The chooser answers with text; a folder whose name is not valid UTF-8 is
// found again by its bytes.
TEST(FolderPathBytes, FindsTheFolderTheChooserMeant) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray root = QFile::encodeName(dir.path());
    const QByteArray bad = root + "/bad\xff\xfe";
    const QByteArray deep = bad + "/in\xe9r";
    const QByteArray twinA = root + "/twin\xff", twinB = root + "/twin\xfe";
    const QByteArray good = root + "/gr\xc3\xb6\xc3\x9f"
                                   "e";
    for (const QByteArray& folder : {bad, deep, twinA, twinB, good})
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);

    const struct {
        QByteArray folder;   // what the user picked
        QByteArray expected; // what the program walks
    } cases[] = {
        {bad, bad},
        {deep, deep},
        {good, good},
        {root, root},
        // Two names read alike: no guess, the text's own bytes (no such folder).
        {twinA, QFile::encodeName(QFile::decodeName(twinA))},
        // A folder that does not exist keeps the text's bytes.
        {root + "/gone\xff", QFile::encodeName(QFile::decodeName(root + "/gone\xff"))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mBrowseForFolders::FolderPathBytes(QFile::decodeName(c.folder)), c.expected)
            << c.folder.toStdString();
    std::error_code ec;
    std::filesystem::remove_all(root.toStdString(), ec);
}
