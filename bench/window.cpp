// Times what the window adds to a run. Run under a display (Xvfb) or QT_QPA_PLATFORM=offscreen:
//   ruscript-window-bench [ROUNDS] [PROGRAM.rus...]
// 1. The running indicator's cost: each program (bench/programs/ by default) run plainly and
//    through the window's host polled for its progress, as the window runs it; medians.
// 2. A program that prints without end, messages only in the panel: how soon the window's own
//    events are answered meanwhile, how soon "Стоп" ends the run, and how fast lines come.
// 3. A 5 MB program exported as PDF: its time, and how long the window's events wait at most.
// 4. The variables panel shown at 1,000, 70,000 and 1,000,000 variables: a program that
//    assigns them all, then a short loop paused at a breakpoint; how long each command takes
//    until the window has shown its step (a step, a step back, forward again through the
//    recording, a value step and a value back). `--variables N...` runs only this, for N.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/window/Main.h"
#include "interpreter/Run.h"

namespace {

class QuietHost : public ruscript::RunHost {
public:
    void Message(const rtl::AnsiString&) override {}
    void Fault(const ruscript::RunFault&) override {}
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

void IndicatorCost(const std::filesystem::path& file, int rounds) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const rtl::AnsiString text(bytes.str());
    std::vector<double> plain, polled;
    for (int round = 0; round < rounds; ++round) { // interleaved, so that both see the same load
        auto start = std::chrono::steady_clock::now();
        QuietHost quiet;
        ruscript::Run(text, quiet);
        plain.push_back(Ms(start));
        start = std::chrono::steady_clock::now();
        app::WindowHost host(text, [] {});
        ruscript::RunLimits limits;
        limits.PollEvery = app::RunController::kPollEvery;
        ruscript::BackgroundRun(text, host, limits).Wait();
        polled.push_back(Ms(start));
    }
    const double a = Median(plain), b = Median(polled);
    std::printf("%-12s plain %8.1f ms   polled by the window's host %8.1f ms   %+5.1f %%\n",
                file.stem().c_str(), a, b, 100.0 * (b / a - 1.0));
    std::fflush(stdout);
}

void EndlessPrinter() {
    TForm1 form;
    form.show();
    form.MainMenu1.actPanelOnly.trigger();
    form.Memo1.setPlainText(
        QStringLiteral("i = 0 ПОКА 1 ЦИКЛ i = i + 1 СООБЩИТЬ 'строка ' + i КОНЕЦЦИКЛА"));
    form.btnRun.click();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    std::vector<double> latencies;
    for (int i = 0; i < 50; ++i) {
        bool came = false;
        const auto start = std::chrono::steady_clock::now();
        QTimer::singleShot(0, [&] { came = true; });
        while (!came)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        latencies.push_back(Ms(start));
    }
    const int64_t before = form.Output.Dropped() + form.Output.Lines().size();
    const auto stop = std::chrono::steady_clock::now();
    vcl::SetBoxPresenter([](const vcl::BoxRequest&) { return vcl::BoxAnswer::Ok; });
    form.btnStop.click();
    while (form.Running())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double stopped = Ms(stop);
    vcl::SetBoxPresenter({});
    const int64_t lines = before + 2;
    std::printf("endless printer: the window's events answered in %.1f ms (median), %.1f ms "
                "(worst of %zu); Стоп ended the run in %.1f ms; %.0f lines a second into the "
                "panel\n",
                Median(latencies), *std::max_element(latencies.begin(), latencies.end()),
                latencies.size(), stopped,
                static_cast<double>(lines) / (static_cast<double>(clock.elapsed()) / 1000.0));
    form.Memo1.document()->setModified(false);
}

// A 5 MB program exported as PDF: how long it takes, and the longest the window's own events
// wait meanwhile (a timer that ticks every 10 ms counts the gaps).
void PrintFiveMegabytes() {
    TForm1 form;
    form.show();
    QString text;
    for (int i = 0; text.size() < 5'000'000; ++i)
        text += QStringLiteral("ЕСЛИ сумма > %1 ТОГДА СООБЩИТЬ 'строка номер ' + %1 КОНЕЦЕСЛИ\n")
                    .arg(i);
    form.Memo1.SetText(text);
    QElapsedTimer gap, total;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, [&] { longest = std::max(longest, gap.restart()); });
    const std::string pdf =
        (std::filesystem::temp_directory_path() / "ruscript-bench.pdf").string();
    QTimer::singleShot(0, [&] {
        gap.start();
        total.start();
        ticks.start();
        form.ExportPdf(QString::fromStdString(pdf));
        ticks.stop();
        QApplication::quit();
    });
    QApplication::exec();
    std::printf("printing 5 MB (%d lines) as PDF: %.1f s, %.1f MB of PDF; the window's events "
                "waited at most %lld ms\n",
                form.Memo1.blockCount(), static_cast<double>(total.elapsed()) / 1000.0,
                static_cast<double>(std::filesystem::file_size(pdf)) / 1e6,
                static_cast<long long>(longest));
    std::filesystem::remove(pdf);
}

// Milliseconds from a command to its step shown, painted.
class StepTimer {
public:
    explicit StepTimer(TForm1& form) : form_(form) {
        QObject::connect(&form.Controller(), &app::RunController::Paused, &form,
                         [this] { shown_ = true; });
        QObject::connect(&form.Controller(), &app::RunController::StepShown, &form,
                         [this] { shown_ = true; });
        QObject::connect(&form.Controller(), &app::RunController::Finished, &form,
                         [this] { shown_ = true; });
    }
    // A command that shows nothing within 10 s (back from where a recording cut short no
    // longer follows the run, say) is none: -1.
    double Time(QAction& command) {
        shown_ = false;
        const auto start = std::chrono::steady_clock::now();
        command.trigger();
        while (!shown_ && Ms(start) < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!shown_) return -1;
        form_.Variables.viewport()->repaint();
        return Ms(start);
    }

private:
    TForm1& form_;
    bool shown_ = false;
};

void VariablesAtScale(int count) {
    QString text = QStringLiteral("значение0 = 0\n");
    for (int i = 1; i < count; ++i)
        text += QStringLiteral("значение%1 = %1 * 2 + значение%2 // стр %1\n").arg(i).arg(i - 1);
    text += QStringLiteral("к = 0\nПОКА к < 1000 ЦИКЛ\n    к = к + 1\nКОНЕЦЦИКЛА\n");
    TForm1 form;
    form.resize(1200, 800);
    form.show();
    form.MainMenu1.actPanelOnly.trigger();
    form.Memo1.SetText(text);
    form.Memo1.document()->setModified(false);
    form.Memo1.ToggleBreakpoint(count + 3); // the loop's body
    StepTimer timer(form);
    const double run = timer.Time(form.MainMenu1.actRun); // to the breakpoint, all variables made
    if (!form.Paused()) {
        std::printf("%d variables: the run did not pause\n", count);
        return;
    }
    std::vector<std::pair<const char*, double>> times = {{"run to the breakpoint", run}};
    for (int round = 0; round < 3 && form.Paused(); ++round) {
        times.emplace_back("F7 step", timer.Time(form.MainMenu1.actStep));
        times.emplace_back("Shift+F8 step back", timer.Time(form.MainMenu1.actStepBack));
        times.emplace_back("F7 through the recording", timer.Time(form.MainMenu1.actStep));
        times.emplace_back("Shift+F7 value step", timer.Time(form.MainMenu1.actStepExpression));
        times.emplace_back("Ctrl+Shift+F7 value back", timer.Time(form.MainMenu1.actValueBack));
    }
    std::printf("%d variables (%.1f MB of text):", count, static_cast<double>(text.size()) / 1e6);
    for (const char* what :
         {"run to the breakpoint", "F7 step", "Shift+F8 step back", "F7 through the recording",
          "Shift+F7 value step", "Ctrl+Shift+F7 value back"}) {
        std::vector<double> of;
        for (const auto& [name, ms] : times)
            if (std::string_view(name) == what) of.push_back(ms);
        if (Median(of) < 0)
            std::printf("  %s: nothing shown", what);
        else
            std::printf("  %s %.1f ms%s", what, Median(of), of.size() > 1 ? " (median)" : "");
    }
    const ruscript::Recording* recording = form.Controller().Recorded();
    std::printf("; the recording: %s\n",
                !recording ? "none"
                : form.Controller().RecordingNote().isEmpty()
                    ? ("every step, " +
                       std::to_string(static_cast<double>(recording->Bytes()) / 1e6) + " MB")
                          .c_str()
                    : form.Controller().RecordingNote().toUtf8().constData());
    std::fflush(stdout);
    vcl::SetBoxPresenter([](const vcl::BoxRequest&) { return vcl::BoxAnswer::Ok; });
    form.btnStop.click();
    while (form.Running())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    vcl::SetBoxPresenter({});
}

} // namespace

int main(int argc, char** argv) {
    vcl::TApplication application;
    application.Initialize(argc, argv);
    if (argc > 1 && std::string_view(argv[1]) == "--variables") {
        for (int i = 2; i < argc; ++i)
            VariablesAtScale(std::atoi(argv[i]));
        return 0;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<std::filesystem::path> programs(argv + std::min(argc, 2), argv + argc);
    if (programs.empty())
        for (const char* name : {"sum", "nested", "manyvars", "strings", "expr"})
            programs.push_back(std::filesystem::path(RUSCRIPT_BENCH_PROGRAMS) /
                               (std::string(name) + ".rus"));
    for (const auto& program : programs)
        IndicatorCost(program, rounds);
    EndlessPrinter();
    PrintFiveMegabytes();
    for (int count : {1000, 70000, 1000000})
        VariablesAtScale(count);
    return 0;
}
