// Modal boxes: a text with OK (and "Стоп" while a run can be stopped), an error with its icon
// (and "Подробнее" when the help speaks of it), or the question "Да / Нет / Отмена" (or only
// "Да / Нет"), whose buttons may say instead what each answer does. Esc and the close button
// answer OK, or "Отмена" to the question ("Нет" where it has no "Отмена"), whose buttons have
// their letters ("&Да", "&Нет", "О&тмена"). They go through a presenter that tests can replace.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractButton;

namespace vcl {

enum class BoxKind { Message, Error, Question };
enum class BoxAnswer { Ok, Stop, Yes, No, Cancel, Details };
struct BoxRequest {
    BoxKind kind = BoxKind::Message;
    QString text;
    bool offerStop = false;    // a "СООБЩИТЬ" box shown during a run also has "Стоп"
    bool offerDetails = false; // a fault's box has "Подробнее", which opens its help entry
    bool yesOrNo = false; // a question with only "Да" and "Нет", "Нет" for Enter and Esc
    // A question's own captions for "Да", "Нет" and "Отмена" (two with yesOrNo), each with its
    // letter after '&'; none: those three.
    QStringList captions = {};
    // The window the box is of; none: the one the user works in.
    QWidget* owner = nullptr;
};
using BoxPresenter = std::function<BoxAnswer(const BoxRequest&)>;
void SetBoxPresenter(BoxPresenter presenter); // an empty one restores the real boxes
BoxAnswer ShowBox(const BoxRequest& request);

// The real box: a dialog of `owner` (a window of the program), centred on it and never larger
// than the screen, in the owner's colours and its size of text (a window's look reaches the
// boxes, menus and dialogs it owns). A long text scrolls inside it; every text can be selected
// and copied.
class TMessageBox : public QDialog {
public:
    TMessageBox(const BoxRequest& request, QWidget* owner);
    BoxAnswer Answer() const { return answer_; }
    // Texts longer than this, or with lines this wide, are shown in a scrolling field.
    static constexpr int kShortText = 400;

protected:
    // A button's underlined letter, typed alone, presses it, as in Qt's own boxes.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddButtons(const BoxRequest& request);
    BoxAnswer answer_ = BoxAnswer::Cancel;
};

} // namespace vcl
