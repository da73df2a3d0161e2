// The panel "Вывод" under the editor: what each run said, in order. A separator with the run's
// time, each "СООБЩИТЬ" as one line with its statement's line number beside it, the fault in
// red as "Строка N: text" with what it means under it, the result as the last line. The text can be
// selected and copied; a click on a line with a number puts the editor's cursor on that statement,
// or, for the latest run's lines, goes to the step that printed it; while an earlier step of that
// run is shown, the lines printed after it are greyed out. It keeps the last kMostLines lines and
// says how many earlier ones it dropped. It shows the lines in batches, a few milliseconds' work
// each: a program that prints without end waits for them (the run controller lets it get only so
// far ahead), so neither the memory nor the window is held up.
#pragma once

#include <QDateTime>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/look/ElidedLabel.h"
#include "rtl/AnsiString.h"

namespace app {

class RunController;
struct Theme;

class OutputPanel : public QWidget {
public:
    static constexpr int kMostLines = 10000;
    static constexpr size_t kLongestLine = 1000; // characters of one line shown
    static constexpr int kBatchMs = 40;          // lines wait this long to be shown together,
    static constexpr size_t kBatchLines = 256;   // or until there are this many

    explicit OutputPanel(QWidget* parent);
    ~OutputPanel() override;
    // The panel shows what `run` tells: each run's lines, greyed after the step shown.
    void Follow(const RunController& run);

    void StartRun(const QDateTime& at);
    void AddMessage(const rtl::AnsiString& text, int32_t position, int32_t line);
    // The fault in red, and under it, when there is one, what it means in a sentence.
    void AddFault(const QString& text, int32_t position, int32_t line,
                  const QString& explanation = {});
    // Where the user stopped the run: a plain line, which goes to the run's end as the fault's.
    void AddStop(const QString& text, int32_t position, int32_t line);
    void AddResult(const QString& text);

    // Shows the lines that wait (they show by themselves a moment after they come).
    void Flush();
    // The lines shown, as text; the line number beside one (0: none); how many earlier lines
    // were dropped.
    QStringList Lines();
    int32_t LineNumberAt(int row);
    int64_t Dropped();
    QPlainTextEdit& View();
    // The lines' background and colours: the separators and the fault of the lines shown
    // take the new ones too.
    void SetTheme(const Theme& theme);
    // A line with a number was clicked: the position of its statement in the run's text.
    std::function<void(int32_t position)> LineClicked;
    // A line of the latest run was clicked: the index of its message in the run (0 is the
    // first), or none for its fault. True: it was taken (LineClicked is not told).
    std::function<bool(std::optional<uint64_t> message)> RunLineClicked;

    // The latest run's lines after its first `messages` messages are greyed out, its fault
    // and result too; none: every line as it came.
    void ShowUpTo(std::optional<uint64_t> messages);
    bool Greyed(int row); // the line is greyed out

private:
    class TextView;
    // A note: a fault's meaning.
    enum class Kind { Separator, Message, Fault, Stop, Note, Result };
    struct Line {
        Kind kind;
        QString text;
        int32_t position = 0, line = 0; // 0: no statement
        int64_t message = -1;           // a message's index in its run
    };
    void Add(Line line);
    void Clear();
    void Grey(int firstBlock, int lastBlock, bool grey);
    int MessageBlock(uint64_t message) const; // its block, -1 when it was dropped
    void ShowDropped();
    int64_t Shown() const;

    QLabel title_;
    ElidedLabel dropped_;
    std::unique_ptr<TextView> view_;
    std::vector<Line> waiting_;
    int64_t added_ = 0; // lines ever added (since the panel was last cleared)
    uint64_t run_ = 0;  // the latest run, counted from 1
    uint64_t runMessages_ = 0;
    int runTail_ = 0; // its lines after its messages: the fault, the result
    std::optional<uint64_t> upTo_;
    bool tailGreyed_ = false;
    QTimer batch_;
    const Theme* theme_; // one of the two sets, which live as long as the program
};

} // namespace app
