#pragma once
// Reading the target out of a shell link (.lnk) file, the counterpart of
// ShellLinkWriter. The file is untrusted input (a file manager hands over
// whatever the user double-clicked): every offset and length is checked
// against the bytes there are, and only a bounded amount is read. No Qt here.
#include <cstddef>
#include <string>
#include <string_view>

namespace kes::platform {

enum class ShellLinkProblem {
    None,
    CannotRead,   // open or read failed; `error` holds errno
    NotAShortcut, // no shell link header, not a regular file, or too large for one
    Damaged,      // the header is there but the rest is cut short or inconsistent
    NoTarget,     // a whole shortcut that names no local path
};

struct ShellLinkTarget {
    ShellLinkProblem problem = ShellLinkProblem::None;
    std::string path; // the target's path, raw bytes, when problem is None
    int error = 0;    // errno for CannotRead
};

// A shortcut is a few hundred bytes; one that names a path of many thousand
// bytes still fits in this many.
inline constexpr std::size_t kMaxShellLinkBytes = 1024 * 1024;

// The target named by the bytes of a shell link file. The path comes from the
// LinkInfo's local base path and common path suffix: the byte form when it is
// the one the Unicode form was made from (so names that are not UTF-8 come
// back exactly as the writer was given them), else the Unicode form as UTF-8.
// Without a LinkInfo path, the string data's relative path, taken against
// its working folder when it has one (the writer stores "./NAME" and the
// target's folder), else against `linkFolder`.
[[nodiscard]] ShellLinkTarget ParseShellLink(std::string_view bytes,
                                             std::string_view linkFolder = {});

// Reads the file (a regular file of at most kMaxShellLinkBytes; a FIFO or
// device is never read) and parses it. Relative paths in it are taken
// against the file's own folder.
[[nodiscard]] ShellLinkTarget ReadShellLink(const std::string& file);

// 0 when `path` is absolute and names something that exists (following
// links), else the errno that says why not (ENOENT for a relative path, such
// as a Windows path in a shortcut made on Windows).
[[nodiscard]] int LinkTargetError(const std::string& path);

} // namespace kes::platform
