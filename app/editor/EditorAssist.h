// What the editor does for a learner's typing: Enter keeps the line's indentation, one step
// more after a line that ends with ТОГДА, ИНАЧЕ or ЦИКЛ; a line's first word КОНЕЦЕСЛИ,
// КОНЕЦЦИКЛА or ИНАЧЕ, once typed, goes back one step. Tab puts in one step (4 spaces), and
// with a selection indents its lines, as Ctrl+] does; Shift+Tab and Ctrl+[ unindent them,
// Ctrl+/ comments them out with "// " and back. Each is one undo step. Enter after a block's
// head (ЕСЛИ … ТОГДА, ПОКА … ЦИКЛ) that the check finds still unclosed adds its closing keyword
// on a line of its own below, the cursor indented inside: a second undo step, so that one undo
// takes it back and leaves the new line.
#pragma once

#include <QString>

#include "interpreter/Tokens.h"

class QKeyEvent;

namespace vcl {
class TMemo;
}

namespace app {

class EditorAssist {
public:
    explicit EditorAssist(vcl::TMemo& memo);
    static inline const QString kStep = QStringLiteral("    ");
    static constexpr int kMostText = 1'000'000; // characters; past them no closing is added

    void Indent();
    void Unindent();
    void ToggleComment();

private:
    bool BeforeKey(QKeyEvent* event);
    void AfterKey(QKeyEvent* event);
    void NewLine();
    struct Closing {
        QString word, indentation; // the word, and that of the line its block starts on
    };
    Closing ClosingFor(ruscript::TokenCode head, int32_t headEnd) const;
    template <typename Change> void EachSelectedLine(Change change);

    vcl::TMemo& memo_;
};

} // namespace app
