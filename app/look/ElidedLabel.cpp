/*
 * Shortens a label's text for drawing only. Painting and the tooltip both go through Shown(),
 * which measures anew against the current font and contents width, so after a resize the two agree
 * without any cached state to refresh. The small minimum width lets a layout squeeze the label
 * until shortening begins.
 */
#include "app/look/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace app {

QString ElideAtWord(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    const QString ellipsis = QStringLiteral("…");
    // The longest run of whole words that leaves room for the ellipsis.
    for (qsizetype end = text.lastIndexOf(u' '); end > 0; end = text.lastIndexOf(u' ', end - 1)) {
        QString words = text.left(end);
        // Separators before the cut go too: "Total: 5" cut at its blank gives "Total…", not
        // "Total:…".
        while (words.endsWith(u' ') || words.endsWith(u',') || words.endsWith(u':'))
            words.chop(1);
        if (!words.isEmpty() && metrics.horizontalAdvance(words + ellipsis) <= width)
            return words + ellipsis;
    }
    // No run of whole words fits, or there is no blank to cut at; the ellipsis is returned even
    // where it is wider than `width`.
    return ellipsis;
}

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

QString ElidedLabel::Shown() const {
    return ElideAtWord(text(), fontMetrics(), contentsRect().width());
}

QString ElidedLabel::ShownToolTip() const {
    if (Shown() == text()) return toolTip();
    return toolTip().isEmpty() ? text() : text() + u'\n' + toolTip();
}

// As narrow as an ellipsis: the layout may give it less than its text.
QSize ElidedLabel::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 2,
            QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                          isEnabled(), Shown(), foregroundRole());
}

bool ElidedLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const QString tip = ShownToolTip();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
        // Ends the event here, so that QLabel does not go on to show its plain toolTip() instead.
        return true;
    }
    return QLabel::event(event);
}

} // namespace app
