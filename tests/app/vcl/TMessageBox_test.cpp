// The real boxes of our layer over Qt, not the tests' presenter.
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>

#include "WindowSupport.h"

using namespace window_support;

// The real box, not the tests' presenter: a child of the window, centred on it, inside the
// screen however long its text, which can be selected.
TEST_F(WindowTest, BoxesStandOverTheWindowAndFitTheScreen) {
    form->show();
    const QRect screen = form->screen()->availableGeometry();
    for (int length : {10, 6000}) {
        vcl::TMessageBox box({vcl::BoxKind::Message, QString(length, QChar('x')), true},
                             form.get());
        box.show();
        EXPECT_EQ(box.parentWidget(), form.get());
        EXPECT_LE(box.frameGeometry().width(), screen.width()) << length;
        EXPECT_LE(box.frameGeometry().height(), screen.height()) << length;
        EXPECT_LE((box.geometry().center() - form->geometry().center()).manhattanLength(), 2)
            << length;
        auto* buttons = box.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        EXPECT_TRUE(buttons->isVisible());
        EXPECT_EQ(buttons->buttons().size(), 2); // ОК and Стоп
        if (length > vcl::TMessageBox::kShortText) {
            auto* field = box.findChild<QPlainTextEdit*>();
            ASSERT_NE(field, nullptr) << "a long text scrolls";
            EXPECT_TRUE(field->isReadOnly());
            EXPECT_EQ(field->toPlainText().size(), length);
        } else {
            auto* label = box.findChild<QLabel*>();
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
        }
        box.hide();
    }
}
