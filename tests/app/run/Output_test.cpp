// Everything a run says, kept in view: the output panel, messages without boxes, the running
// indicator, the boxes' answers, and the fault that stays with its line after the run.
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>

#include "WindowSupport.h"
#include "app/help/Help.h"
#include "app/look/RunTexts.h"

using namespace window_support;
using Boxes = std::vector<Box>;
using Lines = std::vector<std::string>;

namespace {

// A fault's line in the panel says next what the fault means.
std::string Meaning(ruscript::ErrorCode code) {
    return "|" + app::FaultExplanation(code).toStdString();
}
std::string Meaning(rtl::RtlError error) {
    return "|" + app::FaultExplanation(error).toStdString();
}

class OutputTest : public ShownWindowTest {
protected:
    // The panel's lines as "N|text", N the line number beside it ("" for none).
    Lines Panel() {
        Lines lines;
        const QStringList texts = form->Output.Lines();
        for (int row = 0; row < texts.size(); ++row) {
            const int32_t line = form->Output.LineNumberAt(row);
            lines.push_back((line ? std::to_string(line) : "") + "|" + texts[row].toStdString());
        }
        return lines;
    }
    // The same without the run's separator, which names its time.
    Lines PanelOfTheRun() {
        Lines lines = Panel();
        if (lines.empty()) return lines;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\|——— Запуск в \\d\\d:\\d\\d:\\d\\d ———$"))
                        .match(QString::fromStdString(lines.front()))
                        .hasMatch())
            << lines.front();
        lines.erase(lines.begin());
        return lines;
    }
    QColor ColourOf(int row) {
        form->Output.Flush();
        const QTextBlock block = form->Output.View().document()->findBlockByNumber(row);
        return block.begin().fragment().charFormat().foreground().color();
    }
    std::string Status() const { return form->lblStatus.text().toStdString(); }
    void PanelOnly() { form->MainMenu1.actPanelOnly.trigger(); }
};

} // namespace

TEST_F(OutputTest, EachRunSaysInThePanelWhatItSaidWithItsLines) {
    struct Row {
        std::string program;
        Boxes boxes;
        Lines panel;
    } rows[] = {
        {"i = 0\nПОКА i < 3 ЦИКЛ\n  i = i + 1\n  СООБЩИТЬ 'шаг ' + i\nКОНЕЦЦИКЛА\nРЕЗУЛЬТАТ = i",
         {Message("шаг 1"), Message("шаг 2"), Message("шаг 3"), Result("3")},
         {"4|шаг 1", "4|шаг 2", "4|шаг 3", "|Результат = 3"}},
        {"x = 1\nРЕЗУЛЬТАТ = 5 y = zz + 1",
         {Fault("Строка 2\r\nНеизвестная переменная"), Result("5")},
         {"2|Строка 2: Неизвестная переменная", Meaning(ruscript::ErrorCode::UnknownVariable),
          "|Результат = 5"}},
        // A run-time error's line comes from its operation; its box keeps its own text.
        {"СООБЩИТЬ 2\n\ny = 1 /\n0",
         {Message("2"), Fault("Деление на ноль"), Result("")},
         {"1|2", "3|Строка 3: Деление на ноль", Meaning(rtl::RtlError::DivisionByZero),
          "|Результат = "}},
        // A fault at the first token: its box, and no result.
        {"\n'abc",
         {Fault("Строка 2\r\nПропущен конец строки")},
         {"2|Строка 2: Пропущен конец строки", Meaning(ruscript::ErrorCode::UnterminatedString)}},
    };
    for (const Row& row : rows) {
        boxes.clear();
        form->Output.View().clear();
        Type(row.program);
        RunAndWait();
        EXPECT_EQ(boxes, row.boxes) << row.program;
        EXPECT_EQ(PanelOfTheRun(), row.panel) << row.program;
    }
    // The fault stands out in red; each run starts with its separator, the last at the end.
    EXPECT_EQ(ColourOf(1).red() > 150 && ColourOf(1).green() < 100, true);
    EXPECT_NE(ColourOf(1), ColourOf(0));
    RunAndWait();
    EXPECT_EQ(Panel().size(), 6u) << "the earlier run's lines stay above";
}

TEST_F(OutputTest, AClickOnALinePutsTheCursorOnItsStatement) {
    Type("x = 1\nСООБЩИТЬ 'один'\nСООБЩИТЬ 'два'");
    RunAndWait();
    form->Output.Flush(); // the lines show a moment after they come
    QPlainTextEdit& view = form->Output.View();
    const QTextBlock second = view.document()->findBlockByNumber(2); // "два"
    const QPoint where = view.cursorRect(QTextCursor(second)).center() + QPoint(8, 0);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, where);
    EXPECT_EQ(form->Memo1.textCursor().position(), 22) << "at the third line's СООБЩИТЬ";
    EXPECT_TRUE(form->Memo1.hasFocus());
    // The text can be selected and copied.
    EXPECT_TRUE(view.textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(view.isReadOnly());
}

TEST_F(OutputTest, MessagesOnlyInThePanelNeedNoClickAndTheChoiceIsKept) {
    PanelOnly();
    Type("i = 0 ПОКА i < 1000 ЦИКЛ i = i + 1 СООБЩИТЬ i КОНЕЦЦИКЛА РЕЗУЛЬТАТ = 'готово'");
    RunAndWait();
    EXPECT_EQ(boxes, Boxes{}) << "not a single box";
    const Lines panel = PanelOfTheRun();
    ASSERT_EQ(panel.size(), 1001u);
    EXPECT_EQ(panel[999], "1|1000");
    EXPECT_EQ(panel[1000], "|Результат = готово");
    // A fault must be seen: its box shows all the same.
    Type("СООБЩИТЬ 1 x = 1 / 0");
    RunAndWait();
    EXPECT_EQ(boxes, Boxes{Fault("Деление на ноль")});
    // The next start keeps the choice; "Сообщения в окнах" brings the boxes back.
    form = std::make_unique<TForm1>();
    EXPECT_TRUE(form->MainMenu1.actPanelOnly.isChecked());
    EXPECT_FALSE(form->Controller().MessageBoxes());
    form->MainMenu1.actMessageBoxes.trigger();
    boxes.clear();
    Type("СООБЩИТЬ 1");
    RunAndWait();
    EXPECT_EQ(boxes, (Boxes{Message("1"), Result("")}));
    EXPECT_TRUE(std::make_unique<TForm1>()->Controller().MessageBoxes());
}

TEST_F(OutputTest, ThePanelKeepsItsLastLinesAndSaysHowManyItDropped) {
    PanelOnly();
    Type("i = 0 ПОКА i < 25000 ЦИКЛ i = i + 1 СООБЩИТЬ i КОНЕЦЦИКЛА");
    RunAndWait();
    const Lines panel = Panel();
    ASSERT_EQ(panel.size(), static_cast<size_t>(app::OutputPanel::kMostLines));
    EXPECT_EQ(panel.front(), "1|15002"); // the separator and 15,001 messages went
    EXPECT_EQ(panel.back(), "|Результат = ");
    EXPECT_EQ(form->Output.Dropped(), 15002);
    auto* note = form->Output.findChildren<QLabel*>().back();
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text().toStdString(), Nbsp("ранние строки не показаны: 15 002"));
}

TEST_F(OutputTest, AHugeMessageIsCutInItsLineWithItsLengthStated) {
    PanelOnly();
    Type("s = '0123456789' i = 0 ПОКА i < 20 ЦИКЛ s = s + s i = i + 1 КОНЕЦЦИКЛА СООБЩИТЬ s");
    RunAndWait();
    const Lines panel = PanelOfTheRun();
    ASSERT_EQ(panel.size(), 2u);
    std::string shown;
    for (int i = 0; i < 100; ++i)
        shown += "0123456789";
    EXPECT_EQ(panel[0], "1|" + shown + "… (всего 10 485 760 символов)") << "as it is copied";
    // A box shows more of it, but not megabytes, which would take it seconds to lay out; so
    // does the result's box.
    form->MainMenu1.actMessageBoxes.trigger();
    Type("s = '0123456789' i = 0 ПОКА i < 20 ЦИКЛ s = s + s i = i + 1 КОНЕЦЦИКЛА СООБЩИТЬ s "
         "РЕЗУЛЬТАТ = s");
    RunAndWait();
    ASSERT_EQ(boxes.size(), 2u);
    const std::string tail = Nbsp("… (всего 10 485 760 символов)");
    for (const Box& box : boxes) {
        const QString text = QString::fromStdString(box.text);
        EXPECT_EQ(text.size(), 100000 + QString::fromStdString(tail).size() +
                                   (box.offerStop ? 0 : QStringLiteral("Результат = ").size()));
        EXPECT_TRUE(text.endsWith(QString::fromStdString(tail)));
    }
}

// How soon the window answers is measured by ruscript-window-bench; here, that it answers.
TEST_F(OutputTest, AnEndlessPrinterLeavesTheWindowAnsweringAndThePanelBounded) {
    PanelOnly();
    Type("ПОКА 1 ЦИКЛ СООБЩИТЬ 'ещё' КОНЕЦЦИКЛА");
    form->btnRun.click();
    ASSERT_TRUE(Until([&] { return form->Output.Dropped() > 0; })) << "more than it keeps";
    // Typing goes on in the find dialog, the window's own events come between the lines.
    form->MainMenu1.actFind.trigger();
    form->FindDialog1.What.clear();
    QTest::keyClicks(&form->FindDialog1.What, "abc");
    EXPECT_EQ(form->FindDialog1.What.text().toStdString(), "abc");
    for (int i = 0; i < 3; ++i) {
        bool came = false;
        QTimer::singleShot(0, [&] { came = true; });
        EXPECT_TRUE(Until([&] { return came; }));
        EXPECT_TRUE(form->Running());
    }
    EXPECT_LE(form->Output.Lines().size(), static_cast<qsizetype>(app::OutputPanel::kMostLines));
    form->FindDialog1.close();
    form->btnStop.click();
    WaitForRunEnd();
    EXPECT_EQ(boxes, Boxes{}) << "a stop is no fault, and the result shows in the panel only";
    EXPECT_GT(form->Output.Dropped(), 0);
    const Lines panel = Panel();
    EXPECT_EQ(Lines(panel.end() - 3, panel.end()),
              (Lines{"1|ещё", "1|Выполнение остановлено на строке 1", "|Результат = "}));
}

TEST_F(OutputTest, ALongRunSaysUnderTheEditorThatItIsRunning) {
    Type("ПОКА 1 ЦИКЛ КОНЕЦЦИКЛА");
    QElapsedTimer clock;
    clock.start(); // the run's own time is never more than this
    form->btnRun.click();
    ASSERT_TRUE(Until([&] { return Status().rfind("Выполняется… ", 0) == 0; })) << Status();
    EXPECT_GE(clock.elapsed(), app::RunController::kProgressAfterMs)
        << "not in the first half second";
    // Its steps and time count on, in Russian; the time to a tenth of a second, rounded.
    const QRegularExpression progress(
        QStringLiteral("^Выполняется… ([\\d\u00A0]+) шаг(а|ов)?, (\\d+),(\\d) с$"));
    ASSERT_TRUE(Until([&] {
        const auto match = progress.match(form->lblStatus.text());
        return match.hasMatch() && match.captured(3).toInt() >= 1;
    })) << Status();
    const auto match = progress.match(form->lblStatus.text());
    EXPECT_GE(clock.elapsed(),
              match.captured(3).toInt() * 1000 + match.captured(4).toInt() * 100 - 50)
        << Status();
    EXPECT_GT(match.captured(1).remove(QChar(0x00A0)).toLongLong(), 0) << Status();
    form->btnStop.click();
    WaitForRunEnd();
    EXPECT_EQ(Status().rfind("Выполняется", 0), std::string::npos) << Status();
}

// The indicator counts the run's own time: not while a box waits for the user, and its fault's
// text stays under the editor while the fault's box is open.
TEST_F(OutputTest, TheIndicatorStopsAtABoxAndAtTheFault) {
    std::vector<std::string> statuses;
    vcl::SetBoxPresenter([&](const vcl::BoxRequest& request) {
        boxes.push_back({request.kind, request.text.toStdString(), request.offerStop});
        // Open for longer than the indicator waits: a clock that went on would show it.
        QTest::qWait(app::RunController::kProgressAfterMs + 300);
        statuses.push_back(Status());
        return vcl::BoxAnswer::Ok;
    });
    Type("СООБЩИТЬ 1\nx = 1 / 0");
    RunAndWait();
    EXPECT_EQ(statuses, (std::vector<std::string>{"", "Строка 2: Деление на ноль",
                                                  "Строка 2: Деление на ноль"}));
}

TEST(RunTexts, APausesValueInQuotesCutWithItsLength) {
    struct Row {
        rtl::Variant value;
        std::string text;
    } rows[] = {
        {rtl::Variant::String(""), "''"},
        {rtl::Variant::String(testing_support::Cp(" да ").Bytes()), "' да '"},
        {rtl::Variant::String("0123456789"), "'012345…' (всего 10 символов)"},
        {rtl::Variant::Real(3.5), "3.5"},
        {rtl::Variant::Real(1234567), "123456… (всего 7 символов)"},
        {rtl::Variant::Boolean(true), "Истина"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(app::PauseValueText(row.value, 6).toStdString(), row.text);
}

TEST(RunTexts, NumbersAndWordsAsRussianWritesThem) {
    struct Row {
        uint64_t statements;
        int64_t ms;
        std::string text;
    } rows[] = {
        {1, 500, "Выполняется… 1 шаг, 0,5 с"},
        {3, 2100, "Выполняется… 3 шага, 2,1 с"},
        {12, 1000, "Выполняется… 12 шагов, 1,0 с"},
        {21, 1000, "Выполняется… 21 шаг, 1,0 с"},
        {111, 1000, "Выполняется… 111 шагов, 1,0 с"},
        {1234567, 62345, "Выполняется… 1 234 567 шагов, 62,3 с"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(app::ProgressText(row.statements, row.ms).toStdString(), Nbsp(row.text));
}

// The real boxes: the fault's carries the error's icon; Esc and the close button mean OK,
// also where "Стоп" is offered; only "Стоп" stops.
TEST_F(OutputTest, BoxesAnswerOkToEscAndTheCloseButton) {
    for (const vcl::BoxKind kind : {vcl::BoxKind::Message, vcl::BoxKind::Error}) {
        vcl::TMessageBox box({kind, QStringLiteral("текст"), false}, form.get());
        const bool icon = !box.findChildren<QLabel*>().front()->pixmap().isNull();
        EXPECT_EQ(icon, kind == vcl::BoxKind::Error);
    }
    struct Row {
        std::function<void(vcl::TMessageBox&)> act;
        vcl::BoxAnswer answer;
    } rows[] = {
        {[](vcl::TMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, vcl::BoxAnswer::Ok},
        {[](vcl::TMessageBox& box) { box.close(); }, vcl::BoxAnswer::Ok},
        {[](vcl::TMessageBox& box) {
             for (auto* button : box.findChildren<QPushButton*>())
                 if (button->text() == "Стоп") button->click();
         },
         vcl::BoxAnswer::Stop},
    };
    for (const Row& row : rows) {
        vcl::TMessageBox box({vcl::BoxKind::Message, QStringLiteral("1"), true}, form.get());
        QTimer::singleShot(50, [&] { row.act(box); });
        box.exec();
        EXPECT_EQ(box.Answer(), row.answer);
    }
}

TEST_F(OutputTest, AfterAFaultItsMarkKeepsItsTextAsTooltipAndUnderTheEditor) {
    Type("x = 1\nРЕЗУЛЬТАТ = 5 y = zz + 1");
    RunAndWait();
    const std::string text = "Строка 2: Неизвестная переменная";
    EXPECT_EQ(Status(), text) << "the cursor stands on the mark";
    // The tooltip over the mark.
    QTextCursor at(form->Memo1.document());
    at.setPosition(25);
    const QPoint over = form->Memo1.cursorRect(at).center();
    QHelpEvent help(QEvent::ToolTip, over, form->Memo1.viewport()->mapToGlobal(over));
    QApplication::sendEvent(form->Memo1.viewport(), &help);
    EXPECT_EQ(QToolTip::text().toStdString(), text);
    // Off the mark the line under the editor is the check's again; back on it, the fault's.
    QTextCursor cursor = form->Memo1.textCursor();
    cursor.setPosition(2);
    form->Memo1.setTextCursor(cursor);
    EXPECT_NE(Status(), text);
    cursor.setPosition(24);
    form->Memo1.setTextCursor(cursor);
    EXPECT_EQ(Status(), text);
    // An edit takes the mark and its text away.
    QTest::keyClick(&form->Memo1, Qt::Key_A);
    EXPECT_FALSE(HasFaultMark());
    EXPECT_EQ(form->Memo1.FaultTextAt(24).toStdString(), "");
}

// A block never closed is reported at the end of the text, as the language does: the box keeps
// its text, and the panel's line names the keyword that opened it.
TEST_F(OutputTest, AMissingClosingWordNamesItsOpeningKeyword) {
    struct Row {
        const char* program;
        std::string box, line;
    } rows[] = {
        {"x = 1\nЕСЛИ x > 0 ТОГДА\n  y = 2\n",
         "Строка 4\r\nВ условном операторе нет зарезервированного слова \"КОНЕЦЕСЛИ\"",
         "4|Строка 4: В условном операторе нет зарезервированного слова \"КОНЕЦЕСЛИ\" (ЕСЛИ на "
         "строке 2)"},
        {"i = 0\nПОКА i < 2 ЦИКЛ\n  i = i + 1",
         "Строка 3\r\nВ операторе цикла нет зарезервированного слова \"КОНЕЦЦИКЛА\"",
         "3|Строка 3: В операторе цикла нет зарезервированного слова \"КОНЕЦЦИКЛА\" (ПОКА на "
         "строке 2)"},
    };
    for (const Row& row : rows) {
        boxes.clear();
        Type(row.program);
        RunAndWait();
        EXPECT_EQ(boxes, (Boxes{Fault(row.box), Result("")})) << row.program;
        const Lines panel = Panel();
        ASSERT_GE(panel.size(), 3u);
        EXPECT_EQ(panel[panel.size() - 3], row.line) << row.program;
    }
}
