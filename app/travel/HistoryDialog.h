// "История": every change of one variable in a recorded run, as a table (шаг, строка,
// значение) and, when its values are numbers, a plot of them over the steps beside it. A click
// on a row or on the plot goes to the step right after that change, where the variable shows
// its new value. While the run goes on, the recording is the run's to write: the dialog lets
// go of it (SetSource with none) and takes the grown history when the run pauses again.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <functional>
#include <memory>

#include "app/travel/HistoryModel.h"
#include "app/travel/HistoryPlot.h"
#include "interpreter/Recording.h"

namespace app {

// A variable's history in a run's recording, by its name as the table has it.
class RecordedHistory : public HistorySource {
public:
    RecordedHistory(const ruscript::Recording& recording, rtl::AnsiString name)
        : recording_(recording), name_(std::move(name)) {}
    uint64_t Size() const override { return recording_.HistorySize(name_.View()); }
    std::vector<HistoryChange> Rows(uint64_t first, uint64_t count) const override;
    uint64_t Changes() const override { return recording_.ChangeCount(name_.View()); }
    uint64_t FirstListedStep() const override { return recording_.FirstFineStep(); }

private:
    const ruscript::Recording& recording_;
    rtl::AnsiString name_;
};

class HistoryDialog : public QDialog {
public:
    HistoryDialog(const QString& name, std::unique_ptr<HistorySource> source,
                  QWidget* parent = nullptr);
    ~HistoryDialog() override;

    const QString& Name() const { return name_; }
    // The history shown from now on; none: nothing (the run goes on).
    void SetSource(std::unique_ptr<HistorySource> source);
    HistoryModel* Model() { return model_.get(); } // none without a source
    QTableView& Table() { return table_; }
    HistoryPlot* Plot() { return plot_.get(); } // none when no value is a number
    // The plot's colours, now and for the sources to come.
    void SetTheme(const Theme& theme);
    // The step the window shows, marked on the plot.
    void ShowStep(uint64_t step);
    QString Summary() const { return summary_.text(); }
    // Shows the row of the whole history, fetching up to it.
    void ShowRow(uint64_t row);

    // A row or a point was chosen: the step of its change.
    std::function<void(uint64_t step)> ChangeChosen;

protected:
    void changeEvent(QEvent* event) override;

private:
    void Choose(uint64_t row);
    void SizeColumns();

    QString name_;
    QLabel summary_;
    QSplitter parts_;
    QTableView table_;
    // The model and the plot read the source: they go first.
    std::unique_ptr<HistorySource> source_;
    std::unique_ptr<HistoryModel> model_;
    std::unique_ptr<HistoryPlot> plot_;
    uint64_t step_ = 0;
    const Theme* theme_;
};

} // namespace app
