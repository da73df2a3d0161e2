#include "app/editor/Completion.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTreeWidget>

#include "app/editor/CodeEditor.h"
#include "app/editor/Highlighter.h"
#include "app/editor/TextReading.h"
#include "app/look/QtText.h"
#include "interpreter/Check.h"
#include "interpreter/Scan.h"

namespace app {
namespace {

using ruscript::TokenCode;

struct Fixed {
    TokenCode code;
    const char16_t* hint;
};

// The keywords and functions, in the order they are offered, with what each does; a function
// is offered with its opening parenthesis.
constexpr Fixed kFixed[] = {
    {TokenCode::tkMessage, u"показать значение: СООБЩИТЬ выражение"},
    {TokenCode::tkIf, u"условие: ЕСЛИ … ТОГДА … КОНЕЦЕСЛИ"},
    {TokenCode::tkThen, u"после условия ЕСЛИ"},
    {TokenCode::tkElse, u"что делать, если условие ложно"},
    {TokenCode::tkEndIf, u"конец ЕСЛИ"},
    {TokenCode::tkWhile, u"цикл: ПОКА … ЦИКЛ … КОНЕЦЦИКЛА"},
    {TokenCode::tkLoop, u"после условия ПОКА"},
    {TokenCode::tkEndLoop, u"конец цикла"},
    {TokenCode::tkAnd, u"истина, если верны оба условия"},
    {TokenCode::tkOr, u"истина, если верно хотя бы одно"},
    {TokenCode::tkNot, u"истина, если условие ложно"},
    {TokenCode::tkInt, u"целая часть числа: ЦЕЛ(7.9) — 7"},
    {TokenCode::tkAbs, u"целая часть без знака: АБС(-5) — 5"},
};

bool IsWordChar(QChar ch) {
    return ruscript::IsNameChar(LexerByte(ch));
}

} // namespace

Completion::Completion(CodeEditor& memo)
    : memo_(memo), list_(std::make_unique<QTreeWidget>(&memo)) {
    list_->setColumnCount(2);
    list_->header()->hide();
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setAccessibleName(QStringLiteral("Подсказка слов"));
    list_->hide();
    connect(list_.get(), &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { Take(item); });

    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    connect(&pause_, &QTimer::timeout, this, &Completion::Paused);
    connect(&memo_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (Shown() && WordStart() != shownStart_) Hide();
    });
    connect(memo_.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (Shown()) Place(); // under the word where the text has gone
    });
    memo_.installEventFilter(this);
    auto before = memo_.BeforeKey;
    memo_.BeforeKey = [this, before](QKeyEvent* event) {
        return BeforeKey(event) || (before && before(event));
    };
    auto after = memo_.AfterKey;
    memo_.AfterKey = [this, after](QKeyEvent* event) {
        if (after) after(event);
        AfterKey(event);
    };
}

Completion::~Completion() {
    memo_.removeEventFilter(this); // the list, as it goes, tells the memo, which would ask it
}

bool Completion::Shown() const {
    return list_->isVisible();
}

QStringList Completion::Offered() const {
    QStringList words;
    if (!Shown()) return words;
    for (int row = 0; row < list_->topLevelItemCount(); ++row)
        words.append(list_->topLevelItem(row)->data(0, Qt::UserRole).toString());
    return words;
}

QString Completion::Chosen() const {
    const QTreeWidgetItem* item = Shown() ? list_->currentItem() : nullptr;
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void Completion::Offer() {
    pause_.stop();
    Show(true);
}

// ---- keys ----

// While the list is shown, its keys are its own, before any shortcut of the window (Escape
// stops a run); leaving the editor closes it.
bool Completion::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &memo_ && Shown()) {
        if (event->type() == QEvent::ShortcutOverride) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Escape:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
            case Qt::Key_Up:
            case Qt::Key_Down: event->accept(); return true;
            default: break;
            }
        }
        if (event->type() == QEvent::FocusOut || event->type() == QEvent::Resize) Hide();
    }
    return QObject::eventFilter(watched, event);
}

bool Completion::BeforeKey(QKeyEvent* event) {
    if (memo_.isReadOnly()) return false;
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space && mods == Qt::ControlModifier) {
        Offer();
        return true;
    }
    if (!Shown()) return false;
    switch (event->key()) {
    case Qt::Key_Up: Move(-1); return true;
    case Qt::Key_Down: Move(1); return true;
    case Qt::Key_PageUp: Move(-8); return true;
    case Qt::Key_PageDown: Move(8); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        if (mods != Qt::NoModifier) break;
        Take(list_->currentItem());
        return true;
    case Qt::Key_Escape: Hide(); return true;
    default: break;
    }
    return false;
}

// A letter starts the pause anew; with the list shown, what the word has become is offered.
void Completion::AfterKey(QKeyEvent* event) {
    const QString text = event->text();
    const bool wordKey = !text.isEmpty() && IsWordChar(text[0]);
    if (Shown()) {
        if (wordKey || event->key() == Qt::Key_Backspace) {
            if (!Show(true)) Hide();
        } else if (!text.isEmpty()) {
            Hide();
        }
        return;
    }
    if (wordKey && text[0].isLetter())
        pause_.start();
    else if (!text.isEmpty() || event->key() == Qt::Key_Backspace)
        pause_.stop();
}

void Completion::Paused() {
    if (memo_.isReadOnly() || !memo_.hasFocus() || Shown()) return;
    const int start = WordStart();
    if (start < 0 || memo_.textCursor().position() - start < kLetters) return;
    Show(false);
}

// ---- the list ----

int Completion::WordStart() const {
    const QTextCursor cursor = memo_.textCursor();
    if (cursor.hasSelection()) return -1;
    const QTextBlock block = cursor.block();
    const QString line = block.text();
    const int column = cursor.positionInBlock();
    int start = column;
    while (start > 0 && IsWordChar(line[start - 1]))
        --start;
    if (start < column && !line[start].isLetter()) return -1; // a number
    if (PlaceIn(line, start, StartsInsideComment(block)) != Place::Code) return -1;
    return block.position() + start;
}

// The names the text assigns, the statement of the word being typed left out: read by the check
// when the text has changed since they were last read, other than by typing on in the word
// the list is shown for.
QStringList Completion::Names(int wordStart) {
    if (memo_.document()->characterCount() > kMostText) return {};
    const int revision = memo_.document()->revision();
    if (wordStart == namesSkip_ && (revision == namesRevision_ || Shown())) return names_;
    const std::string bytes = CheckBytes(memo_.toPlainText());
    try {
        names_ = AssignedNames(bytes, ruscript::CheckText(bytes), memo_.PositionOf(wordStart));
    } catch (const std::bad_alloc&) {
        names_.clear(); // no names, rather than none of the rest
    }
    namesRevision_ = revision;
    namesSkip_ = wordStart;
    return names_;
}

// Fills the list with what the word may become. Shown by itself, the list leaves out the word
// as already typed, and comes only when something is left. False: nothing to show.
bool Completion::Show(bool asked) {
    const int start = memo_.isReadOnly() ? -1 : WordStart();
    if (start < 0) return false;
    const QString typed = memo_.toPlainText().mid(start, memo_.textCursor().position() - start);
    std::vector<Word> words;
    auto offer = [&](const QString& text, const QString& hint) {
        if (!text.startsWith(typed, Qt::CaseInsensitive)) return;
        if (!asked && text.compare(typed, Qt::CaseInsensitive) == 0) return;
        words.push_back({text, hint});
    };
    for (const QString& name : Names(start))
        offer(name, QStringLiteral("переменная"));
    for (const Fixed& fixed : kFixed)
        offer(KeywordText(fixed.code) +
                  (ruscript::IsFunction(fixed.code) ? QStringLiteral("(") : QString()),
              QString::fromUtf16(fixed.hint));
    if (words.empty()) {
        Hide();
        return false;
    }
    const QString chosen = Chosen();
    list_->clear();
    for (const Word& word : words) {
        auto* item = new QTreeWidgetItem(list_.get(), {word.text, word.hint});
        item->setData(0, Qt::UserRole, word.text);
        item->setForeground(1, list_->palette().color(QPalette::PlaceholderText));
        if (word.text == chosen) list_->setCurrentItem(item);
    }
    if (!list_->currentItem()) list_->setCurrentItem(list_->topLevelItem(0));
    shownStart_ = start;
    Place();
    list_->show();
    list_->raise();
    return true;
}

void Completion::Place() {
    const QFontMetrics metrics(memo_.font());
    const int rows = std::min(list_->topLevelItemCount(), 8);
    const int rowHeight = std::max(list_->sizeHintForRow(0), metrics.height());
    // The columns as wide as their widest text, a gap between them.
    int words = 0, hints = 0;
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list_->topLevelItem(row);
        words = std::max(words, list_->fontMetrics().horizontalAdvance(item->text(0)));
        hints = std::max(hints, list_->fontMetrics().horizontalAdvance(item->text(1)));
    }
    const int gap = list_->fontMetrics().horizontalAdvance(QStringLiteral("mm"));
    list_->setColumnWidth(0, words + 2 * gap);
    list_->setColumnWidth(1, hints + 2 * gap);
    const int width =
        words + hints + 4 * gap + 2 * list_->frameWidth() +
        (list_->topLevelItemCount() > rows ? list_->verticalScrollBar()->sizeHint().width() : 0);
    const QSize size(std::min(width + 8, memo_.width()),
                     rowHeight * rows + 2 * list_->frameWidth());
    const QRect cursor = memo_.cursorRect().translated(memo_.viewport()->pos());
    QPoint at(cursor.left(), cursor.bottom() + 1);
    if (at.y() + size.height() > memo_.height() && cursor.top() - size.height() >= 0)
        at.setY(cursor.top() - size.height()); // above the line where there is no room below
    at.setX(std::clamp(at.x(), 0, std::max(0, memo_.width() - size.width())));
    list_->setGeometry(QRect(at, size));
    list_->scrollToItem(list_->currentItem());
}

void Completion::Move(int rows) {
    const int count = list_->topLevelItemCount();
    if (count == 0) return;
    int row = list_->indexOfTopLevelItem(list_->currentItem()) + rows;
    if (std::abs(rows) == 1)
        row = (row + count) % count; // round from the last to the first
    else
        row = std::clamp(row, 0, count - 1);
    list_->setCurrentItem(list_->topLevelItem(row));
}

// The rows stay until the list is filled again: a click on one may have closed it.
void Completion::Hide() {
    list_->hide();
}

// The word before the cursor becomes the one taken, in one undo step.
void Completion::Take(QTreeWidgetItem* item) {
    const int start = WordStart();
    if (!item || start < 0) return Hide();
    const QString text = item->data(0, Qt::UserRole).toString();
    Hide();
    QTextCursor cursor = memo_.textCursor();
    cursor.beginEditBlock();
    cursor.setPosition(start, QTextCursor::KeepAnchor);
    cursor.insertText(text);
    cursor.endEditBlock();
    memo_.setTextCursor(cursor);
}

} // namespace app
