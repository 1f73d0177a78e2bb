#pragma once
// What the command line asks for, read from argv. Reading never prints and
// never exits: a mistake comes back as a message for the caller to show.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kes::cli {

// Exit codes of kestrane-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;       // root missing or unreadable, CSV not written
inline constexpr int kExitUsage = 2;         // bad option or argument
inline constexpr int kExitInterrupted = 130; // Ctrl+C: what was found is still written

enum class Command { Help, Version, Scan, Search };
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

struct CliRequest {
    Command command = Command::Help;
    std::string root;                   // raw bytes as given
    std::optional<std::string> csvPath; // "-" is standard output
    SearchChoices search;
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
