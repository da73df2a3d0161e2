/*
 * Builds the text of one work's listing and works out the path it belongs at, without touching the
 * disk. ListingText starts a string with the verdict, score and cost of the run, adds the fault,
 * then passes the string to AddProgram and AddItems; these append their sections, or leave it as
 * it is when the program cannot be decoded or there are no items. The work's own text goes through
 * Shown before it is measured, so that columns line up by what is displayed. ListingPath stands
 * apart and leans on FitName for the length of the last part.
 */
#include "cli/grade/Listing.h"

#include <algorithm>
#include <filesystem>
#include <openssl/evp.h>

#include "cli/grade/FaultHelp.h"
#include "cli/grade/Shown.h"
#include "rtl/CodePage.h"
#include "rtl/TextEncoding.h"

namespace grade {
namespace fs = std::filesystem;
namespace {

constexpr size_t kColumn = 40; // characters of the expected column, at most

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx): "Итог" is 8 bytes but 4
// characters. Padding by bytes would misalign Cyrillic columns.
size_t Characters(std::string_view utf8) {
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

// Text already at or over `width` comes back whole, so a long line pushes its neighbour to the
// right and loses nothing.
std::string Padded(std::string text, size_t width) {
    const size_t length = Characters(text);
    if (length < width) text.append(width - length, ' ');
    return text;
}

std::string Number(uint64_t value, size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// The program's text in UTF-8, by the runner's rule of encodings; none when it cannot be read.
std::optional<std::string> ProgramText(std::string_view bytes, bool cut) {
    if (cut) { // a cut in a character's middle is no fault of the file
        // Continuation bytes at the end go first, then the lead byte they belonged to. A complete
        // last character that is not ASCII is dropped as well, since nothing here tells it from a
        // broken one.
        while (!bytes.empty() && (static_cast<unsigned char>(bytes.back()) & 0xC0) == 0x80)
            bytes.remove_suffix(1);
        if (!bytes.empty() && static_cast<unsigned char>(bytes.back()) >= 0xC0)
            bytes.remove_suffix(1);
    }
    try {
        return rtl::Utf16ToUtf8(rtl::DecodeForEditor(bytes, rtl::DetectEncoding(bytes)));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void AddProgram(std::string& out, std::string_view bytes, bool cut) {
    const std::optional<std::string> text = ProgramText(bytes, cut);
    if (!text) return;
    out += "\nПрограмма:\n";
    uint64_t number = 0;
    for (size_t at = 0; at < text->size();) {
        size_t end = text->find_first_of("\r\n", at);
        if (end == std::string::npos) end = text->size();
        out += Number(++number, 6) + " | " + Shown(std::string_view(*text).substr(at, end - at)) +
               "\n";
        // "\r\n" is one line break, as is a lone "\r" or "\n". For "a\r\nb" `at` goes 0, 3, 5 and
        // two lines are numbered. On a last line without a break, `end` is the text's size, where
        // compare is still allowed, and the loop ends.
        at = end + (text->compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    if (cut) out += "   ... (дальше программа не показана: она длиннее 64 КиБ)\n";
}

std::string Label(const ItemOutcome& item) {
    switch (item.what) {
    case Difference::What::Message: return std::to_string(item.index);
    case Difference::What::Result: return "Результат";
    case Difference::What::Variable: return Shown(item.name);
    }
    return "";
}

// A message's number stands at the right of the labels' column, a name at its left.
std::string LabelIn(const ItemOutcome& item, size_t width) {
    const std::string label = Label(item);
    if (item.what != Difference::What::Message) return Padded(label, width);
    // The min keeps the unsigned subtraction from wrapping if a label is wider than the column.
    return std::string(width - std::min(width, label.size()), ' ') + label;
}

void AddItems(std::string& out, const ItemLog& log) {
    if (log.items.empty()) return;
    // The first pass measures the columns and the second prints them, so both must build labels
    // and expected texts in the same way.
    size_t width = 0, label = 0;
    for (const ItemOutcome& item : log.items) {
        if (item.expected) width = std::max(width, Characters(Shown(*item.expected)));
        label = std::max(label, Characters(Label(item)));
    }
    // One very long expected line must not move the bar for the others: with lengths 5 and 90 the
    // column is 40 wide, and the line of 90 is still printed in full.
    width = std::min(width, kColumn);
    out += "\nВывод (ожидалось | получено):\n";
    for (const ItemOutcome& item : log.items) {
        const std::string expected = item.expected ? Shown(*item.expected) : "(не ожидалось)";
        const std::string got = item.got ? Shown(*item.got) : "(нет)";
        out += LabelIn(item, label) + (item.same ? " = " : " ≠ ") + Padded(expected, width) +
               " | " + got + "\n";
    }
    if (log.more > 0)
        out += "   ... и ещё " + std::to_string(log.more) + " (здесь показаны первые " +
               std::to_string(ItemLog::kMost) + ")\n";
}

// `name` + `suffix` as a file's name; a name too long for one (a work's name may already be
// near the limit) cut at a character's end and marked with its hash, so that two long names
// that begin alike stay two.
std::string FitName(std::string name, const std::string& suffix) {
    constexpr size_t kNameMost = 255; // bytes of a file's name in Linux's file systems
    if (name.size() + suffix.size() <= kNameMost) return name + suffix;
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    // The hash covers the whole name, before the cut, so names that differ only in the part cut
    // away get different marks.
    EVP_Digest(name.data(), name.size(), hash, &size, EVP_sha256(), nullptr);
    const std::string mark =
        "~" + Hex(std::string_view(reinterpret_cast<const char*>(hash), std::min(size, 4u)));
    // With a suffix of 12 bytes and a mark of 9, 234 bytes of the name stay. `keep` is below the
    // name's size here, so name[keep] in the loop is a real byte: the first one dropped. While it
    // is a continuation byte, the cut would split a character.
    size_t keep = kNameMost - suffix.size() - mark.size();
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.substr(0, keep) + mark + suffix;
}

} // namespace

std::string ListingText(const Grade& g, std::string_view program, bool cut) {
    std::string out = "Работа: " + Shown(g.file) + "\n";
    out += "Итог: " + Shown(Verdict(g)) + "\n";
    out += "Оценка: " + ScoreText(g.score, ',') + "\n";
    if (g.steps || g.timeMs) {
        std::string run;
        if (g.steps) run += "шагов " + std::to_string(*g.steps);
        if (g.timeMs)
            run += (run.empty() ? "" : ", ") + std::string("время ") +
                   MillisecondsText(*g.timeMs, ',') + " мс";
        out += "Выполнение: " + run + "\n";
    }
    // A fault is printed for neither Crash nor Wrong, even when the grade holds one.
    if (g.fault && g.status != Status::Crash && g.status != Status::Wrong) {
        out += "\nОшибка: Строка " + std::to_string(g.fault->line) + ": " + Shown(g.fault->text) +
               "\n";
        const std::string sentence = FaultSentence(g.fault->code, g.fault->runtimeError);
        if (!sentence.empty()) out += "Что это значит: " + sentence + "\n";
    }
    AddProgram(out, program, cut);
    AddItems(out, g.items);
    return out;
}

std::string ListingPath(const std::string& folder, const std::string& file) {
    fs::path relative;
    // Normalizing first folds inner "..", so those that remain lead the path and can be dropped
    // without changing its meaning: "../class/a/../ann.txt" gives "class/ann.txt".
    for (const fs::path& part : fs::path(file).lexically_normal().relative_path())
        if (part != ".." && part != ".") relative /= part;
    std::string name = relative.filename().string();
    if (name.empty()) name = "работа";
    const std::string extension = fs::path(name).extension().string();
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    // The extension is compared in lower case but cut by its own length, so "ANN.TXT" becomes
    // "ANN.listing.txt". Another extension stays: "ann.prg" becomes "ann.prg.listing.txt".
    if (lower == ".txt") name.resize(name.size() - extension.size());
    return (fs::path(folder) / relative.parent_path() / FitName(name, ".listing.txt")).string();
}

} // namespace grade
