// Stepping through a run in the window: the keys, what is marked while paused, the variables
// panel, breakpoints, and stopping or closing while paused.
#include <QHeaderView>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

#include "WindowSupport.h"

using namespace window_support;
using Boxes = std::vector<Box>;

namespace {

class SteppingTest : public SteppingWindowTest {
protected:
    std::string Status() const { return form->lblStatus.text().toStdString(); }
    // The panel's rows as "NAME=VALUE:KIND", a "*" after those that the last step changed.
    std::vector<std::string> Panel() const {
        // After d = 2 has run, for example, its row reads "d=2:число*"; a variable holding an
        // empty string leaves nothing between "=" and ":".
        std::vector<std::string> rows;
        for (int r = 0; r < form->Variables.RowCount(); ++r)
            rows.push_back(form->Variables.Text(r, 0).toStdString() + "=" +
                           form->Variables.Text(r, 1).toStdString() + ":" +
                           form->Variables.Text(r, 2).toStdString() +
                           (form->Variables.Changed(r) ? "*" : ""));
        return rows;
    }
};

using Rows = std::vector<std::string>;
// Two rounds: x is 7 / 2 = 3.5 with d = 2, then 7 / 3 with d = 3, and d = 4 ends the loop. The
// tests below rely on these values, on the line numbers and on "d = 2" starting at position 6.
const char* kLoop = "n = 7\nd = 2\nПОКА d < 4 ЦИКЛ\n  x = n / d\n  d = d + 1\nКОНЕЦЦИКЛА";

} // namespace

// A pause comes before the marked statement runs, so the panel shows the work of the statements
// before it, and the star belongs to the step just done.
TEST_F(SteppingTest, F7StepsThroughStatementsWithTheVariablesBeside) {
    Type(kLoop);
    EXPECT_FALSE(form->Variables.isVisible()) << "hidden until stepping starts";
    // Taken while the panel is still hidden, to compare with the width once it shows.
    const int memoWidth = form->Memo1.width();
    Key(Qt::Key_F7);
    ASSERT_TRUE(form->Paused());
    EXPECT_EQ(Step(), "n = 7");
    EXPECT_TRUE(form->Variables.isVisible());
    EXPECT_LT(form->Memo1.width(), memoWidth) << "the memo narrows for the panel";
    EXPECT_TRUE(form->Memo1.isReadOnly());
    EXPECT_EQ(Panel(), Rows{"РЕЗУЛЬТАТ=:строка"}) << "nothing assigned it yet";
    Key(Qt::Key_F7);
    Key(Qt::Key_F7);
    EXPECT_EQ(Step(), "ПОКА d < 4 ЦИКЛ");
    EXPECT_EQ(Status(), "Строка 3: следующий оператор");
    // The star is on d because "d = 2" was the last step; the ПОКА now marked has not read its
    // condition yet.
    EXPECT_EQ(Panel(), (Rows{"РЕЗУЛЬТАТ=:строка", "n=7:число", "d=2:число*"}));
    Key(Qt::Key_F7);
    EXPECT_EQ(Step(), "x = n / d");
    Key(Qt::Key_F7);
    EXPECT_EQ(Panel(), (Rows{"РЕЗУЛЬТАТ=:строка", "n=7:число", "d=2:число", "x=3.5:число*"}));
    Key(Qt::Key_F5); // on to the end
    EXPECT_FALSE(form->Running());
    EXPECT_EQ(boxes, Boxes{Result("")});
    // Rows follow the order of first assignment after РЕЗУЛЬТАТ, so row 2 is d and row 3 is x.
    // Neither has a star: the last step found 4 < 4 false and assigned nothing.
    EXPECT_EQ(Panel()[2], "d=4:число") << "the final values stay after the run";
    EXPECT_EQ(Panel()[3], "x=2.33333333333333:число") << "the last step read the condition";
    EXPECT_EQ(Step(), "");
    EXPECT_FALSE(form->Memo1.isReadOnly());
}

// Each press stops after one value has been worked out, operands from left to right and then the
// operation on them. The assignment is no stop of its own, so the fourth press is already at the
// next statement.
TEST_F(SteppingTest, ShiftF7StepsThroughTheOperationsOfAnExpression) {
    Type(kLoop);
    Key(Qt::Key_F7);
    Key(Qt::Key_F7);
    Key(Qt::Key_F7);
    Key(Qt::Key_F7); // at x = n / d
    Key(Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(Step(), "n");
    EXPECT_EQ(Status(), "n → 7");
    Key(Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(Status(), "d → 2");
    Key(Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(Step(), "n / d");
    EXPECT_EQ(Status(), "n / d → 3.5");
    Key(Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(Step(), "d = d + 1") << "then the next statement";
    Key(Qt::Key_Escape);
    EXPECT_FALSE(form->Running());
}

TEST_F(SteppingTest, AStringValueStandsInQuotesSoThatItsBlanksShow) {
    Type("s = 'да' + ' '");
    Key(Qt::Key_F7);
    Key(Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(Status(), "'да' → 'да'");
    // This press gives the second literal, ' ', and the next one the joined string, whose blank at
    // the end could not be seen without the quotes.
    Key(Qt::Key_F7, Qt::ShiftModifier);
    Key(Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(Status(), "'да' + ' ' → 'да '");
    Key(Qt::Key_Escape);
    EXPECT_FALSE(form->Running());
}

TEST_F(SteppingTest, F8RunsTheCurrentStatementWhole) {
    Type(kLoop);
    Key(Qt::Key_F7);
    Key(Qt::Key_F8);
    Key(Qt::Key_F8);
    EXPECT_EQ(Step(), "ПОКА d < 4 ЦИКЛ");
    // At the ПОКА the current statement includes its body, so one press runs both rounds; nothing
    // follows the loop, so the run ends too.
    Key(Qt::Key_F8); // the whole loop
    EXPECT_FALSE(form->Running());
    EXPECT_EQ(boxes, Boxes{Result("")});
}

TEST_F(SteppingTest, BreakpointsByF9AndByAClickOnTheLineNumber) {
    Type(kLoop);
    QTextCursor cursor(form->Memo1.document()->findBlockByNumber(3)); // "x = n / d"
    form->Memo1.setTextCursor(cursor);
    QTest::keyClick(&form->Memo1, Qt::Key_F9);
    EXPECT_TRUE(form->Memo1.HasBreakpoint(4));
    // A click beside line 5's number sets another one, a second click takes it away again.
    QWidget& numbers = form->Memo1.LineNumbers();
    const QPoint beside5(5, form->Memo1.LineNumberY(5));
    QTest::mouseClick(&numbers, Qt::LeftButton, {}, beside5);
    EXPECT_TRUE(form->Memo1.HasBreakpoint(5));
    QTest::mouseClick(&numbers, Qt::LeftButton, {}, beside5);
    EXPECT_FALSE(form->Memo1.HasBreakpoint(5));

    // The breakpoint is met once in each round, with d = 2 and d = 3. The third F5 finds the
    // condition false and runs to the end.
    Key(Qt::Key_F5); // runs to the breakpoint, every round of the loop
    ASSERT_TRUE(form->Paused());
    EXPECT_EQ(Step(), "x = n / d");
    EXPECT_EQ(Panel()[2], "d=2:число") << "the step before read the condition: it changed none";
    Key(Qt::Key_F5);
    ASSERT_TRUE(form->Paused());
    EXPECT_EQ(Panel()[2], "d=3:число");
    Key(Qt::Key_F5);
    EXPECT_FALSE(form->Running());
    EXPECT_EQ(boxes, Boxes{Result("")});
}

TEST_F(SteppingTest, StopWhilePausedEndsTheRunThere) {
    Type(kLoop);
    Key(Qt::Key_F7);
    Key(Qt::Key_F7);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(form->Running());
    EXPECT_EQ(boxes, (Boxes{Result("")}));
    EXPECT_FALSE(HasFaultMark());
    // "n = 7" takes positions 0 to 4 and the line break 5, so "d = 2" starts at 6.
    EXPECT_EQ(CursorAt(), 6) << "the statement where it paused";
    EXPECT_TRUE(form->Output.Lines().contains("Выполнение остановлено на строке 2"));
}

TEST_F(SteppingTest, ClosingWhilePausedAsksAndOtmenaLeavesItPaused) {
    Type(kLoop);
    Key(Qt::Key_F7);
    // The answer has to be set before close(), which asks its question while it is being called.
    answers = {vcl::BoxAnswer::Cancel};
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->Paused());
    EXPECT_EQ(Step(), "n = 7");
    answers = {vcl::BoxAnswer::No};
    form->close();
    // With No the run has to end before the window goes, so its end is waited for first. The boxes
    // below hold just the two questions: a run ended by closing shows no result.
    WaitForRunEnd();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(boxes, (Boxes{{vcl::BoxKind::Question, "Сохранить изменения?", false},
                            {vcl::BoxKind::Question, "Сохранить изменения?", false}}));
}

// Breakpoints set or cleared while paused, or while the run goes on, count at once.
TEST_F(SteppingTest, BreakpointsChangedDuringARunCountAtOnce) {
    Type("i = 0\nПОКА i < 3 ЦИКЛ\n  i = i + 1\n  j = i\n  k = j\n  l = k\n  m = l\n  n = m\n"
         "КОНЕЦЦИКЛА");
    form->Memo1.ToggleBreakpoint(4);
    Key(Qt::Key_F5);
    ASSERT_TRUE(form->Paused());
    EXPECT_EQ(Step(), "j = i");
    form->Memo1.ToggleBreakpoint(8);
    form->Memo1.ToggleBreakpoint(4);
    Key(Qt::Key_F5);
    ASSERT_TRUE(form->Paused());
    EXPECT_EQ(Step(), "n = m") << "line 8 of the same round, not line 4 again";
    form->Memo1.ToggleBreakpoint(8);
    Key(Qt::Key_F5);
    EXPECT_FALSE(form->Running()) << "no breakpoint is left";

    // A run that started without breakpoints stops at one set while it goes on.
    Type("i = 0\nПОКА 1 ЦИКЛ\n  i = i + 1\nКОНЕЦЦИКЛА");
    StartRunning(100);
    ASSERT_TRUE(form->Running());
    EXPECT_FALSE(form->Paused());
    // The loop is endless, so a pause can come from nothing but this new breakpoint.
    form->Memo1.ToggleBreakpoint(3);
    WaitForPauseOrEnd();
    ASSERT_TRUE(form->Paused());
    EXPECT_EQ(Step(), "i = i + 1");
    // The run would never end by itself, so it is stopped here.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(form->Running());
}

// The condition gives three stops: the variable, the constant and the comparison. There is no
// further stop for the condition as a whole, so the fourth press is at the first statement of the
// body.
TEST_F(SteppingTest, ShiftF7PausesOnceForEachValueOfACondition) {
    Type("i = 1\nПОКА i <= 3 ЦИКЛ\n  i = i + 5\nКОНЕЦЦИКЛА");
    Key(Qt::Key_F7);
    Key(Qt::Key_F7); // at the ПОКА
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        Key(Qt::Key_F7, Qt::ShiftModifier);
        seen.push_back(Status());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"i → 1", "3 → 3", "i <= 3 → Истина",
                                              "Строка 3: следующий оператор"}));
    Key(Qt::Key_Escape);
}

// The panel's columns are never narrower than their headers, and a long value's tooltip fits
// the screen.
TEST_F(SteppingTest, ThePanelsColumnsFitTheirHeadersAndLongValuesTheScreen) {
    Type("s = 'абвгд ' i = 0 ПОКА i < 10 ЦИКЛ s = s + s i = i + 1 КОНЕЦЦИКЛА\nx = 1");
    form->Memo1.ToggleBreakpoint(2);
    Key(Qt::Key_F5);
    ASSERT_TRUE(form->Paused());
    QHeaderView* header = form->Variables.horizontalHeader();
    // The size hint is the width that a header's own text needs.
    for (int c = 0; c < 3; ++c)
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << c;
    const QString tip = form->Variables.ToolTip(1, 1); // s, 6,144 characters
    EXPECT_TRUE(tip.endsWith(u'…'));
    const QRect screen = form->screen()->availableGeometry();
    // Measured in the font tooltips use and without word wrap, so the width is that of the longest
    // line as the tip itself breaks it.
    const QRect needs = QFontMetrics(QToolTip::font()).boundingRect(screen, Qt::AlignLeft, tip);
    EXPECT_LE(needs.width(), screen.width());
    EXPECT_LE(needs.height(), screen.height());
    Key(Qt::Key_Escape);
}

// The paused statement's mark covers exactly that statement, across lines, and nothing after
// it; an ЕСЛИ or a ПОКА up to its ТОГДА or ЦИКЛ.
TEST_F(SteppingTest, ThePausedStatementsMarkCoversItAndNothingMore) {
    const std::string kBreak = "\u2029"; // how a selection writes a line break
    // A program and the text marked at each pause, in order. The two ЕСЛИ programs differ in z
    // alone, so that each branch is taken once; the last program marks its ПОКА twice, as the
    // condition is read again after the single round.
    struct Row {
        std::string program;
        std::vector<std::string> marks;
    } rows[] = {
        {"x = 1; y = 2 // и ещё\nz = x +\n   y", {"x = 1", "y = 2", "z = x +" + kBreak + "   y"}},
        {"z = 2 ЕСЛИ z > 1 ТОГДА СООБЩИТЬ z ИНАЧЕ СООБЩИТЬ 0 КОНЕЦЕСЛИ",
         {"z = 2", "ЕСЛИ z > 1 ТОГДА", "СООБЩИТЬ z"}},
        {"z = 0 ЕСЛИ z > 1 ТОГДА СООБЩИТЬ z ИНАЧЕ СООБЩИТЬ 0 КОНЕЦЕСЛИ",
         {"z = 0", "ЕСЛИ z > 1 ТОГДА", "СООБЩИТЬ 0"}},
        {"i = 0 ПОКА\n i < 1 ЦИКЛ i = i + 1 КОНЕЦЦИКЛА",
         {"i = 0", "ПОКА" + kBreak + " i < 1 ЦИКЛ", "i = i + 1", "ПОКА" + kBreak + " i < 1 ЦИКЛ"}},
    };
    for (const Row& row : rows) {
        Type(row.program);
        std::vector<std::string> marks;
        // The first F7 starts the run and pauses at its first statement, the later ones go on from
        // there; the loop ends when a press lets the run finish. An extra or a missing pause
        // therefore shows as a list of another length.
        for (Key(Qt::Key_F7); form->Paused(); Key(Qt::Key_F7))
            marks.push_back(Step());
        EXPECT_EQ(marks, row.marks) << row.program;
        boxes.clear();
    }
}

// A breakpoint asked for where no statement starts goes to the next line where one does, or
// nowhere; the line under the editor says which.
TEST_F(SteppingTest, ABreakpointWhereNoStatementStartsMovesOnOrIsRefused) {
    Type("i = 0\nПОКА i < 2 ЦИКЛ\n  i = i + 1\nКОНЕЦЦИКЛА\n// готово\nРЕЗУЛЬТАТ = i\n\n// конец");
    // The line asked for, the breakpoints there should be afterwards and the text under the
    // editor, which stays empty when the breakpoint lands where it was asked for.
    struct Row {
        int asked;
        std::vector<int32_t> breakpoints;
        std::string status;
    } rows[] = {
        {3, {3}, ""},
        {4, {6}, "Точка останова — на строке 6: на строке 4 не начинается ни один оператор"},
        {5, {6}, "Точка останова — на строке 6: на строке 5 не начинается ни один оператор"},
        {7, {}, "Точка останова не поставлена: начиная со строки 7 нет ни одного оператора"},
    };
    for (const Row& row : rows) {
        for (int32_t line : form->Memo1.Breakpoints())
            form->Memo1.ToggleBreakpoint(line);
        // Otherwise a message left from an earlier row could be taken for this row's.
        form->lblStatus.clear();
        QTextCursor cursor(form->Memo1.document()->findBlockByNumber(row.asked - 1));
        form->Memo1.setTextCursor(cursor);
        QTest::keyClick(&form->Memo1, Qt::Key_F9);
        EXPECT_EQ(form->Memo1.Breakpoints(), row.breakpoints) << row.asked;
        EXPECT_EQ(Status(), row.status) << row.asked;
    }
    // A click beside a comment's line number too; the breakpoint then pauses the run there.
    for (int32_t line : form->Memo1.Breakpoints())
        form->Memo1.ToggleBreakpoint(line);
    QTest::mouseClick(&form->Memo1.LineNumbers(), Qt::LeftButton, {},
                      QPoint(5, form->Memo1.LineNumberY(5)));
    EXPECT_EQ(form->Memo1.Breakpoints(), std::vector<int32_t>{6});
    Key(Qt::Key_F5);
    ASSERT_TRUE(form->Paused());
    EXPECT_EQ(Step(), "РЕЗУЛЬТАТ = i");
    Key(Qt::Key_F5);
    EXPECT_FALSE(form->Running());
}
