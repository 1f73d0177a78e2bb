/*
 * SetUp creates one TempSettings per test and ends the test early when it is not valid. TearDown
 * destroys it, and every path getter reads it, so they may only be called between the two.
 */
#pragma once
// A GoogleTest fixture around support/TempSettings.h: every test of the
// settings store runs against a fresh temporary settings folder and home.
#include "support/TempSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace kes::test {

class TempSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_.emplace();
        ASSERT_TRUE(env_->isValid());
    }
    void TearDown() override { env_.reset(); }

    std::string root() const { return env_->root(); }
    std::string configHome() const { return env_->configHome(); }
    std::string home() const { return env_->home(); }
    std::string storeFolder() const { return env_->storeFolder(); }
    std::string hiveFile() const { return env_->hiveFile(); }

    // Reads the file as raw bytes; a file that cannot be opened yields an empty string.
    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Creates or truncates the file; a failure to open it goes unreported.
    static void WriteText(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

private:
    std::optional<TempSettings> env_;
};

} // namespace kes::test
