// The program's file: read into the memo by the runner's rule of encodings, saved back in the
// encoding and with the line breaks it was read with (a new text in CP1251 with CR LF),
// atomically; its name for the window's title; and the one question that every path asks
// before the memo's unsaved text is dropped.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string_view>

#include "rtl/TextEncoding.h"

class QWidget;

namespace vcl {
class TMemo;
class TOpenDialog;
class TSaveDialog;
} // namespace vcl

namespace app {

enum class LineBreak { CrLf, Lf, Cr };

// A file's text as the editor holds it (lines ended by LF), its encoding, and its line
// breaks: the first one found, CR LF in a file that has none.
struct FileText {
    QString text;
    rtl::TextEncoding encoding = rtl::TextEncoding::Cp1251;
    LineBreak breaks = LineBreak::CrLf;
};
// What a file was on the disk when it was read or written: its size, the time of its last
// change and a hash of its bytes.
struct DiskState {
    qint64 size = -1, changedNs = 0;
    QByteArray hash;
    static DiskState Of(const QString& fileName, std::string_view bytes);
    // Whether the file still holds those bytes: the same size and time, or the same bytes
    // (touched, or copied back). A file that is gone holds nothing to lose: true.
    bool StillOn(const QString& fileName) const;
};

// rtl::EFileError when it cannot be read, broken UTF-8 included. `state`, when given, is set
// to what the file was.
FileText ReadProgramFile(const QString& fileName, DiskState* state = nullptr);
// Refuses a character that the encoding cannot hold before anything is written
// (rtl::EEncodingError); rtl::EFileError when the file cannot be written. What the file is
// once written.
DiskState WriteProgramFile(const QString& fileName, const FileText& file);
LineBreak FirstLineBreak(std::string_view bytes, rtl::TextEncoding encoding);

// How the save dialog names an encoding, and the settings' word for one and for line breaks.
QString EncodingText(rtl::TextEncoding encoding);
QString EncodingKey(rtl::TextEncoding encoding);
std::optional<rtl::TextEncoding> EncodingFromKey(const QString& key);
QString LineBreakKey(LineBreak breaks);
std::optional<LineBreak> LineBreakFromKey(const QString& key);

// The name a title shows: the file's name without its folder, or "Без имени".
QString DisplayName(const QString& fileName);

class ProgramFile {
public:
    ProgramFile(vcl::TMemo& memo, vcl::TOpenDialog& open, vcl::TSaveDialog& save);

    const QString& FileName() const { return fileName_; } // empty for a new text
    rtl::TextEncoding Encoding() const { return file_.encoding; }
    LineBreak Breaks() const { return file_.breaks; }

    // An empty new text.
    void New();
    // The dialog, then the file: false when the dialog is cancelled. A file that cannot be
    // read leaves the memo and the names as they were (and throws).
    bool Open(QWidget* parent);
    void OpenFile(const QString& fileName);
    // A text that is not the file's (an example, a recovered copy): the memo holds it as
    // unsaved changes, to be saved as `fileName` (empty: a new text) with its encoding and
    // line breaks.
    void Adopt(const QString& fileName, const FileText& text);
    // To the file the text came from, without a dialog; a new text asks for a name first. A
    // file that another program changed since it was read or saved asks "Записать поверх?"
    // first; "Нет" saves nothing.
    bool Save(QWidget* parent);
    // The dialog with the encoding to save in; replacing another existing file asks first.
    bool SaveAs(QWidget* parent);
    // "Сохранить изменения?" when the text has unsaved changes: whether it may be dropped.
    // "Да" saves first, and a save that is cancelled or fails keeps the text.
    bool MayDropText(QWidget* parent);

    // The file's name changed (opened, saved as, new); a file was opened or saved.
    std::function<void()> NameChanged;
    std::function<void(const QString& fileName)> Used;

private:
    bool Write(const QString& fileName, const FileText& file);
    void SetFileName(const QString& fileName);

    vcl::TMemo& memo_;
    vcl::TOpenDialog& open_;
    vcl::TSaveDialog& save_;
    QString fileName_;
    FileText file_;                 // its encoding and line breaks (the text is the memo's)
    std::optional<DiskState> disk_; // what the file was when read or saved; none: not known
};

} // namespace app
