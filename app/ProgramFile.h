// The program's file: read into the memo by the runner's rule of encodings, saved back in the
// encoding it was read in (a new text in CP1251), atomically; and the one question that every
// path asks before the memo's unsaved text is dropped.
#pragma once

#include <QString>

#include "rtl/TextEncoding.h"

class QWidget;

namespace vcl {
class TMemo;
class TOpenDialog;
class TSaveDialog;
} // namespace vcl

namespace app {

// A file's text as the editor holds it (lines ended by LF), and its encoding. rtl::EFileError
// when it cannot be read, broken UTF-8 included.
struct FileText {
    QString text;
    rtl::TextEncoding encoding = rtl::TextEncoding::Cp1251;
};
FileText ReadProgramFile(const QString& fileName);
// Refuses a character that the encoding cannot hold before anything is written
// (rtl::EEncodingError); rtl::EFileError when the file cannot be written.
void WriteProgramFile(const QString& fileName, const QString& text, rtl::TextEncoding encoding);

class ProgramFile {
public:
    ProgramFile(vcl::TMemo& memo, vcl::TOpenDialog& open, vcl::TSaveDialog& save);
    // The dialog, then the file: false when the dialog is cancelled. A file that cannot be
    // read leaves the memo and the names as they were (and throws).
    bool Open(QWidget* parent);
    bool Save(QWidget* parent);
    // "Сохранить изменения?" when the text has unsaved changes: whether it may be dropped.
    // "Да" saves first, and a save that is cancelled or fails keeps the text.
    bool MayDropText(QWidget* parent);
    rtl::TextEncoding Encoding() const { return encoding_; }

private:
    vcl::TMemo& memo_;
    vcl::TOpenDialog& open_;
    vcl::TSaveDialog& save_;
    rtl::TextEncoding encoding_ = rtl::TextEncoding::Cp1251;
};

} // namespace app
