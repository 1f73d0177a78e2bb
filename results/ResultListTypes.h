#pragma once
// The Type column of the search list: a file row that came without a type
// shows the type name of its full path. The Search tab and the command line
// both set up their list through here, so both show (and export) the same text.
#include "results/ResultModel.h"

namespace kes::ResultListTypes {

// Makes `list` ask mSGFInfo::GetFileTypeName for the type of a file row.
void UseFileTypeNames(ResultModel& list);

} // namespace kes::ResultListTypes
