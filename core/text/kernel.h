// Which variant the hand-written byte kernels run: FindBytes and FindAnyOf
// (bytes.h), FindBreakOrZero and HoldsAnyByte (line_kernels.h), FoldSpan.
// Each asks ActiveKernel() and runs the best variant it has at or below that
// level, so a kernel without a variant of its own at a level takes the one
// below it. The program runs the best level this build holds and the
// processor runs, chosen once; tests and benchmarks force a level with
// ScopedKernel.
//
// No intrinsics here: only the sources that hold the variants include them,
// and line_kernels.h, which only the line walk and the scan include.
#ifndef ZEK_CORE_TEXT_KERNEL_H_
#define ZEK_CORE_TEXT_KERNEL_H_

// The variants this build can hold, by what the target compiles: 16-byte
// vectors where the compiler may use them everywhere, 32-byte ones on x86-64
// with the compilers that build one function for another target.
#if defined(__SSE2__)
#define ZEK_KERNEL_SSE2 1
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZEK_KERNEL_AVX2 1
#endif

namespace zek {

// In order: a processor that runs a level runs every level before it.
enum class Kernel : int { kScalar = 0, kSse2 = 1, kAvx2 = 2 };

inline constexpr Kernel kKernels[] = {Kernel::kScalar, Kernel::kSse2, Kernel::kAvx2};

const char* KernelName(Kernel kernel);

// Whether this build holds the level and this processor runs it.
bool KernelRuns(Kernel kernel);

namespace kernel_internal {
// The level in use: chosen before main (until then kScalar, which runs
// everywhere) and written after that only by ScopedKernel. A plain variable,
// not an atomic, so that a loop that asks on every line can keep it in a
// register.
extern Kernel active;
}  // namespace kernel_internal

// The level the kernels run now. Inline: the scan asks once per line.
inline Kernel ActiveKernel() { return kernel_internal::active; }

// Forces a level for its lifetime, then puts the previous one back. For
// tests and benchmarks; no scan may run in another thread meanwhile.
// REQUIRES: KernelRuns(kernel).
class ScopedKernel {
 public:
  explicit ScopedKernel(Kernel kernel);
  ~ScopedKernel();
  ScopedKernel(const ScopedKernel&) = delete;
  ScopedKernel& operator=(const ScopedKernel&) = delete;

  Kernel kernel() const { return kernel_; }

 private:
  Kernel kernel_;
  Kernel previous_;
};

}  // namespace zek

#endif  // ZEK_CORE_TEXT_KERNEL_H_
