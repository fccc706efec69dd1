#include "platform/processors.h"

#include <windows.h>

#include <bit>
#include <cstdint>
#include <thread>

namespace zek {

int AvailableProcessors() {
  // The process's affinity mask, not the machine's count: a process started
  // with an affinity (start /affinity) may not use the others.
  DWORD_PTR process_mask = 0;
  DWORD_PTR system_mask = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) != 0) {
    const int n = std::popcount(static_cast<std::uintptr_t>(process_mask));
    if (n > 0) return n;
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

}  // namespace zek
