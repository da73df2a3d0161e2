// How often each line ran, beside the editor's line numbers while the command that shows them
// is checked (kept between starts): the counts of the recording as it is lent, gone when the
// recording is dropped.
#pragma once

#include <QObject>

class QAction;

namespace app {

class CodeEditor;
class RunController;

class LineCounts : public QObject {
public:
    LineCounts(const RunController& run, CodeEditor& editor, QAction& shown);

private:
    void Show();

    const RunController& run_;
    CodeEditor& editor_;
    QAction& shown_;
};

} // namespace app
