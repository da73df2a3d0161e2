// Times the editor on large texts: opening a file and one keystroke in it, with the window
// shown and painted. Run under a display (Xvfb) or QT_QPA_PLATFORM=offscreen:
//   ruscript-editor-bench
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Main.h"
#include "interpreter/Run.h"

namespace {

// Processes events until nothing is left to do, so that layout and painting are counted.
void Settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents();
    }
}

double Milliseconds(const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    Settle();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void Measure(const char* name, const std::string& bytes) {
    const auto path = std::filesystem::temp_directory_path() / "ruscript-editor-bench.txt";
    std::ofstream(path, std::ios::binary) << bytes;
    TForm1 form;
    form.show();
    Settle();
    vcl::SetDialogPresenter(
        [&](vcl::DialogMode, const QString&) { return QString::fromStdString(path.string()); });
    const double open = Milliseconds([&] { form.btnOpenClick(&form.btnOpen); });
    form.Memo1.moveCursor(QTextCursor::End);
    double worst = 0, total = 0;
    const int keys = 20;
    for (int k = 0; k < keys; ++k) {
        const double key = Milliseconds([&] { QTest::keyClick(&form.Memo1, Qt::Key_X); });
        worst = std::max(worst, key);
        total += key;
    }
    // The check after a pause in typing: what the window's thread spends to hand the text
    // over, and how long until the marks are there (the check itself runs on its own thread).
    QElapsedTimer clock;
    clock.start();
    form.Checking().CheckNow();
    const double handOver = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    while (form.Checking().Busy())
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    const double marks = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    std::printf("%-28s %9.1f KB  open %8.1f ms  keystroke mean %7.2f ms, worst %7.2f ms  "
                "check: hand-over %.1f ms, marks after %.1f ms\n",
                name, bytes.size() / 1024.0, open, total / keys, worst, handOver, marks);
    std::fflush(stdout);
    std::filesystem::remove(path);
    form.Memo1.document()->setModified(false);
}

std::string Repeat(const std::string& piece, size_t bytes) {
    std::string out;
    while (out.size() < bytes)
        out += piece;
    return out;
}

} // namespace

int main(int argc, char** argv) {
    vcl::TApplication application;
    application.Initialize(argc, argv);
    const size_t scale = argc > 1 ? std::stoul(argv[1]) : 100; // percent of the sizes
    Measure("5 MB of short lines", Repeat("x = x + 1 // строка\r\n", (5 << 20) * scale / 100));
    Measure("1.2 MB in one line", Repeat("x = 1 ", 1200 * 1024 * scale / 100));
    Measure("1.2 MB without a break", std::string(1200 * 1024 * scale / 100, 'x'));
    return 0;
}
