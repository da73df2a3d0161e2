// The window's file: new, open, save, save as, an example, files from the command line and
// dropped ones, the title, and the text of a window that ended uncleanly.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>

#include "app/window/Main.h"

using app::RunController;

namespace {

// The first local file among dropped URLs; empty when there is none.
QString DroppedFile(const QMimeData* data) {
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

} // namespace

void TForm1::ConnectFile() {
    // The memo's modified flag changes without its signal when a text is replaced whole.
    file_.NameChanged = [this] {
        ShowTitle();
        setWindowModified(Memo1.document()->isModified());
        autosave_.CopyNow(); // or the copy goes, when nothing is unsaved
    };
    file_.Used = [this](const QString& fileName) { recent_.Add(fileName); };
    connect(Memo1.document(), &QTextDocument::modificationChanged, this,
            &QWidget::setWindowModified);
    autosave_.Note = [this](const QString& note) { // stands until a copy is written
        lblCopyNote.setText(note);
        lblCopyNote.setVisible(!note.isEmpty());
    };
    Memo1.FilesDropped = [this](const QString& fileName) {
        QTimer::singleShot(0, this, [this, fileName] { OpenFromOutside(fileName); });
    };
    ShowTitle();
}

// "prog.txt — RuScript", with Qt's mark of unsaved changes after the name.
void TForm1::ShowTitle() {
    setWindowTitle(app::DisplayName(file_.FileName()) + QStringLiteral("[*] — ") + vcl::kTitle);
}

// The question is the window's own: what a run says meanwhile waits for its answer.
bool TForm1::MayDropText() {
    RunController::Question question(run_);
    return file_.MayDropText(this);
}

void TForm1::btnOpenClick(QObject*) {
    if (!MayDropText()) return;
    const bool opened = file_.Open(this);
    RememberFolders();
    if (opened) Variables.Clear();
}

void TForm1::btnSaveClick(QObject*) {
    file_.Save(this);
    RememberFolders();
}

void TForm1::ExportPdf(const QString& fileName) {
    if (printing_.ExportPdf(fileName))
        lblStatus.setText(QStringLiteral("Сохранено в PDF: ") + fileName);
}

void TForm1::OpenExample(const QString& fileName) {
    if (Running() || !MayDropText()) return;
    vcl::Application->Guarded([&] {
        file_.Adopt(QString(), app::ReadProgramFile(fileName));
        Variables.Clear();
        lblStatus.clear();
    });
}

void TForm1::OpenExampleText(const QString& program) {
    if (Running() || !MayDropText()) return;
    file_.Adopt(QString(), {program});
    Variables.Clear();
    lblStatus.clear();
    Memo1.setFocus();
}

// ---- files from outside ----

void TForm1::OpenFromOutside(const QString& fileName) {
    if (Running() || !MayDropText()) return;
    vcl::Application->Guarded([&] {
        file_.OpenFile(fileName);
        Variables.Clear();
    });
}

void TForm1::Begin(const QStringList& files) {
    app::OfferRecovery(file_, autosave_);
    QStringList rest = files;
    if (!rest.isEmpty() && !Memo1.document()->isModified()) {
        const QString first = QFileInfo(rest.takeFirst()).absoluteFilePath();
        vcl::Application->Guarded([&] { file_.OpenFile(first); });
    }
    for (const QString& other : rest)
        if (OpenInNewWindow) OpenInNewWindow(QFileInfo(other).absoluteFilePath());
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const QString fileName = DroppedFile(event->mimeData());
    if (fileName.isEmpty()) return;
    event->acceptProposedAction();
    // After the drop has ended: the question must not hold up the program the file came from.
    QTimer::singleShot(0, this, [this, fileName] { OpenFromOutside(fileName); });
}
