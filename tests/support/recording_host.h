// RecordingHost: a window program's host (WindowSearchHost) that records every
// call the window would see as one line of text, so a test can compare a
// whole run, order included, with what it expects.
#ifndef ZEK_TESTS_SUPPORT_RECORDING_HOST_H_
#define ZEK_TESTS_SUPPORT_RECORDING_HOST_H_

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "frontend/window_search_host.h"

namespace zek::testing {

class RecordingHost : public WindowSearchHost {
 public:
  using WindowSearchHost::WindowSearchHost;

  void EnableInputs(int value) override { Record("enable " + std::to_string(value)); }
  void SetSearchCaption(const char* caption) override { Record(std::string("caption ") + caption); }
  void ShowNoDictionaryMessage() override { Record("message"); }
  void SetStatusText(const ProgressText& text) override {
    Record("status " + std::string(text.text()));
  }
  void Repaint() override { Record("repaint"); }
  void AddResult(std::string_view headword, std::uint32_t row, std::uint32_t offset,
                 FoundBy found) override {
    std::string call = "result " + std::string(headword) + " " + std::to_string(row) + " " +
                       std::to_string(offset);
    if (record_found) call += FoundText(found);
    Record(std::move(call));
  }
  void ShowIdleText() override { Record("idle"); }

  // " head", " reading", " body" or " link", then " form N" for a result
  // found through SearchJob::forms[N].
  static std::string FoundText(FoundBy found);

  // Each result line also says how it matched (FoundText).
  bool record_found = false;
  // Called after every recorded call, e.g. to request a stop at a given point.
  std::function<void(const std::string&)> on_call;
  std::vector<std::string> calls;

  // Only the "result ..." lines.
  std::vector<std::string> Results() const;
  // Only the "status ..." lines.
  std::vector<std::string> Statuses() const;

 private:
  void Record(std::string line) {
    calls.push_back(line);
    if (on_call) on_call(calls.back());
  }
};

}  // namespace zek::testing

#endif  // ZEK_TESTS_SUPPORT_RECORDING_HOST_H_
