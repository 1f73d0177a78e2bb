#pragma once
// Points the settings store at a fresh temporary folder for the life of the
// object (XDG_CONFIG_HOME), and restores the previous location afterwards.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace kes::test {

class TempSettings {
public:
    TempSettings() : previous_(qgetenv("XDG_CONFIG_HOME")), hadPrevious_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
    }
    ~TempSettings() {
        if (hadPrevious_) qputenv("XDG_CONFIG_HOME", previous_);
        else qunsetenv("XDG_CONFIG_HOME");
    }
    TempSettings(const TempSettings&) = delete;
    TempSettings& operator=(const TempSettings&) = delete;

    QString configHome() const { return dir_.path(); }
    QString storeFile() const { return dir_.path() + "/kestrane-explorer/HKEY_CURRENT_USER.reg"; }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_;
};

} // namespace kes::test
