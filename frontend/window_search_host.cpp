#include "frontend/window_search_host.h"

#include "core/search/messages.h"

namespace zek {

void WindowSearchHost::RunStarted() {
  EnableInputs(0);
  SetSearchCaption(kStopCaption);
}

void WindowSearchHost::ShowProgress(const Progress& progress) {
  const ProgressText text(progress);
  SetStatusText(text);
  Repaint();
}

void WindowSearchHost::RunEnded(const RunSummary& summary) {
  EnableInputs(1);
  SetSearchCaption(kSearchCaption);
  ShowIdleText();
  ShowRunSummary(summary);
}

}  // namespace zek
