#include "app/QtRussian.h"

#include <cstring>

namespace vcl {
namespace {

struct Text {
    const char *context, *source, *russian;
};

// Each found missing under Xvfb, in the dialogs the window opens (file, print, font).
constexpr Text kTexts[] = {
    {"QAbstractFileIconProvider", "Folder", "Папка"},
    {"QAbstractFileIconProvider", "Drive", "Диск"},
    {"QAbstractFileIconProvider", "File", "Файл"},
    {"QAbstractFileIconProvider", "Shortcut", "Ярлык"},
    {"QAbstractFileIconProvider", "Unknown", "Неизвестно"},
    {"QPlatformTheme", "OK", "ОК"}, // in Cyrillic letters, as the program's own boxes have it
};

} // namespace

QString TMissingQtTexts::translate(const char* context, const char* sourceText, const char*,
                                   int) const {
    if (!context || !sourceText) return {};
    for (const Text& text : kTexts)
        if (std::strcmp(context, text.context) == 0 && std::strcmp(sourceText, text.source) == 0)
            return QString::fromUtf8(text.russian);
    return {};
}

} // namespace vcl
