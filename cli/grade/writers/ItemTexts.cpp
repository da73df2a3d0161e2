/*
 * Puts compared items and whole grades into words for the writers that show them. ItemName and
 * ItemSaying describe a single item, while OutputLines lays out one side of the comparison,
 * expected or received, as lines of text and ends the received side with RunNote.
 */
#include "cli/grade/writers/ItemTexts.h"

#include "cli/grade/Shown.h"

namespace grade {

std::string ItemName(const ItemOutcome& item) {
    switch (item.what) {
    case Difference::What::Message:
        return "Сообщение " + std::to_string(item.index) + (item.expected ? "" : " (лишнее)");
    case Difference::What::Result: return "Результат";
    case Difference::What::Variable: return "Переменная " + Shown(item.name);
    }
    return "";
}

std::string ItemSaying(const ItemOutcome& item) {
    // Left empty when nothing was received; that case is told apart further down, after the one
    // where nothing was expected.
    const std::string got = item.got ? "'" + Shown(*item.got) + "'" : std::string();
    if (!item.expected) return "лишнее: " + got;
    const std::string expected = "ожидалось '" + Shown(*item.expected) + "'";
    if (!item.got) return expected + ", не получено";
    return expected + ", получено " + got;
}

// Goes over the items twice so that messages come before the result and variables, whatever their
// order in the list. An item absent on the chosen side gives no line.
std::string OutputLines(const Grade& grade, bool expected) {
    std::string lines;
    const auto& items = grade.items.items;
    for (const ItemOutcome& item : items) {
        if (item.what != Difference::What::Message) continue;
        const auto& text = expected ? item.expected : item.got;
        if (text) lines += Shown(*text) + "\n";
    }
    // Added to both sides alike, so that this line is not itself a difference.
    if (grade.items.more > 0) lines += "... (ещё " + std::to_string(grade.items.more) + ")\n";
    // Stands after the messages, and on the received side alone.
    if (!expected && grade.fault && grade.status == Status::Fault)
        lines +=
            "Строка " + std::to_string(grade.fault->line) + ": " + Shown(grade.fault->text) + "\n";
    for (const ItemOutcome& item : items) {
        if (item.what == Difference::What::Message) continue;
        const auto& text = expected ? item.expected : item.got;
        if (!text) continue;
        lines += (item.what == Difference::What::Result ? "Результат" : Shown(item.name)) + " = " +
                 Shown(*text) + "\n";
    }
    if (!expected) lines += RunNote(grade);
    return lines;
}

// These endings leave no trace in the items, so the verdict is given as a line; a fault has its
// own line in OutputLines.
std::string RunNote(const Grade& grade) {
    switch (grade.status) {
    case Status::Time:
    case Status::Steps:
    case Status::Unreadable:
    case Status::Crash: return Shown(Verdict(grade)) + "\n";
    default: return {};
    }
}

} // namespace grade
