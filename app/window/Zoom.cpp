/*
 * Spreads the editor's zoom to the window and stores it. The editor holds the step count and
 * reports a change through ZoomChanged, which runs Apply. Restore and Present therefore only ask
 * the editor to zoom, and the window's font, the look and the stored value follow from Apply.
 */
#include "app/window/Zoom.h"

#include <QAction>
#include <QWidget>
#include <algorithm>

#include "app/editor/CodeEditor.h"
#include "app/files/Settings.h"
#include "app/look/Theme.h"
#include "app/window/WindowLook.h"

namespace app {
namespace {

const QString kZoomKey = QStringLiteral("view/zoom");
const QString kPresentingKey = QStringLiteral("view/presentation");
const QString kZoomBeforeKey = QStringLiteral("view/zoomBeforePresentation");
const QString kFontKey = QStringLiteral("editor/font");

// The font as the editor takes it: its weight and slant without the style's name, which would
// overrule the highlighter's bold keywords and italic comments.
QFont ForTheEditor(QFont font) {
    font.setStyleName(QString());
    return font;
}

int ZoomSetting(const QString& key) {
    return SettingInt(key, 0, CodeEditor::kSmallestZoom, CodeEditor::kLargestZoom);
}

} // namespace

Zoom::Zoom(CodeEditor& editor, QWidget& window, WindowLook& look, QAction& presenting,
           std::function<void()> zoomed)
    : editor_(editor), window_(window), look_(look), presenting_(presenting),
      zoomed_(std::move(zoomed)) {
    editor_.ZoomChanged = [this] { Apply(); };
}

Zoom::~Zoom() {
    // The callback holds this object, so the editor must not keep it any longer.
    editor_.ZoomChanged = nullptr;
}

void Zoom::Restore() {
    form_ = window_.font();
    const int zoom = ZoomSetting(kZoomKey); // before the font, whose zoom is written at once
    QFont font = CodeFont(editor_.font().pointSize()); // the window's size, monospace
    if (const QString saved = SettingText(kFontKey); !saved.isEmpty()) {
        QFont chosen;
        // A saved font that cannot be parsed leaves the default code font in place.
        if (chosen.fromString(saved)) font = ForTheEditor(chosen);
    }
    font_ = font;
    editor_.SetBaseFont(font);
    before_ = ZoomSetting(kZoomBeforeKey);
    presenting_.setChecked(SettingBool(kPresentingKey, false));
    editor_.Zoom(zoom);
}

void Zoom::SetEditorFont(const QFont& font) {
    font_ = ForTheEditor(font);
    editor_.SetBaseFont(font_);
    SetSetting(kFontKey, font_.toString());
}

void Zoom::Present(bool large) {
    if (large) before_ = editor_.ZoomSteps();
    SetSetting(kPresentingKey, large);
    SetSetting(kZoomBeforeKey, before_);
    // A step is one point: a 12-point font gets 12 steps and reaches 24. Sizes under 8 get 8
    // steps, as does a font sized in pixels, whose pointSize() is -1.
    editor_.Zoom(large ? std::max(font_.pointSize(), 8) : before_);
}

void Zoom::Keep() {
    SetSetting(kZoomKey, editor_.ZoomSteps());
    SetSetting(kPresentingKey, presenting_.isChecked());
    SetSetting(kZoomBeforeKey, before_);
    SetSetting(kFontKey, font_.toString());
}

void Zoom::Apply() {
    const int steps = editor_.ZoomSteps();
    if (form_.pointSize() <= 0) form_ = window_.font(); // a zoom before the settings are read
    QFont zoomed = form_;
    // Counted from form_, not from the font now shown, so steps do not add up: at 9 points, 3
    // steps give 12 and then 5 give 14, not 17. Qt refuses sizes below 1.
    zoomed.setPointSize(std::max(1, form_.pointSize() + steps));
    if (zoomed != window_.font()) window_.setFont(zoomed);
    look_.SetZoom(steps);
    zoomed_();
    SetSetting(kZoomKey, steps);
}

} // namespace app
