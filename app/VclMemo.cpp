#include "app/VclMemo.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>

#include "rtl/CodePage.h"
#include "rtl/TextFile.h"

namespace vcl {

class TMemo::LineNumberArea : public QWidget {
public:
    explicit LineNumberArea(TMemo* memo) : QWidget(memo), memo_(memo) {}
    QSize sizeHint() const override { return {memo_->LineNumberAreaWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { memo_->PaintLineNumbers(event); }

private:
    TMemo* memo_;
};

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent), lineNumbers_(std::make_unique<LineNumberArea>(this)) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true); // Tab moves on to the buttons
    connect(this, &QPlainTextEdit::blockCountChanged, this,
            [this] { setViewportMargins(LineNumberAreaWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, &TMemo::UpdateLineNumberArea);
    connect(document(), &QTextDocument::contentsChanged, this,
            [this] { SetMarks(MarkKind::Fault, {}); });
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int from, int, int) { WrapFor(document()->findBlock(from).length()); });
    setViewportMargins(LineNumberAreaWidth(), 0, 0, 0);
}

TMemo::~TMemo() = default;

// ---- the text ----

QString TMemo::PlainText() const {
    // toPlainText() would turn no-break spaces into spaces; the raw text keeps every character.
    return document()
        ->toRawText()
        .replace(QChar::ParagraphSeparator, QChar('\n'))
        .replace(QChar::LineSeparator, QChar('\n'));
}

rtl::AnsiString TMemo::Text() const {
    return rtl::Utf16ToCp1251(
        PlainText().replace(QChar('\n'), QStringLiteral("\r\n")).toStdU16String());
}

void TMemo::LoadFromFile(const QString& fileName) {
    const std::string path = fileName.toStdString();
    const std::string bytes = rtl::ReadFileBytes(path);
    const rtl::TextEncoding encoding = rtl::DetectEncoding(bytes);
    std::u16string text;
    try {
        text = rtl::DecodeForEditor(bytes, encoding);
    } catch (const rtl::EEncodingError& e) { // a broken UTF-8 file cannot be opened
        throw rtl::EFileError(rtl::FileAction::Open, path, e.what());
    }
    int longest = 0;
    for (size_t start = 0, end; start <= text.size(); start = end + 1) {
        end = std::min(text.find(u'\n', start), text.size());
        longest = std::max(longest, static_cast<int>(end - start));
    }
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    WrapFor(longest); // before the text arrives, so that it is laid out once
    setPlainText(QString::fromStdU16String(text));
    Encoding = encoding;
}

void TMemo::WrapFor(int longestLine) {
    if (longestLine > kLongLine && wordWrapMode() != QTextOption::WrapAnywhere)
        setWordWrapMode(QTextOption::WrapAnywhere);
}

void TMemo::SaveToFile(const QString& fileName) const {
    // A character that the file's encoding cannot hold is refused before anything is written.
    const std::string bytes = rtl::EncodeFromEditor(PlainText().toStdU16String(), Encoding);
    rtl::WriteFileAtomically(fileName.toStdString(), bytes);
}

// ---- positions ----

int TMemo::IndexOf(int32_t position) const {
    // Text() has CR LF where the editor has one LF: a block starts at its index plus its
    // number there. Find the last block that starts at or before the position.
    const int byte = std::max(position - 1, 0);
    int low = 0, high = blockCount() - 1;
    while (low < high) {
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

int32_t TMemo::PositionOf(int index) const {
    return index + document()->findBlock(index).blockNumber() + 1;
}

// ---- marks ----

void TMemo::SetMarks(MarkKind kind, QList<QTextEdit::ExtraSelection> marks) {
    marks_[size_t(kind)] = std::move(marks);
    QList<QTextEdit::ExtraSelection> all;
    for (const auto& list : marks_)
        all += list;
    setExtraSelections(all);
}

const QList<QTextEdit::ExtraSelection>& TMemo::Marks(MarkKind kind) const {
    return marks_[size_t(kind)];
}

void TMemo::MarkFault(int32_t position, int32_t length) {
    const int start = IndexOf(position);
    const int end = std::max(start, IndexOf(position + std::max(length, 0)));
    QTextCursor cursor = textCursor();
    cursor.setPosition(start);
    setTextCursor(cursor);
    ensureCursorVisible();
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(document());
    mark.cursor.setPosition(start);
    mark.cursor.setPosition(end == start ? std::min(start + 1, document()->characterCount() - 1)
                                         : end,
                            QTextCursor::KeepAnchor);
    mark.format.setBackground(QColor(255, 214, 214));
    SetMarks(MarkKind::Fault, {mark});
}

// ---- keys ----

void TMemo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier) {
        redo(); // as well as Ctrl+Shift+Z
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// ---- line numbers ----

int TMemo::LineNumberAreaWidth() const {
    int digits = QString::number(std::max(1, blockCount())).size();
    return 6 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(digits, 2);
}

void TMemo::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    QRect area = contentsRect();
    lineNumbers_->setGeometry(QRect(area.left(), area.top(), LineNumberAreaWidth(), area.height()));
}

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
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible())
            painter.drawText(0, top, lineNumbers_->width() - 3, lineHeight, Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        top += qRound(blockBoundingRect(block).height());
        block = block.next();
    }
}

} // namespace vcl
