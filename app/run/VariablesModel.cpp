/*
 * Feeds a Qt table view with the variables of a run and turns each new set of them into narrow
 * model signals. Show compares the new rows with the held ones by position, puts the new ones in
 * place and tells the views through TellChanged, which SetSpellings and SetChangedLook use too.
 * The views then come back to data, which takes its texts from Text. The index in changed_ decides
 * which row gets the bold font and the background.
 */
#include "app/run/VariablesModel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>

#include "app/look/QtText.h"
#include "app/look/RunTexts.h"

namespace app {
namespace {

// Whether a row shows the same as before: its name, and its value of the same kind.
bool Same(const RunVariable& a, const RunVariable& b) {
    // The types are compared before the values, since the kind column changes even where the
    // numbers match: an integer 1 and a real 1.0 are different rows.
    if (a.key != b.key || a.value.Type() != b.value.Type()) return false;
    switch (a.value.Type()) {
    case rtl::VarType::VT_EMPTY: return true;
    case rtl::VarType::VT_I4: return rtl::VarToInt(a.value) == rtl::VarToInt(b.value);
    case rtl::VarType::VT_BOOL: return rtl::VarToBool(a.value) == rtl::VarToBool(b.value);
    case rtl::VarType::VT_R8: return rtl::VarToReal(a.value) == rtl::VarToReal(b.value);
    case rtl::VarType::varString: return a.value.Text() == b.value.Text();
    }
    // A type without a case above counts as different, so its row is told anew at each Show.
    return false;
}

// Rows told one by one up to this many stretches; more are told as one.
constexpr size_t kMostStretches = 64;

} // namespace

QString KindOf(const rtl::Variant& value) {
    switch (value.Type()) {
    case rtl::VarType::VT_I4: return QStringLiteral("целое");
    case rtl::VarType::VT_R8: return QStringLiteral("число");
    case rtl::VarType::VT_BOOL: return QStringLiteral("логическое");
    case rtl::VarType::varString: return QStringLiteral("строка");
    case rtl::VarType::VT_EMPTY: break;
    }
    return {};
}

void VariablesModel::SetSpellings(std::shared_ptr<const Spellings> spellings) {
    spellings_ = std::move(spellings);
    // Without rows the last index would be -1, hence the check. VariablesPanel::StartRun clears
    // the model first, so there the names just wait for the next Show.
    if (!vars_.empty()) TellChanged(0, static_cast<int>(vars_.size()) - 1);
}

void VariablesModel::Show(std::vector<RunVariable> vars, int changed) {
    const size_t before = vars_.size(), after = vars.size();
    // Surplus rows go first, so that the views never hold indexes past the new end: going from 5
    // rows to 3 removes rows 3 to 4.
    if (after < before) {
        beginRemoveRows({}, static_cast<int>(after), static_cast<int>(before) - 1);
        vars_.resize(after);
        endRemoveRows();
    }
    // The stretches of rows that differ among those there before.
    std::vector<std::pair<int, int>> stretches;
    for (size_t r = 0; r < std::min(before, after); ++r) {
        if (Same(vars_[r], vars[r])) continue;
        const int row = static_cast<int>(r);
        // A row right after the last stretch lengthens it: differing rows 1, 2 and 5 give (1, 2)
        // and (5, 5).
        if (!stretches.empty() && stretches.back().second == row - 1)
            stretches.back().second = row;
        else
            stretches.emplace_back(row, row);
    }
    // Set before the insert and dataChanged signals, because a view may call data while it handles
    // them and must find the new mark.
    const int was = std::exchange(changed_, changed);
    if (after > before) {
        beginInsertRows({}, static_cast<int>(before), static_cast<int>(after) - 1);
        vars_ = std::move(vars);
        endInsertRows();
    } else {
        vars_ = std::move(vars);
    }
    // Past the limit one signal spans from the first differing row to the last, equal rows between
    // them included.
    if (stretches.size() > kMostStretches) {
        TellChanged(stretches.front().first, stretches.back().second);
    } else {
        for (const auto& [first, last] : stretches)
            TellChanged(first, last);
    }
    // The mark can move while the values stay equal, so the row that loses it and the one that
    // gains it are told as well. Rows just removed or inserted are left out, as their own signals
    // cover them.
    for (const int row : {was, changed_})
        if (row >= 0 && row < static_cast<int>(std::min(before, after))) TellChanged(row, row);
}

void VariablesModel::TellChanged(int first, int last) {
    emit dataChanged(index(first, 0), index(last, Columns - 1));
}

void VariablesModel::SetChangedLook(const QFont& font, const QColor& background) {
    bold_ = font;
    bold_.setBold(true);
    changedBackground_ = background;
    if (changed_ >= 0) TellChanged(changed_, changed_);
}

QString VariablesModel::NameOf(const RunVariable& var) const {
    if (spellings_) {
        const auto spelled = spellings_->find(var.key);
        // A name without a spelling falls through to the table's own key.
        if (spelled != spellings_->end()) return spelled->second;
    }
    return ToQt(var.key);
}

VariableRow VariablesModel::Row(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    const RunVariable& var = vars_[static_cast<size_t>(row)];
    return {var.key, NameOf(var), Text(row, ValueColumn), KindOf(var.value)};
}

QString VariablesModel::Text(int row, int column) const {
    if (row < 0 || row >= rowCount()) return {};
    const RunVariable& var = vars_[static_cast<size_t>(row)];
    switch (column) {
    case NameColumn: return NameOf(var);
    case ValueColumn: return PanelLine(rtl::VarToStr(var.value), kLongestValue);
    case KindColumn: return KindOf(var.value);
    default: return {};
    }
}

int VariablesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(vars_.size());
}

int VariablesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QVariant VariablesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const bool changed = index.row() == changed_;
    switch (role) {
    case Qt::DisplayRole: return Text(index.row(), index.column());
    case Qt::ToolTipRole: {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QSize room = screen ? screen->availableGeometry().size() : QSize(800, 600);
        return FitToolTip(Text(index.row(), index.column()), QFontMetrics(QToolTip::font()), room);
    }
    // An empty QVariant leaves the view to its own font.
    case Qt::FontRole: return changed ? QVariant(bold_) : QVariant();
    case Qt::BackgroundRole: return changed ? QVariant(changedBackground_) : QVariant();
    default: return {};
    }
}

QVariant VariablesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case NameColumn: return QStringLiteral("Имя");
    case ValueColumn: return QStringLiteral("Значение");
    case KindColumn: return QStringLiteral("Тип");
    default: return {};
    }
}

} // namespace app
