// The button pictures and the application icon, drawn for RuScript as XPM.
#include "app/Pictures.h"

namespace app {

// The first string gives width, height, colours and characters per pixel: "16 16 4 1" promises 4
// colour strings and then 16 rows of 16 characters, 21 strings in all. The array carries no length
// of its own, so these counts must change together with the strings. The extern in Pictures.h,
// included above, gives this const array external linkage; without it the name would stay local
// here.
const char* const kRunPicture[] = {
    "16 16 4 1",        ". c None",         "G c #60E060",      "g c #00A000",
    "k c #000000",      "................", "...kk...........", "...kGk..........",
    "...kGGk.........", "...kGGGk........", "...kGgGGk.......", "...kGggGGk......",
    "...kGgggGGk.....", "...kGgggggGk....", "...kGggggGk.....", "...kGgggGk......",
    "...kGggGk.......", "...kGgGk........", "...kGGk.........", "...kkk..........",
    "................",
};

// Symbols are case-sensitive: Y is the light yellow and y the dark one, so a row typed in the
// wrong case still loads but changes the shading. The dot, with colour None, is transparent.
const char* const kOpenPicture[] = {
    "16 16 4 1",        ". c None",         "Y c #FFE060",      "k c #000000",
    "y c #E0B000",      "................", "................", ".kkkk...........",
    "kYYYYk..........", "kYYYYYkkkkkkk...", "kYYYYYYYYYYYk...", "kYYkkkkkkkkkkkk.",
    "kYkyyyyyyyyyyyk.", "kYkyyyyyyyyyyk..", "kkyyyyyyyyyyyk..", "kkyyyyyyyyyyk...",
    "kyyyyyyyyyyyk...", "kkkkkkkkkkkk....", "................", "................",
    "................",
};

// Six colours put the first row at index 7, where the four-colour pictures have it at index 5.
const char* const kSavePicture[] = {
    "16 16 6 1",        ". c None",         "b c #2050C0",      "d c #404040",
    "k c #000000",      "s c #C0C0C0",      "w c #FFFFFF",      "................",
    ".kkkkkkkkkkkkkk.", ".kbbwwwwwwwwbbk.", ".kbbwwwwwwwwbbk.", ".kbbwwwwwwwwbbk.",
    ".kbbwwwwwwwwbbk.", ".kbbbbbbbbbbbbk.", ".kbbbbbbbbbbbbk.", ".kbbsssssssbbbk.",
    ".kbbsddsssssbbk.", ".kbbsddsssssbbk.", ".kbbsddsssssbbk.", ".kbbsssssssbbbk.",
    "..kkkkkkkkkkkkk.", "................", "................",
};

// The empty rows, two above the shape and three below, count towards the 16 that the first string
// promises.
const char* const kStopPicture[] = {
    "16 16 4 1",        ". c None",         "k c #000000",      "r c #C02020",
    "w c #FFFFFF",      "................", "................", "....kkkkkkkk....",
    "...krrrrrrrrk...", "..krrrrrrrrrrk..", "..krrrrrrrrrrk..", "..krrwwwwwwrrk..",
    "..krrwwwwwwrrk..", "..krrwwwwwwrrk..", "..krrrrrrrrrrk..", "..krrrrrrrrrrk..",
    "...krrrrrrrrk...", "....kkkkkkkk....", "................", "................",
    "................",
};

// One size up: 5 colours and 32 rows of 32 characters, 38 strings. It is made into a QPixmap,
// which needs the application object, so main does that after Initialize.
const char* const kAppIcon[] = {
    "32 32 5 1",
    ". c None",
    "B c #80A0F0",
    "g c #00A000",
    "k c #000000",
    "w c #FFFFFF",
    "................................",
    "................................",
    "....kkkkkkkkkkkkkkkkkkkkkkkk....",
    "....kwwwwwwwwwwwwwwwwwwwwwwk....",
    "....kwwwwwwwwwwwwwwwwwwwwwwk....",
    "....kwwwwwwwwwwwwwwwwwwwwwwk....",
    "....kwwwwwwwwwwwwwwwwwwwwwwk....",
    "....kwwwBBBBBBBBBBBBBBBBwwwk....",
    "....kwwwwwwwwwwwwwwwwwwwwwwk....",
    "....kwwwwwwwwwwwwwwwwwwwwwwk....",
    "....kwwwwkwwwwwwwwwwwwwwwwwk....",
    "....kwwwBkgBBBBBBBBBBBBBwwwk....",
    "....kwwwwkgggwwwwwwwwwwwwwwk....",
    "....kwwwwkgggggwwwwwwwwwwwwk....",
    "....kwwwwkgggggggwwwwwwwwwwk....",
    "....kwwwBkgggggggggBBBBBwwwk....",
    "....kwwwwkgggggggggggwwwwwwk....",
    "....kwwwwkgggggggggggggwwwwk....",
    "....kwwwwkgggggggggggggggwwk....",
    "....kwwwwkgggggggggggggwwwwk....",
    "....kwwwwkgggggggggggwwwwwwk....",
    "....kwwwwkgggggggggwwwwwwwwk....",
    "....kwwwwkgggggggwwwwwwwwwwk....",
    "....kwwwwkgggggwwwwwwwwwwwwk....",
    "....kwwwwkgggwwwwwwwwwwwwwwk....",
    "....kwwwwkgwwwwwwwwwwwwwwwwk....",
    "....kwwwwkwwwwwwwwwwwwwwwwwk....",
    "....kwwwwwwwwwwwwwwwwwwwwwwk....",
    "....kwwwwwwwwwwwwwwwwwwwwwwk....",
    "....kkkkkkkkkkkkkkkkkkkkkkkk....",
    "................................",
    "................................",
};

} // namespace app
