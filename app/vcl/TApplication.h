// The application object of our thin layer over Qt: start-up, the program's windows, the
// message loop and the standard display of an error that leaves an event handler. Each window
// lives until it is closed (Release); the program ends when the last one has closed.
#pragma once

#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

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
    // Creates a window and stores it in `form`; the application owns it. The first is the
    // main one, which Run shows.
    template <typename Form> void CreateForm(Form*& form) {
        auto owned = std::make_unique<Form>();
        form = owned.get();
        forms_.push_back(std::move(owned));
    }
    // The windows that have not closed, the first created first.
    std::vector<QWidget*> Forms() const;
    QWidget* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }
    // A window of ours that has closed goes once the events under way are over (none of its
    // own can be: its boxes are modal). Any other widget is left alone.
    void Release(QWidget& form);
    // Until the last window has closed; the windows that went meanwhile are gone after it.
    void Run();
    void ShowException(const std::exception& error);
    // Runs `handler`, showing whatever error leaves it the standard way; Qt never sees one.
    // Memory that runs out is "Недостаточно памяти".
    void Guarded(const std::function<void()>& handler);

private:
    std::unique_ptr<QApplication> qt_;
    std::unique_ptr<QTranslator> translator_, missing_;
    std::vector<std::unique_ptr<QWidget>> forms_;
};

// The one application object, while it exists.
extern TApplication* Application;

} // namespace vcl
