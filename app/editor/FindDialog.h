// "Найти и заменить": a dialog of the window's that stays open beside it. Ctrl+F finds, F3 the
// next, Shift+F3 the one before; Ctrl+H replaces one or all. Letter case is ignored unless
// asked for, as the language ignores it; the search goes round the text's end.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>

namespace vcl {
class TMemo;
}

namespace app {

class FindDialog : public QDialog {
public:
    FindDialog(vcl::TMemo& memo, QWidget* parent);

    // Shows the dialog with the memo's selection, or the last text, to find.
    void Open(bool replacing);
    // Selects the next (or the previous) place of the text; false when there is none.
    bool Find(bool backward = false);
    bool ReplaceOne();
    int ReplaceAll();

    QLineEdit What, With;
    QCheckBox MatchCase;
    QLabel Result; // "Не найдено", "Заменено: 3"
    QPushButton btnNext, btnPrevious, btnReplace, btnReplaceAll, btnClose;

private:
    QTextDocument::FindFlags Flags(bool backward) const; // the case as asked for
    bool Matches(const QTextCursor& selection) const;
    vcl::TMemo& memo_;
};

} // namespace app
