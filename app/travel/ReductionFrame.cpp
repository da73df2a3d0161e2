/*
 * Turns the place a run is shown at into a reduced statement, drawn in a child widget of the
 * editor's viewport. ShowPlace answers the run's signals and fills the text and the statement's
 * bounds. Place works out the geometry from these, again after a scroll, a font change or a
 * resize, but then only while the frame is visible, so ShowPlace has always filled them first.
 * Painting only reads the result.
 */
#include "app/travel/ReductionFrame.h"

#include <QEvent>
#include <QPainter>
#include <QTextCursor>
#include <algorithm>

#include "app/editor/CodeEditor.h"
#include "app/look/Theme.h"
#include "app/run/RunController.h"

namespace app {
namespace {

// Around the text, inside the border: the frame is as high as about one line of the text.
constexpr int kPadding = 4, kVerticalPadding = 1;

} // namespace

ReductionFrame::ReductionFrame(const RunController& run, CodeEditor& editor)
    : QWidget(editor.viewport()), run_(run), editor_(editor) {
    setAttribute(Qt::WA_TransparentForMouseEvents); // clicks go to the text under it
    setAccessibleName(QStringLiteral("Вычисление выражения"));
    hide();
    using Run = RunController;
    connect(&run, &Run::Lent, this, &ReductionFrame::ShowPlace);
    connect(&run, &Run::StepShown, this, &ReductionFrame::ShowPlace);
    for (auto gone : {&Run::Resumed, &Run::TakenBack, &Run::RecordingDropped})
        connect(&run, gone, this, &QWidget::hide);
    connect(&run, &Run::Started, this, &QWidget::hide);
    connect(&editor, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
        if (dy != 0 && isVisible()) Place(); // the text scrolled under it
    });
    editor.installEventFilter(this);             // its font: the zoom
    editor.viewport()->installEventFilter(this); // its size
}

ReductionFrame::~ReductionFrame() {
    editor_.removeEventFilter(this);
    editor_.viewport()->removeEventFilter(this);
}

// The place shown, when it is a value of a statement the recording can show again.
void ReductionFrame::ShowPlace() {
    const ruscript::Recording* recording = run_.Recorded();
    const std::optional<ruscript::RunPlace> place = run_.ShownPlace();
    if (!recording || !place || place->Value == 0) return hide();
    const ruscript::Recording::StatementValues values = recording->ValuesAt(place->Step);
    // Past the end of the statement's list there is no such value to stand at.
    if (place->Value > values.Values.size()) return hide();
    // The place's value serves as the number of values already computed: at 2 the first two are
    // written in and the third is the one to underline.
    reduced_ = Reduce(recording->Text().View(), values, place->Value);
    start_ = values.Start;
    end_ = values.End;
    Place();
    show();
    raise();
    update();
}

// Asked of the editor each time rather than kept, so that measuring and painting agree after a
// zoom.
QFont ReductionFrame::TextFont() const {
    return editor_.font();
}

// Over the statement's first line, or under its last when that would leave the editor.
void ReductionFrame::Place() {
    const QFontMetrics metrics(TextFont());
    const QWidget& view = *editor_.viewport();
    // The 2 is the border, a pixel on each side. A text wider than the viewport is cut at its
    // right edge.
    const QSize size(
        std::min(metrics.horizontalAdvance(reduced_.text) + 2 * kPadding + 2, view.width()),
        metrics.height() + 2 * kPadding);
    QTextCursor first(editor_.document());
    first.setPosition(editor_.IndexOf(start_));
    QTextCursor last(editor_.document());
    last.setPosition(editor_.IndexOf(end_));
    const QRect top = editor_.cursorRect(first), bottom = editor_.cursorRect(last);
    // One row of pixels stays free between frame and line. A line too near the viewport's top
    // gives a negative y, and the frame then goes below the statement's last line.
    int y = top.top() - size.height() - 1;
    if (y < 0) y = bottom.bottom() + 2;
    // Moved left by the padding, so that the text inside starts about where the statement does,
    // then kept within the viewport. The upper bound must not fall below 0, the lower one.
    const int x = std::clamp(top.left() - kPadding, 0, std::max(0, view.width() - size.width()));
    setGeometry(QRect(QPoint(x, y), size));
}

void ReductionFrame::paintEvent(QPaintEvent*) {
    const Theme& theme = editor_.Colours();
    QPainter painter(this);
    painter.fillRect(rect(), theme.Background);
    painter.setPen(theme.Keyword);
    // A one-pixel pen draws the right and bottom edges just outside the given rectangle, so it is
    // made a pixel smaller to keep them visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont font = TextFont();
    const QFontMetrics metrics(font);
    const int baseline = kVerticalPadding + 1 + metrics.ascent();
    int x = kPadding + 1;
    const QString& text = reduced_.text;
    const int from = reduced_.underlineStart, to = reduced_.underlineEnd;
    // Each piece moves x on by its own width, so the pieces must be drawn from left to right.
    auto draw = [&](const QString& piece, bool underlined) {
        font.setUnderline(underlined);
        painter.setFont(font);
        painter.setPen(underlined ? theme.Keyword : theme.Text);
        painter.drawText(x, baseline, piece);
        x += QFontMetrics(font).horizontalAdvance(piece);
    };
    // Without an underline both ends are -1, which are no places to split the text at.
    if (from < 0) return draw(text, false);
    draw(text.left(from), false);
    draw(text.mid(from, to - from), true);
    draw(text.mid(to), false);
}

// Only watches: the base's answer lets the event go on to the editor.
bool ReductionFrame::eventFilter(QObject* watched, QEvent* event) {
    const bool moved = (watched == &editor_ && event->type() == QEvent::FontChange) ||
                       (watched == editor_.viewport() && event->type() == QEvent::Resize);
    if (moved && isVisible()) Place();
    return QWidget::eventFilter(watched, event);
}

} // namespace app
