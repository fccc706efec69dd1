#include "core/settings/settings.h"

#include <cstring>
#include <optional>
#include <string>

#include "core/settings/settings_store.h"

namespace zek {
namespace {

// A number stored in fewer than 4 bytes is taken zero-extended; more than 4
// bytes do not fit the field and fail.
template <typename T>
bool ReadNumber(SettingsStore& store, std::string_view name, T& field) {
  std::optional<std::string> bytes = store.QueryValue(name);
  // An empty value passes this test and sets the field to 0.
  if (!bytes || bytes->size() > 4) return false;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < bytes->size(); ++i) {
    // The inner cast keeps bytes from 0x80 up from sign-extending over the higher bits. Bytes 2C
    // 01 give 0x2C + (1 << 8) = 300.
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>((*bytes)[i])) << (8 * i);
  }
  field = static_cast<T>(value);
  return true;
}

// A text is the stored bytes up to the first zero byte; bytes that fill the
// whole field lose the last one to the terminator.
template <std::size_t N>
bool ReadText(SettingsStore& store, std::string_view name, char (&field)[N]) {
  std::optional<std::string> bytes = store.QueryValue(name);
  // The length is tested before the search for a zero byte, so an overlong value fails even if its
  // text would fit. For the nine-byte DicExt, nine bytes without a zero keep eight, and ten fail.
  if (!bytes || bytes->size() > N) return false;
  std::size_t n = bytes->find('\0');
  if (n == std::string::npos) n = bytes->size();
  if (n > N - 1) n = N - 1;
  std::memcpy(field, bytes->data(), n);
  field[n] = '\0';
  return true;
}

// A value the store does not hold reads as 0 and is no failure; one that is
// there but does not fit still fails.
bool ReadOptionalNumber(SettingsStore& store, std::string_view name, std::int32_t& field) {
  if (!store.QueryValue(name)) {
    field = 0;
    return true;
  }
  return ReadNumber(store, name, field);
}

bool WriteNumber(SettingsStore& store, std::string_view name, std::uint32_t value) {
  char bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return store.SetValue(name, ValueType::kDword, std::string_view(bytes, 4));
}

template <std::size_t N>
bool WriteText(SettingsStore& store, std::string_view name, const char (&field)[N]) {
  return store.SetValue(name, ValueType::kSz, std::string_view(field, strnlen(field, N - 1)));
}

}  // namespace

int SettingsLoad(Settings& settings, SettingsStore& store, std::string_view default_dic_dir) {
  switch (store.Open()) {
    case StoreOpen::kFailed:
      return 0;
    case StoreOpen::kCreatedNew:
      settings.Txt = settings.Lnk = settings.Fzy = 0;
      settings.MxL = 0;
      CopyBounded(settings.DicDir, sizeof settings.DicDir, default_dic_dir);
      CopyBounded(settings.DicExt, sizeof settings.DicExt, ".DIC");
      settings.FntFace[0] = '\0';
      settings.FntSize = 12;
      settings.Yom = settings.Dfl = settings.Clp = settings.Prv = 0;
      (void)store.Close();
      return 1;
    case StoreOpen::kOpenedExisting:
      break;
  }
  // Every value is tried, whatever became of the ones before it.
  bool ok = true;
  ok &= ReadNumber(store, "Txt", settings.Txt);
  ok &= ReadNumber(store, "Lnk", settings.Lnk);
  ok &= ReadNumber(store, "Fzy", settings.Fzy);
  ok &= ReadNumber(store, "MxL", settings.MxL);
  ok &= ReadText(store, "DicDir", settings.DicDir);
  ok &= ReadText(store, "DicExt", settings.DicExt);
  ok &= ReadText(store, "FntFace", settings.FntFace);
  ok &= ReadNumber(store, "FntSize", settings.FntSize);
  ok &= ReadOptionalNumber(store, "Yom", settings.Yom);
  ok &= ReadOptionalNumber(store, "Dfl", settings.Dfl);
  ok &= ReadOptionalNumber(store, "Clp", settings.Clp);
  ok &= ReadOptionalNumber(store, "Prv", settings.Prv);
  (void)store.Close();
  return ok ? 0 : -1;
}

int SettingsSave(const Settings& settings, SettingsStore& store) {
  if (store.Open() == StoreOpen::kFailed) return 0;
  bool ok = true;
  ok &= WriteNumber(store, "Txt", static_cast<std::uint32_t>(settings.Txt));
  ok &= WriteNumber(store, "Lnk", static_cast<std::uint32_t>(settings.Lnk));
  ok &= WriteNumber(store, "Fzy", static_cast<std::uint32_t>(settings.Fzy));
  ok &= WriteNumber(store, "MxL", settings.MxL);
  ok &= WriteText(store, "DicDir", settings.DicDir);
  ok &= WriteText(store, "DicExt", settings.DicExt);
  ok &= WriteText(store, "FntFace", settings.FntFace);
  ok &= WriteNumber(store, "FntSize", static_cast<std::uint32_t>(settings.FntSize));
  ok &= WriteNumber(store, "Yom", static_cast<std::uint32_t>(settings.Yom));
  ok &= WriteNumber(store, "Dfl", static_cast<std::uint32_t>(settings.Dfl));
  ok &= WriteNumber(store, "Clp", static_cast<std::uint32_t>(settings.Clp));
  ok &= WriteNumber(store, "Prv", static_cast<std::uint32_t>(settings.Prv));
  ok &= store.Close();
  return ok ? 0 : -1;
}

}  // namespace zek
