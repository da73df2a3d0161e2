/*
 * Hands the recording's count of each line to the editor, or clears them. The checked action,
 * whose state is kept as a setting, and the run's signals lead to the same refresh.
 */
#include "app/travel/LineCounts.h"

#include <QAction>

#include "app/editor/CodeEditor.h"
#include "app/files/Settings.h"
#include "app/run/RunController.h"

namespace app {
namespace {

const QString kShownKey = QStringLiteral("view/lineCounts");

} // namespace

LineCounts::LineCounts(const RunController& run, CodeEditor& editor, QAction& shown)
    : run_(run), editor_(editor), shown_(shown) {
    shown_.setCheckable(true);
    // Restored before the signal is connected, so that starting up does not write the setting
    // back.
    shown_.setChecked(SettingBool(kShownKey, false));
    connect(&shown_, &QAction::toggled, this, [this](bool on) {
        SetSetting(kShownKey, on);
        Show();
    });
    connect(&run_, &RunController::Lent, this, &LineCounts::Show);
    connect(&run_, &RunController::RecordingDropped, this, [this] { editor_.ClearLineCounts(); });
}

void LineCounts::Show() {
    if (!shown_.isChecked() || !run_.Recorded()) return editor_.ClearLineCounts();
    editor_.SetLineCounts(run_.LineCounts());
}

} // namespace app
