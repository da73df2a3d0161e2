// Folding: the regions a text folds into, folding from the margin and the keys, what unfolds a
// region, and what folding leaves alone.
#include <QTest>
#include <QTextBlock>

#include "WindowSupport.h"
#include "app/editor/Folds.h"
#include "app/editor/TextReading.h"
#include "app/files/ProgramPrint.h"
#include "app/look/Theme.h"

using namespace window_support;

namespace {

using Regions = std::vector<app::FoldRegion>;

class FoldingTest : public ShownWindowTest {
protected:
    app::Folds& Folds() { return form->Memo1.Folding(); }
    // The lines in sight, by number.
    std::vector<int> Shown() const {
        std::vector<int> lines;
        for (QTextBlock b = form->Memo1.document()->begin(); b.isValid(); b = b.next())
            if (b.isVisible()) lines.push_back(b.blockNumber() + 1);
        return lines;
    }
    void ClickFoldMark(int line) {
        QTest::mouseClick(&form->Memo1.LineNumbers(), Qt::LeftButton, {},
                          form->Memo1.FoldMarkAt(line));
    }
    void PutCursor(int line) {
        QTextCursor cursor(form->Memo1.document()->findBlockByNumber(line - 1));
        form->Memo1.setTextCursor(cursor);
    }
    int CursorLine() const { return form->Memo1.textCursor().blockNumber() + 1; }
};

const char* const kLoop = "i = 0\n"                   // 1
                          "ПОКА i < 3 ЦИКЛ\n"         // 2
                          "    i = i + 1\n"           // 3
                          "    ЕСЛИ i = 2 ТОГДА\n"    // 4
                          "        x = 1 / (i - 2)\n" // 5
                          "    ИНАЧЕ\n"               // 6
                          "        x = 0\n"           // 7
                          "    КОНЕЦЕСЛИ\n"           // 8
                          "КОНЕЦЦИКЛА\n"              // 9
                          "// два\n"                  // 10
                          "// слова";                 // 11

} // namespace

TEST(FoldRegions, BranchesLoopsAndRunsOfCommentLines) {
    struct Row {
        std::string text;
        Regions regions;
    } rows[] = {
        {kLoop, {{2, 8}, {4, 5}, {6, 7}, {10, 11}}},
        // A block on one line, or with nothing inside, folds to nothing.
        {"ЕСЛИ a ТОГДА b = 1 КОНЕЦЕСЛИ\nПОКА a ЦИКЛ\nКОНЕЦЦИКЛА", {}},
        // Not closed: nothing to fold up to; a comment of lines within code lines is no run.
        {"ПОКА a ЦИКЛ\n  b = 1\n  c = 2", {}},
        {"a = 1 // x\n// y\nb = 2", {}},
        {"{ один\nдва\n}\nx = 1", {{1, 3}}},
        // One head, the widest region: a loop in a branch that opens on the same line.
        {"ЕСЛИ a ТОГДА ПОКА b ЦИКЛ\n  c = 1\nКОНЕЦЦИКЛА\n  d = 1\nКОНЕЦЕСЛИ", {{1, 4}}},
        // A string open to the line's end, and block words inside strings, are no blocks.
        {"x = 'ПОКА\nЕСЛИ a ТОГДА\n  y = '  КОНЕЦЕСЛИ'\nКОНЕЦЕСЛИ", {{2, 3}}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(app::FoldRegions(app::CheckBytes(QString::fromStdString(row.text))), row.regions)
            << row.text;
}

TEST_F(FoldingTest, TheMarginMarkFoldsTheTextStaysAsItIs) {
    Type(kLoop);
    QTest::keyClicks(&form->Memo1, "z"); // an undo step to keep
    const QString text = form->Memo1.toPlainText();
    const int undo = form->Memo1.document()->availableUndoSteps();
    const rtl::AnsiString runText = form->Memo1.Text();
    form->Memo1.document()->setModified(false); // as just saved
    ClickFoldMark(2);
    EXPECT_TRUE(Folds().IsFolded(2));
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 9, 10, 11}));
    EXPECT_EQ(form->Memo1.LineNumberY(9) - form->Memo1.LineNumberY(2),
              form->Memo1.LineNumberY(2) - form->Memo1.LineNumberY(1))
        << "the hidden lines take no room";
    EXPECT_EQ(form->Memo1.toPlainText(), text);
    EXPECT_EQ(form->Memo1.Text(), runText) << "what a run and a save take";
    EXPECT_EQ(form->Memo1.document()->availableUndoSteps(), undo);
    EXPECT_FALSE(form->Memo1.document()->isModified()) << "nothing to save";
    EXPECT_EQ(app::PrintLines(*form->Memo1.document(), app::LightTheme()).size(), 11u)
        << "every line printed";
    ClickFoldMark(10);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 9, 10}));
    // A click beside a line that heads nothing sets a breakpoint, as before.
    ClickFoldMark(1);
    EXPECT_EQ(form->Memo1.Breakpoints(), std::vector<int32_t>{1});
    ClickFoldMark(2);
    ClickFoldMark(10);
    EXPECT_EQ(Shown().size(), 11u);
    form->Memo1.undo();
    EXPECT_EQ(form->Memo1.toPlainText(), QString::fromStdString(kLoop)) << "the history as it was";
}

TEST_F(FoldingTest, TheKeysFoldTheBlockAroundTheCursorAndTheCursorUnfolds) {
    Type(kLoop);
    PutCursor(5);
    QTest::keyClick(&form->Memo1, Qt::Key_BracketLeft, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9, 10, 11})) << "the innermost";
    EXPECT_EQ(CursorLine(), 4) << "on the head, in sight";
    QTest::keyClick(&form->Memo1, Qt::Key_BracketLeft, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 9, 10, 11})) << "then the one around it";
    EXPECT_EQ(CursorLine(), 2);
    QTest::keyClick(&form->Memo1, Qt::Key_BracketRight, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Shown().size(), 11u);
    // The cursor put on a folded line (a search's match does that) unfolds what hides it.
    ClickFoldMark(2);
    PutCursor(7);
    EXPECT_EQ(Shown().size(), 11u);
    EXPECT_FALSE(Folds().IsFolded(2));
    // The head edited away: its lines come back.
    ClickFoldMark(4);
    PutCursor(4);
    QTextCursor cursor = form->Memo1.textCursor();
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(QStringLiteral("    y = 1"));
    EXPECT_TRUE(Until([&] { return Shown().size() == 11u; }));
}

TEST_F(FoldingTest, AFaultOrAPauseInsideAFoldedBlockUnfoldsIt) {
    Type(kLoop);
    ClickFoldMark(2);
    ClickFoldMark(4);
    RunAndWait();
    EXPECT_EQ(Marked(), "/") << "the division by zero";
    EXPECT_FALSE(Folds().IsFolded(2));
    EXPECT_FALSE(Folds().IsFolded(4));
    EXPECT_EQ(Shown().size(), 11u);
    // A breakpoint's hit inside.
    form->Memo1.ToggleBreakpoint(7);
    ClickFoldMark(6);
    EXPECT_TRUE(Folds().IsFolded(6));
    form->btnRun.click();
    ASSERT_TRUE(Until([&] { return form->Paused(); }));
    EXPECT_FALSE(Folds().IsFolded(6));
    EXPECT_EQ(CursorLine(), 7);
    form->MainMenu1.actStop.trigger();
    WaitForRunEnd();
}
