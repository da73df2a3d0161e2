// What a fault means, in one sentence: the one that the language help gives under the fault's
// entry (app/help/language.txt, built into the grader), its markup taken away.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace grade {

// The help's text, as built in.
std::string_view LanguageHelp();

// The sentence of the fault with this interpreter code or run-time error number (the latter
// first); empty when the help has none.
std::string FaultSentence(std::optional<int> code, std::optional<int> runtimeError,
                          std::string_view help = LanguageHelp());

} // namespace grade
