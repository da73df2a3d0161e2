// The panel "Переменные": a paused or finished run's variables in order of creation, with their
// values and kinds; those that the last step changed stand out. A double click on a variable,
// or "История" in its context menu, asks for its history.
#pragma once

#include <QString>
#include <QTableWidget>
#include <functional>
#include <map>
#include <vector>

#include "interpreter/State.h"

namespace app {

struct Theme;

// One variable as the panel shows it: taken from the run on the run's own thread.
struct VariableRow {
    rtl::AnsiString key; // the table's name, upper case
    QString name;        // as the program first writes it
    QString value, kind;
    bool operator==(const VariableRow& other) const {
        return key == other.key && value == other.value && kind == other.kind;
    }
};
// The rows of a table; `spellings` gives a name as it is written (the table's name otherwise).
// A value longer than kLongestValue characters is cut there, with its length (PanelLine).
std::vector<VariableRow> RowsOf(const std::vector<ruscript::TVar>& vars,
                                const std::map<rtl::AnsiString, QString>& spellings = {});
constexpr size_t kLongestValue = 10000;

class VariablesPanel : public QTableWidget {
public:
    explicit VariablesPanel(QWidget* parent);
    // A run begins: nothing is shown, and the next rows are compared with the run's first
    // table, РЕЗУЛЬТАТ with its empty string.
    void StartRun();
    // Shows the rows; a row that is new, or whose value or kind differ from the last rows
    // shown, stands out.
    void Show(const std::vector<VariableRow>& rows);
    // Shows the rows of a step of a recorded run: only `changedRow` stands out (-1: none).
    void ShowStep(const std::vector<VariableRow>& rows, int changedRow);
    void Clear();
    bool Changed(int row) const;
    // The variable of a row, as shown.
    const VariableRow* RowAt(int row) const;

    // A variable's history is asked for; none: the panel offers none.
    std::function<void(const VariableRow& row)> HistoryAsked;
    // The table's background and text, and the light behind the rows that changed.
    void SetTheme(const Theme& theme);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A new font (the window's zoom): the rows and their cells follow it.
    void changeEvent(QEvent* event) override;

private:
    void FitColumns();
    void Fill(const std::vector<VariableRow>& rows, const std::function<bool(int row)>& changed);
    void AskHistory(int row);
    std::vector<VariableRow> shown_;
    const Theme* theme_; // one of the two sets, which live as long as the program
};

} // namespace app
