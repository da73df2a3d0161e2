/*
 * Builds the window's commands and menus and keeps each command enabled only when it can be used.
 * The constructor creates the actions, and Add gives each its keys and tip and puts it both in a
 * menu and on the window. After that, one function ties undo, redo and cut to the editor's
 * signals, and another sets the enabled states from the run's state and its recording. Undo, redo
 * and cut are governed by both, so a change to one side has to agree with the other. Handlers are
 * attached separately, through Do, which guards them against errors.
 */
#include "app/window/MainMenu.h"

#include "app/editor/CodeEditor.h"
#include "app/look/Theme.h"
#include "app/run/RunController.h"
#include "app/vcl/TApplication.h"

namespace app {
namespace {

// Add writes this property and Described reads it. The tooltip cannot serve instead, because it
// already has the key appended.
const char* const kTipProperty = "tip"; // a command's tip without its key

// shortcut() is the first of an action's keys, so Redo is described by Ctrl+Y and not by its
// second combination. Without keys the result is empty.
QString KeyText(const QAction& action) {
    return action.shortcut().toString(QKeySequence::NativeText);
}

} // namespace

// The actions and menus are members and also have the window as their Qt parent, so this object
// has to be destroyed before the window deletes its children; as a member of the form it is. The
// ampersands mark the access keys, and for the themes one is put before the first letter.
MainMenu::MainMenu(QWidget& window)
    : actNew(QStringLiteral("&Новый"), &window),
      actNewWindow(QStringLiteral("Ново&е окно"), &window),
      actOpen(QStringLiteral("&Открыть…"), &window), actSave(QStringLiteral("&Сохранить"), &window),
      actSaveAs(QStringLiteral("Сохранить &как…"), &window),
      actPrint(QStringLiteral("&Печать…"), &window),
      actExportPdf(QStringLiteral("&Экспорт в PDF…"), &window),
      actExit(QStringLiteral("В&ыход"), &window), actUndo(QStringLiteral("&Отменить"), &window),
      actRedo(QStringLiteral("&Повторить"), &window), actCut(QStringLiteral("Вы&резать"), &window),
      actCopy(QStringLiteral("&Копировать"), &window),
      actPaste(QStringLiteral("&Вставить"), &window),
      actSelectAll(QStringLiteral("Выд&елить всё"), &window),
      actFind(QStringLiteral("&Найти…"), &window),
      actFindNext(QStringLiteral("Найти &далее"), &window),
      actFindPrevious(QStringLiteral("Найти р&анее"), &window),
      actReplace(QStringLiteral("&Заменить…"), &window),
      actIndent(QStringLiteral("&Сдвинуть вправо"), &window),
      actUnindent(QStringLiteral("Сдвинуть в&лево"), &window),
      actComment(QStringLiteral("Зако&мментировать / раскомментировать"), &window),
      actRun(QStringLiteral("&Выполнить"), &window), actStop(QStringLiteral("&Стоп"), &window),
      actStep(QStringLiteral("&Шаг"), &window),
      actStepExpression(QStringLiteral("Шаг по в&ыражению"), &window),
      actStepOver(QStringLiteral("Шаг &через"), &window),
      actBreakpoint(QStringLiteral("&Точка останова"), &window),
      actStepBack(QStringLiteral("Шаг на&зад"), &window),
      actValueBack(QStringLiteral("&Назад по выражению"), &window),
      actToStart(QStringLiteral("В н&ачало"), &window),
      actToEnd(QStringLiteral("В &конец"), &window),
      actMessageBoxes(QStringLiteral("Сообщения в &окнах"), &window),
      actPanelOnly(QStringLiteral("Только в пане&ли"), &window),
      actZoomIn(QStringLiteral("&Крупнее"), &window),
      actZoomOut(QStringLiteral("&Мельче"), &window),
      actZoomReset(QStringLiteral("&Обычный размер"), &window),
      actPresentation(QStringLiteral("Крупно &для показа"), &window),
      actOutput(QStringLiteral("Панель «&Вывод»"), &window),
      actVariables(QStringLiteral("Панель «&Переменные»"), &window),
      actLineCounts(QStringLiteral("&Счётчики строк"), &window),
      actFont(QStringLiteral("&Шрифт редактора…"), &window),
      actEvaluate(QStringLiteral("В&ычислить"), &window),
      actThemeLight(u'&' + ThemeChoiceText(ThemeChoice::Light), &window), // С, Т, К
      actThemeDark(u'&' + ThemeChoiceText(ThemeChoice::Dark), &window),
      actThemeSystem(u'&' + ThemeChoiceText(ThemeChoice::System), &window),
      actHelp(QStringLiteral("&Справка по языку"), &window),
      actAbout(QStringLiteral("&О программе"), &window), menuFile(QStringLiteral("&Файл"), &window),
      menuRecent(QStringLiteral("Неда&вние"), &window),
      menuEdit(QStringLiteral("&Правка"), &window), menuRun(QStringLiteral("&Выполнение"), &window),
      menuView(QStringLiteral("В&ид"), &window), menuTheme(QStringLiteral("&Тема"), &window),
      menuHelp(QStringLiteral("&Справка"), &window),
      menuExamples(QStringLiteral("&Примеры"), &window), menuStep(&window), messagesGroup(&window),
      themeGroup(&window), window_(window) {
    using Keys = QList<QKeySequence>;
    // An empty entry has a null action and becomes a separator. Keys such as QKeySequence::New
    // follow the platform's convention, the others are spelled out.
    Add(menuFile, {{&actNew, {QKeySequence::New}, "Новый текст"},
                   {&actNewWindow,
                    {Qt::CTRL | Qt::SHIFT | Qt::Key_N},
                    "Открыть ещё одно окно: свой текст, своё выполнение"},
                   {&actOpen, {Qt::CTRL | Qt::Key_O}, "Открыть файл программы"}});
    // Menus are filled by appending, so the File menu is split into two Add calls to place the
    // recent files between Open and Save.
    menuFile.addMenu(&menuRecent);
    Add(menuFile, {{&actSave, {Qt::CTRL | Qt::Key_S}, "Сохранить в файл, из которого текст открыт"},
                   {&actSaveAs,
                    {Qt::CTRL | Qt::SHIFT | Qt::Key_S},
                    "Сохранить в другой файл, выбрав кодировку"},
                   {},
                   {&actPrint, {Qt::CTRL | Qt::Key_P}, "Напечатать программу с номерами строк"},
                   {&actExportPdf, {}, "Сохранить программу для печати в файл PDF"},
                   {},
                   {&actExit, {Qt::CTRL | Qt::Key_Q}, "Закрыть окно"}});
    // Commands without a tip keep the tooltip Qt derives from their text. Of several keys the
    // first is the one shown to the user, so their order matters.
    Add(menuEdit, {{&actUndo, {QKeySequence::Undo}},
                   {&actRedo, Keys{Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z}},
                   {},
                   {&actCut, {QKeySequence::Cut}},
                   {&actCopy, {QKeySequence::Copy}},
                   {&actPaste, {QKeySequence::Paste}},
                   {&actSelectAll, {QKeySequence::SelectAll}},
                   {},
                   {&actFind, {Qt::CTRL | Qt::Key_F}},
                   {&actFindNext, {Qt::Key_F3}},
                   {&actFindPrevious, {Qt::SHIFT | Qt::Key_F3}},
                   {&actReplace, {Qt::CTRL | Qt::Key_H}},
                   {},
                   {&actIndent,
                    {Qt::CTRL | Qt::Key_BracketRight},
                    "Сдвинуть выделенные строки на 4 пробела вправо; также Tab"},
                   {&actUnindent,
                    {Qt::CTRL | Qt::Key_BracketLeft},
                    "Сдвинуть выделенные строки влево; также Shift+Tab"},
                   {&actComment,
                    {Qt::CTRL | Qt::Key_Slash},
                    "Закомментировать выделенные строки или раскомментировать их"}});
    Add(menuRun,
        {{&actRun, {Qt::Key_F5}, "Выполнить программу или продолжить до точки останова"},
         {&actStop, {Qt::Key_Escape}, "Остановить выполнение"},
         {},
         {&actStep, {Qt::Key_F7}, "Выполнить следующий оператор"},
         {&actStepExpression, {Qt::SHIFT | Qt::Key_F7}, "Выполнить следующую операцию выражения"},
         {&actStepOver, {Qt::Key_F8}, "Выполнить текущий оператор целиком"},
         {&actBreakpoint, {Qt::Key_F9}, "Поставить или снять точку останова на строке"},
         {},
         {&actStepBack,
          {Qt::SHIFT | Qt::Key_F8},
          "Вернуться к предыдущему оператору записанного выполнения"},
         {&actValueBack,
          {Qt::CTRL | Qt::SHIFT | Qt::Key_F7},
          "Вернуться к предыдущему значению выражения"},
         {&actToStart, {Qt::ALT | Qt::Key_Home}, "К первому шагу выполнения"},
         {&actToEnd,
          {Qt::ALT | Qt::Key_End},
          "К последнему шагу: где выполнение остановлено или закончилось"},
         {},
         {&actMessageBoxes, {}, "Каждое сообщение и результат — в окне"},
         {&actPanelOnly, {}, "Сообщения и результат — только в панели «Вывод», без окон"}});
    // Zooming in has a second key because on many keyboards plus shares a key with equals and
    // would need Shift. The empty entry at the end separates the font from the theme submenu
    // appended next.
    Add(menuView,
        {{&actZoomIn, Keys{Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::Key_Equal}},
         {&actZoomOut, {Qt::CTRL | Qt::Key_Minus}},
         {&actZoomReset, {Qt::CTRL | Qt::Key_0}},
         {&actPresentation,
          {},
          "Редактор, панели и окна сообщений крупно, для проектора; ещё раз — прежний размер"},
         {},
         {&actOutput, {}, "Показать или скрыть то, что выводит программа"},
         {&actVariables, {}, "Показать или скрыть переменные"},
         {&actEvaluate,
          {Qt::CTRL | Qt::Key_E},
          "Вычислить выражение с переменными показанного шага"},
         {&actLineCounts,
          {},
          "Сколько раз выполнились операторы каждой строки: число у номера строки, частые "
          "строки подсвечены"},
         {},
         {&actFont, {}},
         {}});
    menuView.addMenu(&menuTheme);
    Add(menuTheme, {{&actThemeLight},
                    {&actThemeDark},
                    {&actThemeSystem, {}, "Светлая или тёмная, как палитра системы"}});
    Add(menuHelp, {{&actHelp, {Qt::Key_F1}, "Справка по языку: о слове под курсором"}});
    menuHelp.addMenu(&menuExamples);
    Add(menuHelp, {{}, {&actAbout}});
    // "Шаг" offers the other ways to step, and going back, beside its own.
    menuStep.addActions({&actStepExpression, &actStepOver});
    menuStep.addSeparator();
    // These are the same action objects as in the other menus, so their enabled and checked states
    // are shared. They are added directly, since Add has already set their keys and tips.
    menuStep.addActions({&actBreakpoint, &actVariables});
    menuStep.addSeparator();
    menuStep.addActions({&actStepBack, &actValueBack});
    menuStep.addSeparator();
    menuStep.addActions({&actMessageBoxes, &actPanelOnly});
    // An action group is exclusive by default: choosing one of the two unchecks the other. Nothing
    // is checked here, so the initial choice has to be set from outside; the same holds for the
    // themes.
    for (QAction* action : {&actMessageBoxes, &actPanelOnly})
        messagesGroup.addAction(action);
    for (QAction* action : {&actThemeLight, &actThemeDark, &actThemeSystem})
        themeGroup.addAction(action);
    // An action that is not checkable emits triggered(false) every time, so without this the
    // form's handlers for the panels could only hide them.
    for (QAction* action :
         {&actMessageBoxes, &actPanelOnly, &actPresentation, &actOutput, &actVariables,
          &actLineCounts, &actEvaluate, &actThemeLight, &actThemeDark, &actThemeSystem})
        action->setCheckable(true);
    // Qt menus do not show their actions' tooltips unless told to.
    for (QMenu* menu : {&menuFile, &menuRecent, &menuEdit, &menuRun, &menuView, &menuTheme,
                        &menuHelp, &menuExamples, &menuStep})
        menu->setToolTipsVisible(true);
}

// Appends to whatever the menu already holds, so a menu can be built in several calls. List an
// action in one call only: a second entry would overwrite its keys.
void MainMenu::Add(QMenu& menu, const std::vector<Command>& commands) {
    for (const Command& command : commands) {
        if (!command.action) {
            menu.addSeparator();
            continue;
        }
        QAction& action = *command.action;
        // Has to come before the tooltip is composed, because KeyText reads the key back from the
        // action.
        action.setShortcuts(command.keys);
        action.setShortcutContext(Qt::WindowShortcut);
        if (command.tip) {
            const QString tip = QString::fromUtf8(command.tip);
            action.setProperty(kTipProperty, tip);
            // The step command, for example, gets its tip followed by " (F7)", while the PDF
            // export has no keys and gets the tip alone.
            action.setToolTip(
                command.keys.isEmpty() ? tip : tip + QStringLiteral(" (") + KeyText(action) + u')');
        }
        window_.addAction(&action); // its keys work wherever the focus is in the window
        menu.addAction(&action);
    }
}

// The signals report changes only; the states at the start are set by FollowRun.
void MainMenu::FollowEditor(CodeEditor& editor) {
    // Read-only is looked up when the signal arrives, not when it is connected, so an undo
    // becoming available in a locked editor leaves the command disabled.
    auto follow = [&editor](QAction& action) {
        return [&editor, &action](bool can) { action.setEnabled(can && !editor.isReadOnly()); };
    };
    QObject::connect(editor.document(), &QTextDocument::undoAvailable, &actUndo, follow(actUndo));
    QObject::connect(editor.document(), &QTextDocument::redoAvailable, &actRedo, follow(actRedo));
    // copyAvailable tells whether text is selected. Copy is not tied to it, since the form also
    // lets it copy from the output panel.
    QObject::connect(&editor, &QPlainTextEdit::copyAvailable, &actCut, follow(actCut));
    editor.MenuActions = {&actFind,     &actFindNext, &actFindPrevious, &actReplace, &actIndent,
                          &actUnindent, &actComment,  &actZoomIn,       &actZoomOut, &actZoomReset};
    // Folding is the editor's own: its keys act where the editor has the focus.
    menuEdit.addSeparator();
    menuEdit.addActions({&editor.FoldAction(), &editor.UnfoldAction()});
    // Appended to the list assigned above; an assignment here, or the two in the other order,
    // would lose entries.
    editor.MenuActions += {&editor.FoldAction(), &editor.UnfoldAction()};
}

void MainMenu::FollowRun(const RunController& run, const CodeEditor& editor) {
    auto enable = [this, &editor](RunController::State state) {
        const bool idle = state == RunController::State::Idle;
        // Paused gives idle false and going true: Run, the steps and Stop are enabled, the text's
        // commands are not. In a state that is neither Idle nor Paused, only Stop of these
        // remains.
        const bool going = idle || state == RunController::State::Paused;
        for (QAction* action : {&actRun, &actStep, &actStepExpression, &actStepOver})
            action->setEnabled(going);
        // A disabled action's shortcut does not fire, so without a run Escape is left to other
        // uses.
        actStop.setEnabled(!idle);
        for (QAction* action : {&actNew, &actOpen, &actSave, &actSaveAs, &actPrint, &actExportPdf,
                                &actReplace, &actIndent, &actUnindent, &actComment, &actPaste})
            action->setEnabled(idle);
        menuRecent.setEnabled(idle);
        // Asked of the document and the cursor directly, because their signals come only on a
        // change. If undo was available before a run and still is after it, no signal would enable
        // the command again.
        actUndo.setEnabled(idle && editor.document()->isUndoAvailable());
        actRedo.setEnabled(idle && editor.document()->isRedoAvailable());
        actCut.setEnabled(idle && editor.textCursor().hasSelection());
    };
    // Kept apart from the state because a recording can outlast its run: the state is then Idle
    // while going back is still possible.
    auto goBack = [this](bool browsable) {
        for (QAction* action : {&actStepBack, &actValueBack, &actToStart, &actToEnd})
            action->setEnabled(browsable);
    };
    // The commands' own as the context: they go with the menu.
    QObject::connect(&run, &RunController::StateChanged, &actRun, enable);
    QObject::connect(&run, &RunController::Lent, &actRun, [goBack] { goBack(true); });
    QObject::connect(&run, &RunController::TakenBack, &actRun, [goBack] { goBack(false); });
    // The signals tell of later changes only, so the present state and recording are applied once
    // by hand.
    enable(run.Current());
    goBack(run.Recorded() != nullptr);
}

// The handler is moved into the connection and lives as long as it does, so what it captures by
// reference has to live as long too. Guarded stops exceptions here, since they must not pass
// through Qt's signal delivery. A second call for the same action adds a handler and does not
// replace the first.
void MainMenu::Do(QAction& action, std::function<void()> run) {
    QObject::connect(&action, &QAction::triggered, &window_,
                     [run = std::move(run)] { vcl::Application->Guarded(run); });
}

// For the step command this gives its tip followed by ", F7"; for a command without keys, the tip
// alone. It reads the key from the action at the time of the call, so a description already handed
// to a control does not follow a later change of keys.
QString MainMenu::Described(const QAction& action) {
    const QString tip = action.property(kTipProperty).toString();
    return action.shortcut().isEmpty() ? tip : tip + QStringLiteral(", ") + KeyText(action);
}

} // namespace app
