// The memo: a plain text editor holding the program's text. Its whole text goes to a run in
// CP1251 with CR LF line breaks; a text replaced whole (a file's) is laid out once. It wraps
// long lines for display only and scrolls only when the text is taller than it. Tab is the
// program's to take; Ctrl+Tab and Ctrl+Shift+Tab move the focus on and back.
#pragma once

#include <QPlainTextEdit>
#include <functional>

#include "rtl/AnsiString.h"

namespace vcl {

class TMemo : public QPlainTextEdit {
public:
    explicit TMemo(QWidget* parent = nullptr);

    // The whole text in CP1251 with CR LF line breaks, as a run takes it; throws
    // rtl::EEncodingError for a character with no CP1251 byte.
    rtl::AnsiString Text() const;
    // The text as the editor holds it, lines ended by LF.
    QString PlainText() const;
    // Replaces the whole text, as a file's text comes in (lines ended by LF): laid out once,
    // wrapping anywhere when a line is long.
    void SetText(const QString& text);
    // QPlainTextEdit's own, hidden: they replace the text the same way.
    void setPlainText(const QString& text) { SetText(text); }
    void clear() { SetText(QString()); }

    // Between 1-based positions of Text() and indexes of the editor's text.
    int IndexOf(int32_t position) const;
    int32_t PositionOf(int index) const;

    // A local file dropped on the memo is not inserted as text: it is handed here.
    std::function<void(const QString& fileName)> FilesDropped;

    // What the program adds to the keys: BeforeKey may take a key (true: the memo does
    // nothing more with it), AfterKey sees every key the memo has handled.
    std::function<bool(QKeyEvent*)> BeforeKey;
    std::function<void(QKeyEvent*)> AfterKey;
    // The program's commands, added to the memo's own context menu.
    QList<QAction*> MenuActions;

    // Lines wrap at word boundaries. Lines longer than this are laid out by Qt in time that
    // grows with their length: while the text has one, lines wrap anywhere (Qt finds word
    // boundaries in time that grows with the square of the length).
    static constexpr int kLongLine = 5000;

protected:
    // Around a text that replaces the whole text: what an editor keeps of the old text goes
    // before it, and is told after it.
    virtual void ReplacingText() {}
    virtual void TextReplaced() {}

    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;

private:
    void WrapFor(int longestLine);
};

} // namespace vcl
