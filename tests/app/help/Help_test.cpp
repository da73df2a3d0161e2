// The language help: its text reads without a fault, every example shows exactly what the help
// says it shows, every fault the program can report has its entry and explanation, and F1 finds
// the entry for the word under the cursor.
#include <QString>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>

#include "TestSupport.h"
#include "app/help/Help.h"
#include "app/help/HelpFormat.h"
#include "app/help/HelpLookup.h"
#include "interpreter/Check.h"
#include "interpreter/Run.h"
#include "interpreter/Scan.h"

using namespace testing_support;
using app::LanguageHelp;
using app::help::Block;
using rtl::RtlError;
using ruscript::ErrorCode;

namespace {

// RunExample looks for this prefix in the expected output and ShowingHost writes it into the
// actual one, so both sides must share it. The line number follows the final blank.
const std::string kStopped = "Выполнение остановлено на строке ";

// A run as the help shows it: each message, the fault as "Строка N: text", the result. A
// program that loops for ever is stopped as the help says: with "Стоп" in its last message box,
// or after a bound of steps when it shows none; the stop is written as the window writes it.
struct Shown {
    // Messages, the fault and the result share one list, so comparing it also checks the order in
    // which they appear.
    std::vector<std::string> lines;
    // Empty only when the run reported nothing through Fault. A stopped run sets it as well, so a
    // stopped example doesn't count as one that runs without a fault.
    std::optional<ruscript::RunFault> fault;
};

// Stands in for the window during a run and writes what would be shown into the caller's Shown. It
// keeps a reference, so that Shown must outlive the host. Stopping works by setting StopRequested
// from inside Message, after the chosen number of lines has been recorded.
class ShowingHost : public ruscript::RunHost {
public:
    ShowingHost(Shown& shown, size_t stopAtMessage) : shown_(shown), stopAt_(stopAtMessage) {}
    void Message(const rtl::AnsiString& text) override {
        shown_.lines.push_back(Utf(text));
        if (shown_.lines.size() == stopAt_) StopRequested = true;
    }
    void Fault(const ruscript::RunFault& fault) override {
        shown_.lines.push_back(fault.Interrupted() ? kStopped + std::to_string(fault.Line)
                                                   : "Строка " + std::to_string(fault.Line) + ": " +
                                                         Utf(fault.Text));
        shown_.fault = fault;
    }

private:
    Shown& shown_;
    // The number of recorded lines at which the stop is requested. The count is compared after a
    // line is added, so it is at least 1 there and a value of 0 never stops the run.
    size_t stopAt_;
};

// Removes blanks only, not tabs or line ends. Both sides of the comparison need it: a result that
// prints as nothing gives "Результат = " in a run, while the help's text holds "Результат =".
std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Runs an example's program and returns what it shows, in the form of the help's own output lines.
// The expected output is consulted only to learn when a program that doesn't end by itself should
// be stopped.
Shown RunExample(const Block& example) {
    size_t stopAt = 0;
    const auto& out = example.Output;
    // The index of the stop line equals the number of lines before it. With the output "1", "2"
    // and then the stop line, stopAt becomes 2 and the second message requests the stop. When the
    // stop line comes first, stopAt stays 0 and the step limit has to end the run.
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i].starts_with(kStopped)) stopAt = i;
    Shown shown;
    ShowingHost host(shown, stopAt);
    ruscript::RunLimits limits;
    // Ends an example that loops without showing a message. An example that needs more steps than
    // this to finish would be cut off too.
    limits.StepLimit = 1'000'000;
    // The example's lines as the editor gives them to a run: ended by CR LF.
    std::string text;
    // Parsed example text separates its lines with a bare LF, so each one is widened here before
    // the text is converted for the interpreter.
    for (char c : example.Text)
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ruscript::RunOutcome run = ruscript::Run(Cp(text), host, limits);
    // The result is added after the run has returned, so it always comes last. A run without a
    // result adds no line.
    if (run.Result) shown.lines.push_back("Результат = " + Utf(rtl::VarToStr(*run.Result)));
    for (std::string& line : shown.lines)
        line = TrimRight(line);
    return shown;
}

// Makes one string of the lines so that a failed comparison prints the whole text. Every line gets
// its own line end, which keeps an empty list ("") apart from a list of one empty line ("\n").
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Binary mode keeps the bytes as they are on every platform. A file that can't be opened gives an
// empty string, which the callers test for themselves.
std::string ReadSource(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

} // namespace

TEST(Help, TheTextReadsWithoutAFault) {
    const auto& doc = LanguageHelp();
    // Comparing with an empty string instead of testing for emptiness makes a failure print each
    // markup fault with its line.
    EXPECT_EQ(Joined(doc.Errors), "");
    ASSERT_FALSE(doc.Entries.empty()) << "the resource is in the program";
    EXPECT_FALSE(doc.Examples().empty());
}

TEST(Help, EveryExampleShowsWhatTheHelpSays) {
    for (const Block* example : LanguageHelp().Examples()) {
        std::vector<std::string> expected;
        // RunExample trims its lines, so the expected ones are trimmed in the same way.
        for (const std::string& line : example->Output)
            expected.push_back(TrimRight(line));
        EXPECT_EQ(Joined(RunExample(*example).lines), Joined(expected)) << example->Text;
    }
}

// Each of the interpreter's codes by name, to find the ones its sources raise.
struct NamedCode {
    ErrorCode code;
    // Must be spelled exactly like the enumerator, because it is searched for in the sources after
    // "ErrorCode::".
    const char* name;
};
// A new code with a text needs a row here. The first loop of
// EveryFaultTheProgramCanReportHasItsEntry fails for a code that has a message but no row.
constexpr NamedCode kCodes[] = {
    {ErrorCode::ExpectedOpenParen, "ExpectedOpenParen"},
    {ErrorCode::UnknownVariable, "UnknownVariable"},
    {ErrorCode::UnterminatedString, "UnterminatedString"},
    {ErrorCode::UnterminatedComment, "UnterminatedComment"},
    {ErrorCode::UnexpectedChar, "UnexpectedChar"},
    {ErrorCode::MissingOperatorOrSemicolon, "MissingOperatorOrSemicolon"},
    {ErrorCode::InvalidOperation, "InvalidOperation"},
    {ErrorCode::ExpectedAssignment, "ExpectedAssignment"},
    {ErrorCode::UnexpectedStatement, "UnexpectedStatement"},
    {ErrorCode::MissingThen, "MissingThen"},
    {ErrorCode::MissingEndIf, "MissingEndIf"},
    {ErrorCode::MissingLoop, "MissingLoop"},
    {ErrorCode::MissingEndLoop, "MissingEndLoop"},
    {ErrorCode::ExpectedExpression, "ExpectedExpression"},
    {ErrorCode::ExpectedCloseParen, "ExpectedCloseParen"},
};

// The interpreter's sources but Errors.h and Errors.cpp, where every code is named.
std::string RaisingSources() {
    std::string text;
    for (const auto& file :
         std::filesystem::directory_iterator(RUSCRIPT_SOURCE_DIR "/interpreter")) {
        const std::string name = file.path().filename().string();
        // Searching backwards from position 0 can match only at the start of the name, so this
        // skips files that begin with "Errors." and no others. If they were read, every code would
        // seem to be raised.
        if (name.rfind("Errors.", 0) == 0) continue;
        text += ReadSource(file.path());
    }
    return text;
}

// A fault's entry: titled with the fault's own text, with its explanation, an example that
// makes the program report exactly this fault and one that runs without a fault.
void ExpectFaultEntry(const std::string& anchor, const std::string& text,
                      const QString& explanation,
                      const std::function<bool(const ruscript::RunFault&)>& isIt,
                      bool causeShown = true) {
    SCOPED_TRACE(anchor + " " + text);
    const app::help::Entry* entry = LanguageHelp().Find(anchor);
    // A failed ASSERT leaves only this helper, so the caller's loop goes on and reports the
    // remaining faults too.
    ASSERT_NE(entry, nullptr) << "no help entry";
    EXPECT_EQ(entry->Title, text);
    EXPECT_FALSE(entry->Summary.empty());
    // The explanation shown to the user is the entry's summary without its inline markup, so
    // changing one in the help changes the other.
    EXPECT_EQ(explanation.toStdString(), app::help::PlainInline(entry->Summary));
    bool caused = false, corrected = false;
    for (const Block& block : entry->Blocks) {
        if (block.What != Block::Kind::Example) continue;
        const Shown shown = RunExample(block);
        // Both flags gather over all the entry's examples: one example has to cause the fault and
        // another has to run clean, in either order. Blocks of other kinds, such as paragraphs and
        // tables, are passed over.
        caused = caused || (shown.fault && isIt(*shown.fault));
        corrected = corrected || !shown.fault;
    }
    // This is an equality, so with causeShown false the entry must not contain an example that
    // makes the fault.
    EXPECT_EQ(caused, causeShown) << "an example that makes this fault";
    EXPECT_TRUE(corrected) << "an example that runs without a fault";
}

TEST(Help, EveryFaultTheProgramCanReportHasItsEntry) {
    for (int code = 0; code < ruscript::kErrorCount; ++code) {
        // Codes without a message are gaps in the numbering and need neither a row nor an entry.
        if (ruscript::ErrorMessages[code].empty()) continue;
        EXPECT_TRUE(std::any_of(std::begin(kCodes), std::end(kCodes),
                                [&](const NamedCode& c) { return int(c.code) == code; }))
            << "code " << code << " has a text but no row in kCodes";
    }
    const std::string sources = RaisingSources();
    ASSERT_FALSE(sources.empty());
    for (const NamedCode& c : kCodes) {
        // A code that no source raises can't reach the user, so it needs no entry.
        if (sources.find(std::string("ErrorCode::") + c.name) == std::string::npos) continue;
        ExpectFaultEntry(app::help::FaultAnchor(c.code), Utf(ruscript::ErrorText(c.code)),
                         app::FaultExplanation(c.code),
                         [&](const ruscript::RunFault& f) { return f.Code == c.code; });
    }
    // Runtime errors are numbered from 1, and the first id without a text ends the loop. The ids
    // therefore have to stay consecutive, or the errors after a gap would go unchecked.
    for (int id = 1; !rtl::RuntimeErrorText(RtlError(id)).empty(); ++id) {
        const RtlError error = RtlError(id);
        // Nesting deeper than the bound takes a text too long to show: the entry gives its form.
        const bool shown = error != RtlError::NestingTooDeep;
        // The text is built with "X" as its argument, so an entry whose fault text includes the
        // argument must have that same X in its title.
        ExpectFaultEntry(
            app::help::FaultAnchor(error), Utf(rtl::RuntimeErrorText(error, "X")),
            app::FaultExplanation(error),
            [&](const ruscript::RunFault& f) { return f.RuntimeError == error; }, shown);
    }
}

TEST(Help, TheNestingTheHelpNamesIsTheBound) {
    // Runs an assignment of 1 wrapped in the given number of parentheses and returns the runtime
    // error, or nothing when there was none. The text is generated because it is far too long to
    // write out as an example.
    auto deepest = [](int parentheses) {
        Shown shown;
        ShowingHost host(shown, 0);
        ruscript::Run(
            Cp("x = " + std::string(parentheses, '(') + "1" + std::string(parentheses, ')')), host);
        return shown.fault ? shown.fault->RuntimeError : std::nullopt;
    };
    // The two counts pin the bound from both sides: 49 998 parentheses still run and one more
    // fails. If the bound moves, these numbers and the 50 000 written in entry R7 have to change
    // together.
    EXPECT_EQ(deepest(49'998), std::nullopt);
    EXPECT_EQ(deepest(49'999), RtlError::NestingTooDeep);
    EXPECT_NE(app::help::PlainText(*LanguageHelp().Find("R7")).find("50 000"), std::string::npos);
}

TEST(Help, AFaultOfNeitherKindLeadsToTheListOfFaults) {
    // A fault as constructed has neither a code nor a runtime error. It has no explanation, but
    // its anchor still leads to an existing entry, so the help has something to open.
    ruscript::RunFault fault;
    EXPECT_EQ(app::FaultAnchor(fault).toStdString(), "faults");
    EXPECT_EQ(app::FaultExplanation(fault), QString());
    ASSERT_NE(LanguageHelp().Find("faults"), nullptr);
    fault.Code = ErrorCode::ExpectedExpression;
    EXPECT_EQ(app::FaultAnchor(fault).toStdString(), "E13");
    // Clearing the fault removes the code set above, so that the next anchor can come only from
    // the runtime error.
    fault = {};
    fault.RuntimeError = RtlError::DivisionByZero;
    EXPECT_EQ(app::FaultAnchor(fault).toStdString(), "R2");
    EXPECT_EQ(app::FaultExplanation(fault), app::FaultExplanation(RtlError::DivisionByZero));
}

TEST(Help, EveryWarningOfTheCheckLeadsToItsTrap) {
    using ruscript::WarningKind;
    struct Row {
        WarningKind kind;
        std::string program; // that the check warns of
    } rows[] = {
        {WarningKind::SplitName, "сумма = 0\r\nиндекс = 1"},
        {WarningKind::SecondEquals, "a = 1\r\nb = a = 1"},
        {WarningKind::UnchangingLoop, "i = 1\r\nПОКА i < 3 ЦИКЛ СООБЩИТЬ i КОНЕЦЦИКЛА"},
        {WarningKind::StringWithNumber, "РЕЗУЛЬТАТ = 1 < '5'"},
    };
    for (const Row& row : rows) {
        const auto warnings = ruscript::CheckText(Cp(row.program).View()).Warnings;
        ASSERT_FALSE(warnings.empty()) << row.program;
        // Only the first warning is compared, so each program has to give the expected kind before
        // any other. In the first row the name индекс begins with the keyword И, which makes it a
        // split name.
        EXPECT_EQ(warnings.front().Kind, row.kind) << row.program;
        const std::string anchor = app::WarningAnchor(row.kind).toStdString();
        const app::help::Entry* entry = LanguageHelp().Find(anchor);
        ASSERT_NE(entry, nullptr) << anchor;
        // Level 2 is a "##" heading: the warning leads to an article of its own and not to a whole
        // section.
        EXPECT_EQ(entry->Level, 2) << anchor;
    }
}

TEST(Help, EveryKeywordAndOperatorHasItsEntry) {
    for (std::string_view text : ruscript::KeyWords) {
        // The table may hold empty slots, which name no word.
        if (text.empty()) continue;
        // The help's keys are UTF-8, so the interpreter's text is converted before the lookup.
        const std::string word = Utf(text);
        EXPECT_NE(LanguageHelp().ForKey(word), nullptr) << word;
    }
}

TEST(Help, F1FindsTheEntryForTheWordAtTheCursor) {
    // A cursor between two characters belongs to the word on its right, or to the one just ended
    // if a blank follows. In "ЕСЛИ x > 1 ТОГДА", 4 is right after ЕСЛИ and gives "if", while 5 is
    // the start of x and gives "names".
    struct Row {
        std::string text;
        int cursor; // in UTF-16 units, as the editor counts
        std::string anchor;
    } rows[] = {
        {"ЕСЛИ x > 1 ТОГДА", 0, "if"},
        {"ЕСЛИ x > 1 ТОГДА", 2, "if"},
        {"ЕСЛИ x > 1 ТОГДА", 4, "if"}, // right after the word
        {"ЕСЛИ x > 1 ТОГДА", 5, "names"},
        {"ЕСЛИ x > 1 ТОГДА", 7, "comparisons"},
        {"ЕСЛИ x > 1 ТОГДА", 11, "if"},
        {"если x ТОГДА", 1, "if"}, // any letter case
        {"ПОКА i ЦИКЛ КОНЕЦЦИКЛА", 13, "while"},
        {"x = 1", 2, "assign"},
        {"y = x >= 2", 7, "comparisons"},
        {"y = x + 2", 6, "arithmetic"},
        {"y = (x)", 4, "priorities"},
        {"a = 1; b = 2", 5, "semicolon"},
        {"И x", 0, "logic"},
        {"x = НЕ y", 4, "logic"},
        {"x = ЦЕЛ(y)", 5, "functions"},
        {"СООБЩИТЬ x", 3, "message"},
        {"РЕЗУЛЬТАТ = 1", 3, "result"},
        {"результат = 1", 3, "result"},
        {"x = Ложь", 5, "kinds"},
        // A name that begins with a keyword, on the keyword and on the rest of it.
        {"индекс = 1", 0, "prefix"},
        {"индекс = 1", 3, "prefix"},
        {"x = ИЛИЯ", 4, "prefix"},
        {"целое = 1", 1, "prefix"},
        {"НЕИЗВЕСТНО = 1", 3, "prefix"},
        // A keyword inside a name, or followed by a blank, is no trap.
        {"сумма_и = 1", 6, "names"},
        {"СЧЕТЕСЛИ = 1", 5, "names"},
        {"x = ЕСЛИ1", 4, "if"},
        {"x = 'ЕСЛИ'", 6, "strings"},
        {"x = 12.5", 5, "numbers"},
        {"// ЕСЛИ", 4, "comments"},
        {"{ ЕСЛИ\nПОКА }", 8, "comments"},
        {"x = 1 // c\nЕСЛИ", 12, "if"},
        // Lexical faults lead to their entries.
        {"x = ёлка", 4, "E4"},
        {"x = 中", 4, "E4"},
        {"x = 'abc\ny = 1", 6, "E2"},
        {"x = 'abc\ny = 1", 9, "names"},
        {"{ open", 3, "E3"},
        // Nothing under the cursor.
        {"x = 1   ", 7, ""},
        {"", 0, ""},
        {"x", 5, ""}, // past the end
    };
    // The text is decoded from UTF-8 first, so positions count characters and not bytes. In the
    // first program ТОГДА starts at 11, where a byte offset would be 15.
    for (const Row& row : rows)
        EXPECT_EQ(app::HelpAnchorAt(QString::fromStdString(row.text), row.cursor).toStdString(),
                  row.anchor)
            << row.text << " at " << row.cursor;
}

TEST(HelpText, FaultsInTheMarkupAreNamedWithTheirLines) {
    struct Row {
        // All the messages expected for the source, each with its line end; an empty string means
        // that it parses without a fault. One line can cause several: "# A" lacks its anchor and
        // is also reported for having an invalid one.
        std::string source, errors;
    } rows[] = {
        {"# A {#a}\ntext\n", ""},
        {"text\n", "строка 1: текст до первого заголовка\n"},
        {"# A\n", "строка 1: у заголовка нет якоря {#...}\nстрока 1: якорь «» не из латинских "
                  "букв, цифр и -\n"},
        {"# A {#a}\n# B {#a}\n", "строка 2: якорь «a» уже есть\n"},
        {"# A {#a: X}\n# B {#b: X}\n", "строка 2: ключ «X» уже есть у другого раздела\n"},
        {"## A {#a}\n", "строка 1: ## до первого #\n"},
        {"# A {#a}\n```\nx = 1\n```\ntext\n",
         "строка 2: у примера нет строк -> с тем, что он показывает\n"},
        {"# A {#a}\n```\nx = 1\n```\n", "строка 2: у примера нет строк -> с тем, что он "
                                        "показывает\n"},
        {"# A {#a}\n```\nx = 1\n", "строка 3: пример не закрыт строкой ```\n"},
        {"# A {#a}\ntext\n-> 1\n", "строка 3: -> не сразу после примера\n"},
        {"# A {#a}\nsee [b](#b)\n", "строка 2: ссылка на несуществующий якорь «b»\n"},
        {"# A {#a}\na `b\n", "строка 2: не закрыта разметка `\n"},
        {"# A {#a}\n| a | b |\n| c |\n", "строка 3: в строке таблицы другое число ячеек\n"},
        {"# A {#a}\n! one\n! two\n", "строка 3: второе ! в одном разделе\n"},
        {"# A {#a}\n```форма\nx = = 1\n```\n", ""}, // a form shows nothing
    };
    // The whole list is compared, so an additional message, a different order or a wrong line
    // number fails as well.
    for (const Row& row : rows)
        EXPECT_EQ(Joined(app::help::Parse(row.source).Errors), row.errors) << row.source;
}

TEST(HelpText, BlocksAreReadAsWritten) {
    // One source with every kind of block: a summary, a paragraph over two lines, a list item with
    // a continuation, a table, and an example with two output lines.
    const auto doc = app::help::Parse("# Title `x` {#t: K1 K2}\n! Short.\none\ntwo\n\n"
                                      "- item\n  goes on\n| h1 | h2 |\n| a | b |\n"
                                      "```\n    x = 1\n\ny = 2\n```\n-> Результат = \n->\n");
    ASSERT_EQ(Joined(doc.Errors), "");
    // Entries[0] is read next, so the test can't go on without it.
    ASSERT_EQ(doc.Entries.size(), 1u);
    const auto& e = doc.Entries[0];
    // The title keeps its inline markup; removing it is left to PlainInline.
    EXPECT_EQ(e.Title, "Title `x`");
    EXPECT_EQ(e.Keys, (std::vector<std::string>{"K1", "K2"}));
    EXPECT_EQ(e.Summary, "Short.");
    // The summary is kept apart and isn't counted, which leaves the paragraph, the list item, the
    // table and the example.
    ASSERT_EQ(e.Blocks.size(), 4u);
    // Lines of one paragraph are joined with a single blank, and so are the lines of a list item
    // below.
    EXPECT_EQ(e.Blocks[0].Text, "one two");
    EXPECT_EQ(e.Blocks[1].Text, "item goes on");
    EXPECT_EQ(e.Blocks[2].Rows, (std::vector<std::vector<std::string>>{{"h1", "h2"}, {"a", "b"}}));
    EXPECT_EQ(e.Blocks[3].Text, "    x = 1\n\ny = 2"); // code keeps its indentation
    // The blank at the end of an output line is dropped, and a bare "->" stands for an empty line
    // instead of being ignored.
    EXPECT_EQ(e.Blocks[3].Output, (std::vector<std::string>{"Результат =", ""}));
    // Compares addresses: the lookup has to return the entry held by the document itself, so the
    // pointer is good only as long as the document is.
    EXPECT_EQ(doc.ForKey("K2"), &e);
    // Only complete markup is removed. The single asterisk in e*f and the bracket that is never
    // closed stay as ordinary characters.
    EXPECT_EQ(app::help::PlainInline("a `b` **c** [d](#t) e*f [g"), "a b c d e*f [g");
}

// roff takes a line that begins with a point or an apostrophe as a request, a backslash as an
// escape: the manual page's text must stay text.
TEST(HelpText, TheManualPageKeepsTheTextAsText) {
    // After C++ unescaping the paragraph holds one backslash. Points and apostrophes stand both at
    // the start of lines and inside them, because only the first case needs protection.
    const auto doc = app::help::Parse("# Раздел {#a}\n## Статья {#b}\n.точка и \\ и -\n\n"
                                      "```\n.x = 'a\\b'\n'y = -1\n```\n-> .z\n");
    ASSERT_EQ(Joined(doc.Errors), "");
    // A line that would begin with a point or an apostrophe gets \& before it, which prints
    // nothing but keeps the character from coming first. The output line .z needs none, since the
    // arrow already precedes it. Backslashes become \e and hyphens \- wherever they stand.
    EXPECT_EQ(app::help::ToRoff(doc), ".SH ЯЗЫК\n"
                                      ".SS Раздел\n"
                                      ".PP\n\\fBСтатья\\fR\n"
                                      ".PP\n\\&.точка и \\e и \\-\n"
                                      ".PP\n.RS 4\n.nf\n\\&.x = 'a\\eb'\n\\&'y = \\-1\n.fi\n.RE\n"
                                      ".RS 4\n.nf\n\\(rA .z\n.fi\n.RE\n");
}

TEST(HelpText, TheHtmlEscapesTheTextAndLinksTheExamples) {
    const auto doc = app::help::Parse("# A <b> {#a}\n```\nx = 1 < 2 & 3\n```\n-> Строка 1: T\n");
    ASSERT_EQ(Joined(doc.Errors), "");
    // Seven different values, so that finding one in the page shows which of the colours was used.
    app::help::HtmlColours colours{"#000001", "#000002", "#000003", "#000004",
                                   "#000005", "#000006", "#000007"};
    const std::string html = app::help::ToHtml(doc, colours);
    EXPECT_NE(html.find("<a name=\"a\"></a>A &lt;b&gt;</h2>"), std::string::npos) << html;
    EXPECT_NE(html.find(">x = 1 &lt; 2 &amp; 3</a>"), std::string::npos) << html;
    // Examples are linked by their number, counted from 0, so the link of the only example here
    // ends in 0.
    EXPECT_NE(html.find("<a href=\"example:0\""), std::string::npos) << html;
    EXPECT_NE(html.find("color:#000006\">→ Строка 1: T"), std::string::npos)
        << "a fault in its colour";
}

// The build puts the language section into the manual page where the page marks it.
TEST(Help, TheManualPageHasTheLanguageSection) {
    const std::string page = ReadSource(RUSCRIPT_BUILD_DIR "/packaging/ruscript.1");
    // Package files are an optional part of the build, so a page that is absent or empty skips the
    // test instead of failing it.
    if (page.empty()) GTEST_SKIP() << "no package files in this build";
    EXPECT_EQ(page.find("language section"), std::string::npos) << "the mark is replaced";
    // The page must contain the section exactly as ToRoff writes it now, so a page built from an
    // older help text fails here.
    EXPECT_NE(page.find(app::help::ToRoff(LanguageHelp())), std::string::npos);
    EXPECT_LT(page.find(".SH ЯЗЫК"), page.find(".SH SEE ALSO"));
}
