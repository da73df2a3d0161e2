#include "interpreter/LineIndex.h"

#include <algorithm>

namespace ruscript {

LineIndex::LineIndex(std::string_view text) {
    Reach(text, static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX)));
}

void LineIndex::Reach(std::string_view text, int32_t position) {
    // Of(position) counts the pairs that begin at a 0-based index below `position`: they lie
    // in the text's first position + 1 bytes. One that begins on the last of those bytes is
    // left for a later search, which starts there.
    const size_t limit =
        std::min<size_t>(static_cast<size_t>(std::max(position, 0)) + 1, text.size());
    if (limit <= searched_ + 1) return;
    const std::string_view head = text.substr(0, limit);
    for (size_t at = head.find("\r\n", searched_); at != std::string_view::npos;
         at = head.find("\r\n", at + 2))
        breaks_.push_back(static_cast<int32_t>(at) + 1);
    searched_ = limit - 1;
}

int32_t LineIndex::Of(int32_t position) const {
    return 1 + static_cast<int32_t>(std::upper_bound(breaks_.begin(), breaks_.end(), position) -
                                    breaks_.begin());
}

int32_t LineIndex::OfNear(int32_t position, int32_t hint) const {
    // Line L holds the positions with exactly L - 1 breaks at or before them.
    auto holds = [&](int32_t line) {
        const size_t before = static_cast<size_t>(line - 1);
        return before <= breaks_.size() && (before == 0 || breaks_[before - 1] <= position) &&
               (before == breaks_.size() || position < breaks_[before]);
    };
    if (hint >= 1 && holds(hint)) return hint;
    if (hint >= 0 && holds(hint + 1)) return hint + 1;
    return Of(position);
}

} // namespace ruscript
