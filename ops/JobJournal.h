#pragma once
// The journal of a run: one JSON object a line, beside the run's log, so that
// the run can be undone. It is written ahead: the line that names an action
// reaches the file before the action is done, and a second, shorter line
// confirms it with what the action produced (the new path, its size,
// modification time, inode and device). The file is flushed to disk at the
// run's own durability points. A crash can thus leave an action without its
// confirming line, never an action without any line. A run names the next
// few files in one write; those it ends before starting get a line that
// withdraws them.
//
// Paths are raw bytes: valid UTF-8 is a JSON string under the field's name,
// anything else is base64 under the name with "64" added ("src64").
//
// Undo writes a journal of the same shape for what it does.
// No Qt here.
#include "platform/FileTransfer.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kes::ops::JobJournal {

inline constexpr int kFormat = 1;

// What an action did (the "op" field).
enum class Action {
    Move,        // a file moved from `source` into `folder`
    Copy,        // a file copied from `source` into `folder`
    Delete,      // a file deleted for good
    MakeFolder,  // a folder created (`source` is the folder)
    LeaveBehind, // a shortcut or information file written at `source`
    Remove,      // undo: a file removed (a copy, a leave-behind)
    RemoveFolder // undo: an empty folder removed
};
[[nodiscard]] std::string_view ActionName(Action action);
[[nodiscard]] std::optional<Action> ActionNamed(std::string_view name);

// The facts that tell whether a file is still the one an action saw.
struct Identity {
    bool known = false;
    std::uint64_t size = 0;
    std::int64_t mtimeSeconds = 0;
    std::int32_t mtimeNanoseconds = 0;
    std::uint64_t inode = 0;
    std::uint64_t device = 0;
};
[[nodiscard]] Identity IdentityOf(const platform::SourceFacts& facts);
// lstat of `path`; unknown when there is nothing there.
[[nodiscard]] Identity IdentityAt(const std::string& path);
// Same size, modification time, inode and device.
[[nodiscard]] bool SameFile(const Identity& a, const Identity& b);
// Same size and modification time: a copy of it (another inode).
[[nodiscard]] bool SameContentFacts(const Identity& a, const Identity& b);

// One action, as the journal has it once both of its lines are read.
struct Record {
    std::uint64_t seq = 0;
    Action action = Action::Move;
    std::string source;   // the path acted on
    std::string folder;   // Move, Copy: the folder it went to
    std::string detail;   // LeaveBehind: "shortcut" or "info"
    Identity before;      // the source as it was just before the action
    bool done = false;    // the confirming line was read
    std::string result;   // Move, Copy: the new path; MakeFolder, LeaveBehind: the path
    Identity after;       // what the action produced
};

// --- writing ------------------------------------------------------------

// The value of a field, JSON-encoded, for the header's own fields.
[[nodiscard]] std::string JsonString(std::string_view utf8);
// `"name":"..."` for a path, or `"name64":"..."` when it is not valid UTF-8.
[[nodiscard]] std::string PathField(std::string_view name, std::string_view bytes);

class Writer {
public:
    Writer() = default;
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Takes an open file (opened for appending) and writes the header line:
    // `kind` ("job" or "undo") and the header's further fields (a run of
    // `"name":value` pairs, or empty).
    bool Start(int fd, std::string path, std::string_view kind, std::string_view fields);
    [[nodiscard]] bool Active() const { return fd_ >= 0; }
    [[nodiscard]] const std::string& Path() const { return path_; }
    [[nodiscard]] int Error() const { return error_; }

    // The line of an action, on its way to the file before this returns.
    // Returns the action's number (0 when no journal is written).
    std::uint64_t Begin(Action action, std::string_view source, std::string_view folder,
                        const Identity& before, std::string_view detail = {});
    // The same line, kept until Send: a run names the next few actions in one
    // write. None of them may be started before Send.
    std::uint64_t Intend(Action action, std::string_view source, std::string_view folder,
                         const Identity& before, std::string_view detail = {});
    // Writes what waits (without flushing it to disk).
    void Send();
    // An action named ahead that the run ended before starting: the reader
    // forgets it. It goes out with the next line or flush.
    void Withdraw(std::uint64_t seq);
    // The confirming line; it goes out with the next line or flush. Without
    // facts (`after` unknown) it says that the result is the source itself,
    // as it was at Begin (a rename).
    void Done(std::uint64_t seq, std::string_view result, const Identity& after);
    // Writes what waits and flushes the file to disk (fdatasync).
    void Flush();
    // The last line (counts of the run and the log's path), flushed, closed.
    void Finish(std::string_view fields);

private:
    void Put(std::string_view line, bool now);

    int fd_ = -1;
    int error_ = 0;
    std::string path_;
    std::string pending_;
    std::uint64_t next_ = 1;
};

// --- reading ------------------------------------------------------------

struct Journal {
    bool opened = false;
    int error = 0;           // the error of opening or reading it
    std::string kind;        // "job" or "undo"
    std::string version;     // the program version that wrote it
    std::int64_t started = 0;
    std::string logPath;     // the log of the run, from the last line
    std::string operations;  // the operations of the run, as the header lists them
    bool finished = false;   // the run's last line was read
    bool damaged = false;    // a line was cut short or unreadable
    std::uint64_t wholeLines = 0; // lines read before the damage
    std::vector<Record> records;  // in the order of their numbers
};

// Reads a journal up to its last whole, readable line.
[[nodiscard]] Journal Read(const std::string& path);

// One JSON object of one line with scalar values (nested values are kept as
// their text). Empty when the line is no such object.
struct Value {
    enum class Kind { String, Number, Bool, Null, Nested } kind = Kind::Null;
    std::string text; // String: the decoded bytes; Number, Nested: as written
    bool flag = false;
};
[[nodiscard]] std::optional<std::map<std::string, Value>> ParseLine(std::string_view line);

// A path field written by PathField; nullopt when neither form is there.
[[nodiscard]] std::optional<std::string> PathValue(const std::map<std::string, Value>& fields,
                                                   const std::string& name);

} // namespace kes::ops::JobJournal
