// Times the editor on large texts: opening a file and one keystroke in it, with the window
// shown and painted, and the copy of the unsaved text, in the window's thread and beside it
// with keys typed meanwhile. Run under a display (Xvfb) or QT_QPA_PLATFORM=offscreen (the
// settings and the copies go to a folder of the bench's own):
//   ruscript-editor-bench [PERCENT]
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/window/Main.h"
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

// The median and the worst of `times`.
std::pair<double, double> MedianAndWorst(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

// The copy of the unsaved text: as before a run, in the window's thread (what every copy cost
// the typing when all were written there), and as after a pause in typing, on the copy's thread,
// with a key typed and painted at a time until it is on the disk.
void MeasureCopy(TForm1& form, double worstKey) {
    const int rounds = 7;
    std::vector<double> inThread, handOver, onDisk, keys;
    for (int round = 0; round < rounds; ++round) {
        QTest::keyClick(&form.Memo1, Qt::Key_X); // a change the copy does not hold
        inThread.push_back(Milliseconds([&] { form.Autosave().CopyNow(); }));
        QTest::keyClick(&form.Memo1, Qt::Key_X);
        Settle();
        QElapsedTimer clock;
        clock.start();
        form.Autosave().CopySoon();
        handOver.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        while (form.Autosave().Busy())
            keys.push_back(Milliseconds([&] { QTest::keyClick(&form.Memo1, Qt::Key_X); }));
        onDisk.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    const auto [inMedian, inWorst] = MedianAndWorst(inThread);
    const auto [handMedian, handWorst] = MedianAndWorst(handOver);
    const auto [diskMedian, diskWorst] = MedianAndWorst(onDisk);
    const double keyWorst = keys.empty() ? 0 : MedianAndWorst(keys).second;
    std::printf("%-28s copy (median/worst of %d): in the window's thread %.1f/%.1f ms; beside "
                "it: hand-over %.1f/%.1f ms, on the disk after %.1f/%.1f ms, %zu keys "
                "meanwhile, worst %.2f ms (%.2f ms without a copy)\n",
                "", rounds, inMedian, inWorst, handMedian, handWorst, diskMedian, diskWorst,
                keys.size(), keyWorst, worstKey);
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
    MeasureCopy(form, worst);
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
    std::string home =
        (std::filesystem::temp_directory_path() / "ruscript-editor-bench-XXXXXX").string();
    if (!mkdtemp(home.data())) return 1;
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    vcl::TApplication application;
    application.Initialize(argc, argv);
    const size_t scale = argc > 1 ? std::stoul(argv[1]) : 100; // percent of the sizes
    Measure("5 MB of short lines", Repeat("x = x + 1 // строка\r\n", (5 << 20) * scale / 100));
    Measure("1.2 MB in one line", Repeat("x = 1 ", 1200 * 1024 * scale / 100));
    Measure("1.2 MB without a break", std::string(1200 * 1024 * scale / 100, 'x'));
    std::filesystem::remove_all(home);
    return 0;
}
