#include "platform/posix/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/text/utf8.h"
#include "platform/posix/atomic_file.h"
#include "platform/posix/home_folder.h"

namespace zek {
namespace {

// A settings file is a few hundred bytes; anything this big is not ours to
// parse and is treated like an unreadable file.
constexpr off_t kMaxFileSize = off_t{16} * 1024 * 1024;
// Hex data lines are wrapped before this column, as registry exports do.
constexpr std::size_t kHexWrapColumn = 77;

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kKeyName = "HKEY_CURRENT_USER\\Software\\Qo.\\ZEK";
constexpr std::string_view kRelativePath = "/Qo./ZEK/settings.reg";

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

std::string_view Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 1 to 8 hex digits and nothing else.
std::optional<std::uint32_t> ParseHex32(std::string_view s) {
  if (s.empty() || s.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : s) {
    int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  return value;
}

// A quoted string starting at text[0] == '"', with "\\" and "\"" as its only
// escapes. On success `*rest` is what follows the closing quote.
std::optional<std::string> ParseQuoted(std::string_view text, std::string_view* rest) {
  if (text.empty() || text[0] != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      *rest = text.substr(i + 1);
      return out;
    }
    if (c == '\\') {
      if (i + 1 >= text.size()) return std::nullopt;
      char next = text[i + 1];
      if (next != '\\' && next != '"') return std::nullopt;
      out.push_back(next);
      ++i;
    } else {
      out.push_back(c);
    }
  }
  return std::nullopt;  // no closing quote
}

// Comma-separated bytes of one or two hex digits; empty text is zero bytes.
std::optional<std::string> ParseHexBytes(std::string_view text) {
  std::string out;
  text = Trim(text);
  if (text.empty()) return out;
  while (true) {
    std::size_t comma = text.find(',');
    std::string_view item = Trim(text.substr(0, comma));
    if (item.empty() || item.size() > 2) return std::nullopt;
    std::optional<std::uint32_t> byte = ParseHex32(item);
    if (!byte) return std::nullopt;
    out.push_back(static_cast<char>(*byte));
    if (comma == std::string_view::npos) return out;
    text.remove_prefix(comma + 1);
  }
}

// The data of a value line, the part after "=" (hex continuations already
// joined): its stored bytes, or nothing when it cannot be parsed.
std::optional<std::string> ParseData(std::string_view data) {
  data = Trim(data);
  if (!data.empty() && data[0] == '"') {
    std::string_view rest;
    std::optional<std::string> text = ParseQuoted(data, &rest);
    if (!text || !Trim(rest).empty()) return std::nullopt;
    return text;
  }
  if (StartsWithNoCase(data, "dword:")) {
    std::optional<std::uint32_t> value = ParseHex32(data.substr(6));
    if (!value) return std::nullopt;
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((*value >> (8 * i)) & 0xFF);
    return out;
  }
  if (StartsWithNoCase(data, "hex")) {
    std::string_view rest = data.substr(3);
    if (!rest.empty() && rest[0] == '(') {
      std::size_t close = rest.find(')');
      if (close == std::string_view::npos || !ParseHex32(rest.substr(1, close - 1))) {
        return std::nullopt;
      }
      rest.remove_prefix(close + 1);
    }
    if (rest.empty() || rest[0] != ':') return std::nullopt;
    return ParseHexBytes(rest.substr(1));
  }
  return std::nullopt;  // "-" (a deletion) and anything else
}

// True when the bytes are UTF-8 without control characters, so they can be
// written as a quoted string and read back unchanged.
bool PrintsAsText(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    Utf8Char c = DecodeUtf8(bytes, i);
    if (!c.well_formed) return false;
    // C0 controls, DEL and the C1 controls.
    if (c.code_point < 0x20 || (c.code_point >= 0x7F && c.code_point <= 0x9F)) return false;
    i += c.size;
  }
  return true;
}

std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// One value line (continuation lines included) without its final line end.
std::string FormatValueLine(std::string_view name, ValueType type, std::string_view bytes,
                            std::string_view eol) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string line = "\"" + Escape(name) + "\"=";
  if (type == ValueType::kDword && bytes.size() == 4) {
    line += "dword:";
    for (int i = 3; i >= 0; --i) {
      unsigned char b = static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
      line.push_back(kDigits[b >> 4]);
      line.push_back(kDigits[b & 0x0F]);
    }
    return line;
  }
  if (type == ValueType::kSz && PrintsAsText(bytes)) return line + "\"" + Escape(bytes) + "\"";
  if (type == ValueType::kBinary) {
    line += "hex:";
  } else {
    line += "hex(";
    std::uint32_t t = static_cast<std::uint32_t>(type);
    std::string digits;
    do {
      digits.insert(digits.begin(), kDigits[t & 0x0F]);
      t >>= 4;
    } while (t != 0);
    line += digits + "):";
  }
  std::size_t column = line.size();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    std::size_t width = i + 1 < bytes.size() ? 3 : 2;
    if (i > 0 && column + width > kHexWrapColumn) {
      line += "\\";
      line += eol;
      line += "  ";
      column = 2;
    }
    line.push_back(kDigits[b >> 4]);
    line.push_back(kDigits[b & 0x0F]);
    if (i + 1 < bytes.size()) line.push_back(',');
    column += width;
  }
  return line;
}

enum class ReadResult { kOk, kMissing, kUnreadable, kFailed };

ReadResult ReadSettingsFile(const std::string& path, std::string* bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::kMissing;  // a dangling link too
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? ReadResult::kUnreadable : ReadResult::kFailed;
  }
  struct stat st;
  ReadResult result = ReadResult::kOk;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileSize) {
    result = ReadResult::kUnreadable;
  } else {
    bytes->clear();
    char chunk[8192];
    while (true) {
      ssize_t got = ::read(fd, chunk, sizeof chunk);
      if (got < 0) {
        if (errno == EINTR) continue;
        result = ReadResult::kUnreadable;
        break;
      }
      if (got == 0) break;
      bytes->append(chunk, static_cast<std::size_t>(got));
      if (bytes->size() > static_cast<std::size_t>(kMaxFileSize)) {
        result = ReadResult::kUnreadable;  // it grew since fstat
        break;
      }
    }
  }
  ::close(fd);
  return result;
}

// Keeps the unreadable file at `target` as target + ".bak". A regular file is
// hard-linked, so `target` stays in place until the rename replaces it; a
// folder can only be moved aside.
bool KeepBackup(const std::string& target) {
  const std::string backup = target + ".bak";
  struct stat st;
  if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT;  // nothing left to keep
  struct stat old;
  if (::lstat(backup.c_str(), &old) == 0 && !S_ISDIR(old.st_mode)) ::unlink(backup.c_str());
  if (!S_ISDIR(st.st_mode) && ::link(target.c_str(), backup.c_str()) == 0) return true;
  return ::rename(target.c_str(), backup.c_str()) == 0;
}

}  // namespace

struct SettingsFileStore::Parsed {
  struct Line {
    std::string raw;         // the line's bytes as read, continuation lines and line ends included
    bool our_value = false;  // a value line inside our key
    bool key = false;        // a key line, ours or another
    bool our_key = false;    // our key line
    std::string name;        // the value's name, when our_value
  };
  struct Value {
    std::string name;
    ValueType type;
    std::string bytes;
  };

  std::vector<Line> lines;
  bool has_header = false;
  std::string eol = "\n";
  // Our values as read, in file order; the last of a name wins.
  std::vector<std::pair<std::string, std::optional<std::string>>> values;
  std::vector<Value> pending;

  void Parse(std::string_view bytes);
  std::string Render() const;
};

void SettingsFileStore::Parsed::Parse(std::string_view bytes) {
  std::vector<std::string_view> physical;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    end = end == std::string_view::npos ? bytes.size() : end + 1;
    physical.push_back(bytes.substr(start, end - start));
    start = end;
  }
  if (!physical.empty()) {
    std::string_view first = physical[0];
    if (first.size() >= 2 && first.substr(first.size() - 2) == "\r\n") eol = "\r\n";
    if (first.substr(0, 3) == "\xEF\xBB\xBF") first.remove_prefix(3);  // an editor's BOM
    has_header = EqualsNoCase(Trim(first), kHeader);
  }
  bool in_our_key = false;
  for (std::size_t i = 0; i < physical.size(); ++i) {
    Line line;
    line.raw = std::string(physical[i]);
    std::string_view text = Trim(physical[i]);
    if (!text.empty() && text[0] == '[') {
      std::size_t close = text.rfind(']');
      in_our_key =
          close != std::string_view::npos && EqualsNoCase(text.substr(1, close - 1), kKeyName);
      line.key = true;
      line.our_key = in_our_key;
    } else if (!text.empty() && text[0] == '"') {
      std::string_view rest;
      std::optional<std::string> name = ParseQuoted(text, &rest);
      rest = TrimLeft(rest);
      if (name && !rest.empty() && rest[0] == '=') {
        std::string data(TrimLeft(rest.substr(1)));
        bool broken = false;
        if (StartsWithNoCase(data, "hex")) {
          // "41,42,\" continues on the next line; a continuation that never
          // comes (a cut file, or a line that is plainly something else)
          // leaves the value unreadable.
          std::string_view tail = TrimRight(physical[i]);
          while (!tail.empty() && tail.back() == '\\') {
            // Trimmed in place: copying the value for every continuation
            // line made a long hex value take quadratic time to load.
            data.resize(TrimRight(data).size());
            data.pop_back();
            std::string_view next = i + 1 < physical.size() ? Trim(physical[i + 1]) : "";
            if (next.empty() || next[0] == '[' || next[0] == '"' || next[0] == ';' ||
                next[0] == '@') {
              broken = true;
              break;
            }
            ++i;
            line.raw += physical[i];
            data += next;
            tail = next;
          }
        }
        if (in_our_key) {
          line.our_value = true;
          line.name = *name;
          values.emplace_back(*name, broken ? std::nullopt : ParseData(data));
        }
      }
    }
    lines.push_back(std::move(line));
  }
}

std::string SettingsFileStore::Parsed::Render() const {
  std::string out;
  bool last_continues = false;  // the line appended last ends in "\"
  auto append_line = [&](std::string_view text) {
    std::string_view trimmed = TrimRight(text);
    last_continues = !trimmed.empty() && trimmed.back() == '\\';
    out += text;
    if (text.empty() || text.back() != '\n') {
      // A last line without a line feed gets one; carriage returns there were
      // its line end, and kept they would turn the file's first line into
      // CR LF, so that the next save changed every line end.
      for (std::size_t n = text.size(); n > 0 && text[n - 1] == '\r'; --n) out.pop_back();
      out += eol;
    }
  };
  auto pending_index = [&](std::string_view name) -> std::size_t {
    for (std::size_t p = 0; p < pending.size(); ++p) {
      if (EqualsNoCase(pending[p].name, name)) return p;
    }
    return pending.size();
  };

  // Values that already have a line are replaced where that line stands; the
  // others go at the end of our first key section: after its last line that
  // is neither blank nor a comment (comments before the next key line are
  // taken to belong to that key).
  std::vector<bool> has_line(pending.size(), false);
  std::size_t insert_after = lines.size();
  bool in_first_section = false;
  bool seen_section = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (line.our_key) {
      in_first_section = !seen_section;
      if (!seen_section) insert_after = i;
      seen_section = true;
    } else if (line.key) {
      in_first_section = false;
    } else if (in_first_section) {
      std::string_view text = Trim(line.raw);
      if (!text.empty() && text[0] != ';') insert_after = i;
    }
    if (line.our_value) {
      std::size_t p = pending_index(line.name);
      if (p < pending.size()) has_line[p] = true;
    }
  }

  auto append_value = [&](const Value& value) {
    append_line(FormatValueLine(value.name, value.type, value.bytes, eol));
  };
  if (!has_header) {
    out += kHeader;
    out += eol;
    out += eol;
  }
  std::vector<bool> written(pending.size(), false);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    std::size_t p = line.our_value ? pending_index(line.name) : pending.size();
    if (p < pending.size()) {
      // Later duplicates of a value we write would win on reading: drop them.
      // One that stood after a continuation that never came ("hex:...\")
      // leaves a blank line, so the line after it is not joined to that value.
      if (!written[p]) {
        append_value(pending[p]);
      } else if (last_continues) {
        append_line("");
      }
      written[p] = true;
    } else {
      append_line(line.raw);
    }
    if (i == insert_after) {
      for (std::size_t q = 0; q < pending.size(); ++q) {
        if (!has_line[q]) append_value(pending[q]);
      }
    }
  }
  if (!seen_section) {
    // A blank line before the key line, unless the text already ends in one.
    std::string_view last = lines.empty() ? std::string_view() : std::string_view(lines.back().raw);
    if (!lines.empty() && !Trim(last).empty()) out += eol;
    out += "[";
    out += kKeyName;
    out += "]";
    out += eol;
    for (const Value& value : pending) append_value(value);
  }
  return out;
}

SettingsFileStore::SettingsFileStore(std::string path, Mode mode)
    : path_(std::move(path)), mode_(mode) {}

SettingsFileStore::~SettingsFileStore() = default;

std::string SettingsFileStore::DefaultPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
    while (!base.empty() && base.back() == '/') base.pop_back();
  } else {
    std::optional<std::string> home = HomeFolder();
    if (!home) return std::string();
    base = *home + "/.config";
  }
  return base + std::string(kRelativePath);
}

void SettingsFileStore::set_write_function(WriteFunction write) { write_ = std::move(write); }

StoreOpen SettingsFileStore::Open() {
  open_ = false;
  parsed_ = std::make_unique<Parsed>();
  if (path_.empty()) return StoreOpen::kFailed;
  std::string bytes;
  switch (ReadSettingsFile(path_, &bytes)) {
    case ReadResult::kOk:
      parsed_->Parse(bytes);
      open_ = true;
      return StoreOpen::kOpenedExisting;
    case ReadResult::kUnreadable:
      unreadable_ = true;
      open_ = true;
      return StoreOpen::kOpenedExisting;
    case ReadResult::kFailed:
      return StoreOpen::kFailed;
    case ReadResult::kMissing:
      break;
  }
  if (mode_ == Mode::kReadOnly) {
    open_ = true;
    return StoreOpen::kCreatedNew;
  }
  std::string initial = std::string(kHeader) + "\n\n[" + std::string(kKeyName) + "]\n";
  if (!MakeFolders(ParentFolder(path_)) || !WriteAtomically(initial, false)) {
    return StoreOpen::kFailed;
  }
  parsed_->Parse(initial);
  open_ = true;
  return StoreOpen::kCreatedNew;
}

std::optional<std::string> SettingsFileStore::QueryValue(std::string_view name) {
  if (!open_) return std::nullopt;
  for (auto it = parsed_->pending.rbegin(); it != parsed_->pending.rend(); ++it) {
    if (EqualsNoCase(it->name, name)) return it->bytes;
  }
  for (auto it = parsed_->values.rbegin(); it != parsed_->values.rend(); ++it) {
    if (EqualsNoCase(it->first, name)) return it->second;
  }
  return std::nullopt;
}

bool SettingsFileStore::SetValue(std::string_view name, ValueType type, std::string_view bytes) {
  if (!open_ || mode_ == Mode::kReadOnly) return false;
  for (Parsed::Value& value : parsed_->pending) {
    if (EqualsNoCase(value.name, name)) {
      value = {std::string(name), type, std::string(bytes)};
      return true;
    }
  }
  parsed_->pending.push_back({std::string(name), type, std::string(bytes)});
  return true;
}

bool SettingsFileStore::Close() {
  if (!open_) return false;
  open_ = false;
  std::unique_ptr<Parsed> parsed = std::move(parsed_);
  if (mode_ == Mode::kReadOnly || parsed->pending.empty()) return true;
  if (!WriteAtomically(parsed->Render(), unreadable_)) return false;
  unreadable_ = false;
  return true;
}

bool SettingsFileStore::WriteAtomically(const std::string& bytes, bool keep_backup) {
  std::string target;
  if (!ResolveLinks(path_, &target)) return false;
  std::function<bool()> backup;
  if (keep_backup) backup = [&target] { return KeepBackup(target); };
  return ReplaceFileAtomically(target, bytes, write_, backup);
}

}  // namespace zek
