// Our thin layer over Qt 6 Widgets: the few pieces of a desktop component library that the
// window uses, under the names the program knows them by. Boxes and file dialogs go through
// presenters that tests can replace.
#pragma once

#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "rtl/AnsiString.h"

class QApplication;

namespace vcl {

inline const QString kTitle = QStringLiteral("RuScript");

// ---- modal boxes ----
enum class BoxKind { Message, Error, Question };
enum class BoxAnswer { Ok, Stop, Yes, No, Cancel };
struct BoxRequest {
    BoxKind kind = BoxKind::Message;
    QString text;
    bool offerStop = false; // a message box shown during a run also has "Стоп"
};
using BoxPresenter = std::function<BoxAnswer(const BoxRequest&)>;
void SetBoxPresenter(BoxPresenter presenter); // an empty one restores the real boxes
BoxAnswer ShowBox(const BoxRequest& request);

// ---- anchors: controls keep their distances to the anchored sides of the form ----
enum Anchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

class Anchors {
public:
    explicit Anchors(QSize designClient) : design_(designClient) {}
    void Place(QWidget& control, QRect designRect, int anchors);
    void Apply(QSize client) const;

private:
    struct Entry {
        QWidget* control;
        QRect rect;
        int anchors;
    };
    QSize design_;
    std::vector<Entry> entries_;
};

// ---- the memo: a plain text editor with line numbers ----
class TMemo : public QPlainTextEdit {
public:
    explicit TMemo(QWidget* parent = nullptr);
    ~TMemo() override;

    // The whole text in CP1251 with CR LF line breaks; throws rtl::EEncodingError for a
    // character with no CP1251 byte.
    rtl::AnsiString Text() const;
    // The text as the editor holds it, lines ended by LF.
    QString PlainText() const;
    void SetText(const rtl::AnsiString& text);
    // Loading takes every line break as CR LF; saving writes CP1251 with CR LF, atomically.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;
    // Selects `length` characters from the 1-based position of Text(), and shows them.
    void SelectAt(int32_t position, int32_t length);

    int LineNumberAreaWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class LineNumberArea;
    void PaintLineNumbers(QPaintEvent* event);
    void UpdateLineNumberArea(const QRect& rect, int dy);
    std::unique_ptr<LineNumberArea> lineNumbers_;
};

// ---- a push button with a picture left of its caption ----
class TBitBtn : public QPushButton {
public:
    TBitBtn(const QString& caption, const char* const* picture, QWidget* parent = nullptr);
};

// ---- file dialogs ----
enum class DialogMode { Open, Save };
// Returns the name the user chose, or nothing when the dialog was cancelled.
using DialogPresenter = std::function<std::optional<QString>(DialogMode, const QString& proposed)>;
void SetDialogPresenter(DialogPresenter presenter);

class TFileDialog {
public:
    explicit TFileDialog(DialogMode mode) : mode_(mode) {}
    QString FileName;
    QString DefaultExt = QStringLiteral("txt");
    QString Filter = QStringLiteral("*.txt|*.txt");
    // Shows the dialog; true when the user chose a file, now in FileName.
    bool Execute(QWidget* parent);

private:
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

// ---- the application object ----
class TApplication {
public:
    TApplication();
    ~TApplication();
    void Initialize(int& argc, char** argv);
    // Creates the main window and stores it in `form`; the application owns it.
    template <typename Form> void CreateForm(Form*& form) {
        auto owned = std::make_unique<Form>();
        form = owned.get();
        mainForm_ = std::move(owned);
    }
    void Run();
    void ShowException(const std::exception& error);
    // Runs `handler`, showing whatever error leaves it the standard way; Qt never sees one.
    void Guarded(const std::function<void()>& handler);

private:
    std::unique_ptr<QApplication> qt_;
    std::unique_ptr<QWidget> mainForm_;
};

// The one application object, while it exists.
extern TApplication* Application;

} // namespace vcl
