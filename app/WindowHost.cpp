#include "app/WindowHost.h"

#include <QTimer>

#include "app/Main.h"
#include "app/QtText.h"

namespace app {

void WindowHost::Message(const rtl::AnsiString& text) {
    OnWindow([form = &form_, host = this, text] { return form->ShowRunMessage(*host, text); });
}

void WindowHost::Fault(const ruscript::RunFault& fault) {
    OnWindow([form = &form_, fault] { return form->ShowRunFault(fault); });
}

void WindowHost::Ended() {
    QMetaObject::invokeMethod(
        &form_, [form = &form_] { vcl::Application->Guarded([form] { form->FinishRun(); }); },
        Qt::QueuedConnection);
}

ruscript::StepCommand WindowHost::Pause(const ruscript::PausePoint& point) {
    PauseView view{point.What, point.Start, point.End, point.Line, {}, RowsOf(*point.Vars)};
    if (point.Value) { // a string in quotes, so that its blanks, or its emptiness, show
        view.value = ToQt(rtl::VarToStr(*point.Value));
        if (point.Value->IsString()) view.value = u'\'' + view.value + u'\'';
    }
    std::unique_lock lock(link_->mutex);
    if (link_->released) return ruscript::StepCommand::Stop;
    link_->command.reset();
    QMetaObject::invokeMethod(
        &form_,
        [form = &form_, link = link_, view] {
            std::lock_guard held(link->mutex);
            if (!link->released) form->ShowPause(view);
        },
        Qt::QueuedConnection);
    link_->answered.wait(lock, [&] { return link_->command || link_->released; });
    return link_->released ? ruscript::StepCommand::Stop : *link_->command;
}

void WindowHost::Go(ruscript::StepCommand command) {
    std::lock_guard lock(link_->mutex);
    link_->command = command;
    link_->answered.notify_all();
}

void WindowHost::Release() {
    std::lock_guard lock(link_->mutex);
    link_->released = true;
    link_->answered.notify_all();
}

// Tries `show` on the window's thread, again a little later while it cannot show yet. What a
// try needs is copied into it and the link is shared, so a try still queued when the run has
// gone touches nothing of the run's.
void WindowHost::Try(QObject* form, std::shared_ptr<Link> link, std::shared_ptr<bool> done,
                     Show show, int delayMs) {
    QTimer::singleShot(delayMs, form, [form, link, done, show] {
        {
            std::lock_guard lock(link->mutex);
            if (link->released) return;
        }
        if (!show()) return Try(form, link, done, show, 50);
        std::lock_guard lock(link->mutex);
        *done = true;
        link->answered.notify_all();
    });
}

void WindowHost::OnWindow(Show show) {
    auto done = std::make_shared<bool>(false);
    Try(&form_, link_, done, std::move(show), 0);
    std::unique_lock lock(link_->mutex);
    link_->answered.wait(lock, [&] { return *done || link_->released; });
}

} // namespace app
