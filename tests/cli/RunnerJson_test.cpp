// ruscript-run --json end to end: the outcome parsed back and compared whole.
#include <nlohmann/json.hpp>

#include "cli/Subprocess.h"

using testing_support::Result;
using Json = nlohmann::json;

namespace {

class RunnerJson : public testing_support::Subprocess {
protected:
    // The outcome on standard output, its time checked and taken out, so that the rest can be
    // compared whole.
    Json Outcome(const Result& r) {
        Json outcome = Json::parse(r.out, nullptr, false);
        EXPECT_FALSE(outcome.is_discarded()) << r.out;
        if (!outcome.is_object()) return outcome;
        EXPECT_TRUE(outcome["timeMs"].is_number()) << r.out;
        EXPECT_GE(outcome["timeMs"].get<double>(), 0);
        outcome.erase("timeMs");
        return outcome;
    }
};

} // namespace

TEST_F(RunnerJson, PlainRunsAndFaults) {
    struct Row {
        std::string program, args, outcome;
        int status;
    } rows[] = {
        {"СООБЩИТЬ 'привет'\r\nx = 2\r\nЕСЛИ 1 ТОГДА СООБЩИТЬ x * 3 КОНЕЦЕСЛИ\r\nРЕЗУЛЬТАТ = x > 1",
         "--json p.txt",
         R"({"file":"p.txt","messages":[{"text":"привет","line":1},{"text":"6","line":3}],
             "result":{"kind":"boolean","text":"Истина"},"fault":null,"steps":5,
             "interrupted":false,"interruptedBy":null})",
         0},
        {"", "--json p.txt",
         R"({"file":"p.txt","messages":[],"result":{"kind":"string","text":""},"fault":null,
             "steps":0,"interrupted":false,"interruptedBy":null})",
         0},
        {"a = 'с'\r\nb = 2\r\nРЕЗУЛЬТАТ = b / 0", "--json --vars p.txt",
         R"({"file":"p.txt","messages":[],"result":{"kind":"string","text":""},
             "fault":{"code":null,"runtimeError":2,"line":3,"text":"Деление на ноль"},
             "variables":[{"name":"РЕЗУЛЬТАТ","kind":"string","text":""},
                          {"name":"A","kind":"string","text":"с"},
                          {"name":"B","kind":"real","text":"2"}],
             "steps":3,"interrupted":false,"interruptedBy":null})",
         1},
        {"x = 1\r\nСООБЩИТЬ x\r\nc d", "--json p.txt",
         R"({"file":"p.txt","messages":[{"text":"1","line":2}],
             "result":{"kind":"string","text":""},
             "fault":{"code":7,"runtimeError":null,"line":3,"text":"Ожидается оператор присваивания"},
             "steps":3,"interrupted":false,"interruptedBy":null})",
         1},
        // A fault at the first token: the program does not start, so there is no result.
        {"\r\n'abc", "--json p.txt",
         R"({"file":"p.txt","messages":[],"result":null,
             "fault":{"code":2,"runtimeError":null,"line":2,"text":"Пропущен конец строки"},
             "steps":0,"interrupted":false,"interruptedBy":null})",
         1},
        // The step limit counts statements and rounds of loops, and ends the run before the
        // step past it.
        {"ПОКА 1 ЦИКЛ КОНЕЦЦИКЛА", "--json --steps 1000 p.txt",
         R"({"file":"p.txt","messages":[],"result":{"kind":"string","text":""},
             "fault":{"code":null,"runtimeError":8,"line":1,"text":"Выполнение прервано"},
             "steps":1000,"interrupted":true,"interruptedBy":"steps"})",
         1},
    };
    for (const auto& row : rows) {
        Write("p.txt", row.program);
        Result r = Shell("\"$RUN\" " + row.args);
        EXPECT_EQ(Outcome(r), Json::parse(row.outcome)) << row.program;
        EXPECT_EQ(r.err, "") << row.program;
        EXPECT_EQ(r.status, row.status) << row.program;
    }
}

TEST_F(RunnerJson, TheTimeLimitAndCtrlCInterrupt) {
    Write("loop.txt", "СООБЩИТЬ 'пошёл'\r\nПОКА 1 ЦИКЛ КОНЕЦЦИКЛА");
    const Result timedOut = Shell("\"$RUN\" --json -t 0.2 loop.txt");
    EXPECT_EQ(timedOut.status, 1);
    if (timedOut.out.empty()) { // a machine so slow that the time ran out in the reading
        EXPECT_EQ(timedOut.err, "loop.txt: Выполнение прервано\n");
    } else {
        Json timed = Outcome(timedOut);
        EXPECT_EQ(timed["interrupted"], true);
        EXPECT_EQ(timed["interruptedBy"], "time");
        EXPECT_EQ(timed["fault"]["runtimeError"], 8);
    }

    // Messages without end: the first of them written show that the run goes on. With job
    // control a background job's SIGINT is not ignored.
    Write("spam.txt", "СООБЩИТЬ 'пошёл'\r\nПОКА 1 ЦИКЛ СООБЩИТЬ 'ещё' КОНЕЦЦИКЛА");
    Result r = Shell("set -m; \"$RUN\" --json spam.txt >o.txt & pid=$!; "
                     "for i in $(seq 6000); do [ -s o.txt ] && break; sleep 0.01; done; "
                     "kill -INT $pid; wait $pid; s=$?; cat o.txt; exit $s");
    Json stopped = Outcome(r);
    EXPECT_EQ(stopped["interruptedBy"], "signal");
    EXPECT_EQ(stopped["fault"]["line"], 2);
    EXPECT_EQ(stopped["messages"][0]["text"], "пошёл");
    EXPECT_EQ(r.status, 130);
}

TEST_F(RunnerJson, ManyMessagesStreamAndOutputThatCannotBeWrittenStops) {
    Write("many.txt", "i = 0\r\nПОКА i < 100000 ЦИКЛ СООБЩИТЬ 'строка ' + i i = i + 1 КОНЕЦЦИКЛА");
    Json many = Outcome(Shell("\"$RUN\" --json many.txt"));
    ASSERT_EQ(many["messages"].size(), 100000u);
    EXPECT_EQ(many["messages"][99999], Json::parse(R"({"text":"строка 99999","line":2})"));

    Result full = Shell("\"$RUN\" --json many.txt >/dev/full");
    EXPECT_EQ(full.err, "ruscript-run: не удалось записать вывод: на диске нет места\n");
    EXPECT_EQ(full.status, 2);
    // An endless run into a closed pipe (SIGPIPE ignored) ends at the first failed write.
    Write("endless.txt", "ПОКА 1 ЦИКЛ СООБЩИТЬ 'строка' КОНЕЦЦИКЛА");
    Result pipe = Shell("trap '' PIPE; timeout 20 \"$RUN\" --json endless.txt 2>e.txt | "
                        "head -c 10 >/dev/null; s=${PIPESTATUS[0]}; cat e.txt >&2; exit $s");
    EXPECT_EQ(pipe.err,
              "ruscript-run: не удалось записать вывод: читающая сторона закрыла канал\n");
    EXPECT_EQ(pipe.status, 2);
}

TEST_F(RunnerJson, NamesAndOptions) {
    // A file's name is a JSON string, whatever it holds.
    Write("a \"b\"\nc.txt", "СООБЩИТЬ 1");
    EXPECT_EQ(Outcome(Shell("\"$RUN\" --json 'a \"b\"\nc.txt'"))["file"], "a \"b\"\nc.txt");
    struct Row {
        std::string args, err;
    } rows[] = {
        {"--json --check p.txt", "--json нельзя сочетать с --check"},
        {"--json --trace p.txt", "--trace нельзя сочетать с --json"},
        {"--steps 0 p.txt", "неверное число шагов: 0 (нужно целое число больше нуля)"},
        {"--steps 1e3 p.txt", "неверное число шагов: 1e3 (нужно целое число больше нуля)"},
        {"--steps -5 p.txt", "неверное число шагов: -5 (нужно целое число больше нуля)"},
        {"p.txt --steps", "после --steps не указано значение"},
    };
    Write("p.txt", "СООБЩИТЬ 1");
    for (const auto& row : rows) {
        Result r = Shell("\"$RUN\" " + row.args);
        EXPECT_EQ(r.err, "ruscript-run: " + row.err + "\nСправка: ruscript-run --help\n")
            << row.args;
        EXPECT_EQ(r.out, "") << row.args;
        EXPECT_EQ(r.status, 2) << row.args;
    }
    // Without --json the step limit ends a run as the time limit does.
    Write("loop.txt", "ПОКА 1 ЦИКЛ КОНЕЦЦИКЛА");
    Result text = Shell("\"$RUN\" --steps 10 loop.txt");
    EXPECT_EQ(text.err, "loop.txt:1: Выполнение прервано\n");
    EXPECT_EQ(text.status, 1);
    // A file that cannot be run is said as without --json.
    Result missing = Shell("\"$RUN\" --json missing.txt");
    EXPECT_EQ(missing.err, "missing.txt: не удалось прочитать файл: нет такого файла\n");
    EXPECT_EQ(missing.status, 2);
}
