#include "app/VariablesPanel.h"

#include <QHeaderView>

#include "app/QtText.h"

namespace app {
namespace {

QString KindOf(rtl::VarType type) {
    switch (type) {
    case rtl::VarType::VT_I4: return QStringLiteral("целое");
    case rtl::VarType::VT_R8: return QStringLiteral("число");
    case rtl::VarType::VT_BOOL: return QStringLiteral("логическое");
    case rtl::VarType::varString: return QStringLiteral("строка");
    case rtl::VarType::VT_EMPTY: break;
    }
    return {};
}

} // namespace

std::vector<VariableRow> RowsOf(const std::vector<ruscript::TVar>& vars) {
    std::vector<VariableRow> rows;
    rows.reserve(vars.size());
    for (const ruscript::TVar& var : vars)
        rows.push_back({ToQt(var.Name), ToQt(rtl::VarToStr(var.Value)), KindOf(var.Value.Type())});
    return rows;
}

VariablesPanel::VariablesPanel(QWidget* parent) : QTableWidget(0, 3, parent) {
    setHorizontalHeaderLabels(
        {QStringLiteral("Имя"), QStringLiteral("Значение"), QStringLiteral("Тип")});
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    setWordWrap(false);
    setToolTip(QStringLiteral("Переменные программы по порядку их появления"));
}

void VariablesPanel::Show(const std::vector<VariableRow>& rows) {
    std::vector<VariableRow> before = std::move(shown_);
    shown_ = rows;
    setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rowCount(); ++r) {
        const VariableRow& row = rows[static_cast<size_t>(r)];
        const QString cells[] = {row.name, row.value, row.kind};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(cells[c]); // the table owns its items
            item->setToolTip(cells[c]);
            setItem(r, c, item);
        }
        const bool changed = static_cast<size_t>(r) >= before.size() || !(before[r] == row);
        for (int c = 0; c < 3; ++c) {
            QFont font = item(r, c)->font();
            font.setBold(changed);
            item(r, c)->setFont(font);
            item(r, c)->setBackground(changed ? QColor(255, 236, 150) : QColor(Qt::transparent));
        }
    }
}

void VariablesPanel::Clear() {
    shown_.clear();
    setRowCount(0);
}

bool VariablesPanel::Changed(int row) const {
    const QTableWidgetItem* cell = item(row, 0);
    return cell && cell->font().bold();
}

} // namespace app
