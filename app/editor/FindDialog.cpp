/*
 * Searches the memo's text and replaces what it finds, from a dialog whose widgets are its own
 * members. The memo's selection is the state between calls: Find selects a match, and ReplaceOne
 * replaces the selection only if it still equals the text sought. Flags gives single and bulk
 * searches the same case rule, and Result shows the outcome.
 */
#include "app/editor/FindDialog.h"

#include <QGridLayout>
#include <QTextDocument>

#include "app/vcl/TApplication.h"
#include "app/vcl/TMemo.h"

namespace app {

// The memo is held by reference and must outlive the dialog. The member widgets become the
// dialog's children through the layout, but are destroyed before the QDialog base, so Qt does not
// delete them a second time.
FindDialog::FindDialog(vcl::TMemo& memo, QWidget* parent)
    : QDialog(parent), MatchCase(QStringLiteral("Учитывать регистр")),
      btnNext(QStringLiteral("Найти далее")), btnPrevious(QStringLiteral("Найти ранее")),
      btnReplace(QStringLiteral("Заменить")), btnReplaceAll(QStringLiteral("Заменить все")),
      btnClose(QStringLiteral("Закрыть")), memo_(memo) {
    setWindowTitle(QStringLiteral("Найти и заменить — ") + vcl::kTitle);
    auto* grid = new QGridLayout(this); // the dialog owns its layout, the layout its place
    grid->addWidget(new QLabel(QStringLiteral("Найти:"), this), 0, 0);
    grid->addWidget(&What, 0, 1);
    grid->addWidget(&btnNext, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Заменить на:"), this), 1, 0);
    grid->addWidget(&With, 1, 1);
    grid->addWidget(&btnPrevious, 1, 2);
    grid->addWidget(&MatchCase, 2, 1);
    grid->addWidget(&btnReplace, 2, 2);
    grid->addWidget(&Result, 3, 1);
    grid->addWidget(&btnReplaceAll, 3, 2);
    grid->addWidget(&btnClose, 4, 2);
    What.setAccessibleName(QStringLiteral("Найти"));
    What.setAccessibleDescription(QStringLiteral("Текст, который нужно найти"));
    With.setAccessibleName(QStringLiteral("Заменить на"));
    With.setAccessibleDescription(QStringLiteral("Текст, которым заменить найденный"));
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             &MatchCase, &btnNext, &btnPrevious, &btnReplace, &btnReplaceAll, &btnClose})
        button->setAccessibleDescription(button->text());
    // Enter in either text field presses this button.
    btnNext.setDefault(true);
    btnNext.setToolTip(QStringLiteral("Найти следующее (F3)"));
    btnPrevious.setToolTip(QStringLiteral("Найти предыдущее (Shift+F3)"));
    // The lambdas drop the `checked` flag that clicked carries, which would otherwise land in
    // Find's `backward`.
    connect(&btnNext, &QPushButton::clicked, this, [this] { Find(); });
    connect(&btnPrevious, &QPushButton::clicked, this, [this] { Find(true); });
    connect(&btnReplace, &QPushButton::clicked, this, [this] { ReplaceOne(); });
    connect(&btnReplaceAll, &QPushButton::clicked, this, [this] { ReplaceAll(); });
    connect(&btnClose, &QPushButton::clicked, this, &QDialog::close);
}

void FindDialog::Open(bool replacing) {
    // Qt puts a paragraph separator where a selection crosses lines. Such a selection cannot fit
    // the one-line field, so the last text sought stays.
    const QString selected = memo_.textCursor().selectedText();
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        What.setText(selected);
    Result.clear();
    show();
    raise();
    activateWindow();
    (replacing ? With : What).setFocus();
    (replacing ? With : What).selectAll();
}

bool FindDialog::Find(bool backward) {
    Result.clear();
    const QString text = What.text();
    if (text.isEmpty()) return false;
    const QTextDocument::FindFlags flags = Flags(backward);
    QTextDocument* document = memo_.document();
    // The search starts from the end of the current selection, or from its start when going
    // backward, so a repeated call moves on instead of finding the same match.
    QTextCursor found = document->find(text, memo_.textCursor(), flags);
    if (found.isNull()) { // round the end of the text
        // A new cursor stands at the start of the text, which suits a forward search; a backward
        // one has to begin at the end. If the selected match is the only one, this finds it again
        // and the result is true.
        QTextCursor from(document);
        if (backward) from.movePosition(QTextCursor::End);
        found = document->find(text, from, flags);
    }
    if (found.isNull()) {
        Result.setText(QStringLiteral("Не найдено"));
        return false;
    }
    memo_.setTextCursor(found);
    memo_.ensureCursorVisible();
    return true;
}

QTextDocument::FindFlags FindDialog::Flags(bool backward) const {
    QTextDocument::FindFlags flags;
    if (backward) flags |= QTextDocument::FindBackward;
    if (MatchCase.isChecked()) flags |= QTextDocument::FindCaseSensitively;
    return flags;
}

// Guards ReplaceOne against overwriting a selection the user made for something else.
bool FindDialog::Matches(const QTextCursor& selection) const {
    return selection.hasSelection() &&
           selection.selectedText().compare(
               What.text(), MatchCase.isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

// Replaces the selected place, if it is one, and goes on to the next.
bool FindDialog::ReplaceOne() {
    if (memo_.isReadOnly()) return false;
    QTextCursor cursor = memo_.textCursor();
    // Without a match selected, the first call just finds one and the next replaces it. The result
    // tells whether a further match was found, not whether anything was replaced.
    if (Matches(cursor)) {
        cursor.insertText(With.text());
        memo_.setTextCursor(cursor);
    }
    return Find();
}

int FindDialog::ReplaceAll() {
    if (memo_.isReadOnly() || What.text().isEmpty()) return 0;
    const QTextDocument::FindFlags flags = Flags(false);
    // This cursor only opens and closes the edit block; the insertions made through `at` belong to
    // the same document and so fall into it.
    QTextCursor edit(memo_.document());
    edit.beginEditBlock(); // one undo step
    int count = 0;
    // Starts at the top wherever the memo's cursor is, and does not go round. After an insertion
    // `at` stands behind the new text, so replacing "а" with "аа" in "ааа" makes 3 replacements
    // and ends, instead of finding its own output for ever.
    for (QTextCursor at = memo_.document()->find(What.text(), 0, flags); !at.isNull();
         at = memo_.document()->find(What.text(), at, flags)) {
        at.insertText(With.text());
        ++count;
    }
    edit.endEditBlock();
    Result.setText(QStringLiteral("Заменено: %1").arg(count));
    return count;
}

} // namespace app
