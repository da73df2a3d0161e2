/*
 * Keeps at most one history dialog in step with a run. Open builds it over the current recording
 * and stores the variable's key; the handlers connected in the constructor then change its source,
 * move its step or destroy it as the run signals.
 */
#include "app/travel/VariableHistory.h"

#include <algorithm>

#include "app/look/Theme.h"
#include "app/run/RunController.h"
#include "app/travel/HistoryDialog.h"

namespace app {

VariableHistory::VariableHistory(RunController& run, QWidget& window)
    : run_(run), window_(window), theme_(&ThemeFor(ThemeChoice::System)) {
    using Run = RunController;
    connect(&run_, &Run::Lent, this, [this](const ruscript::Recording& recording) {
        if (!dialog_) return;
        // The stored key finds the same variable in the newly lent recording.
        dialog_->SetSource(std::make_unique<RecordedHistory>(recording, key_));
        // With no place shown, the recording's last step stands in.
        dialog_->ShowStep(run_.ShownPlace() ? run_.ShownPlace()->Step : recording.StepCount());
    });
    connect(&run_, &Run::TakenBack, this, [this] {
        // The dialog stays open without a source until Lent brings one.
        if (dialog_) dialog_->SetSource(nullptr);
    });
    connect(&run_, &Run::StepShown, this, [this](const StepShownView& shown) {
        if (dialog_) dialog_->ShowStep(shown.place.Step);
    });
    connect(&run_, &Run::RecordingDropped, this, [this] { dialog_.reset(); });
}

VariableHistory::~VariableHistory() = default;

bool VariableHistory::Open(const VariableRow& variable) {
    const ruscript::Recording* recording = run_.Recorded();
    if (!recording) return false;
    dialog_.reset();
    key_ = variable.key;
    dialog_ = std::make_unique<HistoryDialog>(
        variable.name, std::make_unique<RecordedHistory>(*recording, variable.key), &window_);
    dialog_->SetTheme(*theme_);
    dialog_->ShowStep(run_.ShownPlace() ? run_.ShownPlace()->Step : recording->StepCount());
    // The cap matters at the end: of 10 recorded steps, a change at 4 shows 5, but one at 10 shows
    // 10.
    dialog_->ChangeChosen = [this](uint64_t step) {
        run_.ShowStep(std::min(step + 1, run_.RecordedSteps()));
    };
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
    return true;
}

void VariableHistory::SetTheme(const Theme& theme) {
    theme_ = &theme;
    if (dialog_) dialog_->SetTheme(theme);
}

} // namespace app
