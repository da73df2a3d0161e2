// A window under test: its boxes are recorded and answered by script, its dialogs return the
// names a test chooses, and runs are waited for.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QSettings>
#include <QTest>
#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/window/Main.h"
#include "rtl/CodePage.h"

// Qt's strings as gtest shows them: their text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace window_support {

struct Box {
    vcl::BoxKind kind;
    std::string text; // UTF-8
    bool offerStop;
    bool offerDetails = false; // a run's fault: "Подробнее"
    bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "{" << int(box.kind) << " \"" << box.text << "\" " << box.offerStop
               << box.offerDetails << "}";
}

// Processes events until `done` holds; whether it did within a bound that no machine should
// reach (memcheck's included). A test waits for a sign this way, never for a time.
inline constexpr int kPatienceMs = 120000;
template <typename Done> bool Until(Done done, int boundMs = kPatienceMs) {
    return QTest::qWaitFor(done, boundMs);
}

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        vcl::SetBoxPresenter([this](const vcl::BoxRequest& request) {
            boxes.push_back({request.kind, request.text.toStdString(), request.offerStop,
                             request.offerDetails});
            if (answers.empty())
                return request.kind == vcl::BoxKind::Question ? vcl::BoxAnswer::No
                                                              : vcl::BoxAnswer::Ok;
            vcl::BoxAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        });
        UseScriptedDialogs();
        dir = std::filesystem::temp_directory_path() /
              ("ruscript-app-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        QSettings().clear(); // each test starts with the settings of a first start
        form = std::make_unique<TForm1>();
    }

    void TearDown() override {
        form.reset();
        vcl::SetBoxPresenter({});
        vcl::SetDialogPresenter({});
        std::filesystem::remove_all(dir);
    }

    // The dialogs return `names` and record what they proposed.
    void UseScriptedDialogs() {
        vcl::SetDialogPresenter([this](vcl::DialogMode mode, const QString& proposed) {
            proposals.push_back({mode, proposed.toStdString()});
            std::optional<QString> name = names.empty() ? std::nullopt : names.front();
            if (!names.empty()) names.pop_front();
            return name;
        });
    }

    // The memo holds `utf8` as if the user had typed it.
    void Type(const std::string& utf8) {
        form->Memo1.setPlainText(QString::fromStdString(utf8));
        form->Memo1.document()->setModified(true);
    }

    // Clicks Run and processes events until the run has ended.
    void RunAndWait() {
        form->btnRun.click();
        WaitForRunEnd();
    }

    void WaitForRunEnd() {
        ASSERT_TRUE(Until([&] { return !form->Running(); })) << "the run did not end";
    }

    // Clicks Run and waits until the run has taken `steps` steps: it is under way when the
    // test acts.
    void StartRunning(uint64_t steps = 2) {
        form->btnRun.click();
        ASSERT_TRUE(Until([&] { return form->Controller().RecordedSteps() >= steps; }))
            << "the run did not get under way";
    }
    // Waits until the run has taken a step more than `steps`: it goes on.
    void WaitForStepsPast(uint64_t steps) {
        ASSERT_TRUE(Until([&] { return form->Controller().RecordedSteps() > steps; }))
            << "the run does not go on";
    }

    std::filesystem::path WriteFile(const std::string& name, const std::string& bytes) {
        auto path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        return testing_support::ReadFileBytes(path);
    }

    static QString Q(const std::filesystem::path& path) {
        return QString::fromStdString(path.string());
    }
    static std::string Cp(const std::string& utf8) { return testing_support::Cp(utf8).Bytes(); }

    std::string Selected() const { return form->Memo1.textCursor().selectedText().toStdString(); }
    int CursorAt() const { return form->Memo1.textCursor().selectionStart(); }
    // The text under the fault's mark, "" when there is none or it is empty.
    std::string Marked() const {
        const auto& marks = form->Memo1.Marks(app::CodeEditor::MarkKind::Fault);
        return marks.isEmpty() ? "" : marks.first().cursor.selectedText().toStdString();
    }
    bool HasFaultMark() const {
        return !form->Memo1.Marks(app::CodeEditor::MarkKind::Fault).isEmpty();
    }
    // Where the memo stands in the window's client area (it lies in the splitter with the
    // output panel).
    QRect MemoArea() const {
        return {form->Memo1.mapTo(&form->Client(), QPoint(0, 0)), form->Memo1.size()};
    }

    std::unique_ptr<TForm1> form;
    std::vector<Box> boxes;
    std::deque<vcl::BoxAnswer> answers;
    std::deque<std::optional<QString>> names;
    std::vector<std::pair<vcl::DialogMode, std::string>> proposals;
    std::filesystem::path dir;
};

// The same window shown, active and with the focus in the memo, for tests that use the keys.
class ShownWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        form->show();
        QApplication::setActiveWindow(form.get());
        form->Memo1.setFocus();
    }
};

// Stepping through a run with the keys, as the user does.
class SteppingWindowTest : public ShownWindowTest {
protected:
    // A key, then the run's next pause or end. The key's command changes the run's state at
    // once (a step through the recording is shown at once, a run that goes on is running).
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&form->Memo1, Qt::Key(key), modifiers);
        WaitForPauseOrEnd();
    }
    void WaitForPauseOrEnd() {
        EXPECT_TRUE(Until([&] { return !form->Running() || form->Paused(); }))
            << "the run neither paused nor ended";
    }
    // The text the pause (or the step shown) marks.
    std::string Step() const {
        const auto& marks = form->Memo1.Marks(app::CodeEditor::MarkKind::Step);
        return marks.isEmpty() ? "" : marks.first().cursor.selectedText().toStdString();
    }
};

// The text with the spaces between digits as the space that keeps a number's groups together.
inline std::string Nbsp(const std::string& text) {
    std::string out;
    for (size_t at = 0; at < text.size(); ++at) {
        const bool inNumber = text[at] == ' ' && at > 0 && at + 1 < text.size() &&
                              std::isdigit(static_cast<unsigned char>(text[at - 1])) &&
                              std::isdigit(static_cast<unsigned char>(text[at + 1]));
        out += inNumber ? std::string("\u00A0") : std::string(1, text[at]);
    }
    return out;
}

// A "СООБЩИТЬ" box, which can stop the run; the run's fault box, which cannot, with the
// error's icon and "Подробнее"; the result's box; any other error's box.
inline Box Message(const std::string& text) {
    return {vcl::BoxKind::Message, text, true};
}
inline Box Fault(const std::string& text) {
    return {vcl::BoxKind::Error, text, false, true};
}
inline Box Result(const std::string& text) {
    return {vcl::BoxKind::Message, "Результат = " + text, false};
}
inline Box Error(const std::string& text) {
    return {vcl::BoxKind::Error, text, false};
}
// The question before unsaved changes are dropped.
inline const Box kSaveQuestion{vcl::BoxKind::Question, "Сохранить изменения?", false};

} // namespace window_support
