#include "app/vcl/TApplication.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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
    mainForm_.reset();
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
    } catch (const std::bad_alloc&) {
        ShowException(rtl::Exception(rtl::RuntimeErrorText(rtl::RtlError::OutOfMemory)));
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(rtl::Exception(rtl::AnsiString()));
    }
}

} // namespace vcl
