#include "app/vcl/Dialogs.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>

#include "app/vcl/QtRussian.h"

namespace vcl {
namespace {

template <typename Presenter> Presenter& Stored() {
    static Presenter presenter;
    return presenter;
}

// A list's names shown in Russian; the list itself keeps the font's own, which the dialog
// looks its fonts up by.
class RussianStyles : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override {
        return RussianStyleName(value.toString());
    }
};

// Qt's dialog names the styles as the fonts do, in English: its list of styles and the field
// over it (in its grid's middle column) show them in Russian.
void ShowStylesInRussian(QFontDialog& dialog) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    QLayoutItem* field = grid ? grid->itemAtPosition(1, 2) : nullptr;
    QLayoutItem* list = grid ? grid->itemAtPosition(2, 2) : nullptr;
    auto* edit = field ? qobject_cast<QLineEdit*>(field->widget()) : nullptr;
    auto* styles = list ? qobject_cast<QListView*>(list->widget()) : nullptr;
    if (!edit || !styles) return; // another layout: left as Qt shows it
    styles->setItemDelegate(new RussianStyles(styles));
    auto translate = [edit](const QString& text) {
        if (const QString russian = RussianStyleName(text); russian != text) edit->setText(russian);
    };
    QObject::connect(edit, &QLineEdit::textChanged, edit, translate);
    translate(edit->text());
}

// The font as the dialog should find it: with the style it is drawn in. Without one the
// dialog looks for "Обычный" (Qt's Russian for a plain font) among the font's own names,
// finds none, and takes its first style, an oblique one for some.
QFont WithItsStyle(QFont font) {
    if (font.styleName().isEmpty()) font.setStyleName(QFontInfo(font).styleName());
    return font;
}

// Sizes in Russian: "344 Б", "1,9 кБ", not the system locale's "1.88 KiB".
class RussianSizes : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (files && index.column() == 1 && role == Qt::DisplayRole) {
            const QModelIndex source = mapToSource(index);
            if (files->isDir(source)) return QString();
            const qint64 size = files->size(source);
            if (size < 1024) return QStringLiteral("%1 Б").arg(size); // never "байты"
            return QLocale().formattedDataSize(size, 1, QLocale::DataSizeTraditionalFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Qt's dialog with the program's question: a save asks before it replaces an existing file,
// except the one the text came from.
class QtFileDialog : public QFileDialog {
public:
    QtFileDialog(QWidget* parent, const QString& title, QString ownFile)
        : QFileDialog(parent, title), ownFile_(std::move(ownFile)) {
        setOption(QFileDialog::DontUseNativeDialog);
        setProxyModel(new RussianSizes(this)); // the dialog owns it
        resize(860, 500);
        FitColumns();
    }

    void accept() override {
        const QStringList chosen = selectedFiles();
        setOption(QFileDialog::DontConfirmOverwrite,
                  !chosen.isEmpty() && !ownFile_.isEmpty() && SameFile(chosen.first(), ownFile_));
        QFileDialog::accept();
    }

    // Under the name and the file type: a label and a list of choices.
    QComboBox* AddChoice(const QString& label, const QStringList& choices, int chosen) {
        auto* grid = qobject_cast<QGridLayout*>(layout());
        if (!grid) return nullptr;
        auto* caption = new QLabel(label, this); // owned by the dialog
        auto* list = new QComboBox(this);
        list->addItems(choices);
        list->setCurrentIndex(chosen);
        caption->setBuddy(list);
        const int row = grid->rowCount();
        grid->addWidget(caption, row, 0);
        grid->addWidget(list, row, 1);
        return list;
    }

private:
    // The detail view's columns wide enough for their headers, a size and a date.
    void FitColumns() {
        auto* tree = findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!tree) return;
        QHeaderView* header = tree->header();
        const QFontMetrics text = tree->fontMetrics(), heading = header->fontMetrics();
        const int pad = 4 * text.horizontalAdvance(QLatin1Char('0'));
        const QString samples[] = {
            QStringLiteral("программа-пример.txt"),
            QStringLiteral("1 023,9 кБ"),
            QStringLiteral("Текстовый документ"),
            QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat),
        };
        for (int column = 0; column < 4; ++column) {
            const QString title =
                header->model() ? header->model()->headerData(column, Qt::Horizontal).toString()
                                : QString();
            header->resizeSection(column, std::max(text.horizontalAdvance(samples[column]),
                                                   heading.horizontalAdvance(title)) +
                                              pad);
        }
    }

    QString ownFile_;
};

} // namespace

void SetDialogPresenter(DialogPresenter presenter) {
    Stored<DialogPresenter>() = std::move(presenter);
}

QStringList QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& shown = parts[i];
        filters << (shown.contains(u'(') ? shown
                                         : shown + QStringLiteral(" (") +
                                               QString(parts[i + 1]).replace(u';', u' ') + u')');
    }
    return filters;
}

bool SameFile(const QString& a, const QString& b) {
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

std::optional<QString> TFileDialog::ShowQtDialog(QWidget* parent) {
    QtFileDialog dialog(parent, Title, mode_ == DialogMode::Save ? OwnFile : QString());
    dialog.setAcceptMode(mode_ == DialogMode::Open ? QFileDialog::AcceptOpen
                                                   : QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile); // a typed name of a missing file is accepted
    dialog.setNameFilters(QtNameFilters(Filter));
    dialog.setDefaultSuffix(DefaultExt);
    if (!InitialDir.isEmpty() && QFileInfo(InitialDir).isDir()) dialog.setDirectory(InitialDir);
    if (!FileName.isEmpty()) dialog.selectFile(FileName);
    QComboBox* choice =
        ChoiceLabel.isEmpty() ? nullptr : dialog.AddChoice(ChoiceLabel, Choices, Choice);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    if (choice) Choice = choice->currentIndex();
    return dialog.selectedFiles().first();
}

bool TFileDialog::Execute(QWidget* parent) {
    const DialogPresenter& presenter = Stored<DialogPresenter>();
    std::optional<QString> chosen = presenter ? presenter(mode_, FileName) : ShowQtDialog(parent);
    if (!chosen || chosen->isEmpty()) return false;
    FileName = *chosen;
    if (QFileInfo(FileName).suffix().isEmpty() && !DefaultExt.isEmpty())
        FileName += "." + DefaultExt;
    return true;
}

void SetPrintPresenter(PrintPresenter presenter) {
    Stored<PrintPresenter>() = std::move(presenter);
}

bool TPrintDialog::Execute(QWidget* parent, QPrinter& printer) {
    if (const PrintPresenter& presenter = Stored<PrintPresenter>()) return presenter(printer);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void SetFontPresenter(FontPresenter presenter) {
    Stored<FontPresenter>() = std::move(presenter);
}

bool TFontDialog::Execute(QWidget* parent) {
    std::optional<QFont> chosen;
    if (const FontPresenter& presenter = Stored<FontPresenter>()) {
        chosen = presenter(Font);
    } else {
        QFontDialog dialog(parent);
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        ShowStylesInRussian(dialog);
        dialog.setCurrentFont(WithItsStyle(Font));
        dialog.setWindowTitle(Title);
        if (dialog.exec() == QDialog::Accepted) chosen = dialog.selectedFont();
    }
    if (!chosen) return false;
    Font = *chosen;
    return true;
}

} // namespace vcl
