/*
 * Keeps named values in a map that ignores ASCII case. Open() must succeed before QueryValue() or
 * SetValue() will work, while Put(), Remove() and Find() need no open store, so tests can prepare
 * and inspect it.
 */
#include "tests/support/memory_settings_store.h"

#include <algorithm>

namespace zek::testing {
namespace {

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool MemorySettingsStore::NoCaseLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Fold(x) < Fold(y); });
}

void MemorySettingsStore::Put(std::string_view name, ValueType type, std::string_view bytes) {
  key_exists_ = true;
  auto it = values_.find(name);
  // Erasing first lets the new spelling replace the old: "Size" followed by "SIZE" leaves one
  // entry, named "SIZE".
  if (it != values_.end()) values_.erase(it);
  values_.emplace(std::string(name), Value{type, std::string(bytes)});
}

void MemorySettingsStore::Remove(std::string_view name) {
  auto it = values_.find(name);
  if (it != values_.end()) values_.erase(it);
}

const MemorySettingsStore::Value* MemorySettingsStore::Find(std::string_view name) const {
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

StoreOpen MemorySettingsStore::Open() {
  // Counts failed attempts too.
  ++open_count_;
  if (fail_open_) return StoreOpen::kFailed;
  open_ = true;
  if (key_exists_) return StoreOpen::kOpenedExisting;
  // Only the opening that finds no key reports it as created; a later one finds it existing.
  key_exists_ = true;
  return StoreOpen::kCreatedNew;
}

std::optional<std::string> MemorySettingsStore::QueryValue(std::string_view name) {
  if (!open_) return std::nullopt;
  const Value* value = Find(name);
  if (value == nullptr) return std::nullopt;
  return value->bytes;
}

bool MemorySettingsStore::SetValue(std::string_view name, ValueType type, std::string_view bytes) {
  if (!open_) return false;
  if (fail_set_ && *fail_set_ == name) return false;
  Put(name, type, bytes);
  return true;
}

bool MemorySettingsStore::Close() {
  if (!open_) return false;
  // The store ends up closed even when the failure is simulated, so a second Close() returns
  // false.
  open_ = false;
  return !fail_close_;
}

}  // namespace zek::testing
