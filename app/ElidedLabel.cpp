/*
 * Keeps the whole text in text_ and gives QLabel only what fits: a new text or tip, a resize and a
 * font change each end in Fit, which starts again from text_, so a widened label regains its
 * words.
 */
#include "app/ElidedLabel.h"

#include <QEvent>

namespace app {

QString ElideAtWord(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    const QString ellipsis = QStringLiteral("…");
    // The longest run of whole words that leaves room for the ellipsis.
    for (qsizetype end = text.lastIndexOf(u' '); end > 0; end = text.lastIndexOf(u' ', end - 1)) {
        QString words = text.left(end);
        // "Sum: 12" cut after its first word becomes "Sum…", not "Sum:…".
        while (words.endsWith(u' ') || words.endsWith(u',') || words.endsWith(u':'))
            words.chop(1);
        if (!words.isEmpty() && metrics.horizontalAdvance(words + ellipsis) <= width)
            return words + ellipsis;
    }
    // No space to cut at, or not even the first word fits; returned even when wider than `width`.
    return ellipsis;
}

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedLabel::SetText(const QString& text) {
    text_ = text;
    updateGeometry();
    Fit();
}

void ElidedLabel::SetTip(const QString& tip) {
    tip_ = tip;
    Fit();
}

QSize ElidedLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    // Measured from the whole text, not the shown one: a label once cut would otherwise never ask
    // for its room back.
    return {fontMetrics().horizontalAdvance(text_) + margins.left() + margins.right() + 2,
            QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 2,
            QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Fit();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Both size hints are measured in the font, so the layout has to ask for them again.
        updateGeometry();
        Fit();
    }
}

void ElidedLabel::Fit() {
    const QString shown = ElideAtWord(text_, fontMetrics(), contentsRect().width());
    QLabel::setText(shown);
    const bool cut = shown != text_;
    setToolTip(cut ? (tip_.isEmpty() ? text_ : text_ + u'\n' + tip_) : tip_);
}

} // namespace app
