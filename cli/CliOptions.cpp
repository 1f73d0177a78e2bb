/*
 * Turns the words after the program name into a CliRequest for scan, search, job or undo, or into
 * an error text. ParseArguments takes the first word as the command and hands undo to ParseUndo.
 * For the other commands it walks the remaining words: plain words and every word after "--" are
 * collected as positionals, "--name=value" is split in two, --csv is accepted by every command,
 * and job options go to ParseJobOption before the search options are tried. Checks that need the
 * whole line (one folder, --date with a relation, a job's operation, target, levels and leave) run
 * only after the loop. UsageText holds the matching help text.
 */
#include "cli/CliOptions.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace kes::cli {
namespace {

struct ArgReader {
    const std::vector<std::string>& args;
    std::size_t next = 0;
    bool done() const { return next >= args.size(); }
};

// Precondition: from + count must not pass s.size(). ParseIsoDate ensures this by checking for
// exactly ten characters first, so for "2024-03-05" the calls read only the characters at 0..3,
// 5..6 and 8..9.
bool IsDigits(const std::string& s, std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// Job options; nullopt when `arg` is none of them, else an error text (empty: good).
std::optional<std::string> ParseJobOption(const std::string& arg, bool hasInlineValue,
                                          const std::function<std::optional<std::string>()>& value,
                                          JobChoices& job) {
    // Giving the same operation twice is accepted (--move --move), but a second, different one is
    // an error (--move --copy). An empty string means the option was taken.
    auto setOperation = [&](ops::OperationKind op) -> std::string {
        if (hasInlineValue) return arg + " takes no value";
        if (job.operation && *job.operation != op)
            return "give only one of --move, --copy and --delete";
        job.operation = op;
        return {};
    };
    // Returning nullopt at the end, rather than an error, lets ParseArguments fall through to the
    // search options when the word is not a job option.
    if (arg == "--move") return setOperation(ops::OperationKind::Move);
    if (arg == "--copy") return setOperation(ops::OperationKind::Copy);
    if (arg == "--delete") return setOperation(ops::OperationKind::Delete);
    if (arg == "--dry-run") {
        if (hasInlineValue) return arg + " takes no value";
        job.dryRun = true;
        return std::string();
    }
    // The conditional picks the string to assign: job.target, or job.logDir after emplace has
    // created its value. A repeated option overwrites the earlier folder.
    if (arg == "--target" || arg == "--log-dir") {
        const auto v = value();
        if (!v || v->empty()) return arg + " needs a folder";
        (arg == "--target" ? job.target : job.logDir.emplace()) = *v;
        return std::string();
    }
    if (arg == "--structure") {
        const auto v = value();
        // value() is nullopt when no word follows, and comparing an empty optional with a string
        // literal is false, so a missing value ends in the same error text as an unknown one.
        if (v == "preserve") job.structure = ops::StructureKind::PreserveExisting;
        else if (v == "collapse") job.structure = ops::StructureKind::CollapseSubfolders;
        else if (v == "new") job.structure = ops::StructureKind::CreateNew;
        else return std::string("--structure needs preserve, collapse or new");
        return std::string();
    }
    if (arg == "--date-basis") {
        const auto v = value();
        if (v == "created") job.dateBasis = ops::DateBasisKind::Created;
        else if (v == "modified") job.dateBasis = ops::DateBasisKind::Modified;
        else if (v == "accessed") job.dateBasis = ops::DateBasisKind::Accessed;
        else return std::string("--date-basis needs created, modified or accessed");
        return std::string();
    }
    if (arg == "--leave") {
        const auto v = value();
        if (v == "none") job.leave = ops::LeaveBehindKind::None;
        else if (v == "shortcut") job.leave = ops::LeaveBehindKind::Shortcut;
        else if (v == "info") job.leave = ops::LeaveBehindKind::InfoFile;
        else return std::string("--leave needs none, shortcut or info");
        return std::string();
    }
    if (arg == "--subfolders") {
        const auto v = value();
        // "checked" and "all" set allSubfolders; any other word, or a missing one, is refused.
        if (v == "checked") job.allSubfolders = false;
        else if (v == "all") job.allSubfolders = true;
        else return std::string("--subfolders needs checked or all");
        return std::string();
    }
    if (arg == "--levels") {
        const auto v = value();
        // One message serves every failure, whether the word is unknown, the list is too long, or
        // the value is missing or empty.
        const std::string bad = "--levels needs one to three of Type, Year and Month, separated by commas";
        if (!v || v->empty()) return bad;
        // Cleared first, so a later --levels replaces an earlier list instead of adding to it.
        job.levels = {};
        std::size_t count = 0;
        std::size_t start = 0;
        // Using <= also visits the text after the last comma. "Year,month" gives "year" (the comma
        // is at 4, so start becomes 5), then find returns npos, clamped to 10, which gives
        // "month", and start becomes 11 and ends the loop. "type," leaves an empty last word,
        // which is refused.
        while (start <= v->size()) {
            const std::size_t comma = std::min(v->find(',', start), v->size());
            std::string word = v->substr(start, comma - start);
            // Lowercasing makes "Type", "TYPE" and "type" the same level.
            for (char& c : word)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            std::string level;
            if (word == "type") level = ops::kLevelType;
            else if (word == "year") level = ops::kLevelYear;
            else if (word == "month") level = ops::kLevelMonth;
            else return bad;
            // This is checked after the word is known to be valid, so "type,year,month,year" fails
            // here on its fourth word.
            if (count == 3) return bad;
            for (std::size_t k = 0; k < count; ++k)
                if (job.levels[k] == level) return "--levels names " + level + " twice";
            job.levels[count++] = level;
            start = comma + 1;
        }
        return std::string();
    }
    return std::nullopt;
}

std::optional<DateKind> ParseDateKind(const std::string& s) {
    if (s == "modified") return DateKind::Modified;
    if (s == "created") return DateKind::Created;
    if (s == "accessed") return DateKind::Accessed;
    return std::nullopt;
}

} // namespace

// The shape is checked before std::stoi runs, so stoi only ever sees digits. d.ok() then refuses
// dates that cannot exist: "2023-02-30" and "2024-13-01" give nullopt, while "2024-02-29" passes
// because 2024 is a leap year.
std::optional<std::chrono::year_month_day> ParseIsoDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !IsDigits(text, 0, 4) ||
        !IsDigits(text, 5, 2) || !IsDigits(text, 8, 2))
        return std::nullopt;
    const std::chrono::year_month_day d{std::chrono::year{std::stoi(text.substr(0, 4))},
                                        std::chrono::month{unsigned(std::stoi(text.substr(5, 2)))},
                                        std::chrono::day{unsigned(std::stoi(text.substr(8, 2)))}};
    if (!d.ok()) return std::nullopt;
    return d;
}

namespace {

// undo JOURNAL [--dry-run]
ParseOutcome ParseUndo(const std::vector<std::string>& args) {
    // args[0] is "undo" itself, so the loop starts at 1 and returns at the first help, unknown
    // option or final check it meets.
    ParseOutcome out;
    CliRequest req;
    req.command = Command::Undo;
    bool optionsEnded = false;
    std::vector<std::string> positional;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A single "-" or an empty word counts as a journal, and so does every word after "--",
        // even one that starts with '-'.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            req.command = Command::Help;
            out.request = req;
            return out;
        } else if (arg == "--dry-run") {
            req.undoDryRun = true;
        } else {
            out.error = "unknown option '" + arg + "' for undo";
            return out;
        }
    }
    // The positional checks run only after every option is read, so "undo --dry-run J" and "undo J
    // --dry-run" are the same.
    if (positional.empty()) {
        out.error = "no journal given to undo";
        return out;
    }
    if (positional.size() > 1) {
        out.error = "more than one journal given: '" + positional[1] + "'";
        return out;
    }
    if (positional[0].empty()) {
        out.error = "the journal must not be empty";
        return out;
    }
    req.journal = positional[0];
    out.request = req;
    return out;
}

} // namespace

// Gives out.request on success or out.error on failure. It never throws for malformed text,
// because dates are checked before any number is converted.
ParseOutcome ParseArguments(const std::vector<std::string>& args) {
    ParseOutcome out;
    // Clears any request set earlier, so a failing outcome never carries one. It returns a copy so
    // callers can write "return fail(...)".
    auto fail = [&](std::string message) {
        out.request.reset();
        out.error = std::move(message);
        return out;
    };
    if (args.empty()) return fail("no command given (scan, search, job or undo)");

    CliRequest req;
    const std::string& first = args[0];
    // Help and version are recognised only as the first word; elsewhere --help is handled inside
    // the loop.
    if (first == "--help" || first == "-h" || first == "help") {
        req.command = Command::Help;
        out.request = req;
        return out;
    }
    if (first == "--version") {
        req.command = Command::Version;
        out.request = req;
        return out;
    }
    if (first == "scan")
        req.command = Command::Scan;
    else if (first == "search")
        req.command = Command::Search;
    else if (first == "job")
        req.command = Command::Job;
    else if (first == "undo")
        return ParseUndo(args);
    else if (!first.empty() && first[0] == '-')
        return fail("unknown option '" + first + "'");
    else
        return fail("unknown command '" + first + "' (scan, search, job or undo)");
    // Job accepts every search option, because its files come from the same search; scan accepts
    // only --csv.
    const bool search = req.command == Command::Search || req.command == Command::Job;
    bool levelsGiven = false;

    std::vector<std::string> positional;
    bool optionsEnded = false;
    bool dateGiven = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string arg = args[i];
        // A lone "-" is a positional, but "--csv -" still reads "-" as the file name, because
        // value() takes that word before this test sees it.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // --name=value is the same as --name value.
        std::optional<std::string> inlineValue;
        // Only words starting with "--" are split, at the first '=': "--pattern=a=b" gives the
        // value "a=b", while "-h=x" stays whole and is refused later.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg.resize(eq);
        }
        // Prefers the inline value. Otherwise it takes the next word whatever it looks like (even
        // "--no-hidden") and advances i, so the loop skips that word.
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        // Flags that take no value are matched only without "=value". "--no-hidden=x" therefore
        // falls through to the unknown-option error.
        auto noValue = [&] { return !inlineValue.has_value(); };

        if (arg == "--help" || arg == "-h") {
            req.command = Command::Help;
            out.request = req;
            return out;
        }
        // A repeated --csv keeps the last file name.
        if (arg == "--csv") {
            const auto v = value();
            if (!v || v->empty()) return fail("--csv needs a file name (or - for standard output)");
            req.csvPath = *v;
            continue;
        }
        if (!search) return fail("unknown option '" + arg + "' for scan");
        if (req.command == Command::Job) {
            // A job option that comes back with an empty text has been taken. levelsGiven is kept
            // for the check after the loop, because --structure may come after --levels.
            if (const auto error = ParseJobOption(arg, inlineValue.has_value(), value, req.job)) {
                if (!error->empty()) return fail(*error);
                levelsGiven = levelsGiven || arg == "--levels";
                continue;
            }
        }

        SearchChoices& s = req.search;
        if (arg == "--pattern") {
            const auto v = value();
            if (!v) return fail("--pattern needs a name pattern");
            if (v->empty()) return fail("--pattern must not be empty");
            s.pattern = *v;
        } else if (arg == "--date") {
            const auto v = value();
            const auto kind = v ? ParseDateKind(*v) : std::nullopt;
            if (!kind) return fail("--date needs modified, created or accessed");
            s.dateKind = *kind;
            dateGiven = true;
        } else if (arg == "--before" || arg == "--after" || arg == "--between") {
            // Any second relation is refused, including a repeated --before.
            if (s.relation != DateRelation::None)
                return fail("give only one of --before, --after and --between");
            const auto v1 = value();
            const auto d1 = v1 ? ParseIsoDate(*v1) : std::nullopt;
            if (!d1) return fail(arg + " needs a date written YYYY-MM-DD");
            s.date1 = *d1;
            // The second date is always read from the next separate word, so "--between=D1 D2" is
            // refused: the inline form would leave the second date as a positional.
            if (arg == "--between") {
                if (inlineValue || i + 1 >= args.size())
                    return fail("--between needs two dates written YYYY-MM-DD");
                const auto d2 = ParseIsoDate(args[++i]);
                if (!d2) return fail("--between needs two dates written YYYY-MM-DD");
                // Comparing sys_days lets equal dates through, so "--between 2024-01-01
                // 2024-01-01" selects one day.
                if (std::chrono::sys_days(*d2) < std::chrono::sys_days(*d1))
                    return fail("the second date of --between is before the first");
                s.date2 = *d2;
                s.relation = DateRelation::Between;
            } else {
                s.relation = arg == "--before" ? DateRelation::Before : DateRelation::After;
            }
        } else if (noValue() && arg == "--folders-only") {
            s.foldersOnly = true;
        } else if (noValue() && arg == "--not-matching") {
            s.notMatching = true;
        } else if (noValue() && arg == "--no-subfolders") {
            s.subfolders = false;
        } else if (noValue() && arg == "--no-hidden") {
            s.hidden = false;
        } else if (noValue() && arg == "--no-temporary") {
            s.temporary = false;
        } else if (noValue() && arg == "--no-read-only") {
            s.readOnly = false;
        } else if (noValue() && arg == "--no-system") {
            s.system = false;
        } else {
            // args[i] is the word as given, "=value" included; no value was read on this path, so
            // i still points at it.
            return fail("unknown option '" + args[i] + "' for " + first);
        }
    }
    // --date alone is refused. A relation without --date is accepted and keeps whatever dateKind
    // SearchChoices starts with.
    if (dateGiven && req.search.relation == DateRelation::None)
        return fail("--date needs --before, --after or --between");
    // Folder checks come after every option, so ROOT may come before, between or after the
    // options.
    if (positional.empty()) return fail("no folder given to " + first);
    if (positional.size() > 1) return fail("more than one folder given: '" + positional[1] + "'");
    if (positional[0].empty()) return fail("the folder must not be empty");
    req.root = positional[0];
    if (req.command == Command::Job) {
        const JobChoices& job = req.job;
        // Job checks run in a fixed order: operation, then target, then levels, then leave. A line
        // with several faults reports only the first.
        if (!job.operation) return fail("job needs one of --move, --copy and --delete");
        // Only a delete may leave --target unset.
        if (job.target.empty() && *job.operation != ops::OperationKind::Delete)
            return fail("--target is needed to move or copy");
        // This uses levelsGiven rather than job.levels, so any --levels without --structure new is
        // refused.
        if (levelsGiven && job.structure != ops::StructureKind::CreateNew)
            return fail("--levels needs --structure new");
        if (job.leave != ops::LeaveBehindKind::None && *job.operation != ops::OperationKind::Move)
            return fail("--leave is for --move only");
    }
    out.request = req;
    return out;
}

// The help text describes the options ParseArguments and ParseUndo accept, and the exit codes.
std::string UsageText() {
    return R"(Usage:
  kestrane-cli scan ROOT [--csv FILE]
  kestrane-cli search ROOT [--pattern P] [--folders-only] [--not-matching]
               [--no-subfolders] [--no-hidden] [--no-temporary] [--no-read-only]
               [--no-system]
               [--date modified|created|accessed (--before D | --after D | --between D1 D2)]
               [--csv FILE]
  kestrane-cli job ROOT [the options of search] (--move | --copy | --delete)
               [--target DIR] [--structure preserve|collapse|new]
               [--levels L1[,L2[,L3]]] [--date-basis created|modified|accessed]
               [--leave none|shortcut|info] [--subfolders checked|all]
               [--log-dir DIR] [--dry-run] [--csv FILE]
  kestrane-cli undo JOURNAL [--dry-run]
  kestrane-cli --help | --version

scan     measures the folder tree below ROOT and prints the Folders tab's
         summary, one "Label: text" line per field.
search   finds files (or folders) below ROOT as the Search tab does and prints
         its summary line. Without options: pattern *.*, files only, matching,
         subfolders, hidden, temporary, read-only and system entries included.

  --csv FILE        also write the result list as the program's export does
                    (every row); - writes it to standard output, and the
                    summary then goes to standard error.
  --pattern P       name pattern: * any run of characters, ? one character,
                    case-insensitive; *.* matches every name.
  --folders-only    list folders instead of files.
  --not-matching    list what does not match P instead.
  --no-subfolders   search ROOT itself only.
  --no-hidden, --no-temporary, --no-read-only, --no-system
                    leave out entries with that attribute.
  --date KIND       test the modified, created or accessed date against
  --before D        ... D or earlier,
  --after D         ... D or later,
  --between D1 D2   ... D1 to D2, both included. Dates are YYYY-MM-DD.
                    A date test without --date uses the modified date.

job      runs a Kestrane job on every file that the same search finds, as
         if each hit were a checked row of the Search tab, in the list's
         order: the job list is built as the Kestrane Jobs tab builds it and
         run by the same engine. It prints "N done, M failed, log: PATH".
  --move, --copy, --delete
                    what happens to each file (one of them is needed).
                    Nothing is ever overwritten: a name that is taken gets
                    "Copy (n) of " in front. A move removes a file only once
                    its copy is whole and on disk. A delete is for good.
  --target DIR      where files go (needed for --move and --copy); created
                    when missing, with its parent already there.
  --structure S     preserve: the folders below ROOT are kept below DIR
                    (default); collapse: every file goes to DIR itself;
                    new: folders by --levels below DIR.
  --levels L        for --structure new: one to three of Type, Year and
                    Month, outermost first, separated by commas.
  --date-basis B    the date the Year and Month folders use: created,
                    modified (default) or accessed.
  --leave L         for --move: none (default), shortcut (a .lnk to the new
                    place) or info (an .htm page naming it).
  --subfolders S    folders found with --folders-only: checked (default)
                    takes a folder's own files, all takes its subfolders too.
  --log-dir DIR     where the KESAction log goes (default: the program's
                    log folder).
  --dry-run         change nothing: write the job list (the tab's nine
                    columns, CSV as the export writes it) to standard output,
                    or to the --csv file.
  --csv FILE        job: write the job list there before it runs.

Every job run writes a journal beside its log: the same name with the
suffix .jsonl (KESAction_yyyymmdd_HHMMSS.jsonl), one line per action.

undo     undoes the run of JOURNAL, last action first: a moved file goes back
         to its original path, a copy is removed, a shortcut or information
         file the run left is removed, and folders the run created are
         removed once empty. A delete cannot be undone. A file goes back only
         while it is still the file the run produced (size, modification time,
         inode) and its original path is free; anything else is left where it
         is and reported. Undo can be stopped and run again; it keeps its own
         journal (JOURNAL with .undo.jsonl). It prints "N undone, M already
         undone, K left, undo journal: PATH".
  --dry-run         change nothing: print what would happen to each item.

Progress is shown on standard error when it is a terminal. Control
characters in names are shown escaped (\n, \t, \033) in the summary; the CSV
keeps the names as they are. Ctrl+C stops the walk, writes what was found and
exits with 130; a job drops the copy in hand (its source stays), writes the
log of what it did and exits with 130.
Exit codes: 0 done (a job: every row done; undo: every item undone), 1 ROOT
or the target unusable, the CSV, the log or the summary not written, the
journal unusable, 2 bad option, 3 some rows of a job failed (undo: some items
left as they are), 130 interrupted.
)";
}

} // namespace kes::cli
