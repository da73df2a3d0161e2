/*
 * Two lookups in fixed tables: one turns a font's style name into Russian word by word, the other
 * answers Qt's requests for single texts by exact context and source. A style word without an
 * entry is kept, while a text without one is left to the next translator.
 */
#include "app/vcl/QtRussian.h"

#include <QStringList>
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

// The words of fonts' style names.
constexpr std::pair<const char*, const char*> kStyleWords[] = {
    {"Regular", "Обычный"},
    {"Normal", "Обычный"},
    {"Book", "Обычный"},
    {"Roman", "Прямой"},
    {"Medium", "Средний"},
    {"Bold", "Жирный"},
    {"SemiBold", "Полужирный"},
    {"DemiBold", "Полужирный"},
    {"Demi", "Полужирный"},
    {"ExtraBold", "Сверхжирный"},
    {"UltraBold", "Сверхжирный"},
    {"Black", "Чёрный"},
    {"Heavy", "Чёрный"},
    {"Light", "Светлый"},
    {"ExtraLight", "Сверхсветлый"},
    {"UltraLight", "Сверхсветлый"},
    {"Thin", "Тонкий"},
    {"Italic", "Курсив"},
    {"Oblique", "Наклонный"},
    {"Condensed", "Узкий"},
    {"SemiCondensed", "Полуузкий"},
    {"Expanded", "Широкий"},
};

} // namespace

// Russian words match no entry, so a second call changes nothing. A handler that writes the result
// back into the field it watches stops because of this.
QString RussianStyleName(const QString& style) {
    QStringList words = style.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        for (const auto& [english, russian] : kStyleWords) {
            // Whole words are compared: "bold" matches "Bold", "SemiBold" does not.
            if (words[i].compare(QLatin1String(english), Qt::CaseInsensitive) != 0) continue;
            words[i] = QString::fromUtf8(russian);
            // Only translated words are lowered; an unknown one keeps its case.
            if (i > 0) words[i] = words[i].toLower(); // "Жирный наклонный"
            break;
        }
    }
    return words.join(u' ');
}

QString TMissingQtTexts::translate(const char* context, const char* sourceText, const char*,
                                   int) const {
    // strcmp must not be given a null pointer.
    if (!context || !sourceText) return {};
    for (const Text& text : kTexts)
        if (std::strcmp(context, text.context) == 0 && std::strcmp(sourceText, text.source) == 0)
            return QString::fromUtf8(text.russian);
    // A null string, not merely an empty one, tells Qt to ask the translators installed earlier.
    return {};
}

} // namespace vcl
