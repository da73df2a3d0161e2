/*
 * Turns the user's theme choice into colours for one callback. The constructor reads the stored
 * choice, a menu click replaces and stores it, and a palette event resolves the system choice
 * anew. These paths meet in Apply, which notes the theme it gave in current_.
 */
#include "app/window/ThemeSwitch.h"

#include <QAction>
#include <QEvent>
#include <QWidget>

#include "app/files/Settings.h"

namespace app {
namespace {

const QString kThemeKey = QStringLiteral("view/theme");

} // namespace

ThemeSwitch::ThemeSwitch(QWidget& window, Choices choices, std::function<void(const Theme&)> apply)
    : window_(window), apply_(std::move(apply)) {
    chosen_ = ThemeChoiceFromKey(SettingText(kThemeKey)).value_or(ThemeChoice::System);
    // Same order as Choices, since the index alone ties an action to its theme.
    const ThemeChoice order[] = {ThemeChoice::Light, ThemeChoice::Dark, ThemeChoice::System};
    for (size_t i = 0; i < choices.size(); ++i) {
        choices[i]->setChecked(order[i] == chosen_);
        connect(choices[i], &QAction::triggered, this,
                [this, choice = order[i]] { Choose(choice); });
    }
    Apply();
    window.installEventFilter(this);
}

void ThemeSwitch::Choose(ThemeChoice choice) {
    chosen_ = choice;
    SetSetting(kThemeKey, ThemeChoiceKey(choice));
    Apply();
}

void ThemeSwitch::Keep() {
    SetSetting(kThemeKey, ThemeChoiceKey(chosen_));
}

void ThemeSwitch::Apply() {
    // Set before the callback: a palette change made there can reach eventFilter, which would
    // otherwise still see the old theme and apply again.
    current_ = &ThemeFor(chosen_);
    apply_(*current_);
}

// The system's palette changed (a dark scheme chosen): "Как в системе" follows it.
bool ThemeSwitch::eventFilter(QObject* watched, QEvent* event) {
    const bool palette =
        event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange;
    if (watched == &window_ && palette && chosen_ == ThemeChoice::System &&
        &ThemeFor(chosen_) != current_)
        Apply();
    return QObject::eventFilter(watched, event);
}

} // namespace app
