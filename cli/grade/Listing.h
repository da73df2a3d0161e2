// A work's listing, a text a teacher can hand back: the verdict, score, steps and time; the
// program with its lines numbered; each expected and got line side by side, marked = or ≠;
// the fault with its line and what it means (FaultHelp.h). Every text of the work is shown as
// Shown.h shows it; a program longer than kProgramMost bytes and items past ItemLog::kMost are
// left out, and said to be.
#pragma once

#include <string>
#include <string_view>

#include "cli/grade/Grade.h"

namespace grade {

constexpr size_t kProgramMost = size_t{1} << 16;

// `program` is the file's first bytes (at most kProgramMost); `cut`: the file goes on.
std::string ListingText(const Grade& grade, std::string_view program, bool cut);

// Where the listing of `file` goes in `folder`: the file's path below it (leading "/" and ".."
// dropped), its extension ".txt" made ".listing.txt".
std::string ListingPath(const std::string& folder, const std::string& file);

} // namespace grade
