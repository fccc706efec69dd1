// Google Benchmark's main, with the dictionary file named in the context.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_data.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::AddCustomContext("dictionary",
                              zek::bench::DictionarySource() + " (" +
                                  std::to_string(zek::bench::DictionaryBytes().size()) + " bytes)");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
