#include "app/vcl/TBitBtn.h"

#include <QResizeEvent>

namespace vcl {

void Anchors::Place(QWidget& control, QRect designRect, int anchors) {
    entries_.push_back({&control, designRect, anchors});
    control.setGeometry(designRect);
}

void Anchors::Move(QWidget& control, QRect designRect) {
    for (Entry& e : entries_)
        if (e.control == &control) e.rect = designRect;
}

void Anchors::Apply(QSize client) const {
    const int dw = client.width() - design_.width(), dh = client.height() - design_.height();
    for (const Entry& e : entries_) {
        QRect r = e.rect;
        if (e.anchors & akRight) {
            if (e.anchors & akLeft)
                r.setWidth(r.width() + dw);
            else
                r.moveLeft(r.left() + dw);
        }
        if (e.anchors & akBottom) {
            if (e.anchors & akTop)
                r.setHeight(r.height() + dh);
            else
                r.moveTop(r.top() + dh);
        }
        e.control->setGeometry(r);
    }
}

void TClientArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    anchors.Apply(size());
}

TBitBtn::TBitBtn(const QString& caption, const char* const* picture, QWidget* parent)
    : QPushButton(QIcon(QPixmap(picture)), caption, parent) {
    setIconSize(QSize(16, 16));
}

} // namespace vcl
