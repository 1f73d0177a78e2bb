#include "cli/CliOptions.h"

#include <cctype>

namespace kes::cli {
namespace {

struct ArgReader {
    const std::vector<std::string>& args;
    std::size_t next = 0;
    bool done() const { return next >= args.size(); }
};

bool IsDigits(const std::string& s, std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

std::optional<DateKind> ParseDateKind(const std::string& s) {
    if (s == "modified") return DateKind::Modified;
    if (s == "created") return DateKind::Created;
    if (s == "accessed") return DateKind::Accessed;
    return std::nullopt;
}

} // namespace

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

ParseOutcome ParseArguments(const std::vector<std::string>& args) {
    ParseOutcome out;
    auto fail = [&](std::string message) {
        out.request.reset();
        out.error = std::move(message);
        return out;
    };
    if (args.empty()) return fail("no command given (scan or search)");

    CliRequest req;
    const std::string& first = args[0];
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
    else if (!first.empty() && first[0] == '-')
        return fail("unknown option '" + first + "'");
    else
        return fail("unknown command '" + first + "' (scan or search)");
    const bool search = req.command == Command::Search;

    std::vector<std::string> positional;
    bool optionsEnded = false;
    bool dateGiven = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string arg = args[i];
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
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg.resize(eq);
        }
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        auto noValue = [&] { return !inlineValue.has_value(); };

        if (arg == "--help" || arg == "-h") {
            req.command = Command::Help;
            out.request = req;
            return out;
        }
        if (arg == "--csv") {
            const auto v = value();
            if (!v || v->empty()) return fail("--csv needs a file name (or - for standard output)");
            req.csvPath = *v;
            continue;
        }
        if (!search) return fail("unknown option '" + arg + "' for scan");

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
            if (s.relation != DateRelation::None)
                return fail("give only one of --before, --after and --between");
            const auto v1 = value();
            const auto d1 = v1 ? ParseIsoDate(*v1) : std::nullopt;
            if (!d1) return fail(arg + " needs a date written YYYY-MM-DD");
            s.date1 = *d1;
            if (arg == "--between") {
                if (inlineValue || i + 1 >= args.size())
                    return fail("--between needs two dates written YYYY-MM-DD");
                const auto d2 = ParseIsoDate(args[++i]);
                if (!d2) return fail("--between needs two dates written YYYY-MM-DD");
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
            return fail("unknown option '" + args[i] + "' for search");
        }
    }
    if (dateGiven && req.search.relation == DateRelation::None)
        return fail("--date needs --before, --after or --between");
    if (positional.empty()) return fail("no folder given to " + first);
    if (positional.size() > 1) return fail("more than one folder given: '" + positional[1] + "'");
    if (positional[0].empty()) return fail("the folder must not be empty");
    req.root = positional[0];
    out.request = req;
    return out;
}

std::string UsageText() {
    return R"(Usage:
  kestrane-cli scan ROOT [--csv FILE]
  kestrane-cli search ROOT [--pattern P] [--folders-only] [--not-matching]
               [--no-subfolders] [--no-hidden] [--no-temporary] [--no-read-only]
               [--no-system]
               [--date modified|created|accessed (--before D | --after D | --between D1 D2)]
               [--csv FILE]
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

Progress is shown on standard error when it is a terminal. Control
characters in names are shown escaped (\n, \t, \033) in the summary; the CSV
keeps the names as they are. Ctrl+C stops the walk, writes what was found and
exits with 130.
Exit codes: 0 done, 1 ROOT missing or unreadable, the CSV or the summary not
written, 2 bad option, 130 interrupted.
)";
}

} // namespace kes::cli
