// The expression reduced in place: the frame over the statement while stepping into its
// values, forward with Shift+F7 and back with Ctrl+Shift+F7, its place beside the statement's
// line, and that it goes with the pause.
#include <QTest>

#include "WindowSupport.h"

using namespace window_support;
using Frames = std::vector<std::string>;

namespace {

class ReductionTest : public SteppingWindowTest {
protected:
    // The frame's text, the part about to be computed in [brackets]; "" while hidden.
    std::string Frame() const {
        const app::ReductionFrame& frame = form->Reduction();
        if (!frame.isVisible()) return "";
        const app::Reduced& shown = frame.Shown();
        QString text = shown.text;
        if (shown.underlineStart >= 0) {
            text.insert(shown.underlineEnd, u']');
            text.insert(shown.underlineStart, u'[');
        }
        return text.toStdString();
    }
    // Whether the frame leaves the lines of the statement it stands for in sight.
    bool ClearOfTheStatement() const {
        const app::ReductionFrame& frame = form->Reduction();
        QTextCursor first(form->Memo1.document()), last(form->Memo1.document());
        first.setPosition(form->Memo1.IndexOf(frame.StatementStart()));
        last.setPosition(form->Memo1.IndexOf(frame.StatementEnd()));
        const QRect lines = form->Memo1.cursorRect(first).united(form->Memo1.cursorRect(last));
        return !frame.geometry().intersects(QRect(0, lines.top(), 10000, lines.height()));
    }
};

const char* kProgram = "s = 12\nn = 90715\nx = s + ЦЕЛ(n / 10) * 2\nСООБЩИТЬ x";

// Each value of the third statement, in the order the run computes them.
const Frames kForward = {
    "x = 12 + ЦЕЛ([n] / 10) * 2",
    "x = 12 + ЦЕЛ(90715 / [10]) * 2",
    "x = 12 + ЦЕЛ([90715 / 10]) * 2",
    "x = 12 + [ЦЕЛ(9071.5)] * 2",
    "x = 12 + 9071 * [2]",
    "x = 12 + [9071 * 2]",
    "x = [12 + 18142]",
    "x = 18154",
};

} // namespace

TEST_F(ReductionTest, EachValueReplacesItsPartForwardAndBack) {
    form->resize(700, 500);
    Type(kProgram);
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_F7);
    ASSERT_TRUE(form->Paused());
    EXPECT_EQ(Frame(), "") << "at a statement the line shows it whole";
    Frames forward;
    for (size_t i = 0; i < kForward.size(); ++i) {
        Key(Qt::Key_F7, Qt::ShiftModifier);
        forward.push_back(Frame());
        EXPECT_TRUE(ClearOfTheStatement()) << Frame();
    }
    EXPECT_EQ(forward, kForward);
    EXPECT_EQ(form->lblStatus.text().toStdString(), "s + ЦЕЛ(n / 10) * 2 → 18154")
        << "the same stepping drives the line under the editor";
    // Back through the recording, value by value, to the statement.
    Frames back;
    for (size_t i = 1; i < kForward.size(); ++i) {
        Key(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
        back.push_back(Frame());
    }
    EXPECT_EQ(back, Frames(kForward.rbegin() + 1, kForward.rend()));
    Key(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Frame(), "");
    // Forward again through the recording, then on past it: the frame goes with the pause.
    Key(Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(Frame(), kForward[0]);
    Key(Qt::Key_F5);
    EXPECT_FALSE(form->Running());
    EXPECT_EQ(Frame(), "");
}

TEST_F(ReductionTest, OnTheFirstLineItStandsUnderTheStatement) {
    form->resize(700, 500);
    Type("x = 2 * 3 + 1");
    Key(Qt::Key_F7);
    Key(Qt::Key_F7, Qt::ShiftModifier);
    Key(Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(Frame(), "x = [2 * 3] + 1");
    EXPECT_TRUE(ClearOfTheStatement());
    EXPECT_GT(form->Reduction().y(), 0);
    const QFont before = form->Memo1.font();
    form->MainMenu1.actZoomIn.trigger();
    EXPECT_GT(form->Memo1.font().pointSizeF(), before.pointSizeF());
    EXPECT_TRUE(ClearOfTheStatement()) << "placed again for the zoom";
    form->btnStop.click();
    WaitForPauseOrEnd();
    EXPECT_EQ(Frame(), "");
}

TEST_F(ReductionTest, AConditionWithParenthesesAndAString) {
    Type("a = 4\nЕСЛИ (a + 1) * 2 > 3 ТОГДА\n  b = 'ab' + a\nКОНЕЦЕСЛИ");
    Key(Qt::Key_F7);
    Key(Qt::Key_F7);
    Frames frames;
    for (int i = 0; i < 9; ++i) {
        Key(Qt::Key_F7, Qt::ShiftModifier);
        frames.push_back(Frame());
    }
    // A parenthesis stays until the operation around it; the condition's value ends the
    // head; at the next statement the frame is gone, and a string is shown in quotes.
    EXPECT_EQ(frames,
              (Frames{"ЕСЛИ (4 + [1]) * 2 > 3 ТОГДА", "ЕСЛИ ([4 + 1]) * 2 > 3 ТОГДА",
                      "ЕСЛИ (5) * [2] > 3 ТОГДА", "ЕСЛИ [(5) * 2] > 3 ТОГДА", "ЕСЛИ 10 > [3] ТОГДА",
                      "ЕСЛИ [10 > 3] ТОГДА", "ЕСЛИ Истина ТОГДА", "", "b = 'ab' + [a]"}));
}
