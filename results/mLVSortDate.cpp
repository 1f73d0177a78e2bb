/*
 * Orders a result list's rows for a header click. Each row gets a 64-bit key from its size, its
 * date or the rank of its text, and OrderByKeys sorts the key and position pairs, then maps
 * positions back to storage indexes. SortByColumn picks the kind of column by its tag, starts from
 * the current display order and hands the new order to the list with applyOrder. Text ranks come
 * from TextCollation, which folds case itself in the C locale and uses the locale's sort keys
 * otherwise.
 */
#include "results/mLVSortDate.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace kes::mLVSortDate {

bool SortToggle = false;
int SortColumn = 0;

namespace {

struct KeyAt {
    std::uint64_t key;
    std::uint32_t at; // position in the rows handed in: the tie-break
};

// Sorts by key, ties by position: a stable order without a stable sort.
std::vector<std::uint32_t> OrderByKeys(std::vector<KeyAt>& keys,
                                       std::span<const std::uint32_t> rows) {
    // The position tie-break makes equal keys keep their order in `rows`, which std::sort alone
    // would not do.
    std::sort(keys.begin(), keys.end(), [](const KeyAt& a, const KeyAt& b) {
        return a.key != b.key ? a.key < b.key : a.at < b.at;
    });
    std::vector<std::uint32_t> order(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        order[i] = rows[keys[i].at];
    return order;
}

} // namespace

SortKind SortKindOfTag(const QString& tag) {
    // Only these exact tags count; any other, including a different case, sorts as text.
    if (tag == QLatin1String("Size")) return SortKind::Size;
    if (tag == QLatin1String("Date")) return SortKind::Date;
    return SortKind::Text;
}

std::vector<std::uint32_t> OrderByValue(const ResultModel& list,
                                        std::span<const std::uint32_t> rows, ResultColumn column,
                                        bool ascending) {
    // Descending flips the keys, not the tie-break, so equal rows keep
    // their order both ways.
    const std::uint64_t flip = ascending ? 0 : ~std::uint64_t(0);
    // With flip all ones, each key k becomes its complement, so larger keys come first: of 3 and
    // 5, the flipped 5 is the smaller.
    std::vector<KeyAt> keys(rows.size());
    if (column == ResultColumn::Size) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            keys[i] = {SizeKey(list.storedBytes(rows[i])) ^ flip, std::uint32_t(i)};
    } else if (column == ResultColumn::Total) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            keys[i] = {SizeKey(list.storedTotalBytes(rows[i])) ^ flip, std::uint32_t(i)};
    } else {
        for (std::size_t i = 0; i < rows.size(); ++i)
            keys[i] = {DateKey(list.storedTime(rows[i], column)) ^ flip, std::uint32_t(i)};
    }
    return OrderByKeys(keys, rows);
}

std::vector<std::uint32_t> OrderByText(const ResultModel& list, std::span<const std::uint32_t> rows,
                                       ResultColumn column, bool ascending) {
    // Each distinct text is ranked once (folders and types repeat a lot;
    // names hardly do, so they are not looked up); the rows then sort by rank
    // like a value column.
    std::vector<QString> distinct;
    std::vector<std::uint32_t> idOfRow(rows.size());
    // Names are taken as they are, one id per row. Equal names still get the same rank from
    // ranks().
    if (column == ResultColumn::Name) {
        distinct.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            distinct.push_back(list.storedText(rows[i], column));
            idOfRow[i] = std::uint32_t(i);
        }
    } else {
        // Other columns share an id per exact text. Texts that differ but compare equal, such as
        // by case, are merged later by ranks().
        QHash<QString, std::uint32_t> idOf;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            QString t = list.storedText(rows[i], column);
            auto it = idOf.constFind(t);
            if (it == idOf.constEnd()) {
                it = idOf.insert(t, std::uint32_t(distinct.size()));
                distinct.push_back(std::move(t));
            }
            idOfRow[i] = *it;
        }
    }
    const std::vector<std::uint32_t> rank = TextCollation().ranks(distinct);
    // The texts are not needed once they are ranked.
    distinct.clear();
    const std::uint64_t flip = ascending ? 0 : ~std::uint64_t(0);
    std::vector<KeyAt> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        keys[i] = {std::uint64_t(rank[idOfRow[i]]) ^ flip, std::uint32_t(i)};
    return OrderByKeys(keys, rows);
}

TextCollation::TextCollation() : collator_(QLocale()), plain_(QLocale().language() == QLocale::C) {
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
    collator_.setNumericMode(false);
    collator_.setIgnorePunctuation(false);
}

int TextCollation::compare(QStringView a, QStringView b) const {
    if (plain_) return a.compare(b, Qt::CaseInsensitive);
    return collator_.compare(a, b);
}

std::vector<std::uint32_t> TextCollation::ranks(const std::vector<QString>& texts) const {
    std::vector<std::uint32_t> byOrder(texts.size());
    std::iota(byOrder.begin(), byOrder.end(), 0U);
    std::vector<std::uint32_t> rank(texts.size());
    // Sort keys are made once per text; comparing them is a byte compare.
    const auto assignRanks = [&](auto&& less) {
        std::sort(byOrder.begin(), byOrder.end(), less);
        std::uint32_t r = 0;
        for (std::size_t i = 0; i < byOrder.size(); ++i) {
            // Ranks rise only where a text is strictly below the one before it, so equal texts
            // share one rank. In the C locale {"b", "A", "a"} fold to b, a, a and get ranks {1, 0,
            // 0}.
            if (i > 0 && less(byOrder[i - 1], byOrder[i])) ++r;
            rank[byOrder[i]] = r;
        }
    };
    if (plain_) {
        // Folding once per text orders exactly as the case-insensitive
        // comparison, at a fraction of its cost.
        std::vector<QString> keys;
        keys.reserve(texts.size());
        for (const QString& t : texts)
            keys.push_back(t.toCaseFolded());
        assignRanks([&](std::uint32_t a, std::uint32_t b) {
            return QString::compare(keys[a], keys[b], Qt::CaseSensitive) < 0;
        });
    } else {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(texts.size());
        for (const QString& t : texts)
            keys.push_back(collator_.sortKey(t));
        assignRanks([&](std::uint32_t a, std::uint32_t b) { return keys[a].compare(keys[b]) < 0; });
    }
    return rank;
}

void SortByColumn(ResultModel& list, int column) {
    SortToggle = !SortToggle;
    // The toggle flips even when the click is then ignored for an empty list or a column out of
    // range.
    if (list.rowCountAll() == 0 || column < 0 || column >= list.columnCount()) return;
    const ResultColumn c = list.columnAt(column);
    // The current display order is the starting point, so rows with equal keys keep the order they
    // were shown in.
    const auto& rows = list.displayOrder();
    switch (SortKindOfTag(ResultModel::columnTag(c))) {
    case SortKind::Size:
    case SortKind::Date:
        list.clearKeptTextSort();
        list.applyOrder(OrderByValue(list, rows, c, SortToggle));
        break;
    case SortKind::Text: {
        // The text direction comes from the list's kept sort, not the toggle, so each text click
        // reverses it.
        const Qt::SortOrder order =
            list.textSortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        // The list keeps this column and direction and stays sorted by them.
        list.setKeptTextSort(column, order);
        list.applyOrder(OrderByText(list, rows, c, order == Qt::AscendingOrder));
        break;
    }
    }
}

QStringList CopyRowTexts(const ResultModel& list, int row) {
    QStringList texts;
    const int n = list.columnCount();
    texts.reserve(n);
    // One entry per column, from 0 to columnCount - 1.
    for (int i = 0; i < n; ++i)
        texts.append(list.text(row, i));
    return texts;
}

bool IsRowChecked(const ResultModel& list, int row) {
    return list.isChecked(row);
}

} // namespace kes::mLVSortDate
