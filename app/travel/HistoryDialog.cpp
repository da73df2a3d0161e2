/*
 * Shows one variable's recorded changes in a table with an optional plot beside it, and turns a
 * chosen row or point into a step to go to. SetSource builds the model and then the plot over one
 * HistorySource that both hold by reference, so the three are replaced together and in a fixed
 * order. A click in the table goes straight to Choose; a click on the plot first selects its row
 * through ShowRow and then takes the same path, which ends in ChangeChosen. The current step and
 * the theme are kept here, so that a plot built for a later source starts with them.
 */
#include "app/travel/HistoryDialog.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QVBoxLayout>

#include "app/look/RunTexts.h"

namespace app {
namespace {

// "Изменений: 8", and when the earliest of them cannot be listed, how many and from which
// step the list starts.
QString SummaryText(const HistorySource& source, uint64_t listed) {
    // The larger of the two, so that the unsigned changes - listed below cannot wrap round: 12
    // changes with 8 listed leave 4 early ones.
    const uint64_t changes = std::max(source.Changes(), listed);
    QString text = QStringLiteral("Изменений: %1.").arg(Grouped(changes));
    if (changes > listed)
        text += QStringLiteral(" Ранних, которых нет в списке: %1 — запись хранит шаги по одному "
                               "только с шага %2, и список начинается с него.")
                    .arg(Grouped(changes - listed), Grouped(source.FirstListedStep()));
    if (listed > 0) text += QStringLiteral(" Щелчок по строке или графику — к этому шагу.");
    return text;
}

} // namespace

std::vector<HistoryChange> RecordedHistory::Rows(uint64_t first, uint64_t count) const {
    std::vector<HistoryChange> changes;
    const std::vector<ruscript::HistoryRow> rows =
        recording_.HistoryRows(name_.View(), first, count);
    changes.reserve(rows.size());
    for (const ruscript::HistoryRow& row : rows)
        changes.push_back({row.Step, row.Line, row.Value});
    return changes;
}

HistoryDialog::HistoryDialog(const QString& name, std::unique_ptr<HistorySource> source,
                             QWidget* parent)
    : QDialog(parent), name_(name), summary_(this), parts_(Qt::Horizontal, this), table_(&parts_),
      theme_(&ThemeFor(ThemeChoice::System)) {
    setWindowTitle(QStringLiteral("История: ") + name);
    setAccessibleName(windowTitle());
    setAccessibleDescription(QStringLiteral("Каждое изменение переменной: шаг, строка и значение"));
    summary_.setAccessibleName(QStringLiteral("Сводка истории"));
    summary_.setAccessibleDescription(QStringLiteral("Сколько раз переменная менялась"));
    summary_.setWordWrap(true);
    table_.setSelectionBehavior(QAbstractItemView::SelectRows);
    table_.setSelectionMode(QAbstractItemView::SingleSelection);
    table_.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_.verticalHeader()->hide();
    table_.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_.verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    table_.setWordWrap(false);
    table_.setAccessibleName(QStringLiteral("Изменения переменной"));
    table_.setAccessibleDescription(
        QStringLiteral("Шаг, строка и новое значение каждого изменения; Enter — к этому шагу"));
    connect(&table_, &QTableView::clicked, this,
            [this](const QModelIndex& index) { Choose(static_cast<uint64_t>(index.row())); });
    connect(&table_, &QTableView::activated, this,
            [this](const QModelIndex& index) { Choose(static_cast<uint64_t>(index.row())); });
    auto* layout = new QVBoxLayout(this); // owned by the dialog
    layout->addWidget(&summary_);
    layout->addWidget(&parts_, 1);
    // Comes after the layout is filled and before resize, because the width depends on whether a
    // plot was made.
    SetSource(std::move(source));
    resize(plot_ ? 760 : 340, 380);
    if (plot_) parts_.setSizes({260, 500});
}

// The step and the line as wide as their largest, the value the rest.
void HistoryDialog::SizeColumns() {
    if (!model_ || !source_) return;
    const uint64_t total = model_->Total();
    const QFontMetrics metrics = table_.fontMetrics();
    // The last row stands for the widest step, which relies on the source giving its rows in order
    // of step.
    const QString widest = total ? Grouped(source_->Rows(total - 1, 1).at(0).step) : QString();
    QHeaderView& header = *table_.horizontalHeader();
    header.setStretchLastSection(true);
    header.resizeSection(HistoryModel::StepColumn,
                         std::max(header.sectionSizeHint(HistoryModel::StepColumn),
                                  metrics.horizontalAdvance(widest) + 12));
    header.resizeSection(HistoryModel::LineColumn,
                         header.sectionSizeHint(HistoryModel::LineColumn));
    // Never narrower than its columns whole, at any size of text.
    const int scroll = table_.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &table_);
    table_.setMinimumWidth(header.sectionSize(HistoryModel::StepColumn) +
                           header.sectionSize(HistoryModel::LineColumn) +
                           header.sectionSizeHint(HistoryModel::ValueColumn) +
                           table_.verticalHeader()->sizeHint().width() + 2 * table_.frameWidth() +
                           scroll);
}

// The window's zoom reaches the dialog as it opens and while it is open.
void HistoryDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    for (QHeaderView* header : {table_.horizontalHeader(), table_.verticalHeader()})
        header->setFont(font()); // Qt leaves a header of a dialog's table at its first font
    // The row height is fixed from the font at construction, so it has to be computed again for
    // the new one.
    table_.verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    SizeColumns();
}

HistoryDialog::~HistoryDialog() {
    // model_ is declared after table_ and so is destroyed before it: the view lets go of the model
    // first.
    table_.setModel(nullptr);
}

void HistoryDialog::SetSource(std::unique_ptr<HistorySource> source) {
    // The view lets go of the model, then the plot and the model go, and only then is source_
    // replaced: both of them refer to the old source.
    table_.setModel(nullptr);
    plot_.reset();
    model_.reset();
    source_ = std::move(source);
    if (!source_) {
        summary_.setText(QStringLiteral("Выполняется… история покажется при остановке"));
        return;
    }
    model_ = std::make_unique<HistoryModel>(*source_);
    table_.setModel(model_.get());
    SizeColumns();
    summary_.setText(SummaryText(*source_, model_->Total()));
    // The plot reads its first stretch while it is constructed. If no numbers are to be expected
    // it is destroyed on return and plot_ stays null.
    auto plot = std::make_unique<HistoryPlot>(*source_, &parts_);
    if (!plot->MayHaveNumbers()) return;
    plot_ = std::move(plot);
    plot_->SetCurrentStep(step_);
    plot_->SetTheme(*theme_);
    plot_->RowChosen = [this](uint64_t row) {
        // Selecting a row from code emits neither clicked nor activated, so Choose has to be
        // called as well.
        ShowRow(row);
        Choose(row);
    };
    parts_.setStretchFactor(1, 1);
}

void HistoryDialog::SetTheme(const Theme& theme) {
    // Only the address is kept, for plots made later: the theme has to outlive its use here.
    theme_ = &theme;
    table_.setPalette(EditorPalette(theme, table_.palette()));
    if (plot_) plot_->SetTheme(theme);
}

void HistoryDialog::ShowStep(uint64_t step) {
    step_ = step;
    if (plot_) plot_->SetCurrentStep(step);
}

void HistoryDialog::ShowRow(uint64_t row) {
    // The view knows only the rows fetched so far, so the row is fetched before an index is made
    // for it. A row past the end changes nothing.
    if (!model_ || !model_->FetchUpTo(row)) return;
    const QModelIndex index = model_->index(static_cast<int>(row), 0);
    table_.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    table_.scrollTo(index);
}

void HistoryDialog::Choose(uint64_t row) {
    if (!model_) return;
    if (const std::optional<HistoryModel::Row> change = model_->At(row); change && ChangeChosen)
        ChangeChosen(change->step);
}

} // namespace app
