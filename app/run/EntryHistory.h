// The entries typed into a line, to be recalled with Up and Down as a shell recalls them: the
// last kRemembered, the newest last, a repeat of the newest kept once. Going up from the line
// being typed keeps it, and going down past the newest gives it back.
#pragma once

#include <QString>
#include <deque>
#include <optional>

namespace app {

class EntryHistory {
public:
    static constexpr size_t kRemembered = 100;

    void Add(const QString& entry); // an entry taken; going through starts again from the end
    // The entry before or after the one recalled, starting from `typing` (the line as it stands
    // when going through begins); none past the oldest, `typing` again past the newest.
    std::optional<QString> Older(const QString& typing);
    std::optional<QString> Newer();
    size_t Size() const { return entries_.size(); }

private:
    std::deque<QString> entries_;
    size_t at_ = 0; // the entry recalled; entries_.size(): none, the typed line
    QString typing_;
};

} // namespace app
