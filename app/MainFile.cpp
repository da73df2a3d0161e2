// The window's file: new, open, save, save as, recent files, files from the command line and
// dropped ones, the title, printing, and the text of a window that ended uncleanly.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPrinter>
#include <QTimer>
#include <cerrno>
#include <cstdio>

#include "app/Main.h"
#include "app/ProgramPrint.h"
#include "app/Theme.h"
#include "rtl/TextFile.h"

using app::RunController;

namespace {

// The first local file among dropped URLs; empty when there is none.
QString DroppedFile(const QMimeData* data) {
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

QMarginsF kPrintMargins(15, 15, 15, 15); // millimetres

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

void TForm1::NewClick() {
    if (!MayDropText()) return;
    file_.New();
    Variables.Clear();
    lblStatus.clear();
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

void TForm1::SaveAsClick() {
    file_.SaveAs(this);
    RememberFolders();
}

// ---- files from outside ----

void TForm1::OpenFromOutside(const QString& fileName) {
    if (Running() || !MayDropText()) return;
    vcl::Application->Guarded([&] {
        file_.OpenFile(fileName);
        Variables.Clear();
    });
}

// A recent file that is gone (or is now a folder) leaves the list, and the user is told.
void TForm1::OpenRecent(const QString& fileName) {
    if (!QFileInfo(fileName).isFile()) {
        recent_.Remove(fileName);
        const QString why = QFileInfo(fileName).isDir() ? QStringLiteral("это папка, а не файл")
                                                        : QStringLiteral("его больше нет");
        vcl::ShowBox({vcl::BoxKind::Error,
                      QStringLiteral("Файл %1 не открыт: %2. Он убран из списка недавних.")
                          .arg(fileName, why),
                      false});
        return;
    }
    OpenFromOutside(fileName);
}

void TForm1::FillRecentMenu() {
    menuRecent.clear();
    const QStringList files = recent_.Files();
    for (int i = 0; i < files.size(); ++i) {
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
        QAction* item = menuRecent.addAction(number + u' ' + app::DisplayName(files[i]));
        item->setToolTip(files[i]);
        connect(item, &QAction::triggered, this, [this, file = files[i]] { OpenRecent(file); });
    }
    if (files.isEmpty()) menuRecent.addAction(QStringLiteral("(пусто)"))->setEnabled(false);
    menuRecent.addSeparator();
    QAction* clear = menuRecent.addAction(QStringLiteral("&Очистить список"));
    clear->setEnabled(!files.isEmpty());
    connect(clear, &QAction::triggered, this, [this] { recent_.Clear(); });
}

void TForm1::Begin(const QStringList& files) {
    OfferRecovery();
    QStringList rest = files;
    if (!rest.isEmpty() && !Memo1.document()->isModified()) {
        const QString first = QFileInfo(rest.takeFirst()).absoluteFilePath();
        vcl::Application->Guarded([&] { file_.OpenFile(first); });
    }
    for (const QString& other : rest)
        if (OpenInNewWindow) OpenInNewWindow(QFileInfo(other).absoluteFilePath());
}

// Each copy left behind, the latest first, until one is taken back: "Восстановить" takes it
// as unsaved changes to its file, "Удалить копию" deletes it once the user says so again,
// "Решить позже" leaves it for the next start. A copy that cannot be read whole is kept under
// another name, and the user is told where.
void TForm1::OfferRecovery() {
    for (const auto& left : app::LeftCopies()) {
        QString why;
        const std::optional<app::RecoveryCopy> copy = left->Read(why);
        if (!copy) {
            const QString kept = left->SetAside();
            vcl::ShowBox({vcl::BoxKind::Error,
                          QStringLiteral("Копию несохранённого текста нельзя восстановить: %1. "
                                         "Она оставлена в файле %2.")
                              .arg(why, kept),
                          false});
            continue;
        }
        switch (app::AskAboutCopy(*copy)) {
        case vcl::BoxAnswer::Yes:
            file_.Adopt(copy->fileName, copy->file);
            autosave_.CopyNow(); // this window's copy first, then the old one goes
            left->Remove();
            return;
        case vcl::BoxAnswer::No: left->Remove(); continue;
        default: return;
        }
    }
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

// ---- printing ----

void TForm1::PrintClick() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(app::DisplayName(file_.FileName()));
    printer.setPageMargins(kPrintMargins, QPageLayout::Millimeter);
    if (PrintDialog1.Execute(this, printer)) Print(printer);
}

void TForm1::ExportClick() {
    const QFileInfo own(file_.FileName());
    ExportDialog1.FileName = file_.FileName().isEmpty()
                                 ? app::DisplayName({}) + QStringLiteral(".pdf")
                                 : own.path() + u'/' + own.completeBaseName() + ".pdf";
    if (!ExportDialog1.Execute(this)) return;
    RememberFolders();
    ExportPdf(ExportDialog1.FileName);
}

void TForm1::ExportPdf(const QString& fileName) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setDocName(app::DisplayName(file_.FileName()));
    printer.setPageMargins(kPrintMargins, QPageLayout::Millimeter);
    if (Print(printer)) lblStatus.setText(QStringLiteral("Сохранено в PDF: ") + fileName);
}

// The text as it stands, in the editor's font with the light theme's colours (for paper).
bool TForm1::Print(QPrinter& printer) {
    app::ProgramPrint print(app::PrintLines(*Memo1.document(), app::LightTheme()),
                            app::DisplayName(file_.FileName()), editorFont_);
    if (app::PrintAll(print, printer, this)) return true;
    if (!print.Pages().empty()) return false; // cancelled
    const std::string target = printer.outputFileName().toStdString();
    if (target.empty())
        throw rtl::EInOutError("Не удалось начать печать на принтере «" +
                               printer.printerName().toStdString() + "»");
    // Why the file cannot be written, as the system says it.
    std::FILE* probe = std::fopen(target.c_str(), "ab");
    const std::string cause = probe ? "запись не удалась" : rtl::FileErrorCause(errno);
    if (probe) std::fclose(probe);
    throw rtl::EFileError(rtl::FileAction::Write, target, cause);
}
