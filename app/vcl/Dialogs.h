// Dialogs of our thin layer over Qt: open and save, print, font. Each is Qt's own (never the
// desktop's), so that it speaks Russian with the program, and goes through a presenter that
// tests can replace.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace vcl {

enum class DialogMode { Open, Save };
// Returns the name the user chose, or nothing when the dialog was cancelled. It may also set
// the dialog's Choice.
using DialogPresenter = std::function<std::optional<QString>(DialogMode, const QString& proposed)>;
void SetDialogPresenter(DialogPresenter presenter);

class TFileDialog {
public:
    TFileDialog(DialogMode mode, QString title) : Title(std::move(title)), mode_(mode) {}
    QString Title;
    QString FileName;   // proposed, then chosen
    QString InitialDir; // where the dialog starts when FileName names no folder
    QString DefaultExt = QStringLiteral("txt");
    // Pairs "what is shown|the names listed"; the first is the one shown first.
    QString Filter = QStringLiteral("Программы (*.txt)|*.txt|Все файлы (*)|*");
    // A choice offered under the file's name (a save's encoding): its label, the choices and
    // the one chosen (the one proposed, when shown). No label: none.
    QString ChoiceLabel;
    QStringList Choices;
    int Choice = 0;
    // A save dialog asks before it replaces an existing file, except this one (Qt's question).
    QString OwnFile;
    // Shows the dialog; true when the user chose a file, now in FileName.
    bool Execute(QWidget* parent);

private:
    std::optional<QString> ShowQtDialog(QWidget* parent);
    DialogMode mode_;
};

class TOpenDialog : public TFileDialog {
public:
    TOpenDialog() : TFileDialog(DialogMode::Open, QStringLiteral("Открыть")) {}
};

class TSaveDialog : public TFileDialog {
public:
    TSaveDialog() : TFileDialog(DialogMode::Save, QStringLiteral("Сохранить как")) {}
};

// The filter's pairs as Qt's file dialog shows them: "Программы (*.txt)", "Все файлы (*)".
QStringList QtNameFilters(const QString& filter);
// Whether two names name one file (both may be missing).
bool SameFile(const QString& a, const QString& b);

// Qt's print dialog over `printer`; true when the user chose to print.
using PrintPresenter = std::function<bool(QPrinter& printer)>;
void SetPrintPresenter(PrintPresenter presenter);
class TPrintDialog {
public:
    bool Execute(QWidget* parent, QPrinter& printer);
};

// Qt's font dialog; the font chosen, or nothing when cancelled.
using FontPresenter = std::function<std::optional<QFont>(const QFont& proposed)>;
void SetFontPresenter(FontPresenter presenter);
class TFontDialog {
public:
    QString Title = QStringLiteral("Шрифт редактора");
    QFont Font; // proposed, then chosen
    bool Execute(QWidget* parent);
};

} // namespace vcl
