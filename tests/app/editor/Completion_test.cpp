// The words offered as the learner types, and the closing keyword added after a block's head.
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

#include "WindowSupport.h"

using namespace window_support;

namespace {

class CompletionTest : public ShownWindowTest {
protected:
    // The memo holds `text`, the cursor where its "|" stands.
    void Put(const std::string& text) {
        QString plain = QString::fromStdString(text);
        const int at = plain.indexOf('|');
        plain.remove(at, 1);
        form->Memo1.setPlainText(plain);
        QTextCursor cursor = form->Memo1.textCursor();
        cursor.setPosition(at);
        form->Memo1.setTextCursor(cursor);
    }
    // The text with "|" where the cursor stands.
    std::string WithCursor() const {
        QString text = form->Memo1.toPlainText();
        text.insert(form->Memo1.textCursor().position(), '|');
        return text.toStdString();
    }
    // Keys as the user types them, Cyrillic letters included.
    void Keys(const std::string& utf8) {
        for (QChar ch : QString::fromStdString(utf8)) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(&form->Memo1, &press);
        }
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&form->Memo1, Qt::Key(key), modifiers);
    }
    app::Completion& Offer() { return form->Completing(); }
    std::vector<std::string> Offered() {
        std::vector<std::string> words;
        for (const QString& word : Offer().Offered())
            words.push_back(word.toStdString());
        return words;
    }
    std::string HintOf(const std::string& word) {
        const QTreeWidget& list = Offer().List();
        for (int row = 0; row < list.topLevelItemCount(); ++row)
            if (list.topLevelItem(row)->text(0).toStdString() == word)
                return list.topLevelItem(row)->text(1).toStdString();
        return "";
    }
};

using Words = std::vector<std::string>;

} // namespace

TEST_F(CompletionTest, APauseAfterTwoLettersOffersTheNamesAsFirstWrittenAndEnterTakesOne) {
    Put("Сумма = 0\nсчет = 1\nСУММА = сумма + счет\n|");
    Keys("с");
    EXPECT_TRUE(Offer().Waiting());
    ASSERT_TRUE(Until([&] { return !Offer().Waiting(); }));
    EXPECT_FALSE(Offer().Shown()) << "one letter is too few, however long the pause";
    Keys("у");
    ASSERT_TRUE(Until([&] { return Offer().Shown(); })) << "no list after the pause";
    EXPECT_EQ(Offered(), Words{"Сумма"}) << "once, as first written; the word being typed is none";
    EXPECT_EQ(HintOf("Сумма"), "переменная");
    Key(Qt::Key_Return);
    EXPECT_FALSE(Offer().Shown());
    EXPECT_EQ(WithCursor(), "Сумма = 0\nсчет = 1\nСУММА = сумма + счет\nСумма|");
    // Typing on keeps the list to what the word may still become; a key that ends it closes it.
    Keys(" = с");
    Key(Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(Offer().Shown());
    EXPECT_EQ(Offered(), (Words{"Сумма", "счет", "СООБЩИТЬ"}));
    Keys("ч");
    EXPECT_EQ(Offered(), Words{"счет"});
    Keys(" ");
    EXPECT_FALSE(Offer().Shown());
}

TEST_F(CompletionTest, CtrlSpaceOffersNamesKeywordsAndFunctionsWithHints) {
    Put("n = 90715\nЕСЛИ n > 0 ТОГДА\n    |\nКОНЕЦЕСЛИ");
    Key(Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(Offer().Shown());
    EXPECT_EQ(Offered(), (Words{"n", "СООБЩИТЬ", "ЕСЛИ", "ТОГДА", "ИНАЧЕ", "КОНЕЦЕСЛИ", "ПОКА",
                                "ЦИКЛ", "КОНЕЦЦИКЛА", "И", "ИЛИ", "НЕ", "ЦЕЛ(", "АБС("}));
    EXPECT_EQ(HintOf("ЦЕЛ("), "целая часть числа: ЦЕЛ(7.9) — 7");
    EXPECT_EQ(HintOf("АБС("), "целая часть без знака: АБС(-5) — 5");
    EXPECT_FALSE(HintOf("ПОКА").empty());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Offer().Shown());
    // Down chooses the next; a word typed in small letters becomes the keyword.
    Keys("n = це");
    Key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(Offered(), Words{"ЦЕЛ("});
    Key(Qt::Key_Tab);
    EXPECT_EQ(WithCursor(), "n = 90715\nЕСЛИ n > 0 ТОГДА\n    n = ЦЕЛ(|\nКОНЕЦЕСЛИ");
    form->Memo1.undo();
    EXPECT_EQ(WithCursor(), "n = 90715\nЕСЛИ n > 0 ТОГДА\n    n = це|\nКОНЕЦЕСЛИ")
        << "one undo step";
    Keys(" + И");
    Key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(Offered(), (Words{"ИНАЧЕ", "И", "ИЛИ"}));
    Key(Qt::Key_Down);
    EXPECT_EQ(Offer().Chosen().toStdString(), "И");
    // A click takes a word too.
    QTreeWidget& list = Offer().List();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.topLevelItem(2)).center());
    EXPECT_FALSE(Offer().Shown());
    EXPECT_EQ(WithCursor(), "n = 90715\nЕСЛИ n > 0 ТОГДА\n    n = це + ИЛИ|\nКОНЕЦЕСЛИ");
}

TEST_F(CompletionTest, NothingIsOfferedInAStringOrAComment) {
    for (const char* text : {"сумма = 1\nx = 'су|", "сумма = 1\nx = 'су|'", "сумма = 1 // су|",
                             "сумма = 1 { су| }", "{ сумма = 1\nсу| }", "сумма = 12|"}) {
        Put(text);
        Key(Qt::Key_Space, Qt::ControlModifier);
        EXPECT_FALSE(Offer().Shown()) << text;
        Keys("м");
        ASSERT_TRUE(Until([&] { return !Offer().Waiting(); }));
        EXPECT_FALSE(Offer().Shown()) << text << ": after the pause";
    }
    Put("сумма = 1 { x }\nсу|");
    Key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(Offered(), Words{"сумма"}) << "after a comment that is closed";
}

TEST_F(CompletionTest, EnterAfterAnUnclosedHeadAddsItsClosingWordAsOneUndoStep) {
    struct Row {
        std::string before, after;
    } rows[] = {
        {"x = 1\nЕСЛИ x > 0 ТОГДА|", "x = 1\nЕСЛИ x > 0 ТОГДА\n    |\nКОНЕЦЕСЛИ"},
        {"ПОКА x < 3 ЦИКЛ|", "ПОКА x < 3 ЦИКЛ\n    |\nКОНЕЦЦИКЛА"},
        {"пока x < 3 цикл  |", "пока x < 3 цикл  \n    |\nКОНЕЦЦИКЛА"},
        // Inside another block, indented as the head; the head over two lines.
        {"ПОКА a ЦИКЛ\n    ЕСЛИ b ТОГДА|\nКОНЕЦЦИКЛА",
         "ПОКА a ЦИКЛ\n    ЕСЛИ b ТОГДА\n        |\n    КОНЕЦЕСЛИ\nКОНЕЦЦИКЛА"},
        {"ЕСЛИ a >\n  0 ТОГДА|", "ЕСЛИ a >\n  0 ТОГДА\n    |\nКОНЕЦЕСЛИ"},
        // Already closed: only the indentation.
        {"ПОКА x < 3 ЦИКЛ|\nКОНЕЦЦИКЛА", "ПОКА x < 3 ЦИКЛ\n    |\nКОНЕЦЦИКЛА"},
        {"ЕСЛИ a ТОГДА|\n    b = 1\nИНАЧЕ\nКОНЕЦЕСЛИ",
         "ЕСЛИ a ТОГДА\n    |\n    b = 1\nИНАЧЕ\nКОНЕЦЕСЛИ"},
        // A new block inside a closed one takes its closing word: the outer one needs another.
        {"ЕСЛИ a ТОГДА\n    ЕСЛИ b ТОГДА|\nКОНЕЦЕСЛИ",
         "ЕСЛИ a ТОГДА\n    ЕСЛИ b ТОГДА\n        |\n    КОНЕЦЕСЛИ\nКОНЕЦЕСЛИ"},
        // Never in a string or a comment, nor with words after the cursor, nor after ИНАЧЕ.
        {"x = 'ЕСЛИ a ТОГДА|", "x = 'ЕСЛИ a ТОГДА\n|"},
        {"// ЕСЛИ a ТОГДА|", "// ЕСЛИ a ТОГДА\n|"},
        {"ЕСЛИ a ТОГДА // да|", "ЕСЛИ a ТОГДА // да\n    |"},
        {"{ ЕСЛИ a ТОГДА|", "{ ЕСЛИ a ТОГДА\n|"},
        {"ЕСЛИ a ТОГДА| b = 1", "ЕСЛИ a ТОГДА\n    | b = 1"},
        {"ЕСЛИ a ТОГДА b = 1\nИНАЧЕ|", "ЕСЛИ a ТОГДА b = 1\nИНАЧЕ\n    |"},
        {"ТОГДА|", "ТОГДА\n    |"},
    };
    for (const Row& row : rows) {
        Put(row.before);
        Key(Qt::Key_Return);
        EXPECT_EQ(WithCursor(), row.after) << row.before;
    }
    // One undo step takes the closing word away and leaves the line Enter made.
    Put("x = 1\nЕСЛИ x > 0 ТОГДА|");
    Key(Qt::Key_Return);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(WithCursor(), "x = 1\nЕСЛИ x > 0 ТОГДА\n    |");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(WithCursor(), "x = 1\nЕСЛИ x > 0 ТОГДА|");
    // As typed: the head, Enter, the body; the closing word stays below it.
    Put("|");
    Keys("ЕСЛИ x > 0 ТОГДА");
    Key(Qt::Key_Return);
    Keys("y = 1");
    EXPECT_EQ(WithCursor(), "ЕСЛИ x > 0 ТОГДА\n    y = 1|\nКОНЕЦЕСЛИ");
}
