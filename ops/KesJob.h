#pragma once
// A Kestrane job: the options chosen for one preparation and the rows of the
// job list, each row carrying its own settings so that rows of several
// preparations can stand in one list. Paths are raw bytes; the texts of the
// job list's columns are made from the values here. No Qt here.
#include <array>
#include <string>
#include <string_view>

namespace kes::ops {

enum class OperationKind { Move = 0, Copy = 1, Delete = 2 };
enum class LeaveBehindKind { None = 0, Shortcut = 1, InfoFile = 2 };
enum class StructureKind { PreserveExisting = 0, CollapseSubfolders = 1, CreateNew = 2 };
enum class DateBasisKind { Created = 0, Modified = 1, Accessed = 2, NotUsed = 3 };

// Which result list the checked rows come from.
enum class SourceKind { FoldersList, SearchFilesOnly, SearchWithFolders };

// The level texts of a Create New structure.
inline constexpr std::string_view kLevelType = "Type";
inline constexpr std::string_view kLevelYear = "Year";
inline constexpr std::string_view kLevelMonth = "Month";

// What the options dialog (or the command line) hands over.
struct KesOptions {
    OperationKind Operation = OperationKind::Move;
    std::string Target; // absolute folder, ending with "/"; unused by Delete
    LeaveBehindKind LeaveBehind = LeaveBehindKind::None;
    bool AllSubfolders = false; // "All Subfolders (Ignore Checks)"
    StructureKind Structure = StructureKind::PreserveExisting;
    DateBasisKind DateBasis = DateBasisKind::Modified;
    std::array<std::string, 3> Levels; // "Type", "Year", "Month" or empty, outermost first
    // The "If Exists" choice of the options dialog: 0 Replace Existing, 1 Rename
    // at Target, 2 Rename Source. Recorded only: every job gives the new copy a
    // free name, whatever was chosen.
    int IfExists = 1;
    bool Cancelled = true;
};

enum class RowState { Pending, Done, Failed };

// One row of the job list.
struct KesJobRow {
    // Search list: the file or folder name. Folders list: the folder's full path.
    std::string Name;
    // Search list: the folder holding the item. Folders list: unused, the
    // column shows "<Is Source Folder>".
    std::string SourceFolder;
    bool SourceIsFolder = false; // a row of the Folders list
    std::string TypeText;        // the Type column ("<File Type Here>" for the Folders list)
    std::string TargetFolder;    // where the item goes, ending with "/"
    // The target of the preparation: folders are created from here down, and
    // never above it.
    std::string TargetRoot;
    bool FolderIcon = false; // the row's Type is "File Folder"

    OperationKind Operation = OperationKind::Move;
    LeaveBehindKind LeaveBehind = LeaveBehindKind::None;
    bool AllSubfolders = false;
    StructureKind Structure = StructureKind::PreserveExisting;
    DateBasisKind DateBasis = DateBasisKind::Modified;

    RowState State = RowState::Pending;
};

// The texts of the job list's columns.
inline constexpr std::string_view kIsSourceFolder = "<Is Source Folder>";
inline constexpr std::string_view kFileTypeHere = "<File Type Here>";
inline constexpr std::string_view kExistingRule = "Prefix with Copy (n) of <File Name>";
[[nodiscard]] std::string_view OperationText(OperationKind op);
[[nodiscard]] std::string_view NotificationText(LeaveBehindKind leave);
[[nodiscard]] std::string_view SubfoldersText(bool allSubfolders);
[[nodiscard]] std::string_view StructureText(StructureKind structure);
[[nodiscard]] std::string_view DateText(DateBasisKind basis);

inline constexpr int kJobColumnCount = 9;
// The headers, "Source Name" to "Date".
[[nodiscard]] const std::array<std::string_view, kJobColumnCount>& JobColumnHeaders();
// A row's nine cells, paths as raw bytes.
[[nodiscard]] std::array<std::string, kJobColumnCount> JobColumnTexts(const KesJobRow& row);

} // namespace kes::ops
