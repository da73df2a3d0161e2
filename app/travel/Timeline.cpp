/*
 * Maps a run's steps, 64-bit and counted from 1, onto a slider of ints, with a text and buttons
 * beside it. Control goes two ways. The run's signals set the count and the step shown, with the
 * slider's own signals blocked; a move of the slider goes through Moved, a timer and Choose to
 * StepChosen. The blocking keeps the first way from setting off the second. The count must be set
 * before the step, which is clamped to it.
 */
#include "app/travel/Timeline.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <limits>

#include "app/look/RunTexts.h"
#include "app/run/RunController.h"

namespace app {
namespace {

// The slider counts in ints: a longer run is spread over this many of its places.
constexpr int kMostPlaces = std::numeric_limits<int>::max() - 1;

} // namespace

QString StepOfText(uint64_t step, uint64_t count) {
    return QStringLiteral("шаг %1 из %2").arg(Grouped(step), Grouped(count));
}

QString EndText(uint64_t count) {
    return QStringLiteral("конец: ") + StepsText(count);
}

Timeline::Timeline(QWidget* parent) : QWidget(parent), slider_(Qt::Horizontal, this), label_(this) {
    auto* layout = new QHBoxLayout(this); // owned by the bar
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(4);
    layout->addWidget(&slider_, 1);
    layout->addWidget(&label_);
    slider_.setMinimum(1);
    slider_.setMinimumWidth(60);
    slider_.setTracking(true);
    slider_.setFocusPolicy(Qt::StrongFocus);
    slider_.setAccessibleName(QStringLiteral("Шкала шагов"));
    slider_.setAccessibleDescription(
        QStringLiteral("Шаг выполнения, который показан; перетаскивание переходит к любому шагу"));
    slider_.setToolTip(QStringLiteral("Перетащите, чтобы перейти к любому шагу выполнения"));
    label_.setAccessibleName(QStringLiteral("Номер шага"));
    label_.setAccessibleDescription(QStringLiteral("Какой шаг показан и сколько их всего"));
    setAccessibleName(QStringLiteral("Шкала выполнения"));
    setAccessibleDescription(QStringLiteral("Шаги записанного выполнения: назад и вперёд"));
    // With no interval the timer fires once the events already waiting are handled, so a burst of
    // slider moves ends in one chosen step.
    choose_.setSingleShot(true);
    choose_.setInterval(0);
    connect(&slider_, &QSlider::valueChanged, this, &Timeline::Moved);
    connect(&choose_, &QTimer::timeout, this, &Timeline::Choose);
    SetSteps(0);
}

// The run is held by reference in StepChosen and in a connection, so it must outlive their use.
void Timeline::Follow(RunController& run) {
    using Run = RunController;
    StepChosen = [&run](uint64_t step) { run.ShowStep(step); };
    setEnabled(run.Recorded() != nullptr);
    connect(&run, &Run::Lent, this, [this, &run](const ruscript::Recording& recording) {
        // The count goes first: ShowStep clamps to it, and an old, smaller count would cut the
        // step short.
        SetSteps(recording.StepCount(), recording.Ended());
        ShowStep(run.ShownPlace() ? run.ShownPlace()->Step : recording.StepCount());
        SetNote(run.RecordingNote());
        show();
        setEnabled(true);
    });
    // The bar stays in sight with its last step, but cannot be used until a recording is lent
    // again.
    connect(&run, &Run::TakenBack, this, [this] { setEnabled(false); });
    connect(&run, &Run::StepShown, this, [this](const StepShownView& shown) {
        SetSteps(shown.steps, shown.ended);
        ShowStep(shown.place.Step);
    });
    connect(&run, &Run::RecordingDropped, this, [this] {
        hide();
        SetSteps(0);
    });
}

void Timeline::SetActions(const std::vector<Button>& before, const std::vector<Button>& after) {
    // The cast holds because the constructor gave the bar this very layout.
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    auto add = [this, layout](const Button& button, int at) {
        QAction* action = button.first;
        auto* tool = new QToolButton(this); // owned by the bar
        tool->setAutoRaise(true);
        tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
        auto follow = [tool, action] {
            tool->setEnabled(action->isEnabled());
            tool->setToolTip(action->toolTip());
            tool->setAccessibleName(action->iconText()); // without the menu's "&"
            tool->setAccessibleDescription(action->toolTip());
        };
        follow();
        // The button is the connection's context, so the connection ends with it and never reaches
        // a deleted button.
        connect(action, &QAction::changed, tool, follow);
        connect(tool, &QToolButton::clicked, action, &QAction::trigger);
        layout->insertWidget(at, tool);
        buttons_.emplace_back(tool, button.second);
    };
    // The buttons before go in at 0, 1 and so on, pushing the slider and label right; those after
    // are appended. With two before and one after, the slider is at 2, the label at 3 and the last
    // button at 4.
    int at = 0;
    for (const Button& button : before)
        add(button, at++);
    for (const Button& button : after)
        add(button, layout->count());
    DrawPictures();
}

// The pictures take their colours from the palette and their size from the style, so they are
// drawn anew when either changes.
void Timeline::DrawPictures() {
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    for (const auto& [tool, picture] : buttons_) {
        QIcon icon;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled}) {
            const qreal ratio = devicePixelRatioF();
            // The pixmap has the screen's real pixels while the painter works in logical ones:
            // size 16 at ratio 2 gives 32 pixels a side, still drawn from 0 to 16.
            QPixmap pixmap(QSize(size, size) * ratio);
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(palette().color(group, QPalette::ButtonText));
            // At size 16 the bar of ToStart runs from 3.2 to 5.76 and its triangle's tip is at
            // 6.08, which leaves a narrow gap; ToEnd mirrors it.
            const qreal s = size, bar = s * 0.16, top = s * 0.2, bottom = s * 0.8;
            const qreal middle = s / 2;
            switch (picture) {
            case Picture::ToStart:
                painter.drawRect(QRectF(s * 0.2, top, bar, bottom - top));
                painter.drawPolygon(
                    QPolygonF({{s * 0.8, top}, {s * 0.8, bottom}, {s * 0.38, middle}}));
                break;
            case Picture::Back:
                painter.drawPolygon(
                    QPolygonF({{s * 0.72, top}, {s * 0.72, bottom}, {s * 0.28, middle}}));
                break;
            case Picture::ToEnd:
                painter.drawRect(QRectF(s * 0.8 - bar, top, bar, bottom - top));
                painter.drawPolygon(
                    QPolygonF({{s * 0.2, top}, {s * 0.2, bottom}, {s * 0.62, middle}}));
                break;
            }
            // The painter must let go of the pixmap before the icon takes it.
            painter.end();
            icon.addPixmap(pixmap, group == QPalette::Active ? QIcon::Normal : QIcon::Disabled);
        }
        tool->setIcon(icon);
    }
}

void Timeline::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        DrawPictures();
}

void Timeline::SetSteps(uint64_t count, bool ended) {
    count_ = count;
    // In an ended run the last place is the end, not a step. An empty run has no such place, and
    // ShowText relies on that when it takes 1 from the count.
    ended_ = ended && count > 0;
    // A smaller maximum can move the slider's value, which would otherwise reach Moved as if the
    // user had chosen a step.
    const QSignalBlocker quiet(slider_);
    // ValueOfStep reads count_, so that is set above. At least 1 keeps the range from being empty
    // when there are no steps.
    slider_.setMaximum(ValueOfStep(std::max<uint64_t>(count, 1)));
    const int places = slider_.maximum() - slider_.minimum() + 1;
    // A page is a twentieth of the range: 200 places give 10, and fewer than 20 still give 1.
    slider_.setPageStep(std::max(1, places / 20));
    slider_.setEnabled(count > 1);
    step_ = std::min(step_, count);
    ShowText();
}

void Timeline::ShowStep(uint64_t step) {
    step_ = std::min(step, count_);
    choose_.stop(); // a step shown from elsewhere wins over one still waiting
    // Unblocked, the slider would call Moved, which would replace step_ by a possibly rounded one
    // and choose it again.
    const QSignalBlocker quiet(slider_);
    slider_.setValue(ValueOfStep(std::max<uint64_t>(step_, 1)));
    ShowText();
}

void Timeline::SetNote(const QString& note) {
    note_ = note;
    ShowText();
}

void Timeline::ShowText() {
    // With count_ 10 and the run ended there are 9 steps: place 3 reads as step 3 of 9, and place
    // 10 as the end after 9 steps.
    const uint64_t steps = ended_ ? count_ - 1 : count_, at = std::max<uint64_t>(step_, 1);
    const QString step = count_ == 0              ? QString()
                         : ended_ && at == count_ ? EndText(steps)
                                                  : StepOfText(at, steps);
    label_.setText(step + (note_.isEmpty() || step.isEmpty() ? QString() : QStringLiteral(" ⚠")));
    label_.setToolTip(note_);
    slider_.setAccessibleDescription((count_ == 0
                                          ? QStringLiteral("Шаг выполнения, который показан")
                                          : QStringLiteral("Показан ") + step) +
                                     (note_.isEmpty() ? QString() : QStringLiteral(". ") + note_));
}

// A short run maps one to one. In a longer one the first and last places still give step 1 and
// count_, and those between skip steps.
uint64_t Timeline::StepOfValue(int value) const {
    if (count_ <= static_cast<uint64_t>(kMostPlaces)) return static_cast<uint64_t>(value);
    const auto share = static_cast<long double>(value - 1) / (kMostPlaces - 1);
    return 1 + static_cast<uint64_t>(share * static_cast<long double>(count_ - 1));
}

// Rounds down, so neighbouring steps of a long run can share a place and StepOfValue may give back
// an earlier step; step_ keeps the exact one. The division is reached only with a large count_, so
// never by zero.
int Timeline::ValueOfStep(uint64_t step) const {
    if (count_ <= static_cast<uint64_t>(kMostPlaces)) return static_cast<int>(step);
    const auto share = static_cast<long double>(step - 1) / static_cast<long double>(count_ - 1);
    return 1 + static_cast<int>(share * (kMostPlaces - 1));
}

// The text follows at once, the run later. Moves to 5, 6 and 9 before the timer fires only
// overwrite chosen_, and 9 alone is chosen.
void Timeline::Moved(int value) {
    chosen_ = StepOfValue(value);
    step_ = chosen_;
    ShowText();
    if (!choose_.isActive()) choose_.start();
}

void Timeline::Choose() {
    // Empty until Follow or another owner sets it.
    if (StepChosen) StepChosen(chosen_);
}

} // namespace app
