// The panel "Переменные": a paused or finished run's variables in order of creation, with their
// values and kinds; those that the last step changed stand out.
#pragma once

#include <QString>
#include <QTableWidget>
#include <vector>

#include "interpreter/State.h"

namespace app {

// One variable as the panel shows it: taken from the run on the run's own thread.
struct VariableRow {
    QString name, value, kind;
    bool operator==(const VariableRow&) const = default;
};
std::vector<VariableRow> RowsOf(const std::vector<ruscript::TVar>& vars);

class VariablesPanel : public QTableWidget {
public:
    explicit VariablesPanel(QWidget* parent);
    // Shows the rows; a row that is new, or whose value or kind differ from the last rows
    // shown, stands out.
    void Show(const std::vector<VariableRow>& rows);
    void Clear();
    bool Changed(int row) const;

private:
    std::vector<VariableRow> shown_;
};

} // namespace app
