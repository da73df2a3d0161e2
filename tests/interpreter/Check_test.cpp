// The check of a text without running it: its marks (code, line and the text underlined),
// one a mistake, all branches read; and the partners of block keywords and parentheses.
#include <gtest/gtest.h>

#include "RunSupport.h"
#include "interpreter/Check.h"

using namespace ruscript;
using namespace testing_support;

namespace {

// Each mark as "LINE:code:underlined text", in the order of the text.
std::vector<std::string> Marks(std::string_view utf8) {
    const AnsiString text = Cp(utf8);
    std::vector<std::string> out;
    for (const CheckMark& m : CheckText(text.View()).Marks)
        out.push_back(std::to_string(m.Line) + ":" + std::to_string(static_cast<int>(m.Code)) +
                      ":" + Utf(text.View().substr(m.Start - 1, m.End - m.Start)));
    return out;
}

// The partners' texts of each group, as "ЕСЛИ ТОГДА ИНАЧЕ КОНЕЦЕСЛИ".
std::vector<std::string> Groups(std::string_view utf8) {
    const AnsiString text = Cp(utf8);
    std::vector<std::string> out;
    for (const Partners& group : CheckText(text.View()).Groups) {
        std::string members;
        for (const auto& span : group.Members)
            members += (members.empty() ? "" : " ") +
                       Utf(text.View().substr(span.Start - 1, span.End - span.Start));
        out.push_back(members);
    }
    return out;
}

using M = std::vector<std::string>;

} // namespace

TEST(Check, FindsEachKindOfFaultOnceAtItsPlace) {
    struct Row {
        std::string text;
        M marks;
    } rows[] = {
        {"x = 1\r\nСООБЩИТЬ x", {}},
        // lexical faults: the run's codes and lines (an open string is reported on the line
        // after it, at its CR), the text they concern underlined
        {"x = 'open\r\ny = 2", {"2:2:'open"}},
        {"x = 1 { never closed\r\ny = 2", {"2:3:{ never closed\r\ny = 2"}},
        {"x = 1 ? 2\r\ny = ?", {"1:4:?", "2:4:?"}},
        // the keyword prefixes: ИМЯ is И МЯ, a token where no statement starts
        {"ИМЯ = 1", {"1:8:И"}},
        {"ИНАЧ = 2\r\nСЧЕТЕСЛИ = 3", {"1:8:И"}},
        {"x = 1\r\nИНАЧ = 2", {}}, // x = 1 И НАЧ = 2: one expression, as a run reads it
        {"ПОКА 1 x = 1 КОНЕЦЦИКЛА\r\ny = 2", {"1:11:x"}}, // the loop's end goes with it
        {"ПОКА 1 x = 1 КОНЕЦЦИКЛА\r\ny = 2", {"1:11:x"}}, // the loop's end goes with it
        // form: "=", an expression, parentheses, ЦЕЛ without "(", keywords after conditions
        {"a b", {"1:7:b"}},
        {"a =", {"1:13:"}},
        {"x = (1 + 2\r\ny = 3", {"2:17:y"}},
        {"x = ЦЕЛ 5", {"1:0:5"}},
        {"x = ЦЕЛ(5;", {"1:17:;"}},
        {"ЕСЛИ 1 x = 1 КОНЕЦЕСЛИ", {"1:9:x"}},
        {"ПОКА 1 x = 1 КОНЕЦЦИКЛА", {"1:11:x"}},
        {"x = +5", {"1:13:+"}},
        // blocks never closed, and keywords that close nothing
        {"ЕСЛИ 1 ТОГДА\r\n  x = 1", {"1:10:ЕСЛИ"}},
        {"ПОКА 0 ЦИКЛ\r\n  x = 1", {"1:12:ЦИКЛ"}},
        {"x = 1\r\nКОНЕЦЕСЛИ\r\ny = 2", {"2:8:КОНЕЦЕСЛИ"}},
        {"ИНАЧЕ", {"1:8:ИНАЧЕ"}},
        {"КОНЕЦЦИКЛА", {"1:8:КОНЕЦЦИКЛА"}},
        // every branch is read, also the one a run would not take; a stray token that would
        // end a branch early is a hint too
        {"ЕСЛИ 1 ТОГДА x = 1 ИНАЧЕ y = = 2 КОНЕЦЕСЛИ", {"1:13:="}},
        {"ЕСЛИ 0 ТОГДА x = = 1 КОНЕЦЕСЛИ", {"1:13:="}},
        {"ПОКА 0 ЦИКЛ a = КОНЕЦЦИКЛА", {"1:13:КОНЕЦЦИКЛА"}},
        {"ЕСЛИ 1 ТОГДА a = 1 ) b = 2 КОНЕЦЕСЛИ c = 3", {"1:8:)"}},
        // one mark a mistake: the next line goes on
        {"x = (\r\ny = 1\r\nz = )", {"3:17:z"}}, // "(y = 1" and then z, as a run reads it
        {"x = (\r\nЕСЛИ 1 ТОГДА y = КОНЕЦЕСЛИ", {"2:13:ЕСЛИ", "2:13:КОНЕЦЕСЛИ"}},
        {"x = 'a\r\nКОНЕЦЕСЛИ", {"2:2:'a", "2:8:КОНЕЦЕСЛИ"}},
        // what only a run finds is not marked: a malformed number, a name with no variable
        {"x = 1.2.3 + y", {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Marks(row.text), row.marks) << row.text;
}

TEST(Check, FindsWhatTheRunReportsWhereItReportsIt) {
    // A program with one fault of form: the check marks it with the run's text and line.
    const std::string programs[] = {
        "x = 1\r\ny = 2\r\nz w", "a = 1\r\nb =\r\n", "x = 1\r\n'abc",
        "ЕСЛИ 1\r\nКОНЕЦЕСЛИ",   "x = ЦЕЛ(5",        "РЕЗУЛЬТАТ = 'да' )",
    };
    for (const std::string& program : programs) {
        const AnsiString text = Cp(program);
        const CheckResult check = CheckText(text.View());
        Outcome run = RunText(program);
        ASSERT_TRUE(run.fault) << program;
        ASSERT_EQ(check.Marks.size(), 1u) << program;
        EXPECT_EQ(static_cast<int>(check.Marks[0].Code), static_cast<int>(*run.fault->Code))
            << program;
        EXPECT_EQ(check.Marks[0].Line, run.fault->Line) << program;
        EXPECT_EQ(check.Marks[0].Position, run.fault->Position) << program;
    }
}

TEST(Check, GroupsEveryBlocksKeywordsAndEveryPairOfParentheses) {
    EXPECT_EQ(Groups("ЕСЛИ a ТОГДА x = ЦЕЛ(1) ИНАЧЕ ПОКА b ЦИКЛ КОНЕЦЦИКЛА КОНЕЦЕСЛИ"),
              (M{"ПОКА ЦИКЛ КОНЕЦЦИКЛА", "ЕСЛИ ТОГДА ИНАЧЕ КОНЕЦЕСЛИ", "( )"}));
    EXPECT_EQ(Groups("ЕСЛИ a ТОГДА ЕСЛИ b ТОГДА ИНАЧЕ КОНЕЦЕСЛИ ИНАЧЕ КОНЕЦЕСЛИ"),
              (M{"ЕСЛИ ТОГДА ИНАЧЕ КОНЕЦЕСЛИ", "ЕСЛИ ТОГДА ИНАЧЕ КОНЕЦЕСЛИ"}));
    EXPECT_EQ(Groups("ЕСЛИ a ТОГДА"), (M{"ЕСЛИ ТОГДА"})); // what is missing is missing
}

TEST(Check, ATextOfAMillionLinesOrDeepNestsIsCheckedWithoutTrouble) {
    EXPECT_TRUE(Marks(Repeat("x = x + 1\r\n", 1'000'000)).empty());
    const std::string deep = "x = " + Repeat("(", 100'000) + "1" + Repeat(")", 100'000);
    EXPECT_TRUE(Marks(deep).empty()) << "too deep for a mark, and no crash";
    EXPECT_TRUE(Marks(Repeat("ЕСЛИ 1 ТОГДА ", 20'000) + Repeat("КОНЕЦЕСЛИ ", 20'000)).empty());
}
