// The check of the text as it is typed: after a pause in typing, the interpreter's check runs
// on a thread of its own (the window never waits for it), and its marks are underlined in red;
// the mark under the mouse is its tooltip, the one under the cursor stands in the line under
// the editor. With the cursor on a block keyword or a parenthesis, its partners light up.
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

#include "interpreter/Check.h"
#include "rtl/Stack.h"

class QLabel;

namespace vcl {
class TMemo;
}

namespace app {

class LiveCheck : public QObject {
public:
    LiveCheck(vcl::TMemo& memo, QLabel& status);
    ~LiveCheck() override;

    static constexpr int kPauseMs = 300;
    static constexpr int kMostMarks = 500; // underlined at once; the check finds them all

    // The marks of the last check that matches the text, and the partners lit up.
    const std::vector<ruscript::CheckMark>& Marks() const { return marks_; }
    QString TextAt(int index) const; // the mark's text at an index of the editor's text
    // Checks now rather than after the pause (for tests and the screenshot).
    void CheckNow();
    bool Busy() const { return job_ != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Job;
    void Start();
    void Finished();
    void ShowMarks();
    void ShowPartners();
    void ShowStatus();
    const ruscript::CheckMark* MarkAt(int32_t position) const;

    vcl::TMemo& memo_;
    QLabel& status_;
    QTimer pause_;
    std::unique_ptr<Job> job_;
    bool again_ = false; // the text changed while a check ran
    int revision_ = -1;  // the document's revision that the marks belong to
    std::vector<ruscript::CheckMark> marks_;
    std::vector<ruscript::Partners> groups_;
};

} // namespace app
