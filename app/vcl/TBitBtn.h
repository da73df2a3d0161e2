// A push button with a 16 × 16 picture left of its caption.
#pragma once

#include <QPushButton>

namespace vcl {

class TBitBtn : public QPushButton {
public:
    TBitBtn(const QString& caption, const char* const* picture, QWidget* parent = nullptr);
};

} // namespace vcl
