// The timeline under the editor: a recorded run's steps as a slider, with "шаг 1 234 из
// 98 765" beside it, and the buttons that go back and forth. A drag shows each step it passes
// as soon as the window is free to show it (the steps between two shows are skipped), and the
// keys of the slider move a step, or a page of steps, at a time.
#pragma once

#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/look/ElidedLabel.h"

namespace app {

class RunController;

// "шаг 1 234 из 98 765"; the place after the last step of an ended run, "конец: 98 765 шагов".
QString StepOfText(uint64_t step, uint64_t count);
QString EndText(uint64_t count);

class Timeline : public QWidget {
public:
    explicit Timeline(QWidget* parent = nullptr);

    // What a button's picture shows: a bar and a triangle to the start, a triangle back, a
    // triangle and a bar to the end. Drawn in the palette's button text, so that they show on
    // a light and on a dark palette alike.
    enum class Picture { ToStart, Back, ToEnd };
    using Button = std::pair<QAction*, Picture>;
    // Buttons for `before` left of the slider, for `after` right of it: each does its action,
    // is enabled with it, and has its name as its tip.
    void SetActions(const std::vector<Button>& before, const std::vector<Button>& after);
    // The run's places 1..count, and the one shown (neither tells StepChosen). The places
    // are its steps, and when it has `ended`, its end after them.
    void SetSteps(uint64_t count, bool ended = false);
    void ShowStep(uint64_t step);
    // A note on what cannot be reached step by step (an early stretch reached only in leaps,
    // say): a mark after the step's text, the note itself its tooltip; "" for none.
    void SetNote(const QString& note);
    QString Note() const { return note_; }
    uint64_t Count() const { return count_; }
    uint64_t Step() const { return step_; }
    QSlider& Slider() { return slider_; }
    QString Text() const { return label_.text(); } // whole, however it is drawn
    const ElidedLabel& Label() const { return label_; }

    // The user chose a step on the slider.
    std::function<void(uint64_t step)> StepChosen;
    // The bar goes through `run`'s recording: it shows once the recording is lent, is enabled
    // while it is, follows the step shown and hides when the recording is dropped; a step
    // chosen on it is shown.
    void Follow(RunController& run);

protected:
    void changeEvent(QEvent* event) override;

private:
    void DrawPictures();
    uint64_t StepOfValue(int value) const;
    int ValueOfStep(uint64_t step) const;
    void ShowText();
    void Moved(int value);
    void Choose();

    QSlider slider_;
    ElidedLabel label_;
    std::vector<std::pair<QToolButton*, Picture>> buttons_; // children of the bar
    QTimer choose_; // the latest step moved to, once the window is free
    uint64_t count_ = 0, step_ = 0, chosen_ = 0;
    bool ended_ = false;
    QString note_;
};

} // namespace app
