/*
 * Feeds a variable's history to a table view without holding it whole. Two things advance
 * separately: shown_, the rows the view has been told of, grows by batches in fetchMore and
 * FetchUpTo, while Find loads pages of text from the source when a row is asked for and drops old
 * ones. The total is taken once at construction, so a history that has grown needs a new model.
 */
#include "app/travel/HistoryModel.h"

#include <algorithm>
#include <limits>

#include "app/look/RunTexts.h"
#include "app/run/VariablesPanel.h"

namespace app {
namespace {

// A model has at most as many rows as an int counts.
constexpr uint64_t kMostRows = static_cast<uint64_t>(std::numeric_limits<int>::max());

} // namespace

HistoryModel::HistoryModel(const HistorySource& source, QObject* parent)
    : QAbstractTableModel(parent), source_(source), total_(std::min(source.Size(), kMostRows)) {}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    // Rows not yet announced to the view have no data, even if the source has them.
    if (!index.isValid() || index.row() >= shown_) return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(index.column() == ValueColumn
                                       ? Qt::AlignLeft | Qt::AlignVCenter
                                       : Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const Row* row = Find(static_cast<uint64_t>(index.row()));
    if (!row) return {};
    switch (index.column()) {
    case StepColumn: return Grouped(row->step);
    case LineColumn: return QString::number(row->line);
    case ValueColumn: return row->value;
    default: return {};
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case StepColumn: return QStringLiteral("Шаг");
    case LineColumn: return QStringLiteral("Строка");
    case ValueColumn: return QStringLiteral("Значение");
    default: return {};
    }
}

bool HistoryModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && static_cast<uint64_t>(shown_) < total_;
}

void HistoryModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    // With 1234 rows and 1000 shown, the last batch is 234 rows, 1000 to 1233. shown_ changes
    // between the begin and end calls, as Qt requires.
    const auto more = static_cast<int>(std::min(kBatch, total_ - static_cast<uint64_t>(shown_)));
    beginInsertRows({}, shown_, shown_ + more - 1);
    shown_ += more;
    endInsertRows();
}

bool HistoryModel::FetchUpTo(uint64_t row) {
    if (row >= total_) return false;
    // Already given to the view: inserting again would announce the same rows twice.
    if (row < static_cast<uint64_t>(shown_)) return true;
    // One insertion up to the end of the row's batch: the view takes it in at once.
    const auto last = static_cast<int>(std::min(total_, (row / kBatch + 1) * kBatch) - 1);
    beginInsertRows({}, shown_, last);
    shown_ = last + 1;
    endInsertRows();
    return true;
}

std::optional<HistoryModel::Row> HistoryModel::At(uint64_t row) const {
    // Returned as a copy, since the page behind Find's pointer may be dropped by a later read.
    const Row* found = row < total_ ? Find(row) : nullptr;
    return found ? std::optional(*found) : std::nullopt;
}

// The row from a page read before, or from the page read now (the oldest kept is dropped).
const HistoryModel::Row* HistoryModel::Find(uint64_t row) const {
    // Pages start at multiples of kBatch: row 1234 belongs to the page from 1000, at place 234.
    const uint64_t first = row / kBatch * kBatch;
    auto page = std::find_if(pages_.begin(), pages_.end(),
                             [first](const Page& p) { return p.first == first; });
    if (page == pages_.end()) {
        // Pages leave in the order they were read, not by last use; eight of them hold at most
        // 4000 rows.
        if (pages_.size() >= kPagesKept) pages_.pop_front();
        Page read{first, {}};
        const uint64_t end = std::min(total_, first + kBatch);
        for (uint64_t at = first; at < end; at += kReadAtOnce) {
            const std::vector<HistoryChange> changes =
                source_.Rows(at, std::min(kReadAtOnce, end - at));
            for (const HistoryChange& change : changes)
                read.rows.push_back({change.step, change.line,
                                     PanelLine(rtl::VarToStr(change.value), kLongestValue)});
            // An empty answer ends the page early. The short page is kept, and rows beyond its end
            // give null below.
            if (changes.empty()) break;
        }
        pages_.push_back(std::move(read));
        page = std::prev(pages_.end());
    }
    const uint64_t at = row - first;
    return at < page->rows.size() ? &page->rows[at] : nullptr;
}

} // namespace app
