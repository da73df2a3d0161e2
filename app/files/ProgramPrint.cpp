/*
 * Lays coloured program lines out on pages, paints them and records the rows printed. PrintLines
 * prepares the text, Begin measures the paper, and PrintPage then fills one page per call until
 * PrintRow reports that the next row does not fit. The place reached lives in next_, row_ and
 * layout_, which lets a wrapped line continue on the following page. PrintAll drives this sequence
 * and handles window events between pages.
 */
#include "app/files/ProgramPrint.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QProgressDialog>
#include <QTextBlock>
#include <QTextDocument>

#include "app/editor/Highlighter.h"
#include "app/look/Theme.h"

namespace app {
namespace {

constexpr qint64 kSliceMs = 100; // the window answers at least this often while printing
// A job that ends sooner does not bring up the progress box.
constexpr qint64 kShowProgressMs = 500;

} // namespace

std::vector<PrintLine> PrintLines(const QTextDocument& document, const Theme& theme) {
    const TokenFormats formats(theme);
    std::vector<PrintLine> lines;
    lines.reserve(static_cast<size_t>(document.blockCount()));
    bool insideComment = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        lines.push_back({text, ColourLine(text, insideComment, !block.next().isValid(), formats)});
    }
    return lines;
}

ProgramPrint::ProgramPrint(std::vector<PrintLine> lines, QString title, QFont font)
    : lines_(std::move(lines)), title_(std::move(title)), font_(std::move(font)),
      headerFont_(QApplication::font()) {
    // One point smaller than the text but at least 7: 10 gives 9, and 7 stays 7.
    headerFont_.setPointSizeF(std::max(font_.pointSizeF() - 1, 7.0));
    // An empty text still yields a page with a header; with no lines PrintPage would return at
    // once.
    if (lines_.empty()) lines_.push_back({});
}

ProgramPrint::~ProgramPrint() {
    End();
}

bool ProgramPrint::Begin(QPrinter& printer) {
    if (!painter_.begin(&printer)) return false;
    printer_ = &printer;
    if (printer.printRange() == QPrinter::PageRange) wanted_ = printer.pageRanges();
    // Only the size is kept, because the painter's origin is already the corner of the printable
    // area.
    area_ =
        QRectF(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    const QFontMetricsF digits(font_, &printer);
    // Wide enough for the last line's number: 250 lines reserve the width of "999" and three
    // spaces.
    numbersWidth_ = digits.horizontalAdvance(QString(QString::number(lines_.size()).size(), u'9')) +
                    digits.horizontalAdvance(QStringLiteral("   "));
    return true;
}

void ProgramPrint::End() {
    if (painter_.isActive()) painter_.end();
}

// The file's name on the left, the page's number on the right, a line under them.
void ProgramPrint::PrintHeader(PrintedPage& page) {
    page.title = title_;
    // The number counts pages laid out, so when only page 3 is asked for its header says 3.
    page.number = QStringLiteral("Страница %1").arg(laidOut_);
    painter_.setFont(headerFont_);
    painter_.setPen(Qt::black);
    const qreal height = QFontMetricsF(headerFont_, printer_).height();
    const QRectF header(area_.left(), area_.top(), area_.width(), height);
    painter_.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, page.title);
    painter_.drawText(header, Qt::AlignRight | Qt::AlignVCenter, page.number);
    painter_.setPen(QPen(Qt::gray, 0));
    painter_.drawLine(QPointF(area_.left(), header.bottom() + height / 4),
                      QPointF(area_.right(), header.bottom() + height / 4));
}

void ProgramPrint::LayOut(const PrintLine& line) {
    layout_ = std::make_unique<QTextLayout>(line.text, font_, printer_);
    layout_->setFormats(line.formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere); // paper has no scrolling
    layout_->setTextOption(option);
    const qreal width = area_.width() - numbersWidth_;
    qreal y = 0;
    layout_->beginLayout();
    // An empty text still gives one row, so a blank line keeps its number and height.
    for (QTextLine row = layout_->createLine(); row.isValid(); row = layout_->createLine()) {
        row.setLineWidth(width);
        row.setPosition(QPointF(0, y));
        y += row.height();
    }
    layout_->endLayout();
    row_ = 0;
}

// The next row of the current line, when it fits above `bottom`; drawn when `shown`.
bool ProgramPrint::PrintRow(PrintedPage& page, qreal& y, qreal bottom, bool shown) {
    if (!layout_) LayOut(lines_[next_]);
    const QTextLine row = layout_->lineAt(row_);
    // The first row of a page is accepted even when it is too tall; refusing it would leave next_
    // in place and PrintAll looping forever.
    if (y + row.height() > bottom && !page.rows.empty()) return false;
    const int number = row_ == 0 ? static_cast<int>(next_) + 1 : 0;
    if (shown && number > 0) {
        painter_.setFont(font_);
        painter_.setPen(Qt::darkGray);
        painter_.drawText(QRectF(area_.left(), y, numbersWidth_ * 0.8, row.height()),
                          Qt::AlignRight | Qt::AlignTop, QString::number(number));
    }
    if (shown) {
        painter_.setPen(Qt::black); // the text's own colour, where no token has one
        // Drawing adds the row's own offset within the layout, so it is taken off first: a row at
        // 40 meant for 500 is drawn from 460.
        row.draw(&painter_, QPointF(area_.left() + numbersWidth_, y - row.y()));
    }
    // Recorded for hidden pages too, since the fit test above relies on `rows`.
    page.rows.emplace_back(number, layout_->text().mid(row.textStart(), row.textLength()));
    y += row.height();
    if (++row_ >= layout_->lineCount()) {
        layout_.reset();
        ++next_;
    }
    return true;
}

bool ProgramPrint::PrintPage() {
    if (!painter_.isActive() || next_ >= lines_.size()) return false;
    ++laidOut_;
    const bool shown = wanted_.isEmpty() || wanted_.contains(laidOut_);
    // The printer starts with a page open, so a new one is due only after a printed page. Testing
    // laidOut_ instead would put blank sheets before a range that starts at page 3.
    if (shown && !pages_.empty()) printer_->newPage();
    PrintedPage page;
    if (shown) PrintHeader(page);
    qreal y = area_.top() + QFontMetricsF(headerFont_, printer_).height() * 2;
    // Pages not asked for go through the same layout, as it decides where the wanted ones begin.
    while (next_ < lines_.size() && PrintRow(page, y, area_.bottom(), shown)) {
    }
    if (shown) pages_.push_back(std::move(page));
    // Stops after the last page asked for: with 2-4 wanted, page 4 returns false even if lines
    // remain.
    return next_ < lines_.size() && (wanted_.isEmpty() || laidOut_ < wanted_.lastPage());
}

bool PrintAll(ProgramPrint& print, QPrinter& printer, QWidget* parent) {
    if (!print.Begin(printer)) return false;
    QProgressDialog progress(QStringLiteral("Печать…"), QStringLiteral("Отмена"), 0, 0, parent);
    progress.setWindowTitle(QStringLiteral("Печать"));
    progress.setWindowModality(Qt::WindowModal); // the text stays as it is printed
    QElapsedTimer total, slice;
    total.start();
    slice.start();
    bool more = true;
    while (more) {
        more = print.PrintPage();
        if (!more || slice.elapsed() < kSliceMs) continue;
        if (total.elapsed() >= kShowProgressMs) progress.show();
        progress.setLabelText(QStringLiteral("Печать: страница %1").arg(print.Pages().size()));
        QCoreApplication::processEvents();
        slice.restart();
        // A click on the button is seen only once processEvents has delivered it, so cancelling
        // takes effect between pages.
        if (progress.wasCanceled()) {
            printer.abort();
            return false;
        }
    }
    print.End();
    return true;
}

} // namespace app
