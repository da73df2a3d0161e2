// A label that fits the room its layout gives it: a text too long for it is shortened after
// its last whole word that fits, with "…", and the whole text becomes its tooltip. A word is
// never cut (a number's groups, kept together by no-break spaces, are one word).
#pragma once

#include <QLabel>
#include <QString>

namespace app {

// `text` as it fits `width`: whole, or its words up to the last that fits, then "…".
QString ElideAtWord(const QString& text, const QFontMetrics& metrics, int width);

class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    // The whole text, and the tooltip it has besides (shown under the whole text when cut).
    void SetText(const QString& text);
    void SetTip(const QString& tip);
    const QString& Text() const { return text_; }
    bool Elided() const { return QLabel::text() != text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Fit();

    QString text_, tip_;
};

} // namespace app
