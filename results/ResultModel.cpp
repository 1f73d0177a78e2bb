/*
 * Holds the rows of the folder list or the search list and serves them to Qt views. Rows sit in a
 * RowStore of fixed blocks, their names in a NameArena, their folders in a FolderTable and their
 * types in types_. order_ maps each view row to a storage index, so sorting and placing rearrange
 * only order_. appendRows stores rows one ResultRowData at a time or takes over a whole
 * ResultRowBatch, and addRows then either announces them at the end in chunks or merges them among
 * rows sorted by the kept text column. beginFill and endFill bracket a fill so that a kept sort is
 * applied once at its end.
 */
#include "results/ResultModel.h"

#include "common/mByteCalc.h"
#include "common/mConvertTime.h"
#include "results/mLVSortDate.h"

#include <algorithm>
#include <cstring>

namespace kes {

namespace {

// The slot of a date column in a row's times; -1 for any other column.
constexpr int TimeSlot(ResultColumn c) {
    // Maps the three date columns to the time slots of ResultRow; storedText only calls it for
    // those columns.
    switch (c) {
    case ResultColumn::Modified: return ResultRow::kModified;
    case ResultColumn::Created: return ResultRow::kCreated;
    case ResultColumn::Accessed: return ResultRow::kAccessed;
    default: return -1;
    }
}

} // namespace

// Rows in fixed blocks: appending never moves a row and never copies the
// whole list, and no block is more than one block too large.
class ResultModel::RowStore {
public:
    static constexpr std::size_t kBlockShift = kRowBlockShift;
    static constexpr std::size_t kBlockRows = kRowsPerBlock;

    [[nodiscard]] std::size_t size() const { return size_; }
    // at() relies on kBlockRows being 1 << kBlockShift: with a shift of 12, row 5000 is block 1,
    // place 904.
    ResultRow& at(std::size_t i) { return blocks_[i >> kBlockShift][i & (kBlockRows - 1)]; }
    const ResultRow& at(std::size_t i) const { return blocks_[i >> kBlockShift][i & (kBlockRows - 1)]; }
    void push(const ResultRow& r) {
        // The block is made before the row is counted, so at() always lands in an existing block.
        makeRoom(nullptr);
        at(size_++) = r;
    }
    // Copies `n` rows to the end, each with its folder as `folderOf` maps
    // it, block by block. New blocks come from `room` while it has some.
    void pushMapped(const ResultRow* from, std::size_t n, const std::vector<std::uint32_t>& folderOf,
                    std::vector<RowBlock>* room) {
        while (n > 0) {
            makeRoom(room);
            ResultRow* to = &at(size_);
            // These are the rows left in the current block: with 10 places left and n = 25, this
            // copies 10, makes a block, then copies 15.
            const std::size_t k = std::min(n, kBlockRows - (size_ & (kBlockRows - 1)));
            for (std::size_t i = 0; i < k; ++i) {
                to[i] = from[i];
                // folderOf maps a row's folder index within its batch to its index in the model's
                // folder table.
                to[i].folder = folderOf[from[i].folder];
            }
            size_ += k;
            from += k;
            n -= k;
        }
    }
    void clear() {
        blocks_.clear();
        blocks_.shrink_to_fit();
        size_ = 0;
    }
    [[nodiscard]] std::size_t memoryUsed() const {
        // Counts every block as full, the last one included, plus the pointer array.
        return blocks_.size() * kBlockRows * sizeof(ResultRow) + blocks_.capacity() * sizeof(void*);
    }

private:
    // A block for the next row when the last one is full, from `room` while
    // it has one.
    void makeRoom(std::vector<RowBlock>* room) {
        // Acts only at a block boundary with no block for it yet; otherwise the next row fits
        // where it is.
        if ((size_ & (kBlockRows - 1)) != 0 || (size_ >> kBlockShift) != blocks_.size()) return;
        if (room && !room->empty()) {
            blocks_.push_back(std::move(room->back()));
            room->pop_back();
        } else {
            // Rows are left unset here; each is assigned before size_ counts it.
            blocks_.push_back(std::make_unique_for_overwrite<ResultRow[]>(kBlockRows));
        }
    }

    std::vector<std::unique_ptr<ResultRow[]>> blocks_;
    std::size_t size_ = 0;
};

// Name bytes, packed one after the other in large blocks that never move.
class ResultModel::NameArena {
public:
    static constexpr std::size_t kBlockBytes = 256 * 1024;

    // Names are kept without a terminator, by pointer and length. A pointer stays valid until
    // clear, since blocks never move, and an empty name gets a pointer to a constant empty string.
    const char* add(std::string_view s) {
        if (s.empty()) return "";
        // Above 65,536 bytes, a quarter block.
        if (s.size() > kBlockBytes / 4) {
            // A long name gets a block of its own, so a block is never left mostly empty.
            auto& block = big_.emplace_back(std::make_unique_for_overwrite<char[]>(s.size()));
            bigBytes_ += s.size();
            std::memcpy(block.get(), s.data(), s.size());
            return block.get();
        }
        // A name that does not fit starts a new block, and the rest of the old one stays unused.
        // Since shared names are at most a quarter block, less than a quarter of any block is
        // lost.
        if (blocks_.empty() || used_ + s.size() > kBlockBytes) {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockBytes));
            used_ = 0;
        }
        char* p = blocks_.back().get() + used_;
        std::memcpy(p, s.data(), s.size());
        used_ += s.size();
        return p;
    }
    // Takes over a block of `size` bytes that names already lie in.
    void adopt(std::unique_ptr<char[]> block, std::size_t size) {
        big_.push_back(std::move(block));
        bigBytes_ += size;
    }
    void clear() {
        blocks_.clear();
        blocks_.shrink_to_fit();
        big_.clear();
        big_.shrink_to_fit();
        used_ = 0;
        bigBytes_ = 0;
    }
    [[nodiscard]] std::size_t memoryUsed() const {
        return blocks_.size() * kBlockBytes + bigBytes_ +
               (blocks_.capacity() + big_.capacity()) * sizeof(void*);
    }

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::unique_ptr<char[]>> big_;
    std::size_t used_ = 0;
    std::size_t bigBytes_ = 0;
};

namespace {

// The type shown for a folder row of the search list that came without one.
constexpr char kFolderTypeText[] = "File Folder";

QString FromBytes(const char* p, std::size_t n) {
    return QString::fromUtf8(p, static_cast<qsizetype>(n));
}

} // namespace

// types_ starts with one empty text, so type index 0 means no type. The search list adds an In
// Folder column, and shown_ starts as all of columns_.
ResultModel::ResultModel(ListKind kind, QObject* parent)
    : QAbstractTableModel(parent), kind_(kind), rows_(std::make_unique<RowStore>()),
      names_(std::make_unique<NameArena>()), types_(1) {
    using C = ResultColumn;
    if (kind == ListKind::Folders)
        columns_ = {C::Name, C::Size, C::Type, C::Modified, C::Created, C::Accessed};
    else
        columns_ = {C::Name, C::Size, C::InFolder, C::Type, C::Modified, C::Created, C::Accessed};
    shown_ = columns_;
}

void ResultModel::setTotalColumnShown(bool shown) {
    if (kind_ != ListKind::Folders || shown == totalColumnShown()) return;
    // Total goes right after Size, which every folder list has: Size at 1 puts Total at 2, and a
    // kept sort on Type moves from 2 to 3.
    const int at = columnOf(ResultColumn::Size) + 1;
    if (shown) {
        beginInsertColumns({}, at, at);
        shown_.insert(shown_.begin() + at, ResultColumn::Total);
        if (keptColumn_ >= at) ++keptColumn_;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, at, at);
        shown_.erase(shown_.begin() + at);
        // A kept sort on the removed Total column is dropped; one to its right moves back one
        // place.
        if (keptColumn_ == at) keptColumn_ = -1;
        else if (keptColumn_ > at) --keptColumn_;
        endRemoveColumns();
    }
}

ResultModel::~ResultModel() = default;

int ResultModel::columnOf(ResultColumn c) const {
    const auto it = std::find(shown_.begin(), shown_.end(), c);
    return it == shown_.end() ? -1 : static_cast<int>(it - shown_.begin());
}

QString ResultModel::columnTitle(ResultColumn c) {
    switch (c) {
    case ResultColumn::Name:
        return QStringLiteral("Name");
    case ResultColumn::Size:
        return QStringLiteral("Size");
    case ResultColumn::InFolder:
        return QStringLiteral("In Folder");
    case ResultColumn::Type:
        return QStringLiteral("Type");
    case ResultColumn::Modified:
        return QStringLiteral("Modified");
    case ResultColumn::Created:
        return QStringLiteral("Created");
    case ResultColumn::Accessed:
        return QStringLiteral("Accessed");
    case ResultColumn::Total:
        return QStringLiteral("Total (with subfolders)");
    }
    return {};
}

// The tag served through ColumnTagRole: one text for both byte columns, one for the three date
// columns, and empty for the rest.
QString ResultModel::columnTag(ResultColumn c) {
    switch (c) {
    case ResultColumn::Size:
    case ResultColumn::Total:
        return QStringLiteral("Size");
    case ResultColumn::Modified:
    case ResultColumn::Created:
    case ResultColumn::Accessed:
        return QStringLiteral("Date");
    default:
        return {};
    }
}

void ResultModel::setTypeNameProvider(TypeNameProvider provider) {
    typeProvider_ = std::move(provider);
}

void ResultModel::setIcons(QVariant file, QVariant folder) {
    fileIcon_ = std::move(file);
    folderIcon_ = std::move(folder);
    // Only the Name column shows icons, so only column 0 is reported; an empty list reports
    // nothing.
    if (!order_.empty())
        emit dataChanged(index(0, 0), index(rowCountAll() - 1, 0), {Qt::DecorationRole});
}

std::uint32_t ResultModel::internFolder(std::string_view folder) {
    // Rows arrive folder by folder: the previous folder is the usual answer.
    if (haveLastFolder_) {
        const QByteArray& last = folders_[lastFolder_];
        if (std::string_view(last.constData(), std::size_t(last.size())) == folder)
            return lastFolder_;
    }
    // Folder indexes never change before clear, so a cached index stays right; clear drops it
    // through haveLastFolder_.
    const std::uint32_t index = folders_.intern(folder);
    lastFolder_ = index;
    haveLastFolder_ = true;
    return index;
}

std::uint32_t ResultModel::internType(const QString& type) {
    // Index 0 is the empty type, so an empty text needs no look-up. A lastType_ of 0 means there
    // is no previous type to try.
    if (type.isEmpty()) return 0;
    // Rows come in runs of one type (every row of the folder list is a
    // folder): the type before is the usual answer.
    if (lastType_ != 0 && types_[lastType_] == type) return lastType_;
    auto it = typeIndex_.constFind(type);
    if (it != typeIndex_.constEnd()) return lastType_ = *it;
    const auto index = static_cast<std::uint32_t>(types_.size());
    types_.push_back(type);
    typeIndex_.insert(type, index);
    return lastType_ = index;
}

template <typename PushRows>
void ResultModel::addRows(std::size_t count, std::size_t rowsPerInsert, PushRows pushRows) {
    if (count == 0) return;
    const auto first = static_cast<std::uint32_t>(rows_->size());
    // A fill with a kept sort column has to be ordered at endFill, whichever way its rows are
    // placed now.
    if (filling_ && keptColumn_ >= 0) fillNeedsOrder_ = true;
    // When placesEachBatch holds, all rows are stored at once and merged into the sorted order
    // without insert notices; insertKeptSorted resets the model instead.
    if (placesEachBatch()) {
        pushRows(0, count);
        insertKeptSorted(first, static_cast<std::uint32_t>(count));
        return;
    }
    // Otherwise rows go in chunks of rowsPerInsert, each announced as new rows at the end of the
    // view: 2,500 rows in chunks of 1,000 make three inserts of 1,000, 1,000 and 500. New rows
    // join order_ in storage order.
    for (std::size_t at = 0; at < count;) {
        const std::size_t n = std::min(rowsPerInsert, count - at);
        beginInsertRows({}, rowCountAll(), rowCountAll() + int(n) - 1);
        const auto stored = static_cast<std::uint32_t>(rows_->size());
        pushRows(at, n);
        // No reserve per batch: that would copy the whole order every time.
        for (std::uint32_t s = stored; s < rows_->size(); ++s)
            order_.push_back(s);
        endInsertRows();
        at += n;
    }
}

void ResultModel::appendRows(std::span<const ResultRowData> rows) {
    // The whole span is one insert.
    addRows(rows.size(), rows.size(), [&](std::size_t first, std::size_t n) {
        for (std::size_t i = first; i < first + n; ++i)
            storeRow(rows[i]);
    });
}

void ResultModel::storeRow(const ResultRowData& d) {
    std::string_view name = d.name;
    std::string_view folder = d.folder;
    // The folder list's name is a whole path: "/home/a/b" is kept as folder "/home/a/" and name
    // "b", and a path without "/" as an empty folder and the whole text.
    if (kind_ == ListKind::Folders) {
        // The display path is kept as its parent (shared by the siblings)
        // and its last part.
        const auto slash = name.rfind('/');
        const std::size_t cut = slash == std::string_view::npos ? 0 : slash + 1;
        folder = name.substr(0, cut);
        name = name.substr(cut);
    }
    rows_->push(ResultRow::Make({names_->add(name), name.size()}, internFolder(folder),
                                internType(d.type), d.bytes, d.modified, d.created, d.accessed,
                                d.kind));
    // totals_ runs parallel to storage, with one entry per folder-list row; the search list leaves
    // it empty.
    if (kind_ == ListKind::Folders) totals_.push_back({d.totalBytes, d.totalFiles});
}

void ResultModel::appendRows(ResultRowBatch& batch, std::size_t rowsPerInsert) {
    Q_ASSERT(kind_ == ListKind::Search);
    if (batch.empty()) return;
    // Each folder of the batch is looked up once, with the hash it came with.
    folderOf_.resize(batch.folders_.size());
    for (std::size_t i = 0; i < batch.folders_.size(); ++i)
        folderOf_[i] = folders_.intern(std::move(batch.folders_[i]), batch.folderHashes_[i]);
    // The batch's name blocks are taken over by the arena instead of copied, and outlive
    // batch.clear.
    for (ResultRowBatch::NameBlock& block : batch.names_)
        names_->adopt(std::move(block.bytes), block.size);
    // A rowsPerInsert of 0 counts as 1. The batch's spare row blocks in rowBlocks_ become storage
    // blocks before any are allocated.
    addRows(batch.size(), std::max<std::size_t>(rowsPerInsert, 1), [&](std::size_t first, std::size_t n) {
        rows_->pushMapped(batch.rows_.data() + first, n, folderOf_, &batch.rowBlocks_);
    });
    batch.clear();
}

void ResultModel::insertKeptSorted(std::uint32_t firstNew, std::uint32_t count) {
    // The new rows are sorted among themselves, then each finds its place
    // after the equal rows already listed; one merge builds the new order.
    const ResultColumn c = columnAt(keptColumn_);
    const bool ascending = textOrder_ == Qt::AscendingOrder;
    // These are the storage indexes of the new rows, then sorted by their text in the kept column.
    std::vector<std::uint32_t> fresh(count);
    for (std::uint32_t i = 0; i < count; ++i)
        fresh[i] = firstNew + i;
    fresh = mLVSortDate::OrderByText(*this, fresh, c, ascending);

    const mLVSortDate::TextCollation collation;
    TextScratch scratch;
    std::vector<std::uint32_t> merged;
    merged.reserve(order_.size() + count);
    auto from = order_.begin();
    for (std::uint32_t s : fresh) {
        // The new row's text is held as a QString because every comparison rewrites scratch.
        const QString t = storedText(s, c);
        // upper_bound puts the row after every listed row that compares equal. The search starts
        // where the previous new row stopped, since the new rows are sorted: listed a, c, e and
        // new b, d give a, b, c, d, e.
        const auto at =
            std::upper_bound(from, order_.end(), t, [&](const QString& v, std::uint32_t o) {
                const int cmp = collation.compare(v, storedTextView(o, c, scratch));
                return ascending ? cmp < 0 : cmp > 0;
            });
        merged.insert(merged.end(), from, at);
        merged.push_back(s);
        from = at;
    }
    // Listed rows after the last new row follow unchanged.
    merged.insert(merged.end(), from, order_.end());

    // Rows land all over the list: the view is told to start afresh. Lists
    // are filled right after being cleared, so no selection is lost.
    beginResetModel();
    order_ = std::move(merged);
    endResetModel();
}

void ResultModel::beginFill() {
    filling_ = true;
    fillNeedsOrder_ = false;
}

void ResultModel::endFill() {
    filling_ = false;
    // Nothing to do when no rows came in the fill or no kept column is set.
    if (!fillNeedsOrder_ || keptColumn_ < 0) return;
    fillNeedsOrder_ = false;
    // The rows listed before are in order and the new ones follow in the
    // order they came: a stable sort places each new row after its equals.
    applyOrder(mLVSortDate::OrderByText(*this, order_, columnAt(keptColumn_),
                                        textOrder_ == Qt::AscendingOrder));
}

void ResultModel::clear() {
    beginResetModel();
    rows_->clear();
    names_->clear();
    order_.clear();
    order_.shrink_to_fit();
    totals_.clear();
    totals_.shrink_to_fit();
    folders_.clear();
    // Folder indexes are gone, so the cached last folder is too.
    haveLastFolder_ = false;
    // Index 0 is again the empty type.
    types_.assign(1, QString());
    typeIndex_.clear();
    lastType_ = 0;
    endResetModel();
}

const ResultRow& ResultModel::rowAt(int row) const {
    // Maps a view row to a storage index through order_.
    return rows_->at(order_[std::size_t(row)]);
}

ResultRow& ResultModel::rowAt(int row) {
    return rows_->at(order_[std::size_t(row)]);
}

QString ResultModel::folderText(std::uint32_t folder) const {
    return QString::fromUtf8(folders_[folder]);
}

QString ResultModel::typeText(std::uint32_t s) const {
    ResultRow& r = rows_->at(s);
    // For type 0, the folder list shows nothing, a folder row of the search list shows
    // kFolderTypeText, and any other row asks the provider.
    if (r.type == 0) {
        if (kind_ == ListKind::Folders) return {};
        if (r.kind == RowKind::Folder) return QString::fromLatin1(kFolderTypeText);
        if (!typeProvider_) return {};
        // Asked once per row; the answer is interned like a given type.
        const QString made = typeProvider_(QString::fromUtf8(fullPathBytes(s)));
        // An empty answer is not stored, so the provider is asked again next time.
        if (made.isEmpty()) return {};
        // A non-empty answer is kept in the row, so the provider is not asked again for it.
        r.type = const_cast<ResultModel*>(this)->internType(made);
    }
    return types_[r.type];
}

QString ResultModel::storedText(std::uint32_t s, ResultColumn c) const {
    const ResultRow& r = rows_->at(s);
    switch (c) {
    case ResultColumn::Name:
        // The folder list rejoins its stored folder and last part into the displayed path.
        if (kind_ == ListKind::Folders)
            return QString::fromUtf8(folders_[r.folder] +
                                     QByteArray::fromRawData(r.name, r.nameLen));
        return FromBytes(r.name, r.nameLen);
    case ResultColumn::Size:
        return mByteCalc::FormatByteCount(r.bytes, true, false, true);
    case ResultColumn::Total:
        return mByteCalc::FormatByteCount(storedTotalBytes(s), true, false, true);
    case ResultColumn::InFolder:
        return folderText(r.folder);
    case ResultColumn::Type:
        return typeText(s);
    case ResultColumn::Modified:
    case ResultColumn::Created:
    case ResultColumn::Accessed:
        return mConvertTime::FileTimeToText(r.time(TimeSlot(c)));
    }
    return {};
}

QStringView ResultModel::storedTextView(std::uint32_t s, ResultColumn c,
                                        TextScratch& scratch) const {
    const ResultRow& r = rows_->at(s);
    // Decodes the UTF-8 parts into scratch.chars with no QString in between. The view stays valid
    // only until the next call with the same scratch.
    const auto decode = [&](std::initializer_list<QByteArrayView> parts) {
        qsizetype n = 0;
        for (QByteArrayView p : parts)
            n += p.size();
        scratch.chars.resize(n); // UTF-16 never needs more units than UTF-8 has bytes
        QChar* end = scratch.chars.data();
        for (QByteArrayView p : parts)
            end = scratch.utf8.appendToBuffer(end, p);
        return QStringView(scratch.chars.data(), end);
    };
    const QByteArray& folder = folders_[r.folder];
    const QByteArrayView name(r.name, r.nameLen);
    switch (c) {
    case ResultColumn::Name:
        if (kind_ == ListKind::Folders) return decode({folder, name});
        return decode({name});
    case ResultColumn::InFolder:
        return decode({folder});
    // Other columns are formatted by storedText, and the text is kept in scratch.held, which backs
    // the returned view.
    default:
        scratch.held = storedText(s, c);
        return scratch.held;
    }
}

std::uint64_t ResultModel::storedBytes(std::uint32_t s) const {
    return rows_->at(s).bytes;
}

std::uint64_t ResultModel::storedTotalBytes(std::uint32_t s) const {
    // Storage indexes without a total, which includes every search-list row, give 0.
    return s < totals_.size() ? totals_[s].bytes : 0;
}

int ResultModel::rowOfStorage(std::uint32_t s) const {
    // Linear in the list length; -1 for a storage index that is not listed.
    const auto it = std::find(order_.begin(), order_.end(), s);
    return it == order_.end() ? -1 : static_cast<int>(it - order_.begin());
}

std::uint64_t ResultModel::totalBytes(int row) const {
    return storedTotalBytes(storageIndex(row));
}

std::uint64_t ResultModel::totalFiles(int row) const {
    const std::uint32_t s = storageIndex(row);
    return s < totals_.size() ? totals_[s].files : 0;
}

QString ResultModel::totalToolTip(int row) const {
    if (kind_ != ListKind::Folders) return {};
    const std::uint64_t files = totalFiles(row);
    // Shows the byte total and file count, with "file" for exactly one file and "files" otherwise.
    return QStringLiteral("With subfolders: %1 in %2 %3")
        .arg(mByteCalc::FormatByteCount(totalBytes(row), true, true, false),
             mByteCalc::FormatCount(double(files), false),
             files == 1 ? QStringLiteral("file") : QStringLiteral("files"));
}

platform::FileTime ResultModel::storedTime(std::uint32_t s, ResultColumn dateColumn) const {
    return rows_->at(s).time(TimeSlot(dateColumn));
}

QString ResultModel::text(int row, int column) const {
    return storedText(storageIndex(row), columnAt(column));
}

QString ResultModel::text(int row, ResultColumn c) const {
    return storedText(storageIndex(row), c);
}

QString ResultModel::tag(int row) const {
    // The byte count as decimal text, for TagRole.
    return QString::number(rowAt(row).bytes);
}

QString ResultModel::iconKey(int row) const {
    return rowAt(row).kind == RowKind::Folder ? QStringLiteral("Fldr") : QStringLiteral("File");
}

RowKind ResultModel::rowKind(int row) const {
    return rowAt(row).kind;
}

std::uint64_t ResultModel::bytes(int row) const {
    return rowAt(row).bytes;
}

platform::FileTime ResultModel::time(int row, ResultColumn dateColumn) const {
    return storedTime(storageIndex(row), dateColumn);
}

QByteArray ResultModel::nameBytes(int row) const {
    const ResultRow& r = rowAt(row);
    QByteArray name(r.name, r.nameLen);
    // The folder list's name is the whole path, so its folder is put in front.
    return kind_ == ListKind::Folders ? folders_[r.folder] + name : name;
}

QByteArray ResultModel::folderBytes(int row) const {
    // Empty for the folder list, whose folder is already part of the name.
    return kind_ == ListKind::Search ? folders_[rowAt(row).folder] : QByteArray();
}

QByteArray ResultModel::fullPathBytes(int row) const {
    const ResultRow& r = rowAt(row);
    QByteArray path = folders_[r.folder];
    // The search list's folder may lack a trailing "/": "/tmp" and "a.txt" give "/tmp/a.txt",
    // while "/" and "a" give "/a". A folder-list folder already ends in "/" or is empty.
    if (kind_ == ListKind::Search && !path.endsWith('/')) path += '/';
    path.append(r.name, r.nameLen);
    return path;
}

bool ResultModel::isChecked(int row) const {
    return rowAt(row).checked;
}

void ResultModel::setChecked(int row, bool checked) {
    ResultRow& r = rowAt(row);
    // No signal is sent when the state does not change.
    if (r.checked == checked) return;
    r.checked = checked;
    const QModelIndex i = index(row, 0);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

void ResultModel::setAllChecked(const std::function<bool(int row, bool checked)>& decide) {
    const int n = rowCountAll();
    if (n == 0) return;
    // decide gets each row and its current state; one signal covers every row, changed or not.
    for (int row = 0; row < n; ++row) {
        ResultRow& r = rowAt(row);
        r.checked = decide(row, r.checked);
    }
    emit dataChanged(index(0, 0), index(n - 1, 0), {Qt::CheckStateRole});
}

void ResultModel::applyOrder(std::vector<std::uint32_t> order) {
    Q_ASSERT(order.size() == order_.size());
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes (selection, current row) follow their rows.
    std::vector<int> positionOf(order.size());
    // positionOf maps a storage index to its new view row, assuming each index from 0 to n-1 is
    // listed once.
    for (std::size_t pos = 0; pos < order.size(); ++pos)
        positionOf[order[pos]] = static_cast<int>(pos);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    // Each persistent index goes from its old view row to its storage index through the old
    // order_, then to its new row; order_ is replaced only afterwards. With old order [2, 0, 1]
    // and new [0, 1, 2], view row 0 held storage 2, which now sits at row 2.
    for (const QModelIndex& i : from)
        to.append(index(positionOf[order_[std::size_t(i.row())]], i.column()));
    order_ = std::move(order);
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ResultModel::setKeptTextSort(int column, Qt::SortOrder order) {
    // Only recorded here; addRows and endFill use it for rows that arrive later.
    keptColumn_ = column;
    textOrder_ = order;
}

std::size_t ResultModel::memoryUsed() const {
    // Counts capacities, not sizes, since reserved room is held too.
    std::size_t n = rows_->memoryUsed() + names_->memoryUsed();
    n += order_.capacity() * sizeof(std::uint32_t);
    n += totals_.capacity() * sizeof(SubtreeTotal);
    n += folders_.memoryUsed();
    n += types_.capacity() * sizeof(QString);
    for (const QString& t : types_)
        n += std::size_t(t.capacity()) * sizeof(QChar);
    return n;
}

QModelIndex ResultModel::index(int row, int column, const QModelIndex& parent) const {
    // A flat table: any valid parent, or a row or column out of range, gives an invalid index.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCountAll() ||
        column >= static_cast<int>(shown_.size()))
        return {};
    return createIndex(row, column);
}

int ResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rowCountAll();
}

int ResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCountAll() || index.column() >= columnCount())
        return {};
    const int row = index.row();
    const ResultColumn c = columnAt(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return text(row, c);
    case Qt::TextAlignmentRole:
        if (c == ResultColumn::Size || c == ResultColumn::Total)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    case Qt::ToolTipRole:
        // Every column of a row shows the folder-list total as its tool tip; search rows give an
        // empty text.
        return totalToolTip(row);
    case Qt::CheckStateRole:
        if (c == ResultColumn::Name) return int(isChecked(row) ? Qt::Checked : Qt::Unchecked);
        return {};
    case Qt::DecorationRole:
        if (c == ResultColumn::Name)
            return rowKind(row) == RowKind::Folder ? folderIcon_ : fileIcon_;
        return {};
    case TagRole:
        return tag(row);
    case IconKeyRole:
        return iconKey(row);
    case BytesRole:
        return QVariant::fromValue<qulonglong>(bytes(row));
    default:
        return {};
    }
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const ResultColumn c = columnAt(section);
    switch (role) {
    case Qt::DisplayRole:
        return columnTitle(c);
    case Qt::TextAlignmentRole:
        if (c == ResultColumn::Size || c == ResultColumn::Total)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case ColumnTagRole:
        return columnTag(c);
    default:
        return {};
    }
}

Qt::ItemFlags ResultModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Only the Name column carries the check box.
    if (columnAt(index.column()) == ResultColumn::Name) f |= Qt::ItemIsUserCheckable;
    return f;
}

bool ResultModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid() ||
        columnAt(index.column()) != ResultColumn::Name)
        return false;
    // Anything but Qt::Checked, Qt::PartiallyChecked included, unchecks the row.
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

} // namespace kes

#include "moc_ResultModel.cpp"
