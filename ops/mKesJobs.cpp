/*
 * Turns the chosen source rows into job rows for a move, copy or delete, and works out each row's
 * target folder from the options. LoadJobItems copies the shared options into every row, then
 * picks the folder by structure. PreserveExisting keeps the row's folder relative to the results'
 * source root, comparing paths component by component through Components and RelativeBelow.
 * CollapseSubfolders uses the target itself, and CreateNew appends type, year and month levels
 * through BuildNewStructure. Rows that lie outside the source root are dropped and only counted.
 */
#include "ops/mKesJobs.h"

#include <vector>

namespace kes::ops::mKesJobs {
namespace {

std::vector<std::string_view> Components(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && path[i] == '/')
            ++i;
        const std::size_t start = i;
        while (i < path.size() && path[i] != '/')
            ++i;
        // Empty components from repeated or trailing "/" are skipped, so "/a//b/" gives "a" and
        // "b".
        if (i > start) parts.push_back(path.substr(start, i - start));
    }
    return parts;
}

platform::FileTime TimeOf(const SourceRow& row, DateBasisKind basis) {
    switch (basis) {
    case DateBasisKind::Created: return row.created;
    case DateBasisKind::Modified: return row.modified;
    case DateBasisKind::Accessed: return row.accessed;
    case DateBasisKind::NotUsed: break;
    }
    return platform::kNoTime;
}

std::string FullPathOf(const SourceRow& row) {
    std::string path(row.folder);
    if (path.empty() || path.back() != '/') path += '/';
    path += row.name;
    return path;
}

// Appends the Create New levels to the row's target folder.
void BuildNewStructure(KesJobRow& job, const SourceRow& row, const KesOptions& options,
                       const BuildContext& context) {
    const platform::FileTime date = TimeOf(row, options.DateBasis);
    for (const std::string& level : options.Levels) {
        if (level == kLevelType) {
            // The type is looked up at most once per row, and only when the row has no type text
            // and a typeOf callback is given; an empty result still becomes "-" below.
            if (job.TypeText.empty() && context.typeOf) job.TypeText = context.typeOf(FullPathOf(row));
            job.TargetFolder += TypeFolderName(job.TypeText);
            job.TargetFolder += '/';
        } else if (level == kLevelYear) {
            job.TargetFolder += DatePartFolderName(date, DatePart::Year, context.months);
            job.TargetFolder += '/';
        } else if (level == kLevelMonth) {
            job.TargetFolder += DatePartFolderName(date, DatePart::Month, context.months);
            job.TargetFolder += '/';
        }
    }
}

} // namespace

std::string AddBackslash(std::string_view path) {
    std::string out(path);
    // An empty path becomes "/".
    if (out.empty() || out.back() != '/') out += '/';
    return out;
}

std::optional<std::string> RelativeBelow(std::string_view root, std::string_view folder) {
    const auto rootParts = Components(root);
    const auto parts = Components(folder);
    // With root "/data", folder "/data/x/y" gives "x/y/", the root itself gives an empty string,
    // and a folder not under it gives nullopt; matching uses whole components, so "/dat" is not a
    // root of "/data".
    if (parts.size() < rootParts.size()) return std::nullopt;
    for (std::size_t i = 0; i < rootParts.size(); ++i)
        if (parts[i] != rootParts[i]) return std::nullopt;
    std::string rest;
    for (std::size_t i = rootParts.size(); i < parts.size(); ++i) {
        rest += parts[i];
        rest += '/';
    }
    return rest;
}

std::string TypeFolderName(std::string_view type) {
    std::string name(type);
    for (char& c : name)
        if (c == '/') c = '-';
    // "a/b" becomes "a-b"; an empty name, ".", or ".." becomes "-", so a type level never names
    // the current or parent folder.
    if (name.empty() || name == "." || name == "..") return "-";
    return name;
}

std::string DatePartFolderName(platform::FileTime date, DatePart part, const MonthNames& months) {
    if (!platform::IsSet(date)) return part == DatePart::Year ? "No Year" : "No Month";
    const platform::LocalTimeParts local = platform::LocalTimeOf(date.seconds);
    // The month counts from 1, so months[0] names the first month.
    if (part == DatePart::Month) return months[std::size_t(local.month - 1)];
    // Year 12 becomes "0012" and year -44 becomes "-0044".
    std::string digits = std::to_string(local.year < 0 ? -local.year : local.year);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return local.year < 0 ? "-" + digits : digits;
}

BuildOutcome LoadJobItems(std::span<const SourceRow> rows, const KesOptions& options,
                          const BuildContext& context) {
    BuildOutcome out;
    out.rows.reserve(rows.size());
    // A Delete may come without a target; its rows then show the folder part alone.
    const std::string target = options.Target.empty() ? std::string() : AddBackslash(options.Target);
    const bool folderList = context.kind == SourceKind::FoldersList;
    for (const SourceRow& row : rows) {
        KesJobRow job;
        job.Name = std::string(row.name);
        job.FolderIcon = row.isFolder;
        // SourceIsFolder follows the kind of list, while FolderIcon follows the row itself.
        job.SourceIsFolder = folderList;
        if (folderList) {
            // A folders-list row gets no SourceFolder; its name serves as its path, as the
            // PreserveExisting case below shows.
            job.TypeText = std::string(kFileTypeHere);
        } else {
            job.SourceFolder = std::string(row.folder);
            job.TypeText = std::string(row.type);
        }
        job.TargetRoot = target;
        job.Operation = options.Operation;
        job.LeaveBehind = options.Operation == OperationKind::Move ? options.LeaveBehind
                                                               : LeaveBehindKind::None;
        job.AllSubfolders = options.AllSubfolders;
        job.Structure = options.Structure;
        job.DateBasis = options.Structure == StructureKind::CreateNew ? options.DateBasis
                                                                  : DateBasisKind::NotUsed;
        switch (options.Structure) {
        case StructureKind::PreserveExisting: {
            // The item's folder below the root the results were produced from.
            const auto rest = RelativeBelow(context.sourceRoot, folderList ? row.name : row.folder);
            if (!rest) {
                ++out.outsideRoot;
                // A row outside the root is counted in outsideRoot and gets no job row.
                continue;
            }
            job.TargetFolder = target + *rest;
            break;
        }
        case StructureKind::CollapseSubfolders:
            job.TargetFolder = target;
            break;
        case StructureKind::CreateNew:
            // The levels are appended to the target; target "/t/" with Year and Month levels gives
            // "/t/<year>/<month>/".
            job.TargetFolder = target;
            BuildNewStructure(job, row, options, context);
            break;
        }
        out.rows.push_back(std::move(job));
    }
    return out;
}

} // namespace kes::ops::mKesJobs
