/*
 * Checks the settings store that works on the Windows registry, against the real registry of the
 * current user. The fixture gives each test its own key, and Put() and Get() reach that key by
 * direct system calls, so what the store writes or reads is compared with what is really there and
 * not with its own view. The table at the end covers values of odd types and lengths: a full
 * record is saved, one value is replaced, and the load must change just the fields that its bytes
 * fit.
 */
#include "platform/win32/registry_settings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <string_view>

#include "core/settings/settings.h"
#include "platform/user_settings.h"
#include "tests/support/settings_expect.h"

namespace zek {
namespace {

using namespace std::string_view_literals;

// Each test has a key of its own below this one, removed with it, so the
// user's settings are never touched.
constexpr char kTestRoot[] = "Software\\Qo.\\ZEK tests";

class RegistryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps two runs at the same time apart. For a test with a parameter the name
    // contains a slash, which is allowed in a key name, as only the backslash separates keys.
    path_ = std::string(kTestRoot) + "\\" + info->name() + "-" +
            std::to_string(::GetCurrentProcessId());
    ::RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
  }
  // Deletes the key with its values; when the test never made it, the call fails and the result is
  // ignored.
  void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str()); }

  bool KeyExists() const {
    HKEY key;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return false;
    ::RegCloseKey(key);
    return true;
  }

  // Writes a value behind the store's back, as another program or an
  // earlier version might have.
  void Put(const char* name, DWORD type, std::string_view bytes) const {
    HKEY key;
    // Opens the key or creates it if missing, so a test can call this before any store has run. A
    // failed ASSERT leaves only this method, not the test that called it.
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Exactly these bytes: a zero byte after them would make RegSetValueExA
    // store a text's terminator too.
    std::string data(bytes);
    data.push_back('\x01');
    // The size leaves out the extra byte: for two bytes of data the buffer holds three, and the
    // call is told 2.
    ASSERT_EQ(::RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                               static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
  }

  struct Stored {
    bool present = false;
    DWORD type = 0;
    std::string bytes;
  };
  // Gives present as false when the key or the value is missing, so an empty text that is stored
  // can be told from no value.
  Stored Get(const char* name) const {
    Stored s;
    HKEY key;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return s;
    char buffer[1024];
    // Goes in as the room in the buffer and comes back as the number of bytes stored. A value of
    // more than 1024 bytes fails the call and would count as missing.
    DWORD size = sizeof buffer;
    if (::RegQueryValueExA(key, name, nullptr, &s.type, reinterpret_cast<BYTE*>(buffer), &size) ==
        ERROR_SUCCESS) {
      s.present = true;
      // Takes the length from the registry, so zero bytes and a stored terminator are kept and can
      // be checked.
      s.bytes.assign(buffer, size);
    }
    ::RegCloseKey(key);
    return s;
  }

  RegistrySettingsStore Store(
      RegistrySettingsStore::Mode mode = RegistrySettingsStore::Mode::kReadWrite) const {
    return RegistrySettingsStore(HKEY_CURRENT_USER, path_, mode);
  }

  std::string path_;
};

TEST(RegistrySettingsKey, IsTheUsersZekKey) {
  EXPECT_STREQ(kSettingsKeyPath, "Software\\Qo.\\ZEK");
}

TEST(RegistrySettingsKey, DefaultFolderIsOnDriveC) { EXPECT_EQ(DefaultDicDir(), "C:\\DIC\\"); }

// One object is opened twice: the first Open() makes the key, the second finds it, and a store
// must be usable again after Close().
TEST_F(RegistryStoreTest, OpenCreatesTheKeyOnceAndTellsWhich) {
  RegistrySettingsStore store = Store();
  EXPECT_EQ(store.Open(), StoreOpen::kCreatedNew);
  EXPECT_TRUE(store.Close());
  EXPECT_TRUE(KeyExists());
  EXPECT_EQ(store.Open(), StoreOpen::kOpenedExisting);
  EXPECT_TRUE(store.Close());
}

// Defaults go into the fields only. Values missing from the key are what make a later load fail
// rather than set the defaults again.
TEST_F(RegistryStoreTest, FirstLoadSetsTheDefaultsAndLeavesTheNewKeyEmpty) {
  Settings settings;
  RegistrySettingsStore store = Store();
  EXPECT_EQ(SettingsLoad(settings, store, DefaultDicDir()), 1);
  EXPECT_STREQ(settings.DicDir, "C:\\DIC\\");
  EXPECT_TRUE(KeyExists());
  EXPECT_FALSE(Get("Txt").present);
  EXPECT_FALSE(Get("DicDir").present);
}

TEST_F(RegistryStoreTest, ReadOnlyStoreNeverCreatesNorWrites) {
  RegistrySettingsStore store = Store(RegistrySettingsStore::Mode::kReadOnly);
  // Says kCreatedNew although no key is made, which is how a load through a read-only store still
  // comes to set the defaults.
  EXPECT_EQ(store.Open(), StoreOpen::kCreatedNew);
  // The sv suffix keeps all four bytes; as a plain literal the data would end at its first zero
  // byte.
  EXPECT_FALSE(store.SetValue("Txt", ValueType::kDword, "\x01\0\0\0"sv));
  EXPECT_TRUE(store.Close());
  EXPECT_FALSE(KeyExists());

  Put("DicExt", REG_SZ, ".TXT");
  EXPECT_EQ(store.Open(), StoreOpen::kOpenedExisting);
  EXPECT_EQ(store.QueryValue("DicExt"), ".TXT");
  EXPECT_FALSE(store.SetValue("DicExt", ValueType::kSz, ".DIC"));
  EXPECT_TRUE(store.Close());
  EXPECT_EQ(Get("DicExt").bytes, ".TXT");
}

TEST_F(RegistryStoreTest, SaveWritesDwordsOfFourBytesAndTextsWithoutTerminator) {
  Settings settings;
  settings.Txt = 1;
  settings.MxL = 4294967295u;
  // As four bytes, lowest first, -9 is F7 FF FF FF, as 2^32 - 9 is FFFFFFF7.
  settings.FntSize = -9;
  settings.Dfl = 1;
  // The last byte, 5C, is also the code of a backslash, but here it is the second half of a
  // character, so the text must be stored without treating it as a separator.
  std::strcpy(settings.DicDir, "C:\\\x8E\xAB\x8F\x91\\\x95\x5C");  // C:\辞書\表
  settings.DicExt[0] = '\0';
  std::strcpy(settings.FntFace, "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E");
  RegistrySettingsStore store = Store();
  ASSERT_EQ(SettingsSave(settings, store), 0);

  struct Expected {
    const char* name;
    DWORD type;
    std::string_view bytes;
  };
  const Expected expected[] = {
      {"Txt", REG_DWORD, "\x01\0\0\0"sv},
      {"Lnk", REG_DWORD, "\0\0\0\0"sv},
      {"Fzy", REG_DWORD, "\0\0\0\0"sv},
      {"MxL", REG_DWORD, "\xFF\xFF\xFF\xFF"sv},
      {"DicDir", REG_SZ, "C:\\\x8E\xAB\x8F\x91\\\x95\x5C"sv},
      {"DicExt", REG_SZ, ""sv},
      {"FntFace", REG_SZ, "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E"sv},
      {"FntSize", REG_DWORD, "\xF7\xFF\xFF\xFF"sv},
      {"Yom", REG_DWORD, "\0\0\0\0"sv},
      {"Dfl", REG_DWORD, "\x01\0\0\0"sv},
      {"Clp", REG_DWORD, "\0\0\0\0"sv},
      {"Prv", REG_DWORD, "\0\0\0\0"sv},
  };
  // Checks type and bytes for each value: numbers take four bytes even when 0, and an empty text
  // is present with no bytes at all.
  for (const Expected& e : expected) {
    Stored s = Get(e.name);
    EXPECT_TRUE(s.present) << e.name;
    EXPECT_EQ(s.type, e.type) << e.name;
    EXPECT_EQ(s.bytes, e.bytes) << e.name;
  }

  Settings loaded;
  RegistrySettingsStore again = Store();
  EXPECT_EQ(SettingsLoad(loaded, again, DefaultDicDir()), 0);
  testing::ExpectSameSettings(loaded, settings);
}

// Unlike a missing key, an empty one gives -1, and the default folder is not put into DicDir.
TEST_F(RegistryStoreTest, KeyWithoutValuesFailsTheLoadAndKeepsTheFields) {
  {
    RegistrySettingsStore made = Store();
    // Leaves the key in the registry without values; the store goes out of scope before the load
    // opens the key again.
    ASSERT_EQ(made.Open(), StoreOpen::kCreatedNew);
  }
  Settings settings;
  RegistrySettingsStore store = Store();
  EXPECT_EQ(SettingsLoad(settings, store, DefaultDicDir()), -1);
  testing::ExpectSameSettings(settings, Settings{});
}

// Values another writer left: read by their bytes whatever their type, and
// one that does not fit its field leaves the field as it was before the load.
struct StoredValueCase {
  const char* name;
  const char* value;
  DWORD type;
  std::string_view bytes;
  bool loads;                        // whether every value was taken
  void (*expect)(Settings& fields);  // the fields after the load, from StoredRecord()
};

// What the store holds before the case's value is put over one of them.
Settings StoredRecord() {
  Settings s;
  s.Txt = 7;
  std::strcpy(s.DicDir, "D:\\STORED\\");
  std::strcpy(s.FntFace, "stored");
  return s;
}

// What the record holds before the load.
Settings Before() {
  Settings s;
  // Differs from StoredRecord() in each field set there, so the test can tell a field that was
  // loaded from one that was left alone.
  s.Txt = 3;
  std::strcpy(s.DicDir, "B:\\BEFORE\\");
  std::strcpy(s.FntFace, "before");
  return s;
}

// The table below holds views of these strings, so they must be defined before it and last as long
// as it does.
const std::string kLong261(261, 'x');
const std::string kLong300(300, 'y');
const std::string kFace32(32, 'f');
const std::string kFace33(33, 'f');

// Numbers are read from up to four bytes, lowest first: the text "1" with its zero is 31 00, that
// is 49, and 02 01 is 0x102. Five bytes are too many. A text ends at its first zero byte; a face
// of 32 bytes is taken but cut to 31 to leave room for the terminator, while 33 bytes fail.
const StoredValueCase kStoredValueCases[] = {
    {"TextForANumberIsItsBytes", "Txt", REG_SZ, "1\0"sv, true, [](Settings& s) { s.Txt = 49; }},
    {"ShortNumberIsZeroExtended", "Txt", REG_BINARY, "\x02\x01"sv, true,
     [](Settings& s) { s.Txt = 0x102; }},
    {"FiveByteNumberFails", "Txt", REG_BINARY, "\x01\0\0\0\0"sv, false,
     [](Settings& s) { s.Txt = Before().Txt; }},
    {"TextWithTerminatorEndsThere", "DicDir", REG_SZ, "E:\\\0junk"sv, true,
     [](Settings& s) { std::strcpy(s.DicDir, "E:\\"); }},
    {"DicDirOf261BytesFails", "DicDir", REG_SZ, kLong261, false,
     [](Settings& s) { std::strcpy(s.DicDir, Before().DicDir); }},
    {"DicDirOf300BytesFails", "DicDir", REG_BINARY, kLong300, false,
     [](Settings& s) { std::strcpy(s.DicDir, Before().DicDir); }},
    {"FaceFillingTheFieldLosesItsLastByte", "FntFace", REG_SZ, kFace32, true,
     [](Settings& s) { std::strcpy(s.FntFace, std::string(31, 'f').c_str()); }},
    {"FaceOf33BytesFails", "FntFace", REG_SZ, kFace33, false,
     [](Settings& s) { std::strcpy(s.FntFace, Before().FntFace); }},
};

class RegistryStoredValue : public RegistryStoreTest,
                            public ::testing::WithParamInterface<StoredValueCase> {};

TEST_P(RegistryStoredValue, LoadsAsTheFieldsAllow) {
  const StoredValueCase& c = GetParam();
  {
    // Stores every value first, so that the one put over it below is the only one that can fail
    // the load.
    RegistrySettingsStore writer = Store();
    ASSERT_EQ(SettingsSave(StoredRecord(), writer), 0);
  }
  Put(c.value, c.type, c.bytes);
  Settings expected = StoredRecord();
  // Starting from the stored record, changes only the field of this case; for a value that fails,
  // it goes back to what Before() holds.
  c.expect(expected);

  Settings settings = Before();
  RegistrySettingsStore store = Store();
  EXPECT_EQ(SettingsLoad(settings, store, DefaultDicDir()), c.loads ? 0 : -1);
  testing::ExpectSameSettings(settings, expected);
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores; through SetUp() they also end up in the key's path.
INSTANTIATE_TEST_SUITE_P(Cases, RegistryStoredValue, ::testing::ValuesIn(kStoredValueCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace zek
