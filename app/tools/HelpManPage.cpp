// ruscript-help-man HELP PAGE OUT: the manual page PAGE with the language section made from the
// help's text HELP put where PAGE marks it, written to OUT. A help text with faults in its
// markup, or a page without the mark, fails the build.
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/help/HelpFormat.h"

namespace {

constexpr std::string_view kMark =
    ".\\\" The language section, made from the help's text, goes here.";

bool Read(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return static_cast<bool>(in);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: ruscript-help-man HELP PAGE OUT\n";
        return 2;
    }
    std::string source, page;
    if (!Read(argv[1], source) || !Read(argv[2], page)) {
        std::cerr << "ruscript-help-man: cannot read " << argv[1] << " or " << argv[2] << "\n";
        return 1;
    }
    const app::help::Document doc = app::help::Parse(source);
    for (const std::string& error : doc.Errors)
        std::cerr << argv[1] << ": " << error << "\n";
    const size_t mark = page.find(std::string(kMark) + "\n");
    if (mark == std::string::npos) std::cerr << argv[2] << ": no line \"" << kMark << "\"\n";
    if (!doc.Errors.empty() || mark == std::string::npos) return 1;
    page.replace(mark, kMark.size() + 1, app::help::ToRoff(doc));
    std::ofstream out(argv[3], std::ios::binary);
    out << page;
    return out.flush() ? 0 : 1;
}
