#include "app/run/RunMarks.h"

#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

#include "app/editor/CodeEditor.h"
#include "app/look/RunTexts.h"
#include "app/run/RunController.h"

namespace app {

RunMarks::RunMarks(const RunController& run, CodeEditor& editor, QLabel& status)
    : run_(run), editor_(editor), status_(status) {
    using Run = RunController;
    connect(&run, &Run::Started, this, [this] {
        editor_.SetMarks(CodeEditor::MarkKind::Fault, {});
        editor_.ClearStep();
        status_.clear();
    });
    connect(&run, &Run::Fault, this, [this](const FaultView& fault) {
        const QString text = LineText(fault.line, fault.text);
        editor_.MarkFault(fault.position, fault.end, text);
        editor_.setFocus();
        status_.setText(text);
    });
    // A stop is no fault: the cursor where the run stopped, no mark.
    connect(&run, &Run::Stopped, this,
            [this](const StopView& stop) { editor_.PutCursor(stop.position); });
    connect(&run, &Run::Paused, this, [this](const PauseView& view) {
        ShowPlace(view);
        editor_.MarkStep(view.start, view.end);
    });
    connect(&run, &Run::Resumed, this, [this] {
        editor_.ClearStep();
        status_.clear();
    });
    connect(&run, &Run::StepShown, this, &RunMarks::ShowStep);
    connect(&run, &Run::RecordingDropped, this, [this] {
        if (!run_.Running()) editor_.ClearStep(); // an earlier step's mark goes with it
    });
    connect(&run, &Run::Progress, this,
            [this](uint64_t steps, qint64 ms) { status_.setText(ProgressText(steps, ms)); });
    connect(&run, &Run::Finished, this, [this] {
        editor_.ClearStep();
        status_.clear();
        ShowFaultText();
    });
    // After the check's own text (it is connected first), the fault's.
    connect(&editor_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!editor_.isReadOnly()) ShowFaultText();
    });
    editor_.viewport()->installEventFilter(this); // after the check's: it is asked first
}

RunMarks::~RunMarks() {
    editor_.viewport()->removeEventFilter(this);
}

void RunMarks::ShowFaultText() {
    const QString text = editor_.FaultTextAt(editor_.textCursor().position());
    if (!text.isEmpty()) status_.setText(text);
}

void RunMarks::ShowPlace(const PauseView& view) {
    if (view.kind == ruscript::PausePoint::Kind::Statement)
        status_.setText(LineText(view.line, QStringLiteral("следующий оператор")));
    else
        status_.setText(view.source + QStringLiteral(" → ") + view.value);
}

// A place of the recorded run, earlier or the latest: marked as a pause marks it; after its
// last step, the run's end.
void RunMarks::ShowStep(const StepShownView& shown) {
    const PauseView& view = shown.view;
    if (!shown.atEnd) {
        editor_.MarkStep(view.start, view.end); // the cursor moves: then the text under it
        return ShowPlace(view);
    }
    editor_.ClearStep();
    if (shown.stopped) {
        editor_.PutCursor(view.start);
        status_.setText(StoppedText(view.line));
    } else if (shown.atFault) {
        editor_.PutCursor(view.start); // on the fault's mark, whose text shows under the editor
        ShowFaultText();
    } else {
        status_.setText(QStringLiteral("Конец выполнения"));
    }
}

// The fault's mark has its text as its tooltip; elsewhere the check's marks have theirs.
bool RunMarks::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_.viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = editor_.FaultTextAt(editor_.cursorForPosition(help->pos()).position());
        if (!text.isEmpty()) {
            QToolTip::showText(help->globalPos(), text, editor_.viewport());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace app
