/*
 * Moves program text between the memo and the disk, keeping its encoding and line breaks beside
 * it. Opening reads the bytes, decodes them into the memo and remembers what the file looked like;
 * saving takes the memo's text back, encodes it and replaces the file. Save and SaveAs both end in
 * Write, which compares that remembered state with the disk before it overwrites the text's own
 * file. New, OpenFile and Adopt replace the text without asking, so a caller has to consult
 * MayDropText first.
 */
#include "app/files/ProgramFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>
#include <vector>

#include "app/vcl/Dialogs.h"
#include "app/vcl/TApplication.h"
#include "app/vcl/TMemo.h"
#include "app/vcl/TMessageBox.h"
#include "rtl/CodePage.h"
#include "rtl/TextFile.h"

namespace app {
namespace {

using rtl::TextEncoding;

constexpr std::u16string_view kBreakTexts[] = {u"\r\n", u"\n", u"\r"}; // in LineBreak's order

struct EncodingName {
    TextEncoding encoding;
    const char *text, *key;
};
// The first entry doubles as NameOf's fallback, so its place matters. EncodingFromKey matches
// `key` exactly: a word changed here no longer recognises the old one where it was stored.
constexpr EncodingName kEncodings[] = {
    {TextEncoding::Cp1251, "CP1251 (Windows)", "cp1251"},
    {TextEncoding::Utf8, "UTF-8", "utf-8"},
    {TextEncoding::Utf8WithBom, "UTF-8 с меткой BOM", "utf-8-bom"},
    {TextEncoding::Utf16Le, "UTF-16 LE", "utf-16le"},
    {TextEncoding::Utf16Be, "UTF-16 BE", "utf-16be"},
};
constexpr const char* kBreakKeys[] = {"crlf", "lf", "cr"}; // in LineBreak's order

const EncodingName& NameOf(TextEncoding encoding) {
    for (const EncodingName& name : kEncodings)
        if (name.encoding == encoding) return name;
    return kEncodings[0];
}

// What "Сохранить как" offers: CP1251 and UTF-8, and the file's own when it is neither.
std::vector<TextEncoding> Offered(TextEncoding own) {
    // `own` is in the list in every case, so SaveAs's search for it succeeds: for Utf16Le the list
    // has three entries and the index is 2.
    std::vector<TextEncoding> offered{TextEncoding::Cp1251, TextEncoding::Utf8};
    if (own != TextEncoding::Cp1251 && own != TextEncoding::Utf8) offered.push_back(own);
    return offered;
}

} // namespace

// Walks the raw bytes one code unit at a time and stops at the first break. The UTF-16 LE bytes FF
// FE 0D 00 0A 00 are read from offset 2: the unit there is CR, the one at 4 is LF, so the answer
// is CrLf.
LineBreak FirstLineBreak(std::string_view bytes, TextEncoding encoding) {
    const bool utf16 = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
    const size_t step = utf16 ? 2 : 1, low = encoding == TextEncoding::Utf16Be ? 1 : 0;
    auto unit = [&](size_t at) -> int {
        if (!utf16) return static_cast<unsigned char>(bytes[at]);
        // Without this test U+010A, whose low byte is 0x0A, would pass for LF.
        if (bytes[at + 1 - low] != '\0') return -1; // a character above U+00FF
        return static_cast<unsigned char>(bytes[at + low]);
    };
    // UTF-16 starts past the two bytes of the byte order mark. The bound also leaves out an odd
    // last byte, so `unit` stays inside `bytes`.
    for (size_t at = utf16 ? 2 : 0; at + step <= bytes.size(); at += step) {
        const int ch = unit(at);
        if (ch == '\n') return LineBreak::Lf;
        if (ch != '\r') continue;
        const bool lf = at + 2 * step <= bytes.size() && unit(at + step) == '\n';
        return lf ? LineBreak::CrLf : LineBreak::Cr;
    }
    return LineBreak::CrLf;
}

namespace {

QByteArray HashOf(std::string_view bytes) {
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                    QCryptographicHash::Sha256);
}

// The file's size and time of its last change, as a save finds them (through links).
std::optional<std::pair<qint64, qint64>> SizeAndTime(const QString& fileName) {
    struct stat info {};
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0) return std::nullopt;
    // Seconds and nanoseconds become one count, so that changes within a second differ where the
    // file system records them: 5 s and 7 ns give 5000000007.
    return std::pair{qint64(info.st_size),
                     qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

} // namespace

// Size and time are asked of the disk now, while the hash is of the caller's bytes, so this
// belongs right after the read or write of those bytes. When the file cannot be queried the size
// is -1, which no real file matches, and StillOn then falls back on the hash.
DiskState DiskState::Of(const QString& fileName, std::string_view bytes) {
    const auto now = SizeAndTime(fileName);
    return {now ? now->first : -1, now ? now->second : 0, HashOf(bytes)};
}

bool DiskState::StillOn(const QString& fileName) const {
    const auto now = SizeAndTime(fileName);
    // Size and time are compared first because that needs no reading; the contents are hashed only
    // when one of them differs.
    if (!now || (now->first == size && now->second == changedNs)) return true;
    try {
        return HashOf(rtl::ReadFileBytes(fileName.toStdString())) == hash;
    } catch (const rtl::EFileError&) {
        return false; // what it holds cannot be known: it may have changed
    }
}

FileText ReadProgramFile(const QString& fileName, DiskState* state) {
    const std::string path = fileName.toStdString();
    const std::string bytes = rtl::ReadFileBytes(path);
    // Filled before decoding, so `state` is set even when the text turns out to be undecodable.
    if (state) *state = DiskState::Of(fileName, bytes);
    FileText file;
    try {
        file.encoding = rtl::DetectEncoding(bytes);
        file.text = QString::fromStdU16String(rtl::DecodeForEditor(bytes, file.encoding));
        file.breaks = FirstLineBreak(bytes, file.encoding);
    } catch (const rtl::EEncodingError& e) { // broken UTF-8 or UTF-16, or UTF-32: not opened
        // Turned into a file error so that callers handle one kind of failure, with the path in
        // it.
        throw rtl::EFileError(rtl::FileAction::Open, path, e.what());
    }
    return file;
}

DiskState WriteProgramFile(const QString& fileName, const FileText& file) {
    const std::string bytes = rtl::EncodeFromEditor(file.text.toStdU16String(), file.encoding,
                                                    kBreakTexts[size_t(file.breaks)]);
    rtl::WriteFileAtomically(fileName.toStdString(), bytes);
    // Taken after the replacement, since the new file has its own time of change.
    return DiskState::Of(fileName, bytes);
}

QString EncodingText(TextEncoding encoding) {
    return QString::fromUtf8(NameOf(encoding).text);
}

QString EncodingKey(TextEncoding encoding) {
    return QString::fromUtf8(NameOf(encoding).key);
}

std::optional<TextEncoding> EncodingFromKey(const QString& key) {
    for (const EncodingName& name : kEncodings)
        if (key == QLatin1String(name.key)) return name.encoding;
    return std::nullopt;
}

QString LineBreakKey(LineBreak breaks) {
    return QString::fromLatin1(kBreakKeys[size_t(breaks)]);
}

std::optional<LineBreak> LineBreakFromKey(const QString& key) {
    for (LineBreak breaks : {LineBreak::CrLf, LineBreak::Lf, LineBreak::Cr})
        if (key == LineBreakKey(breaks)) return breaks;
    return std::nullopt;
}

QString DisplayName(const QString& fileName) {
    return fileName.isEmpty() ? QStringLiteral("Без имени") : QFileInfo(fileName).fileName();
}

ProgramFile::ProgramFile(vcl::TMemo& memo, vcl::TOpenDialog& open, vcl::TSaveDialog& save)
    : memo_(memo), open_(open), save_(save) {
    save_.ChoiceLabel = QStringLiteral("&Кодировка:");
}

void ProgramFile::SetFileName(const QString& fileName) {
    fileName_ = fileName;
    if (NameChanged) NameChanged();
}

void ProgramFile::New() {
    memo_.SetText(QString());
    file_ = FileText();
    disk_.reset();
    memo_.document()->setModified(false);
    // The name goes last: a NameChanged handler then finds the memo, the encoding and the modified
    // flag already those of the new text.
    SetFileName(QString());
}

bool ProgramFile::Open(QWidget* parent) {
    if (!open_.Execute(parent)) return false;
    OpenFile(open_.FileName);
    return true;
}

void ProgramFile::OpenFile(const QString& fileName) {
    DiskState disk;
    // Reads into locals, so a file that throws here leaves the memo and the members untouched.
    FileText file = ReadProgramFile(fileName, &disk);
    memo_.SetText(file.text);
    file.text.clear(); // the memo holds it
    file_ = file;
    disk_ = disk;
    open_.FileName = save_.FileName = fileName;
    memo_.document()->setModified(false);
    SetFileName(fileName);
    if (Used) Used(fileName);
}

void ProgramFile::Adopt(const QString& fileName, const FileText& text) {
    memo_.SetText(text.text);
    file_ = {QString(), text.encoding, text.breaks};
    disk_.reset(); // what the file held when this text was taken from it is not known
    save_.FileName = fileName;
    memo_.document()->setModified(true);
    SetFileName(fileName);
}

// Over the text's own file only as it was read or saved, or when the user says so: another
// window or program may have saved it meanwhile.
bool ProgramFile::Write(const QString& fileName, const FileText& file) {
    // A new text has no file of its own, and a different target is not compared, because disk_
    // describes only the text's own file.
    const bool own = !fileName_.isEmpty() && vcl::SameFile(fileName, fileName_);
    if (own && disk_ && !disk_->StillOn(fileName) &&
        vcl::ShowBox({vcl::BoxKind::Question,
                      QStringLiteral("Файл изменён другой программой. Записать поверх?"), false,
                      false, true}) != vcl::BoxAnswer::Yes)
        return false;
    disk_ = WriteProgramFile(fileName, file); // a failure keeps the text as it was, unsaved
    memo_.document()->setModified(false);
    if (Used) Used(fileName);
    return true;
}

bool ProgramFile::Save(QWidget* parent) {
    if (fileName_.isEmpty()) return SaveAs(parent);
    // The text comes from the memo, as file_ keeps only the encoding and the breaks.
    return Write(fileName_, {memo_.PlainText(), file_.encoding, file_.breaks});
}

bool ProgramFile::SaveAs(QWidget* parent) {
    const std::vector<TextEncoding> offered = Offered(file_.encoding);
    save_.Choices.clear();
    for (TextEncoding encoding : offered)
        save_.Choices << EncodingText(encoding);
    save_.Choice = static_cast<int>(std::find(offered.begin(), offered.end(), file_.encoding) -
                                    offered.begin());
    save_.OwnFile = fileName_;
    if (!save_.Execute(parent)) return false;
    const TextEncoding encoding =
        offered[static_cast<size_t>(std::clamp<int>(save_.Choice, 0, int(offered.size()) - 1))];
    if (!Write(save_.FileName, {memo_.PlainText(), encoding, file_.breaks})) return false;
    // Encoding and name change only after a successful write, so a refused or failed one leaves
    // the text tied to its old file. Write also needs the old fileName_ to tell whether the target
    // is the text's own.
    file_.encoding = encoding;
    SetFileName(save_.FileName);
    return true;
}

bool ProgramFile::MayDropText(QWidget* parent) {
    if (!memo_.document()->isModified()) return true;
    const vcl::BoxAnswer answer =
        vcl::ShowBox({vcl::BoxKind::Question, QStringLiteral("Сохранить изменения?"), false});
    switch (answer) {
    case vcl::BoxAnswer::No: return true;
    case vcl::BoxAnswer::Yes: {
        // Stays false if Save throws before returning, just as for a cancelled dialog, so the text
        // is not dropped.
        bool saved = false;
        vcl::Application->Guarded([&] { saved = Save(parent); });
        return saved;
    }
    default: return false;
    }
}

} // namespace app
