/*
 * Keeps entries in a deque with a cursor, at_, that moves from 0 to entries_.size(); the end
 * position stands for the unfinished line held in typing_.
 */
#include "app/run/EntryHistory.h"

namespace app {

void EntryHistory::Add(const QString& entry) {
    if (entries_.empty() || entries_.back() != entry) entries_.push_back(entry);
    while (entries_.size() > kRemembered)
        entries_.pop_front();
    at_ = entries_.size();
    typing_.clear();
}

std::optional<QString> EntryHistory::Older(const QString& typing) {
    if (at_ == 0) return std::nullopt;
    // Saved only when leaving the typed line; on later steps `typing` may be a recalled entry.
    if (at_ == entries_.size()) typing_ = typing;
    return entries_[--at_];
}

std::optional<QString> EntryHistory::Newer() {
    if (at_ == entries_.size()) return std::nullopt;
    return ++at_ == entries_.size() ? typing_ : entries_[at_];
}

} // namespace app
