/*
 * Writes the page in pieces that make a valid document only in order: Begin opens the table, each
 * Add gives a finished row, End closes the table and adds the summary. The constructor works out
 * the page's folder once, and Add uses it to make links to listings relative, so that the page and
 * its listings can be moved together.
 */
#include "cli/grade/writers/HtmlWriter.h"

#include <filesystem>

#include "cli/grade/writers/Markup.h"

namespace grade {
namespace fs = std::filesystem;
namespace {

// For the reader, unlike StatusName, which Add uses as the row's class. There is no default case,
// so a compiler that checks switches can point out a status added later.
const char* StatusWord(Status status) {
    switch (status) {
    case Status::Right: return "верно";
    case Status::Wrong: return "неверно";
    case Status::Fault: return "ошибка";
    case Status::Time: return "время";
    case Status::Steps: return "шаги";
    case Status::Unreadable: return "не читается";
    case Status::Crash: return "сбой";
    }
    return "";
}

// The row classes must match what StatusName returns, or a status loses its colour; "s" marks the
// status cell and "n" the numeric ones.
const char* const kStyle =
    "body{font-family:sans-serif;margin:2em;color:#1d1d1f;background:#fff}"
    "table{border-collapse:collapse}th,td{border:1px solid #c8c8cc;padding:.3em .6em;"
    "text-align:left;vertical-align:top}th{background:#f0f0f3}td.n{text-align:right}"
    "tr.right td.s{color:#176f2c}tr.wrong td.s,tr.fault td.s,tr.time td.s,tr.steps td.s,"
    "tr.unreadable td.s,tr.crash td.s{color:#b3261e}"
    "@media(prefers-color-scheme:dark){body{color:#e6e6e9;background:#1c1c1e}"
    "th,td{border-color:#48484c}th{background:#2c2c2e}a{color:#8ab4f8}"
    "tr.right td.s{color:#6fd38a}tr.wrong td.s,tr.fault td.s,tr.time td.s,tr.steps td.s,"
    "tr.unreadable td.s,tr.crash td.s{color:#ff8a80}}";

} // namespace

// The folder stays empty for standard output, and also when the absolute path cannot be found;
// links are then left absolute.
HtmlWriter::HtmlWriter(const WriterSetup& setup) : against_(setup.against) {
    if (setup.file == "-") return;
    std::error_code error;
    const fs::path page = fs::absolute(setup.file, error);
    if (!error) folder_ = page.parent_path().lexically_normal().string();
}

std::string HtmlWriter::Begin() {
    return "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<title>Проверка: " +
           Markup(against_) + "</title>\n<style>" + kStyle +
           "</style>\n</head>\n<body>\n<h1>Проверка: " + Markup(against_) +
           "</h1>\n<table>\n<thead><tr><th>Работа</th><th>Итог</th><th>Оценка</th>"
           "<th>Подробно</th><th>Шагов</th><th>Время, мс</th></tr></thead>\n<tbody>\n";
}

std::string HtmlWriter::Add(const Grade& g) {
    std::string name = Markup(g.file);
    if (!g.listingFile.empty()) {
        std::error_code error;
        // Both paths are made absolute and normal before they are compared, and the comparison is
        // by text, without following symbolic links. A page in /out with a listing /out/lst/a.txt
        // gets the link "lst/a.txt".
        fs::path target = fs::absolute(g.listingFile, error).lexically_normal();
        if (!folder_.empty() && !error) target = target.lexically_relative(folder_);
        // UrlPath is applied first and Escaped last, because the finished address stands inside a
        // quoted attribute.
        name = "<a href=\"" + Escaped(UrlPath(target.string())) + "\">" + name + "</a>";
    }
    // Starts from a std::string because two plain literals cannot be joined with +.
    return std::string("<tr class=\"") + StatusName(g.status) + "\"><td>" + name +
           "</td><td class=\"s\">" + StatusWord(g.status) + "</td><td class=\"n\">" +
           ScoreText(g.score, ',') + "</td><td>" + Markup(Verdict(g, ',')) +
           "</td><td class=\"n\">" + (g.steps ? std::to_string(*g.steps) : "") +
           "</td><td class=\"n\">" + (g.timeMs ? MillisecondsText(*g.timeMs, ',') : "") +
           "</td></tr>\n";
}

// A stopped run names both counts: with 3 right, 5 graded and 20 in all, it says 3 of 5 checked
// and gives 20 as the total.
std::string HtmlWriter::End(const ReportTotals& t) {
    std::string summary =
        t.stopped
            ? "Проверка прервана: " + std::to_string(t.right) + " из " + std::to_string(t.graded) +
                  " проверенных верно (всего работ " + std::to_string(t.total) + ")."
            : std::to_string(t.right) + " из " + std::to_string(t.total) + " верно.";
    return "</tbody>\n</table>\n<p>" + summary + "</p>\n</body>\n</html>\n";
}

} // namespace grade
