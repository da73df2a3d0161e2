/*
 * Shortcuts of the window call Move, which finds the part holding the focus and passes it to the
 * nearest usable one in that direction.
 */
#include "app/window/FocusRing.h"

#include <QApplication>
#include <QShortcut>
#include <QWidget>

namespace app {

FocusRing::FocusRing(QWidget& window, std::vector<QWidget*> parts)
    : window_(window), parts_(std::move(parts)) {
    // Shift+Tab may arrive as Backtab or as Tab, so going back has both.
    const std::pair<QKeySequence, bool> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), true},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), false},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), false},
    };
    for (const auto& [key, forward] : keys) {
        auto* shortcut = new QShortcut(key, &window); // owned by the window
        connect(shortcut, &QShortcut::activated, this, [this, f = forward] { Move(f); });
    }
}

void FocusRing::Move(bool forward) {
    const int count = static_cast<int>(parts_.size());
    int at = 0; // the part that has the focus, or holds what has it
    // With the focus in none of the parts, 0 stands: forward then tries part 1 first.
    for (int i = 0; i < count; ++i)
        if (QWidget* focus = QApplication::focusWidget();
            focus && (focus == parts_[i] || parts_[i]->isAncestorOf(focus)))
            at = i;
    for (int step = 1; step < count; ++step) {
        // % keeps the sign: with 5 parts, one back from 0 gives -1, and adding 5 makes it 4.
        QWidget* next = parts_[((at + (forward ? step : -step)) % count + count) % count];
        if (next->isVisible() && next->isEnabled() && next->window() == &window_) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

} // namespace app
