#include <QTextBlock>
#include <QTextLayout>

#include "WindowSupport.h"

using namespace window_support;

namespace {

// The token class whose format covers the character at `column` of `line`, or "-" for none.
std::string ClassAt(const TForm1& form, int line, int column) {
    QTextBlock block = form.Memo1.document()->findBlockByNumber(line);
    const char* names[] = {"keyword", "operator", "string", "number", "comment", "error"};
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (column < range.start || column >= range.start + range.length) continue;
        for (int c = 0; c < 6; ++c)
            if (range.format == form.Highlighting().FormatOf(app::TokenClass(c))) return names[c];
    }
    return "-";
}

} // namespace

TEST_F(WindowTest, HighlightingFollowsTheLexer) {
    Type("ИМЯ = 'x' + 12 // c\n{ a\nb } ?\ns = 'open\n{ never");
    struct Row {
        int line, column;
        std::string cls;
    } rows[] = {
        {0, 0, "keyword"}, // И of ИМЯ is the keyword И
        {0, 1, "-"},       // МЯ an identifier
        {0, 4, "operator"}, {0, 6, "string"},   {0, 8, "string"},   {0, 10, "operator"},
        {0, 12, "number"},  {0, 15, "comment"}, {0, 18, "comment"}, {1, 0, "comment"},
        {1, 2, "comment"}, // a brace comment goes on to the next line
        {2, 0, "comment"},  {2, 2, "comment"},  {2, 4, "error"}, // ? begins no token
        {3, 4, "error"},    {3, 8, "error"},                     // an open string
        {4, 0, "error"},    {4, 6, "error"}, // a brace comment that the text never closes
    };
    for (const auto& row : rows)
        EXPECT_EQ(ClassAt(*form, row.line, row.column), row.cls) << row.line << ":" << row.column;
}

// A very long line costs Qt's layout dearly for every coloured token: it stays plain, the
// brace comment it opens still carries on, and lines then wrap anywhere.
TEST_F(WindowTest, AVeryLongLineStaysPlainAndWrapsAnywhere) {
    std::string longLine;
    while (longLine.size() <= size_t(vcl::TMemo::kLongLine))
        longLine += "x = 1 ";
    auto file = WriteFile("long.txt", longLine + "{ open\r\nstill } y = 2");
    names = {Q(file)};
    form->btnOpen.click();
    EXPECT_EQ(ClassAt(*form, 0, 2), "-") << "no operator coloured";
    EXPECT_EQ(ClassAt(*form, 0, 4), "-") << "no number coloured";
    EXPECT_EQ(ClassAt(*form, 1, 0), "comment");
    EXPECT_EQ(ClassAt(*form, 1, 10), "operator") << "the next line is coloured";
    EXPECT_EQ(form->Memo1.wordWrapMode(), QTextOption::WrapAnywhere);

    auto shortFile = WriteFile("short.txt", "x = 1");
    names = {Q(shortFile)};
    form->btnOpen.click();
    EXPECT_EQ(form->Memo1.wordWrapMode(), QTextOption::WordWrap);
}
