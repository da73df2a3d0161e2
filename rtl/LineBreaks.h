// Program texts keep CR LF line breaks; loading turns every CR LF, lone CR and lone LF into one.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

std::string NormalizeLineBreaks(std::string_view text);

} // namespace rtl
