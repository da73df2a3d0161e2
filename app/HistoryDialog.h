// "История": every change of one variable in a recorded run, as a table (шаг, строка,
// значение) and, when its values are numbers, a plot of them over the steps beside it. A click
// on a row or on the plot goes to the step right after that change, where the variable shows
// its new value. It lives until its run's recording ends.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <functional>
#include <memory>

#include "app/HistoryModel.h"
#include "app/HistoryPlot.h"

namespace app {

class HistoryDialog : public QDialog {
public:
    HistoryDialog(const QString& name, std::unique_ptr<HistorySource> source,
                  QWidget* parent = nullptr);
    ~HistoryDialog() override;

    const QString& Name() const { return name_; }
    HistoryModel& Model() { return model_; }
    QTableView& Table() { return table_; }
    HistoryPlot* Plot() { return plot_.get(); } // none when no value is a number
    // The step the window shows, marked on the plot.
    void ShowStep(uint64_t step);
    // Shows the row of the whole history, fetching up to it.
    void ShowRow(uint64_t row);

    // A row or a point was chosen: its change.
    std::function<void(const HistoryChange& change)> ChangeChosen;

private:
    void Choose(uint64_t row);

    QString name_;
    std::unique_ptr<HistorySource> source_;
    HistoryModel model_;
    QLabel summary_;
    QSplitter parts_;
    QTableView table_;
    std::unique_ptr<HistoryPlot> plot_;
};

} // namespace app
