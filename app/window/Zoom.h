// The editor's font as chosen and its zoom, kept between starts. The whole window takes the
// editor's zoom on the form's font: the menu bar, the buttons, the panels and their headers,
// the timeline, the help and the line under the editor; the windows it opens (menus, boxes,
// dialogs) take it on their own font. "Крупно для показа" makes it twice the editor's font,
// then gives back the zoom before it.
#pragma once

#include <QFont>
#include <functional>

class QAction;
class QWidget;

namespace app {

class CodeEditor;
class WindowLook;

class Zoom {
public:
    // `presenting` is the command "Крупно для показа"; `zoomed` is told after each zoom.
    Zoom(CodeEditor& editor, QWidget& window, WindowLook& look, QAction& presenting,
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
    // The window's font as designed, before any zoom.
    const QFont& FormFont() const { return form_; }
    // Every value written again: the last window closed leaves its own.
    void Keep();

private:
    void Apply();

    CodeEditor& editor_;
    QWidget& window_;
    WindowLook& look_;
    QAction& presenting_;
    std::function<void()> zoomed_;
    QFont font_;
    QFont form_;     // the window's font before any zoom
    int before_ = 0; // the zoom that "Крупно для показа" returns to
};

} // namespace app
