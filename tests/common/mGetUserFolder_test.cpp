/*
 * Checks where the user's documents folder is found by pointing HOME and XDG_CONFIG_HOME into a
 * temporary folder. The fixture saves the old values in SetUp and restores them in TearDown.
 */
#include "common/mGetUserFolder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

using namespace kes::mGetUserFolder;

namespace {

// Points HOME and XDG_CONFIG_HOME at a temporary folder for one test.
class DocumentsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // An unset variable stays nullopt, so TearDown unsets it again rather than setting it to
        // empty text.
        for (int i = 0; i < 2; ++i)
            if (const char* v = std::getenv(kVars[i])) saved_[i] = v;
        // Neither folder is created here; the default answer does not need it to exist.
        home_ = dir_.path().toStdString() + "/home";
        config_ = dir_.path().toStdString() + "/config";
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    }
    void TearDown() override {
        for (int i = 0; i < 2; ++i) {
            if (saved_[i])
                setenv(kVars[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kVars[i]);
        }
    }

    static constexpr const char* kVars[2] = {"HOME", "XDG_CONFIG_HOME"};
    QTemporaryDir dir_;
    std::optional<std::string> saved_[2];
    std::string home_;
    std::string config_;
};

} // namespace

TEST_F(DocumentsFolder, IsTheUsersDocumentsFolder) {
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL), home_ + "/Documents");

    // The desktop's own setting of the folder wins; no separator at the end.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(config_)));
    // The entry uses $HOME, which the result must expand to home_.
    std::ofstream(config_ + "/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers/\"\n";
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL), home_ + "/Papers");
}

TEST_F(DocumentsFolder, OtherFoldersAreUnknown) {
    EXPECT_EQ(GetSpecialFolderPath(0), "");
    EXPECT_EQ(GetSpecialFolderPath(-1), "");
}
