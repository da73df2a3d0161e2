/*
 * Implements a small set of desktop controls and services on Qt: message boxes, anchored layout, a
 * memo with line numbers, file dialogs and the application object. Boxes and file dialogs go
 * through a replaceable presenter and fall back to the Qt dialog when none is set. The memo holds
 * text with single line feeds inside and converts to CP1251 with CR LF at its border, which
 * loading, saving and selecting by position all rely on. Errors are thrown as exceptions; Guarded
 * catches them around a handler and shows them in a box.
 */
#include "app/Vcl.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QSaveFile>
#include <QTextBlock>

#include "rtl/CodePage.h"
#include "rtl/Exception.h"
#include "rtl/LineBreaks.h"

namespace vcl {

TApplication* Application = nullptr;

// ---- boxes ----

namespace {

// A static inside the function is created on first use, so it is ready even if a presenter is set
// during static initialisation.
BoxPresenter& Presenter() {
    static BoxPresenter presenter;
    return presenter;
}

DialogPresenter& Dialogs() {
    static DialogPresenter presenter;
    return presenter;
}

BoxAnswer RealBox(const BoxRequest& request) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(kTitle);
    box.setText(request.text);
    if (request.kind == BoxKind::Question) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
        box.setDefaultButton(QMessageBox::Yes);
        // Esc and the window's close button end up in the default branch, so leaving a question
        // unanswered means Cancel.
        switch (box.exec()) {
        case QMessageBox::Yes: return BoxAnswer::Yes;
        case QMessageBox::No: return BoxAnswer::No;
        default: return BoxAnswer::Cancel;
        }
    }
    if (request.kind == BoxKind::Error) box.setIcon(QMessageBox::Critical);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* stop = request.offerStop
                            ? box.addButton(QStringLiteral("Стоп"), QMessageBox::RejectRole)
                            : nullptr;
    box.setDefaultButton(ok);
    // Esc and closing the window press this button: they stop when a stop is offered, and
    // otherwise just confirm.
    box.setEscapeButton(stop ? stop : ok);
    box.exec();
    return stop && box.clickedButton() == stop ? BoxAnswer::Stop : BoxAnswer::Ok;
}

} // namespace

void SetBoxPresenter(BoxPresenter presenter) {
    Presenter() = std::move(presenter);
}

BoxAnswer ShowBox(const BoxRequest& request) {
    return Presenter() ? Presenter()(request) : RealBox(request);
}

// ---- anchors ----

void Anchors::Place(QWidget& control, QRect designRect, int anchors) {
    // Only the address is kept, so the control has to outlive any later Apply.
    entries_.push_back({&control, designRect, anchors});
    control.setGeometry(designRect);
}

// Each pass starts from the design rectangles and not from the current geometry, so repeated
// resizing adds up no error. For a design 400 wide and a client 500 wide, dw is 100: a control 80
// wide anchored left and right becomes 180 wide, one anchored only right moves from 300 to 400,
// and one without akRight keeps its horizontal place. Height works the same way with akTop and
// akBottom.
void Anchors::Apply(QSize client) const {
    const int dw = client.width() - design_.width(), dh = client.height() - design_.height();
    for (const Entry& e : entries_) {
        QRect r = e.rect;
        if (e.anchors & akRight) {
            if (e.anchors & akLeft)
                r.setWidth(r.width() + dw);
            else
                r.moveLeft(r.left() + dw);
        }
        if (e.anchors & akBottom) {
            if (e.anchors & akTop)
                r.setHeight(r.height() + dh);
            else
                r.moveTop(r.top() + dh);
        }
        e.control->setGeometry(r);
    }
}

// ---- the memo ----

class TMemo::LineNumberArea : public QWidget {
public:
    // The area is a child of the memo itself and not of its viewport, so it can lie in the margin
    // that the viewport leaves free. It only forwards: width and painting come from the memo,
    // which alone can reach the protected block geometry.
    explicit LineNumberArea(TMemo* memo) : QWidget(memo), memo_(memo) {}
    QSize sizeHint() const override { return {memo_->LineNumberAreaWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { memo_->PaintLineNumbers(event); }

private:
    TMemo* memo_;
};

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent), lineNumbers_(std::make_unique<LineNumberArea>(this)) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true); // Tab moves on to the buttons
    connect(this, &QPlainTextEdit::blockCountChanged, this,
            [this] { setViewportMargins(LineNumberAreaWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, &TMemo::UpdateLineNumberArea);
    // The signal above comes only when the number of blocks changes, so the first margin has to be
    // set by hand.
    setViewportMargins(LineNumberAreaWidth(), 0, 0, 0);
}

// Defined here, where LineNumberArea is a complete type, as unique_ptr needs to delete it. The
// area goes before the QWidget base does and leaves its parent's list of children, so Qt does not
// delete it a second time.
TMemo::~TMemo() = default;

QString TMemo::PlainText() const {
    // toPlainText() would turn no-break spaces into spaces; the raw text keeps every character.
    return document()->toRawText().replace(QChar::ParagraphSeparator, QChar('\n'));
}

rtl::AnsiString TMemo::Text() const {
    return rtl::Utf16ToCp1251(
        PlainText().replace(QChar('\n'), QStringLiteral("\r\n")).toStdU16String());
}

void TMemo::SetText(const rtl::AnsiString& cp1251) {
    // Line breaks are brought to one form first, so the replacement below finds each of them as CR
    // LF.
    std::u16string text = rtl::Cp1251ToUtf16(rtl::NormalizeLineBreaks(cp1251.View()));
    setPlainText(
        QString::fromStdU16String(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

namespace {

// "Не удалось <action> файл NAME: <reason>", as the error box shows it.
[[noreturn]] void RaiseFileError(const char* action, const QString& fileName,
                                 const QString& reason) {
    throw rtl::EInOutError(std::string("Не удалось ") + action + " файл " + fileName.toStdString() +
                           ": " + reason.toStdString());
}

} // namespace

void TMemo::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    // Tested before opening, so that a folder gets a reason of its own instead of the system's
    // text.
    if (QFileInfo(fileName).isDir())
        RaiseFileError("открыть", fileName, QStringLiteral("это папка"));
    if (!file.open(QIODevice::ReadOnly)) RaiseFileError("открыть", fileName, file.errorString());
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got even when reading fails; only error() tells a broken read
    // from a short file.
    if (file.error() != QFileDevice::NoError)
        RaiseFileError("прочитать", fileName, file.errorString());
    SetText(
        rtl::AnsiString(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
}

void TMemo::SaveToFile(const QString& fileName) const {
    const rtl::AnsiString bytes = Text(); // refuses a character with no CP1251 byte first
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed open, write
    // or commit leaves the old file as it was. The chain stops at the first failure, and
    // errorString then describes that one.
    bool ok = file.open(QIODevice::WriteOnly) &&
              file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                  static_cast<qint64>(bytes.size()) &&
              file.commit();
    if (!ok) RaiseFileError("записать", fileName, file.errorString());
}

// Position counts from 1 in the bytes of Text(). For "ab", a break and "cd", the letter c is byte
// 5: the loop passes a, b and the break, byte goes 2, 3, 5, and index stops at 3, where the editor
// has c. A position of 1 or less gives the start, one past the end gives the end, and a negative
// length selects nothing.
void TMemo::SelectAt(int32_t position, int32_t length) {
    // Text() has CR LF where the editor has one character: take one off for every pair before.
    const QString text = PlainText();
    int32_t index = 0;
    for (int32_t byte = 1; byte < position && index < text.size(); ++index)
        byte += text[index] == QChar('\n') ? 2 : 1;
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min<int>(index, text.size()));
    // KeepAnchor leaves the anchor at the start set above, so the text between becomes the
    // selection and the caret stands at its end.
    cursor.setPosition(std::min<int>(index + std::max(length, 0), text.size()),
                       QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

int TMemo::LineNumberAreaWidth() const {
    // At least two digits are reserved, so the margin stays the same up to 99 lines and first
    // widens at 100.
    int digits = QString::number(std::max(1, blockCount())).size();
    return 6 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(digits, 2);
}

void TMemo::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    QRect area = contentsRect();
    lineNumbers_->setGeometry(QRect(area.left(), area.top(), LineNumberAreaWidth(), area.height()));
}

void TMemo::UpdateLineNumberArea(const QRect& rect, int dy) {
    // A non-zero dy means that the text scrolled, so the numbers already drawn are shifted;
    // otherwise only the strip beside the changed rectangle is redrawn.
    if (dy)
        lineNumbers_->scroll(0, dy);
    else
        lineNumbers_->update(0, rect.y(), lineNumbers_->width(), rect.height());
}

void TMemo::PaintLineNumbers(QPaintEvent* event) {
    QPainter painter(lineNumbers_.get());
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int lineHeight = fontMetrics().height();
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible())
            painter.drawText(0, top, lineNumbers_->width() - 3, lineHeight, Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        // The step is the height of the whole block, so a line that wraps over three rows gets one
        // number, beside its first row. The loop ends at the lower edge of the area to repaint,
        // which keeps the cost independent of the text's length.
        top += qRound(blockBoundingRect(block).height());
        block = block.next();
    }
}

// ---- buttons ----

TBitBtn::TBitBtn(const QString& caption, const char* const* picture, QWidget* parent)
    : QPushButton(QIcon(QPixmap(picture)), caption, parent) {
    setIconSize(QSize(16, 16));
}

// ---- file dialogs ----

void SetDialogPresenter(DialogPresenter presenter) {
    Dialogs() = std::move(presenter);
}

bool TFileDialog::Execute(QWidget* parent) {
    // Stays empty when the user cancels; FileName is then left untouched.
    std::optional<QString> chosen;
    if (Dialogs()) {
        chosen = Dialogs()(mode_, FileName);
    } else {
        QFileDialog dialog(parent, kTitle);
        dialog.setAcceptMode(mode_ == DialogMode::Open ? QFileDialog::AcceptOpen
                                                       : QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile); // a typed name of a missing file is accepted
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // Filter is a description and a mask split by a bar: "Text|*.txt" becomes "Text (*.txt)".
        // A missing part counts as empty.
        QStringList parts = Filter.split('|');
        dialog.setNameFilter(parts.value(0) + " (" + parts.value(1) + ")");
        dialog.setDefaultSuffix(DefaultExt);
        if (!FileName.isEmpty()) dialog.selectFile(FileName);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    }
    if (!chosen || chosen->isEmpty()) return false;
    FileName = *chosen;
    // Done here as well because a presenter's answer has not been through the dialog's default
    // suffix. With "txt" as DefaultExt, "prog" becomes "prog.txt", while "prog.dat" stays.
    if (QFileInfo(FileName).suffix().isEmpty() && !DefaultExt.isEmpty())
        FileName += "." + DefaultExt;
    return true;
}

// ---- the application ----

TApplication::TApplication() {
    Application = this;
}

TApplication::~TApplication() {
    // Widgets must be gone before the QApplication is. The global pointer is cleared last, so the
    // window's destructor can still use it.
    mainForm_.reset();
    qt_.reset();
    Application = nullptr;
}

void TApplication::Initialize(int& argc, char** argv) {
    // QApplication keeps a reference to argc, so argc and argv have to live as long as this
    // object.
    qt_ = std::make_unique<QApplication>(argc, argv);
}

void TApplication::Run() {
    if (mainForm_) mainForm_->show();
    QApplication::exec();
}

void TApplication::ShowException(const std::exception& error) {
    ShowBox({BoxKind::Error, QString::fromUtf8(error.what()), false}); // what() is UTF-8
}

void TApplication::Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        // Something thrown that is no std::exception carries no text that could be shown.
        ShowException(rtl::Exception(rtl::AnsiString()));
    }
}

} // namespace vcl
