// A variable's history as a table: every change, with its step, its line and the value it
// gave. The view is given rows a batch at a time as it scrolls on (fetchMore), and the model
// reads them from the recording a page at a time and keeps only the last few pages read, so
// that a variable changed ten million times opens at once and holds little.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "rtl/Variant.h"

namespace app {

// One change: the step of the assignment, its line, and the value it gave.
struct HistoryChange {
    uint64_t step = 0;
    int32_t line = 1;
    rtl::Variant value;
};

// Where a history comes from: its size, and its rows a stretch at a time. It may know of more
// changes than it can list: the earliest ones, before the step its rows start from.
class HistorySource {
public:
    virtual ~HistorySource() = default;
    virtual uint64_t Size() const = 0; // the rows
    virtual std::vector<HistoryChange> Rows(uint64_t first, uint64_t count) const = 0;
    virtual uint64_t Changes() const { return Size(); } // all of them, listed or not
    virtual uint64_t FirstListedStep() const { return 1; }
};

class HistoryModel : public QAbstractTableModel {
public:
    static constexpr uint64_t kBatch = 500; // rows fetched at a time, and rows of a page
    static constexpr size_t kPagesKept = 8;
    // A page is read this many rows at a time and kept as text: long strings are held whole
    // only for so many rows at once.
    static constexpr uint64_t kReadAtOnce = 50;
    enum Column { StepColumn, LineColumn, ValueColumn, Columns };

    explicit HistoryModel(const HistorySource& source, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // A row as the table shows it: the value as text, cut as the variables panel cuts it.
    struct Row {
        uint64_t step = 0;
        int32_t line = 1;
        QString value;
    };
    // The row of the whole history (fetched or not); none past its end.
    std::optional<Row> At(uint64_t row) const;
    // Fetches up to `row` so that the view can show it; false past the history's end.
    bool FetchUpTo(uint64_t row);
    uint64_t Total() const { return total_; }

private:
    struct Page {
        uint64_t first;
        std::vector<Row> rows;
    };
    const Row* Find(uint64_t row) const;

    const HistorySource& source_;
    uint64_t total_;
    int shown_ = 0;                  // rows the view has been given
    mutable std::deque<Page> pages_; // the latest read last
};

} // namespace app
