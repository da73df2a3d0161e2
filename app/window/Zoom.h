// The editor's font as chosen and its zoom, kept between starts. The panels and the line under
// the editor take the editor's zoom on the window's font, and while the window is large for a
// projector ("Крупно для показа": twice the editor's font, then back to the zoom before it),
// the boxes too.
#pragma once

#include <QFont>
#include <functional>
#include <vector>

class QAction;
class QWidget;

namespace app {

class CodeEditor;

class Zoom {
public:
    // `presenting` is the command "Крупно для показа"; `zoomed` is told after each zoom.
    Zoom(CodeEditor& editor, QWidget& window, std::vector<QWidget*> panels, QAction& presenting,
         std::function<void()> zoomed);
    ~Zoom();
    Zoom(const Zoom&) = delete;
    Zoom& operator=(const Zoom&) = delete;

    // The font and the zoom as they were left.
    void Restore();
    // The editor's font as chosen, before any zoom.
    const QFont& EditorFont() const { return font_; }
    void SetEditorFont(const QFont& font);
    void Present(bool large);

private:
    void Apply();

    CodeEditor& editor_;
    QWidget& window_;
    std::vector<QWidget*> panels_;
    QAction& presenting_;
    std::function<void()> zoomed_;
    QFont font_;
    int before_ = 0; // the zoom that "Крупно для показа" returns to
};

} // namespace app
