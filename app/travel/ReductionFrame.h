// The expression reduced in place: while the run shown stands at a value (stepping into
// values, Shift+F7, live or through the recording, and back), a small frame over the editor
// shows the statement with each part computed so far replaced by its value, the part about
// to be computed underlined (Reduce). It lies just over the statement's first line, or under
// its last when there is no room above, never over the statement itself; it takes the editor's
// font (its zoom too) and colours, follows the text as it scrolls, and goes with the pause.
#pragma once

#include <QWidget>

#include "app/travel/Reduction.h"

namespace app {

class CodeEditor;
class RunController;

class ReductionFrame : public QWidget {
public:
    ReductionFrame(const RunController& run, CodeEditor& editor);
    ~ReductionFrame() override;

    // What it shows (when shown).
    const Reduced& Shown() const { return reduced_; }
    // The statement's part of the text it stands for, positions of the run's text.
    int32_t StatementStart() const { return start_; }
    int32_t StatementEnd() const { return end_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPlace();
    void Place();
    QFont TextFont() const;

    const RunController& run_;
    CodeEditor& editor_;
    Reduced reduced_;
    int32_t start_ = 0, end_ = 0;
};

} // namespace app
