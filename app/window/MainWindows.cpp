// Other windows of the program, each with its own text, run, recording and copy of unsaved
// text, in the same process: "Файл › Новое окно" and the command line's files beyond the
// first. A window that closes goes; the program ends with the last one.
#include <QScreen>

#include "app/window/Main.h"

namespace {

// A new window stands this far down and to the right of the one it came from.
constexpr int kCascade = 32;

} // namespace

TForm1& TForm1::OpenWindow(const QString& fileName) {
    TForm1* form = nullptr;
    vcl::Application->CreateForm(form);
    QRect place = geometry().translated(kCascade, kCascade);
    if (const QScreen* shown = screen()) {
        const QRect room = shown->availableGeometry();
        if (!room.contains(place)) place.moveTopLeft(room.topLeft());
    }
    form->setGeometry(place);
    form->show();
    if (!fileName.isEmpty()) form->OpenFromOutside(fileName);
    form->Memo1.setFocus();
    return *form;
}

// Its settings are the program's now: the last window closed leaves its own for the next start.
void TForm1::Closed(QCloseEvent* event) {
    SaveSettings();
    event->accept();
    if (vcl::Application) vcl::Application->Release(*this);
}
