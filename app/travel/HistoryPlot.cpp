/*
 * Draws a variable's numeric values over the steps of a run and turns a click into the row of a
 * nearby change. PlotSummary reads the source in stretches and condenses it into buckets, which
 * Columns then fits to the widget's pixels. The widget reads one stretch when constructed and the
 * rest from a timer, repainting after each, so the ranges and axes can shift until reading is
 * complete. Painting and clicking share PlotArea and the conversions built on it, while the row
 * for a click is looked up in the source itself, not in the summary.
 */
#include "app/travel/HistoryPlot.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "app/look/QtText.h"
#include "app/look/RunTexts.h"
#include "app/look/Theme.h"
#include "interpreter/Recording.h"
#include "rtl/NumberText.h"

namespace app {
namespace {

// Integers and reals count as numbers; a change to another type gives nothing and leaves no point
// on the plot.
std::optional<double> NumberOf(const rtl::Variant& value) {
    switch (value.Type()) {
    case rtl::VarType::VT_I4: return value.IntPayload();
    case rtl::VarType::VT_R8: return value.RealPayload();
    default: return std::nullopt;
    }
}

QString ValueText(double value) {
    // AxisTicks can produce a negative zero: from -1 with a step of 2 the first tick is ceil(-0.5)
    // * 2, which is -0.0. It compares equal to 0 and is replaced.
    return ToQt(rtl::FloatToText(value == 0 ? 0.0 : value)); // no "-0"
}

constexpr int kTicks = 5;       // about this many labels an axis
constexpr int kGap = 4;         // between a label and its axis
constexpr int kPointsFrom = 8;  // pixels between points from which each point is drawn
constexpr int kClickReach = 12; // how far from the line a click still chooses a change

} // namespace

// ---- the summary ----

PlotSummary::PlotSummary(const HistorySource& source) : source_(source), size_(source.Size()) {
    if (size_ == 0) return;
    from_ = source.Rows(0, 1).at(0).step;
    // The span below is rounded up past an exact share, so it is at least 1 and the last step
    // still falls within kBuckets buckets.
    const uint64_t to = source.Rows(size_ - 1, 1).at(0).step;
    // Few rows: each its own bucket. Many: buckets of equal spans of steps.
    span_ = size_ <= kBuckets ? 0 : (to - from_) / kBuckets + 1;
}

bool PlotSummary::Read(uint64_t rows) {
    while (!Complete() && rows > 0) {
        // Bounded by the adaptive stretch, by what is left of the history and by what the caller
        // allows.
        const uint64_t count = std::min({stretch_, size_ - read_, rows});
        const std::vector<HistoryChange> changes = source_.Rows(read_, count);
        if (changes.empty()) {
            size_ = read_; // the source has fewer than it said: what it has is all
            break;
        }
        uint64_t bytes = 0;
        for (const HistoryChange& change : changes) {
            if (const std::optional<double> value = NumberOf(change.value))
                Add(change.step, *value);
            else if (change.value.IsString())
                bytes += change.value.Text().size();
        }
        // The next stretch follows the average string size of this one, plus 16 bytes a row: 50
        // rows with 100000 bytes of text make 2016 a row. Long strings thus shrink the stretch,
        // but never below one row, so reading always moves on.
        const uint64_t perRow = bytes / changes.size() + 16;
        stretch_ = std::clamp<uint64_t>(kBytesAtOnce / perRow, 1, kReadAtOnce);
        read_ += changes.size();
        // The min keeps the unsigned count from wrapping if the source returns more rows than were
        // asked for.
        rows -= std::min<uint64_t>(rows, changes.size());
    }
    // The step range runs from the first numeric change to the last one read so far; changes
    // without a number do not widen it.
    if (!buckets_.empty()) {
        firstStep_ = buckets_.front().firstStep;
        lastStep_ = buckets_.back().lastStep;
    }
    return Complete();
}

void PlotSummary::Add(uint64_t step, double value) {
    // Only the last bucket is compared, so values must come in order of step. With from_ 5 and
    // span_ 10, steps 5 to 14 share a bucket and step 15 opens the next. A span_ of 0 gives each
    // value its own.
    const bool same = span_ && !buckets_.empty() &&
                      (step - from_) / span_ == (buckets_.back().firstStep - from_) / span_;
    if (!same) {
        buckets_.push_back({step, step, value, value, value, value});
    } else {
        Bucket& bucket = buckets_.back();
        bucket.lastStep = step;
        bucket.last = value;
        bucket.low = std::min(bucket.low, value);
        bucket.high = std::max(bucket.high, value);
    }
    if (points_++ == 0) low_ = high_ = value;
    low_ = std::min(low_, value);
    high_ = std::max(high_, value);
}

std::vector<PlotSummary::Column> PlotSummary::Columns(int width) const {
    std::vector<Column> columns;
    if (width <= 0) return columns;
    // At least 1, so that a history with a single step does not divide by zero.
    const double steps = static_cast<double>(std::max<uint64_t>(1, lastStep_ - firstStep_));
    for (const Bucket& bucket : buckets_) {
        // The first step lands on 0 and the last on width - 1: for steps 1 to 101 and a width of
        // 201, a bucket starting at step 51 gets x = 100.
        const int x = static_cast<int>(
            std::lround(static_cast<double>(bucket.firstStep - firstStep_) * (width - 1) / steps));
        if (columns.empty() || columns.back().x != x) {
            columns.push_back({x, bucket.first, bucket.last, bucket.low, bucket.high});
            continue;
        }
        // Buckets that fall on the same pixel are merged: the first value stays, the last is
        // replaced, and the extremes widen.
        Column& column = columns.back();
        column.last = bucket.last;
        column.low = std::min(column.low, bucket.low);
        column.high = std::max(column.high, bucket.high);
    }
    return columns;
}

std::vector<double> AxisTicks(double low, double high, int count, bool whole) {
    // Written as a negation so that a NaN bound gives no ticks either.
    if (!(high >= low) || count < 1) return {};
    const double rough = (high - low) / count;
    if (rough <= 0) return {low};
    // The step is the smallest of 1, 2, 5 or 10 times a power of ten that is not below the rough
    // one. From 0 to 23 with a count of 5, rough is 4.6 and the step 5, giving 0, 5, 10, 15 and
    // 20.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power * 10;
    for (double times : {1.0, 2.0, 5.0})
        if (power * times >= rough) {
            step = power * times;
            break;
        }
    if (whole) step = std::max(1.0, std::round(step));
    std::vector<double> ticks;
    // Each tick is a multiple of the step, not a running sum, so errors do not add up; the small
    // allowance keeps a tick at high from being lost to rounding.
    for (double tick = std::ceil(low / step); tick * step <= high + step * 1e-9; tick += 1)
        ticks.push_back(tick * step);
    return ticks;
}

// ---- the widget ----

HistoryPlot::HistoryPlot(const HistorySource& source, QWidget* parent)
    : QWidget(parent), source_(source), summary_(source), theme_(&ThemeFor(ThemeChoice::System)) {
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("График значений"));
    setAccessibleDescription(
        QStringLiteral("Значение переменной по шагам выполнения; щелчок переходит к шагу"));
    setToolTip(QStringLiteral("Щелчок по графику — к шагу ближайшего изменения"));
    // A zero interval fires on each turn of the event loop, so a long history is read between the
    // window's other events.
    reading_.setInterval(0);
    connect(&reading_, &QTimer::timeout, this, &HistoryPlot::ReadMore);
    if (!summary_.Read(summary_.NextStretch())) reading_.start(); // a stretch each turn
}

void HistoryPlot::ReadMore() {
    if (summary_.Read(summary_.NextStretch())) reading_.stop();
    update();
}

void HistoryPlot::ReadAll() {
    summary_.ReadAll();
    reading_.stop();
    update();
}

void HistoryPlot::SetTheme(const Theme& theme) {
    theme_ = &theme;
    update();
}

void HistoryPlot::SetCurrentStep(uint64_t step) {
    current_ = step;
    update();
}

double HistoryPlot::ValueLow() const {
    // A flat line gets room on both sides, as a range of zero would make YOfValue divide by zero:
    // a constant 50 is shown from 45 to 55, a constant 0 from -1 to 1. ValueHigh pads the same
    // way.
    const double pad =
        summary_.High() > summary_.Low() ? 0 : std::max(1.0, std::abs(summary_.Low()) * 0.1);
    return summary_.Low() - pad;
}

double HistoryPlot::ValueHigh() const {
    const double pad =
        summary_.High() > summary_.Low() ? 0 : std::max(1.0, std::abs(summary_.High()) * 0.1);
    return summary_.High() + pad;
}

// Room for the value labels on the left, the step labels and the axis's name below, the value
// axis's name above.
QRect HistoryPlot::PlotArea() const {
    // Computed anew at each call, because the label widths depend on the font and on the ranges
    // read so far. Half of the last step's label is kept free on the right, since labels are
    // centred under their ticks.
    const QFontMetrics metrics = fontMetrics();
    int labels = metrics.horizontalAdvance(QStringLiteral("значение"));
    for (double tick : AxisTicks(ValueLow(), ValueHigh(), kTicks, false))
        labels = std::max(labels, metrics.horizontalAdvance(ValueText(tick)));
    const int top = metrics.height() * 2 + kGap;
    const int left = labels + kGap * 3;
    const int right = metrics.horizontalAdvance(Grouped(summary_.LastStep())) / 2 + kGap * 2;
    const int bottom = metrics.height() * 2 + kGap * 3;
    return QRect(left, top, std::max(1, width() - left - right),
                 std::max(1, height() - top - bottom));
}

int HistoryPlot::XOfStep(uint64_t step) const {
    const QRect area = PlotArea();
    const double steps =
        static_cast<double>(std::max<uint64_t>(1, summary_.LastStep() - summary_.FirstStep()));
    // Subtracted as doubles: a step before the first gives a negative distance here, where
    // unsigned numbers would wrap.
    const double at = static_cast<double>(step) - static_cast<double>(summary_.FirstStep());
    return area.left() + static_cast<int>(std::lround(at * (area.width() - 1) / steps));
}

uint64_t HistoryPlot::StepAtX(int x) const {
    const QRect area = PlotArea();
    // The inverse of XOfStep. Clamping sends a click in the margin beside the area to the first or
    // last step.
    const double share =
        std::clamp(static_cast<double>(x - area.left()) / std::max(1, area.width() - 1), 0.0, 1.0);
    return summary_.FirstStep() +
           static_cast<uint64_t>(std::llround(
               share * static_cast<double>(summary_.LastStep() - summary_.FirstStep())));
}

int HistoryPlot::YOfValue(double value) const {
    const QRect area = PlotArea();
    const double share = (value - ValueLow()) / (ValueHigh() - ValueLow());
    // Pixels grow downwards, so the lowest value sits at the bottom and the highest at the top of
    // the area.
    return area.bottom() - static_cast<int>(std::lround(share * (area.height() - 1)));
}

std::optional<uint64_t> HistoryPlot::NearestRow(uint64_t step) const {
    // Searches the source's rows, not the buckets, so it also finds changes that are not numbers
    // or have not been summarised yet.
    return ruscript::NearestChange(
        source_.Size(), step, [this](uint64_t row) { return source_.Rows(row, 1).at(0).step; });
}

void HistoryPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Theme& theme = *theme_;
    painter.fillRect(rect(), theme.Background);
    painter.setPen(theme.Text);
    // No points yet may only mean that the numbers come later, so the text depends on whether
    // reading has finished.
    if (summary_.Empty()) {
        painter.drawText(rect(), Qt::AlignCenter,
                         summary_.Complete() ? QStringLiteral("Нет числовых значений")
                                             : QStringLiteral("Читается история…"));
        return;
    }
    const QRect area = PlotArea();
    PaintAxes(painter, area);
    PaintLine(painter, area);
    if (!summary_.Complete())
        painter.drawText(area.adjusted(kGap, kGap, -kGap, -kGap), Qt::AlignTop | Qt::AlignRight,
                         QStringLiteral("прочитано %1 из %2")
                             .arg(Grouped(summary_.RowsRead()), Grouped(summary_.Size())));
}

void HistoryPlot::PaintAxes(QPainter& painter, const QRect& area) const {
    const Theme& theme = *theme_;
    const QFontMetrics metrics = fontMetrics();
    QColor grid = theme.LineNumber;
    grid.setAlpha(60);
    for (double tick : AxisTicks(ValueLow(), ValueHigh(), kTicks, false)) {
        const int y = YOfValue(tick);
        painter.setPen(grid);
        painter.drawLine(area.left(), y, area.right(), y);
        painter.setPen(theme.Text);
        const QString text = ValueText(tick);
        painter.drawText(
            QRect(0, y - metrics.height() / 2, area.left() - kGap * 2, metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, text);
    }
    const auto first = static_cast<double>(summary_.FirstStep());
    const auto last = static_cast<double>(summary_.LastStep());
    int lastRight = -1;
    for (double tick : AxisTicks(first, last, kTicks, true)) {
        // Ticks were asked for as whole numbers, so the cast to a step drops no fraction.
        const int x = XOfStep(static_cast<uint64_t>(tick));
        const QString text = Grouped(static_cast<uint64_t>(tick));
        const int textWidth = metrics.horizontalAdvance(text);
        painter.setPen(grid);
        painter.drawLine(x, area.top(), x, area.bottom());
        // The grid line is already drawn by now; only the label is skipped. After a label ending
        // at 120, one starting at 124 or before is left out.
        if (x - textWidth / 2 <= lastRight + kGap) continue; // labels never overlap
        painter.setPen(theme.Text);
        painter.drawText(
            QRect(x - textWidth / 2, area.bottom() + kGap, textWidth, metrics.height()),
            Qt::AlignCenter, text);
        lastRight = x + textWidth / 2;
    }
    painter.setPen(theme.Text);
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.bottomLeft(), area.topLeft());
    painter.drawText(QRect(area.left(), area.bottom() + kGap * 2 + metrics.height(), area.width(),
                           metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("шаг"));
    painter.drawText(QRect(0, kGap, area.left() + area.width(), metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("значение"));
}

// Each column from its smallest to its largest value, joined to the column before from its
// last value to this one's first; each point drawn too when there is room between them.
void HistoryPlot::PaintLine(QPainter& painter, const QRect& area) const {
    const Theme& theme = *theme_;
    // One step past the last change still gets a mark, as that is where choosing that change
    // leads; the min below keeps it inside the area.
    if (current_ >= summary_.FirstStep() && current_ <= summary_.LastStep() + 1) {
        QPen mark(theme.Number, 1, Qt::DashLine);
        painter.setPen(mark);
        const int x = std::min(XOfStep(current_), area.right());
        painter.drawLine(x, area.top(), x, area.bottom());
    }
    const std::vector<PlotSummary::Column> columns = summary_.Columns(area.width());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.Keyword, 1.5));
    QPainterPath path;
    for (size_t i = 0; i < columns.size(); ++i) {
        const PlotSummary::Column& column = columns[i];
        const double x = area.left() + column.x;
        if (i == 0)
            path.moveTo(x, YOfValue(column.first));
        else
            path.lineTo(x, YOfValue(column.first));
        // A column that covers several values gets a vertical stroke, and the path then moves on
        // to its last value. With first 3, last 5, low 1 and high 9, the line arrives at 3, the
        // stroke runs from 1 to 9, and the next column is joined from 5.
        if (column.low != column.high) {
            path.moveTo(x, YOfValue(column.low));
            path.lineTo(x, YOfValue(column.high));
        }
        path.moveTo(x, YOfValue(column.last));
    }
    painter.drawPath(path);
    // Points are drawn if each bucket holds a single value and the columns average at least
    // kPointsFrom pixels each: an area 700 wide takes up to 87.
    const bool roomy = summary_.Points() == summary_.Buckets().size() &&
                       static_cast<int>(columns.size()) * kPointsFrom <= area.width();
    if (!roomy) return;
    painter.setBrush(theme.Keyword);
    for (const PlotSummary::Column& column : columns)
        painter.drawEllipse(QPointF(area.left() + column.x, YOfValue(column.last)), 2.5, 2.5);
}

void HistoryPlot::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || source_.Size() == 0 || !RowChosen) return;
    const QPoint at = event->position().toPoint();
    if (!PlotArea().adjusted(-kClickReach, -kClickReach, kClickReach, kClickReach).contains(at))
        return;
    // Only the horizontal position counts: a click far above or below the line still chooses the
    // change nearest in steps.
    if (const std::optional<uint64_t> row = NearestRow(StepAtX(at.x()))) RowChosen(*row);
}

} // namespace app
