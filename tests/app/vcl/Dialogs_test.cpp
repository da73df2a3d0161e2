// The file dialogs of our layer over Qt: Qt's own, in Russian.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include "WindowSupport.h"

using namespace window_support;

// Qt's own texts come from its Russian translation, and the filter is shown once.
TEST_F(WindowTest, TheFileDialogSpeaksRussian) {
    vcl::SetDialogPresenter({});
    QStringList filters, buttons;
    QTimer timer; // looks for the dialog until it is open
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        timer.stop();
        filters = dialog->nameFilters();
        for (auto* button : dialog->findChildren<QAbstractButton*>())
            buttons << button->text();
        dialog->reject();
    });
    timer.start();
    EXPECT_FALSE(form->OpenDialog1.Execute(form.get()));
    EXPECT_EQ(filters, (QStringList{"Программы (*.txt)", "Все файлы (*)"}));
    EXPECT_TRUE(buttons.contains("&Открыть") || buttons.contains("Открыть"))
        << buttons.join('|').toStdString();
    EXPECT_TRUE(buttons.contains("Отмена")) << buttons.join('|').toStdString();
}
