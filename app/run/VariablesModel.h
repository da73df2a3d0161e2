// The variables of a place of a run as a table model: name, value and kind, in order of
// creation, the one the place's step changed standing out. It keeps the run's values as they
// are and makes the texts of a row only when a view asks for them, so a table of a million
// variables is shown by the rows in sight; a new place updates only the rows that differ.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <map>
#include <memory>
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/Variant.h"

namespace app {

// The names of a run's variables by their table name, as the program first writes them.
using Spellings = std::map<rtl::AnsiString, QString>;

// One variable of a place of a run, a copy of its own: its name as the variable table has it
// (upper case) and its value.
struct RunVariable {
    rtl::AnsiString key;
    rtl::Variant value;
};

// The variables of a place of a run in order of creation, and the one the place's step
// changed (-1: none).
struct VariablesView {
    std::vector<RunVariable> vars;
    int changed = -1;
};

// One variable as the panel shows it.
struct VariableRow {
    rtl::AnsiString key; // the table's name, upper case
    QString name;        // as the program first writes it
    QString value, kind;
};

// A value longer than this is shown cut there, with its length (PanelLine).
constexpr size_t kLongestValue = 10000;

// "целое", "число", "логическое", "строка".
QString KindOf(const rtl::Variant& value);

class VariablesModel : public QAbstractTableModel {
public:
    enum Column { NameColumn, ValueColumn, KindColumn, Columns };

    // The names of the run whose variables come next.
    void SetSpellings(std::shared_ptr<const Spellings> spellings);
    // The variables of a place, copies of their own; `changed` the one its step changed (-1:
    // none). Only the rows that differ from those shown are told to the views.
    void Show(std::vector<RunVariable> vars, int changed);
    void Clear() { Show({}, -1); }
    int Changed() const { return changed_; }
    VariableRow Row(int row) const;
    // A cell's text as shown.
    QString Text(int row, int column) const;
    // How a changed row stands out: in bold (the font is the view's), on this colour.
    void SetChangedLook(const QFont& font, const QColor& background);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString NameOf(const RunVariable& var) const;
    void TellChanged(int first, int last);

    std::vector<RunVariable> vars_;
    int changed_ = -1;
    std::shared_ptr<const Spellings> spellings_;
    QFont bold_;
    QColor changedBackground_;
};

} // namespace app
