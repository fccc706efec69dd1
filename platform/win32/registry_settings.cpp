#include "platform/win32/registry_settings.h"

#include <utility>

#include "core/text/sjis.h"

namespace zek {
namespace {

// Every field fits: the numbers take 4 bytes, the texts their capacities.
constexpr DWORD kScratchBytes = kPathCapacity;
static_assert(kScratchBytes >= 4 && kScratchBytes >= kExtCapacity &&
              kScratchBytes >= kFaceCapacity);

}  // namespace

RegistrySettingsStore::RegistrySettingsStore(HKEY root, std::string path, Mode mode)
    : root_(root), path_(std::move(path)), mode_(mode) {}

RegistrySettingsStore::~RegistrySettingsStore() { (void)Close(); }

StoreOpen RegistrySettingsStore::Open() {
  (void)Close();
  if (mode_ == Mode::kReadOnly) {
    LONG r = ::RegOpenKeyExA(root_, path_.c_str(), 0, KEY_QUERY_VALUE, &key_);
    if (r == ERROR_SUCCESS) return StoreOpen::kOpenedExisting;
    key_ = nullptr;
    return r == ERROR_FILE_NOT_FOUND ? StoreOpen::kCreatedNew : StoreOpen::kFailed;
  }
  char empty_class[] = "";
  DWORD disposition = 0;
  LONG r = ::RegCreateKeyExA(root_, path_.c_str(), 0, empty_class, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &key_, &disposition);
  if (r != ERROR_SUCCESS) {
    key_ = nullptr;
    return StoreOpen::kFailed;
  }
  return disposition == REG_CREATED_NEW_KEY ? StoreOpen::kCreatedNew : StoreOpen::kOpenedExisting;
}

std::optional<std::string> RegistrySettingsStore::QueryValue(std::string_view name) {
  if (key_ == nullptr) return std::nullopt;
  std::string value_name(name);
  BYTE scratch[kScratchBytes];
  DWORD size = sizeof scratch;
  if (::RegQueryValueExA(key_, value_name.c_str(), nullptr, nullptr, scratch, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  if (size > sizeof scratch) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(scratch), size);
}

bool RegistrySettingsStore::SetValue(std::string_view name, ValueType type,
                                     std::string_view bytes) {
  if (key_ == nullptr || mode_ == Mode::kReadOnly) return false;
  if (bytes.size() >= MAXDWORD) return false;
  std::string value_name(name);
  // RegSetValueExA counts a text's terminator in when the byte right after
  // the given bytes is zero, as it is behind any field. A text is stored as
  // exactly its bytes, so what follows them here is never zero.
  std::string data(bytes);
  data.push_back('\x01');
  return ::RegSetValueExA(key_, value_name.c_str(), 0, static_cast<DWORD>(type),
                          reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

bool RegistrySettingsStore::Close() {
  if (key_ == nullptr) return true;
  // The registry writes values as they are set; closing loses none.
  LONG r = ::RegCloseKey(key_);
  key_ = nullptr;
  return r == ERROR_SUCCESS;
}

}  // namespace zek
