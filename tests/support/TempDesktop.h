#pragma once
// A desktop of its own for a test: the XDG data and configuration folders
// (XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CONFIG_DIRS) point at a fresh temporary
// folder for the life of the object, with one application, "viewer.desktop",
// that declares text/plain and is its default in a mimeapps.list. The
// system's MIME database stays visible (a link to /usr/share/mime), its
// applications do not. XDG_CONFIG_HOME is left to TempSettings, which every
// user of this fixture also creates, so the user's own mimeapps.list is out
// of sight as well. Nothing here is ever started: tests replace the desktop
// opener and the program starter.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace kes::test {

class TempDesktop {
public:
    TempDesktop() {
        for (const char* name :
             {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP"})
            if (const char* v = std::getenv(name))
                saved_[name] = v;
            else
                saved_[name] = std::nullopt;
        ok_ = dir_.isValid() && QDir().mkpath(path("share")) &&
              QDir().mkpath(path("user/applications")) &&
              QDir().mkpath(path("share/applications")) && QDir().mkpath(path("xdg"));
        ok_ = ok_ && QFile::link("/usr/share/mime", path("share/mime"));
        setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
        setenv("XDG_DATA_DIRS", (root() + "/share").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", configDir().c_str(), 1);
        unsetenv("XDG_CURRENT_DESKTOP");
        writeApp("viewer.desktop", "Viewer", "text/plain;");
        writeDefaults("text/plain=viewer.desktop\n");
    }
    ~TempDesktop() {
        for (const auto& [name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }
    TempDesktop(const TempDesktop&) = delete;
    TempDesktop& operator=(const TempDesktop&) = delete;

    bool ok() const { return ok_; }
    std::string root() const { return dir_.path().toStdString(); }
    std::string dataHome() const { return root() + "/user"; }
    std::string configDir() const { return root() + "/xdg"; }

    // A desktop entry in the system's applications folder; it is never run.
    void writeApp(const std::string& id, const std::string& name, const std::string& mimeTypes) {
        write(root() + "/share/applications/" + id,
              "[Desktop Entry]\nType=Application\nName=" + name +
                  "\nExec=kes-test-never-run %f\nMimeType=" + mimeTypes + "\n");
    }
    // The [Default Applications] lines of the configuration folder's list.
    void writeDefaults(const std::string& lines) {
        write(configDir() + "/mimeapps.list", "[Default Applications]\n" + lines);
    }

private:
    QString path(const char* rel) const { return dir_.filePath(QString::fromLatin1(rel)); }
    void write(const std::string& file, const std::string& text) {
        QFile f(QString::fromStdString(file));
        ok_ = ok_ && f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
              f.write(text.data(), qint64(text.size())) == qint64(text.size());
    }

    QTemporaryDir dir_;
    std::map<std::string, std::optional<std::string>> saved_;
    bool ok_ = true;
};

} // namespace kes::test
