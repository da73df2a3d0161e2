// Printing the program, on paper or into a PDF: the text in the editor's font with its colours
// (the light theme's, for paper), the line numbers in the margin, the file's name and the
// page number at the top of each page. A line that wraps keeps one number, beside its first
// part. Pages are printed one at a time, so that the window answers between them.
#pragma once

#include <QFont>
#include <QList>
#include <QPageRanges>
#include <QPainter>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <utility>
#include <vector>

class QPrinter;
class QTextDocument;
class QWidget;

namespace app {

struct Theme;

// A line of the text with its colours.
struct PrintLine {
    QString text;
    QList<QTextLayout::FormatRange> formats;
};
// The document's lines coloured under `theme`.
std::vector<PrintLine> PrintLines(const QTextDocument& document, const Theme& theme);

// What a printed page holds: its header, and each printed row with its line's number (0 for
// the rest of a line that wraps) and its text.
struct PrintedPage {
    QString title, number;
    std::vector<std::pair<int, QString>> rows;
};

class ProgramPrint {
public:
    ProgramPrint(std::vector<PrintLine> lines, QString title, QFont font);
    ~ProgramPrint();
    // Starts on the printer, with the pages it asks for: false when it cannot be printed on.
    bool Begin(QPrinter& printer);
    // Lays out the next page, and prints it when it is one of those asked for; false once no
    // page is left.
    bool PrintPage();
    void End();
    // The pages printed.
    const std::vector<PrintedPage>& Pages() const { return pages_; }

private:
    void PrintHeader(PrintedPage& page);
    bool PrintRow(PrintedPage& page, qreal& y, qreal bottom, bool shown);
    void LayOut(const PrintLine& line);

    std::vector<PrintLine> lines_;
    QString title_;
    QFont font_, headerFont_;
    QPrinter* printer_ = nullptr;
    QPainter painter_;
    QRectF area_;                         // where a page is printed
    qreal numbersWidth_ = 0;              // the margin of line numbers
    size_t next_ = 0;                     // the line printed next
    std::unique_ptr<QTextLayout> layout_; // of that line, while it is printed
    int row_ = 0;                         // its row printed next
    int laidOut_ = 0;                     // pages laid out, printed or not
    QPageRanges wanted_;                  // the pages asked for; none: all
    std::vector<PrintedPage> pages_;
};

// Prints every page of `print` on `printer`, saying which page it is at in a box over
// `parent` with "Отмена"; the window's events are answered between pages. False when the
// printer could not be started (nothing is printed) or the user cancelled.
bool PrintAll(ProgramPrint& print, QPrinter& printer, QWidget* parent);

} // namespace app
