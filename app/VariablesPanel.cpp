/*
 * Turns a run's variables into text rows and displays them in a three-column table, with the
 * changed rows in bold on a coloured background. RowsOf prepares the rows; Show or ShowStep then
 * decides which of them count as changed and passes both to Fill, which rebuilds the cells and
 * keeps a copy of the rows in shown_. That copy is the baseline for the next Show and the source
 * for history requests. The bold font of a cell is the stored change mark, read back when the
 * theme or the font changes.
 */
#include "app/VariablesPanel.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QToolTip>

#include "app/QtText.h"
#include "app/RunTexts.h"
#include "app/Theme.h"

namespace app {
namespace {

// An empty variable has no kind to name, so its cell stays blank.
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

// The table a run starts with.
std::vector<VariableRow> FirstRows() {
    // Built by RowsOf like any later row, so that value and kind have the same form on both sides
    // when Show compares them. The name is converted because the literal is UTF-8 and the table's
    // keys are CP1251.
    return RowsOf({{rtl::Utf8ToCp1251("РЕЗУЛЬТАТ"), rtl::Variant::String("")}});
}

} // namespace

std::vector<VariableRow> RowsOf(const std::vector<ruscript::TVar>& vars,
                                const std::map<rtl::AnsiString, QString>& spellings) {
    std::vector<VariableRow> rows;
    rows.reserve(vars.size());
    for (const ruscript::TVar& var : vars) {
        const auto spelled = spellings.find(var.Name);
        // The key keeps the table's name whatever the spelling: equality of rows looks at the key
        // and leaves the written name out.
        rows.push_back({var.Name, spelled == spellings.end() ? ToQt(var.Name) : spelled->second,
                        PanelLine(rtl::VarToStr(var.Value), kLongestValue),
                        KindOf(var.Value.Type())});
    }
    return rows;
}

VariablesPanel::VariablesPanel(QWidget* parent)
    : QTableWidget(0, 3, parent), theme_(&ThemeFor(ThemeChoice::System)) {
    connect(this, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { AskHistory(row); });
    setHorizontalHeaderLabels(
        {QStringLiteral("Имя"), QStringLiteral("Значение"), QStringLiteral("Тип")});
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Interactive, because FitColumns sets this width itself; in the modes of the other two
    // columns Qt works the width out.
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(false);
    setWordWrap(false);
    setToolTip(QStringLiteral("Переменные программы по порядку их появления; двойной щелчок — "
                              "история переменной"));
    FitColumns();
}

void VariablesPanel::StartRun() {
    setRowCount(0);
    shown_ = FirstRows();
}

void VariablesPanel::Show(const std::vector<VariableRow>& rows) {
    // Taken out first, since Fill overwrites shown_ before it asks about the rows. Rows are
    // compared by position: with two rows before and three now, row 2 has no counterpart and
    // counts as changed.
    const std::vector<VariableRow> before = std::move(shown_);
    Fill(rows,
         [&](int r) { return static_cast<size_t>(r) >= before.size() || !(before[r] == rows[r]); });
}

void VariablesPanel::ShowStep(const std::vector<VariableRow>& rows, int changedRow) {
    Fill(rows, [changedRow](int r) { return r == changedRow; });
}

void VariablesPanel::Fill(const std::vector<VariableRow>& rows,
                          const std::function<bool(int row)>& isChanged) {
    shown_ = rows;
    setRowCount(static_cast<int>(rows.size()));
    const QScreen* screen = this->screen();
    const QSize room = screen ? screen->availableGeometry().size() : QSize(800, 600);
    for (int r = 0; r < rowCount(); ++r) {
        const VariableRow& row = rows[static_cast<size_t>(r)];
        const QString cells[] = {row.name, row.value, row.kind};
        const bool changed = isChanged(r);
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(cells[c]); // the table owns its items
            item->setToolTip(FitToolTip(cells[c], QFontMetrics(QToolTip::font()), room));
            QFont font = this->font();
            font.setBold(changed);
            item->setFont(font);
            // Unchanged cells are transparent and show the palette's background, so SetTheme has
            // to recolour only the changed ones.
            item->setBackground(changed ? theme_->ChangedValue : QColor(Qt::transparent));
            setItem(r, c, item);
        }
    }
    FitColumns();
}

void VariablesPanel::Clear() {
    // With no baseline left, the next Show marks every row as new.
    shown_.clear();
    setRowCount(0);
}

void VariablesPanel::SetTheme(const Theme& theme) {
    theme_ = &theme;
    setPalette(EditorPalette(theme, palette()));
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem* cell = item(r, c); cell && Changed(r))
                cell->setBackground(theme.ChangedValue);
}

bool VariablesPanel::Changed(int row) const {
    const QTableWidgetItem* cell = item(row, 0);
    return cell && cell->font().bold();
}

// The pointer leads into shown_ and holds only until the rows are next replaced; a row out of
// range gives null.
const VariableRow* VariablesPanel::RowAt(int row) const {
    return row >= 0 && static_cast<size_t>(row) < shown_.size() ? &shown_[static_cast<size_t>(row)]
                                                                : nullptr;
}

void VariablesPanel::AskHistory(int row) {
    if (const VariableRow* variable = RowAt(row); variable && HistoryAsked) HistoryAsked(*variable);
}

void VariablesPanel::contextMenuEvent(QContextMenuEvent* event) {
    // Below the last row rowAt gives -1, which RowAt turns into null, so no menu opens on the
    // empty space.
    const int row = rowAt(event->pos().y());
    if (!RowAt(row) || !HistoryAsked) return;
    QMenu menu;
    menu.addAction(QStringLiteral("История"), this, [this, row] { AskHistory(row); })
        ->setToolTip(QStringLiteral("Каждое изменение переменной и его график"));
    menu.exec(event->globalPos());
}

void VariablesPanel::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    FitColumns();
}

void VariablesPanel::changeEvent(QEvent* event) {
    QTableWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            if (QTableWidgetItem* cell = item(r, c)) {
                // Fill gave each cell a font of its own, so the widget's new font does not reach
                // it. Bold is carried over, or the change marks would be lost.
                QFont font = this->font();
                font.setBold(cell->font().bold());
                cell->setFont(font);
            }
        }
    }
    FitColumns();
}

// The name and the kind as wide as they need, the value the rest, but never narrower than its
// header: then the table scrolls sideways.
void VariablesPanel::FitColumns() {
    QHeaderView* header = horizontalHeader();
    // With a viewport of 400 and side columns of 80 and 60 the value gets 260. At 180 only 40
    // would be left, so a header hint of 70 wins and the columns add up to 210.
    const int rest = viewport()->width() - header->sectionSize(0) - header->sectionSize(2);
    header->resizeSection(1, std::max(header->sectionSizeHint(1), rest));
}

} // namespace app
