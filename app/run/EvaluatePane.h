// The pane "Вычислить" under the editor: a line where the learner types an expression or an
// assignment, and Enter evaluates it through the run harness (EvaluateEntryOn) against the
// variables of the place of the run shown: a pause, an earlier step, the run's end; none before
// any run. The answers stand above the line, as the variables panel writes values ("9071
// (целое)"), a fault in red with what it means, the check's warnings on the language's traps
// before them. An assignment changes only the pane's own copy of the variables, never the run
// or its recording, and says so; the copy is the place's again once another place is shown.
// The variables are taken from the recording when an entry needs them: stepping never waits
// for a copy of them.
// The evaluation runs on a thread of its own, with a run's bounds: the window never waits for
// it, and Esc stops it. Up and Down recall earlier entries.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/run/EntryHistory.h"
#include "app/run/VariablesModel.h"
#include "interpreter/TVar.h"

namespace app {

class RunController;
struct Theme;

class EvaluatePane : public QWidget {
    Q_OBJECT

public:
    // The longest entry taken: a longer paste is refused whole, never cut.
    static constexpr int kLongestEntry = 1 << 24;
    static constexpr size_t kLongestAnswer = 1000; // characters of a value shown
    static constexpr int kLongestRecalled = 10000; // a longer entry is not kept for Up
    static constexpr int kMostAnswerLines = 2000;  // then the oldest go
    static constexpr int kAnswerLinesShown = 5;

    explicit EvaluatePane(QWidget* parent);
    ~EvaluatePane() override; // an evaluation still going is stopped and waited for

    // The variables are those of the place of `run` shown.
    void Follow(const RunController& run);
    void SetTheme(const Theme& theme);

    // Enter: evaluates `entry` (the line's text, taken from it).
    void Evaluate(const QString& entry);
    bool Busy() const;
    void StopEvaluating(); // Esc

    QLineEdit& Entry() { return entry_; }
    // The answers as plain lines, and what the variables are ("Переменные шага 12").
    QStringList AnswerLines() const;
    QString Source() const { return source_.text(); }

signals:
    void Answered(); // an entry's answer is shown

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Work;
    enum class Kind { Entry, Value, Note, Warning, Fault };
    void AddLine(Kind kind, const QString& text);
    void Finish();
    // A new place: its variables, when `fromRun`, are the run's at the place it shows.
    void NewPlace(bool fromRun, const QString& source);
    void ShowSource();
    std::vector<ruscript::TVar> EntryVariables() const;
    void FitAnswers();
    QString NameOf(const rtl::AnsiString& key, const Spellings& entry) const;
    bool RecallKey(int key);

    QLabel source_;
    QPlainTextEdit answers_;
    QLabel prompt_;
    QLineEdit entry_;
    EntryHistory history_;
    const RunController* run_ = nullptr;
    bool fromRun_ = false;             // the place shown has the run's variables
    std::vector<ruscript::TVar> vars_; // the pane's own copy, once an assignment changed it
    std::shared_ptr<const Spellings> spellings_;
    QString sourceText_;
    bool changedHere_ = false; // an assignment here changed the copy
    uint64_t placeShown_ = 0;  // counts the places shown: an answer for an earlier one is kept
    std::unique_ptr<Work> work_;
    const Theme* theme_;
};

} // namespace app
