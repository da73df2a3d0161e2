// Each variable's history in the kept recording (web/PageRecording.h), as the window's history
// shows it: its changes a page at a time, the change nearest a step, and its numbers reduced
// for a plot; and how often each line ran.
#include <emscripten/emscripten.h>

#include <algorithm>

#include "rtl/CodePage.h"
#include "web/PageRecording.h"

using namespace web;

namespace {

constexpr size_t kLongestValue = 1000;

// The numbers of one variable's history, read a stretch at a time and reduced to at most
// kBuckets buckets of equal spans of steps, each with its first, last, smallest and largest
// value: a plot of the buckets drawn min to max per pixel column loses no spike.
class PlotReader {
public:
    static constexpr uint64_t kBuckets = 8192;
    struct Bucket {
        uint64_t firstStep = 0, lastStep = 0;
        double first = 0, last = 0, low = 0, high = 0;
    };

    PlotReader(PageRecording& page, rtl::AnsiString name)
        : recording_(page.Recorded()), id_(page.Id()), name_(std::move(name)),
          size_(recording_.HistorySize(name_.View())) {
        if (size_ == 0) return;
        const ruscript::HistoryRow first = recording_.HistoryAt(name_.View(), 0);
        const ruscript::HistoryRow last = recording_.HistoryAt(name_.View(), size_ - 1);
        from_ = first.Step;
        span_ = size_ <= kBuckets ? 0 : (last.Step - from_) / kBuckets + 1;
        // A variable that starts and ends with no number is taken to have none: a string's
        // every change would be read (and copied) for nothing, and a string that grows each
        // step would take as long as its history's squares.
        if (!IsNumber(first.Value) && !IsNumber(last.Value)) read_ = size_;
    }

    bool For(const PageRecording& page, std::string_view name) const {
        return page.Id() == id_ && name_.View() == name;
    }

    // Up to `rows` more rows; the buckets from `changed` on are new or changed.
    void Read(uint64_t rows, size_t& changed) {
        changed = buckets_.empty() ? 0 : buckets_.size() - 1;
        while (read_ < size_ && rows > 0) {
            const std::vector<ruscript::HistoryRow> got =
                recording_.HistoryRows(name_.View(), read_, std::min(rows, size_ - read_));
            if (got.empty()) {
                size_ = read_; // fewer than it said: what it has is all
                break;
            }
            for (const ruscript::HistoryRow& row : got) {
                if (row.Value.Type() == rtl::VarType::VT_I4) Add(row.Step, row.Value.IntPayload());
                if (row.Value.Type() == rtl::VarType::VT_R8) Add(row.Step, row.Value.RealPayload());
            }
            read_ += got.size();
            rows -= std::min<uint64_t>(rows, got.size());
        }
    }

    Json Answer(size_t from) const {
        Json buckets = Json::array();
        for (size_t i = from; i < buckets_.size(); ++i) {
            const Bucket& b = buckets_[i];
            buckets.push_back({b.firstStep, b.lastStep, b.first, b.last, b.low, b.high});
        }
        return {{"size", size_},     {"read", read_}, {"complete", read_ >= size_},
                {"points", points_}, {"from", from},  {"buckets", std::move(buckets)}};
    }

private:
    static bool IsNumber(const rtl::Variant& value) {
        return value.Type() == rtl::VarType::VT_I4 || value.Type() == rtl::VarType::VT_R8;
    }

    void Add(uint64_t step, double value) {
        ++points_;
        const bool same = span_ && !buckets_.empty() &&
                          (step - from_) / span_ == (buckets_.back().firstStep - from_) / span_;
        if (!same) {
            buckets_.push_back({step, step, value, value, value, value});
            return;
        }
        Bucket& bucket = buckets_.back();
        bucket.lastStep = step;
        bucket.last = value;
        bucket.low = std::min(bucket.low, value);
        bucket.high = std::max(bucket.high, value);
    }

    const ruscript::Recording& recording_;
    uint64_t id_;
    rtl::AnsiString name_;
    uint64_t size_ = 0, read_ = 0, points_ = 0;
    uint64_t from_ = 0, span_ = 0; // the first change's step; steps a bucket spans (0: one each)
    std::vector<Bucket> buckets_;
};

std::unique_ptr<PlotReader>& Plot() {
    static std::unique_ptr<PlotReader> plot;
    return plot;
}

// Work on the kept recording's history of the variable `key` (its table name, UTF-8), or a
// refusal when there is no recording.
template <class Work> const char* Answering(const char* key, Work work) {
    try {
        PageRecording* page = CurrentRecording();
        if (!page) return Refusal("no recording");
        const rtl::AnsiString name = rtl::Utf8ToCp1251(key);
        return work(*page, name);
    } catch (const rtl::EEncodingError& e) {
        return Refusal(e.what());
    } catch (const std::bad_alloc&) {
        return Refusal(Utf8(rtl::RuntimeErrorText(rtl::RtlError::OutOfMemory).View()));
    }
}

} // namespace

extern "C" {

// The changes of the variable `key` from row `first` on, at most `count` (up to 1,000): {"size",
// "rows": [{"step", "line", "text", "length", "kind"}]}, the step of each assignment (its value
// shows from the next).
EMSCRIPTEN_KEEPALIVE const char* rs_history(const char* key, double first, double count) {
    return Answering(key, [=](PageRecording& page, const rtl::AnsiString& name) {
        const ruscript::Recording& recording = page.Recorded();
        const auto rows_wanted = static_cast<uint64_t>(std::clamp(count, 0.0, 1000.0));
        Json rows = Json::array();
        for (const ruscript::HistoryRow& row : recording.HistoryRows(
                 name.View(), static_cast<uint64_t>(std::max(first, 0.0)), rows_wanted)) {
            Json shown = ShownValue(row.Value, kLongestValue);
            shown["step"] = row.Step;
            shown["line"] = row.Line;
            rows.push_back(std::move(shown));
        }
        return web::Answer(
            {{"size", recording.HistorySize(name.View())}, {"rows", std::move(rows)}});
    });
}

// {"row"}: the change of the variable `key` nearest the step, or {"row": null} for a history
// without changes.
EMSCRIPTEN_KEEPALIVE const char* rs_history_near(const char* key, double near) {
    return Answering(key, [=](PageRecording& page, const rtl::AnsiString& table) {
        const ruscript::Recording& recording = page.Recorded();
        const std::string_view name = table.View();
        const std::optional<uint64_t> row = ruscript::NearestChange(
            recording.HistorySize(name), static_cast<uint64_t>(std::max(near, 1.0)),
            [&](uint64_t at) { return recording.HistoryAt(name, at).Step; });
        return web::Answer({{"row", row ? Json(*row) : Json()}});
    });
}

// Reads up to `rows` more changes of the numbers of the variable `key` for its plot: {"size",
// "read", "complete", "points", "from", "buckets": [[firstStep, lastStep, first, last, low,
// high], ...]}, the buckets from number `from` on (the ones before are as last sent). Another
// key, or another recording, starts afresh.
EMSCRIPTEN_KEEPALIVE const char* rs_plot(const char* key, double rows) {
    return Answering(key, [=](PageRecording& page, const rtl::AnsiString& name) {
        std::unique_ptr<PlotReader>& plot = Plot();
        if (!plot || !plot->For(page, name.View())) plot = std::make_unique<PlotReader>(page, name);
        size_t changed = 0;
        plot->Read(static_cast<uint64_t>(std::max(rows, 1.0)), changed);
        return web::Answer(plot->Answer(changed));
    });
}

// How often the statements that start on each line ran: {"counts": [[line, count], ...]}, in
// line order.
EMSCRIPTEN_KEEPALIVE const char* rs_line_counts() {
    PageRecording* page = CurrentRecording();
    if (!page) return Refusal("no recording");
    Json counts = Json::array();
    for (const ruscript::LineCount& line : page->Recorded().LineCounts())
        counts.push_back({line.Line, line.Count});
    return web::Answer({{"counts", std::move(counts)}});
}

} // extern "C"
