// The parts of going back through a run, apart from the window: a variable's history as a
// table that fetches its rows as they are shown and as a plot reduced to its pixels, the
// timeline's slider, and the line counts beside the editor's line numbers.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "WindowSupport.h"
#include "app/editor/CodeEditor.h"
#include "app/look/ElidedLabel.h"
#include "app/look/RunTexts.h"
#include "app/look/Theme.h"
#include "app/travel/HistoryDialog.h"
#include "app/travel/HistoryModel.h"
#include "app/travel/HistoryPlot.h"
#include "app/travel/Timeline.h"
#include "rtl/CodePage.h"

using app::HistoryChange;
using window_support::Nbsp;

namespace {

// A history made by a rule, which counts the rows it hands out.
class RuleHistory : public app::HistorySource {
public:
    // The rule makes a row only when it is asked for, so a history of ten million rows takes no
    // memory of its own.
    RuleHistory(uint64_t size, std::function<HistoryChange(uint64_t row)> rule)
        : size_(size), rule_(std::move(rule)) {}
    uint64_t Size() const override { return size_; }
    // Reads are clamped to the size: of 1234 rows, a read of 100 from row 1200 gives 34, and a
    // read starting at or past the end gives an empty list.
    std::vector<HistoryChange> Rows(uint64_t first, uint64_t count) const override {
        std::vector<HistoryChange> rows;
        for (uint64_t row = first; row < std::min(size_, first + count); ++row)
            rows.push_back(rule_(row));
        // The two tallies differ at the end of the history: `given` adds the rows really returned,
        // `asked` keeps the count requested.
        given += rows.size();
        asked.push_back(count);
        return rows;
    }
    // Mutable because Rows is const; tests reset the tallies midway to judge one later read alone.
    mutable uint64_t given = 0;
    mutable std::vector<uint64_t> asked; // the rows of each read

private:
    uint64_t size_;
    std::function<HistoryChange(uint64_t)> rule_;
};

// Row r: step 3r + 2 on line r % 7 + 1, the value r * r.
HistoryChange Square(uint64_t row) {
    return {3 * row + 2, static_cast<int32_t>(row % 7 + 1),
            rtl::Variant::Integer(static_cast<int32_t>(row * row % 1000003))};
}

// Goes through data() with the display role, as a view does, so calling it is what makes the model
// read rows from the history.
std::string Cell(const app::HistoryModel& model, int row, int column) {
    return model.data(model.index(row, column), Qt::DisplayRole).toString().toStdString();
}

} // namespace

// ---- the table ----

TEST(HistoryTable, RowsComeAsTheViewAsksForThem) {
    RuleHistory history(1234, Square);
    app::HistoryModel model(history);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Шаг");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Строка");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Значение");
    EXPECT_EQ(model.rowCount(), 0);
    // Each fetch adds 500 rows until the last, which adds the 234 left and turns canFetchMore
    // false.
    const std::pair<int, bool> fetches[] = {{500, true}, {1000, true}, {1234, false}};
    for (const auto& [rows, more] : fetches) {
        ASSERT_TRUE(model.canFetchMore({}));
        model.fetchMore({});
        EXPECT_EQ(model.rowCount(), rows);
        EXPECT_EQ(model.canFetchMore({}), more);
    }
    // Fetching only raises the row count; rows are read from the source when a cell's data is
    // asked for, as the calls below do.
    EXPECT_EQ(history.given, 0u) << "no row is read before it is shown";
    EXPECT_EQ(Cell(model, 0, 0), "2");
    // 3 * 1000 + 2 is 3002. The step is shown with its digits grouped, while the value in the
    // third column is not.
    EXPECT_EQ(Cell(model, 1000, 0), Nbsp("3 002"));
    EXPECT_EQ(Cell(model, 1000, 1), "7");
    EXPECT_EQ(Cell(model, 1000, 2), "1000000");
    // The last row, from the short final fetch: 1520289 less 1000003 is 520286.
    EXPECT_EQ(Cell(model, 1233, 2), std::to_string(1233 * 1233 % 1000003));
}

TEST(HistoryTable, TenMillionChangesOpenAtOnceAndHoldLittle) {
    RuleHistory history(10'000'000, Square);
    app::HistoryModel model(history);
    EXPECT_EQ(model.Total(), 10'000'000u);
    // FetchUpTo takes a row index, not a count: 9'999'999 is the last row and brings in all ten
    // million, while an index equal to the total is refused.
    ASSERT_TRUE(model.FetchUpTo(9'999'999));
    EXPECT_EQ(model.rowCount(), 10'000'000);
    EXPECT_FALSE(model.FetchUpTo(10'000'000));
    // The last row read lies beside the first one, with two far jumps between them. Its page must
    // still be kept then, or the limit of three pages below would be passed.
    for (uint64_t row : {9'999'999ull, 0ull, 5'000'000ull, 9'999'998ull}) {
        const auto change = model.At(row);
        ASSERT_TRUE(change);
        EXPECT_EQ(change->step, 3 * row + 2);
    }
    EXPECT_LE(history.given, 3 * app::HistoryModel::kBatch) << "a page for each row read";
    // Walks over twenty batches in strides of 97 rows, so that the pages read earlier, row 0's
    // among them, are pushed out.
    for (int row = 0; row < 20 * static_cast<int>(app::HistoryModel::kBatch); row += 97)
        Cell(model, row, 2);
    // Cleared so that the check sees only what the next read costs: exactly one batch.
    history.given = 0;
    model.At(0);
    EXPECT_EQ(history.given, app::HistoryModel::kBatch)
        << "only the latest pages are kept: the first is read again";
}

TEST(HistoryTable, StringsAndLongValuesShowAsThePanelShowsThem) {
    // Strings in a Variant hold code page 1251 bytes, so the short one is converted on the way in
    // and must come back as the same text. The other, at 20000 characters, is over the 10000
    // passed to PanelLine below.
    RuleHistory history(2, [](uint64_t row) {
        return HistoryChange{row + 1, 4,
                             row == 0 ? rtl::Variant::String(rtl::Utf8ToCp1251("да").View())
                                      : rtl::Variant::String(std::string(20000, 'a'))};
    });
    app::HistoryModel model(history);
    model.fetchMore({});
    EXPECT_EQ(Cell(model, 0, 2), "да");
    EXPECT_EQ(model.data(model.index(1, 2), Qt::DisplayRole).toString(),
              app::PanelLine(rtl::AnsiString(std::string(20000, 'a')), 10000));
}

// Strings of 100 000 characters: neither the table nor the plot reads many of them at once.
TEST(HistoryTable, LongStringsAreReadAFewAtATime) {
    // Read together, these 2000 strings would take 200 MB, so the size of each single read matters
    // here, not just the total.
    RuleHistory history(2000, [](uint64_t row) {
        return HistoryChange{row + 1, 1, rtl::Variant::String(std::string(100000, 'a'))};
    });
    app::HistoryModel model(history);
    model.fetchMore({});
    EXPECT_EQ(model.data(model.index(7, 2), Qt::DisplayRole).toString(),
              app::PanelLine(rtl::AnsiString(std::string(100000, 'a')), 10000));
    // The largest request is compared, so one oversized read fails the test even if the others are
    // small.
    EXPECT_LE(*std::max_element(history.asked.begin(), history.asked.end()),
              app::HistoryModel::kReadAtOnce);
    // Forgets the table's reads, so that the checks below judge the plot's alone.
    history.asked.clear();
    app::PlotSummary summary(history);
    summary.ReadAll();
    EXPECT_TRUE(summary.Empty()) << "no number to plot";
    // Must stop the test when it fails: the check below starts at the fourth read, and with three
    // or fewer there would be no element for max_element to point at.
    ASSERT_GT(history.asked.size(), 3u);
    // About 4 MB over 100 000 bytes a string allows some 40 rows a read. The first three reads are
    // exempt from this limit.
    EXPECT_LE(*std::max_element(history.asked.begin() + 3, history.asked.end()),
              app::PlotSummary::kBytesAtOnce / 100000)
        << "after the first stretch, about 4 MB of strings at a time";
}

// ---- the plot ----

TEST(HistoryPlotAxes, TicksAreRoundAndCoverTheRange) {
    // Five is a wish, not a count: 0..10 gets six ticks in steps of 2, and -3..7 gets the
    // multiples of 2 inside it. Whole values keep a step of at least 1, so 1..3 gets three ticks,
    // and an empty range gets its single value. The lists are compared exactly, hence
    // 0.6000000000000001, which is what three times 0.2 gives in doubles.
    struct Row {
        double low, high;
        bool whole;
        std::vector<double> ticks;
    } rows[] = {
        {0, 10, false, {0, 2, 4, 6, 8, 10}},
        {0.1, 0.9, false, {0.2, 0.4, 0.6000000000000001, 0.8}},
        {-3, 7, false, {-2, 0, 2, 4, 6}},
        {1, 98765, true, {20000, 40000, 60000, 80000}},
        {1, 3, true, {1, 2, 3}},
        {5, 5, false, {5}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(app::AxisTicks(row.low, row.high, 5, row.whole), row.ticks)
            << row.low << ".." << row.high;
}

TEST(HistoryPlotSummary, FewPointsAreKeptAsTheyAre) {
    // The rule indexes a four-element array, so the history's size must not be more than 4.
    RuleHistory history(4, [](uint64_t row) {
        const rtl::Variant values[] = {rtl::Variant::Integer(3), rtl::Variant::String("x"),
                                       rtl::Variant::Real(-1.5), rtl::Variant::Integer(8)};
        return HistoryChange{10 * row + 5, 1, values[row]};
    });
    app::PlotSummary summary(history);
    // Read returns whether the end was reached: the first call takes rows 0 and 1, the second
    // takes rows 2 and 3 and finishes.
    EXPECT_FALSE(summary.Read(2));
    EXPECT_TRUE(summary.Read(2)) << "reading goes on where it stopped";
    EXPECT_EQ(summary.Points(), 3u) << "a string is left out";
    EXPECT_EQ(summary.FirstStep(), 5u);
    EXPECT_EQ(summary.LastStep(), 35u);
    EXPECT_EQ(summary.Low(), -1.5);
    EXPECT_EQ(summary.High(), 8);
    // Steps 5 to 35 make 31 places, so x is the step less 5. The points at 5, 25 and 35 land on 0,
    // 20 and 30, and the string at step 15 leaves a gap.
    const auto columns = summary.Columns(31); // a column for each step
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].x, 0);
    EXPECT_EQ(columns[1].x, 20);
    EXPECT_EQ(columns[2].x, 30);
    EXPECT_EQ(columns[1].first, -1.5);
}

TEST(HistoryPlotSummary, NoSpikeIsLostAmongTenMillionPoints) {
    // A slow climb from 0 with a spike of 1e6 at three rows, and a dip at one.
    const std::map<uint64_t, double> odd = {
        {1'234'567, 1e6}, {5'000'000, 1e6}, {9'999'000, 1e6}, {7'777'777, -1e6}};
    // The climb ends just under 1000, so the odd values of 1e6 either way stand far outside it,
    // and any averaging would show as a wrong value.
    RuleHistory history(10'000'000, [&odd](uint64_t row) {
        const auto found = odd.find(row);
        const double value = found != odd.end() ? found->second : static_cast<double>(row) / 1e4;
        return HistoryChange{2 * row + 1, 1, rtl::Variant::Real(value)};
    });
    app::PlotSummary summary(history);
    EXPECT_FALSE(summary.Read(100'000)) << "the rest is read a stretch at a time";
    EXPECT_EQ(summary.RowsRead(), 100'000u);
    summary.ReadAll();
    EXPECT_EQ(summary.Points(), 10'000'000u);
    // All the points are counted but not kept: they are merged into a bounded number of buckets,
    // which is where a spike could get lost.
    EXPECT_LE(summary.Buckets().size(), app::PlotSummary::kBuckets);
    EXPECT_EQ(summary.High(), 1e6);
    EXPECT_EQ(summary.Low(), -1e6);
    for (int width : {97, 640, 1920}) {
        const auto columns = summary.Columns(width);
        EXPECT_LE(columns.size(), static_cast<size_t>(width));
        for (const auto& [row, spike] : odd) {
            // The row's share of the span from the first step, 1, to the last; taking that 1 away
            // leaves 2 * row. At width 97, row 5'000'000 is at about 0.5 of 96, so x is 48.
            const double at = static_cast<double>(2 * row) / static_cast<double>(2 * 9'999'999);
            const int x = static_cast<int>(std::lround(at * (width - 1)));
            const double value = spike; // a lambda of clang 14 takes no structured binding
            const bool shown = std::any_of(columns.begin(), columns.end(), [&](const auto& c) {
                // A neighbouring column is accepted, as a bucket covers a range of steps and may
                // fall to either side. The value must match exactly: a spike is looked for in the
                // column's high, the dip in its low.
                return std::abs(c.x - x) <= 1 && (value > 0 ? c.high : c.low) == value;
            });
            EXPECT_TRUE(shown) << "row " << row << " at width " << width;
        }
    }
}

TEST(HistoryPlotWidget, AClickChoosesTheNearestChangeAndTheLineIsDrawn) {
    RuleHistory history(5, [](uint64_t row) {
        const int values[] = {1, 5, 2, 8, 3};
        return HistoryChange{row * row * 10 + 1, 2, rtl::Variant::Integer(values[row])};
    }); // steps 1, 11, 41, 91, 161
    app::HistoryPlot plot(history);
    plot.resize(400, 240);
    std::vector<uint64_t> chosen;
    plot.RowChosen = [&chosen](uint64_t row) { chosen.push_back(row); };
    // The nearest step wins. Between 41 and 91 the middle is 66, so 60 chooses row 2 and 70
    // chooses row 3. Each click is at the same height, so only its horizontal place differs.
    for (uint64_t step : {1, 20, 40, 60, 70, 150, 161})
        QTest::mouseClick(&plot, Qt::LeftButton, {}, QPoint(plot.XOfStep(step), 100));
    EXPECT_EQ(chosen, (std::vector<uint64_t>{0, 1, 2, 2, 3, 4, 4}));
    // grab() paints the widget into a pixmap without its being shown on the screen.
    const QImage picture = plot.grab().toImage();
    const QColor line = app::ThemeFor(app::ThemeChoice::System, plot.palette()).Keyword;
    const QPoint points[] = {{plot.XOfStep(91), plot.YOfValue(8)},
                             {plot.XOfStep(161), plot.YOfValue(3)}};
    for (const QPoint& point : points) {
        // Searches the 5 by 5 pixels around the point for the line's exact colour, since smoothing
        // and rounding can blend or shift it at the point itself.
        bool found = false;
        for (int dx = -2; dx <= 2 && !found; ++dx)
            for (int dy = -2; dy <= 2 && !found; ++dy)
                found = picture.pixelColor(point + QPoint(dx, dy)) == line;
        EXPECT_TRUE(found) << point.x() << "," << point.y();
    }
}

TEST(HistoryDialogParts, NumbersGetAPlotAndOthersOnlyTheTable) {
    // The dialog takes over the history it is given, so the test keeps no pointer to it.
    auto strings = std::make_unique<RuleHistory>(3, [](uint64_t row) {
        return HistoryChange{row + 1, 1, rtl::Variant::String("")};
    });
    app::HistoryDialog words(QStringLiteral("s"), std::move(strings));
    // Plot() is null when the history has no numbers, so callers must check it before use.
    EXPECT_EQ(words.Plot(), nullptr);
    EXPECT_EQ(words.windowTitle(), "История: s");
    app::HistoryDialog numbers(QStringLiteral("n"), std::make_unique<RuleHistory>(3000, Square));
    ASSERT_NE(numbers.Plot(), nullptr);
    std::vector<uint64_t> steps;
    // The dialog reports a step, not a row: row 2500 arrives here as 7502.
    numbers.ChangeChosen = [&steps](uint64_t step) { steps.push_back(step); };
    numbers.show();
    // Calls the plot's handler directly, as a click on it would. Row 2500 is far past the first
    // 500 rows fetched, so the table has to fetch up to it before it can select it.
    numbers.Plot()->RowChosen(2500);
    EXPECT_EQ(steps, std::vector<uint64_t>{3 * 2500 + 2});
    EXPECT_EQ(numbers.Table().currentIndex().row(), 2500) << "the row is fetched and shown";
    // The row after the chosen one has a place to click only because the choice above fetched and
    // scrolled to that part of the table. It must report step 7505 by the same handler.
    QTest::mouseClick(numbers.Table().viewport(), Qt::LeftButton, {},
                      numbers.Table().visualRect(numbers.Model()->index(2501, 1)).center());
    EXPECT_EQ(steps.back(), 3u * 2501 + 2);
}

// ---- the timeline ----

TEST(TimelineBar, ItNamesTheStepAndADragChoosesOne) {
    app::Timeline bar;
    bar.resize(400, 30);
    std::vector<uint64_t> chosen;
    bar.StepChosen = [&chosen](uint64_t step) { chosen.push_back(step); };
    bar.SetSteps(98765);
    bar.ShowStep(1234);
    EXPECT_EQ(bar.Text().toStdString(), Nbsp("шаг 1 234 из 98 765"));
    EXPECT_EQ(bar.Slider().value(), 1234);
    // Choices are delivered from the event loop, so the loop has to run before an empty list
    // proves anything.
    QCoreApplication::processEvents();
    EXPECT_TRUE(chosen.empty()) << "a step shown from elsewhere is not chosen again";
    // No events are handled between these moves. The text follows each move at once, but
    // StepChosen waits for the loop and then gets only the last value.
    for (int value : {2000, 3000, 4000})
        bar.Slider().setValue(value); // as a drag moves it
    EXPECT_EQ(bar.Text().toStdString(), Nbsp("шаг 4 000 из 98 765"));
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen, std::vector<uint64_t>{4000}) << "the steps passed on the way are skipped";
    bar.SetNote(QStringLiteral("Шаги 1–100 доступны только через каждые 10 шагов"));
    bar.show();
    // Lets the layout give the label its width, which decides how much of the text it shows.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.Text().toStdString(), Nbsp("шаг 4 000 из 98 765 ⚠"));
    EXPECT_EQ(bar.Label().Shown(), bar.Text()) << "whole where there is room";
    EXPECT_EQ(bar.Label().ShownToolTip(), bar.Note()) << "the note says what it means";
    // Narrow, the text is shortened after a whole word, and its tooltip says it whole.
    bar.resize(170, 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.Label().Shown().toStdString(), Nbsp("шаг 4 000 из…"));
    EXPECT_EQ(bar.Label().ShownToolTip(), bar.Text() + u'\n' + bar.Note());
    bar.resize(400, 30);
    bar.Slider().setFocus();
    // The keyboard chooses a step just as a drag does: End goes to the slider's maximum, here the
    // last step.
    QTest::keyClick(&bar.Slider(), Qt::Key_End);
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen.back(), 98765u);
}

TEST(TimelineBar, ARunLongerThanTheSliderCountsIsSpreadOverIt) {
    app::Timeline bar;
    // About 21 billion steps, more than the int of a QSlider can hold, so one slider position
    // stands for several steps. The shift is done in 64 bits because an int cannot be shifted by
    // 32.
    const uint64_t count = uint64_t{5} << 32;
    bar.SetSteps(count);
    std::vector<uint64_t> chosen;
    bar.StepChosen = [&chosen](uint64_t step) { chosen.push_back(step); };
    // The slider signals only a changed value, so going to the maximum first makes the return to
    // the minimum a change. Events are handled after each move, or the two would merge into one
    // choice. Both ends must map exactly, to the last step and to step 1.
    for (int value : {bar.Slider().maximum(), bar.Slider().minimum()}) {
        bar.Slider().setValue(value);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(chosen, (std::vector<uint64_t>{count, 1}));
    bar.ShowStep(count / 2);
    // Several steps share a position, so rounding may put the middle a little to one side.
    EXPECT_NEAR(bar.Slider().value(), bar.Slider().maximum() / 2, 2);
}

// ---- line counts ----

TEST(LineCounts, TheyStandBesideTheNumbersAndShadeTheLines) {
    app::CodeEditor memo;
    memo.setPlainText(QStringLiteral("i = 0\nПОКА i < 1000 ЦИКЛ\n  i = i + 1\nКОНЕЦЦИКЛА\n"));
    // Kept to compare with twice: the area must grow for the counts and return to exactly this
    // width after the edit.
    const int narrow = memo.LineNumberAreaWidth();
    memo.SetLineCounts({{1, 1}, {2, 1001}, {3, 1000}});
    EXPECT_TRUE(memo.ShowsLineCounts());
    EXPECT_GT(memo.LineNumberAreaWidth(), narrow) << "room for the counts";
    const std::pair<int, uint64_t> counts[] = {{1, 1}, {2, 1001}, {3, 1000}, {4, 0}, {9, 0}};
    for (const auto& [line, count] : counts)
        EXPECT_EQ(memo.LineCount(line), count) << line;
    const app::Theme& theme = app::ThemeFor(app::ThemeChoice::System, memo.palette());
    memo.show();
    const QImage gutter = memo.LineNumbers().grab().toImage();
    const std::pair<int, QColor> shades[] = {
        {1, theme.Heat.front()}, {2, theme.Heat.back()}, {3, theme.Heat.back()}};
    for (const auto& [line, shade] : shades)
        EXPECT_EQ(gutter.pixelColor(memo.fontMetrics().height() + 4, memo.LineNumberY(line)), shade)
            << "line " << line << ": the count's cell is shaded by its share of the most";
    // A count of 0 is left unshaded, not given the lightest shade, so it can be told from a line
    // that ran once.
    EXPECT_NE(gutter.pixelColor(memo.fontMetrics().height() + 4, memo.LineNumberY(4)),
              theme.Heat.front())
        << "a line that never ran is not";
    // A single space is enough, as the counts belong to the text that was run.
    memo.insertPlainText(QStringLiteral(" "));
    EXPECT_FALSE(memo.ShowsLineCounts()) << "an edit takes them away";
    EXPECT_EQ(memo.LineNumberAreaWidth(), narrow);
}

// A text too long for its room is cut after its last whole word that fits, never in a word;
// a number's groups are one word.
TEST(ElidedLabel, ShortensAfterAWholeWord) {
    // Rooms are measured in the font used for the cutting, not written as pixels, so the cases
    // hold whatever font the machine has.
    const QFontMetrics metrics(QApplication::font());
    const auto width = [&](const char* text) {
        return metrics.horizontalAdvance(QString::fromStdString(Nbsp(text)));
    };
    // A room of exactly the text's width keeps it whole. One digit less drops all of "300 000",
    // since its groups are joined by a space that does not break, and room for "299 98…" likewise
    // falls back to "шаг…". With no room for even the first word, the ellipsis stands alone.
    struct Case {
        const char* text;
        int room;
        const char* shown;
    } cases[] = {
        {"шаг 299 980 из 300 000", width("шаг 299 980 из 300 000"), "шаг 299 980 из 300 000"},
        {"шаг 299 980 из 300 000", width("шаг 299 980 из 300 00"), "шаг 299 980 из…"},
        {"шаг 299 980 из 300 000", width("шаг 299 98…"), "шаг…"},
        {"ранние строки не показаны: 1 234", width("ранние строки не показан"),
         "ранние строки не…"},
        {"шаг 299 980 из 300 000", width("ша"), "…"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            app::ElideAtWord(QString::fromStdString(Nbsp(c.text)), metrics, c.room).toStdString(),
            Nbsp(c.shown))
            << c.text << " in " << c.room;
}
