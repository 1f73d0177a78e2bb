#pragma once
// Files whose modification times lie far from today, on the widest range the
// temporary file systems here store: the cases of the date tests, each with
// the text the lists show for it (time zone UTC, the C locale) and its UTC
// calendar date.
#include <sys/stat.h>
#include <sys/mount.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kes::test {

struct FarTime {
    const char* name; // the file's name
    std::int64_t seconds;
    long nanoseconds;
    const char* text; // as the lists show it, in UTC and the C locale
    std::int64_t year;
    int month, day; // its UTC calendar date (astronomical year)
};

// In order of time. Near the ends of the old nanosecond range, the pair on
// each side of the limit; ext4 keeps times up to 2446-05-10 22:38:55. (The
// kernel drops the nanoseconds of the very first and last second.)
inline const std::vector<FarTime>& FarTimes() {
    static const std::vector<FarTime> cases = {
        {"min-int64", INT64_MIN, 0, "27 Jan -292277022658 08:29", -292277022657, 1, 27},
        {"year-1601", -11644387200, 0, "2 Jan 1601 00:00", 1601, 1, 2},
        {"before-1677-limit", -9223372037, 0, "21 Sep 1677 00:12", 1677, 9, 21},
        {"after-1677-limit", -9223372036, 0, "21 Sep 1677 00:12", 1677, 9, 21},
        {"year-1900", -2208988800, 0, "1 Jan 1900 00:00", 1900, 1, 1},
        {"half-second-before-1970", -1, 500'000'000, "31 Dec 1969 23:59", 1969, 12, 31},
        {"before-2262-limit", 9223372036, 854'775'807, "11 Apr 2262 23:47", 2262, 4, 11},
        {"after-2262-limit", 9223372037, 0, "11 Apr 2262 23:47", 2262, 4, 11},
        {"ext4-last", 15032385535, 0, "10 May 2446 22:38", 2446, 5, 10},
        {"year-9999", 253402300799, 0, "31 Dec 9999 23:59", 9999, 12, 31},
        {"year-36812", 1099511627776, 0, "20 Feb 36812 00:36", 36812, 2, 20},
        {"max-int64", INT64_MAX, 0, "4 Dec 292277026596 15:30", 292277026596, 12, 4},
    };
    return cases;
}

// A temporary folder holding one file per case whose time its file system
// stores exactly; `skipped` names the others, which are not created. As root
// the folder is a small RAM file system of its own (it keeps every 64-bit
// second); otherwise it is the plain temporary folder.
class FarTimeTree {
public:
    FarTimeTree() {
        std::string templ = (std::filesystem::temp_directory_path() / "kes-times-XXXXXX").string();
        if (!mkdtemp(templ.data())) std::abort();
        root_ = templ;
        mounted_ = mount("kes-times", root_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") == 0;
        for (const FarTime& c : FarTimes()) {
            const std::string path = root_ + "/" + c.name;
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0) std::abort();
            close(fd);
            const timespec t[2] = {{c.seconds, c.nanoseconds}, {c.seconds, c.nanoseconds}};
            struct stat st {};
            const bool stored = utimensat(AT_FDCWD, path.c_str(), t, AT_SYMLINK_NOFOLLOW) == 0 &&
                                lstat(path.c_str(), &st) == 0 && st.st_mtim.tv_sec == c.seconds &&
                                st.st_mtim.tv_nsec == c.nanoseconds;
            if (stored) {
                kept_.push_back(c);
            } else {
                skipped_ += std::string(skipped_.empty() ? "" : ", ") + c.name;
                unlink(path.c_str());
            }
        }
    }
    ~FarTimeTree() {
        if (mounted_) umount2(root_.c_str(), MNT_DETACH);
        std::filesystem::remove_all(root_);
    }
    FarTimeTree(const FarTimeTree&) = delete;
    FarTimeTree& operator=(const FarTimeTree&) = delete;

    [[nodiscard]] const std::string& root() const { return root_; }
    // The cases stored, in order of time.
    [[nodiscard]] const std::vector<FarTime>& kept() const { return kept_; }
    // The names of the cases the file system would not store as asked.
    [[nodiscard]] const std::string& skipped() const { return skipped_; }

private:
    std::string root_;
    bool mounted_ = false;
    std::vector<FarTime> kept_;
    std::string skipped_;
};

// Dates picked for the date tests, around the cases (year, month, day).
struct PickedDate {
    std::int64_t year;
    int month, day;
};
inline const std::vector<PickedDate>& PickedDates() {
    static const std::vector<PickedDate> dates = {
        {1601, 1, 1},  {1601, 1, 2},  {1677, 9, 21}, {1677, 9, 22}, {1900, 1, 1},
        {1969, 12, 31}, {1970, 1, 1}, {2262, 4, 11}, {2262, 4, 12}, {2300, 1, 1},
        {2446, 5, 10}, {9999, 12, 31}, {1900, 1, 2},
    };
    return dates;
}

// -1, 0 or 1 as the case's date is before, on or after the picked date.
inline int CompareDate(const FarTime& c, const PickedDate& d) {
    if (c.year != d.year) return c.year < d.year ? -1 : 1;
    if (c.month != d.month) return c.month < d.month ? -1 : 1;
    if (c.day != d.day) return c.day < d.day ? -1 : 1;
    return 0;
}

inline std::string DateText(const PickedDate& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d", static_cast<long long>(d.year), d.month, d.day);
    return buf;
}

} // namespace kes::test
