// "Вид › Тема": the light theme, the dark one, or the one the system's palette calls for, as
// the user chose, kept between starts. `Apply` is given the colours the choice gives: at once,
// at each choice, and when the system's palette changes under "Как в системе".
#pragma once

#include <QObject>
#include <array>
#include <functional>

#include "app/look/Theme.h"

class QAction;

namespace app {

class ThemeSwitch : public QObject {
public:
    // The menu's actions for the light, the dark and the system's theme.
    using Choices = std::array<QAction*, 3>;
    ThemeSwitch(QWidget& window, Choices choices, std::function<void(const Theme&)> apply);

    ThemeChoice Chosen() const { return chosen_; }
    const Theme& Current() const { return *current_; }
    void Keep(); // the choice written again: the last window closed leaves its own

protected:
    bool eventFilter(QObject* watched, QEvent* event) override; // the window's palette

private:
    void Choose(ThemeChoice choice);
    void Apply();

    QWidget& window_;
    std::function<void(const Theme&)> apply_;
    ThemeChoice chosen_ = ThemeChoice::System;
    const Theme* current_ = nullptr;
};

} // namespace app
