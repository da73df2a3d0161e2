#include "app/files/Recovery.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QUrl>
#include <QUuid>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "app/look/RunTexts.h"
#include "app/vcl/TMemo.h"
#include "rtl/Stack.h"
#include "rtl/TextFile.h"

namespace app {
namespace {

const QByteArray kMagic = QByteArrayLiteral("RuScript: копия несохранённого текста");
const QString kCopySuffix = QStringLiteral(".copy"), kLockSuffix = QStringLiteral(".lock");

QString SizeText(qint64 bytes) {
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// The length of `bytes` without a UTF-8 sequence that its end cuts short.
qsizetype WholeUtf8(const QByteArray& bytes) {
    qsizetype start = bytes.size();
    for (int back = 0; back < 4 && start > 0; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[--start]);
        if ((byte & 0xC0) == 0x80) continue; // inside a sequence
        const int length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        return bytes.size() - start < length ? start : bytes.size();
    }
    return bytes.size();
}

// The document's raw text with its paragraph and line separators as LF, as the memo gives it.
QString LineBreaksOf(QString text) {
    return text.replace(QChar::ParagraphSeparator, QChar('\n'))
        .replace(QChar::LineSeparator, QChar('\n'));
}

// "prog.txt, копия от 24.12.2026 09:30".
QString CopyName(const RecoveryCopy& copy) {
    return QStringLiteral("%1, копия от %2")
        .arg(DisplayName(copy.fileName), copy.saved.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

std::optional<RecoveryCopy> ParseHeader(const QByteArray& header) {
    const QList<QByteArray> lines = header.split('\n');
    if (lines.isEmpty() || lines.first() != kMagic) return std::nullopt;
    RecoveryCopy copy;
    std::optional<rtl::TextEncoding> encoding;
    std::optional<LineBreak> breaks;
    bool length = false;
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype equals = line.indexOf('=');
        const QByteArray key = line.left(equals), value = line.mid(equals + 1);
        if (key == "file") copy.fileName = QUrl::fromPercentEncoding(value);
        if (key == "encoding") encoding = EncodingFromKey(QString::fromLatin1(value));
        if (key == "breaks") breaks = LineBreakFromKey(QString::fromLatin1(value));
        if (key == "saved")
            copy.saved = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
        if (key == "length") copy.length = value.toLongLong(&length);
    }
    if (!encoding || !breaks || !length || copy.length < 0) return std::nullopt;
    copy.file.encoding = *encoding;
    copy.file.breaks = *breaks;
    return copy;
}

} // namespace

QByteArray CopyBytes(const RecoveryCopy& copy) {
    const QByteArray text = copy.file.text.toUtf8();
    return kMagic + "\nfile=" + QUrl::toPercentEncoding(copy.fileName) +
           "\nencoding=" + EncodingKey(copy.file.encoding).toLatin1() +
           "\nbreaks=" + LineBreakKey(copy.file.breaks).toLatin1() +
           "\nsaved=" + copy.saved.toString(Qt::ISODate).toLatin1() +
           "\nlength=" + QByteArray::number(text.size()) + "\n\n" + text;
}

std::optional<RecoveryCopy> ParseCopy(const QByteArray& bytes, QString& why) {
    const qsizetype end = bytes.indexOf("\n\n");
    std::optional<RecoveryCopy> copy = end < 0 ? std::nullopt : ParseHeader(bytes.left(end));
    const QByteArray body = end < 0 ? QByteArray() : bytes.mid(end + 2);
    if (!copy || body.size() > copy->length) {
        why = QStringLiteral("это не копия RuScript или она повреждена");
        return std::nullopt;
    }
    copy->found = body.size();
    QStringDecoder utf8(QStringDecoder::Utf8);
    copy->file.text = utf8(QByteArrayView(body).first(WholeUtf8(body)));
    if (utf8.hasError()) {
        why = QStringLiteral("её текст не в UTF-8");
        return std::nullopt;
    }
    return copy;
}

QString RecoveryQuestion(const RecoveryCopy& copy) {
    QString text = QStringLiteral("Восстановить несохранённый текст?\n\n") + CopyName(copy);
    if (copy.found < copy.length)
        text += QStringLiteral("\nКопия неполная: в ней %1 из %2 байт.")
                    .arg(Grouped(static_cast<uint64_t>(copy.found)),
                         Grouped(static_cast<uint64_t>(copy.length)));
    return text;
}

vcl::BoxAnswer AskAboutCopy(const RecoveryCopy& copy) {
    const vcl::BoxRequest question{.kind = vcl::BoxKind::Question,
                                   .text = RecoveryQuestion(copy),
                                   .captions = {QStringLiteral("&Восстановить"),
                                                QStringLiteral("&Удалить копию"),
                                                QStringLiteral("Решить &позже")}};
    const vcl::BoxRequest sure{
        .kind = vcl::BoxKind::Question,
        .text =
            QStringLiteral("Удалить копию несохранённого текста? Её нельзя будет вернуть.\n\n") +
            CopyName(copy),
        .yesOrNo = true,
        .captions = {QStringLiteral("&Удалить"), QStringLiteral("&Не удалять")}};
    for (;;) {
        const vcl::BoxAnswer answer = vcl::ShowBox(question);
        if (answer != vcl::BoxAnswer::No || vcl::ShowBox(sure) == vcl::BoxAnswer::Yes)
            return answer;
    }
}

QString RecoveryFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/recovery");
}

// ---- this window's copy ----

// A copy written on a thread of its own: the text taken on the window's thread, its line
// breaks and bytes made and written on the copy's.
struct Autosave::Job {
    unsigned number = 0; // which of this window's copies
    RecoveryCopy copy;
    int changes = 0; // the edits it holds
    QString failure;
    std::unique_ptr<rtl::StackThread> thread;
};

Autosave::Autosave(vcl::TMemo& memo, const ProgramFile& file)
    : memo_(memo), file_(file), id_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    idle_.setSingleShot(true);
    idle_.setInterval(kIdleMs);
    connect(&idle_, &QTimer::timeout, this, &Autosave::CopySoon);
    timer_.setInterval(kEveryMs);
    connect(&timer_, &QTimer::timeout, this, &Autosave::CopySoon);
    timer_.start();
    connect(memo_.document(), &QTextDocument::contentsChanged, this, [this] {
        ++changes_;
        idle_.start(); // again from now: the copy waits for a pause in typing
    });
    connect(memo_.document(), &QTextDocument::modificationChanged, this, [this](bool modified) {
        if (!modified) Drop();
    });
}

Autosave::~Autosave() {
    Drop();
}

QString Autosave::CopyPath() const {
    return RecoveryFolder() + u'/' + id_ + kCopySuffix;
}

QString Autosave::LockPath() const {
    return RecoveryFolder() + u'/' + id_ + kLockSuffix;
}

// The document's own text, its paragraphs not yet ended by LF (LineBreaksOf does it, on the
// copy's thread for the timers' copies).
RecoveryCopy Autosave::Take() const {
    return {file_.FileName(),
            {memo_.document()->toRawText(), file_.Encoding(), file_.Breaks()},
            QDateTime::currentDateTime()};
}

void Autosave::CopyNow() {
    Settle();
    if (!memo_.document()->isModified()) return Drop();
    if (copied_ == changes_) return;
    RecoveryCopy copy = Take();
    copy.file.text = LineBreaksOf(std::move(copy.file.text));
    Written(changes_, Write(copy));
}

void Autosave::CopySoon() {
    if (!memo_.document()->isModified()) return Drop();
    if (job_) { // one at a time: the text is copied again once this one is written
        again_ = true;
        return;
    }
    if (copied_ == changes_) return;
    job_ = std::make_unique<Job>(Job{++jobs_, Take(), changes_, {}, nullptr});
    Job* job = job_.get();
    job->thread = std::make_unique<rtl::StackThread>(size_t{1} << 20, [this, job] {
        try {
            job->copy.file.text = LineBreaksOf(std::move(job->copy.file.text));
            job->failure = Write(job->copy);
        } catch (const std::bad_alloc&) {
            job->failure = QStringLiteral("недостаточно памяти");
        } catch (...) { // whatever it was, the next copy tries again
            job->failure = QStringLiteral("непредвиденная ошибка");
        }
        QMetaObject::invokeMethod(
            this, [this, number = job->number] { Finished(number); }, Qt::QueuedConnection);
    });
}

void Autosave::Finished(unsigned number) {
    if (!job_ || job_->number != number) return; // taken by a copy or a drop that waited for it
    Settle();
    if (std::exchange(again_, false)) CopySoon();
}

void Autosave::Settle() {
    if (!job_) return;
    const std::unique_ptr<Job> job = std::move(job_);
    job->thread->Join();
    Written(job->changes, job->failure);
}

void Autosave::Written(int changes, const QString& failure) {
    if (failure.isEmpty()) {
        copied_ = changes;
        copyKept_ = true;
        return SetNote({});
    }
    SetNote(QStringLiteral("Копия несохранённого текста не записана: ") + failure +
            (copyKept_ ? QStringLiteral("; прежняя копия цела") : QString()));
}

// The copy takes the place of the previous one only once it is whole on the disk: written,
// synced and renamed, each step checked.
QString Autosave::Write(const RecoveryCopy& copy) {
    if (copy.file.text.size() > kLargestCopy / 3) // at most three UTF-8 bytes a unit
        return QStringLiteral("текст длиннее %1").arg(SizeText(kLargestCopy / 3));
    std::error_code made;
    std::filesystem::create_directories(RecoveryFolder().toStdString(), made);
    if (made == std::errc::file_exists || made == std::errc::not_a_directory)
        return RecoveryFolder() + QStringLiteral(" — это не папка");
    if (made) return QString::fromStdString(rtl::FileErrorCause(made.value()));
    if (QString failure = Lock(); !failure.isEmpty()) return failure;
    const QByteArray bytes = CopyBytes(copy);
    try {
        rtl::WriteFileAtomically(CopyPath().toStdString(),
                                 {bytes.constData(), size_t(bytes.size())});
    } catch (const rtl::EFileError& e) {
        return QString::fromStdString(e.Cause);
    }
    return {};
}

// The lock goes before the copy exists, so that no other window ever takes the copy; one that
// could not be made is tried again with the next copy.
QString Autosave::Lock() {
    if (lock_) return {};
    auto lock = std::make_unique<QLockFile>(LockPath());
    lock->setStaleLockTime(0); // held for as long as this window lives
    if (lock->tryLock(0)) {
        lock_ = std::move(lock);
        return {};
    }
    const QString why = QStringLiteral("файл блокировки не создан");
    if (::access(QFile::encodeName(RecoveryFolder()).constData(), W_OK) != 0)
        return why + QStringLiteral(": ") + QString::fromStdString(rtl::FileErrorCause(errno));
    if (lock->error() == QLockFile::PermissionError)
        return why + QStringLiteral(": нет прав доступа");
    return why;
}

void Autosave::SetNote(const QString& note) {
    if (note == note_) return;
    note_ = note;
    if (Note) Note(note_);
}

void Autosave::Drop() {
    Settle();
    again_ = false;
    copied_ = -1;
    QFile::remove(CopyPath());
    copyKept_ = false;
    if (lock_) lock_->unlock(); // and its file goes
    lock_.reset();
    SetNote({}); // no copy is needed
}

// ---- copies left behind ----

LeftCopy::LeftCopy(QString path, std::unique_ptr<QLockFile> lock)
    : path_(std::move(path)), lock_(std::move(lock)) {}

// Opened without following a link and without waiting for a pipe's writer, and read only
// when it is a regular file: a link to /dev/zero or to a pipe is no copy.
std::optional<RecoveryCopy> LeftCopy::Read(QString& why) const {
    const int fd = ::open(QFile::encodeName(path_).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ELOOP ? QStringLiteral("это ссылка, а не файл")
                             : QString::fromStdString(rtl::FileErrorCause(errno));
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        why = QStringLiteral("её нельзя прочитать");
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = QStringLiteral("это не обычный файл");
        return std::nullopt;
    }
    const qint64 largest = Autosave::kLargestCopy + 4096; // its text, and a header
    const QByteArray bytes = info.st_size > largest ? QByteArray() : file.read(largest + 1);
    if (info.st_size > largest || bytes.size() > largest) {
        why = QStringLiteral("она слишком велика (%1)")
                  .arg(SizeText(std::max<qint64>(info.st_size, bytes.size())));
        return std::nullopt;
    }
    return ParseCopy(bytes, why);
}

void LeftCopy::Remove() {
    QFile::remove(path_);
    lock_->unlock();
}

QString LeftCopy::SetAside() {
    const QString kept = path_ + QStringLiteral(".damaged");
    QFile::remove(kept);
    QFile::rename(path_, kept);
    lock_->unlock();
    return kept;
}

std::vector<std::unique_ptr<LeftCopy>> LeftCopies() {
    std::vector<std::unique_ptr<LeftCopy>> left;
    const QDir folder(RecoveryFolder());
    const QDir::Filters kinds = QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo& copy : folder.entryInfoList({u'*' + kCopySuffix}, kinds, QDir::Time)) {
        auto lock =
            std::make_unique<QLockFile>(folder.filePath(copy.completeBaseName() + kLockSuffix));
        lock->setStaleLockTime(0); // only a lock whose process is gone is taken over
        if (lock->tryLock(0))
            left.push_back(std::make_unique<LeftCopy>(copy.filePath(), std::move(lock)));
    }
    return left;
}

void OfferRecovery(ProgramFile& file, Autosave& autosave) {
    for (const auto& left : LeftCopies()) {
        QString why;
        const std::optional<RecoveryCopy> copy = left->Read(why);
        if (!copy) {
            const QString kept = left->SetAside();
            vcl::ShowBox({vcl::BoxKind::Error,
                          QStringLiteral("Копию несохранённого текста нельзя восстановить: %1. "
                                         "Она оставлена в файле %2.")
                              .arg(why, kept),
                          false});
            continue;
        }
        switch (AskAboutCopy(*copy)) {
        case vcl::BoxAnswer::Yes:
            file.Adopt(copy->fileName, copy->file);
            autosave.CopyNow(); // this window's copy first, then the old one goes
            left->Remove();
            return;
        case vcl::BoxAnswer::No: left->Remove(); continue;
        default: return;
        }
    }
}

} // namespace app
