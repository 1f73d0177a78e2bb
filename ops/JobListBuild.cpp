/*
 * Turns the rows of a result list into job rows. Each row taken is copied into a SourceRow of raw
 * bytes and passed alone to mKesJobs::LoadJobItems, with one BuildContext shared by all rows. The
 * job rows that come back are appended in list order, and their outsideRoot counts are summed into
 * one outcome.
 */
#include "ops/JobListBuild.h"

#include "common/mSGFInfo.h"
#include "results/ResultModel.h"

namespace kes::ops::JobListBuild {
namespace {

// The size is passed with the data, so a NUL byte inside the text is kept rather than ending the
// string.
std::string BytesOf(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return {utf8.constData(), std::size_t(utf8.size())};
}

} // namespace

mKesJobs::MonthNames MonthNamesOf(const QLocale& locale) {
    mKesJobs::MonthNames names;
    // Qt numbers months from 1, so month m goes to slot m - 1: January to 0, December to 11.
    for (int m = 1; m <= 12; ++m)
        names[std::size_t(m - 1)] = BytesOf(locale.standaloneMonthName(m, QLocale::LongFormat));
    return names;
}

mKesJobs::BuildOutcome Build(const ResultModel& list, Rows rows, SourceKind kind,
                             const std::string& sourceRoot, const KesOptions& options) {
    mKesJobs::BuildContext context;
    context.kind = kind;
    context.sourceRoot = sourceRoot;
    // The default argument, so these are the current default locale's names.
    context.months = MonthNamesOf();
    context.typeOf = [](const std::string& fullPath) {
        // The path's raw bytes are read as UTF-8 before the type name is looked up.
        QString path = QString::fromUtf8(fullPath.data(), qsizetype(fullPath.size()));
        return BytesOf(mSGFInfo::GetFileTypeName(path));
    };
    const bool search = list.listKind() == ResultModel::ListKind::Search;
    // A row's type name is looked up only where a Type folder needs it.
    bool typeLevel = false;
    // Levels only shape the output when a new structure is created; otherwise typeLevel stays
    // false and each row's type is left empty.
    if (options.Structure == StructureKind::CreateNew)
        for (const std::string& level : options.Levels)
            typeLevel = typeLevel || level == kLevelType;

    mKesJobs::BuildOutcome out;
    out.rows.reserve(std::size_t(list.rowCountAll()));
    for (int r = 0; r < list.rowCountAll(); ++r) {
        if (rows == Rows::Checked && !list.isChecked(r)) continue;
        const QByteArray name = list.nameBytes(r);
        // Only a search list has a folder per row; for any other list the folder stays empty.
        const QByteArray folder = search ? list.folderBytes(r) : QByteArray();
        const std::string type = typeLevel ? BytesOf(list.text(r, ResultColumn::Type)) : std::string();
        mKesJobs::SourceRow row;
        row.name = {name.constData(), std::size_t(name.size())};
        row.folder = {folder.constData(), std::size_t(folder.size())};
        row.type = type;
        row.isFolder = list.rowKind(r) == RowKind::Folder;
        row.created = list.time(r, ResultColumn::Created);
        row.modified = list.time(r, ResultColumn::Modified);
        row.accessed = list.time(r, ResultColumn::Accessed);
        // A span of one row, so each list row is built by itself and its job rows keep that row's
        // place in the output.
        mKesJobs::BuildOutcome one = mKesJobs::LoadJobItems(std::span(&row, 1), options, context);
        out.outsideRoot += one.outsideRoot;
        for (KesJobRow& job : one.rows)
            out.rows.push_back(std::move(job));
    }
    return out;
}

} // namespace kes::ops::JobListBuild
