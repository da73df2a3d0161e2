// The help pane on its own, offscreen: the search, an entry shown, a click on an example.
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include "app/help/Help.h"
#include "app/help/HelpPane.h"

namespace {

// Each test gets its own shown pane, because gtest builds a new fixture for every TEST_F, so no
// scroll position, selection or search text carries over. The helpers read the result back through
// the pane's widgets: anchors from the browser's document, pixel positions from cursor rectangles,
// and the selected or hidden entries from the contents tree.
class HelpPaneTest : public testing::Test {
protected:
    void SetUp() override {
        pane.resize(900, 600);
        pane.show();
        // Showing and laying out the pane takes events. Without this round the tests would measure
        // cursor rectangles in a layout that isn't final.
        QApplication::processEvents();
    }

    // The document position of the anchor `name`, or -1.
    int AnchorPosition(const QString& name) {
        // An anchor is part of a fragment's character format, not of the block, so the search goes
        // through the fragments of each block. The position returned is the start of the fragment
        // that carries the name.
        for (QTextBlock block = pane.Browser().document()->begin(); block.isValid();
             block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().anchorNames().contains(name))
                    return it.fragment().position();
        return -1;
    }

    // The result is in viewport coordinates: 0 is the upper edge of what is visible, and a
    // negative value means the position is scrolled out above it.
    int TopOf(int position) {
        QTextCursor cursor(pane.Browser().document());
        cursor.setPosition(position);
        return pane.Browser().cursorRect(cursor).top();
    }

    // Each contents item keeps its anchor in the user role of column 0. An empty string stands for
    // no selected item, which is how the beginning of the help is recognised.
    QString CurrentAnchor() {
        QTreeWidgetItem* item = pane.Contents().currentItem();
        return item ? item->data(0, Qt::UserRole).toString() : QString();
    }

    std::vector<QString> VisibleEntries() {
        std::vector<QString> anchors;
        // The iterator also visits hidden items, and a child under a hidden parent doesn't report
        // itself as hidden, so the parent is asked too. Only one level up is looked at.
        for (QTreeWidgetItemIterator it(&pane.Contents()); *it; ++it)
            if (!(*it)->isHidden() && (!(*it)->parent() || !(*it)->parent()->isHidden()))
                anchors.push_back((*it)->data(0, Qt::UserRole).toString());
        return anchors;
    }

    app::HelpPane pane;
};

bool Has(const std::vector<QString>& list, const char* item) {
    return std::find(list.begin(), list.end(), QString(item)) != list.end();
}

} // namespace

TEST_F(HelpPaneTest, AnEntryShowsAtTheTopAndInTheContents) {
    struct Row {
        // The rows run in order on one pane, so each jump after the first starts from where the
        // last one ended. In the second row "x = 1" and its line break take positions 0 to 5, so 8
        // lies inside ПОКА.
        std::function<void()> show;
        QString anchor;
    } rows[] = {
        {[&] { pane.ShowAnchor("R2"); }, "R2"},
        {[&] { pane.ShowWord(QString::fromUtf8("x = 1\nПОКА x ЦИКЛ"), 8); }, "while"},
        {[&] { pane.ShowWord(QString::fromUtf8("индекс = 1"), 2); }, "prefix"},
        {[&] {
             ruscript::RunFault fault;
             fault.Code = ruscript::ErrorCode::ExpectedExpression;
             pane.ShowFault(fault);
         },
         "E13"},
    };
    for (const Row& row : rows) {
        row.show();
        QApplication::processEvents();
        EXPECT_EQ(CurrentAnchor(), row.anchor);
        const int at = AnchorPosition(row.anchor);
        // The test must end here on -1, since TopOf needs a real document position.
        ASSERT_GE(at, 0) << row.anchor.toStdString();
        // A scrolled view proves that the pane moved. The entry may then start up to three text
        // lines below the edge, which leaves room for a heading's margin.
        EXPECT_GT(pane.Browser().verticalScrollBar()->value(), 0) << row.anchor.toStdString();
        const int top = TopOf(at);
        EXPECT_GE(top, 0) << row.anchor.toStdString();
        EXPECT_LT(top, pane.Browser().fontMetrics().height() * 3) << row.anchor.toStdString();
    }
    // An empty anchor must undo both effects of the last row, the scrolling and the selected item.
    pane.ShowAnchor("");
    EXPECT_EQ(pane.Browser().verticalScrollBar()->value(), 0) << "the beginning";
    EXPECT_EQ(CurrentAnchor(), QString());
}

TEST(HelpPane, AnEntryAskedForBeforeThePaneIsShownShowsWhenItIs) {
    app::HelpPane pane;
    pane.resize(900, 600);
    pane.ShowAnchor("R5");
    pane.show();
    QApplication::processEvents();
    // The second round lets work queued during the first one finish before positions are read.
    QApplication::processEvents();
    ASSERT_GT(pane.Browser().verticalScrollBar()->value(), 0);
    QTextCursor heading =
        pane.Browser().document()->find(QString::fromUtf8("Дробная степень отрицательного числа"));
    ASSERT_FALSE(heading.isNull());
    EXPECT_LT(pane.Browser().cursorRect(heading).top(), pane.Browser().fontMetrics().height() * 3);
}

TEST_F(HelpPaneTest, AClickInTheContentsShowsTheEntry) {
    QTreeWidgetItem* item = nullptr;
    // The loop doesn't stop at a match, so the last item with this anchor would win.
    for (QTreeWidgetItemIterator it(&pane.Contents()); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == "functions") item = *it;
    ASSERT_NE(item, nullptr);
    // The click goes to a point in the viewport, so the item has to be scrolled into view before
    // its rectangle is taken.
    pane.Contents().scrollToItem(item);
    QApplication::processEvents();
    const QRect rect = pane.Contents().visualItemRect(item);
    QTest::mouseClick(pane.Contents().viewport(), Qt::LeftButton, {}, rect.center());
    QApplication::processEvents();
    EXPECT_LT(TopOf(AnchorPosition("functions")), pane.Browser().fontMetrics().height() * 3);
}

TEST_F(HelpPaneTest, TheSearchSelectsWhatItFindsAndKeepsTheEntriesThatHaveIt) {
    pane.SearchField().setText(QString::fromUtf8("абс("));
    QApplication::processEvents();
    // This is a copy of the browser's cursor, so it still holds the first match after Return has
    // moved the browser to the next one.
    const QTextCursor first = pane.Browser().textCursor();
    EXPECT_EQ(first.selectedText().toLower(), QString::fromUtf8("абс("));
    const auto visible = VisibleEntries();
    EXPECT_TRUE(Has(visible, "functions"));
    EXPECT_TRUE(Has(visible, "whole"));
    EXPECT_FALSE(Has(visible, "semicolon"));
    EXPECT_FALSE(pane.SearchNote().isVisible());

    QTest::keyClick(&pane.SearchField(), Qt::Key_Return); // the next one
    EXPECT_GT(pane.Browser().textCursor().selectionStart(), first.selectionStart());

    pane.SearchField().setText(QString::fromUtf8("жжжжж"));
    EXPECT_TRUE(pane.SearchNote().isVisible());
    EXPECT_EQ(pane.SearchNote().text(), QString::fromUtf8("Не найдено"));
    EXPECT_TRUE(VisibleEntries().empty());

    pane.SearchField().clear();
    EXPECT_FALSE(pane.SearchNote().isVisible());
    EXPECT_TRUE(Has(VisibleEntries(), "semicolon")) << "every entry again";
}

TEST_F(HelpPaneTest, OneClickOnAnExampleAsksToOpenIt) {
    std::vector<QString> opened;
    QObject::connect(&pane, &app::HelpPane::OpenExample,
                     [&](const QString& program) { opened.push_back(program); });
    const auto examples = app::LanguageHelp().Examples();
    // Index 3 is used below, so at least four examples are needed.
    ASSERT_GT(examples.size(), 3u);
    const QString program = QString::fromStdString(examples[3]->Text);
    // A document search doesn't match across text blocks, so only the program's first line is
    // looked for.
    const QString firstLine = program.section('\n', 0, 0);

    QTextCursor found = pane.Browser().document()->find(firstLine);
    ASSERT_FALSE(found.isNull());
    pane.Browser().setTextCursor(found);
    pane.Browser().ensureCursorVisible();
    QApplication::processEvents();
    QTextCursor middle(pane.Browser().document());
    // The middle of the found line puts the click well inside the example's text and not on its
    // edge.
    middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    const QPoint point = pane.Browser().cursorRect(middle).center();
    QTest::mouseClick(pane.Browser().viewport(), Qt::LeftButton, {}, point);
    QApplication::processEvents();
    // Comparing the whole list checks two things: one click gives exactly one signal, and the
    // signal carries the full program though only its first line was clicked.
    EXPECT_EQ(opened, std::vector<QString>{program});
}

TEST_F(HelpPaneTest, TheThemeColoursTheHelp) {
    pane.SetTheme(app::DarkTheme());
    EXPECT_EQ(pane.Browser().palette().color(QPalette::Base), app::DarkTheme().Background);
    EXPECT_NE(pane.Browser().toHtml().indexOf(app::DarkTheme().String.name()), -1)
        << "what an example shows, in the theme's colour";
    pane.SetTheme(app::LightTheme());
    EXPECT_EQ(pane.Browser().palette().color(QPalette::Base), app::LightTheme().Background);
}
