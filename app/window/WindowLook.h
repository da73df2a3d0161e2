// The window's look over the whole window: its colours under the theme chosen and its zoom,
// reaching the windows it opens too (its menus, boxes, dialogs and tips), which Qt leaves at
// the program's own font and palette. The colours are the system's while the system's palette
// is of the theme's kind (light or dark); when it gives none, the theme's own palette under
// Qt's Fusion style, which draws every part (menu bar, buttons, scroll bars) from the palette.
#pragma once

#include <QObject>
#include <QPalette>
#include <optional>

#include "app/look/Theme.h"

class QWidget;

namespace app {

class WindowLook : public QObject {
public:
    explicit WindowLook(QWidget& window);
    ~WindowLook() override;
    WindowLook(const WindowLook&) = delete;
    WindowLook& operator=(const WindowLook&) = delete;

    // The window's colours for `theme`; again by themselves when the system's palette changes.
    void SetTheme(const Theme& theme);
    // The windows it opens at `steps` points more than their own font (the window's controls
    // take the window's font, which the zoom sets).
    void SetZoom(int steps);
    // The palette the window has of its own; none: the system's.
    const std::optional<QPalette>& OwnPalette() const { return own_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Owned(const QWidget& widget) const; // a window that this window opened
    void Dress(QWidget& owned) const;
    void DressAll() const;
    void Colour();

    QWidget& window_;
    const Theme* theme_ = nullptr;
    std::optional<QPalette> own_;
    int steps_ = 0;
    bool systemDark_ = false; // the system's palette as the colours were last given
};

} // namespace app
