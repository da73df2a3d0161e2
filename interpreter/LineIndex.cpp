#include "interpreter/LineIndex.h"

#include <algorithm>

namespace ruscript {

LineIndex::LineIndex(std::string_view text) {
    for (size_t at = text.find("\r\n"); at != std::string_view::npos;
         at = text.find("\r\n", at + 2))
        breaks_.push_back(static_cast<int32_t>(at) + 1);
}

int32_t LineIndex::Of(int32_t position) const {
    return 1 + static_cast<int32_t>(std::upper_bound(breaks_.begin(), breaks_.end(), position) -
                                    breaks_.begin());
}

} // namespace ruscript
