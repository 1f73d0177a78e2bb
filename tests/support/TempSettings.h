#pragma once
// Points the settings store (XDG_CONFIG_HOME) and the home folder (HOME, and
// with it the documents folder) at a fresh temporary folder for the life of
// the object, and restores both afterwards; no test sees or touches the real
// settings.
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <string>

namespace kes::test {

class TempSettings {
public:
    TempSettings() {
        save("XDG_CONFIG_HOME", savedConfig_);
        save("HOME", savedHome_);
        setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
        setenv("HOME", home().c_str(), 1);
    }
    ~TempSettings() {
        restore("XDG_CONFIG_HOME", savedConfig_);
        restore("HOME", savedHome_);
    }
    TempSettings(const TempSettings&) = delete;
    TempSettings& operator=(const TempSettings&) = delete;

    bool isValid() const { return dir_.isValid(); }
    std::string root() const { return dir_.path().toStdString(); }
    std::string configHome() const { return root() + "/config"; }
    std::string home() const { return root() + "/home"; }
    std::string storeFolder() const { return configHome() + "/kestrane-explorer"; }
    std::string hiveFile() const { return storeFolder() + "/HKEY_CURRENT_USER.reg"; }
    QString storeFile() const { return QString::fromStdString(hiveFile()); }

private:
    static void save(const char* name, std::optional<std::string>& slot) {
        if (const char* v = std::getenv(name)) slot = v;
    }
    static void restore(const char* name, const std::optional<std::string>& slot) {
        if (slot) setenv(name, slot->c_str(), 1);
        else unsetenv(name);
    }

    QTemporaryDir dir_;
    std::optional<std::string> savedConfig_;
    std::optional<std::string> savedHome_;
};

} // namespace kes::test
