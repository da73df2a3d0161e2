/*
 * Lays out the program's text and sends it to a printer or a PDF file. Print and ExportPdf each
 * set up a QPrinter with the same margins and document name, then hand it to PrintOn.
 * AskExportName only fills ExportDialog.FileName; the caller passes the name on to ExportPdf. A
 * cancelled job returns false, while one that could not start throws.
 */
#include "app/files/Printing.h"

#include <QFileInfo>
#include <QPrinter>
#include <cerrno>
#include <cstdio>

#include "app/files/ProgramFile.h"
#include "app/files/ProgramPrint.h"
#include "app/look/Theme.h"
#include "app/vcl/TMemo.h"
#include "rtl/TextFile.h"

namespace app {
namespace {

const QMarginsF kPrintMargins(15, 15, 15, 15); // millimetres

} // namespace

// All four are kept as references and read at each job, so they must outlive this object.
Printing::Printing(const vcl::TMemo& memo, const ProgramFile& file, const QFont& font,
                   QWidget& window)
    : memo_(memo), file_(file), font_(font), window_(window) {
    ExportDialog.Title = QStringLiteral("Экспорт в PDF");
    ExportDialog.Filter = QStringLiteral("Документы PDF (*.pdf)|*.pdf|Все файлы (*)|*");
    ExportDialog.DefaultExt = QStringLiteral("pdf");
}

void Printing::Print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(DisplayName(file_.FileName()));
    printer.setPageMargins(kPrintMargins, QPageLayout::Millimeter);
    // The result is dropped, as cancelling needs no message; errors pass to the caller.
    if (PrintDialog.Execute(&window_, printer)) PrintOn(printer);
}

bool Printing::AskExportName() {
    const QFileInfo own(file_.FileName());
    // Only the last suffix is replaced: "a.b.txt" is proposed as "a.b.pdf" in the same folder.
    ExportDialog.FileName = file_.FileName().isEmpty()
                                ? DisplayName({}) + QStringLiteral(".pdf")
                                : own.path() + u'/' + own.completeBaseName() + ".pdf";
    return ExportDialog.Execute(&window_);
}

bool Printing::ExportPdf(const QString& fileName) {
    QPrinter printer(QPrinter::HighResolution);
    // Set outright because the dialog also allows names without ".pdf", for which Qt would not
    // choose PDF by itself.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setDocName(DisplayName(file_.FileName()));
    printer.setPageMargins(kPrintMargins, QPageLayout::Millimeter);
    return PrintOn(printer);
}

// The text as it stands, in the editor's font with the light theme's colours (for paper).
bool Printing::PrintOn(QPrinter& printer) {
    ProgramPrint print(PrintLines(*memo_.document(), LightTheme()), DisplayName(file_.FileName()),
                       font_);
    if (PrintAll(print, printer, &window_)) return true;
    // Pages already laid out mean the job had begun and was stopped; none at all is taken as a
    // failure to start.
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

} // namespace app
