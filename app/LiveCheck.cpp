#include "app/LiveCheck.h"

#include <QHelpEvent>
#include <QLabel>
#include <QTextBlock>
#include <QToolTip>
#include <algorithm>

#include "app/QtText.h"
#include "app/VclMemo.h"
#include "interpreter/Guards.h"

namespace app {
namespace {

// The text as the check reads it: one CP1251 byte for each character of the editor (one that
// has none reads as a byte that begins no token), CR LF between lines, so that positions map
// as they do for a run.
std::string CheckBytes(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()) + static_cast<size_t>(text.size()) / 16);
    for (QChar ch : text) {
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator || ch == QChar('\n')) {
            bytes += "\r\n";
            continue;
        }
        bytes += LexerByte(ch);
    }
    return bytes;
}

QString MarkText(const ruscript::CheckMark& mark) {
    return QStringLiteral("Строка %1: ").arg(mark.Line) + ToQt(ruscript::ErrorText(mark.Code));
}

} // namespace

// One check on its own thread: the text it reads and what it finds.
struct LiveCheck::Job {
    QString text; // the editor's, shared: the check's thread turns it into bytes
    int revision = 0;
    ruscript::CheckResult result;
    std::unique_ptr<rtl::StackThread> thread;
};

LiveCheck::LiveCheck(vcl::TMemo& memo, QLabel& status) : memo_(memo), status_(status) {
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    connect(&pause_, &QTimer::timeout, this, &LiveCheck::Start);
    connect(memo_.document(), &QTextDocument::contentsChanged, this, [this] {
        memo_.SetMarks(vcl::TMemo::MarkKind::Match, {});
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
    Job* job = job_.get();
    job_->thread = std::make_unique<rtl::StackThread>(ruscript::kRunStackBytes / 8, [this, job] {
        job->result = ruscript::CheckText(CheckBytes(job->text));
        QMetaObject::invokeMethod(
            this, [this] { Finished(); }, Qt::QueuedConnection);
    });
}

void LiveCheck::Finished() {
    std::unique_ptr<Job> job = std::move(job_);
    job->thread->Join();
    if (job->revision == memo_.document()->revision()) {
        revision_ = job->revision;
        marks_ = std::move(job->result.Marks);
        groups_ = std::move(job->result.Groups);
        ShowMarks();
        ShowPartners();
        ShowStatus();
    }
    if (std::exchange(again_, false) || job->revision != memo_.document()->revision())
        pause_.start();
}

void LiveCheck::ShowMarks() {
    QList<QTextEdit::ExtraSelection> underlines;
    for (const ruscript::CheckMark& mark : marks_) {
        if (underlines.size() >= kMostMarks) break;
        QTextEdit::ExtraSelection underline;
        underline.cursor = QTextCursor(memo_.document());
        int start = memo_.IndexOf(mark.Start), end = memo_.IndexOf(mark.End);
        if (end <= start) { // at the end of the text: the character before it
            end = start;
            start = std::max(start - 1, 0);
        }
        underline.cursor.setPosition(start);
        underline.cursor.setPosition(end, QTextCursor::KeepAnchor);
        underline.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        underline.format.setUnderlineColor(QColor(220, 0, 0));
        underlines.append(underline);
    }
    memo_.SetMarks(vcl::TMemo::MarkKind::Check, underlines);
}

const ruscript::CheckMark* LiveCheck::MarkAt(int32_t position) const {
    if (revision_ != memo_.document()->revision()) return nullptr;
    for (const ruscript::CheckMark& mark : marks_) {
        // An empty mark, at the end of the text, stands over the character before it.
        const int32_t start = mark.End > mark.Start ? mark.Start : mark.Start - 1;
        if (position >= start && position <= std::max(mark.End, mark.Start)) return &mark;
        if (start > position) break;
    }
    return nullptr;
}

QString LiveCheck::TextAt(int index) const {
    const ruscript::CheckMark* mark = MarkAt(memo_.PositionOf(index));
    return mark ? MarkText(*mark) : QString();
}

void LiveCheck::ShowStatus() {
    if (memo_.isReadOnly()) return; // a run's pause uses the line
    status_.setText(TextAt(memo_.textCursor().position()));
}

// The partners of the block keyword or parenthesis at the cursor (or just before it).
void LiveCheck::ShowPartners() {
    QList<QTextEdit::ExtraSelection> lit;
    if (revision_ == memo_.document()->revision()) {
        const int32_t at = memo_.PositionOf(memo_.textCursor().position());
        for (const ruscript::Partners& group : groups_) {
            const bool here =
                std::any_of(group.Members.begin(), group.Members.end(),
                            [&](const auto& m) { return at >= m.Start && at <= m.End; });
            if (!here) continue;
            for (const auto& member : group.Members) {
                QTextEdit::ExtraSelection light;
                light.cursor = QTextCursor(memo_.document());
                light.cursor.setPosition(memo_.IndexOf(member.Start));
                light.cursor.setPosition(memo_.IndexOf(member.End), QTextCursor::KeepAnchor);
                light.format.setBackground(QColor(200, 235, 200));
                lit.append(light);
            }
            break;
        }
    }
    memo_.SetMarks(vcl::TMemo::MarkKind::Match, lit);
}

bool LiveCheck::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memo_.viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = TextAt(memo_.cursorForPosition(help->pos()).position());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, memo_.viewport());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace app
