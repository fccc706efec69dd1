// MemorySettingsStore: a SettingsStore held in memory, for tests of the load
// and the save. It can hold values of any type and bytes, and it can be told
// to fail its Open(), one named SetValue() or its Close().
#ifndef ZEK_TESTS_SUPPORT_MEMORY_SETTINGS_STORE_H_
#define ZEK_TESTS_SUPPORT_MEMORY_SETTINGS_STORE_H_

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings/settings_store.h"

namespace zek::testing {

class MemorySettingsStore final : public SettingsStore {
 public:
  struct Value {
    ValueType type = ValueType::kNone;
    std::string bytes;
  };

  // A store whose key does not exist yet: the first Open() creates it.
  MemorySettingsStore() = default;

  // Makes the key exist, holding no value.
  void CreateKey() { key_exists_ = true; }
  // Stores a value as a previous run would have (the key then exists).
  void Put(std::string_view name, ValueType type, std::string_view bytes);
  // Takes a value away, as a store written before it existed would lack it.
  void Remove(std::string_view name);
  // The stored value, by name (case-insensitive, like the registry).
  const Value* Find(std::string_view name) const;
  bool key_exists() const { return key_exists_; }
  std::size_t value_count() const { return values_.size(); }

  void FailOpen(bool fail = true) { fail_open_ = fail; }
  void FailSetValue(std::string_view name) { fail_set_ = std::string(name); }
  void FailClose(bool fail = true) { fail_close_ = fail; }

  int open_count() const { return open_count_; }
  bool is_open() const { return open_; }

  StoreOpen Open() override;
  std::optional<std::string> QueryValue(std::string_view name) override;
  bool SetValue(std::string_view name, ValueType type, std::string_view bytes) override;
  bool Close() override;

 private:
  struct NoCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };

  std::map<std::string, Value, NoCaseLess> values_;
  bool key_exists_ = false;
  bool open_ = false;
  bool fail_open_ = false;
  bool fail_close_ = false;
  std::optional<std::string> fail_set_;
  int open_count_ = 0;
};

}  // namespace zek::testing

#endif  // ZEK_TESTS_SUPPORT_MEMORY_SETTINGS_STORE_H_
