// "История" of one variable at a time, over the window: it reads the run's recording while the
// run lends it, lets go of it while the run writes it (and takes the grown history when the
// run pauses again), follows the step shown, and closes when the recording is dropped. A
// change chosen in it shows the step after it, where the variable has its new value.
#pragma once

#include <QObject>
#include <memory>

#include "app/travel/HistoryDialog.h"
#include "rtl/AnsiString.h"

class QWidget;

namespace app {

class RunController;
struct Theme;
struct VariableRow;

class VariableHistory : public QObject {
public:
    VariableHistory(RunController& run, QWidget& window);
    ~VariableHistory() override;

    // Opens the variable's history; false when the run lends no recording.
    bool Open(const VariableRow& variable);
    HistoryDialog* Dialog() { return dialog_.get(); } // the open history, if any
    // The colours of the plot and the table, now and for the histories to come.
    void SetTheme(const Theme& theme);

private:
    RunController& run_;
    QWidget& window_;
    rtl::AnsiString key_; // the variable's
    const Theme* theme_;  // one of the two sets, which live as long as the program
    std::unique_ptr<HistoryDialog> dialog_;
};

} // namespace app
