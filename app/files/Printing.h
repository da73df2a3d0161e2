// Printing the program and exporting it as PDF: the print dialog over a printer named after the
// file, the export dialog proposing the file's name with ".pdf", and the pages (ProgramPrint)
// in the editor's font with the light theme's colours, for paper. A printer that cannot be
// started, or a file that cannot be written, is an error that says why.
#pragma once

#include <QFont>
#include <QString>

#include "app/vcl/Dialogs.h"

class QPrinter;
class QWidget;

namespace vcl {
class TMemo;
}

namespace app {

class ProgramFile;

class Printing {
public:
    // `font` is the editor's as chosen, before any zoom; `window` the dialogs' owner.
    Printing(const vcl::TMemo& memo, const ProgramFile& file, const QFont& font, QWidget& window);

    vcl::TSaveDialog ExportDialog; // "Экспорт в PDF"
    vcl::TPrintDialog PrintDialog;

    // The print dialog, then the pages on the printer chosen.
    void Print();
    // The export dialog: whether a file was chosen (ExportDialog.FileName).
    bool AskExportName();
    // The pages into a PDF file: false when cancelled.
    bool ExportPdf(const QString& fileName);

private:
    bool PrintOn(QPrinter& printer);

    const vcl::TMemo& memo_;
    const ProgramFile& file_;
    const QFont& font_;
    QWidget& window_;
};

} // namespace app
