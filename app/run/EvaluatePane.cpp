#include "app/run/EvaluatePane.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <optional>

#include "app/help/Help.h"
#include "app/look/QtText.h"
#include "app/look/RunTexts.h"
#include "app/look/Theme.h"
#include "app/run/RunController.h"
#include "app/run/WindowHost.h"
#include "interpreter/Check.h"
#include "interpreter/Run.h"

namespace app {
namespace {

// The entry's text as the lexer reads it, one byte a UTF-16 unit, so that positions match.
rtl::AnsiString EntryText(const QString& entry) {
    return rtl::AnsiString(LexerBytes(entry));
}

// A value as the variables panel shows it, its kind after it: "9071 (целое)".
QString ValueText(const rtl::Variant& value, size_t longest) {
    const QString kind = KindOf(value);
    const QString text = PanelLine(rtl::VarToStr(value), longest);
    return kind.isEmpty() ? text : text + QStringLiteral(" (") + kind + u')';
}

// The check's warnings on the entry's traps, and the readings of split names that make faults. An
// expression is checked as the right side of an assignment, where it would stand in a program;
// there a comparison is no trap.
std::vector<QString> Warnings(const rtl::AnsiString& entry, bool assignment) {
    const rtl::AnsiString text = assignment ? entry : rtl::AnsiString("Z=") + entry;
    std::vector<QString> out;
    try {
        const ruscript::CheckResult found = ruscript::CheckText(text.View());
        for (const ruscript::CheckMark& mark : found.Marks) // a fault that a split name makes
            if (mark.Reading != 0) out.push_back(ToQt(ruscript::MarkText(text.View(), mark)));
        for (const ruscript::CheckWarning& warning : found.Warnings)
            if (assignment || warning.Kind != ruscript::WarningKind::SecondEquals)
                out.push_back(ToQt(ruscript::WarningText(text.View(), warning)));
    } catch (const std::bad_alloc&) { // no warnings then; the evaluation tells of the memory
    }
    return out;
}

// The first character with no CP1251 byte, as the fault of an entry that cannot be read: the
// lexer would take it for a byte of no token and a string would lose it without a word.
std::optional<QString> Unreadable(const QString& entry) {
    for (qsizetype at = 0; at < entry.size(); ++at) {
        char32_t code = entry[at].unicode();
        if (entry[at].isHighSurrogate() && at + 1 < entry.size() && entry[at + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(entry[at], entry[at + 1]);
        if (rtl::UnicodeToCp1251(code) >= 0) continue;
        const QString character =
            QChar::isSurrogate(code) ? QString() : QString::fromUcs4(&code, 1);
        return QStringLiteral("Ошибка у символа %1: символ «%2» (U+%3) нельзя записать в "
                              "кодировке CP1251")
            .arg(at + 1)
            .arg(character, QString::number(code, 16).toUpper().rightJustified(4, u'0'));
    }
    return std::nullopt;
}

} // namespace

// One evaluation on its own thread. Its end is told on the window's thread; the host's
// messages and fault go nowhere: the outcome has them.
struct EvaluatePane::Work : ruscript::RunHost {
    Work(EvaluatePane& pane, const rtl::AnsiString& entry, std::vector<ruscript::TVar> vars,
         uint64_t place)
        : pane(pane), place(place), names(SpellingsOf(entry.View())),
          thread(entry, std::move(vars), *this) {}
    ~Work() override { StopRequested.store(true); } // the thread's destructor waits for it
    void Message(const rtl::AnsiString&) override {}
    void Fault(const ruscript::RunFault&) override {}
    void Ended() override {
        QMetaObject::invokeMethod(
            &pane, [p = &pane] { p->Finish(); }, Qt::QueuedConnection);
    }

    EvaluatePane& pane;
    uint64_t place;                   // the place shown when it began
    Spellings names;                  // the entry's, as it writes them
    ruscript::BackgroundEntry thread; // last: it starts once the rest exists
};

EvaluatePane::EvaluatePane(QWidget* parent)
    : QWidget(parent), source_(this), answers_(this), prompt_(QStringLiteral("&Вычислить:"), this),
      entry_(this), theme_(&ThemeFor(ThemeChoice::System)) {
    answers_.setReadOnly(true);
    answers_.setMaximumBlockCount(kMostAnswerLines);
    answers_.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    answers_.setFocusPolicy(Qt::ClickFocus);
    entry_.setMaxLength(kLongestEntry);
    entry_.setClearButtonEnabled(true);
    entry_.setPlaceholderText(QStringLiteral("выражение или присваивание, Enter — вычислить"));
    entry_.installEventFilter(this);
    prompt_.setBuddy(&entry_);
    source_.setWordWrap(true);
    auto* line = new QHBoxLayout; // owned by the pane's layout
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(&prompt_);
    line->addWidget(&entry_, 1);
    auto* layout = new QVBoxLayout(this); // owned by the pane
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(&source_);
    layout->addWidget(&answers_, 1);
    layout->addLayout(line);
    connect(&entry_, &QLineEdit::returnPressed, this, [this] { Evaluate(entry_.text()); });
    setAccessibleName(QStringLiteral("Вычислить"));
    setAccessibleDescription(
        QStringLiteral("Выражение или присваивание с переменными показанного шага выполнения"));
    entry_.setAccessibleName(QStringLiteral("Выражение"));
    answers_.setAccessibleName(QStringLiteral("Ответы"));
    NewPlace(false, QStringLiteral("Переменных нет: программа ещё не выполнялась"));
    SetTheme(*theme_);
    FitAnswers();
}

EvaluatePane::~EvaluatePane() = default;

void EvaluatePane::Follow(const RunController& run) {
    using Run = RunController;
    run_ = &run;
    auto running = [this] {
        NewPlace(false,
                 QStringLiteral("Программа выполняется: переменные будут на паузе и в конце"));
    };
    connect(&run, &Run::Started, this, running);
    connect(&run, &Run::Resumed, this, running);
    connect(&run, &Run::Paused, this, [this, &run] {
        const auto place = run.ShownPlace();
        NewPlace(
            true,
            QStringLiteral("Переменные шага %1 (пауза)").arg(Grouped(place ? place->Step : 0)));
    });
    connect(&run, &Run::StepShown, this, [this](const StepShownView& shown) {
        NewPlace(true, shown.atEnd
                           ? QStringLiteral("Переменные конца выполнения")
                           : QStringLiteral("Переменные шага %1").arg(Grouped(shown.place.Step)));
    });
    connect(&run, &Run::Finished, this,
            [this] { NewPlace(true, QStringLiteral("Переменные конца выполнения")); });
    connect(&run, &Run::RecordingDropped, this, [this, &run] {
        if (!run.Running()) NewPlace(false, QStringLiteral("Переменных нет: текст изменён"));
    });
}

void EvaluatePane::NewPlace(bool fromRun, const QString& source) {
    fromRun_ = fromRun;
    vars_.clear();
    spellings_ = fromRun && run_ ? run_->RunSpellings() : nullptr;
    sourceText_ = source;
    changedHere_ = false;
    ++placeShown_;
    ShowSource();
}

// The pane's own copy once changed, or else the run's variables at the place shown, copies of
// their own for the entry's thread.
std::vector<ruscript::TVar> EvaluatePane::EntryVariables() const {
    if (changedHere_) return ruscript::OwnCopy(vars_);
    if (!fromRun_ || !run_) return {};
    const ruscript::Recording* recording = run_->Recorded();
    const std::optional<ruscript::RunPlace> place = run_->ShownPlace();
    if (!recording || !place) return {};
    return recording->At(*place).Vars; // copies of its own already
}

void EvaluatePane::ShowSource() {
    source_.setText(changedHere_ ? sourceText_ + QStringLiteral(" — с присваиваниями панели, "
                                                                "выполнение не изменено")
                                 : sourceText_);
}

void EvaluatePane::SetTheme(const Theme& theme) {
    const Theme& before = *std::exchange(theme_, &theme);
    answers_.setPalette(EditorPalette(theme, answers_.palette()));
    // The lines shown take the new colours.
    for (QTextBlock block = answers_.document()->begin(); block.isValid(); block = block.next()) {
        if (block.begin().atEnd()) continue;
        const QColor was = block.begin().fragment().charFormat().foreground().color();
        QColor now;
        if (was == before.Error)
            now = theme.Error;
        else if (was == before.Comment)
            now = theme.Comment;
        else if (was == before.Keyword)
            now = theme.Keyword;
        else
            continue;
        QTextCharFormat format;
        format.setForeground(now);
        QTextCursor line(block);
        line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        line.mergeCharFormat(format);
    }
}

// The answers show their last few lines, at the pane's font (the zoom's too): the memo keeps
// the rest of the height.
void EvaluatePane::FitAnswers() {
    answers_.setFont(font());
    const int frame =
        2 * answers_.frameWidth() + 2 * static_cast<int>(answers_.document()->documentMargin());
    answers_.setFixedHeight(kAnswerLinesShown * QFontMetrics(font()).lineSpacing() + frame);
}

void EvaluatePane::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) FitAnswers();
    QWidget::changeEvent(event);
}

void EvaluatePane::AddLine(Kind kind, const QString& text) {
    QTextCharFormat format;
    switch (kind) {
    case Kind::Entry: format.setForeground(theme_->Keyword); break;
    case Kind::Note:
    case Kind::Warning: format.setForeground(theme_->Comment); break;
    case Kind::Fault: format.setForeground(theme_->Error); break;
    case Kind::Value: break; // the palette's text
    }
    QTextCursor cursor(answers_.document());
    cursor.movePosition(QTextCursor::End);
    if (!answers_.document()->isEmpty()) cursor.insertBlock();
    cursor.insertText(text, format);
    answers_.verticalScrollBar()->setValue(answers_.verticalScrollBar()->maximum());
}

QStringList EvaluatePane::AnswerLines() const {
    QStringList lines;
    for (QTextBlock block = answers_.document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

bool EvaluatePane::Busy() const {
    return work_ != nullptr;
}

void EvaluatePane::StopEvaluating() {
    if (work_) work_->StopRequested.store(true);
}

void EvaluatePane::Evaluate(const QString& entry) {
    if (Busy() || entry.trimmed().isEmpty()) return;
    if (entry.size() <= kLongestRecalled) history_.Add(entry);
    entry_.clear();
    AddLine(Kind::Entry, QStringLiteral("› ") + PanelLine(EntryText(entry), kLongestAnswer));
    if (entry.size() >= kLongestEntry) {
        AddLine(Kind::Fault, QStringLiteral("Выражение длиннее %1 символов: не вычисляется")
                                 .arg(Grouped(kLongestEntry - 1)));
        return emit Answered();
    }
    if (const std::optional<QString> unreadable = Unreadable(entry)) {
        AddLine(Kind::Fault, *unreadable);
        return emit Answered();
    }
    const rtl::AnsiString text = EntryText(entry);
    for (const QString& warning : Warnings(text, ruscript::IsAssignmentEntry(text.View())))
        AddLine(Kind::Warning, QStringLiteral("Внимание: ") + warning);
    entry_.setPlaceholderText(QStringLiteral("вычисляется… Esc — остановить"));
    work_ = std::make_unique<Work>(*this, text, EntryVariables(), placeShown_);
}

// The answer, on the window's thread once the work's thread has ended.
void EvaluatePane::Finish() {
    if (!work_) return;
    std::unique_ptr<Work> work = std::move(work_);
    ruscript::EntryOutcome outcome = work->thread.Wait();
    entry_.setPlaceholderText(QStringLiteral("выражение или присваивание, Enter — вычислить"));
    if (outcome.Fault) {
        const ruscript::RunFault& fault = *outcome.Fault;
        if (fault.Interrupted()) {
            AddLine(Kind::Note, QStringLiteral("Вычисление остановлено"));
        } else {
            const int column = fault.Position;
            AddLine(Kind::Fault,
                    QStringLiteral("Ошибка у символа %1: ").arg(column) + ToQt(fault.Text));
            const QString explanation = FaultExplanation(fault);
            if (!explanation.isEmpty()) AddLine(Kind::Fault, explanation);
        }
    } else if (outcome.Assigned) {
        AddLine(Kind::Value, NameOf(*outcome.Assigned, work->names) + QStringLiteral(" = ") +
                                 ValueText(*outcome.Value, kLongestAnswer));
        if (work->place == placeShown_) { // the same place still shown: its copy changes
            vars_ = std::move(outcome.Vars);
            changedHere_ = true;
            ShowSource();
        }
        AddLine(Kind::Note,
                QStringLiteral("Только в этой панели: выполнение и его запись не изменены"));
    } else {
        AddLine(Kind::Value, ValueText(*outcome.Value, kLongestAnswer));
    }
    emit Answered();
}

// As the program first writes it, or else as the entry does.
QString EvaluatePane::NameOf(const rtl::AnsiString& key, const Spellings& entry) const {
    for (const Spellings* names : {spellings_.get(), &entry}) {
        if (!names) continue;
        const auto spelled = names->find(key);
        if (spelled != names->end()) return spelled->second;
    }
    return ToQt(key);
}

// Up and Down recall the entries; Esc stops an evaluation, or else clears the line. Esc is the
// pane's own while its line has the focus, so that it never stops the program's run (the
// window's Стоп) from where a learner is trying an expression.
bool EvaluatePane::eventFilter(QObject* watched, QEvent* event) {
    const bool override = event->type() == QEvent::ShortcutOverride;
    if (watched == &entry_ && (override || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Escape) {
                if (override)
                    key->accept();
                else if (Busy())
                    StopEvaluating();
                else
                    entry_.clear();
                return true;
            }
            if (override) return false;
            if (RecallKey(key->key())) return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool EvaluatePane::RecallKey(int key) {
    std::optional<QString> recalled;
    if (key == Qt::Key_Up)
        recalled = history_.Older(entry_.text());
    else if (key == Qt::Key_Down)
        recalled = history_.Newer();
    else
        return false;
    if (recalled) entry_.setText(*recalled);
    return true;
}

} // namespace app
