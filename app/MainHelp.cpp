// The window's help: "Справка по языку" beside the text (F1 opens the entry for the word at
// the cursor, "Подробнее" in a fault's box the fault's), the shipped examples, "О программе";
// and the editor's colours, a light or a dark theme or the one the system's palette calls for.
#include <QAbstractButton>
#include <QEvent>
#include <QFileInfo>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <utility>

#include "app/Examples.h"
#include "app/Help.h"
#include "app/Main.h"

using app::ThemeChoice;

namespace {

const QString kThemeKey = QStringLiteral("view/theme");
constexpr int kRoomForHelp = 900; // a window this wide holds the text and the help

// `text` with its first letter not yet in `taken` underlined ("&"), which it adds to `taken`;
// a word's first letter first. None left: the text as it is.
QString WithMnemonic(const QString& text, QString& taken) {
    QString plain = text;
    plain.replace(QStringLiteral("&"), QStringLiteral("&&"));
    auto take = [&](qsizetype at) {
        taken += plain[at].toUpper();
        return plain.left(at) + u'&' + plain.mid(at);
    };
    for (qsizetype at = 0; at < plain.size(); ++at)
        if (plain[at].isLetter() && (at == 0 || !plain[at - 1].isLetter()) &&
            !taken.contains(plain[at].toUpper()))
            return take(at);
    for (qsizetype at = 0; at < plain.size(); ++at)
        if (plain[at].isLetterOrNumber() && !taken.contains(plain[at].toUpper())) return take(at);
    return plain;
}

} // namespace

void TForm1::SetUpHelpMenu() {
    AddCommands(menuHelp, {{&actHelp,
                            {Qt::Key_F1},
                            [this] { HelpClick(); },
                            "Справка по языку: о слове под курсором (F1)"}});
    menuHelp.addMenu(&menuExamples);
    connect(&menuExamples, &QMenu::aboutToShow, this, &TForm1::FillExamplesMenu);
    AddCommands(menuHelp, {
                              {},
                              {&actAbout,
                               {},
                               [] {
                                   vcl::ShowBox({vcl::BoxKind::Message,
                                                 QStringLiteral("RuScript " RUSCRIPT_VERSION
                                                                "\n\nПрограммы на маленьком "
                                                                "языке с русскими ключевыми "
                                                                "словами: писать, выполнять, "
                                                                "проходить по шагам.\n\n"
                                                                "Лицензия MIT."),
                                                 false});
                               }},
                          });
}

// The help lies at the window's right, hidden until it is asked for; the window remembers
// where it was left (its state).
void TForm1::SetUpHelpPane() {
    HelpDock.setObjectName(QStringLiteral("help"));
    HelpDock.setWidget(&Help);
    HelpDock.setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    HelpDock.setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                         QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::RightDockWidgetArea, &HelpDock);
    // Qt's buttons on the pane's title have names but no tips.
    const std::pair<const char*, const char*> tips[] = {
        {"qt_dockwidget_floatbutton", "Справка отдельным окном или снова в окне программы"},
        {"qt_dockwidget_closebutton", "Закрыть справку (F1 откроет её снова)"},
    };
    for (const auto& [name, tip] : tips)
        if (auto* button = HelpDock.findChild<QAbstractButton*>(QString::fromUtf8(name)))
            button->setToolTip(QString::fromUtf8(tip));
    HelpDock.hide();
    connect(&Help, &app::HelpPane::OpenExample, this, &TForm1::OpenExampleText);
    connect(&run_, &app::RunController::FaultDetails, this, &TForm1::ShowHelp);
}

// A third of the window beside the text, the rest the editor's: a small window grows first, as
// far as the screen lets it, so that a third of it holds the help.
void TForm1::ShowHelp(const QString& anchor) {
    const bool first = !HelpDock.isVisible();
    if (first) {
        const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
        const int wanted = std::min(room.width(), std::max(width(), kRoomForHelp));
        if (!isMaximized() && !isFullScreen() && width() < wanted) resize(wanted, height());
    }
    HelpDock.show();
    if (first) FitHelp(true);
    HelpDock.raise();
    if (!anchor.isEmpty() || first) Help.ShowAnchor(anchor);
    // Once more when the pane has its new width, and its text is laid out for it.
    if (first) QTimer::singleShot(0, &Help, [this, anchor] { Help.ShowAnchor(anchor); });
}

void TForm1::FitHelp(bool third) {
    if (!HelpDock.isVisible() || HelpDock.isFloating()) return;
    if (third || HelpDock.width() > width() / 3)
        resizeDocks({&HelpDock}, {width() / 3}, Qt::Horizontal);
}

// The help left open at the last start: at most a third of the window as it opens now.
void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) FitHelp(false);
}

// F1: the entry for the word at the editor's cursor.
void TForm1::HelpClick() {
    ShowHelp(app::HelpAnchorAt(Memo1.PlainText(), Memo1.textCursor().position()));
}

// ---- examples ----

// The examples by file name, each named by its first comment line.
void TForm1::FillExamplesMenu() {
    menuExamples.clear();
    const QList<app::ShippedExample> examples = app::ShippedExamples();
    QString taken; // the letters underlined so far
    for (const app::ShippedExample& example : examples) {
        // What it is, up to the colon; what it teaches, and its file, in the tooltip.
        const QString name = example.Title.section(QStringLiteral(": "), 0, 0);
        QAction* item =
            menuExamples.addAction(WithMnemonic(name.isEmpty() ? example.Title : name, taken));
        item->setToolTip(example.Title + QStringLiteral(" (") + QFileInfo(example.Path).fileName() +
                         u')');
        item->setEnabled(!Running());
        connect(item, &QAction::triggered, this,
                [this, path = example.Path] { OpenExample(path); });
    }
    if (examples.isEmpty())
        menuExamples.addAction(QStringLiteral("(примеров не найдено)"))->setEnabled(false);
}

void TForm1::OpenExample(const QString& fileName) {
    if (Running() || !MayDropText()) return;
    vcl::Application->Guarded([&] {
        file_.Adopt(QString(), app::ReadProgramFile(fileName));
        Variables.Clear();
        lblStatus.clear();
    });
}

void TForm1::OpenExampleText(const QString& program) {
    if (Running() || !MayDropText()) return;
    file_.Adopt(QString(), {program});
    Variables.Clear();
    lblStatus.clear();
    Memo1.setFocus();
}

// ---- colours ----

void TForm1::SetUpThemes() {
    const std::pair<QAction*, ThemeChoice> choices[] = {
        {&actThemeLight, ThemeChoice::Light},
        {&actThemeDark, ThemeChoice::Dark},
        {&actThemeSystem, ThemeChoice::System},
    };
    themeChoice_ =
        app::ThemeChoiceFromKey(app::SettingText(kThemeKey)).value_or(ThemeChoice::System);
    for (const auto& [action, choice] : choices) {
        action->setText(u'&' + action->text()); // С, Т, К
        action->setCheckable(true);
        action->setChecked(choice == themeChoice_);
        themeGroup_.addAction(action);
        menuTheme.addAction(action);
        connect(action, &QAction::triggered, this,
                [this, chosen = choice] { ChooseTheme(chosen); }); // clang 14 captures no binding
    }
    actThemeSystem.setToolTip(QStringLiteral("Светлая или тёмная, как палитра системы"));
    menuView.addSeparator();
    menuView.addMenu(&menuTheme);
    ApplyTheme();
}

void TForm1::ChooseTheme(ThemeChoice choice) {
    themeChoice_ = choice;
    app::SetSetting(kThemeKey, app::ThemeChoiceKey(choice));
    ApplyTheme();
}

// The editor, its colouring and its check's marks, the panels and the help.
void TForm1::ApplyTheme() {
    const app::Theme& theme = app::ThemeFor(themeChoice_);
    Memo1.SetTheme(theme);
    check_.KeepThrough([&] {
        // New colours are no edit: the fault's mark, the check and the variables stay.
        const QSignalBlocker quiet(Memo1.document());
        highlighter_.SetTheme(theme);
    });
    check_.SetTheme(theme);
    Output.SetTheme(theme);
    Variables.SetTheme(theme);
    if (&theme != std::exchange(helpColours_, &theme)) Help.SetTheme(theme); // laid out anew
    if (history_) history_->SetTheme(theme);
}

// The system's palette changed (a dark scheme chosen): "Как в системе" follows it.
void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    const bool palette =
        event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange;
    if (palette && themeChoice_ == ThemeChoice::System &&
        &app::ThemeFor(themeChoice_) != &Colours())
        ApplyTheme();
}
