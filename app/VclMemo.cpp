/*
 * Extends Qt's plain text editor with a strip of line numbers, breakpoints and run counts, and
 * with marks laid over the text. Callers speak in 1-based positions of the CP1251 text with CR LF,
 * the editor in indexes with one LF; IndexOf and PositionOf convert between them. Breakpoints live
 * in the text blocks themselves, while marks are kept by kind and handed to the editor as one
 * list. An edit takes away the fault mark and the counts, and replacing the whole text must drop
 * every mark first. Whatever changes the strip's width, such as zoom or counts, also renews the
 * viewport's left margin.
 */
#include "app/VclMemo.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>

#include "app/ContextMenu.h"
#include "app/RunTexts.h"
#include "app/Theme.h"
#include "rtl/CodePage.h"

namespace vcl {
namespace {

// A block's mark of a breakpoint: the block owns it and keeps it through edits of the line.
class BreakpointMark : public QTextBlockUserData {};

bool Marked(const QTextBlock& block) {
    return block.userData() != nullptr; // the only user data our blocks carry
}

} // namespace

// The strip beside the text. It holds no state but the memo's address: painting and left clicks go
// back to the memo, which knows the blocks and their heights.
class TMemo::LineNumberArea : public QWidget {
public:
    explicit LineNumberArea(TMemo* memo) : QWidget(memo), memo_(memo) {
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
    TMemo* memo_;
};

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent), lineNumbers_(std::make_unique<LineNumberArea>(this)),
      theme_(&app::ThemeFor(app::ThemeChoice::System)) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WordWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(false); // Tab indents; Ctrl+Tab moves on to the buttons
    connect(this, &QPlainTextEdit::blockCountChanged, this,
            [this] { setViewportMargins(LineNumberAreaWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, &TMemo::UpdateLineNumberArea);
    // Runs at every change of the contents, so both steps cost little when there is nothing to
    // take away: SetMarks returns at once for a kind that is already empty, and the counts are
    // tested first. The step's mark is left alone.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        SetMarks(MarkKind::Fault, {});
        if (ShowsLineCounts()) ClearLineCounts();
    });
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int from, int, int) { WrapFor(document()->findBlock(from).length()); });
    // The signal above comes only when the number of lines changes, so the first margin is set by
    // hand.
    setViewportMargins(LineNumberAreaWidth(), 0, 0, 0);
}

// Stands here because unique_ptr needs the complete LineNumberArea to delete it. The member goes
// before the QWidget base deletes its children, and a dying child leaves its parent's list, so the
// strip is freed once.
TMemo::~TMemo() = default;

// ---- the text ----

QString TMemo::PlainText() const {
    // toPlainText() would turn no-break spaces into spaces; the raw text keeps every character.
    return document()
        ->toRawText()
        .replace(QChar::ParagraphSeparator, QChar('\n'))
        .replace(QChar::LineSeparator, QChar('\n'));
}

// CP1251 has one byte for a character, so a position in the result is the editor's index plus one
// CR for each earlier line break. IndexOf and PositionOf rest on this.
rtl::AnsiString TMemo::Text() const {
    return rtl::Utf16ToCp1251(
        PlainText().replace(QChar('\n'), QStringLiteral("\r\n")).toStdU16String());
}

void TMemo::SetText(const QString& text) {
    int longest = 0;
    // The `<=` lets the empty last line count too: "ab" and a line break give the lengths 2 and 0.
    // When no break is left, end becomes the text's size and the next start lies past it, which
    // ends the loop.
    for (qsizetype start = 0, end; start <= text.size(); start = end + 1) {
        end = text.indexOf(u'\n', start);
        if (end < 0) end = text.size();
        longest = std::max(longest, static_cast<int>(end - start));
    }
    // Asked before the text changes, since the old blocks take their breakpoints with them.
    const bool breakpoints = !Breakpoints().empty();
    DropMarks();
    // WrapFor only ever switches to wrapping anywhere, so the way back to word wrap is here.
    setWordWrapMode(QTextOption::WordWrap);
    WrapFor(longest); // before the text arrives, so that it is laid out once
    QPlainTextEdit::setPlainText(text);
    if (breakpoints && BreakpointsChanged) BreakpointsChanged(); // their lines went with it
}

// A mark holds a cursor of the document. While Qt clears a document it sets its cursors
// aside and gives them back after the signals of the change: a cursor freed by a handler of
// those signals (one that takes a mark away) stays among them, and every later edit moves it
// in freed memory. So no mark is left to free by the time the text changes wholly.
void TMemo::DropMarks() {
    for (auto& list : marks_)
        list.clear();
    // The editor's own list holds the marks' cursors as well; clearing marks_ alone would not free
    // them.
    setExtraSelections({});
    faultText_.clear();
    if (ShowsLineCounts()) ClearLineCounts();
}

void TMemo::WrapFor(int longestLine) {
    if (longestLine > kLongLine && wordWrapMode() != QTextOption::WrapAnywhere)
        setWordWrapMode(QTextOption::WrapAnywhere);
}

// ---- positions ----

int TMemo::IndexOf(int32_t position) const {
    // Text() has CR LF where the editor has one LF: a block starts at its index plus its
    // number there. Find the last block that starts at or before the position.
    const int byte = std::max(position - 1, 0);
    // With the lines "ab" and "cd", position 5 is byte 4. The second block starts at index 3 plus
    // 1 CR = 4, so it is chosen, the column is 0 and the result is index 3, the "c". Position 4,
    // the LF, falls in the first block with column 3 and is held to 2, the end of "ab". Positions
    // past the text end up at its end.
    int low = 0, high = blockCount() - 1;
    while (low < high) {
        // Rounded up, because low = middle must move forward: with low 0 and high 1, a middle of 0
        // would repeat for ever.
        const int middle = (low + high + 1) / 2;
        if (document()->findBlockByNumber(middle).position() + middle <= byte)
            low = middle;
        else
            high = middle - 1;
    }
    const QTextBlock block = document()->findBlockByNumber(low);
    const int column = byte - (block.position() + low);
    return block.position() + std::min(column, block.length() - 1);
}

// The block's number is the count of CRs before the index, and 1 more makes the position 1-based:
// index 3 in the second line gives 3 + 1 + 1 = 5.
int32_t TMemo::PositionOf(int index) const {
    return index + document()->findBlock(index).blockNumber() + 1;
}

// ---- marks ----

void TMemo::SetMarks(MarkKind kind, QList<QTextEdit::ExtraSelection> marks) {
    if (marks.isEmpty() && marks_[size_t(kind)].isEmpty()) return; // nothing changes
    marks_[size_t(kind)] = std::move(marks);
    // The editor takes one list and replaces its old one, so all kinds are joined again, in the
    // order of MarkKind, which is also the order of drawing.
    QList<QTextEdit::ExtraSelection> all;
    for (const auto& list : marks_)
        all += list;
    setExtraSelections(all);
}

const QList<QTextEdit::ExtraSelection>& TMemo::Marks(MarkKind kind) const {
    return marks_[size_t(kind)];
}

void TMemo::MarkFault(int32_t start, int32_t end, const QString& text) {
    const int from = IndexOf(start);
    const int to = std::max(from, IndexOf(end));
    QTextCursor cursor = textCursor();
    cursor.setPosition(from);
    setTextCursor(cursor);
    ensureCursorVisible();
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(document());
    mark.cursor.setPosition(from);
    // An empty range is widened to one character. characterCount() includes the final paragraph
    // separator, so the last place a cursor can stand is one less; at the very end of the text the
    // mark therefore stays empty.
    mark.cursor.setPosition(to == from ? std::min(from + 1, document()->characterCount() - 1) : to,
                            QTextCursor::KeepAnchor);
    mark.format.setBackground(theme_->FaultMark);
    faultText_ = text;
    SetMarks(MarkKind::Fault, {mark});
}

// Keeps the address of the theme, which must outlive the memo's use of it. Only the fault and step
// marks have their background renewed here; the other kinds keep the formats they were given.
void TMemo::SetTheme(const app::Theme& theme) {
    theme_ = &theme;
    setPalette(app::EditorPalette(theme, palette()));
    for (auto [kind, colour] : {std::pair{MarkKind::Fault, theme.FaultMark},
                                std::pair{MarkKind::Step, theme.PauseMark}}) {
        QList<QTextEdit::ExtraSelection> marks = Marks(kind);
        for (QTextEdit::ExtraSelection& mark : marks)
            mark.format.setBackground(colour);
        SetMarks(kind, std::move(marks));
    }
    lineNumbers_->update();
}

// The mark is looked at before the text, since an edit removes the mark but leaves faultText_ as
// it was. Both ends count as on the mark.
QString TMemo::FaultTextAt(int index) const {
    const auto& marks = Marks(MarkKind::Fault);
    if (marks.isEmpty()) return {};
    const QTextCursor& mark = marks.first().cursor;
    return index >= mark.selectionStart() && index <= mark.selectionEnd() ? faultText_ : QString();
}

// The mark has a cursor of its own, apart from the user's, which is moved to the start so that the
// place scrolls into view. An end before the start gives an empty mark.
void TMemo::MarkStep(int32_t start, int32_t end) {
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(document());
    mark.cursor.setPosition(IndexOf(start));
    mark.cursor.setPosition(std::max(IndexOf(start), IndexOf(end)), QTextCursor::KeepAnchor);
    mark.format.setBackground(theme_->PauseMark);
    SetMarks(MarkKind::Step, {mark});
    QTextCursor cursor = textCursor();
    cursor.setPosition(mark.cursor.selectionStart());
    setTextCursor(cursor);
    ensureCursorVisible();
}

// ---- breakpoints ----

std::vector<int32_t> TMemo::Breakpoints() const {
    std::vector<int32_t> lines;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        if (Marked(block)) lines.push_back(block.blockNumber() + 1);
    return lines;
}

QWidget& TMemo::LineNumbers() const {
    return *lineNumbers_;
}

int TMemo::LineNumberY(int line) const {
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    return qRound(blockBoundingGeometry(block).translated(contentOffset()).center().y());
}

// A line outside the text gives an invalid block, which has no user data, so the answer is false.
bool TMemo::HasBreakpoint(int line) const {
    return Marked(document()->findBlockByNumber(line - 1));
}

// A marked line is cleared where it is, without asking BreakpointPlace. For an unmarked one the
// answer may lead to another line: if 3 leads to 4 and 4 is already marked, nothing changes and
// BreakpointsChanged is not called. Setting null user data deletes the old mark.
void TMemo::ToggleBreakpoint(int line) {
    QTextBlock block = document()->findBlockByNumber(line - 1);
    if (!block.isValid()) return;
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

// Adds up the block heights with the same rounding as PaintLineNumbers, so that a click meets the
// line drawn there. Each line takes its top pixel but not its bottom one, and a wrapped line
// answers over its whole height. A click below the last line does nothing.
void TMemo::ClickOnLineNumbers(QPoint where) {
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid()) {
        const int bottom = top + qRound(blockBoundingRect(block).height());
        if (where.y() >= top && where.y() < bottom) {
            ToggleBreakpoint(block.blockNumber() + 1);
            return;
        }
        top = bottom;
        block = block.next();
    }
}

// ---- keys ----

// Pasted text: Unicode's line and paragraph separators become line breaks, so that each line
// the run counts is a line with its own number.
void TMemo::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return QPlainTextEdit::insertFromMimeData(source);
    QString text = source->text();
    text.replace(QChar::LineSeparator, QChar('\n')).replace(QChar::ParagraphSeparator, QChar('\n'));
    QMimeData plain;
    plain.setText(text);
    QPlainTextEdit::insertFromMimeData(&plain);
}

// The first local file is handed over and any others are passed by. Without a handler, or without
// a local file, the drop is the editor's.
void TMemo::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile() || !FilesDropped) continue;
        event->acceptProposedAction();
        FilesDropped(url.toLocalFile());
        return;
    }
    QPlainTextEdit::dropEvent(event);
}

// The order matters: Ctrl+Tab is taken before BeforeKey can see it, and AfterKey runs only for
// keys that reached the base class.
void TMemo::keyPressEvent(QKeyEvent* event) {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (event->modifiers() & Qt::ControlModifier)) {
        // The widget's own move: the editor's would keep the focus while it can be edited.
        QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab &&
                                    !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    if (BeforeKey && BeforeKey(event)) return;
    if (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier) {
        redo(); // as well as Ctrl+Shift+Z
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
    if (AfterKey) AfterKey(event);
}

// A wheel notch is 120 units: 240 zooms by two points, and less than 120 by none. The event is
// accepted either way, so the text does not scroll while Ctrl is held.
void TMemo::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) { // also while the text can be edited
        if (const int notches = event->angleDelta().y() / 120) Zoom(zoom_ + notches);
        event->accept();
        return;
    }
    QPlainTextEdit::wheelEvent(event);
}

// The standard menu belongs to the caller, hence the unique_ptr. The added actions are not owned
// by the menu and outlive it. A menu called by key opens under the text cursor, not at the mouse.
void TMemo::contextMenuEvent(QContextMenuEvent* event) {
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    if (!MenuActions.isEmpty()) {
        menu->addSeparator();
        menu->addActions(MenuActions);
    }
    SelectFirst(*menu, *event);
    menu->exec(event->reason() == QContextMenuEvent::Keyboard
                   ? viewport()->mapToGlobal(cursorRect().bottomLeft())
                   : event->globalPos());
}

// zoomIn takes a difference, not a size: from 28, a wish for 40 is cut to 30 and enlarges by 2.
// The strip is measured in the font's metrics, so its margin and place follow after the font.
void TMemo::Zoom(int steps) {
    steps = std::clamp(steps, kSmallestZoom, kLargestZoom);
    zoomIn(steps - zoom_);
    zoom_ = steps;
    setViewportMargins(LineNumberAreaWidth(), 0, 0, 0);
    PlaceLineNumbers();
    lineNumbers_->update();
    if (ZoomChanged) ZoomChanged();
}

// setFont brings the unzoomed size, so zoom_ must be 0 before Zoom runs again. Otherwise the
// difference would be 0 and the text would stay at the base size while zoom_ said otherwise.
void TMemo::SetBaseFont(const QFont& font) {
    const int steps = zoom_;
    zoom_ = 0;
    setFont(font);
    Zoom(steps);
}

// ---- line numbers ----

int TMemo::LineNumberAreaWidth() const {
    // Room for at least two digits, so the text does not shift when a tenth line comes.
    int digits = QString::number(std::max(1, blockCount())).size();
    // Room for the numbers and, left of them, a breakpoint's dot and the line counts.
    return 6 + fontMetrics().height() + CountsWidth() +
           fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(digits, 2);
}

// ---- line counts ----

// The widest count, and a gap before the line's number.
int TMemo::CountsWidth() const {
    if (!ShowsLineCounts()) return 0;
    return fontMetrics().horizontalAdvance(app::Grouped(mostCount_)) +
           fontMetrics().horizontalAdvance(QLatin1Char('9'));
}

// Lines may come in any order, and gaps are filled with 0: (3, 5) and (1, 2) give 2, 0, 5 with a
// maximum of 5. If nothing is left after the skipped entries, the maximum stays 0 and the counts'
// column closes. The width depends on that maximum, so the margin is set last.
void TMemo::SetLineCounts(const std::vector<std::pair<int32_t, uint64_t>>& counts) {
    counts_.clear();
    mostCount_ = 0;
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

uint64_t TMemo::LineCount(int line) const {
    return line >= 1 && static_cast<size_t>(line) <= counts_.size()
               ? counts_[static_cast<size_t>(line - 1)]
               : 0;
}

void TMemo::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    PlaceLineNumbers();
}

// The line-number area down the left of the memo, as wide as its numbers need.
void TMemo::PlaceLineNumbers() {
    const QRect area = contentsRect();
    lineNumbers_->setGeometry(QRect(area.left(), area.top(), LineNumberAreaWidth(), area.height()));
}

// When the text scrolls, the strip's pixels are moved by the same distance and only the uncovered
// part is painted; otherwise the rows of the changed rectangle are.
void TMemo::UpdateLineNumberArea(const QRect& rect, int dy) {
    if (dy)
        lineNumbers_->scroll(0, dy);
    else
        lineNumbers_->update(0, rect.y(), lineNumbers_->width(), rect.height());
}

void TMemo::PaintLineNumbers(QPaintEvent* event) {
    QPainter painter(lineNumbers_.get());
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int lineHeight = fontMetrics().height();
    const int dot = std::max(6, lineHeight - 6);
    // With a line height of 16, digits 8 wide and a widest count of 24, CountsWidth() is 32 and
    // this is 4 + 16 + 32 - 4 = 48. The cell runs from 18 to 48, right of the dot (2 to 12), and
    // two-digit line numbers start at 51 in a strip 70 wide.
    const int countsRight =
        4 + lineHeight + CountsWidth() - fontMetrics().horizontalAdvance(u'9') / 2;
    const app::Theme& theme = *theme_;
    while (block.isValid() && top <= event->rect().bottom()) {
        if (const uint64_t count = LineCount(block.blockNumber() + 1); block.isVisible() && count) {
            const QRect cell(2 + lineHeight, top, countsRight - 2 - lineHeight, lineHeight);
            painter.fillRect(cell, theme.HeatOf(static_cast<long long>(count),
                                                static_cast<long long>(mostCount_)));
            painter.save();
            painter.setPen(theme.Text);
            painter.drawText(cell.adjusted(0, 0, -2, 0), Qt::AlignRight, app::Grouped(count));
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
        // The full height of a wrapped line is added, while its number, count and dot stand at its
        // first row.
        top += qRound(blockBoundingRect(block).height());
        block = block.next();
    }
}

} // namespace vcl
