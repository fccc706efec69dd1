# The fuzz targets, one source each (fuzz/<name>_fuzzer.cpp) and one seed
# corpus each (fuzz/corpus/<name>/). Included by fuzz/ (libFuzzer builds) and
# by tests/reliability/ (every build replays the corpora as tests).
set(ZEK_FUZZ_TARGETS
  line_reader
  fold_text
  find_text
  scan
  search_run
  settings_file
  viewer_entry
)
