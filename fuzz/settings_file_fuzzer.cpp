// The settings file: SettingsFileStore and SettingsLoad/SettingsSave over a
// fuzzed file.
//
// The input is the file's bytes. Loading it must not crash and must leave
// every text field terminated within its capacity; a read-only store must
// load the same and change nothing. Then eight values (chosen from the
// input's hash, texts with every kind of byte) are saved and loaded back:
// they must come back exactly, the values of other names in the file must
// stay as they were, and saving the same values again must not change the
// file. The file lives on /dev/shm, so the save's syncs cost nothing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/settings.h"
#include "core/settings/settings_store.h"
#include "fuzz/fuzz_support.h"
#include "platform/posix/settings_file.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    static const std::string top = base + "/zek-settings-fuzz-" + std::to_string(::getpid());
    std::string f = top + "/Qo./ZEK";
    std::filesystem::create_directories(f);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(top, ec);
    });
    return f;
  }();
  return folder;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <std::size_t N>
bool Terminated(const char (&field)[N]) {
  return strnlen(field, N) < N;
}

bool Valid(const zek::Settings& s) {
  return Terminated(s.DicDir) && Terminated(s.DicExt) && Terminated(s.FntFace);
}

// A text of up to N - 1 bytes without a zero byte: printable UTF-8, code page
// 932, quotes and backslashes, control bytes, or anything.
template <std::size_t N>
void RandomText(std::mt19937& rng, char (&field)[N]) {
  static const std::vector<std::string> kPieces = {"/home/u/DIC/",
                                                   "\\",
                                                   "\"",
                                                   "\\\"",
                                                   "日本語",
                                                   "\x8e\xab\x8f\x91",
                                                   "\r",
                                                   "\n",
                                                   "\t",
                                                   ";",
                                                   "=",
                                                   "[",
                                                   "]",
                                                   "hex:",
                                                   "dword:",
                                                   " ",
                                                   "\x7f",
                                                   "\xc3",
                                                   "\xed\xa0\x80",
                                                   "\xf4\x90\x80\x80"};
  std::string text;
  std::size_t want = rng() % N;
  while (text.size() < want) {
    if (rng() % 3 == 0) {
      text += static_cast<char>(1 + rng() % 255);
    } else {
      text += kPieces[rng() % kPieces.size()];
    }
  }
  zek::CopyBounded(field, N, text.substr(0, N - 1));
}

bool Same(const zek::Settings& a, const zek::Settings& b) {
  return a.Txt == b.Txt && a.Lnk == b.Lnk && a.Fzy == b.Fzy && a.MxL == b.MxL &&
         a.FntSize == b.FntSize && a.Yom == b.Yom && a.Dfl == b.Dfl && a.Clp == b.Clp &&
         a.Prv == b.Prv && std::strcmp(a.DicDir, b.DicDir) == 0 &&
         std::strcmp(a.DicExt, b.DicExt) == 0 && std::strcmp(a.FntFace, b.FntFace) == 0;
}

// Names of value lines in the file ("NAME"=...), as a reader would unescape
// them, other than our eight.
std::vector<std::string> OtherNames(std::string_view file) {
  static const char* kOurs[] = {"txt",    "lnk",    "fzy",     "mxl",
                                "dicdir", "dicext", "fntface", "fntsize"};
  std::vector<std::string> names;
  std::size_t pos = 0;
  while (pos < file.size()) {
    std::size_t end = file.find('\n', pos);
    std::string_view line = file.substr(pos, end == std::string_view::npos ? end : end - pos);
    pos = end == std::string_view::npos ? file.size() : end + 1;
    if (line.empty() || line[0] != '"') continue;
    std::string name;
    bool closed = false;
    for (std::size_t i = 1; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        name += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        name += line[i];
      }
    }
    if (!closed) continue;
    std::string lower;
    for (char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    bool ours = false;
    for (const char* o : kOurs) ours |= lower == o;
    if (!ours) names.push_back(name);
  }
  return names;
}

std::vector<std::optional<std::string>> QueryAll(const std::string& path,
                                                 const std::vector<std::string>& names) {
  zek::SettingsFileStore store(path, zek::SettingsFileStore::Mode::kReadOnly);
  std::vector<std::optional<std::string>> values;
  if (store.Open() == zek::StoreOpen::kFailed) return values;
  for (const std::string& n : names) values.push_back(store.QueryValue(n));
  (void)store.Close();
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string path = Folder() + "/settings.reg";
  std::filesystem::remove(path + ".bak");
  WriteFile(path, input);

  // A reader that never writes: loads, and leaves the file as it was.
  zek::Settings read_only;
  {
    zek::SettingsFileStore store(path, zek::SettingsFileStore::Mode::kReadOnly);
    int r = zek::SettingsLoad(read_only, store, "/home/u/DIC/");
    ZEK_FUZZ_CHECK(r == 0 || r == -1);
    ZEK_FUZZ_CHECK(Valid(read_only));
  }
  ZEK_FUZZ_CHECK(ReadFile(path) == input);

  zek::Settings loaded;
  {
    zek::SettingsFileStore store(path);
    int r = zek::SettingsLoad(loaded, store, "/home/u/DIC/");
    ZEK_FUZZ_CHECK(r == 0 || r == -1);
    ZEK_FUZZ_CHECK(Valid(loaded));
    ZEK_FUZZ_CHECK(Same(loaded, read_only));
  }
  ZEK_FUZZ_CHECK(ReadFile(path) == input);  // a load writes nothing

  const std::vector<std::string> others = OtherNames(input);
  const std::vector<std::optional<std::string>> others_before = QueryAll(path, others);

  std::mt19937 rng(static_cast<std::uint32_t>(std::hash<std::string_view>()(input)));
  zek::Settings saved;
  saved.Txt = static_cast<std::int32_t>(rng());
  saved.Lnk = static_cast<std::int32_t>(rng() % 3);
  saved.Fzy = static_cast<std::int32_t>(rng() % 2);
  saved.MxL = rng();
  saved.FntSize = static_cast<std::int32_t>(rng());
  saved.Yom = static_cast<std::int32_t>(rng() % 3);
  saved.Dfl = static_cast<std::int32_t>(rng() % 3);
  saved.Clp = static_cast<std::int32_t>(rng() % 2);
  saved.Prv = static_cast<std::int32_t>(rng());
  RandomText(rng, saved.DicDir);
  RandomText(rng, saved.DicExt);
  RandomText(rng, saved.FntFace);
  {
    zek::SettingsFileStore store(path);
    ZEK_FUZZ_CHECK(zek::SettingsSave(saved, store) == 0);
  }
  const std::string after_save = ReadFile(path);
  {
    zek::Settings back;
    back.DicExt[0] = '\0';
    zek::SettingsFileStore store(path);
    ZEK_FUZZ_CHECK(zek::SettingsLoad(back, store, "/home/u/DIC/") == 0);
    ZEK_FUZZ_CHECK(Same(back, saved));
  }
  ZEK_FUZZ_CHECK(QueryAll(path, others) == others_before);
  {
    zek::SettingsFileStore store(path);
    ZEK_FUZZ_CHECK(zek::SettingsSave(saved, store) == 0);
  }
  ZEK_FUZZ_CHECK(ReadFile(path) == after_save);
  return 0;
}
