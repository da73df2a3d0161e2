/*
 * Builds the table record by record: Begin gives the heading, Add one record for a grade, and
 * nothing follows at the end. Texts pass through CsvText, which makes them fit to show, and then
 * all cells through CsvRecord, which does the quoting. The dialect chosen at construction sets the
 * separator and the decimal point, and must be the same for heading and records.
 */
#include "cli/grade/writers/CsvWriter.h"

#include "cli/grade/Shown.h"

namespace grade {
namespace {

// An absent value is an empty cell. The branch is chosen at compile time because std::to_string
// has no overload for a string.
template <typename T> std::string Field(const std::optional<T>& value) {
    if (!value) return {};
    if constexpr (std::is_same_v<T, std::string>)
        return CsvText(*value);
    else
        return std::to_string(*value);
}

// The order is bound to the list in Add: 18 names here, 18 cells there. A column added or moved in
// one must be changed in the other.
const std::vector<std::string> kHeader = {
    "file",       "status",     "score", "verdict",  "difference", "index",
    "name",       "expected",   "got",   "got_line", "fault_code", "fault_runtime_error",
    "fault_line", "fault_text", "steps", "time_ms",  "sha256",     "file_bytes"};

} // namespace

// The first character is tested after Shown, on the text that will really stand in the cell. "=A1"
// becomes "'=A1", and a text "-5" becomes "'-5".
std::string CsvText(std::string_view text) {
    std::string cell = Shown(text);
    if (!cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos)
        cell.insert(0, 1, '\'');
    return cell;
}

std::string CsvRecord(const std::vector<std::string>& fields, char separator) {
    // The zero at the end is needed because find_first_of takes this array as a C string.
    const char special[] = {separator, '"', '\r', '\n', '\0'};
    std::string record;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) record += separator;
        const std::string& field = fields[i];
        if (field.find_first_of(special) == std::string::npos) {
            record += field;
            continue;
        }
        record += '"';
        // A field 5" long is written as "5"" long".
        for (char ch : field) {
            if (ch == '"') record += '"';
            record += ch;
        }
        record += '"';
    }
    return record + "\r\n";
}

CsvWriter::CsvWriter(const WriterSetup& setup) : russian_(setup.dialect == CsvDialect::Russian) {}

std::string CsvWriter::Begin() {
    return (russian_ ? "\xEF\xBB\xBF" : "") + CsvRecord(kHeader, russian_ ? ';' : ',');
}

std::string CsvWriter::Add(const Grade& g) {
    const Difference* d = g.difference ? &*g.difference : nullptr;
    const RunFaultInfo* f = g.fault ? &*g.fault : nullptr;
    const bool message = d && d->what == Difference::What::Message;
    const char point = russian_ ? ',' : '.';
    // Compared in the last column: when showing changed the file name, its exact bytes are given
    // in hex; otherwise that cell is empty.
    const std::string shown = Shown(g.file);
    return CsvRecord(
        {
            CsvText(g.file),
            StatusName(g.status),
            ScoreText(g.score, point),
            CsvText(Verdict(g, point)),
            d ? WhatName(d->what) : "",
            message ? std::to_string(d->index) : "",
            d ? CsvText(d->name) : "",
            d && !d->missingExpected ? CsvText(d->expected) : "",
            d ? Field(d->got) : "",
            d ? Field(d->line) : "",
            f ? Field(f->code) : "",
            f ? Field(f->runtimeError) : "",
            f ? std::to_string(f->line) : "",
            f ? CsvText(f->text) : "",
            Field(g.steps),
            g.timeMs ? MillisecondsText(*g.timeMs, point) : "",
            g.sha256 ? *g.sha256 : "",
            shown == g.file ? "" : Hex(g.file),
        },
        russian_ ? ';' : ',');
}

} // namespace grade
