// The memo: a plain text editor with line numbers and breakpoints beside them, which shows marks
// over its text (a fault's place, for one), how often each line ran, and a scroll bar when the
// text is taller than it.
#pragma once

#include <QPlainTextEdit>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "rtl/AnsiString.h"

namespace app {
struct Theme;
}

namespace vcl {

class TMemo : public QPlainTextEdit {
public:
    explicit TMemo(QWidget* parent = nullptr);
    ~TMemo() override;

    // The whole text in CP1251 with CR LF line breaks, as a run takes it; throws
    // rtl::EEncodingError for a character with no CP1251 byte.
    rtl::AnsiString Text() const;
    // The text as the editor holds it, lines ended by LF.
    QString PlainText() const;
    // Replaces the whole text, as a file's text comes in (lines ended by LF): laid out once,
    // wrapping anywhere when a line is long. Every mark of the old text goes first, its
    // breakpoints and line counts too.
    void SetText(const QString& text);
    // QPlainTextEdit's own, hidden: they replace the text the same way.
    void setPlainText(const QString& text) { SetText(text); }
    void clear() { SetText(QString()); }

    // Between 1-based positions of Text() and indexes of the editor's text.
    int IndexOf(int32_t position) const;
    int32_t PositionOf(int index) const;

    // Marks over the text, by what they show; each kind is replaced as a whole. The check's
    // faults (Check) and its warnings (Warning) are underlined in colours of their own. Each
    // kind is drawn over those before it: the partners' light (Match) under the rest.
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
    void SetTheme(const app::Theme& theme);
    const app::Theme& Colours() const { return *theme_; }

    // Zoom: `steps` points larger (negative: smaller), 0 back to the base font's size; the
    // line numbers follow. Ctrl with the wheel zooms as well. ZoomChanged follows each.
    static constexpr int kSmallestZoom = -6, kLargestZoom = 30;
    void Zoom(int steps);
    int ZoomSteps() const { return zoom_; }
    std::function<void()> ZoomChanged;
    // The font of the text at zoom 0; the zoom stays as it was.
    void SetBaseFont(const QFont& font);

    // A local file dropped on the editor is not inserted as text: it is handed here.
    std::function<void(const QString& fileName)> FilesDropped;

    // What the program adds to the keys: BeforeKey may take a key (true: the memo does
    // nothing more with it), AfterKey sees every key the memo has handled. Ctrl+Tab and
    // Ctrl+Shift+Tab move the focus on and back (Tab itself is the program's to take).
    std::function<bool(QKeyEvent*)> BeforeKey;
    std::function<void(QKeyEvent*)> AfterKey;
    // The program's commands, added to the memo's own context menu.
    QList<QAction*> MenuActions;

    // Lines wrap at word boundaries. Lines longer than this are laid out by Qt in time that
    // grows with their length: they are left uncoloured, and while the text has one, lines
    // wrap anywhere (Qt finds word boundaries in time that grows with the square of the
    // length).
    static constexpr int kLongLine = 5000;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;

private:
    class LineNumberArea;
    void DropMarks();
    void ClickOnLineNumbers(QPoint where);
    void WrapFor(int longestLine);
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
    const app::Theme* theme_; // one of the two sets, which live as long as the program
};

} // namespace vcl
