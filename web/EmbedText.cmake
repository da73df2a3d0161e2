# Writes the text file IN as a C++ source OUT defining `std::string_view web::HelpSource()`.
file(READ ${IN} bytes HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
file(WRITE ${OUT} "#include <string_view>\nnamespace web {\nstatic const unsigned char kText[] = {${bytes} 0};\n"
    "std::string_view HelpSource() { return {reinterpret_cast<const char*>(kText), sizeof kText - 1}; }\n}\n")
