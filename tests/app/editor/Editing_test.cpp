// The editor's help for a learner: marks as the text is typed, partners of block keywords,
// indentation, find and replace, zoom.
#include <QClipboard>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>
#include <QWheelEvent>
#include <atomic>

#include "WindowSupport.h"
#include "app/help/Help.h"

using namespace window_support;

namespace {

// Drives the editor of a shown window with key, wheel and tooltip events and reads back its text,
// marks, status line and font. A text is put in by Type or by keys, Underlined has it checked and
// waits, and Texts then reads the marks of one kind as they stand at that moment. Reading marks
// right after an edit shows the state before the new check, which one test uses on purpose. The
// cursor also matters: moving it changes the status line and the partners' light, so tests place
// it with PutCursor before they look at either.
class EditingTest : public ShownWindowTest {
protected:
    // The check's marks once it has run: each as the text it underlines.
    std::vector<std::string> Underlined() {
        // The check is asked for at once, without the typing pause, and its end is awaited before
        // the marks are read; without the wait they could still belong to the earlier text.
        form->Checking().CheckNow();
        WaitForCheck();
        return Texts(app::CodeEditor::MarkKind::Check);
    }
    void WaitForCheck() {
        EXPECT_TRUE(Until([&] { return !form->Checking().Busy(); })) << "the check did not end";
    }
    std::vector<std::string> Texts(app::CodeEditor::MarkKind kind) const {
        std::vector<std::string> texts;
        for (const auto& mark : form->Memo1.Marks(kind))
            texts.push_back(mark.cursor.selectedText().toStdString());
        return texts;
    }
    void PutCursor(int line, int column) {
        QTextCursor cursor(form->Memo1.document()->findBlockByNumber(line - 1));
        cursor.setPosition(cursor.position() + column);
        form->Memo1.setTextCursor(cursor);
    }
    std::string Text() const { return form->Memo1.toPlainText().toStdString(); }
    // Keys as the user types them, Cyrillic letters included.
    void Keys(const std::string& utf8) {
        // A QChar is one UTF-16 unit, which is enough for Cyrillic. The event carries the letter
        // as its text with no key code, and sendEvent returns after the editor has handled it, so
        // the next letter meets the updated text.
        for (QChar ch : QString::fromStdString(utf8)) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(&form->Memo1, &press);
        }
    }
};

using T = std::vector<std::string>;

} // namespace

TEST_F(EditingTest, FaultsAreMarkedAfterAPauseInTypingAndGoWhenFixed) {
    QTest::keyClicks(&form->Memo1, "x = (1 + 2");
    // Read with Texts, since Underlined would start a check itself and hide whether typing alone
    // had done so.
    EXPECT_EQ(Texts(app::CodeEditor::MarkKind::Check), T{}) << "not while typing";
    // No check is asked for here, so the mark has to come from the one that the pause in typing
    // starts. The bracket is missing at the end of the text, where there is no character to
    // underline, hence the "2" before it.
    EXPECT_TRUE(Until([&] { return Texts(app::CodeEditor::MarkKind::Check) == T{"2"}; }))
        << "at the end: the character before";
    QTest::keyClicks(&form->Memo1, ")");
    EXPECT_EQ(Underlined(), T{});

    Type("a = 1\nЕСЛИ a ТОГДА\n  b = = 2\nИМЯ = 3");
    // One check reports all three faults in the order of the text: the ЕСЛИ that is not closed,
    // the "=" with no expression after it, and the И that ИМЯ begins with, read as the operator.
    EXPECT_EQ(Underlined(), (T{"ЕСЛИ", "=", "И"}));
    // right after the first "=", where the expression is missing
    const int at = form->Memo1.document()->findBlockByNumber(2).position() + 5;
    EXPECT_EQ(form->Checking().TextAt(at).toStdString(), "Строка 3: Ожидается выражение");
    PutCursor(3, 5);
    EXPECT_EQ(form->lblStatus.text().toStdString(), "Строка 3: Ожидается выражение");
    // A place without a fault must empty the status line, or the last message would seem to belong
    // to the new place.
    PutCursor(1, 0);
    EXPECT_EQ(form->lblStatus.text().toStdString(), "");
    // The mouse's tooltip over the mark says the same, and what the fault means.
    const QRect place =
        form->Memo1.cursorRect(QTextCursor(form->Memo1.document()->findBlockByNumber(3)));
    // The cursor's rectangle lies at the left edge of the line's first letter; one pixel to the
    // right puts the point on the marked letter itself.
    QHelpEvent help(QEvent::ToolTip, place.center() + QPoint(1, 0),
                    form->Memo1.viewport()->mapToGlobal(place.center()));
    QApplication::sendEvent(form->Memo1.viewport(), &help);
    EXPECT_EQ(QToolTip::text().toStdString(),
              "Строка 4: Неожиданный оператор — ИМЯ читается как И МЯ: назовите иначе\n" +
                  app::FaultExplanation(ruscript::ErrorCode::UnexpectedStatement).toStdString());
}

TEST_F(EditingTest, AMarksTextGivesTheMarksOwnLineAndAMissingPieceStandsWhereItIsTyped) {
    struct Row {
        std::string program;
        std::string underlined; // the character a place is drawn under
        int line, column;       // where the cursor stands to read it
        std::string status;
    } rows[] = {
        {"x = 'привет\nСООБЩИТЬ x", "'привет", 1, 6, "Строка 1: Пропущен конец строки"},
        {"y = \nСООБЩИТЬ y", "=", 1, 3, "Строка 1: Ожидается выражение"},
        {"x = (1+2\ny = 3", "2", 1, 8, "Строка 1: Ожидается закрывающая скобка"},
        {"ЕСЛИ x > 1\n  y = 2\nКОНЕЦЕСЛИ", "1", 1, 10,
         "Строка 1: В условном операторе нет зарезервированного слова \"ТОГДА\""},
    };
    for (const Row& row : rows) {
        Type(row.program);
        EXPECT_EQ(Underlined(), T{row.underlined}) << row.program;
        PutCursor(row.line, row.column);
        EXPECT_EQ(form->lblStatus.text().toStdString(), row.status) << row.program;
    }
}

TEST_F(EditingTest, WarningsAreUnderlinedInTheirOwnColourWithTheirOwnTooltip) {
    Type("сумма = 0\nиндекс = 1\nx = (1");
    EXPECT_EQ(Underlined(), T{"1"});
    EXPECT_EQ(Texts(app::CodeEditor::MarkKind::Warning), T{"индекс"});
    const auto& warning = form->Memo1.Marks(app::CodeEditor::MarkKind::Warning).first();
    const auto& fault = form->Memo1.Marks(app::CodeEditor::MarkKind::Check).first();
    // SetUp clears the settings and the test chooses no theme, so the colours expected at first
    // are those of the system choice.
    const app::Theme& theme = app::ThemeFor(app::ThemeChoice::System);
    EXPECT_EQ(warning.format.underlineStyle(), QTextCharFormat::WaveUnderline);
    EXPECT_EQ(warning.format.underlineColor(), theme.WarningUnderline);
    EXPECT_EQ(fault.format.underlineColor(), theme.FaultUnderline);
    // The marks already shown must take the new colours at once: no check is asked for and no
    // event awaited before they are read again.
    form->Checking().SetTheme(app::DarkTheme());
    EXPECT_EQ(form->Memo1.Marks(app::CodeEditor::MarkKind::Warning).first().format.underlineColor(),
              app::DarkTheme().WarningUnderline);
    PutCursor(2, 3);
    EXPECT_EQ(form->lblStatus.text().toStdString(),
              "Внимание: индекс читается как И НДЕКС: назовите иначе");
    // Column 3 is in the middle of the six-letter word, so the point lies within the mark without
    // being moved aside.
    const QRect place = form->Memo1.cursorRect(form->Memo1.textCursor());
    QHelpEvent help(QEvent::ToolTip, place.center(),
                    form->Memo1.viewport()->mapToGlobal(place.center()));
    QApplication::sendEvent(form->Memo1.viewport(), &help);
    EXPECT_EQ(QToolTip::text().toStdString(),
              "Внимание: индекс читается как И НДЕКС: назовите иначе");
}

TEST_F(EditingTest, ACheckThatFailsSaysSoOnceAndTheNextEditChecksAgain) {
    // Atomic, so that the count holds whichever thread the checker is called on.
    std::atomic<int> tried{0};
    form->Checking().Checker = [&](std::string_view) -> ruscript::CheckResult {
        ++tried;
        throw std::bad_alloc();
    };
    Type("x = (1");
    EXPECT_EQ(Underlined(), T{});
    EXPECT_EQ(form->lblStatus.text().toStdString(),
              "Проверка текста не удалась: недостаточно памяти");
    // Longer than the pause after which a check starts by itself.
    QTest::qWait(2 * app::LiveCheck::kPauseMs);
    // Had the pause started another check, this lets it end, so that it is counted below. The
    // count of 1 also shows that the edit made by Type added no check to the one Underlined asked
    // for.
    WaitForCheck();
    EXPECT_EQ(tried, 1) << "a failed check is not tried again by itself";
    EXPECT_EQ(form->Checking().Current(), nullptr) << "nothing is known of the text";
    // This also takes out the lambda, which refers to the local counter: the form lives on until
    // TearDown, after the counter is gone.
    form->Checking().Checker = ruscript::CheckText;
    form->Memo1.moveCursor(QTextCursor::End);
    QTest::keyClicks(&form->Memo1, " + 2");
    EXPECT_TRUE(Until([&] { return Texts(app::CodeEditor::MarkKind::Check) == T{"2"}; }));
}

// The "=" missing after a statement's first word, most often a misspelt statement word, is
// underlined under the whole word, whose every letter shows the fault's text.
TEST_F(EditingTest, AMisspeltStatementWordIsUnderlinedWhole) {
    Type("x = 1\nСООБЩИТ x\nСОБЩИТЬ 'два'");
    EXPECT_EQ(Underlined(), (T{"СООБЩИТ", "СОБЩИТЬ"}));
    const int word = form->Memo1.document()->findBlockByNumber(1).position();
    // СООБЩИТ has seven letters, so the places tried are before the first, inside the word and
    // right after the last.
    for (int at : {word, word + 3, word + 7})
        EXPECT_EQ(form->Checking().TextAt(at).toStdString(),
                  "Строка 2: Ожидается оператор присваивания")
            << at;
    Type("x 5"); // a forgotten "=": the name it follows
    EXPECT_EQ(Underlined(), T{"x"});
}

// A fault's underline stays in sight when the cursor on its keyword lights up the partners:
// the partners' light is drawn first, the marks over it.
TEST_F(EditingTest, AFaultsMarkIsDrawnOverThePartnersLight) {
    Type("x = 1\nЕСЛИ x > 0 ТОГДА\n  y = 2\n");
    EXPECT_EQ(Underlined(), T{"ЕСЛИ"});
    PutCursor(2, 1);
    ASSERT_EQ(Texts(app::CodeEditor::MarkKind::Match), (T{"ЕСЛИ", "ТОГДА"}));
    // Selections are painted in the order of this list, a later one over an earlier one, so the
    // order of the entries tells what stays visible.
    const QList<QTextEdit::ExtraSelection> drawn = form->Memo1.extraSelections();
    std::vector<std::string> order; // the marks on ЕСЛИ in the order they are drawn
    for (const QTextEdit::ExtraSelection& mark : drawn)
        if (mark.cursor.selectedText() == QStringLiteral("ЕСЛИ"))
            order.push_back(mark.format.underlineStyle() == QTextCharFormat::WaveUnderline
                                ? "underline"
                                : "light");
    EXPECT_EQ(order, (T{"light", "underline"}));
}

TEST_F(EditingTest, TheCursorOnABlockKeywordLightsUpItsPartners) {
    Type("ЕСЛИ a ТОГДА\n  x = ЦЕЛ(1)\nИНАЧЕ\n  ПОКА b ЦИКЛ\n  КОНЕЦЦИКЛА\nКОНЕЦЕСЛИ");
    // Called for its effect, not its result: the check of this text has ended before the cursor
    // moves.
    Underlined();
    PutCursor(3, 2); // inside ИНАЧЕ
    // The partners are those of the cursor's own block; the ПОКА loop nested under ИНАЧЕ is left
    // out.
    EXPECT_EQ(Texts(app::CodeEditor::MarkKind::Match), (T{"ЕСЛИ", "ТОГДА", "ИНАЧЕ", "КОНЕЦЕСЛИ"}));
    PutCursor(5, 2);
    EXPECT_EQ(Texts(app::CodeEditor::MarkKind::Match), (T{"ПОКА", "ЦИКЛ", "КОНЕЦЦИКЛА"}));
    // Nine characters precede the cursor, so it touches the bracket from the left, between Л and
    // "(".
    PutCursor(2, 9); // after the "("
    EXPECT_EQ(Texts(app::CodeEditor::MarkKind::Match), (T{"(", ")"}));
    PutCursor(2, 4);
    EXPECT_EQ(Texts(app::CodeEditor::MarkKind::Match), T{});
}

TEST_F(EditingTest, EnterKeepsTheIndentationAndClosingKeywordsGoBack) {
    form->Memo1.setPlainText("");
    Keys("ЕСЛИ x ТОГДА");
    QTest::keyClick(&form->Memo1, Qt::Key_Return);
    Keys("y = 1");
    QTest::keyClick(&form->Memo1, Qt::Key_Return);
    Keys("ИНАЧЕ");
    QTest::keyClick(&form->Memo1, Qt::Key_Return);
    Keys("ПОКА y < 3 ЦИКЛ");
    QTest::keyClick(&form->Memo1, Qt::Key_Return);
    Keys("y = y + 1");
    // Shift+Enter as well: a line of its own, with its number, not a break inside the line.
    QTest::keyClick(&form->Memo1, Qt::Key_Return, Qt::ShiftModifier);
    // Typed at the body's eight spaces, the word moves back to the four of its ПОКА. Enter after a
    // head has already added a closing word below, so typing it out must still leave just one in
    // the text.
    Keys("КОНЕЦЦИКЛА");
    QTest::keyClick(&form->Memo1, Qt::Key_Return);
    Keys("КОНЕЦЕСЛИ");
    EXPECT_EQ(Text(), "ЕСЛИ x ТОГДА\n    y = 1\nИНАЧЕ\n    ПОКА y < 3 ЦИКЛ\n        y = y + 1\n"
                      "    КОНЕЦЦИКЛА\nКОНЕЦЕСЛИ");
    // toPlainText gives "\n" for a break inside a line as well as for a new line, so the text
    // alone could not tell them apart; the number of blocks does.
    EXPECT_EQ(form->Memo1.blockCount(), 7);
}

TEST_F(EditingTest, PastedLineSeparatorsBecomeLines) {
    form->Memo1.setPlainText("");
    QApplication::clipboard()->setText(QString::fromUtf8("a = 1\u2028b = 2\u2029c = 3"));
    form->Memo1.paste();
    EXPECT_EQ(Text(), "a = 1\nb = 2\nc = 3");
    EXPECT_EQ(form->Memo1.blockCount(), 3);
}

TEST_F(EditingTest, SelectedLinesAreIndentedUnindentedAndCommentedOut) {
    Type("a = 1\n  b = 2\nc = 3");
    QTextCursor cursor(form->Memo1.document());
    cursor.setPosition(2);
    // The selection covers just part of both lines, from position 2 to 9, yet the commands act on
    // whole lines and leave the third alone.
    cursor.setPosition(form->Memo1.document()->findBlockByNumber(1).position() + 3,
                       QTextCursor::KeepAnchor); // from line 1 into line 2
    form->Memo1.setTextCursor(cursor);
    QTest::keyClick(&form->Memo1, Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(Text(), "    a = 1\n      b = 2\nc = 3");
    QTest::keyClick(&form->Memo1, Qt::Key_BracketLeft, Qt::ControlModifier);
    QTest::keyClick(&form->Memo1, Qt::Key_BracketLeft, Qt::ControlModifier);
    EXPECT_EQ(Text(), "a = 1\nb = 2\nc = 3");
    QTest::keyClick(&form->Memo1, Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_EQ(Text(), "// a = 1\n// b = 2\nc = 3");
    QTest::keyClick(&form->Memo1, Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_EQ(Text(), "a = 1\nb = 2\nc = 3");
    form->Memo1.undo();
    EXPECT_EQ(Text(), "// a = 1\n// b = 2\nc = 3") << "each is one undo step";
}

TEST_F(EditingTest, FindAndReplaceIgnoreLetterCaseAsTheLanguageDoes) {
    Type("Икс = 1\nикс = ИКС + 1\nигрек = 2");
    auto& find = form->FindDialog1;
    QTest::keyClick(&form->Memo1, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(find.isVisible());
    find.What.setText("икс");
    EXPECT_TRUE(find.Find());
    EXPECT_EQ(Selected(), "Икс");
    QTest::keyClick(&form->Memo1, Qt::Key_F3);
    // "Икс = 1" and its line end take 8 positions, so the second match starts at 8 and ИКС, six
    // further, at 14.
    EXPECT_EQ(CursorAt(), 8);
    QTest::keyClick(&form->Memo1, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(CursorAt(), 0);
    find.MatchCase.setChecked(true);
    find.What.setText("ИКС");
    EXPECT_TRUE(find.Find());
    EXPECT_EQ(CursorAt(), 14);
    find.What.setText("нет такого");
    EXPECT_FALSE(find.Find());
    EXPECT_EQ(find.Result.text().toStdString(), "Не найдено");
    find.MatchCase.setChecked(false);
    find.What.setText("икс");
    find.With.setText("x");
    // The last match found stood at 14, but the two before it are replaced as well: the whole text
    // is covered, not just what follows the cursor.
    EXPECT_EQ(find.ReplaceAll(), 3);
    EXPECT_EQ(Text(), "x = 1\nx = x + 1\nигрек = 2");
    form->Memo1.undo();
    EXPECT_EQ(Text(), "Икс = 1\nикс = ИКС + 1\nигрек = 2") << "one undo step";
    QTest::keyClick(&form->Memo1, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(find.focusWidget(), &find.With) << "Ctrl+H starts with what to put in";
}

TEST_F(EditingTest, ZoomChangesTheFontAndTheLineNumbersFollow) {
    const int size = form->Memo1.font().pointSize();
    const int numbers = form->Memo1.LineNumberAreaWidth();
    QTest::keyClick(&form->Memo1, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(&form->Memo1, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(form->Memo1.font().pointSize(), size + 2);
    EXPECT_GT(form->Memo1.LineNumberAreaWidth(), numbers);
    QTest::keyClick(&form->Memo1, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(form->Memo1.font().pointSize(), size + 1);
    QTest::keyClick(&form->Memo1, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(form->Memo1.font().pointSize(), size);
    // Qt gives the wheel's turn in eighths of a degree, 120 for a usual notch, so 240 is two
    // notches and two points of size.
    QWheelEvent wheel(QPointF(10, 10), form->Memo1.mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, 240), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->Memo1.viewport(), &wheel);
    EXPECT_EQ(form->Memo1.font().pointSize(), size + 2) << "Ctrl and the wheel, two notches";
}

TEST_F(WindowTest, CtrlYRedoesAsCtrlShiftZDoes) {
    form->show();
    QApplication::setActiveWindow(form.get());
    form->Memo1.setFocus();
    QTest::keyClicks(&form->Memo1, "ab");
    // Each round ends with "ab" back in the memo, so the second shortcut starts from the same
    // state as the first. The two letters typed in a row are undone together, hence the empty text
    // after one Ctrl+Z.
    for (QKeyCombination redo : {Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z}) {
        QTest::keyClick(&form->Memo1, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(form->Memo1.toPlainText(), "");
        QTest::keyClick(&form->Memo1, redo.key(), redo.keyboardModifiers());
        EXPECT_EQ(form->Memo1.toPlainText(), "ab");
    }
}
