#include "app/vcl/TApplication.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <algorithm>

#include "app/vcl/QtRussian.h"
#include "app/vcl/TMessageBox.h"
#include "rtl/Exception.h"
#include "rtl/RuntimeError.h"

namespace vcl {

TApplication* Application = nullptr;

TApplication::TApplication() {
    Application = this;
}

TApplication::~TApplication() {
    if (qt_) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    forms_.clear();
    for (auto* translator : {missing_.get(), translator_.get()})
        if (translator) QCoreApplication::removeTranslator(translator);
    missing_.reset();
    translator_.reset();
    qt_.reset();
    Application = nullptr;
}

void TApplication::Initialize(int& argc, char** argv) {
    // Qt's dialogs write dates and sizes by the system's locale: make those Russian too.
    // Numbers and the character set stay the system's own.
    qunsetenv("LC_ALL");
    qputenv("LC_TIME", "ru_RU.UTF-8");
    qputenv("LC_MESSAGES", "ru_RU.UTF-8");
    qt_ = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("RuScript")); // where QSettings live
    QCoreApplication::setApplicationName(QStringLiteral("RuScript"));
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    translator_ = std::make_unique<QTranslator>();
    if (translator_->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator_.get());
    missing_ = std::make_unique<TMissingQtTexts>(); // asked before Qt's own
    QCoreApplication::installTranslator(missing_.get());
}

std::vector<QWidget*> TApplication::Forms() const {
    std::vector<QWidget*> forms;
    for (const std::unique_ptr<QWidget>& form : forms_)
        forms.push_back(form.get());
    return forms;
}

// Deleted later, as Qt deletes: never inside an event loop that began after this call, so
// no code of the window that may still be under way on the stack outlives it.
void TApplication::Release(QWidget& form) {
    const auto owned = std::find_if(forms_.begin(), forms_.end(),
                                    [&](const auto& each) { return each.get() == &form; });
    if (owned == forms_.end()) return;
    owned->release()->deleteLater();
    forms_.erase(owned);
}

void TApplication::Run() {
    if (QWidget* main = MainForm()) main->show();
    QApplication::exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TApplication::ShowException(const std::exception& error) {
    ShowBox({BoxKind::Error, QString::fromUtf8(error.what()), false}); // what() is UTF-8
}

void TApplication::Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::bad_alloc&) {
        ShowException(rtl::Exception(rtl::RuntimeErrorText(rtl::RtlError::OutOfMemory)));
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(rtl::Exception(rtl::AnsiString()));
    }
}

} // namespace vcl
