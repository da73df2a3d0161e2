// How the platform formats name and say the items of a work: "Сообщение 3", "Результат",
// "Переменная N"; "ожидалось 'X', получено 'Y'"; and the work's output as lines.
#pragma once

#include <string>

#include "cli/grade/Grade.h"

namespace grade {

std::string ItemName(const ItemOutcome& item);
// "ожидалось 'X', получено 'Y'", "ожидалось 'X', не получено", "лишнее: 'Y'" (shown).
std::string ItemSaying(const ItemOutcome& item);
// The texts of the items, a line each, as the runner prints them: the messages, a fault's
// line, "Результат = ...", the variables; of what was expected (`expected`) or got.
std::string OutputLines(const Grade& grade, bool expected);
// What is worth saying of how the work ran, beyond its output: "превышено время" and the like,
// for a work with no output of its own to show (unreadable, crashed).
std::string RunNote(const Grade& grade);

} // namespace grade
