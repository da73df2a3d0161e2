// What the window remembers between starts: its place and its panels, where the messages show,
// the dialogs' folders; the editor's font and zoom (Zoom).
#include <QFileInfo>
#include <QScreen>

#include "app/window/Main.h"

namespace {

const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kStateKey = QStringLiteral("window/state");
const QString kEditorAreaKey = QStringLiteral("window/editorArea");
const QString kOutputKey = QStringLiteral("view/output");
const QString kVariablesKey = QStringLiteral("view/variables");
const QString kOpenFolderKey = QStringLiteral("dialogs/openFolder");
const QString kSaveFolderKey = QStringLiteral("dialogs/saveFolder");
const QString kExportFolderKey = QStringLiteral("dialogs/exportFolder");
const QString kMessageBoxesKey = QStringLiteral("run/messageBoxes");

} // namespace

// Each value as it was left, or a first start's when there is none or it cannot be read.
void TForm1::RestoreSettings() {
    if (!restoreGeometry(app::SettingBytes(kGeometryKey)))
        setGeometry(FirstPlace(screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800)));
    restoreState(app::SettingBytes(kStateKey));
    zoom_.Restore();
    if (app::SettingBool(kOutputKey, false)) ShowOutput(true);
    editorArea_.restoreState(app::SettingBytes(kEditorAreaKey));
    if (app::SettingBool(kVariablesKey, false)) ShowVariables(true);
    OpenDialog1.InitialDir = app::SettingText(kOpenFolderKey);
    SaveDialog1.InitialDir = app::SettingText(kSaveFolderKey);
    printing_.ExportDialog.InitialDir = app::SettingText(kExportFolderKey);
    // Whether "СООБЩИТЬ" shows a box or only its line in the output panel: kept as chosen.
    const bool boxes = app::SettingBool(kMessageBoxesKey, true);
    (boxes ? MainMenu1.actMessageBoxes : MainMenu1.actPanelOnly).setChecked(true);
    run_.SetMessageBoxes(boxes);
    connect(&MainMenu1.actMessageBoxes, &QAction::toggled, this, [this](bool boxes) {
        run_.SetMessageBoxes(boxes);
        app::SetSetting(kMessageBoxesKey, boxes);
    });
}

void TForm1::SaveSettings() {
    app::SetSetting(kGeometryKey, saveGeometry());
    app::SetSetting(kStateKey, saveState());
    app::SetSetting(kEditorAreaKey, editorArea_.saveState());
    app::SetSetting(kOutputKey, Output.isVisibleTo(&client_));
    app::SetSetting(kVariablesKey, Variables.isVisibleTo(&client_));
    zoom_.Keep();
    if (themes_) themes_->Keep();
}

// The folder of the file last chosen in each dialog.
void TForm1::RememberFolders() {
    const std::pair<vcl::TFileDialog*, const QString*> dialogs[] = {
        {&OpenDialog1, &kOpenFolderKey},
        {&SaveDialog1, &kSaveFolderKey},
        {&printing_.ExportDialog, &kExportFolderKey},
    };
    for (const auto& [dialog, key] : dialogs) {
        if (dialog->FileName.isEmpty()) continue;
        dialog->InitialDir = QFileInfo(dialog->FileName).absolutePath();
        app::SetSetting(*key, dialog->InitialDir);
    }
}
