// What a run shows in the editor and in the line under it: the fault's mark, with the cursor
// on it, its text under the editor and as its tooltip; the statement or the value a pause
// stands at, marked, with "следующий оператор" or the value under the editor; a place of the
// recording shown the same way, its end as the run's end; the cursor where the user stopped
// the run; the running indicator while it goes on.
#pragma once

#include <QObject>

class QLabel;

namespace app {

class CodeEditor;
class RunController;
struct PauseView;
struct StepShownView;

class RunMarks : public QObject {
public:
    RunMarks(const RunController& run, CodeEditor& editor, QLabel& status);
    ~RunMarks() override;

    // The fault's text under the editor, while the cursor is on its mark.
    void ShowFaultText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override; // the mark's tooltip

private:
    void ShowPlace(const PauseView& view);
    void ShowStep(const StepShownView& shown);

    const RunController& run_;
    CodeEditor& editor_;
    QLabel& status_;
};

} // namespace app
