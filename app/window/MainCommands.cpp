// What each command of the menus does; the editing commands enabled as the editor allows; the
// colours of the theme chosen.
#include <QSignalBlocker>
#include <utility>

#include "app/files/RecentMenu.h"
#include "app/help/ExamplesMenu.h"
#include "app/help/Help.h"
#include "app/window/Main.h"

using ruscript::StepCommand;

// Most commands go through one table of action and handler, which Do wraps so that an error is
// caught. The checkable ones further down need the new checked state, which Do does not pass on,
// so they are connected to triggered directly.
void TForm1::ConnectCommands() {
    app::MainMenu& menu = MainMenu1;
    auto step = [this](StepCommand command) { return [this, command] { StepClick(command); }; };
    // Steps are relative to the zoom at the time of the click: at 2, zoom(+1) asks for 3.
    auto zoom = [this](int steps) {
        return [this, steps] { Memo1.Zoom(Memo1.ZoomSteps() + steps); };
    };
    const std::pair<QAction*, std::function<void()>> commands[] = {
        {&menu.actNew,
         [this] {
             // Asked before anything is touched: a refusal leaves the text, the variables and the
             // status line as they are.
             if (!MayDropText()) return;
             file_.New();
             Variables.Clear();
             lblStatus.clear();
         }},
        {&menu.actNewWindow, [this] { OpenWindow(); }},
        {&menu.actOpen, [this] { btnOpenClick(&MainMenu1.actOpen); }},
        {&menu.actSave, [this] { btnSaveClick(&MainMenu1.actSave); }},
        {&menu.actSaveAs,
         [this] {
             file_.SaveAs(this);
             RememberFolders();
         }},
        {&menu.actPrint, [this] { printing_.Print(); }},
        {&menu.actExportPdf,
         [this] {
             // A dialog that was cancelled ends the command here, before the folders are
             // remembered or a file is written.
             if (!printing_.AskExportName()) return;
             RememberFolders();
             ExportPdf(printing_.ExportDialog.FileName);
         }},
        {&menu.actExit, [this] { close(); }},
        {&menu.actUndo, [this] { Memo1.undo(); }},
        {&menu.actRedo, [this] { Memo1.redo(); }},
        {&menu.actCut, [this] { Memo1.cut(); }},
        {&menu.actCopy,
         [this] {
             // The command serves the whole window, so the focus decides the source: the output
             // panel if it has it, otherwise the editor.
             if (Output.View().hasFocus()) return Output.View().copy();
             Memo1.copy();
         }},
        {&menu.actPaste, [this] { Memo1.paste(); }},
        {&menu.actSelectAll, [this] { Memo1.selectAll(); }},
        {&menu.actFind, [this] { FindDialog1.Open(false); }},
        {&menu.actFindNext, [this] { FindDialog1.Find(false); }},
        {&menu.actFindPrevious, [this] { FindDialog1.Find(true); }},
        {&menu.actReplace, [this] { FindDialog1.Open(true); }},
        {&menu.actIndent, [this] { assist_.Indent(); }},
        {&menu.actUnindent, [this] { assist_.Unindent(); }},
        {&menu.actComment, [this] { assist_.ToggleComment(); }},
        {&menu.actRun, [this] { btnRunClick(&MainMenu1.actRun); }},
        {&menu.actStop, [this] { btnStopClick(&MainMenu1.actStop); }},
        {&menu.actStep, step(StepCommand::NextStatement)},
        {&menu.actStepExpression, step(StepCommand::NextOperation)},
        {&menu.actStepOver, step(StepCommand::StepOver)},
        {&menu.actBreakpoint,
         [this] { Memo1.ToggleBreakpoint(Memo1.textCursor().blockNumber() + 1); }},
        {&menu.actStepBack, [this] { run_.StepBack(); }},
        {&menu.actValueBack, [this] { run_.ValueBack(); }},
        {&menu.actToStart, [this] { run_.ToStart(); }},
        {&menu.actToEnd, [this] { run_.ToEnd(); }},
        {&menu.actZoomIn, zoom(+1)},
        {&menu.actZoomOut, zoom(-1)},
        {&menu.actZoomReset,
         [this] {
             // trigger() unchecks the action and emits triggered(false), which reaches
             // zoom_.Present(false) below. setChecked(false) would emit only toggled, and the
             // window would stay large.
             if (MainMenu1.actPresentation.isChecked()) MainMenu1.actPresentation.trigger();
             Memo1.Zoom(0);
         }},
        {&menu.actFont,
         [this] {
             // The dialog starts from the font before zoom; given the zoomed one, accepting it
             // unchanged would make the zoomed size the chosen size.
             FontDialog1.Font = zoom_.EditorFont();
             if (FontDialog1.Execute(this)) zoom_.SetEditorFont(FontDialog1.Font);
         }},
        {&menu.actHelp,
         [this] {
             HelpDock.ShowHelp(app::HelpAnchorAt(Memo1.PlainText(), Memo1.textCursor().position()));
         }},
        {&menu.actAbout, [] { app::ShowAbout(); }},
    };
    // Do takes its own copy of each handler, so the table may go when this function returns.
    for (const auto& [action, run] : commands)
        menu.Do(*action, run);
    // triggered comes from the user's choice or trigger(), not from setChecked(), so code that
    // only sets a check mark does not run these handlers.
    connect(&menu.actPresentation, &QAction::triggered, this,
            [this](bool large) { zoom_.Present(large); });
    connect(&menu.actOutput, &QAction::triggered, this, &TForm1::ShowOutput);
    connect(&menu.actEvaluate, &QAction::triggered, this, &TForm1::ShowEvaluator);
    connect(&menu.actVariables, &QAction::triggered, this, [this](bool shown) {
        // Records the user's own choice, apart from the showing itself.
        variablesHidden_ = !shown;
        ShowVariables(shown);
    });
    connect(&menu.menuRecent, &QMenu::aboutToShow, this, [this] {
        app::FillRecentMenu(MainMenu1.menuRecent, recent_,
                            [this](const QString& fileName) { OpenFromOutside(fileName); });
    });
    // Whether a run is on is read each time the menu opens; OpenExample checks Running() again
    // when a file is chosen.
    connect(&menu.menuExamples, &QMenu::aboutToShow, this, [this] {
        app::FillExamplesMenu(MainMenu1.menuExamples, !Running(),
                              [this](const QString& fileName) { OpenExample(fileName); });
    });
    using Picture = app::Timeline::Picture;
    // These are the menu's own actions, not copies, so the enabling done in MainMenu::FollowRun
    // applies to them too.
    TimelineBar.SetActions(
        {{&menu.actToStart, Picture::ToStart}, {&menu.actStepBack, Picture::Back}},
        {{&menu.actToEnd, Picture::ToEnd}});
}

// ---- colours ----

// The editor, its colouring and its check's marks, the panels, the help and the history.
void TForm1::ApplyTheme(const app::Theme& theme) {
    look_.SetTheme(theme);
    Memo1.SetTheme(theme);
    // The blocker lives only as long as the lambda, so the document's signals are back before the
    // check takes its own colours.
    check_.KeepThrough([&] {
        // New colours are no edit: the fault's mark, the check and the variables stay.
        const QSignalBlocker quiet(Memo1.document());
        highlighter_.SetTheme(theme);
    });
    check_.SetTheme(theme);
    Output.SetTheme(theme);
    Variables.SetTheme(theme);
    Evaluator.SetTheme(theme);
    // exchange stores the new theme and returns the old one, and the two are compared by address.
    // Applying the same theme object twice therefore lays the help out once, and a theme passed
    // here has to be a lasting object, not a temporary.
    if (&theme != std::exchange(helpColours_, &theme)) Help.SetTheme(theme); // laid out anew
    History.SetTheme(theme);
}
