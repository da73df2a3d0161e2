// The application object of our thin layer over Qt: start-up, the main window, the message
// loop and the standard display of an error that leaves an event handler.
#pragma once

#include <QWidget>
#include <exception>
#include <functional>
#include <memory>

class QApplication;
class QTranslator;

namespace vcl {

// The program's title: the window's caption names it, and every box carries it.
inline const QString kTitle = QStringLiteral("RuScript");

class TApplication {
public:
    TApplication();
    ~TApplication();
    // Starts Qt with its own texts in Russian, whatever the system's locale.
    void Initialize(int& argc, char** argv);
    // Creates the main window and stores it in `form`; the application owns it.
    template <typename Form> void CreateForm(Form*& form) {
        auto owned = std::make_unique<Form>();
        form = owned.get();
        mainForm_ = std::move(owned);
    }
    QWidget* MainForm() const { return mainForm_.get(); }
    void Run();
    void ShowException(const std::exception& error);
    // Runs `handler`, showing whatever error leaves it the standard way; Qt never sees one.
    // Memory that runs out is "Недостаточно памяти".
    void Guarded(const std::function<void()>& handler);

private:
    std::unique_ptr<QApplication> qt_;
    std::unique_ptr<QTranslator> translator_, missing_;
    std::unique_ptr<QWidget> mainForm_;
};

// The one application object, while it exists.
extern TApplication* Application;

} // namespace vcl
