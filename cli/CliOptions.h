#pragma once
// What the command line asks for, read from argv. Reading never prints and
// never exits: a mistake comes back as a message for the caller to show.
#include "ops/KesJob.h"

#include <chrono>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kes::cli {

// Exit codes of kestrane-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;       // root missing or unreadable, CSV not written
inline constexpr int kExitUsage = 2;         // bad option or argument
inline constexpr int kExitSomeFailed = 3;    // job: some rows failed; undo: some items left
inline constexpr int kExitInterrupted = 130; // Ctrl+C: what was found is still written

enum class Command { Help, Version, Scan, Search, Job, Undo };
enum class DateKind { Modified, Created, Accessed };
enum class DateRelation { None, Before, After, Between };

// The choices of the Search tab, with the tab's defaults: pattern "*.*",
// files only, matching, every attribute box checked, no date test.
struct SearchChoices {
    std::string pattern = "*.*";
    bool foldersOnly = false;
    bool notMatching = false;
    bool subfolders = true;
    bool hidden = true;
    bool temporary = true;
    bool readOnly = true;
    bool system = true;
    DateKind dateKind = DateKind::Modified;
    DateRelation relation = DateRelation::None;
    std::chrono::year_month_day date1{};
    std::chrono::year_month_day date2{};
};

// The options of a job, with the options dialog's initial state.
struct JobChoices {
    std::optional<ops::OperationKind> operation; // required
    std::string target;                      // required but for --delete
    ops::StructureKind structure = ops::StructureKind::PreserveExisting;
    std::array<std::string, 3> levels;       // --levels, outermost first
    ops::DateBasisKind dateBasis = ops::DateBasisKind::Modified;
    ops::LeaveBehindKind leave = ops::LeaveBehindKind::None;
    bool allSubfolders = false;
    std::optional<std::string> logDir; // else the program's log folder
    bool dryRun = false;
};

struct CliRequest {
    Command command = Command::Help;
    std::string root;                   // raw bytes as given
    std::optional<std::string> csvPath; // "-" is standard output
    SearchChoices search;
    JobChoices job;
    std::string journal; // undo: the journal of the run to undo, raw bytes
    bool undoDryRun = false;
};

struct ParseOutcome {
    std::optional<CliRequest> request; // set when the arguments were good
    std::string error;                 // otherwise: what was wrong, one line
};

ParseOutcome ParseArguments(const std::vector<std::string>& args); // args without argv[0]

// A calendar date written YYYY-MM-DD; nullopt for anything else or an
// impossible date (2023-02-29).
std::optional<std::chrono::year_month_day> ParseIsoDate(const std::string& text);

// The text of --help.
std::string UsageText();

} // namespace kes::cli
