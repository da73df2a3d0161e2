#include "app/VclDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

#include "app/VclControls.h"

namespace vcl {
namespace {

DialogPresenter& Presenter() {
    static DialogPresenter presenter;
    return presenter;
}

} // namespace

void SetDialogPresenter(DialogPresenter presenter) {
    Presenter() = std::move(presenter);
}

// Qt's own dialog (never the desktop's), so that it speaks Russian with the program. The
// filter's shown part names the listed patterns once: "*.txt".
std::optional<QString> TFileDialog::ShowQtDialog(QWidget* parent) const {
    QFileDialog dialog(parent, kTitle);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode_ == DialogMode::Open ? QFileDialog::AcceptOpen
                                                   : QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile); // a typed name of a missing file is accepted
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(Filter.section('|', 1, 1));
    dialog.setDefaultSuffix(DefaultExt);
    if (!FileName.isEmpty()) dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

bool TFileDialog::Execute(QWidget* parent) {
    std::optional<QString> chosen =
        Presenter() ? Presenter()(mode_, FileName) : ShowQtDialog(parent);
    if (!chosen || chosen->isEmpty()) return false;
    FileName = *chosen;
    if (QFileInfo(FileName).suffix().isEmpty() && !DefaultExt.isEmpty())
        FileName += "." + DefaultExt;
    return true;
}

} // namespace vcl
