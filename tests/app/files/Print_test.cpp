// Printing the program: on each page the file's name and the page's number, the lines with
// their numbers in the margin, a line that wraps with one number; "Печать…" and
// "Экспорт в PDF…" in the window.
#include <QPrinter>
#include <QRegularExpression>

#include "WindowSupport.h"
#include "app/files/ProgramPrint.h"
#include "app/look/Theme.h"

using namespace window_support;
using Boxes = std::vector<Box>;

namespace {

// The pages of a PDF file, as its page objects count them.
int PdfPages(const std::string& bytes) {
    // The character after "Page" must not be "s", so "/Type /Page" followed by a space or a line
    // break counts, and the page tree's "/Type /Pages" does not.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    // Latin-1 gives one character per byte, so the binary parts of the file cannot upset the
    // conversion.
    return static_cast<int>(
        QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())).count(page));
}

// Call it before Begin: the format and the file name have to be set before painting starts.
void ToPdf(QPrinter& printer, const std::filesystem::path& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file.string()));
}

} // namespace

TEST_F(WindowTest, EachPageHasItsHeaderAndEachLineItsNumber) {
    QTextDocument document;
    QString text;
    for (int i = 1; i <= 120; ++i)
        text += i == 7 ? QStringLiteral("СООБЩИТЬ '%1'\n").arg(QString(400, u'ж'))
                       : QStringLiteral("x = %1\n").arg(i);
    document.setPlainText(text.chopped(1));
    app::ProgramPrint print(app::PrintLines(document, app::LightTheme()), "prog.txt",
                            app::CodeFont(10));
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, dir / "out.pdf");
    ASSERT_TRUE(print.Begin(printer));
    // PrintPage prints a page and returns whether another follows, so the last page comes from the
    // call that returns false and the body has nothing to do.
    while (print.PrintPage()) {
    }
    print.End();

    const auto& pages = print.Pages();
    ASSERT_GE(pages.size(), 2u);
    std::vector<int> numbers;
    for (size_t p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(pages[p].title, "prog.txt");
        EXPECT_EQ(pages[p].number, QStringLiteral("Страница %1").arg(p + 1));
        for (const auto& [number, row] : pages[p].rows)
            numbers.push_back(number);
    }
    // 1 to 120 in order, line 7 wrapped: its later rows without a number.
    std::vector<int> expected;
    for (int i = 1; i <= 120; ++i) {
        expected.push_back(i);
        if (i == 7)
            while (expected.size() <
                   7 + static_cast<size_t>(std::count(numbers.begin(), numbers.end(), 0)))
                expected.push_back(0);
    }
    // Had nothing wrapped, the comparison below would hold with no zeros at all.
    EXPECT_GE(std::count(numbers.begin(), numbers.end(), 0), 2);
    EXPECT_EQ(numbers, expected);
    QString seven;
    for (const auto& page : pages)
        for (const auto& [number, row] : page.rows)
            if (number == 7 || (number == 0 && !seven.isEmpty() && !seven.endsWith(u'\'')))
                seven += row;
    EXPECT_EQ(seven, QStringLiteral("СООБЩИТЬ '%1'").arg(QString(400, u'ж')));
    EXPECT_EQ(PdfPages(ReadFile(dir / "out.pdf")), static_cast<int>(pages.size()));
}

TEST_F(WindowTest, OnlyThePagesAskedForArePrinted) {
    QTextDocument document;
    QString text;
    for (int i = 1; i <= 300; ++i)
        text += QStringLiteral("x = %1\n").arg(i);
    document.setPlainText(text);
    auto pages = [&](int from, int to) {
        app::ProgramPrint print(app::PrintLines(document, app::LightTheme()), "p.txt",
                                app::CodeFont(10));
        QPrinter printer(QPrinter::HighResolution);
        ToPdf(printer, dir / "range.pdf");
        // A "from" of 0 leaves the printer's range alone, which prints the whole text.
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        EXPECT_TRUE(print.Begin(printer));
        while (print.PrintPage()) {
        }
        print.End();
        // A page is known by its printed number and the line it starts with, so a range that
        // renumbered its pages from 1, or printed the wrong lines, would differ.
        std::vector<std::string> numbers;
        for (const auto& page : print.Pages())
            numbers.push_back(page.number.toStdString() + " from " +
                              std::to_string(page.rows.front().first));
        EXPECT_EQ(PdfPages(ReadFile(dir / "range.pdf")), static_cast<int>(numbers.size()));
        return numbers;
    };
    const std::vector<std::string> all = pages(0, 0);
    // Four pages leave at least one on either side of the range 2 to 3, and make the indexes below
    // valid.
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(pages(2, 3), (std::vector<std::string>{all[1], all[2]}));
}

TEST_F(WindowTest, AnEmptyTextPrintsOnePage) {
    QTextDocument document;
    app::ProgramPrint print(app::PrintLines(document, app::LightTheme()), "Без имени",
                            app::CodeFont(10));
    QPrinter printer(QPrinter::HighResolution);
    ToPdf(printer, dir / "empty.pdf");
    ASSERT_TRUE(print.Begin(printer));
    // False means that no page follows; the page itself has been printed, with one row for the
    // empty document's single block.
    EXPECT_FALSE(print.PrintPage());
    print.End();
    ASSERT_EQ(print.Pages().size(), 1u);
    EXPECT_EQ(print.Pages()[0].rows.size(), 1u);
}

TEST_F(WindowTest, PrintAndExportFromTheWindow) {
    Type("x = 1\nСООБЩИТЬ x");
    // Takes the place of the print dialog: it sends the output to a file and returns true to go
    // ahead.
    vcl::SetPrintPresenter([&](QPrinter& printer) {
        ToPdf(printer, dir / "printed.pdf");
        return true;
    });
    form->MainMenu1.actPrint.trigger();
    // The presenter refers to this test's folder, so it must not stay set after the test.
    vcl::SetPrintPresenter({});
    EXPECT_EQ(ReadFile(dir / "printed.pdf").substr(0, 5), "%PDF-");

    auto file = WriteFile("prog.txt", "x = 1");
    // The typed text is unsaved, so opening a file asks about it first; "No" drops it.
    answers = {vcl::BoxAnswer::No};
    // The first name answers the open dialog, the second the export's.
    names = {Q(file), Q(dir / "prog.pdf")};
    form->btnOpen.click();
    form->MainMenu1.actExportPdf.trigger();
    ASSERT_EQ(proposals.size(), 2u);
    EXPECT_EQ(proposals[1].second, (dir / "prog.pdf").string()) << "beside the file, its name";
    EXPECT_EQ(PdfPages(ReadFile(dir / "prog.pdf")), 1);
    EXPECT_EQ(form->lblStatus.text().toStdString(),
              "Сохранено в PDF: " + (dir / "prog.pdf").string());

    // The folder does not exist, so the file cannot be created and the export has to report it.
    names = {Q(dir / "no-such-folder" / "x.pdf")};
    boxes.clear();
    form->MainMenu1.actExportPdf.trigger();
    EXPECT_EQ(boxes,
              (Boxes{Error("Не удалось записать файл " +
                           (dir / "no-such-folder" / "x.pdf").string() + ": нет такого файла")}));
}
