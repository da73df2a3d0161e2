#include "app/window/WindowLook.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <algorithm>

namespace app {
namespace {

const QString kFusion = QStringLiteral("Fusion");
// Set on a window once this look has dressed it: from then on its font and palette are ours to
// give back.
const char* const kDressed = "ruscriptDressed";

// The system's palette for the window, its background the buttons' face, as the form has it.
QPalette SystemColours(const QWidget& window) {
    const QPalette system = QApplication::palette(&window);
    QPalette colours;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::Window, system.color(group, QPalette::Button));
    return colours;
}

} // namespace

WindowLook::WindowLook(QWidget& window) : window_(window) {
    qApp->installEventFilter(this);
}

WindowLook::~WindowLook() {
    if (qApp) qApp->removeEventFilter(this);
}

void WindowLook::SetTheme(const Theme& theme) {
    theme_ = &theme;
    Colour();
}

void WindowLook::SetZoom(int steps) {
    steps_ = steps;
    DressAll();
}

void WindowLook::Colour() {
    if (!theme_) return;
    const bool dark = theme_ == &DarkTheme();
    systemDark_ = IsDarkPalette(QApplication::palette());
    if (systemDark_ == dark) {
        own_.reset();
        window_.setPalette(SystemColours(window_));
    } else {
        own_ = WindowPalette(*theme_);
        if (QApplication::style()->name().compare(kFusion, Qt::CaseInsensitive) != 0)
            QApplication::setStyle(QStyleFactory::create(kFusion));
        window_.setPalette(*own_);
    }
    DressAll();
}

// A window that takes the window's look by itself (the help, floating) is left to Qt.
bool WindowLook::Owned(const QWidget& widget) const {
    if (!widget.isWindow() || &widget == &window_ || widget.testAttribute(Qt::WA_WindowPropagation))
        return false;
    for (const QWidget* owner = widget.parentWidget(); owner; owner = owner->parentWidget())
        if (owner == &window_) return true;
    return false;
}

// The window's zoom on its own font, and the window's colours; a window never dressed keeps its
// own (a tip's colours) while there is nothing to give it.
void WindowLook::Dress(QWidget& owned) const {
    if (steps_ == 0 && !own_ && !owned.property(kDressed).toBool()) return;
    owned.setProperty(kDressed, true);
    QFont font; // none set: Qt's for it

    if (steps_ != 0) {
        font = QApplication::font(&owned);
        if (font.pointSizeF() > 0)
            font.setPointSizeF(std::max(1.0, font.pointSizeF() + steps_));
        else
            font.setPixelSize(std::max(1, font.pixelSize() + steps_ * 4 / 3));
        font.setResolveMask(QFont::AllPropertiesResolved); // for every control inside it too
    }
    owned.setFont(font);
    owned.setPalette(own_ ? *own_ : QPalette());
}

void WindowLook::DressAll() const {
    for (QWidget* child : window_.findChildren<QWidget*>())
        if (Owned(*child)) Dress(*child);
}

// A window opened by this one takes the look as Qt polishes it, before it is laid out; the
// system's palette changing changes whether the window needs colours of its own.
bool WindowLook::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (Owned(*widget)) Dress(*widget);
    } else if ((event->type() == QEvent::ApplicationPaletteChange ||
                event->type() == QEvent::PaletteChange) &&
               (watched == &window_ || watched == qApp) &&
               IsDarkPalette(QApplication::palette()) != systemDark_) {
        Colour();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace app
