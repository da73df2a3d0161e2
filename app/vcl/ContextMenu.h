// What the window's context menus share: one opened from the keyboard (the menu key,
// Shift+F10) has its first item that can be chosen selected, so that Enter chooses it.
#pragma once

#include <QContextMenuEvent>
#include <QMenu>

namespace vcl {

inline void SelectFirst(QMenu& menu, const QContextMenuEvent& event) {
    if (event.reason() != QContextMenuEvent::Keyboard) return;
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && action->isEnabled() && action->isVisible())
            return menu.setActiveAction(action);
}

} // namespace vcl
