// The zoom on the editor, the panels and the line under the editor alike, and "Крупно для
// показа", which makes them and the boxes large for a projector; the theme's colours over the
// whole window likewise.
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include "WindowSupport.h"

using namespace window_support;

namespace {

class ZoomTest : public ShownWindowTest {
protected:
    // The sizes in points of the editor, the output panel, the variables (a cell and the
    // table), and the line under the editor.
    std::vector<int> Sizes() const {
        const QModelIndex cell = form->Variables.model()->index(0, 0);
        const QFont cellFont = cell.data(Qt::FontRole).isValid()
                                   ? cell.data(Qt::FontRole).value<QFont>()
                                   : form->Variables.font();
        return {form->Memo1.font().pointSize(), form->Output.View().font().pointSize(),
                cell.isValid() ? cellFont.pointSize() : -1, form->Variables.font().pointSize(),
                form->lblStatus.font().pointSize()};
    }
    int FormSize() const { return form->FormFont().pointSize(); }
    // The size of a window the form opens: its own font's, zoomed.
    static int Opened(const QWidget& window) { return window.font().pointSize(); }
    static int Own(const QWidget& window) { return QApplication::font(&window).pointSize(); }
    int EditorSize() const { return form->EditorFont().pointSize(); }
    // The panels at the form's size with `steps`, the editor at its own.
    std::vector<int> Zoomed(int steps) const {
        const int panels = FormSize() + steps;
        return {EditorSize() + steps, panels, panels, panels, panels};
    }
    // A run that leaves a line in the output and a variable in its panel.
    void RunSomething() {
        form->MainMenu1.actPanelOnly.trigger();
        form->MainMenu1.actVariables.trigger();
        Type("СООБЩИТЬ 'привет'\nx = 1");
        RunAndWait();
        form->Output.Flush();
        ASSERT_EQ(form->Variables.RowCount(), 2);
    }
    // The line under the editor as high as its font, between the editor (and the variables)
    // and the buttons, all inside the window.
    void ExpectWhole(const std::string& where) const {
        auto place = [this](const QWidget& control) {
            return QRect(control.mapTo(&form->Client(), QPoint(0, 0)), control.size());
        };
        const QRect status = place(form->lblStatus), client = form->Client().rect();
        EXPECT_GE(status.height(), form->lblStatus.fontMetrics().height()) << where;
        EXPECT_LE(status.bottom(), place(form->btnRun).top()) << where;
        EXPECT_GE(status.top(), place(form->Output).bottom()) << where;
        EXPECT_GE(status.top(), place(form->Variables).bottom()) << where;
        for (const QWidget* control : std::initializer_list<const QWidget*>{
                 &form->lblStatus, &form->btnRun, &form->Variables, &form->Memo1})
            EXPECT_TRUE(client.contains(place(*control)))
                << where << ": " << control->accessibleName().toStdString();
    }
};

TEST_F(ZoomTest, TheZoomReachesEveryPanelAndTheLineUnderTheEditorGrows) {
    RunSomething();
    EXPECT_EQ(Sizes(), Zoomed(0));
    const int rowHeight = form->Variables.rowHeight(0);
    for (int i = 0; i < 3; ++i)
        form->MainMenu1.actZoomIn.trigger();
    EXPECT_EQ(Sizes(), Zoomed(3));
    EXPECT_GT(form->Variables.rowHeight(0), rowHeight) << "the rows follow the font";
    const QModelIndex changed = form->Variables.model()->index(1, 0);
    ASSERT_TRUE(form->Variables.Changed(1));
    EXPECT_TRUE(changed.data(Qt::FontRole).value<QFont>().bold()) << "a changed value stays bold";
    EXPECT_EQ(changed.data(Qt::FontRole).value<QFont>().pointSize(),
              form->Variables.font().pointSize());
    form->MainMenu1.actZoomOut.trigger();
    EXPECT_EQ(Sizes(), Zoomed(2));
    form->MainMenu1.actZoomReset.trigger();
    EXPECT_EQ(Sizes(), Zoomed(0));
    EXPECT_EQ(form->Variables.rowHeight(0), rowHeight);
    const int width = form->Variables.width();
    form->Memo1.Zoom(8);
    EXPECT_GT(form->Variables.width(), width) << "wider for its larger text";
    EXPECT_GE(form->Memo1.width() + 20, form->Variables.width()) << "the editor keeps its half";

    form->lblStatus.setText(QStringLiteral("Строка 2: значение под курсором"));
    for (int steps : {0, 8, 20, app::CodeEditor::kLargestZoom}) {
        form->Memo1.Zoom(steps);
        for (QSize size : {TForm1::kDesignClient, QSize(100, 100)}) { // as small as it goes
            form->resize(size);
            QCoreApplication::processEvents();
            ExpectWhole("zoom " + std::to_string(steps) + " at " +
                        std::to_string(form->Client().height()));
        }
    }
    form->Memo1.Zoom(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->lblStatus.height(), 15) << "as designed at the form's size";
}

TEST_F(ZoomTest, PresentingMakesEverythingLargeThenGivesBackTheZoomAndIsRemembered) {
    RunSomething();
    form->MainMenu1.actZoomIn.trigger();
    form->MainMenu1.actPresentation.trigger();
    ASSERT_TRUE(form->MainMenu1.actPresentation.isChecked());
    const int steps = EditorSize(); // the editor twice its size
    EXPECT_EQ(form->Memo1.font().pointSize(), 2 * EditorSize());
    EXPECT_EQ(Sizes(), Zoomed(steps));
    EXPECT_EQ(Opened(form->MainMenu1.menuFile), Own(form->MainMenu1.menuFile) + steps);
    form->MainMenu1.actZoomIn.trigger(); // fine-tuned while on show
    EXPECT_EQ(Sizes(), Zoomed(steps + 1));
    ASSERT_TRUE(form->close());

    form = std::make_unique<TForm1>();
    form->show();
    EXPECT_TRUE(form->MainMenu1.actPresentation.isChecked());
    EXPECT_EQ(form->Memo1.ZoomSteps(), steps + 1);
    EXPECT_EQ(form->lblStatus.font().pointSize(), FormSize() + steps + 1);
    EXPECT_EQ(Opened(form->MainMenu1.menuFile), Own(form->MainMenu1.menuFile) + steps + 1);
    form->MainMenu1.actPresentation.trigger();
    EXPECT_FALSE(form->MainMenu1.actPresentation.isChecked());
    EXPECT_EQ(form->Memo1.ZoomSteps(), 1) << "the zoom before it";
    EXPECT_EQ(form->lblStatus.font().pointSize(), FormSize() + 1);
    EXPECT_EQ(Opened(form->MainMenu1.menuFile), Own(form->MainMenu1.menuFile) + 1);
    ASSERT_TRUE(form->close());

    form = std::make_unique<TForm1>();
    form->show();
    EXPECT_FALSE(form->MainMenu1.actPresentation.isChecked());
    EXPECT_EQ(form->Memo1.ZoomSteps(), 1);
    // "Обычный размер" ends the show as well.
    form->MainMenu1.actPresentation.trigger();
    form->MainMenu1.actZoomReset.trigger();
    EXPECT_FALSE(form->MainMenu1.actPresentation.isChecked());
    EXPECT_EQ(form->Memo1.ZoomSteps(), 0);
    EXPECT_EQ(Opened(form->MainMenu1.menuFile), Own(form->MainMenu1.menuFile));
}

// Values of the wrong type or out of range: no show, and the zoom of a first start.
TEST_F(ZoomTest, DamagedSettingsGiveTheNormalSize) {
    for (const auto& [presenting, before] :
         {std::pair<QVariant, QVariant>{"крупно", "x"}, {QStringList{"a"}, 1000}, {true, -1000}}) {
        QSettings().setValue("view/presentation", presenting);
        QSettings().setValue("view/zoomBeforePresentation", before);
        form = std::make_unique<TForm1>();
        EXPECT_EQ(form->MainMenu1.actPresentation.isChecked(), presenting == QVariant(true));
        EXPECT_EQ(form->Memo1.ZoomSteps(), 0);
        if (form->MainMenu1.actPresentation.isChecked()) form->MainMenu1.actPresentation.trigger();
        EXPECT_EQ(form->Memo1.ZoomSteps(), 0) << "back to the zoom of a first start";
        EXPECT_EQ(form->font().pointSize(), FormSize());
    }
}

// The real boxes a run shows, a message's, a fault's and the result's: their text and buttons large
// while the window is on show, their own size otherwise.
TEST_F(ZoomTest, ABoxsTextIsLargeWhilePresenting) {
    struct Shown {
        int text, button;
    };
    std::vector<Shown> shown;
    vcl::SetBoxPresenter([&](const vcl::BoxRequest& request) {
        vcl::TMessageBox box(request, form.get());
        box.ensurePolished(); // as it shows: the window's look
        const QLabel* label = nullptr;
        for (const QLabel* each : box.findChildren<QLabel*>())
            if (each->text() == request.text) label = each;
        EXPECT_NE(label, nullptr) << request.text.toStdString();
        shown.push_back({label ? label->font().pointSize() : -1,
                         box.findChild<QPushButton*>()->font().pointSize()});
        return vcl::BoxAnswer::Ok;
    });
    const struct {
        bool presenting;
        const char* program;
    } rows[] = {
        {false, "СООБЩИТЬ 'привет'"},
        {true, "СООБЩИТЬ 'привет'"},
        {true, "x = 1 / 0"},
        {false, "x = 1 / 0"},
    };
    const int normal = QFont().pointSize(), large = normal + EditorSize();
    for (const auto& row : rows) {
        if (row.presenting != form->MainMenu1.actPresentation.isChecked())
            form->MainMenu1.actPresentation.trigger();
        shown.clear();
        Type(row.program);
        RunAndWait();
        ASSERT_FALSE(shown.empty()) << row.program;
        const int expected = row.presenting ? large : normal;
        for (const Shown& box : shown) { // the message or the fault, and the result
            EXPECT_EQ(box.text, expected) << row.program << " " << row.presenting;
            EXPECT_EQ(box.button, expected) << row.program << " " << row.presenting;
        }
    }
    EXPECT_GE(large, 2 * FormSize());
}

// At twice the size on a 1366×768 screen, with the variables, the timeline, the help and a
// variable's history open: every part of the window and every window it opens is large, and
// every column whole.
TEST_F(ZoomTest, PresentingReachesTheWholeWindowAndEveryColumnStaysWhole) {
    RunSomething();
    form->resize(QSize(1366, 768 - 60)); // the screen less a panel and the title
    form->MainMenu1.actPresentation.trigger();
    form->MainMenu1.actHelp.trigger();
    ASSERT_TRUE(form->History.Open(*form->Variables.RowAt(1)));
    QDialog& history = *form->History.Dialog();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->TimelineBar.isVisible());
    ASSERT_TRUE(form->HelpDock.isVisible());
    const int large = 2 * FormSize();
    const struct {
        const char* part;
        const QWidget* control;
    } parts[] = {
        {"menu bar", form->menuBar()},
        {"button", &form->btnRun},
        {"step button", &form->btnStep},
        {"variables' header", form->Variables.horizontalHeader()},
        {"output", &form->Output},
        {"timeline's label", &form->TimelineBar.Label()},
        {"help's contents", &form->Help.Contents()},
        {"help's text", &form->Help.Browser()},
        {"help's title", &form->HelpDock},
        {"line under the editor", &form->lblStatus},
    };
    for (const auto& part : parts)
        EXPECT_EQ(part.control->font().pointSize(), large) << part.part;
    for (const QWidget* opened : std::initializer_list<const QWidget*>{
             &form->MainMenu1.menuFile, &form->MainMenu1.menuStep, &history})
        EXPECT_EQ(Opened(*opened), Own(*opened) + EditorSize())
            << opened->metaObject()->className();
    auto* table = static_cast<QTableView*>(&form->History.Dialog()->Table());
    EXPECT_EQ(table->horizontalHeader()->font().pointSize(), Own(history) + EditorSize());
    // The buttons hold their text.
    for (const QWidget* button :
         std::initializer_list<const QWidget*>{&form->btnRun, &form->btnStep})
        EXPECT_GE(button->width(), button->sizeHint().width());

    ExpectWhole("twice the size at 1366×768");
    const QHeaderView* header = form->Variables.horizontalHeader();
    int columns = 0;
    for (int column = 0; column < header->count(); ++column) {
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column;
        columns += header->sectionSize(column);
    }
    EXPECT_LE(columns, form->Variables.viewport()->width()) << "the kind's column whole";
    const QHeaderView* steps = table->horizontalHeader();
    for (int column = 0; column < steps->count(); ++column)
        EXPECT_GE(steps->sectionSize(column), steps->sectionSizeHint(column)) << column;
    const int letter = form->Memo1.fontMetrics().horizontalAdvance(u'м');
    EXPECT_GE(form->Memo1.viewport()->width(), 30 * letter) << "a line of the program";
    EXPECT_GE(form->Help.Browser().viewport()->width(),
              20 * form->Help.Browser().fontMetrics().horizontalAdvance(u'м'));
}

// Zoomed far past what fits, the text squeezes the help beside it to a sliver; zoomed back, the
// help and the variables have their room again.
TEST_F(ZoomTest, ZoomedFarInAndBackTheHelpAndTheVariablesHaveTheirRoomAgain) {
    RunSomething();
    form->resize(QSize(1366, 768 - 60));
    form->MainMenu1.actHelp.trigger();
    QCoreApplication::processEvents();
    const int variables = form->Variables.width(), help = form->HelpDock.width();
    ASSERT_GE(help, form->width() / 4);
    for (int step = 0; step < app::CodeEditor::kLargestZoom; ++step)
        form->MainMenu1.actZoomIn.trigger();
    ASSERT_TRUE(Until([&] { return form->HelpDock.width() < help; })) << "squeezed";
    form->MainMenu1.actZoomReset.trigger();
    // About the width they had (a few pixels' rounding aside).
    auto near = [](int width, int was) { return std::abs(width - was) <= was / 20; };
    EXPECT_TRUE(Until([&] { return near(form->HelpDock.width(), help); }))
        << form->HelpDock.width() << " of " << help;
    EXPECT_TRUE(near(form->Variables.width(), variables))
        << form->Variables.width() << " of " << variables;
}

// The dark theme under a light system's palette: every part of the window and every window it
// opens dark, under Fusion, each text readable on its background; the light theme gives the
// system's colours back, and under a dark system's palette brings its own.
TEST_F(ZoomTest, TheThemeColoursTheWholeWindow) {
    ASSERT_FALSE(app::IsDarkPalette(QApplication::palette())) << "the tests' palette is light";
    RunSomething();
    form->MainMenu1.actThemeDark.trigger();
    ASSERT_TRUE(form->OwnPalette().has_value());
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
    form->MainMenu1.actHelp.trigger();
    ASSERT_TRUE(form->History.Open(*form->Variables.RowAt(1)));
    vcl::BoxRequest message;
    message.text = QStringLiteral("Сообщение");
    vcl::TMessageBox box(message, form.get());
    for (QWidget* opened : std::initializer_list<QWidget*>{&form->MainMenu1.menuFile, &box})
        opened->ensurePolished(); // as they show
    QCoreApplication::processEvents();
    const struct {
        const char* part;
        const QWidget* control;
    } parts[] = {
        {"menu bar", form->menuBar()},
        {"button", &form->btnRun},
        {"step button", &form->btnStep},
        {"scroll bar", form->Memo1.verticalScrollBar()},
        {"variables' header", form->Variables.horizontalHeader()},
        {"timeline's label", &form->TimelineBar.Label()},
        {"line under the editor", &form->lblStatus},
        {"help's title", &form->HelpDock},
        {"help's contents", &form->Help.Contents()},
        {"menu", &form->MainMenu1.menuFile},
        {"box", &box},
        {"history", form->History.Dialog()},
        {"history's header", form->History.Dialog()->Table().horizontalHeader()},
    };
    for (const auto& part : parts) {
        const QPalette& colours = part.control->palette();
        const QColor text = colours.color(part.control->foregroundRole()),
                     back = colours.color(part.control->backgroundRole());
        EXPECT_LT(back.lightnessF(), 0.3) << part.part << ": " << back.name().toStdString();
        EXPECT_GE(app::ContrastRatio(text, back), 4.5) << part.part;
        EXPECT_GE(app::ContrastRatio(colours.color(QPalette::ButtonText),
                                     colours.color(QPalette::Button)),
                  4.5)
            << part.part << ": its buttons";
    }

    form->MainMenu1.actThemeLight.trigger();
    EXPECT_FALSE(form->OwnPalette().has_value()) << "the system's own light colours";
    EXPECT_EQ(form->MainMenu1.menuFile.palette().color(QPalette::Window),
              QApplication::palette(&form->MainMenu1.menuFile).color(QPalette::Window));
    EXPECT_EQ(form->menuBar()->palette().color(QPalette::WindowText),
              QApplication::palette().color(QPalette::WindowText));

    const QPalette light = QApplication::palette();
    QApplication::setPalette(app::WindowPalette(app::DarkTheme())); // the system turns dark
    ASSERT_TRUE(form->OwnPalette().has_value()) << "the light theme's own colours";
    EXPECT_GT(form->menuBar()->palette().color(QPalette::Window).lightnessF(), 0.8);
    form->MainMenu1.actThemeDark.trigger();
    EXPECT_FALSE(form->OwnPalette().has_value()) << "the system's own dark colours";
    QApplication::setPalette(light);
    EXPECT_TRUE(form->OwnPalette().has_value());
    form->MainMenu1.actThemeSystem.trigger();
    EXPECT_FALSE(form->OwnPalette().has_value());
}

} // namespace
