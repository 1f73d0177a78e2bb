#pragma once
// A fixture that points the settings store and the home folder at a fresh
// temporary folder, so that no test sees or touches the real settings.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace kes::test {

class TempSettings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        save("XDG_CONFIG_HOME", savedConfig_);
        save("HOME", savedHome_);
        setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
        setenv("HOME", home().c_str(), 1);
    }
    void TearDown() override {
        restore("XDG_CONFIG_HOME", savedConfig_);
        restore("HOME", savedHome_);
    }

    std::string root() const { return dir_.path().toStdString(); }
    std::string configHome() const { return root() + "/config"; }
    std::string home() const { return root() + "/home"; }
    std::string storeFolder() const { return configHome() + "/kestrane-explorer"; }
    std::string hiveFile() const { return storeFolder() + "/HKEY_CURRENT_USER.reg"; }

    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void WriteText(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

private:
    static void save(const char* name, std::optional<std::string>& slot) {
        if (const char* v = std::getenv(name)) slot = v;
    }
    static void restore(const char* name, const std::optional<std::string>& slot) {
        if (slot)
            setenv(name, slot->c_str(), 1);
        else
            unsetenv(name);
    }

    QTemporaryDir dir_;
    std::optional<std::string> savedConfig_;
    std::optional<std::string> savedHome_;
};

} // namespace kes::test
