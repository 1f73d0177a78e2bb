#pragma once
// The job list from a result list: the rows to take (the checked ones, or all
// of them for the command line) in the list's display order, handed to the
// builder with the locale's month names and the program's type names. The
// Jobs tab and `kestrane-cli job` both build through here.
#include "ops/mKesJobs.h"

#include <QLocale>

namespace kes {
class ResultModel;
}

namespace kes::ops::JobListBuild {

// The locale's stand-alone full month names, January first.
[[nodiscard]] mKesJobs::MonthNames MonthNamesOf(const QLocale& locale = QLocale());

enum class Rows { Checked, All };

// `sourceRoot`: the folder the scan or search ran on (raw bytes).
[[nodiscard]] mKesJobs::BuildOutcome Build(const ResultModel& list, Rows rows, SourceKind kind,
                                           const std::string& sourceRoot,
                                           const KesOptions& options);

} // namespace kes::ops::JobListBuild
