#include "app/vcl/TMemo.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <memory>

#include "app/vcl/ContextMenu.h"
#include "rtl/CodePage.h"

namespace vcl {

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WordWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(false); // Tab indents; Ctrl+Tab moves on to the buttons
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int from, int, int) { WrapFor(document()->findBlock(from).length()); });
}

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

void TMemo::SetText(const QString& text) {
    int longest = 0;
    for (qsizetype start = 0, end; start <= text.size(); start = end + 1) {
        end = text.indexOf(u'\n', start);
        if (end < 0) end = text.size();
        longest = std::max(longest, static_cast<int>(end - start));
    }
    ReplacingText();
    setWordWrapMode(QTextOption::WordWrap);
    WrapFor(longest); // before the text arrives, so that it is laid out once
    QPlainTextEdit::setPlainText(text);
    TextReplaced();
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

// ---- keys, pasting and dropping ----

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

void TMemo::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile() || !FilesDropped) continue;
        event->acceptProposedAction();
        FilesDropped(url.toLocalFile());
        return;
    }
    QPlainTextEdit::dropEvent(event);
}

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

} // namespace vcl
