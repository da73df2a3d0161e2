/*
 * Builds a push button from a caption and an XPM picture in memory.
 */
#include "app/vcl/TBitBtn.h"

namespace vcl {

TBitBtn::TBitBtn(const QString& caption, const char* const* picture, QWidget* parent)
    : QPushButton(QIcon(QPixmap(picture)), caption, parent) {
    setIconSize(QSize(16, 16));
}

} // namespace vcl
