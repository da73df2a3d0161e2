// The panel "Переменные" at scale and its marks: seventy thousand variables stepped through
// with the panel shown, only the rows that differ redrawn, and only the variable that the shown
// step's predecessor assigned standing out, however that step was reached.
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

#include "WindowSupport.h"

using namespace window_support;
using Rows = std::vector<std::string>;

namespace {

class VariablesPanelTest : public ShownWindowTest {
protected:
    // A command, then the window's sign that it has shown its place: a pause, a step of the
    // recording, or the run's end.
    void Do(QAction& command) {
        app::RunController& run = form->Controller();
        QSignalSpy paused(&run, &app::RunController::Paused);
        QSignalSpy shown(&run, &app::RunController::StepShown);
        QSignalSpy finished(&run, &app::RunController::Finished);
        command.trigger();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return paused.size() + shown.size() + finished.size() > 0; }, 60000));
    }
    // The rows that stand out, as "NAME=VALUE".
    Rows Marked() const {
        Rows rows;
        for (int r = 0; r < form->Variables.RowCount(); ++r)
            if (form->Variables.Changed(r))
                rows.push_back(form->Variables.Text(r, 0).toStdString() + "=" +
                               form->Variables.Text(r, 1).toStdString());
        return rows;
    }
    std::string Bar() const { return form->TimelineBar.Text().toStdString(); }
};

} // namespace

TEST_F(VariablesPanelTest, SeventyThousandVariablesSteppedWithThePanelShown) {
    constexpr int kCount = 70000;
    std::string program = "значение0 = 0\n";
    for (int i = 1; i < kCount; ++i)
        program += "значение" + std::to_string(i) + " = " + std::to_string(i) + " * 2 + значение" +
                   std::to_string(i - 1) + " // стр " + std::to_string(i) + "\n";
    program += "к = 0\nПОКА к < 3 ЦИКЛ\n    к = к + 1\nКОНЕЦЦИКЛА";
    form->MainMenu1.actPanelOnly.trigger();
    Type(program);
    form->Memo1.ToggleBreakpoint(kCount + 3); // к = к + 1
    Do(form->MainMenu1.actRun);
    ASSERT_TRUE(form->Paused());
    ASSERT_TRUE(form->Variables.isVisible());
    ASSERT_EQ(form->Variables.RowCount(), kCount + 2) << "РЕЗУЛЬТАТ, the values, к";
    EXPECT_EQ(form->Variables.Text(kCount, 0).toStdString(), "значение69999");
    EXPECT_EQ(form->Variables.Text(kCount, 1).toStdString(), "4899930000") << "i (i + 1)";
    EXPECT_EQ(Marked(), Rows{}) << "the step before read the loop's condition";

    // Each step redraws the rows that differ and the marks: a handful, never the table.
    QSignalSpy redrawn(form->Variables.model(), &QAbstractItemModel::dataChanged);
    auto rowsRedrawn = [&] {
        int rows = 0;
        for (const QList<QVariant>& change : redrawn)
            rows += change[1].toModelIndex().row() - change[0].toModelIndex().row() + 1;
        redrawn.clear();
        return rows;
    };
    Do(form->MainMenu1.actStep); // the run itself goes on, to the loop's condition
    EXPECT_EQ(Marked(), Rows{"к=1"});
    EXPECT_LE(rowsRedrawn(), 2);
    Do(form->MainMenu1.actStepBack); // through the recording
    EXPECT_EQ(Marked(), Rows{});
    EXPECT_EQ(form->Variables.Text(kCount + 1, 1).toStdString(), "0");
    EXPECT_LE(rowsRedrawn(), 2);
    Do(form->MainMenu1.actStep); // forward through the recording, to where the run waits
    EXPECT_EQ(Marked(), Rows{"к=1"});
    EXPECT_LE(rowsRedrawn(), 2);
    Do(form->MainMenu1.actStepExpression); // a value of the condition
    EXPECT_EQ(form->lblStatus.text().toStdString(), "к → 1");
    EXPECT_EQ(Marked(), Rows{"к=1"}) << "a value of the step: the step before's change";
    Do(form->MainMenu1.actValueBack);
    EXPECT_EQ(Marked(), Rows{"к=1"});

    // The first steps, from the start of the recording.
    Do(form->MainMenu1.actToStart);
    EXPECT_EQ(form->Variables.RowCount(), 1);
    EXPECT_EQ(Marked(), Rows{});
    Do(form->MainMenu1.actStep);
    EXPECT_EQ(Marked(), Rows{"значение0=0"});
    Do(form->MainMenu1.actStep);
    EXPECT_EQ(Marked(), Rows{"значение1=2"});
    // The first name's history: its one change, at step 1.
    form->History.Open(*form->Variables.RowAt(1));
    EXPECT_EQ(form->History.Dialog()->Summary().toStdString(),
              "Изменений: 1. Щелчок по строке или графику — к этому шагу.");
    form->History.Dialog()->close();
    form->Memo1.ToggleBreakpoint(kCount + 3); // taken away: F5 goes on to the end
    Do(form->MainMenu1.actRun);
    EXPECT_FALSE(form->Running());
    form->Memo1.document()->setModified(false);
}

// At the end of `a = 1 b = 2 c = 3` only c stands out: after the run, after going back and
// to the end again, and stepped there one step at a time.
TEST_F(VariablesPanelTest, TheSameStepIsMarkedTheSameWhicheverWayItWasReached) {
    form->MainMenu1.actPanelOnly.trigger();
    Type("a = 1\nb = 2\nc = 3");
    Do(form->MainMenu1.actRun);
    ASSERT_FALSE(form->Running());
    EXPECT_EQ(Marked(), Rows{"c=3"}) << "the run's end";
    EXPECT_EQ(Bar(), "конец: 3 шага");
    Do(form->MainMenu1.actStepBack);
    EXPECT_EQ(Marked(), Rows{"b=2"}) << "before c = 3";
    Do(form->MainMenu1.actToEnd);
    EXPECT_EQ(Marked(), Rows{"c=3"}) << "the end, gone back to";
    Do(form->MainMenu1.actToStart);
    EXPECT_EQ(Marked(), Rows{}) << "nothing before the first step";
    Do(form->MainMenu1.actStep);
    EXPECT_EQ(Marked(), Rows{"a=1"});
    // Stepped through by a new run, each pause marks what the same step of the recording did.
    Do(form->MainMenu1.actStep); // from the recording's step 2 to its 3
    EXPECT_EQ(Marked(), Rows{"b=2"});
    form->Memo1.insertPlainText(QStringLiteral(" ")); // the recording ends with an edit
    Do(form->MainMenu1.actStep);
    ASSERT_TRUE(form->Paused());
    EXPECT_EQ(Marked(), Rows{}) << "the first step of a new run";
    Do(form->MainMenu1.actStep);
    EXPECT_EQ(Marked(), Rows{"a=1"});
    Do(form->MainMenu1.actStep);
    EXPECT_EQ(Marked(), Rows{"b=2"});
    Do(form->MainMenu1.actStep);
    EXPECT_EQ(Marked(), Rows{"c=3"}) << "the end, reached by stepping";
    EXPECT_FALSE(form->Running());
}

// The menu key on a variable opens its menu beside it with "История" selected: Enter opens
// the history.
TEST_F(VariablesPanelTest, TheMenuKeyOpensAMenuWithItsFirstItemSelected) {
    form->MainMenu1.actPanelOnly.trigger();
    Type("a = 1\nb = 2");
    Do(form->MainMenu1.actRun);
    form->MainMenu1.actVariables.trigger();
    form->Variables.setFocus();
    form->Variables.setCurrentIndex(form->Variables.model()->index(2, 0)); // b
    std::string selected;
    QTimer::singleShot(0, [&] { // once the menu is open
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            if (menu->activeAction()) selected = menu->activeAction()->text().toStdString();
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
    QApplication::sendEvent(form->Variables.viewport(), &key);
    EXPECT_EQ(selected, "&История");
    ASSERT_NE(form->History.Dialog(), nullptr);
    EXPECT_EQ(form->History.Dialog()->windowTitle(), "История: b");
}

// While a run waits before an assignment, that assignment has not changed its variable yet:
// the history lists only the changes made.
TEST_F(VariablesPanelTest, APausedAssignmentIsNoChangeYet) {
    Type("x = 1\nx = 5\ny = x");
    Do(form->MainMenu1.actStep);
    Do(form->MainMenu1.actStep); // waits before x = 5
    ASSERT_TRUE(form->Paused());
    form->History.Open(*form->Variables.RowAt(1));
    ASSERT_NE(form->History.Dialog()->Model(), nullptr);
    EXPECT_EQ(form->History.Dialog()->Summary().toStdString(),
              "Изменений: 1. Щелчок по строке или графику — к этому шагу.");
    EXPECT_EQ(form->History.Dialog()->Model()->At(0)->value.toStdString(), "1");
    vcl::SetBoxPresenter([](const vcl::BoxRequest&) { return vcl::BoxAnswer::Ok; });
    Do(form->MainMenu1.actStop);
}

// At the first pause the names' column, sized while the panel was hidden, holds the names
// whole: the hidden panel has the size it shows at.
TEST_F(VariablesPanelTest, TheFirstPauseShowsTheNamesWhole) {
    Type("наибольшее = 1\nx = 2");
    Do(form->MainMenu1.actStep);
    Do(form->MainMenu1.actStep);
    ASSERT_TRUE(form->Variables.isVisible());
    QFont bold = form->Variables.font();
    bold.setBold(true);
    for (const char* name : {"РЕЗУЛЬТАТ", "наибольшее"})
        EXPECT_GE(form->Variables.columnWidth(0),
                  QFontMetrics(bold).horizontalAdvance(QString::fromUtf8(name)))
            << name;
}
