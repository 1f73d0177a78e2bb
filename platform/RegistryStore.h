#pragma once
// The registry of the program: one settings file per hive.
//
// The current user's hive is $XDG_CONFIG_HOME/kestrane-explorer/
// HKEY_CURRENT_USER.reg ($HOME/.config when XDG_CONFIG_HOME is unset or not
// absolute), looked up again at every operation. The local machine's hive is
// read from /etc/kestrane-explorer/HKEY_LOCAL_MACHINE.reg and never written.
//
// No state is kept between calls: every operation reads the file. A write
// happens under an exclusive flock on "<file>.lock" beside it and reads,
// changes and replaces the file inside that lock (temporary file in the same
// folder, fsync, rename, fsync of the folder), so programs that write at the
// same time neither corrupt the file nor lose each other's values.
//
// A file that cannot be parsed is renamed to "<file>.corrupt-<UTC time>" and
// the hive reads as empty; it is never overwritten in place. (The local
// machine's file is only ignored, as this program does not own it.)
#include "platform/RegTree.h"

#include <optional>
#include <string>
#include <vector>

namespace kes::platform::RegistryStore {

enum class Hive { CurrentUser, LocalMachine };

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

// Writes go to the current user's hive. Each returns true when the hive on
// disk holds the result afterwards.
bool CreateKey(const std::string& key);
// False (and nothing written) when the key does not exist or the name holds a
// line break or NUL.
bool WriteValue(const std::string& key, const RegValue& value);
// True also when there was no such value.
bool DeleteValue(const std::string& key, const std::string& name);

} // namespace kes::platform::RegistryStore
