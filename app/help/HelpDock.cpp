#include "app/help/HelpDock.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>

namespace app {
namespace {

constexpr int kRoomForHelp = 900; // a window this wide holds the text and the help

} // namespace

HelpDock::HelpDock(QMainWindow& window)
    : QDockWidget(QStringLiteral("Справка по языку"), &window), window_(window), pane_(this) {
    setObjectName(QStringLiteral("help"));
    setWidget(&pane_);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    setAccessibleName(QStringLiteral("Справка по языку"));
    setAccessibleDescription(QStringLiteral("Справка по языку RuScript, F1"));
    window.addDockWidget(Qt::RightDockWidgetArea, this);
    // Qt's buttons on the pane's title have names but no tips.
    const std::pair<const char*, const char*> tips[] = {
        {"qt_dockwidget_floatbutton", "Справка отдельным окном или снова в окне программы"},
        {"qt_dockwidget_closebutton", "Закрыть справку (F1 откроет её снова)"},
    };
    for (const auto& [name, tip] : tips)
        if (auto* button = findChild<QAbstractButton*>(QString::fromUtf8(name)))
            button->setToolTip(QString::fromUtf8(tip));
    hide();
    window.installEventFilter(this);
}

void HelpDock::ShowHelp(const QString& anchor) {
    const bool first = !isVisible();
    if (first) {
        const QRect room =
            window_.screen() ? window_.screen()->availableGeometry() : QRect(0, 0, 1280, 800);
        const int wanted = std::min(room.width(), std::max(window_.width(), kRoomForHelp));
        if (!window_.isMaximized() && !window_.isFullScreen() && window_.width() < wanted)
            window_.resize(wanted, window_.height());
    }
    show();
    if (first) Fit(true);
    raise();
    if (!anchor.isEmpty() || first) pane_.ShowAnchor(anchor);
    // Once more when the pane has its new width, and its text is laid out for it.
    if (first) QTimer::singleShot(0, &pane_, [this, anchor] { pane_.ShowAnchor(anchor); });
}

// Once the window has laid out its zoomed parts: their new sizes are what is left to share.
void HelpDock::Refit() {
    QTimer::singleShot(0, this, [this] { Fit(true); });
}

void HelpDock::Fit(bool third) {
    if (!isVisible() || isFloating()) return;
    if (third || width() > window_.width() / 3)
        window_.resizeDocks({this}, {window_.width() / 3}, Qt::Horizontal);
}

// The help left open at the last start: at most a third of the window as it opens now.
bool HelpDock::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Show &&
        !static_cast<QShowEvent*>(event)->spontaneous())
        Fit(false);
    return QDockWidget::eventFilter(watched, event);
}

} // namespace app
