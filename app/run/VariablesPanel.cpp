#include "app/run/VariablesPanel.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>

#include "app/look/Theme.h"
#include "app/run/RunController.h"
#include "app/vcl/ContextMenu.h"

namespace app {
namespace {

// The names a column is sized for: the longest of the run's, at most this many of them.
constexpr size_t kSampledNames = 50;

} // namespace

VariablesPanel::VariablesPanel(QWidget* parent)
    : QTableView(parent), theme_(&ThemeFor(ThemeChoice::System)) {
    setModel(&model_);
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { AskHistory(index.row()); });
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setToolTip(QStringLiteral("Переменные программы по порядку их появления; двойной щелчок — "
                              "история переменной"));
    setAccessibleName(QStringLiteral("Переменные"));
    setAccessibleDescription(QStringLiteral("Переменные программы, их значения и типы"));
    model_.SetChangedLook(font(), theme_->ChangedValue);
    // The name column as the user drags it stays so, run after run.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (!sizing_ && column == VariablesModel::NameColumn) userSized_ = true;
    });
    SizeColumns();
}

void VariablesPanel::Follow(const RunController& run) {
    using Run = RunController;
    connect(&run, &Run::Started, this, [this, &run] { StartRun(run.RunSpellings()); });
    connect(&run, &Run::Paused, this, [this](const PauseView& view) { Show(view.variables); });
    connect(&run, &Run::StepShown, this,
            [this](const StepShownView& shown) { Show(shown.view.variables); });
    connect(&run, &Run::Finished, this, [this](const RunEnd& end) { Show(end.variables); });
}

void VariablesPanel::StartRun(std::shared_ptr<const Spellings> spellings) {
    spellings_ = std::move(spellings);
    model_.Clear();
    model_.SetSpellings(spellings_);
    SizeColumns();
}

// The row that changed is brought into sight: among thousands it would be lost.
void VariablesPanel::Show(VariablesView view) {
    model_.Show(std::move(view.vars), view.changed);
    if (view.changed >= 0)
        scrollTo(model_.index(view.changed, 0), QAbstractItemView::EnsureVisible);
}

void VariablesPanel::Clear() {
    model_.Clear();
}

QString VariablesPanel::ToolTip(int row, int column) const {
    return model_.data(model_.index(row, column), Qt::ToolTipRole).toString();
}

std::optional<VariableRow> VariablesPanel::RowAt(int row) const {
    if (row < 0 || row >= model_.rowCount()) return std::nullopt;
    return model_.Row(row);
}

QRect VariablesPanel::CellRect(int row, int column) const {
    return visualRect(model_.index(row, column));
}

void VariablesPanel::SetTheme(const Theme& theme) {
    theme_ = &theme;
    setPalette(EditorPalette(theme, palette()));
    model_.SetChangedLook(font(), theme.ChangedValue);
}

void VariablesPanel::AskHistory(int row) {
    if (const std::optional<VariableRow> variable = RowAt(row); variable && HistoryAsked)
        HistoryAsked(*variable);
}

// From the keyboard (the menu key, Shift+F10) the menu is of the current row, beside it; its
// first item is selected, so that Enter takes it.
void VariablesPanel::contextMenuEvent(QContextMenuEvent* event) {
    const bool keys = event->reason() == QContextMenuEvent::Keyboard;
    const int row = keys ? currentIndex().row() : rowAt(event->pos().y());
    if (!RowAt(row) || !HistoryAsked) return;
    QMenu menu;
    QAction* history =
        menu.addAction(QStringLiteral("&История"), this, [this, row] { AskHistory(row); });
    history->setToolTip(QStringLiteral("Каждое изменение переменной и его график"));
    vcl::SelectFirst(menu, *event);
    const QPoint at = keys ? viewport()->mapToGlobal(visualRect(model_.index(row, 0)).center())
                           : event->globalPos();
    menu.exec(at);
}

// A hidden panel's viewport takes its width only as the panel shows: the columns are sized for
// it then.
void VariablesPanel::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    SizeColumns();
}

void VariablesPanel::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    model_.SetChangedLook(font(), theme_->ChangedValue);
    SizeColumns();
}

// The name as wide as the longest of a sample of the run's names, the kind as its longest
// word, the value the rest; never by the values shown, which change at every step.
void VariablesPanel::SizeColumns() {
    std::vector<const QString*> names;
    if (spellings_) {
        names.reserve(spellings_->size());
        for (const auto& [key, spelled] : *spellings_)
            names.push_back(&spelled);
        const size_t sampled = std::min(names.size(), kSampledNames);
        std::partial_sort(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(sampled),
                          names.end(),
                          [](const QString* a, const QString* b) { return a->size() > b->size(); });
        names.resize(sampled);
    }
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont); // a changed row's text is bold
    const int padding = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
    QHeaderView* header = horizontalHeader();
    static const QString kResult = QStringLiteral("РЕЗУЛЬТАТ"); // in every run's table
    names.push_back(&kResult);
    int nameWidth = header->sectionSizeHint(VariablesModel::NameColumn);
    for (const QString* name : names)
        nameWidth = std::max(nameWidth, bold.horizontalAdvance(*name) + padding);
    int kindWidth = header->sectionSizeHint(VariablesModel::KindColumn);
    for (const QString& kind : {QStringLiteral("логическое"), QStringLiteral("строка")})
        kindWidth = std::max(kindWidth, bold.horizontalAdvance(kind) + padding);
    // The name takes at most half of the panel: a longer one is shortened, its tooltip whole.
    const bool user = userSized_;
    sizing_ = true;
    if (!user)
        header->resizeSection(VariablesModel::NameColumn,
                              std::min(nameWidth, std::max(viewport()->width() / 2, 40)));
    header->resizeSection(VariablesModel::KindColumn, kindWidth);
    sizing_ = false;
    FitValueColumn();
}

int VariablesPanel::ColumnsWidth() const {
    const QHeaderView* header = horizontalHeader();
    const int scroll = verticalScrollBar()->isVisibleTo(this) ? verticalScrollBar()->width() : 0;
    return header->sectionSize(VariablesModel::NameColumn) +
           header->sectionSize(VariablesModel::KindColumn) +
           header->sectionSizeHint(VariablesModel::ValueColumn) + 2 * frameWidth() + scroll;
}

// The value takes the room the others leave, but never less than its header: then the table
// scrolls sideways.
void VariablesPanel::FitValueColumn() {
    QHeaderView* header = horizontalHeader();
    const QScopedValueRollback<bool> ours(sizing_, true);
    const int rest = viewport()->width() - header->sectionSize(VariablesModel::NameColumn) -
                     header->sectionSize(VariablesModel::KindColumn);
    header->resizeSection(VariablesModel::ValueColumn,
                          std::max(header->sectionSizeHint(VariablesModel::ValueColumn), rest));
}

} // namespace app
