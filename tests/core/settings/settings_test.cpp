/*
 * Checks how a Settings record is loaded from and saved to a key of named values, using a store in
 * memory that can be told to fail. The tests fix the return codes: a load gives 1 when it had to
 * create the key, 0 when it succeeded and -1 when a value could not be read, while a save gives 0
 * or -1. A store that cannot be opened also gives 0 in both directions, so callers cannot tell
 * that case from success by the code. Most tests save or plant values, load them into a record
 * with known contents and compare whole records, which exposes fields that changed when they
 * should not.
 */
#include "core/settings/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/settings/settings_store.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/settings_expect.h"

namespace zek {
namespace {

using testing::MemorySettingsStore;

// Every value a save writes. The save tests compare the store's value count with the size of this
// list, so a newly saved value must be added here too.
constexpr const char* kNames[] = {"Txt",     "Lnk",     "Fzy", "MxL", "DicDir", "DicExt",
                                  "FntFace", "FntSize", "Yom", "Dfl", "Clp",    "Prv"};

// A record whose contents are easy to recognise, used both as data to save and as the earlier
// contents of a record about to be loaded. Clp keeps its default, so a test that needs it nonzero
// must set it.
Settings Sample() {
  Settings s;
  s.Txt = 1;
  s.Lnk = 0;
  s.Fzy = 7;
  s.MxL = 40;
  std::strcpy(s.DicDir, "/srv/dic/");
  std::strcpy(s.DicExt, ".TXT");
  std::strcpy(s.FntFace, "Mono");
  s.FntSize = 10;
  s.Yom = 1;
  s.Dfl = 1;
  s.Prv = 1;
  return s;
}

// The record starts with other values to show that the defaults overwrite them. Since only the key
// is created, a second start without a save in between finds a key with no values, the case that
// returns -1 below.
TEST(SettingsLoadTest, FirstStartCreatesTheKeySetsDefaultsAndWritesNothing) {
  MemorySettingsStore store;
  Settings s;
  s.Txt = 1;
  s.MxL = 9;
  std::strcpy(s.DicExt, ".X");
  s.FntSize = 30;
  EXPECT_EQ(SettingsLoad(s, store, "/home/u/DIC/"), 1);
  Settings expected;
  std::strcpy(expected.DicDir, "/home/u/DIC/");
  testing::ExpectSameSettings(s, expected);
  EXPECT_TRUE(store.key_exists());
  EXPECT_EQ(store.value_count(), 0u);
  EXPECT_FALSE(store.is_open());
}

// The field holds kPathCapacity bytes including the terminator, so 259 of the 300 characters
// remain.
TEST(SettingsLoadTest, DefaultDicDirIsCutToTheField) {
  MemorySettingsStore store;
  Settings s;
  EXPECT_EQ(SettingsLoad(s, store, std::string(300, 'd')), 1);
  EXPECT_EQ(std::string(s.DicDir), std::string(kPathCapacity - 1, 'd'));
}

// The default folder belongs only to the start that creates the key. Once the key exists, a
// missing DicDir is a failed read and the field keeps what it held.
TEST(SettingsLoadTest, KeyWithoutValuesFailsEveryReadAndKeepsTheFields) {
  MemorySettingsStore store;
  store.CreateKey();
  Settings initial;
  EXPECT_EQ(SettingsLoad(initial, store, "/home/u/DIC/"), -1);
  testing::ExpectSameSettings(initial, Settings{});  // DicDir stays empty, not the default

  // The later values read as 0 when absent; the rest keep what they held.
  Settings changed = Sample();
  EXPECT_EQ(SettingsLoad(changed, store, "/home/u/DIC/"), -1);
  Settings expected = Sample();
  // These four are set to 0 when absent, even if the record held 1 before, as Sample() does for
  // Yom, Dfl and Prv.
  expected.Yom = expected.Dfl = expected.Clp = expected.Prv = 0;
  testing::ExpectSameSettings(changed, expected);
}

// The return value alone looks like success, so the test also checks that the record is unchanged
// and that the save stored nothing.
TEST(SettingsLoadTest, StoreThatCannotBeOpenedGivesZeroAndChangesNothing) {
  MemorySettingsStore store;
  store.FailOpen();
  Settings s = Sample();
  EXPECT_EQ(SettingsLoad(s, store, "/home/u/DIC/"), 0);
  testing::ExpectSameSettings(s, Sample());
  EXPECT_EQ(SettingsSave(s, store), 0);
  EXPECT_EQ(store.value_count(), 0u);
}

TEST(SettingsSaveTest, WritesNumbersAsDwordsAndTextsWithoutTerminator) {
  MemorySettingsStore store;
  Settings s = Sample();
  // Four different bytes make the order visible: the lowest byte, 04, is stored first.
  s.MxL = 0x01020304;
  ASSERT_EQ(SettingsSave(s, store), 0);
  const MemorySettingsStore::Value* mxl = store.Find("MxL");
  ASSERT_NE(mxl, nullptr);
  EXPECT_EQ(mxl->type, ValueType::kDword);
  EXPECT_EQ(mxl->bytes, std::string("\x04\x03\x02\x01", 4));
  const MemorySettingsStore::Value* ext = store.Find("DicExt");
  ASSERT_NE(ext, nullptr);
  EXPECT_EQ(ext->type, ValueType::kSz);
  // Four bytes, with no zero byte at the end, so a reader must add the terminator itself.
  EXPECT_EQ(ext->bytes, ".TXT");
  for (const char* name : kNames) EXPECT_NE(store.Find(name), nullptr) << name;
  // Together with the loop above this shows that the save writes these values and no others.
  EXPECT_EQ(store.value_count(), std::size(kNames));
}

// Each case changes one aspect of the sample, saves it and loads it into a new record. Numbers
// must come back without being clamped or turned into 0 or 1, and texts byte for byte, including
// empty ones and those that fill their field up to the terminator.
TEST(SettingsRoundTripTest, ValuesComeBackExactly) {
  struct Case {
    const char* name;
    void (*change)(Settings&);
  } cases[] = {
      {"sample", [](Settings&) {}},
      {"short extension", [](Settings& s) { std::strcpy(s.DicExt, ".D"); }},
      {"empty extension stays empty", [](Settings& s) { s.DicExt[0] = '\0'; }},
      {"empty texts", [](Settings& s) { s.DicDir[0] = s.FntFace[0] = '\0'; }},
      {"largest MxL", [](Settings& s) { s.MxL = 4294967295u; }},
      {"negative size", [](Settings& s) { s.FntSize = -12; }},
      {"flags not 0 or 1",
       [](Settings& s) {
         s.Txt = -1;
         s.Lnk = 2;
         s.Fzy = 0x7FFFFFFF;
       }},
      {"longest fields",
       [](Settings& s) {
         CopyBounded(s.DicDir, sizeof s.DicDir, std::string(kPathCapacity - 1, 'p'));
         CopyBounded(s.DicExt, sizeof s.DicExt, "12345678");
         CopyBounded(s.FntFace, sizeof s.FntFace, std::string(kFaceCapacity - 1, 'f'));
       }},
      {"code page 932 with 0x5C trail bytes",
       [](Settings& s) { std::strcpy(s.DicDir, "C:\\\x95\x5C\\\x83\x5C\\"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySettingsStore store;
    Settings saved = Sample();
    c.change(saved);
    ASSERT_EQ(SettingsSave(saved, store), 0);
    // Also covers the empty extension: it is stored as a value with no bytes, not left out, so the
    // load reads an empty text and does not fail.
    EXPECT_EQ(store.Find("DicExt")->bytes, std::string(saved.DicExt));
    Settings loaded;
    // The key exists after the save, so the default folder given here must not show up in the
    // result.
    ASSERT_EQ(SettingsLoad(loaded, store, "/unused/"), 0);
    testing::ExpectSameSettings(loaded, saved);
  }
}

// Values are read by their stored bytes, whatever type they were stored with.
TEST(SettingsLoadTest, ValuesAreReadByTheirBytes) {
  // Each case plants raw bytes under one name and says whether the read succeeds. Numbers take up
  // to four bytes, lowest first: 01 02 FF gives 0xFF0201, and the text "1" with its terminator
  // gives 49. Texts may fill the whole field but then lose their last byte to the terminator: nine
  // bytes of extension leave eight, while ten are refused.
  struct Case {
    const char* what;
    const char* name;
    ValueType type;
    std::string bytes;
    bool ok;
    void (*check)(const Settings&);
  } cases[] = {
      {"text \"1\" with terminator as Txt", "Txt", ValueType::kSz, std::string("1\0", 2), true,
       [](const Settings& s) { EXPECT_EQ(s.Txt, 49); }},
      {"one byte, zero-extended", "Lnk", ValueType::kBinary, "\x05", true,
       [](const Settings& s) { EXPECT_EQ(s.Lnk, 5); }},
      {"three bytes, zero-extended", "MxL", ValueType::kBinary, "\x01\x02\xFF", true,
       [](const Settings& s) { EXPECT_EQ(s.MxL, 0xFF0201u); }},
      {"no bytes is 0", "FntSize", ValueType::kBinary, "", true,
       [](const Settings& s) { EXPECT_EQ(s.FntSize, 0); }},
      {"five bytes do not fit", "Fzy", ValueType::kBinary, "\x01\x01\x01\x01\x01", false,
       [](const Settings& s) { EXPECT_EQ(s.Fzy, 7); }},
      {"text with terminator", "DicExt", ValueType::kSz, std::string(".AB\0", 4), true,
       [](const Settings& s) { EXPECT_STREQ(s.DicExt, ".AB"); }},
      {"text up to its first zero byte", "DicExt", ValueType::kSz, std::string("ab\0cd", 5), true,
       [](const Settings& s) { EXPECT_STREQ(s.DicExt, "ab"); }},
      {"number read as text", "DicExt", ValueType::kDword, std::string("\x41\x42\0\0", 4), true,
       [](const Settings& s) { EXPECT_STREQ(s.DicExt, "AB"); }},
      {"extension filling the field loses its last byte", "DicExt", ValueType::kSz, "123456789",
       true, [](const Settings& s) { EXPECT_STREQ(s.DicExt, "12345678"); }},
      {"extension over the field", "DicExt", ValueType::kSz, "1234567890", false,
       [](const Settings& s) { EXPECT_STREQ(s.DicExt, ".TXT"); }},
      {"folder filling the field", "DicDir", ValueType::kSz, std::string(kPathCapacity, 'x'), true,
       [](const Settings& s) { EXPECT_EQ(std::string(s.DicDir), std::string(259, 'x')); }},
      {"folder of 260 bytes with terminator", "DicDir", ValueType::kSz,
       std::string(kPathCapacity - 1, 'y') + '\0', true,
       [](const Settings& s) { EXPECT_EQ(std::string(s.DicDir), std::string(259, 'y')); }},
      {"folder over 260 bytes", "DicDir", ValueType::kSz, std::string(kPathCapacity + 1, 'z'),
       false, [](const Settings& s) { EXPECT_STREQ(s.DicDir, "/srv/dic/"); }},
      {"face filling the field", "FntFace", ValueType::kSz, std::string(kFaceCapacity, 'f'), true,
       [](const Settings& s) { EXPECT_EQ(std::string(s.FntFace), std::string(31, 'f')); }},
      {"face over the field", "FntFace", ValueType::kSz, std::string(kFaceCapacity + 1, 'f'), false,
       [](const Settings& s) { EXPECT_STREQ(s.FntFace, "Mono"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The other seven values are stored from a different record, so each one
    // that is still read shows up as a change.
    Settings stored;
    stored.Txt = 1;
    stored.Lnk = 1;
    stored.Fzy = 1;
    stored.MxL = 3;
    std::strcpy(stored.DicDir, "/d/");
    std::strcpy(stored.DicExt, ".E");
    std::strcpy(stored.FntFace, "F");
    stored.FntSize = 5;
    MemorySettingsStore store;
    ASSERT_EQ(SettingsSave(stored, store), 0);
    // Put comes after the save, so it replaces the value just stored under that name with the
    // bytes under test.
    store.Put(c.name, c.type, c.bytes);

    // Starts from Sample() so that a refused value can be recognised: the field keeps 7, ".TXT",
    // "/srv/dic/" or "Mono".
    Settings loaded = Sample();
    // One unreadable value makes the whole load return -1, but the other values are still loaded,
    // as the comparison at the end shows.
    EXPECT_EQ(SettingsLoad(loaded, store, "/unused/"), c.ok ? 0 : -1);
    c.check(loaded);
    Settings expected = stored;
    // Copy the field under test from the loaded record: the check above judged it.
    std::string field = c.name;
    if (field == "Txt") expected.Txt = loaded.Txt;
    if (field == "Lnk") expected.Lnk = loaded.Lnk;
    if (field == "Fzy") expected.Fzy = loaded.Fzy;
    if (field == "MxL") expected.MxL = loaded.MxL;
    if (field == "DicDir") std::strcpy(expected.DicDir, loaded.DicDir);
    if (field == "DicExt") std::strcpy(expected.DicExt, loaded.DicExt);
    if (field == "FntFace") std::strcpy(expected.FntFace, loaded.FntFace);
    if (field == "FntSize") expected.FntSize = loaded.FntSize;
    if (field == "Yom") expected.Yom = loaded.Yom;
    if (field == "Dfl") expected.Dfl = loaded.Dfl;
    if (field == "Clp") expected.Clp = loaded.Clp;
    if (field == "Prv") expected.Prv = loaded.Prv;
    testing::ExpectSameSettings(loaded, expected);
  }
}

// Absence of these four is not an error: the load returns 0, unlike for the earlier values, whose
// absence gives -1.
TEST(SettingsLoadTest, AStoreOfAnOlderProgramLoadsTheLaterValuesAsZero) {
  MemorySettingsStore store;
  ASSERT_EQ(SettingsSave(Sample(), store), 0);
  for (const char* later : {"Yom", "Dfl", "Clp", "Prv"}) store.Remove(later);
  Settings loaded = Sample();
  // Sample() leaves Clp at its default, so it is raised here to make the reset to 0 visible.
  loaded.Clp = 1;
  EXPECT_EQ(SettingsLoad(loaded, store, "/unused/"), 0);
  Settings expected = Sample();
  expected.Yom = expected.Dfl = expected.Prv = 0;
  testing::ExpectSameSettings(loaded, expected);
}

// Texts are stored without a terminator, so the load has to end the text itself. If it copied only
// the three stored bytes, the field would still read "/a/much/longer/folder/".
TEST(SettingsLoadTest, AShortTextReplacesALongerOneWhole) {
  MemorySettingsStore store;
  Settings stored = Sample();
  std::strcpy(stored.DicDir, "/a/");
  ASSERT_EQ(SettingsSave(stored, store), 0);
  Settings loaded;
  std::strcpy(loaded.DicDir, "/a/much/longer/folder/");
  ASSERT_EQ(SettingsLoad(loaded, store, "/unused/"), 0);
  EXPECT_STREQ(loaded.DicDir, "/a/");
}

// Each of the twelve values fails once. The other eleven must still be written and the store
// closed again, while the save reports -1.
TEST(SettingsSaveTest, OneFailingWriteDoesNotStopTheOthers) {
  for (const char* failing : kNames) {
    SCOPED_TRACE(failing);
    MemorySettingsStore store;
    store.FailSetValue(failing);
    EXPECT_EQ(SettingsSave(Sample(), store), -1);
    EXPECT_EQ(store.value_count(), std::size(kNames) - 1);
    EXPECT_EQ(store.Find(failing), nullptr);
    EXPECT_FALSE(store.is_open());
  }
}

// No write is made to fail here, so the -1 comes from the close alone.
TEST(SettingsSaveTest, AFailedCloseFailsTheSave) {
  MemorySettingsStore store;
  store.FailClose();
  EXPECT_EQ(SettingsSave(Sample(), store), -1);
}

}  // namespace
}  // namespace zek
