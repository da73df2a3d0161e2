// Going back through a run in the window: Shift+F8 and the other commands, the ends, the
// timeline's slider, a click on an output line or the fault, a variable's history with its
// table and plot, and the line counts.
#include <QAccessible>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>

#include "WindowSupport.h"
#include "app/look/RunTexts.h"

using namespace window_support;
using Rows = std::vector<std::string>;

namespace {

class TimelineTest : public SteppingWindowTest {
protected:
    std::string Bar() const { return form->TimelineBar.Text().toStdString(); }
    // The panel's rows as "NAME=VALUE", a "*" after the one the step shown changed.
    Rows Panel() const {
        Rows rows;
        for (int r = 0; r < form->Variables.RowCount(); ++r)
            rows.push_back(form->Variables.Text(r, 0).toStdString() + "=" +
                           form->Variables.Text(r, 1).toStdString() +
                           (form->Variables.Changed(r) ? "*" : ""));
        return rows;
    }
    int RowOf(const std::string& name) const {
        for (int r = 0; r < form->Variables.RowCount(); ++r)
            if (form->Variables.Text(r, 0).toStdString() == name) return r;
        return -1;
    }
    // The output panel's lines of the run, "~" before those greyed out.
    Rows Output() {
        Rows lines;
        const QStringList texts = form->Output.Lines();
        for (int row = 1; row < texts.size(); ++row) // after the run's separator
            lines.push_back((form->Output.Greyed(row) ? "~" : "") + texts[row].toStdString());
        return lines;
    }
    void ClickOutputLine(int row) {
        QPlainTextEdit& view = form->Output.View();
        const QTextBlock block = view.document()->findBlockByNumber(row);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          view.cursorRect(QTextCursor(block)).center() + QPoint(8, 0));
        QCoreApplication::processEvents();
    }
};

// Steps: 1 n = 7, 2 d = 2, 3 ПОКА, 4 x = n / d, 5 d = d + 1, 6 ПОКА, 7 x = n / d, ...
const char* kLoop = "n = 7\nd = 2\nПОКА d < 4 ЦИКЛ\n  x = n / d\n  d = d + 1\nКОНЕЦЦИКЛА";

} // namespace

TEST_F(TimelineTest, ShiftF8GoesBackAndF7ForwardAgainWhilePaused) {
    Type(kLoop);
    EXPECT_FALSE(form->TimelineBar.isVisible()) << "no recording yet";
    EXPECT_FALSE(form->MainMenu1.actStepBack.isEnabled());
    for (int i = 0; i < 6; ++i)
        Key(Qt::Key_F7);
    ASSERT_TRUE(form->Paused());
    EXPECT_EQ(Step(), "ПОКА d < 4 ЦИКЛ");
    EXPECT_TRUE(form->TimelineBar.isVisible());
    EXPECT_EQ(Bar(), "шаг 6 из 6");
    EXPECT_TRUE(form->MainMenu1.actStepBack.isEnabled());
    Key(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(Step(), "d = d + 1");
    EXPECT_EQ(Bar(), "шаг 5 из 6");
    EXPECT_EQ(Panel(), (Rows{"РЕЗУЛЬТАТ=", "n=7", "d=2", "x=3.5*"}))
        << "the values before the step, the one the step before changed standing out";
    EXPECT_TRUE(form->Paused()) << "the run itself still waits where it was";
    Key(Qt::Key_F8, Qt::ShiftModifier);
    Key(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(Step(), "ПОКА d < 4 ЦИКЛ");
    EXPECT_EQ(Panel(), (Rows{"РЕЗУЛЬТАТ=", "n=7", "d=2*"}));
    Key(Qt::Key_Home, Qt::AltModifier);
    EXPECT_EQ(Step(), "n = 7");
    EXPECT_EQ(Bar(), "шаг 1 из 6");
    Key(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(Bar(), "шаг 1 из 6") << "nothing before the first step";
    Key(Qt::Key_End, Qt::AltModifier);
    EXPECT_EQ(Bar(), "шаг 6 из 6");
    EXPECT_EQ(Panel(), (Rows{"РЕЗУЛЬТАТ=", "n=7", "d=3*", "x=3.5"}));
    // From a past step, F7 goes forward through the recording, then on with the run itself.
    Key(Qt::Key_Home, Qt::AltModifier);
    Key(Qt::Key_F7);
    EXPECT_EQ(Step(), "d = 2");
    EXPECT_EQ(Bar(), "шаг 2 из 6");
    Key(Qt::Key_End, Qt::AltModifier);
    Key(Qt::Key_F7);
    EXPECT_EQ(Step(), "x = n / d");
    EXPECT_EQ(Bar(), "шаг 7 из 7");
    Key(Qt::Key_F5);
    EXPECT_FALSE(form->Running());
    EXPECT_EQ(Panel(), (Rows{"РЕЗУЛЬТАТ=", "n=7", "d=4", "x=2.33333333333333"}))
        << "the last step read the loop's condition";
}

TEST_F(TimelineTest, AnEndedRunCanBeGoneThroughUntilTheTextIsEdited) {
    Type(kLoop);
    RunAndWait();
    EXPECT_TRUE(form->TimelineBar.isVisible());
    EXPECT_EQ(Bar(), "конец: 9 шагов") << "nine steps and the end";
    Key(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(Step(), "ПОКА d < 4 ЦИКЛ") << "the loop's last look at its condition";
    EXPECT_TRUE(form->Memo1.isReadOnly() == false) << "the text stays editable";
    Key(Qt::Key_F7, Qt::ShiftModifier); // by the values of its condition
    EXPECT_EQ(Step(), "d");
    EXPECT_EQ(form->lblStatus.text().toStdString(), "d → 4");
    Key(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Step(), "ПОКА d < 4 ЦИКЛ") << "back by a value: the statement itself";
    Key(Qt::Key_F5);
    EXPECT_EQ(Bar(), "конец: 9 шагов") << "F5 goes on to the end";
    EXPECT_EQ(Step(), "");
    EXPECT_FALSE(form->Running());
    EXPECT_EQ(boxes, std::vector<Box>{Result("")}) << "only the run's own result";
    Key(Qt::Key_F8, Qt::ShiftModifier);
    form->Memo1.insertPlainText(QStringLiteral(" "));
    EXPECT_FALSE(form->TimelineBar.isVisible()) << "an edit ends the recording";
    EXPECT_EQ(Step(), "") << "and the mark of the step it showed";
    EXPECT_FALSE(form->MainMenu1.actStepBack.isEnabled());
    EXPECT_EQ(form->Controller().Recorded(), nullptr);
}

TEST_F(TimelineTest, TheSliderGoesToAnyStep) {
    Type("i = 0\nПОКА i < 500 ЦИКЛ\n  i = i + 1\nКОНЕЦЦИКЛА");
    RunAndWait();
    QSlider& slider = form->TimelineBar.Slider();
    EXPECT_EQ(slider.maximum(), 1003);
    slider.setValue(400); // as a drag leaves it
    QCoreApplication::processEvents();
    EXPECT_EQ(Bar(), Nbsp("шаг 400 из 1 002")) << "1,002 steps and the end";
    EXPECT_EQ(Step(), "ПОКА i < 500 ЦИКЛ");
    EXPECT_EQ(Panel(), (Rows{"РЕЗУЛЬТАТ=", "i=199*"}));
    slider.setValue(401);
    QCoreApplication::processEvents();
    EXPECT_EQ(Step(), "i = i + 1");
    EXPECT_EQ(Panel(), (Rows{"РЕЗУЛЬТАТ=", "i=199"}));
}

TEST_F(TimelineTest, AClickOnAnOutputLineGoesToTheStepThatPrintedIt) {
    form->MainMenu1.actPanelOnly.trigger();
    Type("i = 0\nПОКА i < 3 ЦИКЛ\n  i = i + 1\n  СООБЩИТЬ i\nКОНЕЦЦИКЛА\nx = 1 / 0");
    RunAndWait();
    // The fault's note under it is always faint.
    const std::string note = "Делитель равен нулю, а на ноль делить нельзя; ноль в отрицательной "
                             "степени — то же деление на ноль.";
    const Rows whole{"1", "2", "3", "Строка 6: Деление на ноль", note, "Результат = "};
    EXPECT_EQ(Output(), whole);
    ClickOutputLine(2); // "2"
    EXPECT_EQ(Step(), "СООБЩИТЬ i");
    EXPECT_EQ(Panel(), (Rows{"РЕЗУЛЬТАТ=", "i=2*"}));
    EXPECT_EQ(Output(),
              (Rows{"1", "~2", "~3", "~Строка 6: Деление на ноль", note, "~Результат = "}))
        << "the lines printed after the step shown are greyed out";
    Key(Qt::Key_F7);
    EXPECT_EQ(Output(),
              (Rows{"1", "2", "~3", "~Строка 6: Деление на ноль", note, "~Результат = "}));
    ClickOutputLine(4); // the fault
    EXPECT_EQ(Output(), whole);
    EXPECT_EQ(form->lblStatus.text().toStdString(), "Строка 6: Деление на ноль");
    EXPECT_EQ(Bar(), "конец: 12 шагов");
    Key(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(Step(), "x = 1 / 0") << "the fault's statement, before it ran";
    EXPECT_EQ(Bar(), "шаг 12 из 12");
}

TEST_F(TimelineTest, AVariablesHistoryHasItsChangesAndItsPlot) {
    Type(kLoop);
    RunAndWait();
    form->MainMenu1.actVariables.trigger();
    const int row = RowOf("d");
    ASSERT_GE(row, 0);
    const QRect cell = form->Variables.CellRect(row, 0);
    // A double click as the user makes it: a click, then the second press.
    QTest::mouseClick(form->Variables.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(form->Variables.viewport(), Qt::LeftButton, {}, cell.center());
    app::HistoryDialog* history = form->History.Dialog();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    EXPECT_EQ(history->windowTitle(), "История: d");
    app::HistoryModel& model = *history->Model();
    while (model.canFetchMore({}))
        model.fetchMore({});
    Rows table;
    for (int r = 0; r < model.rowCount(); ++r)
        table.push_back(
            model.data(model.index(r, 0), Qt::DisplayRole).toString().toStdString() + "|" +
            model.data(model.index(r, 1), Qt::DisplayRole).toString().toStdString() + "|" +
            model.data(model.index(r, 2), Qt::DisplayRole).toString().toStdString());
    EXPECT_EQ(table, (Rows{"2|2|2", "5|5|3", "8|5|4"}));
    ASSERT_NE(history->Plot(), nullptr) << "its values are numbers";
    // A row goes to the step after its change: there d has its new value.
    history->Table().clicked(model.index(1, 2));
    EXPECT_EQ(Bar(), "шаг 6 из 9");
    EXPECT_EQ(Panel(), (Rows{"РЕЗУЛЬТАТ=", "n=7", "d=3*", "x=3.5"}));
    app::HistoryPlot& plot = *history->Plot();
    QTest::mouseClick(&plot, Qt::LeftButton, {}, QPoint(plot.XOfStep(8), plot.YOfValue(4)));
    EXPECT_EQ(Bar(), "шаг 9 из 9");
    EXPECT_EQ(history->Table().currentIndex().row(), 2) << "the point's row is chosen";
    // A new run takes the history away with the recording it was of.
    form->MainMenu1.actToEnd.trigger();
    RunAndWait();
    EXPECT_EQ(form->History.Dialog(), nullptr);
}

// A history opened while the run is paused lets go of the recording when the run is stopped for
// the window to close: the run writes its end into it meanwhile.
TEST_F(TimelineTest, AHistoryLetsGoOfTheRecordingWhenTheWindowCloses) {
    Type(kLoop);
    for (int i = 0; i < 5; ++i)
        Key(Qt::Key_F7);
    ASSERT_TRUE(form->Paused());
    const int row = RowOf("d");
    ASSERT_TRUE(form->Variables.RowAt(row));
    form->Variables.HistoryAsked(*form->Variables.RowAt(row));
    ASSERT_NE(form->History.Dialog(), nullptr);
    ASSERT_NE(form->History.Dialog()->Model(), nullptr);
    answers = {vcl::BoxAnswer::No};
    form->close();
    EXPECT_EQ(form->History.Dialog()->Model(), nullptr);
    WaitForRunEnd();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(TimelineTest, LineCountsStandBesideTheLineNumbers) {
    Type("i = 0\nПОКА i < 10 ЦИКЛ\n  ЕСЛИ i > 6 ТОГДА\n    СООБЩИТЬ i\n  КОНЕЦЕСЛИ\n"
         "  i = i + 1\nКОНЕЦЦИКЛА");
    form->MainMenu1.actPanelOnly.trigger();
    RunAndWait();
    EXPECT_FALSE(form->Memo1.ShowsLineCounts()) << "until asked for";
    form->MainMenu1.actLineCounts.trigger();
    const std::pair<int, uint64_t> counts[] = {{1, 1}, {2, 11}, {3, 10}, {4, 3},
                                               {5, 0}, {6, 10}, {7, 0}};
    for (const auto& [line, count] : counts)
        EXPECT_EQ(form->Memo1.LineCount(line), count) << "line " << line;
    form->MainMenu1.actLineCounts.trigger();
    EXPECT_FALSE(form->Memo1.ShowsLineCounts());
    // While paused, the counts so far; the choice is kept for the next start.
    form->MainMenu1.actLineCounts.trigger();
    Key(Qt::Key_F7);
    Key(Qt::Key_F7);
    Key(Qt::Key_F7);
    EXPECT_EQ(form->Memo1.LineCount(2), 1u);
    EXPECT_EQ(form->Memo1.LineCount(3), 0u);
    Key(Qt::Key_F5);
    EXPECT_TRUE(std::make_unique<TForm1>()->MainMenu1.actLineCounts.isChecked());
}

// The timeline's controls and the history's, as a screen reader finds them: each named and
// described in Russian.
TEST_F(TimelineTest, TheNewControlsHaveRussianNames) {
    Type(kLoop);
    RunAndWait();
    form->MainMenu1.actVariables.trigger();
    form->History.Open(*form->Variables.RowAt(RowOf("d")));
    ASSERT_NE(form->History.Dialog(), nullptr);
    QList<QWidget*> controls{&form->TimelineBar};
    for (QWidget* root :
         {static_cast<QWidget*>(&form->TimelineBar), static_cast<QWidget*>(form->History.Dialog())})
        for (QWidget* w : root->findChildren<QWidget*>())
            if (w->isVisible() && w->focusPolicy() != Qt::NoFocus) controls << w;
    controls << form->History.Dialog();
    ASSERT_GE(controls.size(), 7); // the bar, its slider, three buttons, the table, the plot
    static const QRegularExpression russian(QStringLiteral("[А-Яа-яЁё]"));
    for (QWidget* w : controls) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(face, nullptr);
        EXPECT_TRUE(face->text(QAccessible::Name).contains(russian))
            << w->metaObject()->className();
        EXPECT_TRUE(face->text(QAccessible::Description).contains(russian))
            << w->metaObject()->className() << " " << face->text(QAccessible::Name).toStdString();
    }
}

// Past its budget the recording lets go of the early steps: the history counts every change
// all the same, and says how many of the earliest it cannot list and from which step it lists.
// A name set at the first step has its change.
TEST_F(TimelineTest, AThinnedHistoryCountsEveryChangeAndSaysWhichItLists) {
    form->MainMenu1.actPanelOnly.trigger();
    // Each snapshot counts the 8 MB string: the budget is spent after a few thousand steps.
    Type("первая = 1\ns = 'x'\nk = 0\nПОКА k < 23 ЦИКЛ s = s + s; k = k + 1 КОНЕЦЦИКЛА\n"
         "i = 0\nПОКА i < 20000 ЦИКЛ i = i + 1 КОНЕЦЦИКЛА");
    RunAndWait();
    ASSERT_TRUE(form->TimelineBar.Text().endsWith(QStringLiteral(" ⚠"))) << "thinned";
    const ruscript::Recording& recording = *form->Controller().Recorded();
    const std::string first = app::Grouped(recording.FirstFineStep()).toStdString();
    auto history = [&](const std::string& name) {
        form->History.Open(*form->Variables.RowAt(RowOf(name)));
        return form->History.Dialog()->Summary().toStdString();
    };
    const uint64_t listed = form->Controller().Recorded()->HistorySize("I");
    ASSERT_GT(listed, 0u);
    EXPECT_EQ(history("i"),
              Nbsp("Изменений: 20 001. Ранних, которых нет в списке: ") +
                  app::Grouped(20001 - listed).toStdString() +
                  " — запись хранит шаги по одному только с шага " + first +
                  ", и список начинается с него. Щелчок по строке или графику — к этому шагу.");
    EXPECT_EQ(history("первая"),
              "Изменений: 1. Ранних, которых нет в списке: 1 — запись хранит шаги по одному "
              "только с шага " +
                  first + ", и список начинается с него.");
}

// A name set at the first step of a program that is recorded whole: its one change is listed.
TEST_F(TimelineTest, ANameSetAtTheFirstStepHasItsChange) {
    form->MainMenu1.actPanelOnly.trigger();
    Type("первая = 1\nвторая = первая + 1");
    RunAndWait();
    form->History.Open(*form->Variables.RowAt(RowOf("первая")));
    EXPECT_EQ(form->History.Dialog()->Summary().toStdString(),
              "Изменений: 1. Щелчок по строке или графику — к этому шагу.");
    ASSERT_NE(form->History.Dialog()->Model(), nullptr);
    EXPECT_EQ(form->History.Dialog()->Model()->Total(), 1u);
}
