#pragma once
// The rows of a result list (the folder list and the search list) kept
// compactly, so that a list of a million rows stays small and fast: the name
// as raw bytes in an arena, the folder interned, the size and the three times
// as values. Every text a cell shows is made when the view asks for it.
#include "platform/FileTime.h"
#include "results/FolderTable.h"
#include "results/ResultRow.h"
#include "results/ResultRowBatch.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QVariant>
#include <QString>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace kes {

// The columns either list may show. Total (the folder list's size with every
// subfolder) is shown on demand and is not one of the list's defined columns.
enum class ResultColumn : std::uint8_t {
    Name, Size, InFolder, Type, Modified, Created, Accessed, Total
};

// What an engine hands over for one row. The views are only read during the
// call (the model copies the bytes).
struct ResultRowData {
    // Folder list: the display path of the folder. Search list: the name of
    // the file or folder, without its folder.
    std::string_view name;
    // Search list: the folder that holds the item, as the search holds it.
    // Unused by the folder list.
    std::string_view folder;
    // The type text; empty lets the list make it (the type name provider for
    // a file of the search list, "File Folder" for a folder found by a search).
    QString type;
    std::uint64_t bytes = 0; // a folder found by a search has 0
    // Folder list: bytes and files of the folder with every subfolder.
    std::uint64_t totalBytes = 0;
    std::uint64_t totalFiles = 0;
    platform::FileTime modified = platform::kNoTime;
    platform::FileTime created = platform::kNoTime;
    platform::FileTime accessed = platform::kNoTime;
    RowKind kind = RowKind::File;
};

class ResultModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum class ListKind { Folders, Search };
    enum Role {
        // The exact byte count as decimal text ("0" for a folder found by a search).
        TagRole = Qt::UserRole + 1,
        // "File" or "Fldr".
        IconKeyRole,
        // The byte count as a number (qulonglong).
        BytesRole,
        // On the header: "Size" on the Size column, "Date" on the date columns,
        // empty elsewhere.
        ColumnTagRole,
    };
    // Makes the Type text of a search row that came without one, from the
    // full path of the file. Set by the program; without it the text is empty.
    using TypeNameProvider = std::function<QString(const QString& fullPath)>;

    explicit ResultModel(ListKind kind, QObject* parent = nullptr);
    ~ResultModel() override;
    Q_DISABLE_COPY_MOVE(ResultModel)

    [[nodiscard]] ListKind listKind() const { return kind_; }
    // The list's defined columns: what an export writes.
    [[nodiscard]] const std::vector<ResultColumn>& columns() const { return columns_; }
    // The columns the view shows: the defined ones, and Total after Size
    // while it is switched on.
    [[nodiscard]] ResultColumn columnAt(int column) const { return shown_[std::size_t(column)]; }
    // The folder list's Total column, off at first.
    void setTotalColumnShown(bool shown);
    [[nodiscard]] bool totalColumnShown() const { return shown_.size() != columns_.size(); }
    // The column of `c` among the shown columns, or -1.
    [[nodiscard]] int columnOf(ResultColumn c) const;
    [[nodiscard]] static QString columnTitle(ResultColumn c);
    [[nodiscard]] static QString columnTag(ResultColumn c);

    void setTypeNameProvider(TypeNameProvider provider);
    // The two images of the list, keyed "File" and "Fldr": QIcons, held as
    // variants so that the model itself needs no GUI library (the command line
    // lists through it too).
    void setIcons(QVariant file, QVariant folder);

    // Adds rows in one go, at the end, or in their place while the list keeps
    // itself sorted by a text column.
    void appendRows(std::span<const ResultRowData> rows);
    void appendRow(const ResultRowData& row) { appendRows(std::span(&row, 1)); }
    // Search list: the rows of `batch` the same way, at most `rowsPerInsert`
    // in one insert (a list kept sorted takes them in one). The batch is left
    // empty, with the room of its rows kept for the next ones.
    void appendRows(ResultRowBatch& batch, std::size_t rowsPerInsert = SIZE_MAX);
    void clear();
    // A scan or a search may bracket its batches with these: while a fill
    // runs, rows go to the end as they come, and when the list keeps itself
    // sorted by a text column they are put in place once, at its end. The
    // final order is the one placing each batch would give, for a fraction
    // of the comparisons.
    void beginFill();
    void endFill();
    // True while appendRows puts each batch in its place in the kept text
    // sort (a pass over the whole list per batch): kept sorted, no fill.
    [[nodiscard]] bool placesEachBatch() const { return keptColumn_ >= 0 && !filling_; }

    // Rows are counted in display order.
    [[nodiscard]] int rowCountAll() const { return static_cast<int>(order_.size()); }
    [[nodiscard]] QString text(int row, int column) const;
    [[nodiscard]] QString text(int row, ResultColumn c) const;
    [[nodiscard]] QString tag(int row) const;
    [[nodiscard]] QString iconKey(int row) const;
    [[nodiscard]] RowKind rowKind(int row) const;
    [[nodiscard]] std::uint64_t bytes(int row) const;
    // Folder list: bytes and files with every subfolder (0 in the search list).
    [[nodiscard]] std::uint64_t totalBytes(int row) const;
    [[nodiscard]] std::uint64_t totalFiles(int row) const;
    // The tool tip of a folder row: its total with the subfolders.
    [[nodiscard]] QString totalToolTip(int row) const;
    // A date column's time in whole seconds (the list keeps no fraction).
    [[nodiscard]] platform::FileTime time(int row, ResultColumn dateColumn) const;
    // The raw bytes of the name (folder list: the display path) and of the
    // folder, for file-system calls.
    [[nodiscard]] QByteArray nameBytes(int row) const;
    [[nodiscard]] QByteArray folderBytes(int row) const;
    // Search list: the folder, a separator when it has none at its end, and
    // the name. Folder list: the display path.
    [[nodiscard]] QByteArray fullPathBytes(int row) const;

    [[nodiscard]] bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    // Sets every row's check to decide(row, checked) with one change signal.
    void setAllChecked(const std::function<bool(int row, bool checked)>& decide);

    // Sorting (see mLVSortDate). The storage index of a displayed row, and a
    // new display order given as storage indexes (a permutation).
    [[nodiscard]] std::uint32_t storageIndex(int row) const { return order_[std::size_t(row)]; }
    [[nodiscard]] const std::vector<std::uint32_t>& displayOrder() const { return order_; }
    void applyOrder(std::vector<std::uint32_t> order);
    // Values of a row by storage index, for the sort keys.
    [[nodiscard]] std::uint64_t storedBytes(std::uint32_t s) const;
    [[nodiscard]] std::uint64_t storedTotalBytes(std::uint32_t s) const;
    // The display position of a row given by storage index, or -1.
    [[nodiscard]] int rowOfStorage(std::uint32_t s) const;
    [[nodiscard]] platform::FileTime storedTime(std::uint32_t s, ResultColumn dateColumn) const;
    [[nodiscard]] QString storedText(std::uint32_t s, ResultColumn c) const;
    // The same text without allocating, for the many comparisons of placing
    // rows in a sorted list; valid until the scratch space is used again.
    struct TextScratch {
        QVarLengthArray<QChar, 512> chars;
        QString held;
        QStringDecoder utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    };
    [[nodiscard]] QStringView storedTextView(std::uint32_t s, ResultColumn c,
                                             TextScratch& scratch) const;

    // After a text sort the list keeps itself sorted by that column; a value
    // sort turns this off (column -1).
    [[nodiscard]] int keptSortColumn() const { return keptColumn_; }
    [[nodiscard]] Qt::SortOrder textSortOrder() const { return textOrder_; }
    void setKeptTextSort(int column, Qt::SortOrder order);
    void clearKeptTextSort() { keptColumn_ = -1; }

    // Heap bytes the rows take (rows, names, order, folders, types).
    [[nodiscard]] std::size_t memoryUsed() const;

    // QAbstractItemModel
    // A flat list answers without asking for its counts through virtual
    // calls: a view laying out a million rows asks a million times.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    class RowStore;
    class NameArena;

    [[nodiscard]] const ResultRow& rowAt(int row) const;
    [[nodiscard]] ResultRow& rowAt(int row);
    // Adds `count` rows at the end (pushRows(first, n) stores rows first to
    // first + n - 1 at the end), at most `rowsPerInsert` in one insert, or in
    // their place while kept sorted.
    template <typename PushRows>
    void addRows(std::size_t count, std::size_t rowsPerInsert, PushRows pushRows);
    // One row of the span form of appendRows, stored at the end.
    void storeRow(const ResultRowData& d);
    std::uint32_t internFolder(std::string_view folder);
    std::uint32_t internType(const QString& type);
    [[nodiscard]] QString typeText(std::uint32_t s) const;
    [[nodiscard]] QString folderText(std::uint32_t folder) const;
    void insertKeptSorted(std::uint32_t firstNew, std::uint32_t count);

    ListKind kind_;
    std::vector<ResultColumn> columns_;
    std::vector<ResultColumn> shown_;
    // Folder list only, by storage index: the totals with the subfolders.
    struct SubtreeTotal {
        std::uint64_t bytes;
        std::uint64_t files;
    };
    std::vector<SubtreeTotal> totals_;
    std::unique_ptr<RowStore> rows_;
    std::unique_ptr<NameArena> names_;
    std::vector<std::uint32_t> order_; // display position -> storage index

    FolderTable folders_;
    std::vector<std::uint32_t> folderOf_; // a batch's folders as interned here
    std::uint32_t lastFolder_ = 0;
    bool haveLastFolder_ = false;
    std::uint32_t lastType_ = 0; // the type interned last (0: none)

    // Index 0: no type given. Types asked from the provider are interned on
    // first use, so a row asks at most once.
    mutable std::vector<QString> types_;
    mutable QHash<QString, std::uint32_t> typeIndex_;
    TypeNameProvider typeProvider_;

    QVariant fileIcon_;
    QVariant folderIcon_;

    int keptColumn_ = -1;
    bool filling_ = false;
    bool fillNeedsOrder_ = false;
    // The list's own text direction, reversed by every text sort; it starts
    // descending so that the first text sort is ascending.
    Qt::SortOrder textOrder_ = Qt::DescendingOrder;

    friend class ResultModelTest;
};

} // namespace kes
