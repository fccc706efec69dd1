// The Settings record and its persistence.
//
// One record holds the user settings. The program loads it once at start
// and saves it once at a normal exit, both on the user-interface thread. A
// search run works on its own copy taken when it starts, so the record may be
// changed by the settings dialog while a run is going.
#ifndef ZEK_CORE_SETTINGS_SETTINGS_H_
#define ZEK_CORE_SETTINGS_SETTINGS_H_

#include <cstdint>
#include <string_view>

#include "core/text/sjis.h"

namespace zek {

class SettingsStore;

struct Settings {
  std::int32_t Txt = 0;             // match body text; only 1 counts as on
  std::int32_t Lnk = 0;             // match link targets; only 1 counts as on
  std::int32_t Fzy = 0;             // fuzzy folding; any non-zero value counts as on
  std::uint32_t MxL = 0;            // most text rows a new viewer is sized for; 0: no limit
  char DicDir[kPathCapacity] = "";  // OS narrow encoding
  char DicExt[kExtCapacity] = ".DIC";
  char FntFace[kFaceCapacity] = "";
  std::int32_t FntSize = 12;
  // Added later: a store without them reads each as 0, so older stores load
  // cleanly and older programs ignore them.
  std::int32_t Yom = 0;  // match a headword's reading too; only 1 counts as on
  std::int32_t Dfl = 0;  // match the term's dictionary forms too; only 1 counts as on
  std::int32_t Clp = 0;  // take new clipboard text as the term; only 1 counts as on
  std::int32_t Prv = 0;  // the entry preview beside the list; only 1 counts as on
};

// Fills `settings` from the store: 1 when the store was just created (the
// defaults are set, `default_dic_dir` among them, cut to 259 bytes), 0 when
// every value was read or the store could neither be opened nor created, -1
// when at least one value failed. A failed value leaves its field unchanged.
[[nodiscard]] int SettingsLoad(Settings& settings, SettingsStore& store,
                               std::string_view default_dic_dir);

// Writes every value: 0 when every value was written or the store could
// neither be opened nor created, -1 when at least one write failed.
[[nodiscard]] int SettingsSave(const Settings& settings, SettingsStore& store);

}  // namespace zek

#endif  // ZEK_CORE_SETTINGS_SETTINGS_H_
