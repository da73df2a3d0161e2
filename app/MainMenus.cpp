// The window's menus, each command with its keys and shown with them; what the window
// remembers between starts; the names a screen reader reads.
#include <QFileInfo>
#include <QMenuBar>
#include <QSplitter>

#include "app/Main.h"

using ruscript::StepCommand;

namespace {

// Each key is both read and written in this file, so its string is a contract with settings
// already stored: change it and the old value is no longer found, and the next start uses the
// default.
const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kStateKey = QStringLiteral("window/state");
const QString kEditorAreaKey = QStringLiteral("window/editorArea");
const QString kZoomKey = QStringLiteral("view/zoom");
const QString kPresentingKey = QStringLiteral("view/presentation");
const QString kZoomBeforeKey = QStringLiteral("view/zoomBeforePresentation");
const QString kOutputKey = QStringLiteral("view/output");
const QString kVariablesKey = QStringLiteral("view/variables");
const QString kFontKey = QStringLiteral("editor/font");
const QString kOpenFolderKey = QStringLiteral("dialogs/openFolder");
const QString kSaveFolderKey = QStringLiteral("dialogs/saveFolder");
const QString kExportFolderKey = QStringLiteral("dialogs/exportFolder");
const QString kMessageBoxesKey = QStringLiteral("run/messageBoxes");

// The font as the editor takes it: its weight and slant without the style's name, which would
// overrule the highlighter's bold keywords and italic comments.
QFont ForTheEditor(QFont font) {
    // The font is a copy taken by value, so the caller's font, such as the one in FontDialog1,
    // keeps its style name.
    font.setStyleName(QString());
    return font;
}

} // namespace

void TForm1::SetUpFileMenu() {
    ExportDialog1.Title = QStringLiteral("Экспорт в PDF");
    ExportDialog1.Filter = QStringLiteral("Документы PDF (*.pdf)|*.pdf|Все файлы (*)|*");
    ExportDialog1.DefaultExt = QStringLiteral("pdf");
    // The file commands are added in two calls because menu entries stand in the order they are
    // added, and the submenu of recent files has to fall between opening and saving.
    AddCommands(
        menuFile,
        {
            {&actNew, {QKeySequence::New}, [this] { NewClick(); }, "Новый текст"},
            {&actOpen, {Qt::CTRL | Qt::Key_O}, [this] { btnOpenClick(&actOpen); }, "Открыть файл"},
        });
    menuFile.addMenu(&menuRecent);
    // Filled each time the submenu is about to open, so nothing has to refresh it when the list
    // changes in between.
    connect(&menuRecent, &QMenu::aboutToShow, this, &TForm1::FillRecentMenu);
    AddCommands(menuFile,
                {
                    {&actSave,
                     {Qt::CTRL | Qt::Key_S},
                     [this] { btnSaveClick(&actSave); },
                     "Сохранить в файл, из которого текст открыт"},
                    {&actSaveAs,
                     {Qt::CTRL | Qt::SHIFT | Qt::Key_S},
                     [this] { SaveAsClick(); },
                     "Сохранить в другой файл, выбрав кодировку"},
                    {},
                    {&actPrint,
                     {Qt::CTRL | Qt::Key_P},
                     [this] { PrintClick(); },
                     "Напечатать программу с номерами строк"},
                    {&actExportPdf,
                     {},
                     [this] { ExportClick(); },
                     "Сохранить программу для печати в файл PDF"},
                    {},
                    {&actExit, {Qt::CTRL | Qt::Key_Q}, [this] { close(); }, "Закрыть окно"},
                });
}

// The memo's own editing, find and replace, and the editing of selected lines; the memo's
// context menu has the program's commands too.
void TForm1::SetUpEditMenu() {
    AddCommands(
        menuEdit,
        {
            {&actUndo, {QKeySequence::Undo}, [this] { Memo1.undo(); }},
            {&actRedo,
             {Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z},
             [this] { Memo1.redo(); }},
            {},
            {&actCut, {QKeySequence::Cut}, [this] { Memo1.cut(); }},
            {&actCopy,
             {QKeySequence::Copy},
             [this] {
                 // Copying is the one command here that looks at the focus: with the cursor in the
                 // output panel its selection is copied, otherwise the memo's. The other editing
                 // commands go to the memo wherever the focus is.
                 if (Output.View().hasFocus()) return Output.View().copy();
                 Memo1.copy();
             }},
            {&actPaste, {QKeySequence::Paste}, [this] { Memo1.paste(); }},
            {&actSelectAll, {QKeySequence::SelectAll}, [this] { Memo1.selectAll(); }},
            {},
            {&actFind, {Qt::CTRL | Qt::Key_F}, [this] { FindDialog1.Open(false); }},
            {&actFindNext, {Qt::Key_F3}, [this] { FindDialog1.Find(false); }},
            {&actFindPrevious, {Qt::SHIFT | Qt::Key_F3}, [this] { FindDialog1.Find(true); }},
            {&actReplace, {Qt::CTRL | Qt::Key_H}, [this] { FindDialog1.Open(true); }},
            {},
            {&actIndent,
             {Qt::CTRL | Qt::Key_BracketRight},
             [this] { assist_.Indent(); },
             "Сдвинуть выделенные строки на 4 пробела вправо (также Tab)"},
            {&actUnindent,
             {Qt::CTRL | Qt::Key_BracketLeft},
             [this] { assist_.Unindent(); },
             "Сдвинуть выделенные строки влево (также Shift+Tab)"},
            {&actComment,
             {Qt::CTRL | Qt::Key_Slash},
             [this] { assist_.ToggleComment(); },
             "Закомментировать выделенные строки или раскомментировать их"},
        });
    // The signal tells only whether there is something to undo, so the read-only state is combined
    // with it here. A change of read-only alone does not run this lambda. The action is the
    // connection's context object, so the connection ends with it.
    connect(Memo1.document(), &QTextDocument::undoAvailable, &actUndo,
            [this](bool can) { actUndo.setEnabled(can && !Memo1.isReadOnly()); });
    connect(Memo1.document(), &QTextDocument::redoAvailable, &actRedo,
            [this](bool can) { actRedo.setEnabled(can && !Memo1.isReadOnly()); });
    // Qt sends copyAvailable with true when text becomes selected and false when the selection
    // goes, so cutting needs a selection. Copying is not tied to it, since it serves the output
    // panel too.
    connect(&Memo1, &QPlainTextEdit::copyAvailable, &actCut,
            [this](bool can) { actCut.setEnabled(can && !Memo1.isReadOnly()); });
    // This assignment replaces the whole list, while SetUpViewMenu appends the zoom commands to it
    // with +=. SetUpEditMenu therefore has to run first, or the zoom commands would be lost from
    // the memo's context menu.
    Memo1.MenuActions = {&actFind,   &actFindNext, &actFindPrevious, &actReplace,
                         &actIndent, &actUnindent, &actComment};
}

// "Выполнение": a row for each command; "Шаг" shows the stepping ones in its own menu too.
void TForm1::SetUpRunMenu() {
    // Builds a handler for one stepping command. The inner lambda holds its own copy of the
    // command, so it stays valid after this method returns: step(StepCommand::StepOver) gives a
    // handler that calls StepClick(StepCommand::StepOver).
    auto step = [this](StepCommand command) { return [this, command] { StepClick(command); }; };
    AddCommands(menuRun,
                {
                    {&actRun,
                     {Qt::Key_F5},
                     [this] { btnRunClick(&actRun); },
                     "Выполнить программу или продолжить до точки останова (F5)"},
                    {&actStop,
                     {Qt::Key_Escape},
                     [this] { btnStopClick(&actStop); },
                     "Остановить выполнение (Esc)"},
                    {},
                    {&actStep,
                     {Qt::Key_F7},
                     step(StepCommand::NextStatement),
                     "Выполнить следующий оператор (F7)"},
                    {&actStepExpression,
                     {Qt::SHIFT | Qt::Key_F7},
                     step(StepCommand::NextOperation),
                     "Выполнить следующую операцию выражения (Shift+F7)"},
                    {&actStepOver,
                     {Qt::Key_F8},
                     step(StepCommand::StepOver),
                     "Выполнить текущий оператор целиком (F8)"},
                    {&actBreakpoint,
                     {Qt::Key_F9},
                     [this] { Memo1.ToggleBreakpoint(Memo1.textCursor().blockNumber() + 1); },
                     "Поставить или снять точку останова на строке (F9)"},
                });
    // These are the same action objects as in the main menus, not copies, so a check mark or a
    // disabled state shows in both places at once.
    stepMenu_.addActions({&actStepExpression, &actStepOver});
    stepMenu_.addSeparator();
    stepMenu_.addActions({&actBreakpoint, &actVariables});
    // A QMenu does not show its actions' tooltips unless told to.
    stepMenu_.setToolTipsVisible(true);
    // The button takes its text, tooltip and enabled state from the default action, and a click
    // triggers it. With MenuButtonPopup only the arrow beside it opens the menu, so stepping stays
    // one click away.
    btnStep.setDefaultAction(&actStep);
    btnStep.setMenu(&stepMenu_);
    btnStep.setPopupMode(QToolButton::MenuButtonPopup);
    btnStep.setToolButtonStyle(Qt::ToolButtonTextOnly);
}

// Whether "СООБЩИТЬ" shows a box or only its line in the output panel: in "Выполнение" and
// the "Шаг" menu, kept between starts.
void TForm1::SetUpMessages() {
    actMessageBoxes.setToolTip(QStringLiteral("Каждое сообщение и результат — в окне"));
    actPanelOnly.setToolTip(
        QStringLiteral("Сообщения и результат — только в панели «Вывод», без окон"));
    for (QAction* action : {&actMessageBoxes, &actPanelOnly}) {
        action->setCheckable(true);
        messagesGroup_.addAction(action);
    }
    // The saved choice is checked before the connection below is made, so restoring it does not
    // write it back to the settings. For the same reason the run controller has to be told
    // separately.
    const bool boxes = app::SettingBool(kMessageBoxesKey, true);
    (boxes ? actMessageBoxes : actPanelOnly).setChecked(true);
    run_.SetMessageBoxes(boxes);
    // One connection serves both choices: this action is toggled when it is chosen and again when
    // choosing the other one in the group unchecks it, and the lambda then gets false.
    connect(&actMessageBoxes, &QAction::toggled, this, [this](bool boxes) {
        run_.SetMessageBoxes(boxes);
        app::SetSetting(kMessageBoxesKey, boxes);
    });
    for (QMenu* menu : {&menuRun, &stepMenu_}) {
        menu->addSeparator();
        menu->addActions({&actMessageBoxes, &actPanelOnly});
    }
}

void TForm1::SetUpViewMenu() {
    // Zoom takes the total number of steps from the base font, not a change to it: at 2 steps,
    // zooming in asks for 3 and resetting asks for 0. The handlers capture this lambda by value
    // because it is local.
    auto zoom = [this](int steps) { Memo1.Zoom(steps); };
    AddCommands(menuView, {
                              {&actZoomIn,
                               {Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::Key_Equal},
                               [this, zoom] { zoom(Memo1.ZoomSteps() + 1); }},
                              {&actZoomOut,
                               {Qt::CTRL | Qt::Key_Minus},
                               [this, zoom] { zoom(Memo1.ZoomSteps() - 1); }},
                              {&actZoomReset,
                               {Qt::CTRL | Qt::Key_0},
                               [this, zoom] {
                                   // Using trigger() and not setChecked() matters: it also emits
                                   // triggered, so Present(false) runs and stores that the
                                   // presentation is over. That call brings back the earlier zoom,
                                   // which the next line then replaces with 0.
                                   if (actPresentation.isChecked()) actPresentation.trigger();
                                   zoom(0);
                               }},
                              {&actPresentation,
                               {},
                               {},
                               "Редактор, панели и окна сообщений крупно, для проектора; "
                               "ещё раз — прежний размер"},
                              {},
                              {&actOutput, {}, {}, "Показать или скрыть то, что выводит программа"},
                              {&actVariables, {}, {}, "Показать или скрыть переменные"},
                              {&actLineCounts,
                               {},
                               {},
                               "Сколько раз выполнились операторы каждой строки: число у "
                               "номера строки, частые строки подсвечены"},
                              {},
                              {&actFont,
                               {},
                               [this] {
                                   // The dialog starts from the font without zoom, so accepting it
                                   // unchanged does not turn the enlarged size into the base size.
                                   FontDialog1.Font = editorFont_;
                                   if (FontDialog1.Execute(this)) SetEditorFont(FontDialog1.Font);
                               }},
                          });
    Memo1.MenuActions += {&actZoomIn, &actZoomOut, &actZoomReset};
    // The zoom commands change only the memo; the panels, the message boxes and the stored value
    // follow through this callback.
    Memo1.ZoomChanged = [this] { ApplyZoom(); };
    actPresentation.setCheckable(true);
    // Connected to triggered, which setChecked() does not emit. RestoreSettings can so check the
    // action without running Present, which would overwrite the remembered earlier zoom with the
    // memo's current one.
    connect(&actPresentation, &QAction::triggered, this, &TForm1::Present);
    actOutput.setCheckable(true);
    actVariables.setCheckable(true);
    connect(&actOutput, &QAction::triggered, this, &TForm1::ShowOutput);
    connect(&actVariables, &QAction::triggered, this, [this](bool shown) {
        // Records the user's own choice. ShowStepShown reads it, so a panel closed by hand is not
        // opened again while going through a recorded run.
        variablesHidden_ = !shown;
        ShowVariables(shown);
    });
}

// The panels and the line under the editor take the editor's zoom on the form's font, and
// while the window is large for a projector, the boxes too.
void TForm1::ApplyZoom() {
    const int steps = Memo1.ZoomSteps();
    // Starts from the form's own font each time, not from a panel's current one, so repeated
    // zooming does not add up. With a 10 point form, 3 steps give 13 points; -12 steps would give
    // -2, which is held at 1 because Qt accepts only sizes above zero.
    QFont zoomed = font();
    zoomed.setPointSize(std::max(1, zoomed.pointSize() + steps));
    for (QWidget* panel : {static_cast<QWidget*>(&Output), static_cast<QWidget*>(&Variables),
                           static_cast<QWidget*>(&lblStatus)})
        panel->setFont(zoomed);
    PlacePanels();
    vcl::SetBoxPointSize(actPresentation.isChecked() ? zoomed.pointSize() : 0);
    app::SetSetting(kZoomKey, steps);
}

// "Крупно для показа": twice the size of the editor's font; then back to the zoom before it.
void TForm1::Present(bool large) {
    // The earlier zoom is recorded only on entering; on leaving it must still hold the value to
    // return to. With a 12 point font at zoom 2, entering keeps 2 and asks for 12 steps, and
    // leaving asks for 2. A 6 point font gets 8 steps, the least used.
    if (large) zoomBeforePresenting_ = Memo1.ZoomSteps();
    // Both values are stored at once, so a window closed while presenting can start that way again
    // and still know the zoom to go back to.
    app::SetSetting(kPresentingKey, large);
    app::SetSetting(kZoomBeforeKey, zoomBeforePresenting_);
    Memo1.Zoom(large ? std::max(editorFont_.pointSize(), 8) : zoomBeforePresenting_);
}

void TForm1::SetEditorFont(const QFont& font) {
    editorFont_ = ForTheEditor(font);
    Memo1.SetBaseFont(editorFont_);
    app::SetSetting(kFontKey, editorFont_.toString());
}

// ---- settings ----

QRect TForm1::FirstPlace(const QRect& room) {
    const QSize size(room.width() * 2 / 3, room.height() * 2 / 3);
    return QRect(room.topLeft() +
                     QPoint((room.width() - size.width()) / 2, (room.height() - size.height()) / 2),
                 size);
}

// Each value as it was left, or a first start's when there is none or it cannot be read.
void TForm1::RestoreSettings() {
    // restoreGeometry returns false for missing or unreadable bytes, and only then is the first
    // place worked out. The fixed rectangle stands in when the window has no screen.
    if (!restoreGeometry(app::SettingBytes(kGeometryKey)))
        setGeometry(FirstPlace(screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800)));
    restoreState(app::SettingBytes(kStateKey));
    // Read here but applied only further down, once the base font is set and the presentation
    // action has its state.
    const int zoom =
        app::SettingInt(kZoomKey, 0, vcl::TMemo::kSmallestZoom, vcl::TMemo::kLargestZoom);
    QFont font = app::CodeFont(Memo1.font().pointSize()); // the form's size, monospace
    if (const QString saved = app::SettingText(kFontKey); !saved.isEmpty()) {
        QFont chosen;
        // fromString returns false for text it cannot parse, and the monospace default then stays.
        if (chosen.fromString(saved)) font = ForTheEditor(chosen);
    }
    editorFont_ = font;
    Memo1.SetBaseFont(font);
    zoomBeforePresenting_ =
        app::SettingInt(kZoomBeforeKey, 0, vcl::TMemo::kSmallestZoom, vcl::TMemo::kLargestZoom);
    // This has to come before Memo1.Zoom, because ApplyZoom reads the check mark to decide whether
    // the message boxes are enlarged too.
    actPresentation.setChecked(app::SettingBool(kPresentingKey, false));
    Memo1.Zoom(zoom);
    if (app::SettingBool(kOutputKey, false)) ShowOutput(true);
    editorArea_.restoreState(app::SettingBytes(kEditorAreaKey));
    if (app::SettingBool(kVariablesKey, false)) ShowVariables(true);
    OpenDialog1.InitialDir = app::SettingText(kOpenFolderKey);
    SaveDialog1.InitialDir = app::SettingText(kSaveFolderKey);
    ExportDialog1.InitialDir = app::SettingText(kExportFolderKey);
}

void TForm1::SaveSettings() {
    app::SetSetting(kGeometryKey, saveGeometry());
    app::SetSetting(kStateKey, saveState());
    app::SetSetting(kEditorAreaKey, editorArea_.saveState());
    // isVisibleTo asks whether the panel would show if client_ were shown. Plain isVisible would
    // be false for an open panel whenever the window itself is hidden, and the panel would be
    // stored as closed.
    app::SetSetting(kOutputKey, Output.isVisibleTo(&client_));
    app::SetSetting(kVariablesKey, Variables.isVisibleTo(&client_));
    app::SetSetting(kZoomKey, Memo1.ZoomSteps());
}

// The folder of the file last chosen in each dialog.
void TForm1::RememberFolders() {
    const std::pair<vcl::TFileDialog*, const QString*> dialogs[] = {
        {&OpenDialog1, &kOpenFolderKey},
        {&SaveDialog1, &kSaveFolderKey},
        {&ExportDialog1, &kExportFolderKey},
    };
    for (const auto& [dialog, key] : dialogs) {
        // A dialog with no chosen file is passed over, so the folder stored for it earlier is not
        // overwritten.
        if (dialog->FileName.isEmpty()) continue;
        // absolutePath drops the file's name: /work/a.txt gives /work. The dialog gets the folder
        // as well as the settings, so it applies in this session too.
        dialog->InitialDir = QFileInfo(dialog->FileName).absolutePath();
        app::SetSetting(*key, dialog->InitialDir);
    }
}

// ---- accessibility ----

// Every control with a name and a description in Russian, for a screen reader.
void TForm1::SetUpAccessibility() {
    // One table for controls of different classes, each held as a reference to its QWidget base.
    // The descriptions repeat shortcuts such as F5 and Ctrl+O as plain text, so a key changed in
    // the menus has to be changed here too.
    struct Named {
        QWidget& control;
        const char *name, *description;
    } controls[] = {
        {Memo1, "Текст программы", "Редактор текста программы с номерами строк"},
        {btnRun, "Выполнить", "Выполнить программу или продолжить до точки останова, F5"},
        {btnOpen, "Открыть", "Открыть файл программы, Ctrl+O"},
        {btnSave, "Сохранить", "Сохранить программу в её файл, Ctrl+S"},
        {btnStop, "Стоп", "Остановить выполнение, Escape"},
        {btnStep, "Шаг", "Выполнить следующий оператор, F7; стрелка открывает меню шагов"},
        {lblStatus, "Строка состояния", "Ошибка или значение под курсором, ход выполнения"},
        {lblCopyNote, "Копия несохранённого текста",
         "Почему копия несохранённого текста на случай сбоя не записана"},
        {Output.View(), "Вывод", "Что выводит программа: сообщения, ошибка и результат"},
        {Variables, "Переменные", "Переменные программы, их значения и типы"},
        {*menuBar(), "Главное меню", "Файл, правка, выполнение, вид и справка"},
        {HelpDock, "Справка по языку", "Справка по языку RuScript, F1"},
        {Help.SearchField(), "Поиск в справке", "Найти слово в справке; Enter — следующее"},
        {Help.Contents(), "Содержание справки", "Разделы и статьи справки"},
        {Help.Browser(), "Справка по языку",
         "Текст справки; щелчок по примеру открывает его в редакторе"},
    };
    for (const Named& named : controls) {
        // The table holds narrow strings with Cyrillic text, so they are decoded as UTF-8
        // explicitly.
        named.control.setAccessibleName(QString::fromUtf8(named.name));
        named.control.setAccessibleDescription(QString::fromUtf8(named.description));
    }
    setAccessibleName(QStringLiteral("RuScript"));
    setAccessibleDescription(QStringLiteral("Окно программы RuScript"));
}
