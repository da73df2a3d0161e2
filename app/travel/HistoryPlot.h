// A variable's numeric values over the steps of its run, as a line with labelled axes, drawn
// with QPainter. The history is read once, a stretch at a time while the window stays free
// (the plot fills in as it is read), and reduced to a few thousand
// buckets of steps, each with its first, last, smallest and largest value; a paint reduces the
// buckets to the plot's pixel columns and draws each column as the line from its smallest to
// its largest value, joined to the next: the same picture as every point drawn, at the cost of
// the pixels, for a variable changed ten million times as for one changed twice. A click goes
// to the change nearest the point clicked.
#pragma once

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/look/Theme.h"
#include "app/travel/HistoryModel.h"

namespace app {

// The numeric changes of a history (integers and reals; others are left out), reduced.
class PlotSummary {
public:
    static constexpr size_t kBuckets = 8192;
    // Rows read from the source together: at most this many, fewer while the values are long
    // strings, so that a stretch holds about kBytesAtOnce of them.
    static constexpr uint64_t kReadAtOnce = 65536;
    static constexpr uint64_t kBytesAtOnce = uint64_t{4} << 20;

    struct Bucket {
        uint64_t firstStep = 0, lastStep = 0;
        double first = 0, last = 0, low = 0, high = 0;
    };
    // The steps and values a pixel column holds; `x` is its place among `width` columns.
    struct Column {
        int x = 0;
        double first = 0, last = 0, low = 0, high = 0;
    };

    // Nothing read yet but the history's first and last steps.
    explicit PlotSummary(const HistorySource& source);
    // Reads up to `rows` more rows; true once the whole history is read.
    bool Read(uint64_t rows);
    void ReadAll() { Read(UINT64_MAX); }
    bool Complete() const { return read_ >= size_; }
    uint64_t RowsRead() const { return read_; }
    uint64_t Size() const { return size_; }
    uint64_t NextStretch() const { return stretch_; }

    bool Empty() const { return buckets_.empty(); }
    uint64_t Points() const { return points_; }
    uint64_t FirstStep() const { return firstStep_; }
    uint64_t LastStep() const { return lastStep_; }
    double Low() const { return low_; }
    double High() const { return high_; }
    const std::vector<Bucket>& Buckets() const { return buckets_; }
    // The buckets gathered into `width` columns over the steps FirstStep..LastStep, in order;
    // columns without a point are left out.
    std::vector<Column> Columns(int width) const;

private:
    void Add(uint64_t step, double value);

    const HistorySource& source_;
    uint64_t size_ = 0, read_ = 0;
    uint64_t from_ = 0, span_ = 0; // the first step; steps a bucket spans (0: a point each)
    uint64_t stretch_ = 256;       // rows to read next
    std::vector<Bucket> buckets_;
    uint64_t points_ = 0, firstStep_ = 0, lastStep_ = 0;
    double low_ = 0, high_ = 0;
};

// Round values for an axis from `low` to `high`, about `count` of them: 1, 2 or 5 times a
// power of ten apart; `whole`: whole numbers only.
std::vector<double> AxisTicks(double low, double high, int count, bool whole);

class HistoryPlot : public QWidget {
public:
    HistoryPlot(const HistorySource& source, QWidget* parent = nullptr);

    const PlotSummary& Summary() const { return summary_; }
    // Whether the plot has, or may yet find, a number to show.
    bool MayHaveNumbers() const { return !summary_.Empty() || !summary_.Complete(); }
    // Reads the rest of the history now.
    void ReadAll();
    // The colours of the editor's theme: its background, text, line and mark.
    void SetTheme(const Theme& theme);
    // The step marked as the one shown (0: none).
    void SetCurrentStep(uint64_t step);
    // Where the plot area lies, and the step at a horizontal place in it and back.
    QRect PlotArea() const;
    uint64_t StepAtX(int x) const;
    int XOfStep(uint64_t step) const;
    int YOfValue(double value) const;
    // The row of the change whose step lies nearest `step` (none for an empty history).
    std::optional<uint64_t> NearestRow(uint64_t step) const;
    // A click in the plot chose the change of this row.
    std::function<void(uint64_t row)> RowChosen;

    QSize sizeHint() const override { return {480, 240}; }
    QSize minimumSizeHint() const override { return {200, 120}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void PaintAxes(class QPainter& painter, const QRect& area) const;
    void PaintLine(QPainter& painter, const QRect& area) const;
    double ValueLow() const;
    double ValueHigh() const;

    void ReadMore();

    const HistorySource& source_;
    PlotSummary summary_;
    uint64_t current_ = 0;
    const Theme* theme_; // one of the two sets, which live as long as the program
    QTimer reading_;
};

} // namespace app
