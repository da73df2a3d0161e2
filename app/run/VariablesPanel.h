// The panel "Переменные": the variables of the place of a run shown (a pause, a step gone back
// to, the end) in order of creation, with their values and kinds; the one that the place's step
// changed stands out. The columns are sized once for a run, from a sample of its names, and
// then only by the user; a new place redraws only the rows that differ. A double click on a
// variable, or "История" in its context menu, asks for its history.
#pragma once

#include <QTableView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/run/VariablesModel.h"

namespace app {

class RunController;
struct Theme;

class VariablesPanel : public QTableView {
public:
    explicit VariablesPanel(QWidget* parent);
    // The panel shows the variables of each place of `run` shown: a pause, a step gone back
    // to, the end.
    void Follow(const RunController& run);
    // A run begins: nothing is shown; `spellings` names its variables.
    void StartRun(std::shared_ptr<const Spellings> spellings);
    void Show(VariablesView view);
    void Clear();

    int RowCount() const { return model_.rowCount(); }
    // The width that shows every column whole: the name as sized, the kind, the value's header.
    int ColumnsWidth() const;
    QString Text(int row, int column) const { return model_.Text(row, column); }
    QString ToolTip(int row, int column) const;
    bool Changed(int row) const { return row >= 0 && row == model_.Changed(); }
    // The variable of a row, as shown; none past the rows.
    std::optional<VariableRow> RowAt(int row) const;
    QRect CellRect(int row, int column) const;
    // A variable's history is asked for; none: the panel offers none.
    std::function<void(const VariableRow& row)> HistoryAsked;
    // The table's background and text, and the light behind the row that changed.
    void SetTheme(const Theme& theme);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A new font (the window's zoom): the rows and their cells follow it.
    void changeEvent(QEvent* event) override;

private:
    void SizeColumns();
    void FitValueColumn();
    void AskHistory(int row);

    VariablesModel model_;
    std::shared_ptr<const Spellings> spellings_;
    const Theme* theme_;     // one of the two sets, which live as long as the program
    bool sizing_ = false;    // the panel itself sizes the columns
    bool userSized_ = false; // the user has sized the names' column
};

} // namespace app
