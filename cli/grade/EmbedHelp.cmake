# Writes the language help IN as a C++ source OUT defining grade::LanguageHelp(): the grader's
# listings explain a fault with its entry's one sentence.
file(READ ${IN} bytes HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
file(WRITE ${OUT} "#include <string_view>\nnamespace grade {\nstatic const unsigned char kText[] = {${bytes} 0};\n"
    "std::string_view LanguageHelp() { return {reinterpret_cast<const char*>(kText), sizeof kText - 1}; }\n}\n")
