// A label that fits the room its layout gives it: a text too long for it is drawn shortened after
// its last whole word that fits, with "…", and its tooltip then says the whole text. A word is
// never cut (a number's groups, kept together by no-break spaces, are one word). The label's
// text stays whole: only its drawing is shortened.
#pragma once

#include <QLabel>
#include <QString>

namespace app {

// `text` as it fits `width`: whole, or its words up to the last that fits, then "…".
QString ElideAtWord(const QString& text, const QFontMetrics& metrics, int width);

class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    // The text as it is drawn, and the tooltip it shows: the whole text when it is shortened,
    // over the label's own tooltip.
    QString Shown() const;
    QString ShownToolTip() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

} // namespace app
