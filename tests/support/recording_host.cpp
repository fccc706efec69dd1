/*
 * Formats match details and filters the recorded lines by their first word, keeping call order.
 */
#include "tests/support/recording_host.h"

namespace zek::testing {

std::vector<std::string> RecordingHost::Results() const {
  std::vector<std::string> out;
  for (const std::string& c : calls) {
    // Searching backwards from position 0 tests the prefix alone.
    if (c.rfind("result ", 0) == 0) out.push_back(c);
  }
  return out;
}

std::string RecordingHost::FoundText(FoundBy found) {
  static const char* const kPlaces[] = {" head", " reading", " body", " link"};
  // The place's numeric value is the index, so this order must follow the enum's.
  std::string text = kPlaces[static_cast<int>(found.place)];
  if (found.form >= 0) text += " form " + std::to_string(found.form);
  return text;
}

std::vector<std::string> RecordingHost::Statuses() const {
  std::vector<std::string> out;
  for (const std::string& c : calls) {
    if (c.rfind("status ", 0) == 0) out.push_back(c);
  }
  return out;
}

}  // namespace zek::testing
