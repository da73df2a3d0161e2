// What the editor does for a learner's typing: Enter keeps the line's indentation, one step
// more after a line that ends with ТОГДА, ИНАЧЕ or ЦИКЛ; a line's first word КОНЕЦЕСЛИ,
// КОНЕЦЦИКЛА or ИНАЧЕ, once typed, goes back one step. Tab puts in one step (4 spaces), and
// with a selection indents its lines, as Ctrl+] does; Shift+Tab and Ctrl+[ unindent them,
// Ctrl+/ comments them out with "// " and back. Each is one undo step.
#pragma once

#include <QString>

class QKeyEvent;

namespace vcl {
class TMemo;
}

namespace app {

class EditorAssist {
public:
    explicit EditorAssist(vcl::TMemo& memo);
    static inline const QString kStep = QStringLiteral("    ");

    void Indent();
    void Unindent();
    void ToggleComment();

private:
    bool BeforeKey(QKeyEvent* event);
    void AfterKey(QKeyEvent* event);
    void NewLine();
    template <typename Change> void EachSelectedLine(Change change);

    vcl::TMemo& memo_;
};

} // namespace app
