/*
 * Hides and shows runs of lines in a plain text editor. Whether a region is folded is kept in the
 * visibility of the text blocks themselves, while regions_ is just a cache of what can fold, tied
 * to the document's revision. Folding and unfolding go through SetShown, which also keeps the
 * count in hidden_. Edits queue Reconcile, which shows lines that no folded region covers, and
 * cursor moves open whatever hides either end of the selection. Region lines count from 1, Qt's
 * block numbers from 0.
 */
#include "app/editor/Folds.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <algorithm>

namespace app {

Folds::Folds(QPlainTextEdit& memo) : memo_(memo) {
    later_.setSingleShot(true);
    later_.setInterval(300);
    connect(&later_, &QTimer::timeout, this, [this] {
        // Clearing the revision makes Regions read a long text now instead of starting the timer
        // again.
        revision_ = -1;
        Regions();
        memo_.update();
    });
    connect(memo_.document(), &QTextDocument::contentsChanged, this, &Folds::Edited);
    connect(&memo_, &QPlainTextEdit::cursorPositionChanged, this, &Folds::CursorMoved);
}

// The reference is to the cache, which a later call may refill. A text of 150,000 characters gets
// its old regions back after an edit, and each such call restarts the 300 ms wait; a negative
// revision_ forces the reading at once.
const std::vector<FoldRegion>& Folds::Regions() {
    const QTextDocument& document = *memo_.document();
    if (revision_ == document.revision()) return regions_;
    if (document.characterCount() > kMostText) {
        regions_.clear();
    } else if (document.characterCount() <= kQuickText || revision_ < 0) {
        regions_ = FoldRegions(CheckBytes(document.toPlainText()));
    } else {
        later_.start(); // until then, those of a moment ago
        return regions_;
    }
    revision_ = document.revision();
    return regions_;
}

const FoldRegion* Folds::HeadedAt(int line) {
    const auto& regions = Regions();
    // The binary search needs the regions sorted by head. The pointer returned is good until the
    // regions are read again.
    const auto found = std::lower_bound(regions.begin(), regions.end(), line,
                                        [](const FoldRegion& r, int l) { return r.head < l; });
    return found != regions.end() && found->head == line ? &*found : nullptr;
}

bool Folds::IsFolded(const FoldRegion& region) const {
    const QTextBlock next = memo_.document()->findBlockByNumber(region.head);
    return next.isValid() && !next.isVisible();
}

bool Folds::IsFolded(int head) {
    const FoldRegion* region = HeadedAt(head);
    return region && IsFolded(*region);
}

void Folds::Fold(const FoldRegion& region) {
    SetShown(region.head + 1, region.last, false);
}

// Shows all lines below the head, so folds nested in the region open as well.
void Folds::Unfold(const FoldRegion& region) {
    SetShown(region.head + 1, region.last, true);
}

bool Folds::Toggle(int line) {
    const FoldRegion* region = HeadedAt(line);
    if (!region) return false;
    // A copy, because setTextCursor below sets off CursorMoved, which may read the regions anew
    // and leave the pointer dangling.
    const FoldRegion taken = *region;
    if (IsFolded(taken)) {
        Unfold(taken);
        return true;
    }
    const int cursorLine = memo_.textCursor().blockNumber() + 1;
    if (cursorLine > taken.head && cursorLine <= taken.last) { // the cursor stays in sight
        // A new cursor has no selection, so no anchor stays behind in the lines about to be
        // hidden.
        QTextCursor cursor(memo_.document()->findBlockByNumber(taken.head - 1));
        cursor.movePosition(QTextCursor::EndOfBlock);
        memo_.setTextCursor(cursor);
    }
    Fold(taken);
    return true;
}

void Folds::FoldAtCursor() {
    const int line = memo_.textCursor().blockNumber() + 1;
    const FoldRegion* inner = nullptr;
    for (const FoldRegion& region : Regions())
        if (region.head <= line && line <= region.last && !IsFolded(region) &&
            (!inner || region.last - region.head < inner->last - inner->head))
            inner = &region;
    if (inner) Toggle(inner->head);
}

void Folds::UnfoldAtCursor() {
    const int line = memo_.textCursor().blockNumber() + 1;
    if (const FoldRegion* region = HeadedAt(line); region && IsFolded(*region)) Unfold(*region);
}

void Folds::Reveal(int line) {
    if (!AnyFolded()) return;
    // Goes over a copy, so that reading the regions again cannot upset the loop. A region's head
    // is not hidden by the region itself, hence the strict comparison.
    for (const FoldRegion& region : std::vector<FoldRegion>(Regions()))
        if (region.head < line && line <= region.last && IsFolded(region)) Unfold(region);
}

// Resets the bookkeeping but shows no lines, so it belongs with a replacement of the whole text.
void Folds::Forget() {
    hidden_ = 0;
    revision_ = -1;
    regions_.clear();
}

// Lines `first` to `last` (1-based) shown or hidden, and laid out again.
void Folds::SetShown(int first, int last, bool shown) {
    QTextDocument& document = *memo_.document();
    const QTextBlock from = document.findBlockByNumber(first - 1);
    QTextBlock to = document.findBlockByNumber(last - 1);
    if (!from.isValid()) return;
    // Regions may be older than the text, so an end past the last line is cut back. `first` must
    // not lie after `last`: the loop ends only on meeting `to`.
    if (!to.isValid()) to = document.lastBlock();
    for (QTextBlock block = from;; block = block.next()) {
        // Lines already in the wanted state are passed over, so overlapping folds do not count a
        // line twice.
        if (block.isVisible() != shown) {
            hidden_ += shown ? -1 : 1;
            block.setVisible(shown);
            // A hidden line takes up no rows. A shown one gets at least 1, since its layout may
            // hold no lines yet.
            block.setLineCount(shown ? std::max(1, block.layout()->lineCount()) : 0);
        }
        if (block == to) break;
    }
    Relayout(from, to);
}

// The layout takes the lines' new heights; the text and its history are untouched.
void Folds::Relayout(const QTextBlock& first, const QTextBlock& last) {
    memo_.document()->markContentsDirty(first.position(),
                                        last.position() + last.length() - first.position());
    memo_.viewport()->update();
    memo_.update();
}

// After an edit, once Qt is done with it: each hidden line is one a folded region holds.
void Folds::Edited() {
    if (AnyFolded()) QMetaObject::invokeMethod(this, &Folds::Reconcile, Qt::QueuedConnection);
}

void Folds::Reconcile() {
    if (!AnyFolded()) return;
    revision_ = -1; // read now, whatever the text's length
    const QTextDocument& document = *memo_.document();
    // Indexed by the 1-based line, so slot 0 goes unused.
    std::vector<char> keep(static_cast<size_t>(document.blockCount()) + 2);
    for (const FoldRegion& region : Regions())
        if (IsFolded(region))
            for (int line = region.head + 1; line <= region.last && line <= document.blockCount();
                 ++line)
                keep[static_cast<size_t>(line)] = 1;
    int line = 1;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next(), ++line)
        if (!block.isVisible() && !keep[static_cast<size_t>(line)]) SetShown(line, line, true);
    CursorMoved();
}

void Folds::CursorMoved() {
    if (!AnyFolded()) return;
    const QTextCursor cursor = memo_.textCursor();
    // The anchor is checked too, so that a selection does not begin or end out of sight.
    for (int position : {cursor.anchor(), cursor.position()}) {
        const QTextBlock block = memo_.document()->findBlock(position);
        if (block.isVisible()) continue;
        Reveal(block.blockNumber() + 1);
        if (block.isVisible()) continue;
        // No region hides it any more (the text changed): its run of hidden lines shows.
        QTextBlock first = block, last = block;
        while (first.previous().isValid() && !first.previous().isVisible())
            first = first.previous();
        while (last.next().isValid() && !last.next().isVisible())
            last = last.next();
        SetShown(first.blockNumber() + 1, last.blockNumber() + 1, true);
    }
}

} // namespace app
