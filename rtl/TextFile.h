// Reading and writing whole files, for the runner and the window alike. A failure is an
// EInOutError that names the file and says why in Russian.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

#include "rtl/Exception.h"

namespace rtl {

// The longest program text, in bytes: positions are 32-bit, one past the end included. A file
// is read no further than this.
inline constexpr size_t kMaxProgramBytes = 2'147'483'646;

enum class FileAction { Open, Read, Write };

// What went wrong with a file: the message "Не удалось <open|read|write> файл NAME: CAUSE".
class EFileError : public EInOutError {
public:
    EFileError(FileAction action, std::string path, std::string cause);
    FileAction Action;
    std::string Path;  // as given, UTF-8
    std::string Cause; // in Russian (SystemError.h)
};

// A file longer than kMaxProgramBytes; reading stopped as soon as it passed the bound.
class ETextTooLong : public EFileError {
public:
    explicit ETextTooLong(std::string path);
};

// A read ended by its stop flag (a time limit, a signal) before the end of the file.
class EReadStopped : public EFileError {
public:
    explicit EReadStopped(std::string path);
};

// The cause of a failure with the system's error number `error`.
std::string FileErrorCause(int error);

// What may be read: only regular files (the window), or pipes as well (the runner, which also
// takes its program from a shell's process substitution or a named pipe).
enum class FileKinds { RegularOnly, RegularOrPipe };

// The whole file, at most kMaxProgramBytes of it. A pipe is read to its end, however late its
// writer comes. `stop`, when given, ends the read as soon as it turns true, also while a pipe
// waits for its writer. Throws EFileError (ETextTooLong, EReadStopped among them); a folder,
// a socket or a device is refused.
std::string ReadFileBytes(const std::string& path, FileKinds kinds = FileKinds::RegularOnly,
                          const std::atomic<bool>* stop = nullptr);

// The same from a descriptor that is already open, such as standard input, whatever it is
// (a terminal, a pipe, a file, a device); `name` names it in errors.
std::string ReadDescriptorBytes(int fd, const std::string& name,
                                const std::atomic<bool>* stop = nullptr);

// Saves the bytes as the file's contents, respecting the file. A link is followed, a dangling
// one included (its target is created). A file the user may not write is refused ("нет прав
// на запись"). Usually the bytes go to a new file beside it, which then takes its place with
// the old permissions, owner and group, so that a failed save leaves the old file whole. A
// file with other hard links, or whose owner or group the new file could not take, is written
// in place instead: its old content is first copied to a file beside it, and a failed write
// is undone. The folder is synced after a rename.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

} // namespace rtl
