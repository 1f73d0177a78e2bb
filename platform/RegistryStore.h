#pragma once
// The registry of the program: one settings file per hive.
//
// The current user's hive is $XDG_CONFIG_HOME/kestrane-explorer/
// HKEY_CURRENT_USER.reg ($HOME/.config when XDG_CONFIG_HOME is unset or not
// absolute), looked up again at every operation. The local machine's hive is
// read from /etc/kestrane-explorer/HKEY_LOCAL_MACHINE.reg and never written.
//
// Every operation sees the file as it is on disk at that moment. The file is
// parsed once into an indexed tree that is kept until the file changes: a
// read first compares the file's identity (device, inode, size, change and
// modification times to the nanosecond) with the one it was parsed from.
//
// A write happens under an exclusive flock on "<file>.lock" beside it and
// reads, changes and replaces the file inside that lock (temporary file in the
// same folder, fsync, rename, fsync of the folder), so programs that write at
// the same time neither corrupt the file nor lose each other's values. Inside
// the lock the file's bytes are always read again and compared with what was
// parsed, so a write never builds on an old picture of the file. Reads take
// no lock: a reader sees the old file or the new one, never a mix.
//
// Only a regular file of at most kMaxFileSize bytes is read (a symbolic link
// to one is followed, and writes then replace the file it points to, keeping
// the link). A file that cannot be parsed, a larger one, or anything else in
// its place (a folder, a FIFO, a device, a link to one) is renamed to
// "<file>.corrupt-<UTC time>" without being read, and the hive reads as
// empty; it is never overwritten in place. (The local machine's file is only
// ignored, as this program does not own it.)
#include "platform/RegTree.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kes::platform::RegistryStore {

enum class Hive { CurrentUser, LocalMachine };

// A settings file larger than this is not read: it counts as damaged.
inline constexpr unsigned long long kMaxFileSize = 64ULL << 20;
// How long a write waits for another program to let go of the lock.
inline constexpr std::chrono::milliseconds kLockWait{2000};

// The hive's file; empty when no folder for it can be found.
std::string FilePath(Hive hive);
// Points the local machine's hive at another file (tests); "" restores the
// standard place.
void SetLocalMachineFile(const std::string& path);

// How many times a settings file has been parsed in this process; tests
// read it to see that an unchanged file is not parsed again.
unsigned long ParseCount();

// The whole hive as it is on disk now (empty when absent or damaged).
RegTree Load(Hive hive);

bool KeyExists(Hive hive, const std::string& key);
// nullopt when the key or the value does not exist.
std::optional<RegValue> ReadValue(Hive hive, const std::string& key, const std::string& name);
// The key's values in stored order; nullopt when the key does not exist.
std::optional<std::vector<RegValue>> ReadValues(Hive hive, const std::string& key);

// Writes go to the current user's hive.
enum class WriteResult {
    Done,    // the hive on disk holds the result (also when nothing had to change)
    Refused, // the edit was refused; nothing written
    Busy,    // another program held the lock for longer than kLockWait; nothing written
    Failed,  // the file could not be read or written; nothing written
};
// Applies `edit` to the hive as it is on disk, inside its lock, and writes the
// result when `edit` returns Changed. An edit that returns Refused must leave
// the tree as it was. Several changes made by one edit are written together.
WriteResult Update(const std::function<RegEdit(RegTree&)>& edit);

// Each returns true when the hive on disk holds the result afterwards.
bool CreateKey(const std::string& key);
// False (and nothing written) when the key does not exist or the name holds a
// line break or NUL.
bool WriteValue(const std::string& key, const RegValue& value);
// True also when there was no such value.
bool DeleteValue(const std::string& key, const std::string& name);

} // namespace kes::platform::RegistryStore
