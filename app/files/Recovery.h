// Autosave and recovery. While the text has unsaved changes, a copy of it is written to the
// user's data folder kIdleMs after typing pauses, every kEveryMs and before each run,
// atomically, with its file's name, encoding and line breaks: the timers' copies on a thread of
// their own (the window only takes the text), the run's before it starts. The copy goes once
// the text has no unsaved changes (saved, or dropped) and when the window ends cleanly. Each
// window holds a lock file beside its copy, so a copy whose lock no live process holds is the
// text of a window that ended uncleanly (a crash, a power cut, a killed desktop): the next
// start offers it back. A copy that cannot be written (no lock, a full or read-only disk)
// leaves the previous one whole, and is tried again each time until one is written;
// meanwhile a note says so.
#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/files/ProgramFile.h"
#include "app/vcl/TMessageBox.h"

namespace vcl {
class TMemo;
}

namespace app {

// What a copy holds.
struct RecoveryCopy {
    QString fileName; // the text's file; empty for a new text
    FileText file;    // the text, its encoding and line breaks
    QDateTime saved;
    qint64 length = 0, found = 0; // bytes of text written, and found: fewer when cut short
};

// A copy's bytes, and the copy from them; nothing for bytes that are not a whole copy's
// header or a text that is not UTF-8, with `why` set.
QByteArray CopyBytes(const RecoveryCopy& copy);
std::optional<RecoveryCopy> ParseCopy(const QByteArray& bytes, QString& why);

// "Восстановить несохранённый текст?" with the copy's file and time, and how much of it is
// left when it was cut short.
QString RecoveryQuestion(const RecoveryCopy& copy);
// The question, with buttons that say what each does: Yes "Восстановить", No "Удалить копию"
// once the user has said so again (when not, the question comes back), Cancel "Решить позже"
// (and Esc).
vcl::BoxAnswer AskAboutCopy(const RecoveryCopy& copy);

// The folder of the copies: "recovery" in QStandardPaths::AppLocalDataLocation.
QString RecoveryFolder();

class Autosave : public QObject {
public:
    static constexpr int kIdleMs = 2000;
    static constexpr int kEveryMs = 30000;
    static constexpr qint64 kLargestCopy = qint64{64} << 20; // bytes of text, written or read

    Autosave(vcl::TMemo& memo, const ProgramFile& file);
    ~Autosave() override; // a clean end: the copy goes

    // Writes the copy if the text has unsaved changes that it does not hold yet: CopyNow
    // before it returns (after a copy on its way), CopySoon on the copy's thread.
    void CopyNow();
    void CopySoon();
    bool Busy() const { return job_ != nullptr; } // a copy is on its way
    // How often a copy is written while edits go on: kEveryMs, unless a test needs the pause
    // in typing alone.
    void CopyEvery(int milliseconds) { timer_.start(milliseconds); }
    QString CopyPath() const;
    QString LockPath() const;
    // Why the latest copy could not be written, in Russian; empty once one is written or none
    // is needed. Note is told each change of it.
    const QString& CurrentNote() const { return note_; }
    std::function<void(const QString& note)> Note;

private:
    struct Job;
    RecoveryCopy Take() const;               // the text as it stands, and its file's ways
    QString Write(const RecoveryCopy& copy); // why it failed; empty when written
    QString Lock();                          // the same for the lock file
    void Written(int changes, const QString& failure);
    void Finished(unsigned number);
    void Settle(); // waits for the copy on its way, and takes its outcome
    void SetNote(const QString& note);
    void Drop();

    vcl::TMemo& memo_;
    const ProgramFile& file_;
    QString id_;
    QTimer idle_, timer_;
    // Touched by the copy's thread while it writes, and by the window's only when none does.
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<Job> job_;      // the copy on its way
    unsigned jobs_ = 0;             // copies begun on the copy's thread
    bool again_ = false;            // asked for while one was on its way
    int changes_ = 0, copied_ = -1; // edits of the text, and how many of them the copy holds
    bool copyKept_ = false;         // a copy of this window's is on the disk
    QString note_;
};

// A copy left by a window that ended uncleanly, held by this window while it is offered.
class LeftCopy {
public:
    LeftCopy(QString path, std::unique_ptr<QLockFile> lock);
    const QString& Path() const { return path_; }
    // The copy; nothing when it cannot be read whole (too long, damaged, no regular file: a
    // link, a pipe or a device is not opened), with `why` set.
    std::optional<RecoveryCopy> Read(QString& why) const;
    void Remove();
    // Renamed, so that no start offers it again, and kept: its new name.
    QString SetAside();

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

// The copies that no live window holds, the latest first: every entry named as a copy, of
// whatever kind, for Read to refuse what is no regular file.
std::vector<std::unique_ptr<LeftCopy>> LeftCopies();

// Each copy left behind, the latest first, until one is taken back: "Восстановить" takes it
// into `file` as unsaved changes to its file (and `autosave` copies it for this window before
// the old copy goes), "Удалить копию" deletes it once the user says so again, "Решить позже"
// leaves it for the next start. A copy that cannot be read whole is kept under another name,
// and the user is told where.
void OfferRecovery(ProgramFile& file, Autosave& autosave);

} // namespace app
