// The panel "Переменные": a paused or finished run's variables in order of creation, with their
// values and kinds; those that the last step changed stand out.
#pragma once

#include <QString>
#include <QTableWidget>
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
    void Clear();
    bool Changed(int row) const;
    // The table's background and text, and the light behind the rows that changed.
    void SetTheme(const Theme& theme);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A new font (the window's zoom): the rows and their cells follow it.
    void changeEvent(QEvent* event) override;

private:
    void FitColumns();
    std::vector<VariableRow> shown_;
    const Theme* theme_; // one of the two sets, which live as long as the program
};

} // namespace app
