// What every submission must produce, from the expected output as text: the lines that
// ruscript-run prints (the messages, then "Результат = " and the result, then with --vars the
// variables as NAME = VALUE). The last line that is "Результат =" or begins with "Результат = "
// is the result line (an editor may have taken the blank after an empty result away); without
// one only the messages are compared. Empty lines at the end of the text are no messages (an
// editor adds them): an empty last message is expected only before a result line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/grade/Compare.h"
#include "cli/grade/Options.h"

namespace grade {

// The text's lines (decoded as the runner decodes programs: UTF-8, UTF-16 with its mark, or
// CP1251; CR LF, CR and LF each end one), with every variable line in Expected::vars. Throws
// rtl::EEncodingError for a text that cannot be read (UTF-32, UTF-16 without its mark).
Expected ParseExpected(std::string_view bytes);

// A variable's name as the runner shows it: in capitals (Latin and Cyrillic letters).
std::string ShownName(std::string_view utf8);

// Keeps in `expected.vars` only those that the options ask to compare: none without --vars,
// those named (in their order), or all but РЕЗУЛЬТАТ, whose value the result line gives.
// What is wrong when a named one is not there.
std::optional<std::string> ChooseVars(Expected& expected, const Options& options);

} // namespace grade
