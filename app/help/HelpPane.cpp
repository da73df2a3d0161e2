/*
 * Shows the language help as a contents tree with a search field beside a text browser, stacked
 * when the pane is narrow. The tree is filled once from the help's entries, and each item carries
 * its entry's anchor and plain text; the browser gets the whole help as one HTML page, written
 * anew for each theme. Words, faults, contents clicks and links inside the text all end in
 * ShowAnchor, which moves the tree's selection and the browser together. An anchor asked for while
 * the pane is hidden waits in pending_ until showEvent.
 */
#include "app/help/HelpPane.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "app/help/Help.h"
#include "app/help/HelpFormat.h"

namespace app {
namespace {

// On column 0 of a contents item: the entry's anchor, by which ShowAnchor finds the item and a
// click finds the entry.
constexpr int kAnchorRole = Qt::UserRole;
// The entry's whole plain text, so that Filter can search it without going back to the help
// document.
constexpr int kTextRole = Qt::UserRole + 1;

// fromStdString reads the bytes as UTF-8, so the text must not be in the CP1251 that the lexer
// works on.
QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// The child widgets are members, yet Qt also makes them children of the splitter or of side_.
// Members are destroyed in reverse order of declaration, so children must stay declared after
// their containers: each then leaves its parent before the parent would delete it.
HelpPane::HelpPane(QWidget* parent) : QWidget(parent), splitter_(this) {
    setWindowTitle(QStringLiteral("Справка по языку"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&splitter_);

    auto* side = new QVBoxLayout(&side_);
    side->setContentsMargins(4, 4, 0, 4);
    search_.setPlaceholderText(QStringLiteral("Поиск"));
    search_.setClearButtonEnabled(true);
    search_.setAccessibleName(QStringLiteral("Поиск в справке"));
    search_.setAccessibleDescription(QStringLiteral("Найти слово в справке; Enter — следующее"));
    side->addWidget(&search_);
    side->addWidget(&note_);
    note_.hide();
    contents_.setHeaderHidden(true);
    contents_.setAccessibleName(QStringLiteral("Содержание справки"));
    contents_.setAccessibleDescription(QStringLiteral("Разделы и статьи справки"));
    side->addWidget(&contents_);
    splitter_.addWidget(&side_);

    // Otherwise the browser would try to load "example:3" as a document of its own; Follow handles
    // the clicks instead.
    browser_.setOpenLinks(false);
    browser_.setLineWrapMode(QTextEdit::WidgetWidth); // examples too: no scrolling sideways
    browser_.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Everything wraps, so there is nothing to scroll to sideways (a table's width may round
    // up to a pixel past the edge).
    browser_.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser_.setAccessibleName(QStringLiteral("Справка по языку"));
    browser_.setAccessibleDescription(
        QStringLiteral("Текст справки; щелчок по примеру открывает его в редакторе"));
    splitter_.addWidget(&browser_);
    // Extra width goes to the text, while the contents keep theirs.
    splitter_.setStretchFactor(1, 1);
    splitter_.setSizes({220, 600});

    FillContents();
    // This also loads the text: the browser is empty until SetTheme has run.
    SetTheme(ThemeFor(ThemeChoice::System));

    connect(&search_, &QLineEdit::textChanged, this, &HelpPane::Filter);
    connect(&search_, &QLineEdit::returnPressed, this, &HelpPane::FindNext);
    connect(&contents_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ShowAnchor(item->data(0, kAnchorRole).toString()); });
    connect(&contents_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { ShowAnchor(item->data(0, kAnchorRole).toString()); });
    connect(&browser_, &QTextBrowser::anchorClicked, this, &HelpPane::Follow);
}

void HelpPane::FillContents() {
    QTreeWidgetItem* section = nullptr;
    for (const help::Entry& entry : LanguageHelp().Entries) {
        const QString title = Utf8(help::PlainInline(entry.Title));
        auto* item = new QTreeWidgetItem({title});
        item->setToolTip(0, title); // a long fault's text is cut in the narrow contents
        item->setData(0, kAnchorRole, Utf8(entry.Anchor));
        item->setData(0, kTextRole, Utf8(help::PlainText(entry)));
        // A level 1 entry opens a section and deeper ones go under the latest section. An entry of
        // another level that comes first is put at the top too, so section is not null in the
        // other branch.
        if (entry.Level == 1 || !section) {
            contents_.addTopLevelItem(item);
            section = item;
        } else {
            section->addChild(item);
        }
    }
}

void HelpPane::ShowAnchor(const QString& anchor) {
    // Cleared first, so that a current item after the loop means the anchor was found.
    contents_.setCurrentItem(nullptr);
    for (QTreeWidgetItemIterator it(&contents_); *it; ++it) {
        if ((*it)->data(0, kAnchorRole).toString() != anchor) continue;
        contents_.setCurrentItem(*it);
        contents_.scrollToItem(*it);
        break;
    }
    // While hidden, the anchor is kept to be shown again once there is a layout; a call on a
    // visible pane drops the one that waited.
    pending_ = isVisible() ? QString() : anchor;
    if (anchor.isEmpty() || !contents_.currentItem()) {
        browser_.verticalScrollBar()->setValue(0);
        return;
    }
    browser_.scrollToAnchor(anchor);
}

void HelpPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (pending_.isEmpty()) return;
    // Once the browser has its size, and its text is laid out for it.
    QTimer::singleShot(0, this, [this] { ShowAnchor(std::exchange(pending_, QString())); });
}

void HelpPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At 559 pixels the contents go on top, at 560 they stand at the side.
    const Qt::Orientation wanted = width() < kSideBySide ? Qt::Vertical : Qt::Horizontal;
    // Sizes are set only when the orientation changes, so a splitter the user has dragged is not
    // reset by each resize.
    if (splitter_.orientation() == wanted) return;
    splitter_.setOrientation(wanted);
    // The rest is taken by subtraction so that rounding loses nothing: a height of 402 gives 100
    // and 302.
    splitter_.setSizes(wanted == Qt::Vertical ? QList<int>{height() / 4, height() - height() / 4}
                                              : QList<int>{220, width() - 220});
}

void HelpPane::ShowWord(const QString& text, int cursor) {
    ShowAnchor(HelpAnchorAt(text, cursor));
}

void HelpPane::ShowFault(const ruscript::RunFault& fault) {
    ShowAnchor(FaultAnchor(fault));
}

void HelpPane::SetTheme(const Theme& theme) {
    // setHtml goes back to the top, so the position is read before it and restored after it.
    const int at = browser_.verticalScrollBar()->value();
    browser_.setPalette(EditorPalette(theme, browser_.palette()));
    // A default style sheet applies only to HTML set after it, so it has to come before setHtml.
    browser_.document()->setDefaultStyleSheet(
        QStringLiteral("pre, code { font-family: \"%1\"; }").arg(CodeFont().family()));
    browser_.setHtml(LanguageHelpHtml(theme));
    browser_.verticalScrollBar()->setValue(at);
}

// The contents keep the entries that speak of the query (and their sections); the browser
// selects its first occurrence.
void HelpPane::Filter(const QString& query) {
    // An empty query is contained in every text, so clearing the field brings all entries back
    // through the same loop.
    const QString wanted = query.trimmed();
    for (int s = 0; s < contents_.topLevelItemCount(); ++s) {
        QTreeWidgetItem* section = contents_.topLevelItem(s);
        // A section stays when its own text matches or when one of its entries does; its match
        // does not keep entries that lack the query.
        bool any = section->data(0, kTextRole).toString().contains(wanted, Qt::CaseInsensitive);
        for (int e = 0; e < section->childCount(); ++e) {
            QTreeWidgetItem* entry = section->child(e);
            const bool found =
                entry->data(0, kTextRole).toString().contains(wanted, Qt::CaseInsensitive);
            entry->setHidden(!found);
            any = any || found;
        }
        section->setHidden(!any);
        // Open while searching, so that matching entries can be seen, and closed again when the
        // query is cleared.
        section->setExpanded(!wanted.isEmpty());
    }
    // Each change of the query searches from the top, so a longer word is not looked for only
    // behind the last hit. It also drops the old selection when the query is empty.
    browser_.moveCursor(QTextCursor::Start);
    if (wanted.isEmpty()) {
        note_.hide();
        return;
    }
    FindNext();
}

// The next occurrence of the query after the selection, from the beginning again at the end.
void HelpPane::FindNext() {
    const QString wanted = search_.text().trimmed();
    if (wanted.isEmpty()) return;
    // The search starts at the cursor, which stands at the previous hit, so repeated calls step
    // through the text. Like Filter, it ignores case.
    bool found = browser_.find(wanted);
    // Starting over finds a sole occurrence again; only when this second search fails too is the
    // query really absent.
    if (!found) {
        browser_.moveCursor(QTextCursor::Start);
        found = browser_.find(wanted);
    }
    note_.setText(found ? QString() : QStringLiteral("Не найдено"));
    note_.setVisible(!found);
}

void HelpPane::Follow(const QUrl& link) {
    if (link.scheme() == QString::fromUtf8(help::kExampleScheme.data(),
                                           static_cast<int>(help::kExampleScheme.size()))) {
        bool ok = false;
        // For "example:3" the path is "3", an index into Examples(), which lists the examples in
        // the order the parser numbers them. A path that is no number or is out of range opens
        // nothing.
        const int number = link.path().toInt(&ok);
        const auto examples = LanguageHelp().Examples();
        if (ok && number >= 0 && number < static_cast<int>(examples.size()))
            emit OpenExample(Utf8(examples[static_cast<size_t>(number)]->Text));
        return;
    }
    // A link within the help, such as "#strings", goes through ShowAnchor rather than the browser
    // so that the contents follow; a link without a fragment is ignored.
    if (link.hasFragment()) ShowAnchor(link.fragment());
}

} // namespace app
