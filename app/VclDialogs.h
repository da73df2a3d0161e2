// File dialogs of our thin layer over Qt; they go through a presenter that tests can replace.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace vcl {

enum class DialogMode { Open, Save };
// Returns the name the user chose, or nothing when the dialog was cancelled.
using DialogPresenter = std::function<std::optional<QString>(DialogMode, const QString& proposed)>;
void SetDialogPresenter(DialogPresenter presenter);

class TFileDialog {
public:
    explicit TFileDialog(DialogMode mode) : mode_(mode) {}
    QString FileName;
    QString DefaultExt = QStringLiteral("txt");
    QString Filter = QStringLiteral("*.txt|*.txt"); // what is shown | the names listed
    // Shows the dialog; true when the user chose a file, now in FileName.
    bool Execute(QWidget* parent);

private:
    std::optional<QString> ShowQtDialog(QWidget* parent) const;
    DialogMode mode_;
};

class TOpenDialog : public TFileDialog {
public:
    TOpenDialog() : TFileDialog(DialogMode::Open) {}
};

class TSaveDialog : public TFileDialog {
public:
    TSaveDialog() : TFileDialog(DialogMode::Save) {}
};

} // namespace vcl
