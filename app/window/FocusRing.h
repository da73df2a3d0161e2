// Ctrl+Tab and Ctrl+Shift+Tab: the focus to the next (or the previous) part of the window that
// shows, in one fixed order whatever the state, round from the last to the first.
#pragma once

#include <QObject>
#include <vector>

class QWidget;

namespace app {

class FocusRing : public QObject {
public:
    FocusRing(QWidget& window, std::vector<QWidget*> parts);

private:
    void Move(bool forward);

    QWidget& window_;
    std::vector<QWidget*> parts_;
};

} // namespace app
