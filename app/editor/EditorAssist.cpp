/*
 * Handles the editing keys of a code memo: indentation, block steps and comment marks. Two hooks
 * on the memo drive it: BeforeKey deals with Tab, Shift+Tab and Enter and answers true when it has
 * done so, while AfterKey looks at the line once a letter is in it. Both judge a line by the
 * lexer's tokens, not by its raw text. Work on whole lines goes through EachSelectedLine, which
 * picks the lines and makes one undo step of the changes.
 */
#include "app/editor/EditorAssist.h"

#include <QKeyEvent>
#include <QTextBlock>

#include "app/look/QtText.h"
#include "app/vcl/TMemo.h"
#include "interpreter/Scan.h"

namespace app {
namespace {

// The tokens of a line's text, comments left out, until the end or a lexical fault.
template <typename Visit> void EachToken(const QString& text, Visit visit) {
    // The scan counts from 1 and End is one past the token, so each End is where the next scan
    // starts. A visitor that answers false stops the walk; a fault stops it too, with the tokens
    // before it already visited.
    const std::string bytes = LexerBytes(text);
    for (int32_t pos = 1;;) {
        const ruscript::Scan scan = ruscript::ScanAt(bytes, pos);
        if (scan.Fault || scan.Token == ruscript::TokenCode::tkEnd) return;
        if (scan.Token != ruscript::TokenCode::tkComment && !visit(scan)) return;
        pos = scan.End;
    }
}

QString Indentation(const QString& line) {
    int n = 0;
    while (n < line.size() && (line[n] == ' ' || line[n] == '\t'))
        ++n;
    return line.left(n);
}

// Comments are skipped, so a note after ТОГДА does not hide it. With no token at all `last` stays
// tkEnd and the answer is false.
bool OpensABlock(const QString& beforeCursor) {
    ruscript::TokenCode last = ruscript::TokenCode::tkEnd;
    EachToken(beforeCursor, [&](const ruscript::Scan& scan) {
        last = scan.Token;
        return true;
    });
    return last == ruscript::TokenCode::tkThen || last == ruscript::TokenCode::tkElse ||
           last == ruscript::TokenCode::tkLoop;
}

// How much of one step of indentation the line begins with: a tab, or up to four spaces.
int OneStepAt(const QString& line) {
    // Six spaces give 4, two spaces give 2, and a line that starts with text gives 0, so the
    // result can be removed without touching the text.
    if (line.startsWith('\t')) return 1;
    int n = 0;
    while (n < 4 && n < line.size() && line[n] == ' ')
        ++n;
    return n;
}

} // namespace

// The hooks replace those the memo had and hand nothing on, so an object that chains to them must
// be built after this one. They hold `this`, which must live as long as the memo may call them.
EditorAssist::EditorAssist(vcl::TMemo& memo) : memo_(memo) {
    memo_.BeforeKey = [this](QKeyEvent* event) { return BeforeKey(event); };
    memo_.AfterKey = [this](QKeyEvent* event) { AfterKey(event); };
}

bool EditorAssist::BeforeKey(QKeyEvent* event) {
    if (memo_.isReadOnly()) return false;
    // Enter on the number pad carries the keypad modifier; without this mask it would not count as
    // a plain Enter.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Backtab ||
        (event->key() == Qt::Key_Tab && mods == Qt::ShiftModifier)) {
        Unindent();
        return true;
    }
    if (event->key() == Qt::Key_Tab && mods == Qt::NoModifier) {
        QTextCursor cursor = memo_.textCursor();
        if (cursor.hasSelection()) return Indent(), true;
        cursor.insertText(kStep);
        memo_.setTextCursor(cursor);
        return true;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Shift+Enter too: Qt would break the line inside itself, which the line numbers and the
    // run would count differently.
    if (!enter || (mods != Qt::NoModifier && mods != Qt::ShiftModifier)) return false;
    NewLine();
    return true;
}

void EditorAssist::NewLine() {
    QTextCursor cursor = memo_.textCursor();
    const QString line = cursor.block().text();
    const QString before = line.left(cursor.positionInBlock());
    // Indentation to the right of the cursor moves down with the rest of the line, so only the
    // part before it is copied. With the cursor at column 2 of a line indented by 4, two spaces
    // are inserted and two come along: 4 again.
    QString indentation = Indentation(line).left(before.size());
    if (OpensABlock(before)) indentation += kStep;
    // Break and indentation go in with one insertion, so a single undo removes both.
    cursor.insertText(QStringLiteral("\n") + indentation);
    memo_.setTextCursor(cursor);
}

// A closing keyword typed as the line's first word: the line goes back one step.
void EditorAssist::AfterKey(QKeyEvent* event) {
    // Arrows, deletions and control keys bring no letter, so merely moving to the end of a closing
    // keyword shifts nothing.
    if (memo_.isReadOnly() || event->text().isEmpty() || !event->text()[0].isLetter()) return;
    QTextCursor cursor = memo_.textCursor();
    const QString line = cursor.block().text();
    bool closes = false;
    EachToken(line, [&](const ruscript::Scan& scan) {
        using ruscript::TokenCode;
        // The keyword counts only when the cursor is right behind it. For ИНАЧЕ after four spaces
        // the token starts at 5 and End is 10; End - 1 = 9 is the cursor's column.
        closes = (scan.Token == TokenCode::tkEndIf || scan.Token == TokenCode::tkEndLoop ||
                  scan.Token == TokenCode::tkElse) &&
                 scan.End - 1 == cursor.positionInBlock();
        return false; // the first token decides
    });
    const int step = OneStepAt(line);
    if (!closes || step == 0) return;
    // A separate cursor does the deletion; Qt moves the memo's own one along with the text.
    QTextCursor edit(cursor.block());
    edit.setPosition(cursor.block().position() + step, QTextCursor::KeepAnchor);
    edit.removeSelectedText();
}

// Calls `change` for each line the selection touches, or for the cursor's line when there is none.
// `change` may edit within its line but must not add or remove lines, since the loop ends on
// meeting `last`. The cursor it gets is a copy, so the memo's selection is not replaced.
template <typename Change> void EditorAssist::EachSelectedLine(Change change) {
    if (memo_.isReadOnly()) return;
    QTextCursor cursor = memo_.textCursor();
    QTextBlock first = memo_.document()->findBlock(cursor.selectionStart());
    QTextBlock last = memo_.document()->findBlock(cursor.selectionEnd());
    if (cursor.hasSelection() && last != first && cursor.selectionEnd() == last.position())
        last = last.previous(); // a selection that ends at a line's start leaves that line
    cursor.beginEditBlock();
    for (QTextBlock block = first;; block = block.next()) {
        change(cursor, block);
        if (block == last) break;
    }
    cursor.endEditBlock();
}

void EditorAssist::Indent() {
    EachSelectedLine([](QTextCursor& cursor, const QTextBlock& block) {
        cursor.setPosition(block.position());
        cursor.insertText(kStep);
    });
}

// A line with less than a full step loses what it has; one with no indentation gives an empty
// selection, and nothing is removed.
void EditorAssist::Unindent() {
    EachSelectedLine([](QTextCursor& cursor, const QTextBlock& block) {
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + OneStepAt(block.text()), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    });
}

// "// " after each line's indentation, or, when every line of the selection that holds
// anything is commented out so, back again.
void EditorAssist::ToggleComment() {
    // The first pass only reads, so that one verdict holds for all the lines. A selection of blank
    // lines leaves it true, and the second pass then finds no mark to remove.
    bool allCommented = true;
    EachSelectedLine([&](QTextCursor&, const QTextBlock& block) {
        const QString text = block.text().trimmed();
        if (!text.isEmpty() && !text.startsWith(QStringLiteral("//"))) allCommented = false;
    });
    EachSelectedLine([&](QTextCursor& cursor, const QTextBlock& block) {
        const QString text = block.text();
        const int at = Indentation(text).size();
        if (allCommented) {
            if (!text.mid(at).startsWith(QStringLiteral("//"))) return;
            // The space after the slashes goes too when there is one: both "// x" and "//x" become
            // "x".
            const int length = text.mid(at).startsWith(QStringLiteral("// ")) ? 3 : 2;
            cursor.setPosition(block.position() + at);
            cursor.setPosition(block.position() + at + length, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        } else {
            cursor.setPosition(block.position() + at);
            // Lines already commented get a second mark in a mixed selection, so "// a" becomes
            // "// // a" and the next toggle restores it.
            cursor.insertText(QStringLiteral("// "));
        }
    });
}

} // namespace app
