/*
 * Turns a run's events into window calls and, when given a clock, thins out the progress steps. A
 * step that comes too soon waits in held_, where a later one of the same file replaces it. Another
 * file's step or the run's end sends it on.
 */
#include "frontend/window_search_host.h"

#include <utility>

#include "core/search/messages.h"

namespace zek {

WindowSearchHost::WindowSearchHost(Clock::duration interval, std::function<Clock::time_point()> now)
    : interval_(interval), now_(std::move(now)) {}

void WindowSearchHost::RunStarted() {
  last_forwarded_.reset();
  held_.reset();
  EnableInputs(0);
  SetSearchCaption(kStopCaption);
}

void WindowSearchHost::ShowProgress(const Progress& progress) {
  if (!now_) {
    const ProgressText text(progress);
    Forward(text);
    return;
  }
  // This restarts the interval, so the new file's first step is usually held in turn.
  if (held_ && held_->file != progress.file) ForwardHeldStep();
  const Clock::time_point now = now_();
  if (progress.percent >= 100 || !last_forwarded_ || now - *last_forwarded_ >= interval_) {
    held_.reset();
    last_forwarded_ = now;
    Forward(ProgressText(progress));
  } else {
    held_ = progress;
  }
}

void WindowSearchHost::Forward(const ProgressText& text) {
  SetStatusText(text);
  Repaint();
}

void WindowSearchHost::ForwardHeldStep() {
  last_forwarded_ = now_();
  Forward(ProgressText(*held_));
  held_.reset();
}

void WindowSearchHost::RunEnded(const RunSummary& summary) {
  // Must precede ShowIdleText, or the held step would overwrite the idle text.
  if (held_) ForwardHeldStep();
  EnableInputs(1);
  SetSearchCaption(kSearchCaption);
  ShowIdleText();
  ShowRunSummary(summary);
}

}  // namespace zek
