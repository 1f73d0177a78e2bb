/*
 * Turns the job settings into the texts of the job list's nine columns. Each enum value has one
 * fixed caption, chosen by a switch. A value that none of the cases names falls out of the switch
 * and gets an empty view. JobColumnTexts builds a row's cells in the order of JobColumnHeaders.
 */
#include "ops/KesJob.h"

namespace kes::ops {

std::string_view OperationText(OperationKind op) {
    switch (op) {
    case OperationKind::Move: return "Move";
    case OperationKind::Copy: return "Copy";
    case OperationKind::Delete: return "Delete";
    }
    // Reached only by a value outside the listed enumerators; the cell then stays blank.
    return {};
}

std::string_view NotificationText(LeaveBehindKind leave) {
    switch (leave) {
    case LeaveBehindKind::None: return "None";
    case LeaveBehindKind::Shortcut: return "Shortcut";
    case LeaveBehindKind::InfoFile: return "InfoFile";
    }
    return {};
}

std::string_view SubfoldersText(bool allSubfolders) {
    return allSubfolders ? "All Subfolders (Ignore Checks)" : "Only Checked Results";
}

std::string_view StructureText(StructureKind structure) {
    switch (structure) {
    case StructureKind::PreserveExisting: return "Preserve Existing";
    case StructureKind::CollapseSubfolders: return "Collapse Existing";
    case StructureKind::CreateNew: return "Create New";
    }
    return {};
}

std::string_view DateText(DateBasisKind basis) {
    switch (basis) {
    case DateBasisKind::Created: return "Use Create";
    case DateBasisKind::Modified: return "Use Modify";
    case DateBasisKind::Accessed: return "Use Accessed";
    case DateBasisKind::NotUsed: return "Not Used";
    }
    return {};
}

const std::array<std::string_view, kJobColumnCount>& JobColumnHeaders() {
    // Built once, on the first call; its views point at string literals, so the returned reference
    // stays valid for the whole program.
    static const std::array<std::string_view, kJobColumnCount> headers{
        "Source Name", "Source Folder", "Target Folder", "Operation", "Notification",
        "Existing",    "Subfolders",    "Structure",     "Date"};
    return headers;
}

std::array<std::string, kJobColumnCount> JobColumnTexts(const KesJobRow& row) {
    // The cells must follow the header order. A Folders-list row shows "<Is Source Folder>"
    // instead of a folder, and every row shows the same Existing rule.
    return {row.Name,
            row.SourceIsFolder ? std::string(kIsSourceFolder) : row.SourceFolder,
            row.TargetFolder,
            std::string(OperationText(row.Operation)),
            std::string(NotificationText(row.LeaveBehind)),
            std::string(kExistingRule),
            std::string(SubfoldersText(row.AllSubfolders)),
            std::string(StructureText(row.Structure)),
            std::string(DateText(row.DateBasis))};
}

} // namespace kes::ops
