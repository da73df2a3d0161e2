#include "app/vcl/TMessageBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "app/vcl/TApplication.h"

namespace vcl {
namespace {

BoxPresenter& Presenter() {
    static BoxPresenter presenter;
    return presenter;
}

bool IsShort(const QString& text) {
    if (text.size() > TMessageBox::kShortText) return false;
    for (const QString& line : text.split(QChar('\n')))
        if (line.size() > 100) return false;
    return text.count(QChar('\n')) < 20;
}

// The text: a label for a short one, a field that scrolls and wraps anywhere for a long one.
QWidget* TextWidget(const QString& text, QWidget* parent) {
    if (IsShort(text)) {
        auto* label = new QLabel(text, parent); // owned by its Qt parent
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->setWordWrap(true);
        int widest = 0; // wide enough for its lines, so that a short text is not folded
        for (const QString& line : text.split(QChar('\n')))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        // at a large size a line may take more room before it folds
        label->setMinimumWidth(
            std::min(widest + 4, std::max(480, 30 * label->fontMetrics().height())));
        return label;
    }
    auto* field = new QPlainTextEdit(parent);
    field->setPlainText(text);
    field->setReadOnly(true);
    field->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    field->setMinimumSize(440, 240);
    return field;
}

QIcon IconOf(BoxKind kind, const QStyle* style) {
    switch (kind) {
    case BoxKind::Error: return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case BoxKind::Question: return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case BoxKind::Message: break;
    }
    return {};
}

// The box's window, or the one the user works in, or the program's first.
QWidget* OwnerOf(const BoxRequest& request) {
    if (request.owner) return request.owner->window();
    if (QWidget* active = QApplication::activeWindow()) return active;
    return Application ? Application->MainForm() : nullptr;
}

BoxAnswer RealBox(const BoxRequest& request) {
    TMessageBox box(request, OwnerOf(request));
    box.exec();
    return box.Answer();
}

} // namespace

void SetBoxPresenter(BoxPresenter presenter) {
    Presenter() = std::move(presenter);
}

BoxAnswer ShowBox(const BoxRequest& request) {
    return Presenter() ? Presenter()(request) : RealBox(request);
}

TMessageBox::TMessageBox(const BoxRequest& request, QWidget* owner) : QDialog(owner) {
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    if (QIcon icon = IconOf(request.kind, style()); !icon.isNull()) {
        auto* picture = new QLabel(this);
        picture->setPixmap(icon.pixmap(32, 32));
        picture->setAlignment(Qt::AlignTop);
        row->addWidget(picture);
    }
    row->addWidget(TextWidget(request.text, this), 1);
    AddButtons(request);
    const QScreen* screen = owner ? owner->screen() : QApplication::primaryScreen();
    if (screen) setMaximumSize(screen->availableGeometry().size() * 9 / 10);
}

void TMessageBox::AddButtons(const BoxRequest& request) {
    auto* buttons = new QDialogButtonBox(this);
    layout()->addWidget(buttons);
    auto add = [&](const QString& caption, QDialogButtonBox::ButtonRole role, BoxAnswer answer) {
        QPushButton* button = buttons->addButton(caption, role);
        connect(button, &QPushButton::clicked, this, [this, answer] {
            answer_ = answer;
            done(answer == BoxAnswer::Cancel ? Rejected : Accepted);
        });
        return button;
    };
    // Each with its letter: Alt+Д, Alt+Н, Alt+Т (or the letter alone, as in Qt's boxes).
    auto caption = [&](qsizetype index, const QString& standard) {
        return index < request.captions.size() ? request.captions[index] : standard;
    };
    if (request.kind == BoxKind::Question && request.yesOrNo) {
        add(caption(0, QStringLiteral("&Да")), QDialogButtonBox::YesRole, BoxAnswer::Yes);
        QPushButton* no =
            add(caption(1, QStringLiteral("&Нет")), QDialogButtonBox::NoRole, BoxAnswer::No);
        no->setDefault(true);
        // Or "Да", the first, would take the focus, and Enter with it.
        no->setFocus();
        answer_ = BoxAnswer::No; // Esc and the window's close button
        return;
    }
    if (request.kind == BoxKind::Question) {
        add(caption(0, QStringLiteral("&Да")), QDialogButtonBox::YesRole, BoxAnswer::Yes)
            ->setDefault(true);
        add(caption(1, QStringLiteral("&Нет")), QDialogButtonBox::NoRole, BoxAnswer::No);
        add(caption(2, QStringLiteral("О&тмена")), QDialogButtonBox::RejectRole, BoxAnswer::Cancel);
        answer_ = BoxAnswer::Cancel; // Esc and the window's close button
        return;
    }
    add(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole, BoxAnswer::Ok)->setDefault(true);
    answer_ = BoxAnswer::Ok; // Esc and the window's close button too: only "Стоп" stops
    if (request.offerStop)
        add(QStringLiteral("Стоп"), QDialogButtonBox::DestructiveRole, BoxAnswer::Stop);
    if (request.offerDetails)
        add(QStringLiteral("&Подробнее"), QDialogButtonBox::HelpRole, BoxAnswer::Details);
}

void TMessageBox::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text().toUpper();
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && typed.size() == 1) {
        for (QPushButton* button : findChildren<QPushButton*>()) {
            const QString caption = button->text();
            const qsizetype amp = caption.indexOf(u'&');
            if (amp >= 0 && amp + 1 < caption.size() && caption[amp + 1].toUpper() == typed[0]) {
                button->click();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

} // namespace vcl
