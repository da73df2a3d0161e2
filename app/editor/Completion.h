// Words offered as the learner types: Ctrl+Space, or a pause after two letters of a word, shows
// a list under the cursor of what the word may become: the names the text assigns (as first
// written), the keywords and ЦЕЛ( and АБС(, each with a one-line hint. Up and Down choose, Enter
// or Tab takes one (one undo step), Escape or a key that ends the word closes the list. Never
// inside a string or a comment, nor while the text cannot be edited.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>

class QKeyEvent;
class QTreeWidget;
class QTreeWidgetItem;

namespace app {

class CodeEditor;

class Completion : public QObject {
public:
    // Takes the memo's key hooks, handing on what it does not take to those set before it.
    explicit Completion(CodeEditor& memo);
    ~Completion() override;

    static constexpr int kPauseMs = 500;
    static constexpr int kLetters = 2;          // of a word, for the list to come by itself
    static constexpr int kMostText = 1'000'000; // characters; past them no names are offered

    // Shows the list for the word before the cursor now (Ctrl+Space), even an empty one.
    void Offer();
    bool Shown() const;
    // A pause in typing is awaited: when it comes, the list may show.
    bool Waiting() const { return pause_.isActive(); }
    // The words on the list, in its order, and the one chosen.
    QStringList Offered() const;
    QString Chosen() const;
    QTreeWidget& List() const { return *list_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Word {
        QString text, hint;
    };
    bool BeforeKey(QKeyEvent* event);
    void AfterKey(QKeyEvent* event);
    void Paused();
    bool Show(bool asked);
    void Hide();
    void Take(QTreeWidgetItem* item);
    void Move(int rows);
    void Place();
    // Where the word before the cursor starts (an index of the editor's text), or -1 where no
    // word may be completed (a string, a comment, a number).
    int WordStart() const;
    QStringList Names(int wordStart);

    CodeEditor& memo_;
    std::unique_ptr<QTreeWidget> list_;
    QTimer pause_;
    QStringList names_;
    int namesRevision_ = -1;
    int namesSkip_ = -1;
    int shownStart_ = -1; // the start of the word the list is for
};

} // namespace app
