// The code editor: the memo with line numbers and breakpoints beside them, marks over its text
// (a fault's place, a paused run's statement, the check's underlines), how often each line ran,
// the theme's colours and a zoom.
#pragma once

#include <QPlainTextEdit>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/vcl/TMemo.h"

namespace app {

struct Theme;

class CodeEditor : public vcl::TMemo {
public:
    explicit CodeEditor(QWidget* parent = nullptr);
    ~CodeEditor() override;

    // Marks over the text, by what they show; each kind is replaced as a whole. The check's
    // faults (Check) and its warnings (Warning) are underlined in colours of their own. Each
    // kind is drawn over those before it: the partners' light (Match) under the rest. A text
    // replaced whole takes every mark away first, its breakpoints and line counts too.
    enum class MarkKind { Match, Check, Warning, Fault, Step, Count };
    void SetMarks(MarkKind kind, QList<QTextEdit::ExtraSelection> marks);
    const QList<QTextEdit::ExtraSelection>& Marks(MarkKind kind) const;
    // Puts the cursor at `start` and marks the text up to `end` (positions of Text(); at least
    // one character) until the next edit; `text` is the mark's, for its tooltip.
    void MarkFault(int32_t start, int32_t end, const QString& text);
    // The fault mark's text when `index` (of the editor's text) lies on it, "" otherwise.
    QString FaultTextAt(int index) const;
    // Marks the text from `start` to `end` (positions of Text()) as where a paused run stands,
    // and shows it; none clears it.
    void MarkStep(int32_t start, int32_t end);
    void ClearStep() { SetMarks(MarkKind::Step, {}); }
    // The cursor at `position` (of Text()), in sight, and the focus here.
    void PutCursor(int32_t position);

    // Breakpoints: lines (1-based) marked with a red dot beside their number; a click on the
    // number toggles one. They stay with their line as the text is edited.
    std::vector<int32_t> Breakpoints() const;
    // The line-number area, and where on it a line's number stands (its middle).
    QWidget& LineNumbers() const;
    int LineNumberY(int line) const;
    // Clears the line's breakpoint, or sets one where BreakpointPlace puts it.
    void ToggleBreakpoint(int line);
    bool HasBreakpoint(int line) const;
    // The line a breakpoint asked for on `line` goes to; 0: none (none set, the line is kept).
    std::function<int(int line)> BreakpointPlace;
    // Called whenever a breakpoint is set or cleared.
    std::function<void()> BreakpointsChanged;

    int LineNumberAreaWidth() const;

    // How many times the statements of each line ran, as (line, count): each count stands
    // beside its line's number, shaded by the theme's heat, the most frequent the strongest
    // (the text itself is left to the marks of a pause or a fault). Empty: none shown. An edit
    // of the text takes them away (they were of the text that ran).
    void SetLineCounts(const std::vector<std::pair<int32_t, uint64_t>>& counts);
    void ClearLineCounts() { SetLineCounts({}); }
    uint64_t LineCount(int line) const; // 0: none shown
    bool ShowsLineCounts() const { return mostCount_ > 0; }
    // The colours of the text's background, the line numbers, the fault and pause marks and
    // the breakpoints' dots; the marks on show take the new ones at once.
    void SetTheme(const Theme& theme);
    const Theme& Colours() const { return *theme_; }

    // Zoom: `steps` points larger (negative: smaller), 0 back to the base font's size; the
    // line numbers follow. Ctrl with the wheel zooms as well. ZoomChanged follows each.
    static constexpr int kSmallestZoom = -6, kLargestZoom = 30;
    void Zoom(int steps);
    int ZoomSteps() const { return zoom_; }
    std::function<void()> ZoomChanged;
    // The font of the text at zoom 0; the zoom stays as it was.
    void SetBaseFont(const QFont& font);

protected:
    void ReplacingText() override;
    void TextReplaced() override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    class LineNumberArea;
    void DropMarks();
    void ClickOnLineNumbers(QPoint where);
    void PlaceLineNumbers();
    void PaintLineNumbers(QPaintEvent* event);
    void UpdateLineNumberArea(const QRect& rect, int dy);
    int CountsWidth() const;
    std::unique_ptr<LineNumberArea> lineNumbers_;
    std::array<QList<QTextEdit::ExtraSelection>, size_t(MarkKind::Count)> marks_;
    QString faultText_;
    std::vector<uint64_t> counts_; // by line, from line 1
    uint64_t mostCount_ = 0;
    int zoom_ = 0;
    bool hadBreakpoints_ = false; // the text being replaced had some
    const Theme* theme_;          // one of the two sets, which live as long as the program
};

} // namespace app
