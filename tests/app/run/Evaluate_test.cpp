// The pane "Вычислить": entries evaluated against the variables of the place shown (a recorded
// step, the run's end, none before a run), faults in red with what they mean, assignments that
// change only the pane's copy, the check's warnings, recall with Up and Down, and the run's
// bounds, all from the keys as the user types them.
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include "WindowSupport.h"
#include "app/look/Theme.h"

using namespace window_support;
using Lines = std::vector<std::string>;

namespace {

class EvaluateTest : public SteppingWindowTest {
protected:
    app::EvaluatePane& Pane() { return form->Evaluator; }
    // Ctrl+E in the window opens the pane with the cursor in its line.
    void Open() {
        QTest::keyClick(&form->Memo1, Qt::Key_E, Qt::ControlModifier);
        ASSERT_TRUE(Pane().isVisible());
        ASSERT_TRUE(Until([&] { return Pane().Entry().hasFocus(); }));
    }
    // Types the entry and Enter; the lines of its answer, after the entry's own.
    Lines Enter(const std::string& entry) {
        QSignalSpy answered(&Pane(), &app::EvaluatePane::Answered);
        Pane().Entry().setText(QString::fromStdString(entry));
        QTest::keyClick(&Pane().Entry(), Qt::Key_Return);
        EXPECT_TRUE(Until([&] { return answered.count() > 0; })) << entry;
        const QStringList lines = Pane().AnswerLines();
        qsizetype own = lines.size() - 1;
        while (own >= 0 && !lines[own].startsWith(QStringLiteral("› ")))
            --own;
        Lines answer;
        for (qsizetype i = own + 1; i < lines.size(); ++i)
            answer.push_back(lines[i].toStdString());
        return answer;
    }
    // The colour of the latest answer line that holds `text`.
    QColor ColourOf(const std::string& text) {
        QPlainTextEdit* view = Pane().findChild<QPlainTextEdit*>();
        for (QTextBlock block = view->document()->lastBlock(); block.isValid();
             block = block.previous())
            if (block.text().contains(QString::fromStdString(text)))
                return block.begin().fragment().charFormat().foreground().color();
        return {};
    }
    // The variables panel's value of a name.
    std::string PanelValue(const std::string& name) {
        for (int r = 0; r < form->Variables.RowCount(); ++r)
            if (form->Variables.Text(r, 0).toStdString() == name)
                return form->Variables.Text(r, 1).toStdString();
        return "";
    }
};

// Steps: 1 s = 12, 2 n = 90715, 3 n = 5.
const char* kProgram = "s = 12\nn = 90715\nn = 5";

} // namespace

TEST_F(EvaluateTest, AnExpressionAndAFaultAtARecordedStep) {
    Type(kProgram);
    RunAndWait();
    Open();
    EXPECT_EQ(Pane().Source().toStdString(), "Переменные конца выполнения");
    EXPECT_EQ(Enter("ЦЕЛ(n / 10)"), Lines{"0 (целое)"});
    form->Controller().ShowStep(3); // n = 5 has not run yet
    EXPECT_EQ(Pane().Source().toStdString(), "Переменные шага 3");
    EXPECT_EQ(Enter("ЦЕЛ(n / 10)"), Lines{"9071 (целое)"});
    EXPECT_EQ(Enter("s + ЦЕЛ(n / 10) * 2"), Lines{"18154 (число)"});
    EXPECT_EQ(Enter("'n = ' + n"), Lines{"n = 90715 (строка)"});
    const Lines fault = Enter("s / (n - 90715)");
    ASSERT_EQ(fault.size(), 2u);
    EXPECT_EQ(fault[0], "Ошибка у символа 3: Деление на ноль");
    EXPECT_FALSE(fault[1].empty()); // what it means
    EXPECT_EQ(ColourOf("Деление на ноль"), form->Colours().Error);
    EXPECT_EQ(Enter("s +").at(0), "Ошибка у символа 4: Ожидается выражение");
    EXPECT_EQ(Enter("m").at(0), "Ошибка у символа 1: Неизвестная переменная");
    EXPECT_EQ(boxes.size(), 1u) << "the run's result only: the pane shows its faults itself";
    EXPECT_FALSE(form->Running());
}

TEST_F(EvaluateTest, AnAssignmentChangesOnlyThePanesCopy) {
    Type(kProgram);
    RunAndWait();
    form->Controller().ShowStep(3);
    Open();
    EXPECT_EQ(
        Enter("s = s * 2"),
        (Lines{"s = 24 (число)", "Только в этой панели: выполнение и его запись не изменены"}));
    EXPECT_EQ(Enter("s"), Lines{"24 (число)"});
    EXPECT_EQ(Enter("Новая = 1").at(0), "Новая = 1 (число)");
    EXPECT_NE(Pane().Source().indexOf(QStringLiteral("с присваиваниями панели")), -1);
    // The run's values stand: in the panel, and at the same step shown again.
    EXPECT_EQ(PanelValue("s"), "12");
    EXPECT_EQ(PanelValue("Новая"), "");
    form->Controller().ShowStep(2);
    form->Controller().ShowStep(3);
    EXPECT_EQ(PanelValue("s"), "12");
    EXPECT_EQ(Enter("s"), Lines{"12 (число)"});
    EXPECT_EQ(Enter("новая").at(0), "Ошибка у символа 1: Неизвестная переменная");
    // The run's end, too.
    form->Controller().ToEnd();
    EXPECT_EQ(Enter("n"), Lines{"5 (число)"});
}

TEST_F(EvaluateTest, BeforeAnyRunThereAreNoVariables) {
    Open();
    EXPECT_EQ(Pane().Source().toStdString(), "Переменных нет: программа ещё не выполнялась");
    EXPECT_EQ(Enter("90715 - ЦЕЛ(90715 / 10) * 10 + 1"), Lines{"6 (число)"});
    EXPECT_EQ(Enter("s").at(0), "Ошибка у символа 1: Неизвестная переменная");
    EXPECT_EQ(Enter("x = 2 ^ 10").at(0), "x = 1024 (число)");
    EXPECT_EQ(Enter("x + 1"), Lines{"1025 (число)"});
}

// A string literal's value is the answer's own: the entry's text, which it was read from, is
// gone by the time the answer is shown (a short one stood on the evaluation thread's stack).
TEST_F(EvaluateTest, AStringLiteralIsAnsweredWithItsText) {
    Open();
    EXPECT_EQ(Enter("'ab'"), Lines{"ab (строка)"});
    EXPECT_EQ(Enter("(('привет'))"), Lines{"привет (строка)"});
    EXPECT_EQ(Enter("x = 'буквы'").at(0), "x = буквы (строка)");
    EXPECT_EQ(Enter("x"), Lines{"буквы (строка)"});
}

// A character that CP1251 has no byte for cannot be read, in the pane as in the editor's run:
// the entry is refused at it, never evaluated without it.
TEST_F(EvaluateTest, ACharacterWithNoCp1251ByteIsRefused) {
    Open();
    EXPECT_EQ(Enter("'中' + 'ы'"),
              Lines{"Ошибка у символа 2: символ «中» (U+4E2D) нельзя записать в кодировке CP1251"});
    EXPECT_EQ(Enter("x😀 = 1"),
              Lines{"Ошибка у символа 2: символ «😀» (U+1F600) нельзя записать в кодировке CP1251"});
    EXPECT_EQ(Enter("'ё' + 'Ё'"), Lines{"ёЁ (строка)"});
}

TEST_F(EvaluateTest, TrapsGetTheChecksWarnings) {
    Open();
    const Lines split = Enter("имя + 1");
    ASSERT_FALSE(split.empty());
    EXPECT_EQ(split[0], "Внимание: Ожидается выражение — имя читается как И МЯ: назовите иначе");
    EXPECT_EQ(split.at(1), "Ошибка у символа 1: Ожидается выражение");
    EXPECT_EQ(Enter("нету").at(0), "Внимание: нету читается как НЕ ТУ: назовите иначе");
    EXPECT_EQ(ColourOf("Внимание"), form->Colours().Comment);
    const Lines second = Enter("a = 1 = 2");
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second[0].find("Внимание: "), std::string::npos);
    EXPECT_EQ(Enter("(1 = 2)"), Lines{"Ложь (логическое)"}); // a comparison asked for
}

TEST_F(EvaluateTest, UpAndDownRecallTheEntries) {
    Open();
    QLineEdit& entry = Pane().Entry();
    for (const char* text : {"1", "2", "2", "3"})
        Enter(text);
    entry.setText(QStringLiteral("typing"));
    auto key = [&](Qt::Key k) {
        QTest::keyClick(&entry, k);
        return entry.text().toStdString();
    };
    EXPECT_EQ(key(Qt::Key_Up), "3");
    EXPECT_EQ(key(Qt::Key_Up), "2"); // a repeat is kept once
    EXPECT_EQ(key(Qt::Key_Up), "1");
    EXPECT_EQ(key(Qt::Key_Up), "1"); // the oldest
    EXPECT_EQ(key(Qt::Key_Down), "2");
    EXPECT_EQ(key(Qt::Key_Down), "3");
    EXPECT_EQ(key(Qt::Key_Down), "typing");
    for (int i = 0; i < 120; ++i)
        Enter(std::to_string(i));
    for (int i = 0; i < 150; ++i)
        key(Qt::Key_Up);
    EXPECT_EQ(entry.text().toStdString(), "20"); // the last 100
}

TEST_F(EvaluateTest, DeepAndLongEntriesAreBoundedAsRunsAre) {
    Open();
    EXPECT_EQ(Enter("1 + 1"), Lines{"2 (число)"});
    EXPECT_EQ(Enter("x = " + std::string(200000, '(')).at(0),
              "Ошибка у символа 50004: Слишком глубокая вложенность");
    std::string sum; // ten megabytes
    for (int i = 0; i < 2'500'000; ++i)
        sum += "1 + ";
    EXPECT_EQ(Enter(sum + "1"), Lines{"2500001 (число)"});
    const QStringList lines = Pane().AnswerLines();
    EXPECT_LT(lines[lines.size() - 2].size(), 1100) << "the entry is shown cut";
    QTest::keyClick(&Pane().Entry(), Qt::Key_Up);
    EXPECT_EQ(Pane().Entry().text().toStdString(), "1 + 1") << "the long ones are not kept";
    EXPECT_EQ(Enter("2 * 2"), Lines{"4 (число)"}); // and the pane goes on
}

TEST_F(EvaluateTest, WhilePausedThePausesVariablesAndNoneWhileRunning) {
    Type("s = 12\nn = 90715\nПОКА 1 ЦИКЛ КОНЕЦЦИКЛА");
    Key(Qt::Key_F7);
    Key(Qt::Key_F7); // paused before n = 90715
    Open();
    EXPECT_EQ(Pane().Source().toStdString(), Nbsp("Переменные шага 2 (пауза)"));
    EXPECT_EQ(Enter("s * 2"), Lines{"24 (число)"});
    EXPECT_EQ(Enter("n").at(0), "Ошибка у символа 1: Неизвестная переменная");
    Pane().Entry().setText(QStringLiteral("s +"));
    QTest::keyClick(&Pane().Entry(), Qt::Key_Escape); // clears the line, not the window's Стоп
    EXPECT_TRUE(Pane().Entry().text().isEmpty());
    EXPECT_TRUE(form->Paused());
    form->MainMenu1.actRun.trigger(); // on into the endless loop
    ASSERT_TRUE(Until([&] { return form->Running() && !form->Paused(); }));
    EXPECT_EQ(Enter("s").at(0), "Ошибка у символа 1: Неизвестная переменная");
    EXPECT_NE(Pane().Source().indexOf(QStringLiteral("выполняется")), -1);
    form->btnStop.click();
    WaitForRunEnd();
    EXPECT_EQ(Enter("n"), Lines{"90715 (число)"});
}
