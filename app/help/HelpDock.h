// "Справка по языку" at the window's right side, hidden until it is asked for; the window
// remembers where it was left (its state). Shown, it takes a third of the window, the rest
// the editor's: a small window grows first, as far as the screen lets it, so that a third of
// it holds the help. A window that opens with the help beside it gives it at most a third.
#pragma once

#include <QDockWidget>

#include "app/help/HelpPane.h"

class QMainWindow;

namespace app {

class HelpDock : public QDockWidget {
public:
    explicit HelpDock(QMainWindow& window);

    HelpPane& Pane() { return pane_; }
    // The help beside the text, at the entry with this anchor (empty: where it stands, or its
    // beginning the first time).
    void ShowHelp(const QString& anchor);
    // After a zoom: the help beside the text takes its third of the window again, as far as the
    // zoomed text leaves room, so that a zoom far in and back never leaves it squeezed.
    void Refit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override; // the window shows

private:
    // A third of the window, or at most a third.
    void Fit(bool third);

    QMainWindow& window_;
    HelpPane pane_;
};

} // namespace app
