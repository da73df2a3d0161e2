// Folding of the editor's text: a region (a branch of an ЕСЛИ, a loop's body, a run of comment
// lines) folds to its head line, its other lines hidden from view. Only the view changes: the
// text, its undo history, what is saved and printed stay as they are. A region is folded while
// the line after its head is hidden, so an edit that moves lines keeps each fold with its lines;
// a hidden line that no folded region holds any more (its head edited away) is shown again.
// The cursor never stays on a hidden line: wherever it goes (a pause, a fault, a search's match,
// a breakpoint's hit all put it on their statement) the regions around it unfold.
#pragma once

#include <QObject>
#include <QTimer>
#include <vector>

#include "app/editor/TextReading.h"

class QPlainTextEdit;
class QTextBlock;

namespace app {

class Folds : public QObject {
public:
    explicit Folds(QPlainTextEdit& memo);

    static constexpr int kMostText = 2'000'000; // characters; a longer text does not fold
    static constexpr int kQuickText = 100'000;  // characters; a longer one is read after a pause

    // The regions of the text as it is (of a moment ago, for a long text).
    const std::vector<FoldRegion>& Regions();
    // The region whose head is `line`, if any.
    const FoldRegion* HeadedAt(int line);
    bool IsFolded(const FoldRegion& region) const;
    bool IsFolded(int head);
    bool AnyFolded() const { return hidden_ > 0; }

    void Fold(const FoldRegion& region);
    void Unfold(const FoldRegion& region);
    // Folds or unfolds the region headed at `line`; false where none is.
    bool Toggle(int line);
    // The innermost region around the cursor's line (or headed at it) folds; the cursor goes to
    // its head. Unfold: the region folded at the cursor's line, or each one around it.
    void FoldAtCursor();
    void UnfoldAtCursor();
    // Every folded region that hides `line` unfolds.
    void Reveal(int line);
    // The text is replaced whole: nothing is folded any more.
    void Forget();

private:
    void SetShown(int first, int last, bool shown);
    void Relayout(const QTextBlock& first, const QTextBlock& last);
    void Edited();
    void Reconcile();
    void CursorMoved();

    QPlainTextEdit& memo_;
    std::vector<FoldRegion> regions_;
    int revision_ = -1; // of the text the regions were read from
    int hidden_ = 0;    // lines hidden
    QTimer later_;      // reads a long text's regions after a pause
};

} // namespace app
