/*
 * Shows a program's output as lines with statement numbers down their left, and passes clicks on
 * them to the panel's callbacks. The run's signals become entries in waiting_, which Flush moves
 * into the document together, on a timer or once enough have gathered, tying a LineData to the
 * blocks that clicks and numbers need. No message's place is stored: MessageBlock counts back from
 * the end of the document by runMessages_ and runTail_, so these counters, run_ and the document
 * have to change in step. When an earlier step is shown, ShowUpTo flushes and then greys what the
 * run had not yet put out there.
 */
#include "app/run/OutputPanel.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <utility>

#include "app/look/RunTexts.h"
#include "app/look/Theme.h"
#include "app/run/RunController.h"
#include "app/vcl/ContextMenu.h"

namespace app {
namespace {

// What a line of the panel stands for: its statement in the run's text, and its line there.
// A line of the latest run also knows its message's index there, or that it is the fault.
class LineData : public QTextBlockUserData {
public:
    LineData(int32_t position, int32_t line, uint64_t run, int64_t message, bool fault, bool red)
        : Position(position), Line(line), Run(run), Message(message), Fault(fault), Red(red) {}
    // 0 in either means no place in the text, as for the result's line: the click then moves no
    // cursor and no number is painted.
    int32_t Position, Line;
    // Compared with the panel's run_: once a new run starts, the older lines stop matching, and a
    // click on them can only lead to their statement.
    uint64_t Run;
    int64_t Message; // -1: not a message
    bool Fault;      // the run's end: its fault, or where the user stopped it
    bool Red;        // a fault's red
};

// Null for a separator, a note or an invalid block, so callers test the result before use.
const LineData* DataOf(const QTextBlock& block) {
    return static_cast<const LineData*>(block.userData()); // the only user data of our blocks
}

} // namespace

// The lines, read-only, with the statements' line numbers down their left.
class OutputPanel::TextView : public QPlainTextEdit {
public:
    explicit TextView(OutputPanel& panel) : QPlainTextEdit(&panel), panel_(panel), numbers_(this) {
        setReadOnly(true);
        setUndoRedoEnabled(false);
        setLineWrapMode(QPlainTextEdit::NoWrap);
        // Past this count the document drops blocks from its top, which shifts block numbers; that
        // is why places are counted from the end.
        setMaximumBlockCount(kMostLines);
        // setReadOnly sets these flags itself, so this comes after it; otherwise selecting by
        // keyboard would be lost.
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // A non-zero dy means the text scrolled, so the numbers' pixels are shifted along with it;
        // otherwise only the strip beside the changed text is repainted.
        connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
            if (dy)
                numbers_.scroll(0, dy);
            else
                numbers_.update(0, rect.y(), numbers_.width(), rect.height());
        });
        setViewportMargins(NumbersWidth(), 0, 0, 0);
    }

    // Room for five digits and 8 pixels of padding: with digits 7 pixels wide, 8 + 35 = 43.
    // PaintNumbers keeps 4 of the 8 free on the right.
    int NumbersWidth() const { return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * 5; }

    // The line under a point of the view, if it stands for a statement.
    const LineData* LineAt(int y) const {
        const QTextBlock block = cursorForPosition(QPoint(0, y)).block();
        return block.isValid() ? DataOf(block) : nullptr;
    }

protected:
    // The numbers' room follows the font (the window's comes after the view is made).
    void changeEvent(QEvent* event) override {
        // New margins resize the viewport, which leads to resizeEvent, and there numbers_ gets the
        // same width.
        QPlainTextEdit::changeEvent(event);
        if (event->type() == QEvent::FontChange) setViewportMargins(NumbersWidth(), 0, 0, 0);
    }
    void resizeEvent(QResizeEvent* event) override {
        QPlainTextEdit::resizeEvent(event);
        const QRect area = contentsRect();
        // The column starts at the same top as the viewport, so a y within it can go to LineAt
        // unchanged.
        numbers_.setGeometry(area.left(), area.top(), NumbersWidth(), area.height());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The base class goes first so that the selection is settled: a release that ends a drag
        // over text is then not taken for a click.
        QPlainTextEdit::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && !textCursor().hasSelection())
            Clicked(event->position().toPoint().y());
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        // createStandardContextMenu leaves the menu to its caller; exec below blocks, so the menu
        // lives until a choice is made.
        std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
        menu->addSeparator();
        menu->addAction(QStringLiteral("О&чистить вывод"), this, [this] { panel_.Clear(); });
        vcl::SelectFirst(*menu, *event);
        // Opened from the keyboard, the menu stands under the text cursor, since the mouse may be
        // anywhere.
        menu->exec(event->reason() == QContextMenuEvent::Keyboard
                       ? viewport()->mapToGlobal(cursorRect().bottomLeft())
                       : event->globalPos());
    }

private:
    // A child of the view and not of its viewport, so it stays in the left margin when the text
    // scrolls sideways.
    class Numbers : public QWidget {
    public:
        explicit Numbers(TextView* view) : QWidget(view), view_(view) {
            setCursor(Qt::PointingHandCursor);
        }

    protected:
        void paintEvent(QPaintEvent* event) override { view_->PaintNumbers(*this, event->rect()); }
        void mousePressEvent(QMouseEvent* event) override {
            if (event->button() == Qt::LeftButton) view_->Clicked(event->position().toPoint().y());
        }

    private:
        TextView* view_;
    };

    // A line of the latest run goes to RunLineClicked first: message 3 as 3, a fault or a stop as
    // nullopt. If that returns false or is not set, or the line is from an earlier run, the click
    // falls back to the statement's position.
    void Clicked(int y) {
        const LineData* data = LineAt(y);
        if (!data) return;
        const bool ofTheRun = data->Run == panel_.run_ && (data->Message >= 0 || data->Fault);
        if (ofTheRun && panel_.RunLineClicked &&
            panel_.RunLineClicked(data->Message >= 0 ? std::optional(uint64_t(data->Message))
                                                     : std::nullopt))
            return;
        if (data->Position > 0 && panel_.LineClicked) panel_.LineClicked(data->Position);
    }

    void PaintNumbers(QWidget& area, const QRect& rect) {
        QPainter painter(&area);
        painter.fillRect(rect, palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::PlaceholderText));
        // Walks down from the first visible block, adding up heights, and stops below the area to
        // repaint; the cost depends on the lines in view and not on the whole output.
        QTextBlock block = firstVisibleBlock();
        int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
        while (block.isValid() && top <= rect.bottom()) {
            const int height = qRound(blockBoundingRect(block).height());
            if (const LineData* data = DataOf(block); data && data->Line > 0)
                painter.drawText(0, top, area.width() - 4, height, Qt::AlignRight | Qt::AlignTop,
                                 QString::number(data->Line));
            top += height;
            block = block.next();
        }
    }

    OutputPanel& panel_;
    Numbers numbers_;
};

// theme_ gets a value here because Flush and Grey dereference it even if SetTheme has not been
// called. Only a pointer is kept, so a theme must outlive its use by the panel.
OutputPanel::OutputPanel(QWidget* parent)
    : QWidget(parent), title_(QStringLiteral("Вывод"), this), dropped_(this),
      view_(std::make_unique<TextView>(*this)), theme_(&ThemeFor(ThemeChoice::System)) {
    auto* layout = new QVBoxLayout(this); // owned by the panel
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(1);
    auto* heading = new QHBoxLayout;
    QFont bold = title_.font();
    bold.setBold(true);
    title_.setFont(bold);
    heading->addWidget(&title_);
    heading->addStretch(1);
    heading->addWidget(&dropped_, 1);
    dropped_.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addLayout(heading);
    layout->addWidget(view_.get(), 1);
    dropped_.hide();
    view_->setToolTip(QStringLiteral("Что выводит программа; щелчок по строке с номером "
                                     "ставит курсор на её оператор"));
    view_->setAccessibleName(QStringLiteral("Вывод"));
    view_->setAccessibleDescription(
        QStringLiteral("Что выводит программа: сообщения, ошибка и результат"));
    batch_.setSingleShot(true);
    batch_.setInterval(kBatchMs);
    connect(&batch_, &QTimer::timeout, this, &OutputPanel::Flush);
}

// Defined here, where TextView is a complete type, as the unique_ptr needs that to delete it.
OutputPanel::~OutputPanel() = default;

// Call once for a controller: a second call would connect everything again and each line would
// appear twice.
void OutputPanel::Follow(const RunController& run) {
    using Run = RunController;
    connect(&run, &Run::Started, this, &OutputPanel::StartRun);
    connect(&run, &Run::Message, this, &OutputPanel::AddMessage);
    connect(&run, &Run::Fault, this, [this](const FaultView& fault) {
        AddFault(fault.text, fault.position, fault.line, fault.explanation);
    });
    connect(&run, &Run::Stopped, this, [this](const StopView& stop) {
        AddStop(StoppedText(stop.line), stop.position, stop.line);
    });
    connect(&run, &Run::Finished, this, [this](const RunEnd& end) {
        if (end.result) AddResult(*end.result);
    });
    connect(&run, &Run::StepShown, this, [this](const StepShownView& shown) {
        // At the end or at the live step nothing is greyed; at an earlier step, messages with an
        // index of messagesSoFar or more are.
        ShowUpTo(shown.atEnd || shown.live ? std::nullopt : std::optional(shown.messagesSoFar));
    });
    // Every line as it came: the run goes on, or stands at its latest step, or is gone.
    connect(&run, &Run::Resumed, this, [this] { ShowUpTo(std::nullopt); });
    connect(&run, &Run::Lent, this, [this] { ShowUpTo(std::nullopt); });
    connect(&run, &Run::RecordingDropped, this, [this] { ShowUpTo(std::nullopt); });
}

QPlainTextEdit& OutputPanel::View() {
    return *view_;
}

void OutputPanel::StartRun(const QDateTime& at) {
    // Flush stamps lines with the current run_, so those still waiting must go in before it is
    // raised, or they would count as the new run's.
    Flush();
    // Must come before the counters are reset: it finds the greyed lines through the old
    // runMessages_ and runTail_.
    ShowUpTo(std::nullopt); // the run before is shown whole
    ++run_;
    runMessages_ = 0;
    runTail_ = 0;
    Add({Kind::Separator,
         QStringLiteral("——— Запуск в %1 ———").arg(at.toString(QStringLiteral("HH:mm:ss"))), 0, 0});
}

void OutputPanel::AddMessage(const rtl::AnsiString& text, int32_t position, int32_t line) {
    Add({Kind::Message, PanelLine(text, kLongestLine), position, line,
         static_cast<int64_t>(runMessages_++)});
}

void OutputPanel::AddFault(const QString& text, int32_t position, int32_t line,
                           const QString& explanation) {
    // The fault and its note are counted apart, as each is a block of its own: with an explanation
    // the tail grows by 2, without one by 1.
    ++runTail_;
    Add({Kind::Fault, LineText(line, text), position, line});
    if (!explanation.isEmpty()) {
        ++runTail_;
        Add({Kind::Note, explanation, 0, 0});
    }
}

void OutputPanel::AddStop(const QString& text, int32_t position, int32_t line) {
    ++runTail_;
    Add({Kind::Stop, text, position, line});
}

void OutputPanel::AddResult(const QString& text) {
    QString line = QStringLiteral("Результат = ") + text;
    // The limit covers the label too, and the ellipsis comes on top of it, so a cut line has
    // kLongestLine + 1 characters.
    if (line.size() > static_cast<qsizetype>(kLongestLine))
        line = line.left(static_cast<qsizetype>(kLongestLine)) + u'…';
    ++runTail_;
    Add({Kind::Result, line, 0, 0});
}

void OutputPanel::Add(Line line) {
    ++added_;
    waiting_.push_back(std::move(line));
    if (waiting_.size() >= kBatchLines) return Flush();
    // A timer already going is not restarted; otherwise a steady stream of lines would keep
    // putting the flush off.
    if (!batch_.isActive()) batch_.start();
}

void OutputPanel::SetTheme(const Theme& theme) {
    // The old theme is needed to recognise its colours in the text. Lines still waiting need
    // nothing here, since Flush will use the new theme_.
    const Theme& before = *std::exchange(theme_, &theme);
    view_->setPalette(EditorPalette(theme, view_->palette()));
    struct Span {
        int start, end;
        QColor colour;
    };
    std::vector<Span> spans; // found first: a change of format may join fragments
    for (QTextBlock block = view_->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QColor was = fragment.charFormat().foreground().color();
            if (was == before.Comment || was == before.Error)
                spans.push_back({fragment.position(), fragment.position() + fragment.length(),
                                 was == before.Comment ? theme.Comment : theme.Error});
        }
    }
    QTextCursor cursor(view_->document());
    for (const Span& span : spans) {
        QTextCharFormat format;
        format.setForeground(span.colour);
        cursor.setPosition(span.start);
        cursor.setPosition(span.end, QTextCursor::KeepAnchor);
        // Merging sets the colour alone and changes no text, so the positions found above stay
        // right.
        cursor.mergeCharFormat(format);
    }
}

void OutputPanel::Flush() {
    // Flush is also called directly, so a pending timeout is cancelled.
    batch_.stop();
    if (waiting_.empty()) return;
    const auto first = waiting_.begin();
    QScrollBar& scroll = *view_->verticalScrollBar();
    // Read before the insertion, which moves the maximum: a view at its end follows the output,
    // one scrolled up by the user is not pulled down.
    const bool atEnd = scroll.value() == scroll.maximum();
    const Theme& theme = *theme_;
    QTextCharFormat plain, faint, red, bold;
    faint.setForeground(theme.Comment);
    red.setForeground(theme.Error);
    bold.setFontWeight(QFont::Bold);
    // Lines of one kind go in together, as one text: far quicker than a block at a time.
    QTextDocument& document = *view_->document();
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    // Each pass takes a stretch of equal kinds: message, message, fault, note makes three
    // insertions, the first with two lines joined by a line break.
    for (auto run = first; run != waiting_.end();) {
        auto end = run;
        QString text;
        for (; end != waiting_.end() && end->kind == run->kind; ++end)
            text += (end == run ? QString() : QStringLiteral("\n")) + end->text;
        // An empty document already has one block, and the first line goes into it; a block
        // inserted there would leave a blank line on top.
        if (!document.isEmpty()) cursor.insertBlock();
        cursor.insertText(text, run->kind == Kind::Separator || run->kind == Kind::Note ? faint
                                : run->kind == Kind::Fault                              ? red
                                : run->kind == Kind::Result                             ? bold
                                                                                        : plain);
        run = end;
    }
    cursor.endEditBlock();
    // The statements of the new lines, once the old ones have been dropped from the top.
    const int count = static_cast<int>(waiting_.end() - first);
    // Relies on one block for each waiting line: with 10 blocks and 3 lines, these are blocks 7, 8
    // and 9. A line break inside a line's text would pair data with the wrong blocks.
    QTextBlock block = document.findBlockByNumber(document.blockCount() - count);
    // setUserData hands the LineData to the block, which deletes it when the line is dropped or
    // cleared.
    for (auto line = first; line != waiting_.end() && block.isValid(); ++line, block = block.next())
        if (line->kind != Kind::Separator && line->kind != Kind::Note)
            block.setUserData(new LineData(line->position, line->line, run_, line->message,
                                           line->kind == Kind::Fault || line->kind == Kind::Stop,
                                           line->kind == Kind::Fault));
    waiting_.clear();
    if (atEnd) scroll.setValue(scroll.maximum());
    ShowDropped();
}

void OutputPanel::Clear() {
    view_->clear();
    // Reset along with the document, or ShowDropped would count the cleared lines as dropped ones.
    added_ = 0;
    runMessages_ = 0;
    runTail_ = 0;
    upTo_.reset();
    tailGreyed_ = false;
    waiting_.clear();
    ShowDropped();
}

// Message i of the latest run: its messages are the last lines but its tail.
int OutputPanel::MessageBlock(uint64_t message) const {
    const QTextDocument& document = *view_->document();
    // With 10 blocks, a tail of 2 and 5 messages, message 0 is block 10 - 2 - 5 = 3 and message 4
    // is block 7. Waiting lines are not in blockCount, so flush before calling.
    const int64_t block = static_cast<int64_t>(document.blockCount()) - runTail_ -
                          static_cast<int64_t>(runMessages_ - message);
    if (block < 0 || message >= runMessages_) return -1;
    const LineData* data = DataOf(document.findBlockByNumber(static_cast<int>(block)));
    // The block's own data confirms the count; a message that was dropped, or a block that is
    // something else, gives -1.
    return data && data->Run == run_ && data->Message == static_cast<int64_t>(message)
               ? static_cast<int>(block)
               : -1;
}

void OutputPanel::ShowUpTo(std::optional<uint64_t> messages) {
    Flush();
    if (messages) messages = std::min(*messages, runMessages_);
    if (messages == upTo_) return;
    // nullopt counts as all messages. Of 5, going from all to 2 greys messages 2 to 4; going on
    // from 2 to 4 gives 2 and 3 their look back, as now is then the larger.
    const uint64_t before = upTo_.value_or(runMessages_), now = messages.value_or(runMessages_);
    upTo_ = messages;
    // The messages between the two places change; the first of them may have been dropped.
    uint64_t first = std::min(before, now);
    const uint64_t end = std::max(before, now);
    // Lines are dropped from the top, so once one message is found, the later ones are there too.
    while (first < end && MessageBlock(first) < 0)
        ++first;
    if (first < end) Grey(MessageBlock(first), MessageBlock(end - 1), now < end);
    const int blocks = view_->document()->blockCount();
    // The tail belongs to the run's end, so it is grey at any earlier step, even one where every
    // message is already out.
    if (tailGreyed_ != upTo_.has_value() && runTail_ > 0 && runTail_ <= blocks)
        Grey(blocks - runTail_, blocks - 1, upTo_.has_value());
    tailGreyed_ = upTo_.has_value();
}

// Greys the blocks out, or gives them back their own look: a message's plain text, the fault's
// red, the result's bold.
void OutputPanel::Grey(int firstBlock, int lastBlock, bool grey) {
    // MessageBlock's -1 ends up here as nothing to do.
    if (firstBlock < 0 || lastBlock < firstBlock) return;
    const Theme& theme = *theme_;
    QTextDocument& document = *view_->document();
    QTextCursor cursor(document.findBlockByNumber(firstBlock));
    cursor.beginEditBlock();
    for (QTextBlock block = cursor.block(); block.isValid() && block.blockNumber() <= lastBlock;
         block = block.next()) {
        const LineData* data = DataOf(block);
        QTextCharFormat format;
        if (grey || !data) { // a fault's note is always faint
            format.setForeground(theme.Comment);
        } else if (data && data->Red) {
            format.setForeground(theme.Error);
        } else if (data && data->Fault) { // a stop: plain
        } else if (data && data->Message < 0) {
            format.setFontWeight(QFont::Bold); // the result
        }
        QTextCursor line(block);
        line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        // Replaces the format instead of merging, so that an earlier grey or bold does not linger;
        // an empty format is plain text.
        line.setCharFormat(format);
    }
    cursor.endEditBlock();
}

// False for lines of earlier runs and for separators and notes, although those are faint as well.
// An empty line has no fragment to read a colour from, so it gives false too.
bool OutputPanel::Greyed(int row) {
    Flush();
    const QTextBlock block = view_->document()->findBlockByNumber(row);
    const LineData* data = DataOf(block);
    return data && data->Run == run_ && block.begin() != block.end() &&
           block.begin().fragment().charFormat().foreground().color() == theme_->Comment;
}

QStringList OutputPanel::Lines() {
    Flush();
    // An empty document still has one block, and splitting its text would give one empty line
    // instead of none.
    if (view_->document()->isEmpty()) return {};
    return view_->document()->toPlainText().split(QChar('\n'));
}

// row counts from the oldest line still held, not from the first ever written; 0 means no number
// or no such row.
int32_t OutputPanel::LineNumberAt(int row) {
    Flush();
    const LineData* data = DataOf(view_->document()->findBlockByNumber(row));
    return data ? data->Line : 0;
}

int64_t OutputPanel::Dropped() {
    Flush();
    // After Flush nothing waits, so what was added and is not in the document has been dropped:
    // 120 added and 100 shown gives 20.
    return added_ - Shown();
}

int64_t OutputPanel::Shown() const {
    return view_->document()->isEmpty() ? 0 : view_->document()->blockCount();
}

void OutputPanel::ShowDropped() {
    // added_ rises as soon as a line is queued, so waiting lines are taken off, or they would pass
    // for dropped.
    const int64_t dropped = added_ - Shown() - static_cast<int64_t>(waiting_.size());
    dropped_.setVisible(dropped > 0);
    dropped_.setText(QStringLiteral("ранние строки не показаны: %1").arg(Grouped(dropped)));
}

} // namespace app
