// Russian for the few texts of Qt's own dialogs that its Russian translation lacks (the type of
// a folder in the file dialog, a button's "OK" in Latin letters). Installed after Qt's
// translation, it is asked first; every other text goes on to Qt's.
#pragma once

#include <QTranslator>

namespace vcl {

// A font's style as the font dialog shows it: the font's own names ("Book", "Bold Oblique")
// in Russian word by word ("Обычный", "Жирный наклонный"); a word we do not know stays.
QString RussianStyleName(const QString& style);

class TMissingQtTexts : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;
    bool isEmpty() const override { return false; }
};

} // namespace vcl
