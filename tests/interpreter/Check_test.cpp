// The check of a text without running it: its marks (code, line and the text underlined),
// one a mistake, all branches read; the statements it reads, with their extent; and the
// partners of block keywords and parentheses.
#include <gtest/gtest.h>

#include "RunSupport.h"
#include "interpreter/Check.h"
#include "rtl/RuntimeError.h"
#include "rtl/Sanitizer.h"

using namespace ruscript;
using namespace testing_support;

namespace {

// The check on a thread with the stack that holds the whole nesting bound; under
// AddressSanitizer, whose frames are several times larger, a run's.
CheckResult CheckOnItsStack(std::string_view cp1251) {
#if defined(RUSCRIPT_ADDRESS_SANITIZER)
    constexpr size_t kStack = kRunStackBytes;
#else
    constexpr size_t kStack = kCheckStackBytes;
#endif
    CheckResult result;
    rtl::StackThread thread(kStack, [&] { result = CheckText(cp1251); });
    thread.Join();
    return result;
}

// A mark's place: the text it underlines, or for a place (Start = End) the text of its line
// before it followed by "‸".
std::string Place(std::string_view text, int32_t start, int32_t end) {
    if (end > start) return Utf(text.substr(start - 1, end - start));
    const size_t lineStart = text.rfind('\n', start > 1 ? start - 2 : 0);
    const size_t from = lineStart == std::string_view::npos || start == 1 ? 0 : lineStart + 1;
    return Utf(text.substr(from, start - 1 - from)) + "‸";
}

// Each mark as "LINE:code:place", in the order of the text; the line is the mark's own.
std::vector<std::string> Marks(std::string_view utf8) {
    const AnsiString text = Cp(utf8);
    std::vector<std::string> out;
    for (const CheckMark& m : CheckOnItsStack(text.View()).Marks)
        out.push_back(std::to_string(LineOfPos(text.View(), LineAnchor(m))) + ":" +
                      std::to_string(static_cast<int>(m.Code)) + ":" +
                      Place(text.View(), m.Start, m.End));
    return out;
}

// Each statement as its text, with "|" where its head ends when that is before its end.
std::vector<std::string> Statements(std::string_view utf8) {
    const AnsiString text = Cp(utf8);
    std::vector<std::string> out;
    for (const StatementSpan& s : CheckText(text.View()).Statements) {
        std::string shown = Utf(text.View().substr(s.Start - 1, s.HeadEnd - s.Start));
        if (s.End != s.HeadEnd)
            shown += "|" + Utf(text.View().substr(s.HeadEnd - 1, s.End - s.HeadEnd));
        out.push_back(shown);
    }
    return out;
}

using M = std::vector<std::string>;

// A run's host that keeps nothing: what a test wants of the run is its outcome.
class NoHost : public RunHost {
public:
    void Message(const AnsiString&) override {}
    void Fault(const RunFault&) override {}
};

} // namespace

TEST(Check, FindsEachKindOfFaultOnceAtItsPlace) {
    struct Row {
        std::string text;
        M marks;
    } rows[] = {
        {"x = 1\r\nСООБЩИТЬ x", {}},
        // lexical faults: the run's codes, the text they concern underlined, on its own line
        // (a run reports an open string on the line after it, at its CR)
        {"x = 'open\r\ny = 2", {"1:2:'open"}},
        {"x = 'привет\r\nСООБЩИТЬ x", {"1:2:'привет"}},
        {"x = 1 { never closed\r\ny = 2", {"1:3:{ never closed\r\ny = 2"}},
        {"x = 1 ? 2\r\ny = ?", {"1:4:?", "2:4:?"}},
        // the keyword prefixes: ИМЯ is И МЯ, a token where no statement starts
        {"ИМЯ = 1", {"1:8:И"}},
        {"ИНАЧ = 2\r\nСЧЕТЕСЛИ = 3", {"1:8:И"}},
        {"x = 1\r\nИНАЧ = 2", {}}, // x = 1 И НАЧ = 2: one expression, as a run reads it
        // a missing piece stands right after the token before it, on that token's line
        {"a b", {"1:7:a‸"}},
        {"a =", {"1:13:a =‸"}},
        {"y = \r\nСООБЩИТЬ y", {"1:13:y =‸"}},
        {"x = (1 + 2\r\ny = 3", {"1:17:x = (1 + 2‸"}},
        {"x = ЦЕЛ 5", {"1:0:x = ЦЕЛ‸"}},
        {"x = ЦЕЛ(5;", {"1:17:x = ЦЕЛ(5‸"}},
        {"ЕСЛИ 1 x = 1 КОНЕЦЕСЛИ", {"1:9:ЕСЛИ 1‸"}},
        {"ЕСЛИ x > 1\r\n  y = 2\r\nКОНЕЦЕСЛИ", {"1:9:ЕСЛИ x > 1‸"}},
        {"ПОКА 1 x = 1 КОНЕЦЦИКЛА\r\ny = 2", {"1:11:ПОКА 1‸"}}, // the loop's end goes with it
        {"ПОКА i < 3\r\n  i = i + 1\r\nКОНЕЦЦИКЛА", {"1:11:ПОКА i < 3‸"}},
        {"x = +5", {"1:13:x =‸"}},
        // blocks never closed, and keywords that close nothing
        {"ЕСЛИ 1 ТОГДА\r\n  x = 1", {"1:10:ЕСЛИ"}},
        {"ПОКА 0 ЦИКЛ\r\n  x = 1", {"1:12:ЦИКЛ"}},
        {"x = 1\r\nКОНЕЦЕСЛИ\r\ny = 2", {"2:8:КОНЕЦЕСЛИ"}},
        {"ИНАЧЕ", {"1:8:ИНАЧЕ"}},
        {"КОНЕЦЦИКЛА", {"1:8:КОНЕЦЦИКЛА"}},
        {"ЦИКЛ ЦИКЛ", {"1:12:ЦИКЛ", "1:12:ЦИКЛ"}},
        // every branch is read, also the one a run would not take; a stray token that would
        // end a branch early is a hint too
        {"ЕСЛИ 1 ТОГДА x = 1 ИНАЧЕ y = = 2 КОНЕЦЕСЛИ", {"1:13:ЕСЛИ 1 ТОГДА x = 1 ИНАЧЕ y =‸"}},
        {"ЕСЛИ 0 ТОГДА x = = 1 КОНЕЦЕСЛИ", {"1:13:ЕСЛИ 0 ТОГДА x =‸"}},
        {"ПОКА 0 ЦИКЛ a = КОНЕЦЦИКЛА", {"1:13:ПОКА 0 ЦИКЛ a =‸"}},
        {"ЕСЛИ 1 ТОГДА a = 1 ) b = 2 КОНЕЦЕСЛИ c = 3", {"1:8:)"}},
        // one mark a mistake: the next line goes on
        {"x = (\r\ny = 1\r\nz = )", {"2:17:y = 1‸"}}, // "(y = 1" and then z, as a run reads it
        {"x = (\r\nЕСЛИ 1 ТОГДА y = КОНЕЦЕСЛИ", {"1:13:x = (‸", "2:13:ЕСЛИ 1 ТОГДА y =‸"}},
        {"x = 'a\r\nКОНЕЦЕСЛИ", {"1:2:'a", "2:8:КОНЕЦЕСЛИ"}},
        // blocks tangled: each is read inside the one around it
        {"ЕСЛИ 1 ТОГДА ПОКА 1 ЦИКЛ КОНЕЦЕСЛИ КОНЕЦЦИКЛА", {"1:8:КОНЕЦЦИКЛА"}},
        // what only a run finds is not marked: a malformed number, a name with no variable
        {"x = 1.2.3 + y", {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Marks(row.text), row.marks) << row.text;
}

TEST(Check, FindsWhatTheRunReportsWhereItReportsIt) {
    // A program with one fault of form: the check marks it with the run's code and place.
    const std::string programs[] = {
        "x = 1\r\ny = 2\r\nz w",
        "a = 1\r\nb =\r\n",
        "x = 1\r\n'abc",
        "ЕСЛИ 1\r\nКОНЕЦЕСЛИ",
        "x = ЦЕЛ(5",
        "РЕЗУЛЬТАТ = 'да' )",
        "x = 'привет\r\ny = 1",
        "ПОКА 0\r\nКОНЕЦЦИКЛА",
        "x = (1 + 2\r\ny = 3",
        "x = " + Repeat("(", 49'999) + "1" + Repeat(")", 49'999),
        Repeat("ЕСЛИ 1 ТОГДА\r\n", 49'999) + "x = 1" + Repeat("\r\nКОНЕЦЕСЛИ", 49'999),
    };
    for (const std::string& program : programs) {
        const AnsiString text = Cp(program);
        const CheckResult check = CheckOnItsStack(text.View());
        NoHost host;
        const RunOutcome run = ruscript::Run(text, host);
        ASSERT_TRUE(run.Fault) << program.substr(0, 40);
        ASSERT_EQ(check.Marks.size(), 1u) << program.substr(0, 40);
        const CheckMark& mark = check.Marks[0];
        const std::string what = mark.Code == kTooDeep
                                     ? Utf(rtl::RuntimeErrorText(rtl::RtlError::NestingTooDeep))
                                     : std::to_string(static_cast<int>(mark.Code));
        const std::string ran = run.Fault->Code ? std::to_string(static_cast<int>(*run.Fault->Code))
                                                : Utf(run.Fault->Text);
        EXPECT_EQ(what, ran) << program.substr(0, 40);
        EXPECT_EQ(RunPosition(text.View(), mark), run.Fault->Position) << program.substr(0, 40);
    }
}

TEST(Check, MarksNestingPastTheBoundWhereARunWouldAndNotBefore) {
    struct Row {
        std::string text;
        size_t marks;
    } rows[] = {
        {"x = " + Repeat("(", 49'998) + "1" + Repeat(")", 49'998), 0},
        {"x = " + Repeat("(", 50'000), 1}, // unclosed too: the nesting is said first
        {"x = " + Repeat("-", 49'998) + "1", 0},
        {"x = " + Repeat("-", 49'999) + "1", 1},
        {Repeat("ЕСЛИ 1 ТОГДА ", 49'998) + Repeat("КОНЕЦЕСЛИ ", 49'998), 0},
        {Repeat("ПОКА 0 ЦИКЛ ", 49'999) + "x = 1" + Repeat(" КОНЕЦЦИКЛА", 49'999), 1},
        {Repeat("ЕСЛИ 1 ТОГДА ", 60'000) + Repeat("КОНЕЦЕСЛИ ", 60'000), 1},
    };
    for (const Row& row : rows) {
        const AnsiString text = Cp(row.text);
        const CheckResult check = CheckOnItsStack(text.View());
        ASSERT_EQ(check.Marks.size(), row.marks) << row.text.substr(0, 60);
        for (const CheckMark& mark : check.Marks) {
            EXPECT_EQ(mark.Code, kTooDeep) << row.text.substr(0, 60);
            EXPECT_EQ(Utf(MarkText(text.View(), mark)), "Слишком глубокая вложенность");
        }
    }
}

TEST(Check, SaysTheReadingOfANameThatTheFaultComesFrom) {
    struct Row {
        std::string text;
        std::string said; // each mark's text
    } rows[] = {
        {"ИМЯ = 1", "Неожиданный оператор — ИМЯ читается как И МЯ: назовите иначе"},
        {"x = цель + 1", "Ожидается открывающая скобка — цель читается как ЦЕЛ Ь: назовите иначе"},
        {"ЕСЛИ индекс > 1 ТОГДА КОНЕЦЕСЛИ",
         "Ожидается выражение — индекс читается как И НДЕКС: назовите иначе"},
        {"x = 1\r\nпоказ = 2\r\nСООБЩИТЬ x",
         "В операторе цикла нет зарезервированного слова \"ЦИКЛ\" — показ читается как ПОКА З: "
         "назовите иначе"},
        {"иней = 1", "Неожиданный оператор — иней читается как И НЕ Й: назовите иначе"},
        {"цикл1 = 1", "В операторе цикла нет зарезервированного слова \"КОНЕЦЦИКЛА\" — цикл1 "
                      "читается как ЦИКЛ 1: назовите иначе"},
        {"x = 1 +", "Ожидается выражение"},
    };
    for (const Row& row : rows) {
        const AnsiString text = Cp(row.text);
        std::string said;
        for (const CheckMark& mark : CheckText(text.View()).Marks)
            said += (said.empty() ? "" : " / ") + Utf(MarkText(text.View(), mark));
        EXPECT_EQ(said, row.said) << row.text;
    }
}

TEST(Check, ReadsEveryStatementFromItsFirstTokenToItsLast) {
    struct Row {
        std::string text;
        M statements;
    } rows[] = {
        {"x = 1; y = 2 // и ещё", {"x = 1", "y = 2"}},
        {"x = 1 y = (2 +\r\n  3) СООБЩИТЬ y", {"x = 1", "y = (2 +\r\n  3)", "СООБЩИТЬ y"}},
        {"ЕСЛИ z > 1 ТОГДА СООБЩИТЬ z ИНАЧЕ СООБЩИТЬ 0 КОНЕЦЕСЛИ",
         {"ЕСЛИ z > 1 ТОГДА| СООБЩИТЬ z ИНАЧЕ СООБЩИТЬ 0 КОНЕЦЕСЛИ", "СООБЩИТЬ z", "СООБЩИТЬ 0"}},
        {"ПОКА i < 3\r\nЦИКЛ\r\n  ЕСЛИ i ТОГДА a = 1 КОНЕЦЕСЛИ\r\n  i = i + 1\r\nКОНЕЦЦИКЛА x = 2",
         {"ПОКА i < 3\r\nЦИКЛ|\r\n  ЕСЛИ i ТОГДА a = 1 КОНЕЦЕСЛИ\r\n  i = i + 1\r\nКОНЕЦЦИКЛА",
          "ЕСЛИ i ТОГДА| a = 1 КОНЕЦЕСЛИ", "a = 1", "i = i + 1", "x = 2"}},
        {"ЕСЛИ a ТОГДА ЕСЛИ b ТОГДА x = 1 КОНЕЦЕСЛИ ИНАЧЕ y = 2 КОНЕЦЕСЛИ",
         {"ЕСЛИ a ТОГДА| ЕСЛИ b ТОГДА x = 1 КОНЕЦЕСЛИ ИНАЧЕ y = 2 КОНЕЦЕСЛИ",
          "ЕСЛИ b ТОГДА| x = 1 КОНЕЦЕСЛИ", "x = 1", "y = 2"}},
        // a fault of form ends the statement at the last token read before it
        {"x = (1 + \r\ny = 2 +", {"x = (1 + \r\ny = 2 +"}},
        {"a b\r\nc = 1", {"a", "c = 1"}},
        {"ЕСЛИ x > 1\r\n  y = 2\r\nКОНЕЦЕСЛИ", {"ЕСЛИ x > 1"}}, // and on at the next line
        {"ПОКА 1 x = 1 КОНЕЦЦИКЛА y = 2", {"ПОКА 1", "y = 2"}},
        {"ЕСЛИ 1 ТОГДА x = 1", {"ЕСЛИ 1 ТОГДА| x = 1", "x = 1"}}, // never closed
        {"; ;x = 1;", {"x = 1"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Statements(row.text), row.statements) << row.text;
}

namespace {

// Where a run stepped statement by statement pauses before its statements.
class PauseStarts : public NoHost {
public:
    StepCommand Pause(const PausePoint& point) override {
        if (point.What == PausePoint::Kind::Statement) starts.push_back(point.Start);
        return StepCommand::NextStatement;
    }
    std::vector<int32_t> starts;
};

} // namespace

TEST(Check, StatementsStartWhereARunPausesBeforeThem) {
    const std::string programs[] = {
        "i = 0 n = 0 ПОКА i < 4 ЦИКЛ ЕСЛИ i = 2 ТОГДА n = n + 10 ИНАЧЕ n = n + 1 КОНЕЦЕСЛИ "
        "i = i + 1 КОНЕЦЦИКЛА РЕЗУЛЬТАТ = n",
        "x = 0 ЕСЛИ x > 0 ТОГДА a = 1 ИНАЧЕ a = 2 ИНАЧЕ a = 3 КОНЕЦЕСЛИ РЕЗУЛЬТАТ = a",
        "{ комментарий }\r\n  СООБЩИТЬ 1; x = 2 // ещё\r\n\tЕСЛИ x ТОГДА\r\n y = (1 +\r\n 2)\r\n"
        "КОНЕЦЕСЛИ",
    };
    for (const std::string& program : programs) {
        const AnsiString text = Cp(program);
        PauseStarts host;
        RunLimits limits;
        limits.StartPaused = true;
        ruscript::Run(text, host, limits);
        const CheckResult check = CheckText(text.View());
        ASSERT_FALSE(host.starts.empty());
        for (int32_t start : host.starts)
            EXPECT_NE(check.StatementAt(start), nullptr) << program << " at " << start;
    }
}

namespace {

// The partners of what stands at (or just before) the first character of the nth `at`.
std::string PartnersAt(std::string_view utf8, std::string_view at, size_t nth = 0) {
    const AnsiString text = Cp(utf8);
    size_t from = std::string_view::npos;
    for (size_t k = 0; k <= nth; ++k)
        from = text.View().find(Cp(at).View(), from + 1);
    std::string out;
    const CheckResult check = CheckText(text.View());
    for (const auto& span : check.Partners.At(text.View(), static_cast<int32_t>(from) + 1))
        out += (out.empty() ? "" : " ") +
               Utf(text.View().substr(span.Start - 1, span.End - span.Start));
    return out;
}

} // namespace

TEST(Check, FindsThePartnersOfTheKeywordOrParenthesisAtTheCursor) {
    const std::string program =
        "ЕСЛИ a ТОГДА x = ЦЕЛ((1) + 2) ИНАЧЕ ПОКА b ЦИКЛ КОНЕЦЦИКЛА КОНЕЦЕСЛИ ) (";
    struct Row {
        std::string at;
        size_t nth;
        std::string partners;
    } rows[] = {
        {"ЕСЛИ", 0, "ЕСЛИ ТОГДА ИНАЧЕ КОНЕЦЕСЛИ"},
        {"ИНАЧЕ", 0, "ЕСЛИ ТОГДА ИНАЧЕ КОНЕЦЕСЛИ"},
        {"ЦИКЛ ", 0, "ПОКА ЦИКЛ КОНЕЦЦИКЛА"},
        {" КОНЕЦЕСЛИ", 0, "ПОКА ЦИКЛ КОНЕЦЦИКЛА"}, // just after КОНЕЦЦИКЛА
        {"((", 0, "( )"},
        {"1)", 0, "( )"}, // just after the inner "("
        {") +", 0, "( )"},
        {") (", 0, ")"}, // a ")" that closes nothing
        {"(", 2, "("},
        {"x =", 0, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PartnersAt(program, row.at, row.nth), row.partners) << row.at;
    EXPECT_EQ(PartnersAt("ЕСЛИ a ТОГДА", "ЕСЛИ"), "ЕСЛИ ТОГДА") << "what is missing is missing";
    EXPECT_EQ(PartnersAt("ЕСЛИ a ТОГДА ЕСЛИ b ТОГДА ИНАЧЕ КОНЕЦЕСЛИ ИНАЧЕ КОНЕЦЕСЛИ", "ИНАЧЕ", 1),
              "ЕСЛИ ТОГДА ИНАЧЕ КОНЕЦЕСЛИ");
}

TEST(Check, ATextOfAMillionLinesOrDeepNestsIsCheckedWithoutTrouble) {
    EXPECT_TRUE(Marks(Repeat("x = x + 1\r\n", 1'000'000)).empty());
    // on the test's own small stack the check stops deep nests where the stack ends
    const AnsiString deep = Cp("x = " + Repeat("(", 100'000) + "1" + Repeat(")", 100'000));
    const CheckResult check = CheckText(deep.View());
    ASSERT_EQ(check.Marks.size(), 1u);
    EXPECT_EQ(check.Marks[0].Code, kTooDeep);
    EXPECT_TRUE(Marks(Repeat("ЕСЛИ 1 ТОГДА ", 20'000) + Repeat("КОНЕЦЕСЛИ ", 20'000)).empty());
}
