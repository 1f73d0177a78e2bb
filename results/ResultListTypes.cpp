/*
 * Gives a list a type-name provider that passes each path it is asked for to
 * mSGFInfo::GetFileTypeName.
 */
#include "results/ResultListTypes.h"

#include "common/mSGFInfo.h"

namespace kes::ResultListTypes {

void UseFileTypeNames(ResultModel& list) {
    list.setTypeNameProvider([](const QString& fullPath) {
        QString path = fullPath;
        return mSGFInfo::GetFileTypeName(path);
    });
}

} // namespace kes::ResultListTypes
