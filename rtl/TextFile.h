// Reading and writing whole files, for the runner and the window alike. A failure is an
// EInOutError that names the file and says why in Russian for the common causes.
#pragma once

#include <string>
#include <string_view>

#include "rtl/Exception.h"

namespace rtl {

enum class FileAction { Open, Read, Write };

// What went wrong with a file: the message "Не удалось <open|read|write> файл NAME: CAUSE".
class EFileError : public EInOutError {
public:
    EFileError(FileAction action, std::string path, std::string cause);
    FileAction Action;
    std::string Path;  // as given, UTF-8
    std::string Cause; // Russian for the common causes, the system's text for the rest
};

// The cause of a failure with the system's error number `error`.
std::string FileErrorCause(int error);

// What may be read: only regular files (the window), or pipes as well (the runner, which also
// takes its program from a shell's process substitution).
enum class FileKinds { RegularOnly, RegularOrPipe };

std::string ReadFileBytes(const std::string& path, FileKinds kinds = FileKinds::RegularOnly);

// Replaces the file's contents atomically: the bytes go to a new file beside it, which then
// takes its place, so a failed save leaves the old file whole. A link is followed, and an
// existing file's permissions are kept.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

} // namespace rtl
