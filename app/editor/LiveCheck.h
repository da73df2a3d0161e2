// The check of the text as it is typed: after a pause in typing, the interpreter's check runs
// on a thread of its own (the window never waits for it); its faults and its warnings are
// underlined in the theme's colours for each (red and amber). The mark under the mouse is its
// tooltip, the one under the cursor stands in the line under the editor. With the cursor on a block
// keyword or a parenthesis, its partners light up. A check that fails (memory, say) says so once
// under the editor; the next edit checks again.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "app/look/Theme.h"
#include "interpreter/Check.h"
#include "rtl/Stack.h"

class QLabel;

namespace app {

class CodeEditor;

class LiveCheck : public QObject {
public:
    LiveCheck(CodeEditor& memo, QLabel& status, const Theme& theme = ThemeFor(ThemeChoice::System));
    ~LiveCheck() override;

    static constexpr int kPauseMs = 300;
    static constexpr int kMostMarks = 500; // of each kind underlined at once; all are found

    // The underlines' colours, the theme's for faults and for warnings, and the light behind
    // the partners.
    void SetTheme(const Theme& theme);

    // Runs `recolour`, which changes the document's formats but not its text (a highlighter
    // with new colours): what the last check found stays current, as the text is the same.
    void KeepThrough(const std::function<void()>& recolour);
    // What the last check found, while it matches the text; none otherwise.
    const ruscript::CheckResult* Current() const;
    // What the mark or warning at an index of the editor's text says, "" where there is none.
    QString TextAt(int index) const;
    // The mouse's tooltip there: the same, and after a fault's text what it means.
    QString ToolTipAt(int index) const;
    // Checks now rather than after the pause (for tests and the screenshot).
    void CheckNow();
    bool Busy() const { return job_ != nullptr; }
    // The check that runs on the check's thread: the interpreter's (a test may give another).
    std::function<ruscript::CheckResult(std::string_view)> Checker = ruscript::CheckText;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Job;
    void Start();
    void Finished();
    void ShowMarks();
    void ShowPartners();
    void ShowStatus();
    int LineOf(int32_t position) const;

    CodeEditor& memo_;
    QLabel& status_;
    QColor faultColour_, warningColour_, partnersColour_;
    QTimer pause_;
    std::unique_ptr<Job> job_;
    bool again_ = false; // the text changed while a check ran
    int revision_ = -1;  // the document's revision that the result belongs to
    std::string bytes_;  // that text, as the check read it
    ruscript::CheckResult result_;
};

} // namespace app
