#include "app/editor/LiveCheck.h"

#include <QHelpEvent>
#include <QLabel>
#include <QTextBlock>
#include <QToolTip>
#include <algorithm>
#include <new>

#include "app/editor/CodeEditor.h"
#include "app/editor/TextReading.h"
#include "app/help/Help.h"
#include "app/look/QtText.h"
#include "interpreter/Scan.h"

namespace app {
namespace {

// The text a mark or a warning is drawn under, [start, end): its own; for a place (Start =
// End), the character before it. The "=" missing after a statement's first word is most often a
// misspelt statement word (СООБЩИТ, ЕСЛ): that whole word.
std::pair<int32_t, int32_t> DrawnUnder(std::string_view, const ruscript::CheckWarning& item) {
    if (item.End > item.Start || item.Start <= 1) return {item.Start, item.End};
    return {item.Start - 1, item.Start};
}
std::pair<int32_t, int32_t> DrawnUnder(std::string_view text, const ruscript::CheckMark& mark) {
    if (mark.End > mark.Start || mark.Start <= 1) return {mark.Start, mark.End};
    int32_t start = mark.Start - 1;
    if (mark.Code == ruscript::ErrorCode::ExpectedAssignment) {
        const auto inWord = [&](int32_t at) {
            return ruscript::IsNameChar(text[static_cast<size_t>(at - 1)]);
        };
        while (start > 1 && inWord(start - 1))
            --start;
    }
    return {start, mark.Start};
}

// The first of `items` (marks or warnings, in the order of the text) drawn under `position`.
template <typename Item>
const Item* ItemAt(std::string_view text, const std::deque<Item>& items, int32_t position) {
    for (const Item& item : items) {
        const auto [start, end] = DrawnUnder(text, item);
        if (position >= start && position <= end) return &item;
        if (start > position) break;
    }
    return nullptr;
}

} // namespace

// One check on its own thread: the text it reads and what it finds, or why it failed.
struct LiveCheck::Job {
    QString text; // the editor's, shared: the check's thread turns it into bytes
    int revision = 0;
    std::function<ruscript::CheckResult(std::string_view)> check;
    std::string bytes;
    ruscript::CheckResult result;
    QString failure;
    std::unique_ptr<rtl::StackThread> thread;
};

LiveCheck::LiveCheck(CodeEditor& memo, QLabel& status, const Theme& theme)
    : memo_(memo), status_(status), faultColour_(theme.FaultUnderline),
      warningColour_(theme.WarningUnderline), partnersColour_(theme.PartnersMark) {
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    connect(&pause_, &QTimer::timeout, this, &LiveCheck::Start);
    connect(memo_.document(), &QTextDocument::contentsChanged, this, [this] {
        memo_.SetMarks(CodeEditor::MarkKind::Match, {});
        pause_.start(); // again from now: the check waits for a pause in typing
    });
    connect(&memo_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        ShowPartners();
        ShowStatus();
    });
    memo_.viewport()->installEventFilter(this);
}

LiveCheck::~LiveCheck() {
    if (job_) job_->thread->Join(); // the check ends soon; its result is dropped
}

void LiveCheck::SetTheme(const Theme& theme) {
    faultColour_ = theme.FaultUnderline;
    warningColour_ = theme.WarningUnderline;
    partnersColour_ = theme.PartnersMark;
    if (!Current()) return;
    ShowMarks();
    ShowPartners();
}

void LiveCheck::KeepThrough(const std::function<void()>& recolour) {
    const bool current = Current() != nullptr;
    recolour(); // Qt counts a change of formats as a revision
    if (current) revision_ = memo_.document()->revision();
}

const ruscript::CheckResult* LiveCheck::Current() const {
    return revision_ == memo_.document()->revision() ? &result_ : nullptr;
}

void LiveCheck::CheckNow() {
    pause_.stop();
    Start();
}

void LiveCheck::Start() {
    if (job_) { // one at a time: the text is checked again once this one is done
        again_ = true;
        return;
    }
    job_ = std::make_unique<Job>();
    job_->text = memo_.document()->toRawText();
    job_->revision = memo_.document()->revision();
    job_->check = Checker;
    Job* job = job_.get();
    job_->thread = std::make_unique<rtl::StackThread>(ruscript::kCheckStackBytes, [this, job] {
        try {
            job->bytes = CheckBytes(job->text);
            job->result = job->check(job->bytes);
        } catch (const std::bad_alloc&) {
            job->failure = QStringLiteral("недостаточно памяти");
        } catch (const std::exception& e) {
            job->failure = QString::fromUtf8(e.what());
        } catch (...) { // whatever it was, the window goes on and the next edit checks again
            job->failure = QStringLiteral("непредвиденная ошибка");
        }
        QMetaObject::invokeMethod(
            this, [this] { Finished(); }, Qt::QueuedConnection);
    });
}

void LiveCheck::Finished() {
    std::unique_ptr<Job> job = std::move(job_);
    job->thread->Join();
    const bool current = job->revision == memo_.document()->revision();
    if (current) {
        const bool failed = !job->failure.isEmpty(); // then nothing is known of this text
        revision_ = failed ? -1 : job->revision;
        bytes_ = std::move(job->bytes);
        result_ = std::move(job->result);
        ShowMarks();
        ShowPartners();
        ShowStatus();
        if (failed && !memo_.isReadOnly()) // once: the next edit checks again
            status_.setText(QStringLiteral("Проверка текста не удалась: ") + job->failure);
    }
    if (std::exchange(again_, false) || !current) pause_.start();
}

void LiveCheck::ShowMarks() {
    auto underlines = [this](const auto& items, const QColor& colour) {
        QList<QTextEdit::ExtraSelection> list;
        for (const auto& item : items) {
            if (list.size() >= kMostMarks) break;
            QTextEdit::ExtraSelection underline;
            underline.cursor = QTextCursor(memo_.document());
            const auto [start, end] = DrawnUnder(bytes_, item);
            underline.cursor.setPosition(memo_.IndexOf(std::max(start, 1)));
            underline.cursor.setPosition(memo_.IndexOf(std::max(end, 1)), QTextCursor::KeepAnchor);
            underline.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            underline.format.setUnderlineColor(colour);
            list.append(underline);
        }
        return list;
    };
    memo_.SetMarks(CodeEditor::MarkKind::Check, underlines(result_.Marks, faultColour_));
    memo_.SetMarks(CodeEditor::MarkKind::Warning, underlines(result_.Warnings, warningColour_));
}

int LiveCheck::LineOf(int32_t position) const {
    return memo_.document()->findBlock(memo_.IndexOf(position)).blockNumber() + 1;
}

QString LiveCheck::TextAt(int index) const {
    if (!Current()) return {};
    const int32_t position = memo_.PositionOf(index);
    if (const ruscript::CheckMark* mark = ItemAt(bytes_, result_.Marks, position))
        return QStringLiteral("Строка %1: ").arg(LineOf(ruscript::LineAnchor(*mark))) +
               ToQt(ruscript::MarkText(bytes_, *mark));
    if (const ruscript::CheckWarning* warning = ItemAt(bytes_, result_.Warnings, position))
        return QStringLiteral("Внимание: ") + ToQt(ruscript::WarningText(bytes_, *warning));
    return {};
}

QString LiveCheck::ToolTipAt(int index) const {
    const QString text = TextAt(index);
    const ruscript::CheckMark* mark =
        text.isEmpty() ? nullptr : ItemAt(bytes_, result_.Marks, memo_.PositionOf(index));
    if (!mark) return text;
    const QString meaning = mark->Code == ruscript::kTooDeep
                                ? FaultExplanation(rtl::RtlError::NestingTooDeep)
                                : FaultExplanation(mark->Code);
    return meaning.isEmpty() ? text : text + u'\n' + meaning;
}

void LiveCheck::ShowStatus() {
    // A run's pause uses the line, as does a step of a recorded run shown after its end.
    if (memo_.isReadOnly() || !memo_.Marks(CodeEditor::MarkKind::Step).isEmpty()) return;
    status_.setText(TextAt(memo_.textCursor().position()));
}

// The partners of the block keyword or parenthesis at the cursor (or just before it).
void LiveCheck::ShowPartners() {
    QList<QTextEdit::ExtraSelection> lit;
    if (Current()) {
        const int32_t at = memo_.PositionOf(memo_.textCursor().position());
        for (const auto& member : result_.Partners.At(bytes_, at)) {
            QTextEdit::ExtraSelection light;
            light.cursor = QTextCursor(memo_.document());
            light.cursor.setPosition(memo_.IndexOf(member.Start));
            light.cursor.setPosition(memo_.IndexOf(member.End), QTextCursor::KeepAnchor);
            light.format.setBackground(partnersColour_);
            lit.append(light);
        }
    }
    memo_.SetMarks(CodeEditor::MarkKind::Match, lit);
}

bool LiveCheck::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memo_.viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = ToolTipAt(memo_.cursorForPosition(help->pos()).position());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, memo_.viewport());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace app
