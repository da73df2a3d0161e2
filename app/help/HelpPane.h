// "Справка по языку": the language help in a browser of its own, with its contents down the
// side and a search field above them. A click on an example asks for it to be opened in the
// editor; the window decides (it asks about unsaved changes first).
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QWidget>

#include "app/look/Theme.h"
#include "interpreter/Host.h"

namespace app {

class HelpPane : public QWidget {
    Q_OBJECT

public:
    explicit HelpPane(QWidget* parent = nullptr);

    // Scrolls the entry with this anchor to the top and selects it in the contents; an empty
    // or unknown anchor shows the beginning. Asked before the pane is shown, it is done then.
    void ShowAnchor(const QString& anchor);
    // F1: the entry for the word at `cursor` of the editor's `text`.
    void ShowWord(const QString& text, int cursor);
    // "Подробнее": the fault's entry.
    void ShowFault(const ruscript::RunFault& fault);
    // The help again in the theme's colours, at the same place.
    void SetTheme(const Theme& theme);

    QLineEdit& SearchField() { return search_; }
    QTreeWidget& Contents() { return contents_; }
    QTextBrowser& Browser() { return browser_; }
    QLabel& SearchNote() { return note_; }

protected:
    void showEvent(QShowEvent* event) override;
    // Narrower than this, the contents stand over the text instead of beside it.
    static constexpr int kSideBySide = 560;
    void resizeEvent(QResizeEvent* event) override;

signals:
    // One click on an example: its program's text, to open in the editor.
    void OpenExample(const QString& program);

private:
    void FillContents();
    void Filter(const QString& query);
    void FindNext();
    void Follow(const QUrl& link);

    QSplitter splitter_;
    QWidget side_;
    QLineEdit search_;
    QLabel note_;
    QTreeWidget contents_;
    QTextBrowser browser_;
    QString pending_; // an entry asked for before the pane was shown, which lays it out
};

} // namespace app
