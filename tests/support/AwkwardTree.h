#pragma once
// A small tree whose names hold what breaks careless writers and readers:
// double quotes, commas, line breaks, bytes that are not valid UTF-8, a
// leading dash, a hidden file and a symbolic link. Made with raw system
// calls, so the names are exactly these bytes.
#include <QTemporaryDir>

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kes::test {

class AwkwardTree {
public:
    AwkwardTree() {
        root_ = dir_.path().toStdString() + "/tree";
        folder("");
        file("root.txt", 1);
        file(".hidden", 2);
        folder("say \"hi\"");
        file("say \"hi\"/a \"q\".txt", 3);
        folder("comma,name");
        file("comma,name/x,y.csv", 10);
        folder("new\nline");
        file("new\nline/line\nfile", 7);
        file("new\nline/cr\r\nlf", 4);
        folder("bad\xff\xfe");
        file("bad\xff\xfe/\xe9t\xe9", 12);
        folder("-dash");
        folder("-dash/deep");
        file("-dash/deep/big.bin", 1234567);
        // A link counts as a file of the link's own size and is not followed.
        ::symlink("-dash", (root_ + "/link").c_str());
        ownBytes_[root_] += static_cast<std::uint64_t>(std::string("-dash").size());
    }

    // QTemporaryDir cannot remove names that are not valid UTF-8.
    ~AwkwardTree() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    AwkwardTree(const AwkwardTree&) = delete;
    AwkwardTree& operator=(const AwkwardTree&) = delete;

    // The tree's root folder (raw bytes, no trailing "/").
    const std::string& root() const { return root_; }
    // Every folder's display path with the bytes of the files directly in it.
    const std::map<std::string, std::uint64_t>& ownBytes() const { return ownBytes_; }
    bool ok() const { return ok_; }

private:
    void folder(const std::string& rel) {
        const std::string path = rel.empty() ? root_ : root_ + "/" + rel;
        ok_ = ok_ && ::mkdir(path.c_str(), 0755) == 0;
        ownBytes_[path] += 0;
    }
    void file(const std::string& rel, std::uint64_t bytes) {
        const std::string path = root_ + "/" + rel;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ok_ = ok_ && fd >= 0 && ::ftruncate(fd, static_cast<off_t>(bytes)) == 0;
        if (fd >= 0) ::close(fd);
        ownBytes_[path.substr(0, path.rfind('/'))] += bytes;
    }

    QTemporaryDir dir_;
    std::string root_;
    std::map<std::string, std::uint64_t> ownBytes_;
    bool ok_ = true;
};

} // namespace kes::test
