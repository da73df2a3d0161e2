// What a run marks in the editor: the fault's place, gone at the next edit or run; the cursor on
// the statement where the user stopped the run.
#include <QTest>

#include "WindowSupport.h"

using namespace window_support;
using Boxes = std::vector<Box>;

TEST_F(WindowTest, TheFaultIsMarkedNotSelectedAndTheMarkGoesAtTheNextEditOrRun) {
    form->show();
    Type("x = 1\nРЕЗУЛЬТАТ = zz + 1");
    RunAndWait();
    EXPECT_EQ(Marked(), "zz");
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(CursorAt(), 18);
    QTest::keyClick(&form->Memo1, Qt::Key_A); // typed at the token's start, replacing nothing
    EXPECT_EQ(form->Memo1.toPlainText(), "x = 1\nРЕЗУЛЬТАТ = azz + 1");
    EXPECT_FALSE(HasFaultMark());

    RunAndWait(); // azz is unknown as well: marked again
    EXPECT_EQ(Marked(), "azz");
    answers = {vcl::BoxAnswer::Stop};
    Type("ПОКА 1 ЦИКЛ СООБЩИТЬ 1 КОНЕЦЦИКЛА");
    form->btnRun.click();
    EXPECT_FALSE(HasFaultMark()) << "a new run starts without the last fault's mark";
    WaitForRunEnd();
}

TEST_F(WindowTest, StoppingFromAMessageBoxPutsTheCursorOnThatMessage) {
    Type("i = 0\nПОКА 1 ЦИКЛ\n  i = i + 1\n  СООБЩИТЬ i\nКОНЕЦЦИКЛА");
    answers = {vcl::BoxAnswer::Ok, vcl::BoxAnswer::Stop};
    RunAndWait();
    EXPECT_EQ(boxes, (Boxes{Message("1"), Message("2"), Result("")}));
    EXPECT_FALSE(HasFaultMark()) << "a stop is no fault";
    EXPECT_EQ(CursorAt(), 32) << "on the СООБЩИТЬ of line 4";
    EXPECT_TRUE(form->Output.Lines().contains("Выполнение остановлено на строке 4"));
}
