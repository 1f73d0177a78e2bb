#pragma once
// The texts a running job shows: status lines, its questions and messages.
// One place, so that the busy dialog and the command line say the same.
#include <string>
#include <string_view>

namespace kes::ops::JobTexts {

inline constexpr std::string_view kGathering = "Gathering Kestrane Operation data...";
inline constexpr std::string_view kNextItem = " Getting next file/folder to process...";
inline constexpr std::string_view kSettingTimes = " Setting original file times on ";
inline constexpr std::string_view kWritingLog = "Writing log entries...";
inline constexpr std::string_view kCreatingFolders = "Creating necessary folders...";
inline constexpr std::string_view kCreatedFolders = "Created necessary folders.";

// "Moving ", "Copying " or "Deleting ".
[[nodiscard]] std::string_view StatusWord(int operation); // 0 Move, 1 Copy, 2 Delete

// The question asked between rows once the user asked to cancel.
[[nodiscard]] std::string CancelTitle(std::string_view statusWord); // "Cancel Moving Operation"
[[nodiscard]] std::string CancelText();

// The message of a source that could not be deleted.
inline constexpr std::string_view kUnableToDeleteTitle = "Unable to Delete File";
[[nodiscard]] std::string UnableToDeleteText(std::string_view path);

// The question at the end of a run.
inline constexpr std::string_view kOpenLogTitle = "Open KESAction Log File";
inline constexpr std::string_view kOpenLogText = "Would you like to view the KESAction Log file now?";

// The log entry written in place of a leave-behind file that was not made
// because its name belongs to a file of the user.
inline constexpr std::string_view kShortcutNotLeft = "Shortcut Not Created (Name In Use)";
inline constexpr std::string_view kInfoFileNotLeft = "Information File Not Created (Name In Use)";

// The critical message when the log could not be written.
inline constexpr std::string_view kLogNotWrittenTitle = "KESAction Log Not Written";
[[nodiscard]] std::string LogNotWrittenText(std::string_view path, std::string_view error);

} // namespace kes::ops::JobTexts
