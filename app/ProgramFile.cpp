/*
 * Moves a program's text between disk and the memo. Open and Save run their dialog first, then use
 * ReadProgramFile or WriteProgramFile to decode or encode. The encoding found on opening stays in
 * encoding_ for later saves. A finished open or save clears the document's modified flag, which
 * MayDropText tests.
 */
#include "app/ProgramFile.h"

#include "app/VclApplication.h"
#include "app/VclBoxes.h"
#include "app/VclDialogs.h"
#include "app/VclMemo.h"
#include "rtl/CodePage.h"
#include "rtl/TextFile.h"

namespace app {

FileText ReadProgramFile(const QString& fileName) {
    const std::string path = fileName.toStdString();
    const std::string bytes = rtl::ReadFileBytes(path);
    FileText file;
    try {
        file.encoding = rtl::DetectEncoding(bytes);
        file.text = QString::fromStdU16String(rtl::DecodeForEditor(bytes, file.encoding));
    } catch (const rtl::EEncodingError& e) { // broken UTF-8 or UTF-16, or UTF-32: not opened
        // Rethrown as a file error, so the message carries the path and callers handle one type.
        throw rtl::EFileError(rtl::FileAction::Open, path, e.what());
    }
    return file;
}

void WriteProgramFile(const QString& fileName, const QString& text, rtl::TextEncoding encoding) {
    const std::string bytes = rtl::EncodeFromEditor(text.toStdU16String(), encoding);
    rtl::WriteFileAtomically(fileName.toStdString(), bytes);
}

ProgramFile::ProgramFile(vcl::TMemo& memo, vcl::TOpenDialog& open, vcl::TSaveDialog& save)
    : memo_(memo), open_(open), save_(save) {}

bool ProgramFile::Open(QWidget* parent) {
    if (!open_.Execute(parent)) return false;
    // Read into a local first, so a throw comes before anything is changed.
    FileText file = ReadProgramFile(open_.FileName);
    memo_.SetText(file.text);
    encoding_ = file.encoding;
    save_.FileName = open_.FileName;
    memo_.document()->setModified(false);
    return true;
}

bool ProgramFile::Save(QWidget* parent) {
    if (!save_.Execute(parent)) return false;
    WriteProgramFile(save_.FileName, memo_.PlainText(), encoding_);
    memo_.document()->setModified(false);
    return true;
}

bool ProgramFile::MayDropText(QWidget* parent) {
    if (!memo_.document()->isModified()) return true;
    const vcl::BoxAnswer answer =
        vcl::ShowBox({vcl::BoxKind::Question, QStringLiteral("Сохранить изменения?"), false});
    switch (answer) {
    case vcl::BoxAnswer::No: return true;
    case vcl::BoxAnswer::Yes: {
        // Starts false, so a Save that throws before the assignment counts as not saved.
        bool saved = false;
        vcl::Application->Guarded([&] { saved = Save(parent); });
        return saved;
    }
    // Any other answer keeps the text.
    default: return false;
    }
}

} // namespace app
