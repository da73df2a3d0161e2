// The window's menus: each menu's commands in order, each command with its text, its keys and
// its tip, the keys written once: the tip says them, and so does the accessible text of a
// control that does the command (Described). The commands' keys work wherever the focus is
// in the window. What each command does, the form connects (Do).
#pragma once

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <functional>
#include <vector>

namespace app {

class CodeEditor;
class RunController;

class MainMenu {
public:
    explicit MainMenu(QWidget& window);

    // "Файл"
    QAction actNew, actNewWindow, actOpen, actSave, actSaveAs, actPrint, actExportPdf, actExit;
    // "Правка"
    QAction actUndo, actRedo, actCut, actCopy, actPaste, actSelectAll;
    QAction actFind, actFindNext, actFindPrevious, actReplace, actIndent, actUnindent, actComment;
    // "Выполнение"
    QAction actRun, actStop, actStep, actStepExpression, actStepOver, actBreakpoint;
    QAction actStepBack, actValueBack, actToStart, actToEnd; // through the recorded run
    QAction actMessageBoxes, actPanelOnly; // "Сообщения в окнах" or "Только в панели"
    // "Вид"
    QAction actZoomIn, actZoomOut, actZoomReset, actPresentation, actOutput, actVariables,
        actLineCounts, actFont;
    QAction actEvaluate; // "Вычислить": the pane under the editor
    QAction actThemeLight, actThemeDark, actThemeSystem; // "Тема"
    // "Справка"
    QAction actHelp, actAbout;
    // The menu bar's, in order, and those inside them; the recent files and the examples are
    // filled as they open.
    QMenu menuFile, menuRecent, menuEdit, menuRun, menuView, menuTheme, menuHelp, menuExamples;
    QMenu menuStep; // the stepping commands, under the arrow of "Шаг"
    QActionGroup messagesGroup, themeGroup;

    // The editing commands work while the editor's text can be edited and they have something
    // to do; its context menu has the program's commands too.
    void FollowEditor(CodeEditor& editor);
    // What can be done in each state of the run: while it goes on only "Стоп"; while it is
    // paused also the steps and "Выполнить" (to go on); going back while it lends its
    // recording (paused, or ended and not yet edited); the text's commands only without a run.
    void FollowRun(const RunController& run, const CodeEditor& editor);
    // `run` when the command is chosen; an error that leaves it is shown the standard way.
    void Do(QAction& action, std::function<void()> run);
    // A control's accessible description that does `action`: its tip, and its key after it.
    static QString Described(const QAction& action);

private:
    struct Command {
        QAction* action = nullptr; // none: a separator
        QList<QKeySequence> keys = {};
        const char* tip = nullptr;
    };
    void Add(QMenu& menu, const std::vector<Command>& commands);

    QWidget& window_;
};

} // namespace app
