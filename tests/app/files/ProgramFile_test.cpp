// The program's file in the window: the encoding it was opened in, kept when it is saved, and a
// character that the encoding cannot hold, refused only where it must be.
#include "WindowSupport.h"

using namespace window_support;
using Boxes = std::vector<Box>;

TEST_F(WindowTest, FilesComeBackInTheEncodingTheyWereOpenedIn) {
    const std::string utf8 = "// программа\r\nСООБЩИТЬ 'ёж' + '中'\r\n";
    const std::string withMark = "\xEF\xBB\xBFРЕЗУЛЬТАТ = 'да'\r\n";
    const std::string cp1251 = Cp("РЕЗУЛЬТАТ = 'да' // ё\r\n") + "\x98\r\n";
    const std::string utf16le("\xFF\xFE\x16\x04=\0\x2D\x4E\r\0\n\0", 12); // Ж=中, CR LF
    const std::string utf16be("\xFE\xFF\x04\x16\0=\0\r\0\n", 10);
    for (const std::string& bytes : {utf8, withMark, cp1251, utf16le, utf16be}) {
        auto file = WriteFile("f.txt", bytes);
        names = {Q(file), Q(file)};
        form->btnOpen.click();
        form->btnSave.click();
        EXPECT_EQ(ReadFile(file), bytes) << "byte for byte";
    }
    EXPECT_TRUE(boxes.empty());
    // The UTF-8 text is the same text in the memo, not its bytes read as CP1251.
    WriteFile("f.txt", "РЕЗУЛЬТАТ = 'ж'");
    names = {Q(dir / "f.txt")};
    form->btnOpen.click();
    EXPECT_EQ(form->Memo1.toPlainText(), "РЕЗУЛЬТАТ = 'ж'");
    RunAndWait();
    EXPECT_EQ(boxes, Boxes{Result("ж")});
}

TEST_F(WindowTest, ACharacterWithoutACp1251ByteIsRefusedOnlyWhereItMustBe) {
    auto file = WriteFile("u.txt", "x = 'ё'\r\n"); // UTF-8
    names = {Q(file)};
    form->btnOpen.click();
    form->Memo1.appendPlainText(QStringLiteral("y = '中'"));
    names = {Q(file)};
    form->btnSave.click(); // a UTF-8 file holds it
    EXPECT_EQ(ReadFile(file), "x = 'ё'\r\n\r\ny = '中'");
    RunAndWait(); // the interpreter's text is CP1251: refused
    EXPECT_EQ(boxes,
              (Boxes{Error("Символ «中» (U+4E2D) в строке 3 нельзя записать в кодировке CP1251")}));
    // A new text is CP1251.
    boxes.clear();
    auto fresh = std::make_unique<TForm1>();
    fresh->Memo1.setPlainText(QStringLiteral("z = 'ж'"));
    names = {Q(dir / "new.txt")};
    fresh->btnSave.click();
    EXPECT_EQ(ReadFile(dir / "new.txt"), Cp("z = 'ж'"));
}
