/*
 * Draws a strip of line numbers, breakpoint dots and run counts beside the text, and keeps
 * coloured marks over it. Breakpoints live in the text blocks themselves, marks in one list per
 * kind, counts in a vector by line. The strip lies in the viewport's left margin, so whatever
 * changes its width has to set that margin anew. An edit drops the fault mark and the counts; a
 * whole replacement drops marks and counts in ReplacingText, and TextReplaced then reports
 * breakpoints that were lost.
 */
#include "app/editor/CodeEditor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <utility>

#include "app/look/RunTexts.h"
#include "app/look/Theme.h"

namespace app {
namespace {

// A block's mark of a breakpoint: the block owns it and keeps it through edits of the line.
class BreakpointMark : public QTextBlockUserData {};

// An invalid block has no user data, so a line outside the text counts as unmarked.
bool Marked(const QTextBlock& block) {
    return block.userData() != nullptr; // the only user data our blocks carry
}

} // namespace

// Hands its painting and left clicks back to the editor, which knows the blocks. It is both a Qt
// child and held by lineNumbers_; the member is destroyed before the QWidget base deletes its
// children, so it is freed once.
class CodeEditor::LineNumberArea : public QWidget {
public:
    explicit LineNumberArea(CodeEditor* memo) : QWidget(memo), memo_(memo) {
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Точка останова: щелчок по номеру строки (F9)"));
    }
    QSize sizeHint() const override { return {memo_->LineNumberAreaWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { memo_->PaintLineNumbers(event); }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            memo_->ClickOnLineNumbers(event->position().toPoint());
    }

private:
    CodeEditor* memo_;
};

CodeEditor::CodeEditor(QWidget* parent)
    : TMemo(parent), lineNumbers_(std::make_unique<LineNumberArea>(this)),
      theme_(&ThemeFor(ThemeChoice::System)) {
    connect(this, &QPlainTextEdit::blockCountChanged, this,
            [this] { setViewportMargins(LineNumberAreaWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::UpdateLineNumberArea);
    // Fault position and counts belong to the text as it was before the edit. The test for shown
    // counts spares each keystroke a new margin and layout of the strip.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        SetMarks(MarkKind::Fault, {});
        if (ShowsLineCounts()) ClearLineCounts();
    });
    setViewportMargins(LineNumberAreaWidth(), 0, 0, 0);
}

// Defined here because the unique_ptr can delete LineNumberArea only where that class is complete.
CodeEditor::~CodeEditor() = default;

// ---- a text replaced whole ----

void CodeEditor::ReplacingText() {
    // Has to be noted before the change: the marks go with their blocks, and TextReplaced could no
    // longer tell that there were any.
    hadBreakpoints_ = !Breakpoints().empty();
    DropMarks();
}

void CodeEditor::TextReplaced() {
    if (std::exchange(hadBreakpoints_, false) && BreakpointsChanged)
        BreakpointsChanged(); // their lines went with the text
}

// A mark holds a cursor of the document. While Qt clears a document it sets its cursors
// aside and gives them back after the signals of the change: a cursor freed by a handler of
// those signals (one that takes a mark away) stays among them, and every later edit moves it
// in freed memory. So no mark is left to free by the time the text changes wholly.
void CodeEditor::DropMarks() {
    for (auto& list : marks_)
        list.clear();
    // The editor holds its own copies of the selections, cursors included, so emptying marks_
    // alone would not let the cursors go.
    setExtraSelections({});
    faultText_.clear();
    if (ShowsLineCounts()) ClearLineCounts();
}

// ---- marks ----

void CodeEditor::SetMarks(MarkKind kind, QList<QTextEdit::ExtraSelection> marks) {
    if (marks.isEmpty() && marks_[size_t(kind)].isEmpty()) return; // nothing changes
    marks_[size_t(kind)] = std::move(marks);
    // setExtraSelections replaces the whole set, so a change of one kind has to hand over the
    // others again, in the order of the enum.
    QList<QTextEdit::ExtraSelection> all;
    for (const auto& list : marks_)
        all += list;
    setExtraSelections(all);
}

const QList<QTextEdit::ExtraSelection>& CodeEditor::Marks(MarkKind kind) const {
    return marks_[size_t(kind)];
}

void CodeEditor::MarkFault(int32_t start, int32_t end, const QString& text) {
    const int from = IndexOf(start);
    // An end before the start is treated as an empty range.
    const int to = std::max(from, IndexOf(end));
    QTextCursor cursor = textCursor();
    cursor.setPosition(from);
    setTextCursor(cursor);
    ensureCursorVisible();
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(document());
    mark.cursor.setPosition(from);
    // An empty range is widened to one character. characterCount() includes the closing paragraph
    // separator, so the last valid position is one less: in "abc" (count 4) a fault at 1 marks 1
    // to 2, while one at 3 stays empty, because min(4, 3) is 3.
    mark.cursor.setPosition(to == from ? std::min(from + 1, document()->characterCount() - 1) : to,
                            QTextCursor::KeepAnchor);
    mark.format.setBackground(theme_->FaultMark);
    faultText_ = text;
    SetMarks(MarkKind::Fault, {mark});
}

void CodeEditor::SetTheme(const Theme& theme) {
    theme_ = &theme;
    setPalette(EditorPalette(theme, palette()));
    // A mark carries its background in its own format, so the new colour has to be written into
    // each fault and step mark and the lists set again.
    for (auto [kind, colour] : {std::pair{MarkKind::Fault, theme.FaultMark},
                                std::pair{MarkKind::Step, theme.PauseMark}}) {
        QList<QTextEdit::ExtraSelection> marks = Marks(kind);
        for (QTextEdit::ExtraSelection& mark : marks)
            mark.format.setBackground(colour);
        SetMarks(kind, std::move(marks));
    }
    lineNumbers_->update();
}

QString CodeEditor::FaultTextAt(int index) const {
    const auto& marks = Marks(MarkKind::Fault);
    // An edit clears the mark but leaves faultText_ as it was, so the mark's presence decides, not
    // the text. Both ends count as on the mark: for one from 4 to 7, index 7 still gives the text
    // and 8 gives none.
    if (marks.isEmpty()) return {};
    const QTextCursor& mark = marks.first().cursor;
    return index >= mark.selectionStart() && index <= mark.selectionEnd() ? faultText_ : QString();
}

void CodeEditor::MarkStep(int32_t start, int32_t end) {
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(document());
    mark.cursor.setPosition(IndexOf(start));
    // Unlike a fault, an empty range is not widened here; the text cursor still goes to its start
    // and is scrolled into sight.
    mark.cursor.setPosition(std::max(IndexOf(start), IndexOf(end)), QTextCursor::KeepAnchor);
    mark.format.setBackground(theme_->PauseMark);
    SetMarks(MarkKind::Step, {mark});
    QTextCursor cursor = textCursor();
    cursor.setPosition(mark.cursor.selectionStart());
    setTextCursor(cursor);
    ensureCursorVisible();
}

void CodeEditor::PutCursor(int32_t position) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(IndexOf(position));
    setTextCursor(cursor);
    ensureCursorVisible();
    setFocus();
}

// ---- breakpoints ----

std::vector<int32_t> CodeEditor::Breakpoints() const {
    std::vector<int32_t> lines;
    // Numbers are worked out on each call, since a marked block changes its number when lines
    // above it come or go. The result is in ascending order.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        if (Marked(block)) lines.push_back(block.blockNumber() + 1);
    return lines;
}

QWidget& CodeEditor::LineNumbers() const {
    return *lineNumbers_;
}

int CodeEditor::LineNumberY(int line) const {
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    return qRound(blockBoundingGeometry(block).translated(contentOffset()).center().y());
}

bool CodeEditor::HasBreakpoint(int line) const {
    return Marked(document()->findBlockByNumber(line - 1));
}

void CodeEditor::ToggleBreakpoint(int line) {
    QTextBlock block = document()->findBlockByNumber(line - 1);
    if (!block.isValid()) return;
    // Only setting is redirected; a marked line is cleared where it is. Without the callback the
    // mark goes on the line asked for.
    if (!Marked(block) && BreakpointPlace) {
        const int place = BreakpointPlace(line);
        block = document()->findBlockByNumber(place - 1);
        if (place < 1 || !block.isValid() || Marked(block)) return;
    }
    // The block takes ownership of its mark, as QTextBlock::setUserData says.
    block.setUserData(Marked(block) ? nullptr : new BreakpointMark);
    lineNumbers_->update();
    if (BreakpointsChanged) BreakpointsChanged();
}

void CodeEditor::ClickOnLineNumbers(QPoint where) {
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid()) {
        // Heights are rounded and summed just as in PaintLineNumbers, so that a click hits the
        // number drawn there; keep the two alike. The bottom edge belongs to the next line, and a
        // click below the last line does nothing.
        const int bottom = top + qRound(blockBoundingRect(block).height());
        if (where.y() >= top && where.y() < bottom) {
            ToggleBreakpoint(block.blockNumber() + 1);
            return;
        }
        top = bottom;
        block = block.next();
    }
}

// ---- zoom ----

void CodeEditor::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) { // also while the text can be edited
        // A wheel notch is 120 units, and the division drops the remainder: 240 gives two steps,
        // 60 gives none. The event is accepted either way, so the text does not scroll while Ctrl
        // is held.
        if (const int notches = event->angleDelta().y() / 120) Zoom(zoom_ + notches);
        event->accept();
        return;
    }
    QPlainTextEdit::wheelEvent(event);
}

void CodeEditor::Zoom(int steps) {
    steps = std::clamp(steps, kSmallestZoom, kLargestZoom);
    // zoomIn works relative to the present size, so only the difference is passed: from 3, Zoom(5)
    // adds 2 points, and Zoom(40) is first cut to 30 and adds 27.
    zoomIn(steps - zoom_);
    zoom_ = steps;
    setViewportMargins(LineNumberAreaWidth(), 0, 0, 0);
    PlaceLineNumbers();
    lineNumbers_->update();
    if (ZoomChanged) ZoomChanged();
}

void CodeEditor::SetBaseFont(const QFont& font) {
    const int steps = zoom_;
    // The new font comes at its base size, so the zoom is counted from 0 again. With zoom_ left at
    // 3, Zoom(3) would add nothing and the text would stay at the base size.
    zoom_ = 0;
    setFont(font);
    Zoom(steps);
}

// ---- line numbers ----

int CodeEditor::LineNumberAreaWidth() const {
    // At least two digits are reserved below, so the width stays the same up to 99 lines and grows
    // at 100.
    int digits = QString::number(std::max(1, blockCount())).size();
    // Room for the numbers and, left of them, a breakpoint's dot and the line counts.
    return 6 + fontMetrics().height() + CountsWidth() +
           fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(digits, 2);
}

// ---- line counts ----

// The widest count, and a gap before the line's number.
int CodeEditor::CountsWidth() const {
    if (!ShowsLineCounts()) return 0;
    return fontMetrics().horizontalAdvance(Grouped(mostCount_)) +
           fontMetrics().horizontalAdvance(QLatin1Char('9'));
}

void CodeEditor::SetLineCounts(const std::vector<std::pair<int32_t, uint64_t>>& counts) {
    counts_.clear();
    mostCount_ = 0;
    // The pairs may leave lines out; the gaps become 0, which means no count. (2, 5) and (4, 9)
    // give 0, 5, 0, 9 with 9 as the most. Of two counts for one line the later stays.
    for (const auto& [line, count] : counts) {
        if (line < 1 || count == 0) continue;
        if (counts_.size() < static_cast<size_t>(line)) counts_.resize(static_cast<size_t>(line));
        counts_[static_cast<size_t>(line - 1)] = count;
        mostCount_ = std::max(mostCount_, count);
    }
    setViewportMargins(LineNumberAreaWidth(), 0, 0, 0);
    PlaceLineNumbers();
    lineNumbers_->update();
}

uint64_t CodeEditor::LineCount(int line) const {
    return line >= 1 && static_cast<size_t>(line) <= counts_.size()
               ? counts_[static_cast<size_t>(line - 1)]
               : 0;
}

void CodeEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    PlaceLineNumbers();
}

// The line-number area down the left of the memo, as wide as its numbers need.
void CodeEditor::PlaceLineNumbers() {
    const QRect area = contentsRect();
    lineNumbers_->setGeometry(QRect(area.left(), area.top(), LineNumberAreaWidth(), area.height()));
}

void CodeEditor::UpdateLineNumberArea(const QRect& rect, int dy) {
    // A scroll moves the pixels already drawn by dy and repaints just what it uncovers; otherwise
    // the strip is repainted at the height of the changed text.
    if (dy)
        lineNumbers_->scroll(0, dy);
    else
        lineNumbers_->update(0, rect.y(), lineNumbers_->width(), rect.height());
}

void CodeEditor::PaintLineNumbers(QPaintEvent* event) {
    QPainter painter(lineNumbers_.get());
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int lineHeight = fontMetrics().height();
    const int dot = std::max(6, lineHeight - 6);
    // From the left come the dot, the count and the number. With a line height of 16, a counts
    // width of 40 and a digit of 8, the dot takes 10 pixels from x 2, and the count's cell runs
    // from 18 to 56, half a digit short of its space.
    const int countsRight =
        4 + lineHeight + CountsWidth() - fontMetrics().horizontalAdvance(u'9') / 2;
    const Theme& theme = *theme_;
    while (block.isValid() && top <= event->rect().bottom()) {
        if (const uint64_t count = LineCount(block.blockNumber() + 1); block.isVisible() && count) {
            const QRect cell(2 + lineHeight, top, countsRight - 2 - lineHeight, lineHeight);
            // The shade is relative to mostCount_, which is at least this count and so not zero
            // here.
            painter.fillRect(cell, theme.HeatOf(static_cast<long long>(count),
                                                static_cast<long long>(mostCount_)));
            // The pen is restored afterwards because the line number below is drawn with the one
            // set before the loop.
            painter.save();
            painter.setPen(theme.Text);
            painter.drawText(cell.adjusted(0, 0, -2, 0), Qt::AlignRight, Grouped(count));
            painter.restore();
        }
        if (block.isVisible() && Marked(block)) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme_->Breakpoint);
            painter.drawEllipse(2, top + (lineHeight - dot) / 2, dot, dot);
            painter.restore();
        }
        if (block.isVisible())
            painter.drawText(0, top, lineNumbers_->width() - 3, lineHeight, Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        top += qRound(blockBoundingRect(block).height());
        block = block.next();
    }
}

} // namespace app
