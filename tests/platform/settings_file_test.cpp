/*
 * Checks the settings store that keeps its values in a text file of the registry export form,
 * mostly by comparing whole files byte for byte. A typical test writes a file below a temporary
 * folder, runs a load or save over a SettingsFileStore, then compares the result code, the fields,
 * the file and the names left beside it. A load gives 1 for a missing file, 0 when no value failed
 * and -1 when some did; 0 also stands for a store that could not be opened. The last group sets
 * HOME and XDG_CONFIG_HOME, which belong to the whole process and are put back after each test.
 */
#include "platform/posix/settings_file.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/settings/settings.h"
#include "platform/user_settings.h"
#include "tests/support/settings_expect.h"
#include "tests/support/temp_dir.h"

namespace zek {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

// The doubled backslashes are C++ escapes: the file holds single ones, as key lines, unlike quoted
// values, do not escape them.
constexpr char kKeyLine[] = "[HKEY_CURRENT_USER\\Software\\Qo.\\ZEK]";
// The exact bytes of a file whose key was just created. Since the key line comes last, any value
// lines a test appends to it belong to our key.
const std::string kNewFile = std::string("REGEDIT4\n\n") + kKeyLine + "\n";

// Sets fields to values whose written form is easy to tell apart: 4294967295 is the largest 32-bit
// number and becomes ffffffff, 12 becomes 0000000c. The fields left alone here must match the
// zeros in kSampleLines, so a changed initial value in Settings shows up there too.
Settings Sample() {
  Settings s;
  s.Txt = 1;
  s.Lnk = 0;
  s.Fzy = 1;
  s.MxL = 4294967295u;
  std::strcpy(s.DicDir, "/home/u/DIC/");
  std::strcpy(s.DicExt, ".D");
  // An empty text is still a value: it is saved as a line with empty quotes, not left out.
  s.FntFace[0] = '\0';
  s.FntSize = 12;
  return s;
}

// Sample() as a save writes it.
const std::string kSampleLines =
    "\"Txt\"=dword:00000001\n"
    "\"Lnk\"=dword:00000000\n"
    "\"Fzy\"=dword:00000001\n"
    "\"MxL\"=dword:ffffffff\n"
    "\"DicDir\"=\"/home/u/DIC/\"\n"
    "\"DicExt\"=\".D\"\n"
    "\"FntFace\"=\"\"\n"
    "\"FntSize\"=dword:0000000c\n"
    "\"Yom\"=dword:00000000\n"
    "\"Dfl\"=dword:00000000\n"
    "\"Clp\"=dword:00000000\n"
    "\"Prv\"=dword:00000000\n";

// Makes a store for this one call, so nothing but the file carries over from one call to the next.
// The folder given here reaches DicDir only when the load finds no file yet.
int Load(const std::string& path, Settings* settings) {
  SettingsFileStore store(path);
  return SettingsLoad(*settings, store, "/default/DIC/");
}

// Like Load(), uses a new store each time, so the save has to find the existing lines in the file
// by itself. Returns 0 or -1, and 0 also when the folder cannot be made.
int Save(const std::string& path, const Settings& settings) {
  SettingsFileStore store(path);
  return SettingsSave(settings, store);
}

// Lists a folder so that a test can show that no temporary or backup file was left in it.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  // With an error code passed in, a missing folder gives an empty range instead of an exception,
  // so an empty set can mean either an empty or an absent folder.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Follows symbolic links, so for a link this is the mode of its target. A failed stat gives 0,
// which matches none of the modes the tests expect.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 0;
  // Drops the file type bits: a folder's 040700 becomes 0700.
  return st.st_mode & 07777;
}

// Gives each test a temporary folder of its own. The settings file lies three folders below it,
// and none of those exist until the test or the store makes them, which is what the creation tests
// depend on.
class SettingsFileTest : public ::testing::Test {
 protected:
  std::string folder() const { return dir_.path() + "cfg/Qo./ZEK"; }
  std::string path() const { return folder() + "/settings.reg"; }
  std::string Write(std::string_view bytes) const {
    return dir_.Write("cfg/Qo./ZEK/settings.reg", bytes);
  }

  // The bytes the store reads for `name` from a file of `text`.
  std::optional<std::string> Query(std::string_view text, std::string_view name) {
    // Replaces the whole file, so successive calls in one test do not see each other's values.
    Write(text);
    SettingsFileStore store(path());
    // EXPECT and not ASSERT, because ASSERT returns without a value and so can't be used in a
    // function that returns one.
    EXPECT_EQ(store.Open(), StoreOpen::kOpenedExisting);
    std::optional<std::string> value = store.QueryValue(name);
    EXPECT_TRUE(store.Close());
    return value;
  }

  TempDir dir_;
};

// Walks through the life of a file: created without values, read while still empty, filled by a
// save and read back.
TEST_F(SettingsFileTest, FirstLoadCreatesFolderAndKeyThenValuesRoundTrip) {
  Settings s;
  EXPECT_EQ(Load(path(), &s), 1);
  // The defaults of a first load go into the fields only; the file gets no line for them, as the
  // next check shows.
  EXPECT_STREQ(s.DicDir, "/default/DIC/");
  EXPECT_EQ(ReadFileBytes(path()), kNewFile);
  // The file and each folder made on the way to it are open to their owner alone.
  EXPECT_EQ(ModeOf(path()), 0600u);
  EXPECT_EQ(ModeOf(dir_.path() + "cfg"), 0700u);
  EXPECT_EQ(ModeOf(dir_.path() + "cfg/Qo."), 0700u);
  EXPECT_EQ(ModeOf(folder()), 0700u);

  // The created key holds no value: a second load fails every read.
  Settings again;
  // Now the file exists, so the result is -1 and not 1, and the default folder is not put into
  // DicDir: the fields keep their initial values.
  EXPECT_EQ(Load(path(), &again), -1);
  testing::ExpectSameSettings(again, Settings{});

  ASSERT_EQ(Save(path(), Sample()), 0);
  EXPECT_EQ(ReadFileBytes(path()), kNewFile + kSampleLines);
  EXPECT_EQ(ModeOf(path()), 0600u);
  // The name of the settings file alone: a save over a readable file leaves neither a temporary
  // file nor a backup.
  EXPECT_EQ(Names(folder()), std::set<std::string>{"settings.reg"});

  Settings loaded;
  EXPECT_EQ(Load(path(), &loaded), 0);
  testing::ExpectSameSettings(loaded, Sample());
}

// The same store object is opened again by the save after the load has finished with it. The
// default folder passed here equals the one in Sample(), so with the four fields set below the
// record matches Sample(), provided the first load leaves FntSize at 12.
TEST_F(SettingsFileTest, LoadThenSaveOnOneStore) {
  SettingsFileStore store(path());
  Settings s;
  EXPECT_EQ(SettingsLoad(s, store, "/home/u/DIC/"), 1);
  s.Txt = 1;
  s.Fzy = 1;
  s.MxL = 4294967295u;
  std::strcpy(s.DicExt, ".D");
  EXPECT_EQ(SettingsSave(s, store), 0);
  EXPECT_EQ(ReadFileBytes(path()), kNewFile + kSampleLines);
}

// Key and value names match whatever their case, and a longer key such as the one ending in Sub is
// a different key. The save must change our values only and leave the comments, other keys,
// unknown values and the default value where they are.
TEST_F(SettingsFileTest, HandEditedFileKeepsWhatIsNotOurs) {
  Write(
      "REGEDIT4\n"
      "\n"
      "; my settings, edited by hand\n"
      "[HKEY_CURRENT_USER\\Software\\Other]\n"
      "\"Txt\"=dword:00000005\n"
      "\n"
      "[hkey_current_user\\software\\qo.\\zek]\n"
      "; the dictionaries\n"
      "\"dicdir\"=\"/old/\"\n"
      "\"Window\"=\"kept\"\n"
      "\"Txt\"=dword:00000000\n"
      "\"Txt\"=dword:00000001\n"
      "@=\"default\"\n"
      "\n"
      "; the next key\n"
      "[HKEY_CURRENT_USER\\Software\\Qo.\\ZEK\\Sub]\n"
      "\"Lnk\"=dword:00000001\n");
  Settings s;
  // Most of our values have no line here, which makes the result -1, but those that are found are
  // still taken.
  EXPECT_EQ(Load(path(), &s), -1);
  EXPECT_EQ(s.Txt, 1);  // the last of two lines wins
  EXPECT_EQ(s.Lnk, 0);  // a value of another key is not ours
  EXPECT_STREQ(s.DicDir, "/old/");

  // A value that has a line is rewritten in its place under the name the save uses, so dicdir
  // becomes DicDir, and the two Txt lines become one. Values without a line follow the last value
  // of the section in the order they are saved, ahead of the blank line and the comment that lead
  // to the next key.
  ASSERT_EQ(Save(path(), Sample()), 0);
  EXPECT_EQ(ReadFileBytes(path()),
            "REGEDIT4\n"
            "\n"
            "; my settings, edited by hand\n"
            "[HKEY_CURRENT_USER\\Software\\Other]\n"
            "\"Txt\"=dword:00000005\n"
            "\n"
            "[hkey_current_user\\software\\qo.\\zek]\n"
            "; the dictionaries\n"
            "\"DicDir\"=\"/home/u/DIC/\"\n"
            "\"Window\"=\"kept\"\n"
            "\"Txt\"=dword:00000001\n"
            "@=\"default\"\n"
            "\"Lnk\"=dword:00000000\n"
            "\"Fzy\"=dword:00000001\n"
            "\"MxL\"=dword:ffffffff\n"
            "\"DicExt\"=\".D\"\n"
            "\"FntFace\"=\"\"\n"
            "\"FntSize\"=dword:0000000c\n"
            "\"Yom\"=dword:00000000\n"
            "\"Dfl\"=dword:00000000\n"
            "\"Clp\"=dword:00000000\n"
            "\"Prv\"=dword:00000000\n"
            "\n"
            "; the next key\n"
            "[HKEY_CURRENT_USER\\Software\\Qo.\\ZEK\\Sub]\n"
            "\"Lnk\"=dword:00000001\n");
  Settings loaded;
  EXPECT_EQ(Load(path(), &loaded), 0);
  testing::ExpectSameSettings(loaded, Sample());
}

// The last line of the file has no line end, so the save must first finish it, or the new key line
// would be joined to it. A blank line then sets the key apart, and the added lines end in CR LF
// like those already there.
TEST_F(SettingsFileTest, KeyAppendedWhenTheFileLacksItAndLineEndsAreKept) {
  Write("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n\"A\"=\"b\"");
  Settings s;
  // An existing file without our key is not a first run: the result is -1 and not 1.
  EXPECT_EQ(Load(path(), &s), -1);
  ASSERT_EQ(Save(path(), Sample()), 0);
  std::string crlf_lines;
  // Turns each LF into CR LF. Both branches build a std::string, since the conditional needs one
  // common type.
  for (char c : kSampleLines) crlf_lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(ReadFileBytes(path()),
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n\"A\"=\"b\"\r\n\r\n" +
                std::string(kKeyLine) + "\r\n" + crlf_lines);
}

// Each case is put right after the key line with no line end added, so its last line is also cut
// off by the end of the file. A dword comes back as four bytes, lowest first: 0000002a gives 2A 00
// 00 00, and a short dword:1 gives 01 00 00 00. Hex items may run on after a comma and a
// backslash, so 41, 42 and 43 on three lines read as ABC.
TEST_F(SettingsFileTest, ValueDataForms) {
  struct Case {
    const char* what;
    std::string lines;  // below the key line
    // An empty string is a value that was read and has no bytes; nullopt is one that is missing or
    // can't be parsed.
    std::optional<std::string> bytes;
  } cases[] = {
      {"plain text", "\"DicDir\"=\"/a b/\"", "/a b/"},
      {"escaped backslashes", "\"DicDir\"=\"C:\\\\DIC\\\\\"", "C:\\DIC\\"},
      {"escaped quotes", "\"DicDir\"=\"say \\\"hi\\\"\"", "say \"hi\""},
      {"UTF-8 text", "\"DicDir\"=\"/\xE6\x97\xA5\xE6\x9C\xAC/\"", "/\xE6\x97\xA5\xE6\x9C\xAC/"},
      {"empty text", "\"DicDir\"=\"\"", ""},
      {"blanks around", "  \"DicDir\" = \"x\"  \r", "x"},
      {"case of the value name", "\"dicDIR\"=\"x\"", "x"},
      {"hex(1) with terminator", "\"DicDir\"=hex(1):41,00", std::string("A\0", 2)},
      {"hex, any case and blanks", "\"DicDir\"=HEX(1): 4a , 4B", "JK"},
      {"binary", "\"DicDir\"=hex:95,5c", "\x95\x5C"},
      {"hex(2)", "\"DicDir\"=hex(2):31", "1"},
      {"empty hex", "\"DicDir\"=hex(1):", ""},
      {"continued hex", "\"DicDir\"=hex(1):41,\\\n  42,\\\r\n\t43", "ABC"},
      {"dword as bytes", "\"DicDir\"=dword:0000002a", std::string("\x2A\0\0\0", 4)},
      {"short dword", "\"DicDir\"=dword:1", std::string("\x01\0\0\0", 4)},
      {"last line wins", "\"DicDir\"=\"a\"\n\"DicDir\"=\"b\"", "b"},
      {"a broken last line wins", "\"DicDir\"=\"a\"\n\"DicDir\"=\"b", std::nullopt},
      {"missing", "\"Other\"=\"a\"", std::nullopt},
      {"unterminated text", "\"DicDir\"=\"abc", std::nullopt},
      {"unknown escape", "\"DicDir\"=\"a\\nb\"", std::nullopt},
      {"junk after the text", "\"DicDir\"=\"a\" b", std::nullopt},
      {"empty hex item", "\"DicDir\"=hex(1):41,,42", std::nullopt},
      {"trailing comma", "\"DicDir\"=hex(1):41,", std::nullopt},
      {"three hex digits", "\"DicDir\"=hex(1):414", std::nullopt},
      {"not hex", "\"DicDir\"=hex(1):4g", std::nullopt},
      {"bad type", "\"DicDir\"=hex(x):41", std::nullopt},
      {"nine dword digits", "\"DicDir\"=dword:000000001", std::nullopt},
      {"dword not hex", "\"DicDir\"=dword:xyz", std::nullopt},
      {"deletion mark", "\"DicDir\"=-", std::nullopt},
      {"no data", "\"DicDir\"=", std::nullopt},
      {"unknown form", "\"DicDir\"=sz:abc", std::nullopt},
      {"continuation cut by the end", "\"DicDir\"=hex(1):41,\\", std::nullopt},
      {"continuation cut by a blank line", "\"DicDir\"=hex(1):41,\\\n\n  42", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Query(kNewFile + c.lines, "DicDir"), c.bytes);
  }
}

// The backslash promises more hex, but the next line is a value of its own. DicDir fails, while
// Txt must still be found, or one damaged line would cost its neighbour as well.
TEST_F(SettingsFileTest, BrokenContinuationDoesNotSwallowTheNextValue) {
  EXPECT_EQ(Query(kNewFile + "\"DicDir\"=hex(1):41,\\\n\"Txt\"=dword:00000001\n", "Txt"),
            std::string("\x01\0\0\0", 4));
}

// Texts that print are written quoted; anything else as hex(1) of its exact
// bytes, wrapped as registry exports wrap.
TEST_F(SettingsFileTest, TextsAreWrittenQuotedOrAsHex) {
  // Quotes need valid UTF-8 without control characters. 95 5C fails because 95 can't start a UTF-8
  // character, C0 AF is a two-byte form of a character that fits in one, and ED A0 80 encodes a
  // surrogate. C2 85 is valid but stands for the control character U+0085, so it goes to hex too.
  // Inside quotes a backslash and a quote each get a backslash in front.
  struct Case {
    const char* what;
    std::string bytes;
    std::string line;  // what the file holds for it; empty: only checked to round-trip
  } cases[] = {
      {"plain", "/home/u/DIC/", "\"FntFace\"=\"/home/u/DIC/\""},
      {"escapes", "a\\\"b", "\"FntFace\"=\"a\\\\\\\"b\""},
      {"UTF-8", "\xE6\x97\xA5\xE6\x9C\xAC", "\"FntFace\"=\"\xE6\x97\xA5\xE6\x9C\xAC\""},
      {"terminator stored", std::string("A\0", 2), "\"FntFace\"=hex(1):41,00"},
      {"control byte", "a\tb", "\"FntFace\"=hex(1):61,09,62"},
      {"DEL", "\x7F", "\"FntFace\"=hex(1):7f"},
      {"code page 932, not UTF-8", "\x95\x5C", "\"FntFace\"=hex(1):95,5c"},
      {"C1 control in UTF-8", "\xC2\x85", "\"FntFace\"=hex(1):c2,85"},
      {"overlong UTF-8", "\xC0\xAF", "\"FntFace\"=hex(1):c0,af"},
      {"UTF-8 surrogate", "\xED\xA0\x80", "\"FntFace\"=hex(1):ed,a0,80"},
      {"cut UTF-8", "\xE6\x97", "\"FntFace\"=hex(1):e6,97"},
      {"long", std::string(100, '\x01'), ""},
      {"every byte",
       [] {
         // Counts with an int, since a char could never reach 256 and the loop would not end.
         std::string all;
         for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
         return all;
       }(),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs Open() to create the file. On the first round there is nothing to remove,
    // which is not an error.
    std::filesystem::remove(path());
    {
      SettingsFileStore store(path());
      ASSERT_EQ(store.Open(), StoreOpen::kCreatedNew);
      ASSERT_TRUE(store.SetValue("FntFace", ValueType::kSz, c.bytes));
      // SetValue() only buffers; the line is expected in the file once Close() has returned true,
      // so the file is read after it.
      ASSERT_TRUE(store.Close());
    }
    std::string file = ReadFileBytes(path());
    if (!c.line.empty()) {
      EXPECT_EQ(file, kNewFile + c.line + "\n");
    } else {
      // Every physical line fits 80 columns; continued ones end in ",\".
      std::string body = file.substr(kNewFile.size());
      // Walks the text line by line, with start at the first byte of the current line.
      std::size_t start = 0;
      int lines = 0;
      while (start < body.size()) {
        std::size_t end = body.find('\n', start);
        // Also guards the loop: without a line end, end would be npos, end + 1 would wrap to 0 and
        // the walk would start over for good.
        ASSERT_NE(end, std::string::npos);
        std::string line = body.substr(start, end - start);
        EXPECT_LE(line.size(), 80u) << line;
        // True while another line follows. The last line must end the value, so the check for a
        // continuation is left out for it.
        if (end + 1 < body.size()) {
          EXPECT_EQ(line.substr(line.size() - 2), ",\\") << line;
        }
        start = end + 1;
        ++lines;
      }
      // A hundred bytes take 299 characters as hex with their commas, so they can't fit in one
      // line of 80.
      EXPECT_GT(lines, 1);
    }
    // Reads through a new store, so the bytes come from the file and not from the buffer of the
    // one that wrote them.
    SettingsFileStore store(path());
    ASSERT_EQ(store.Open(), StoreOpen::kOpenedExisting);
    EXPECT_EQ(store.QueryValue("FntFace"), c.bytes);
    EXPECT_TRUE(store.Close());
  }
}

// Data that has no plain form is written as hex with its type number: two bytes can't make a
// dword, so B becomes hex(4), and a value with no bytes keeps an empty list.
TEST_F(SettingsFileTest, OtherTypesAreWrittenAsTheirHexForm) {
  SettingsFileStore store(path());
  ASSERT_EQ(store.Open(), StoreOpen::kCreatedNew);
  ASSERT_TRUE(store.SetValue("A", ValueType::kBinary, "\x01\x02"));
  ASSERT_TRUE(store.SetValue("B", ValueType::kDword, "\x01\x02"));  // not 4 bytes
  ASSERT_TRUE(store.SetValue("C", ValueType::kNone, ""));
  // Differs from A in case only, so it replaces that value in its place and takes over the name as
  // spelled here. The bytes 10 00 00 80, lowest first, are written as 80000010. The length is
  // passed because the text would otherwise end at the first zero byte.
  ASSERT_TRUE(store.SetValue("a", ValueType::kDword, std::string("\x10\0\0\x80", 4)));
  EXPECT_EQ(store.QueryValue("A"), std::string("\x10\0\0\x80", 4));  // a buffered write shows
  ASSERT_TRUE(store.Close());
  EXPECT_EQ(ReadFileBytes(path()), kNewFile +
                                       "\"a\"=dword:80000010\n"
                                       "\"B\"=hex(4):01,02\n"
                                       "\"C\"=hex(0):\n");
}

// A damaged file never crashes the load: what can't be parsed is a failed
// value, and the next save still writes every value and keeps the rest.
TEST_F(SettingsFileTest, DamagedFilesLoadWithFailedValuesAndSaveCleanly) {
  struct Case {
    const char* what;
    std::string bytes;
    // What the first load returns: 0 only where the key line and all of its values are whole, even
    // with garbage ahead of them.
    int load;
  } cases[] = {
      {"empty", "", -1},
      {"header only", "REGEDIT4", -1},
      {"cut header", "REGED", -1},
      {"cut inside a value", kNewFile + "\"Txt\"=dword:00000001\n\"MxL\"=dwo", -1},
      {"cut inside a name", kNewFile + "\"Tx", -1},
      {"key line without bracket",
       "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Qo.\\ZEK\n" + kSampleLines, -1},
      {"zero bytes", std::string("REGEDIT4\0\n\0[\0]\0\"\0\"=\0", 20), -1},
      {"binary garbage", "\x89PNG\r\n\x1A\n\xFF\xFE[\"=\\\n\\\\\\", -1},
      {"whole values after garbage", "garbage\n" + std::string(kKeyLine) + "\n" + kSampleLines, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.bytes);
    Settings s;
    EXPECT_EQ(Load(path(), &s), c.load);
    // Where the damage hides the key line, the save has to add the key anew; the load after it
    // gives 0 only if all values can then be found.
    ASSERT_EQ(Save(path(), Sample()), 0);
    Settings loaded;
    EXPECT_EQ(Load(path(), &loaded), 0);
    testing::ExpectSameSettings(loaded, Sample());
    // The first 20 characters are the Txt line without its line end, so the check holds whichever
    // line end the store picked for the damaged file.
    EXPECT_NE(ReadFileBytes(path()).find(kSampleLines.substr(0, 20)), std::string::npos);
  }
}

TEST_F(SettingsFileTest, RandomFilesNeverBreakTheLoadOrTheNextSave) {
  // Whole tokens of the format, so that a round can put a key line, a name and some data next to
  // each other, which single random bytes would hardly do. The zero byte is built by count, as a
  // literal would turn into an empty string.
  const std::vector<std::string> pieces = {"REGEDIT4", "\n",       "\r\n",
                                           "\r",       "[",        "]",
                                           kKeyLine,   "\"",       "\\",
                                           "=",        ",",        " ",
                                           "\t",       ";",        "@",
                                           "Txt",      "DicDir",   "FntSize",
                                           "dword:",   "hex:",     "hex(1):",
                                           "hex(",     ")",        "41",
                                           "0",        "ffffffff", std::string(1, '\0'),
                                           "\xFF",     "\x82\xA0", "-"};
  // The seed is fixed and the numbers are used without a library distribution, so each run and
  // each standard library builds the same files, and a round that fails can be repeated.
  std::mt19937 random(20240611);
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    // From 0 to 59 pieces; 0 gives an empty file.
    int count = static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) bytes += pieces[random() % pieces.size()];
    SCOPED_TRACE(::testing::Message() << "round " << round);
    Write(bytes);
    Settings s;
    int result = Load(path(), &s);
    // Never 1, since the file exists, however broken it is.
    EXPECT_TRUE(result == 0 || result == -1);
    ASSERT_EQ(Save(path(), Sample()), 0);
    Settings loaded;
    ASSERT_EQ(Load(path(), &loaded), 0) << ReadFileBytes(path());
    testing::ExpectSameSettings(loaded, Sample());
  }
}

// The path may hold something that can't be read as a settings file. A load must then fail every
// value and leave the fields alone, and a save must move the thing aside to the .bak name before
// it writes, so that nothing of the user's is lost.
TEST_F(SettingsFileTest, UnreadableFileIsKeptAsBackupOnSave) {
  struct Case {
    const char* what;
    // Puts the unreadable thing at the path. Both functions are plain pointers, so the lambdas
    // can't capture and get what they need as arguments.
    void (*make)(const TempDir& dir, const std::string& path);
    void (*check_backup)(const std::string& backup);
  } cases[] = {
      {"a folder in its place",
       [](const TempDir& dir, const std::string&) {
         // Writing a file below settings.reg turns that name into a folder.
         dir.Write("cfg/Qo./ZEK/settings.reg/inside", "x");
       },
       [](const std::string& backup) { EXPECT_EQ(ReadFileBytes(backup + "/inside"), "x"); }},
      {"bigger than 16 MiB",
       [](const TempDir&, const std::string& path) {
         // An ofstream does not make missing folders.
         std::filesystem::create_directories(std::filesystem::path(path).parent_path());
         { std::ofstream(path) << kNewFile; }
         // Grows the file to 16777217 bytes, one more than 16 MiB. Its start is still a valid
         // file, so the size alone makes it unreadable.
         std::filesystem::resize_file(path, 16u * 1024 * 1024 + 1);
       },
       [](const std::string& backup) {
         EXPECT_EQ(std::filesystem::file_size(backup), 16u * 1024 * 1024 + 1);
         EXPECT_EQ(ReadFileBytes(backup).substr(0, kNewFile.size()), kNewFile);
       }},
      {"a FIFO",
       [](const TempDir&, const std::string& path) {
         std::filesystem::create_directories(std::filesystem::path(path).parent_path());
         // Opening a FIFO for reading normally waits for a writer, and there is none here: a store
         // that did so would hang the test.
         ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
       },
       [](const std::string& backup) {
         // Looks at the type only, since reading the FIFO would wait as well.
         EXPECT_EQ(std::filesystem::status(backup).type(), std::filesystem::file_type::fifo);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_.path() + "cfg");
    c.make(dir_, path());
    // The older backup must give way to the new one; each check_backup would fail on this text.
    dir_.Write("cfg/Qo./ZEK/settings.reg.bak", "an older backup");
    Settings s;
    EXPECT_EQ(Load(path(), &s), -1);
    testing::ExpectSameSettings(s, Settings{});
    ASSERT_EQ(Save(path(), Sample()), 0);
    c.check_backup(path() + ".bak");
    EXPECT_EQ(ReadFileBytes(path()), kNewFile + kSampleLines);
    // Two names exactly: backups are not numbered, and no temporary file remains.
    EXPECT_EQ(Names(folder()), (std::set<std::string>{"settings.reg", "settings.reg.bak"}));
  }
}

// The load found the file unreadable; by the save it has been replaced by a
// readable one. The store still keeps a backup, and the new file's lines.
TEST_F(SettingsFileTest, BackupIsKeptWhenTheUnreadableFileWasReplacedBeforeTheSave) {
  dir_.MakeFolder("cfg/Qo./ZEK/settings.reg");
  // One store for both steps, because what the load found has to be remembered until the save. The
  // Load() and Save() helpers would each make a new one.
  SettingsFileStore store(path());
  Settings s;
  EXPECT_EQ(SettingsLoad(s, store, "/default/"), -1);
  std::filesystem::remove_all(path());
  const std::string replaced = kNewFile + "; hand-made\n";
  Write(replaced);
  ASSERT_EQ(SettingsSave(Sample(), store), 0);
  // The backup holds the file as it was at the save, not the folder seen by the load.
  EXPECT_EQ(ReadFileBytes(path() + ".bak"), replaced);
  // A comment at the end of the section is taken for the next key's.
  EXPECT_EQ(ReadFileBytes(path()), kNewFile + kSampleLines + "; hand-made\n");
}

// A save that can't finish must report -1 and leave the old file whole, which rules out writing
// over it in place.
TEST_F(SettingsFileTest, FailedWriteLeavesThePreviousFileIntact) {
  struct Case {
    const char* what;
    // Called in place of write(). A result of 0 has to count as a failure too, as retrying it
    // could go on for ever.
    SettingsFileStore::WriteFunction write;
  } cases[] = {
      {"disk full at once",
       [](int, const void*, std::size_t) -> ssize_t {
         errno = ENOSPC;
         return -1;
       }},
      {"disk full after a short write",
       [](int fd, const void* data, std::size_t size) -> ssize_t {
         // Static, so that it lasts from one call to the next: the first call writes half of the
         // data, the second fails and sets it back for a later use.
         static bool first = true;
         if (first) {
           first = false;
           return ::write(fd, data, size / 2);
         }
         first = true;
         errno = ENOSPC;
         return -1;
       }},
      {"nothing written", [](int, const void*, std::size_t) -> ssize_t { return 0; }},
  };
  const std::string previous = kNewFile + "; keep me\n" + kSampleLines;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(previous);
    Settings changed = Sample();
    // Makes the new bytes differ from the old ones, so that a write which got through would be
    // seen.
    changed.FntSize = 20;
    SettingsFileStore store(path());
    store.set_write_function(c.write);
    EXPECT_EQ(SettingsSave(changed, store), -1);
    EXPECT_EQ(ReadFileBytes(path()), previous);
    EXPECT_EQ(Names(folder()), std::set<std::string>{"settings.reg"});  // no temporary left
  }
}

// Here the failure comes while the load is creating the file, so the store does not open at all
// and the result is 0, with neither defaults set nor a file left.
TEST_F(SettingsFileTest, FailedWriteWhileCreatingCountsAsNoStore) {
  SettingsFileStore store(path());
  store.set_write_function([](int, const void*, std::size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  });
  Settings s;
  EXPECT_EQ(SettingsLoad(s, store, "/default/"), 0);
  testing::ExpectSameSettings(s, Settings{});  // the initial values, not the defaults
  EXPECT_TRUE(Names(folder()).empty());
}

// A plain file stands where a folder is needed. Load and save both return 0, so a 0 from a save
// does not prove that anything was stored.
TEST_F(SettingsFileTest, FolderThatCannotBeMadeCountsAsNoStore) {
  dir_.Write("cfg/Qo.", "a file where the folder should be");
  // Starts from values that differ from the initial ones, so that a reset of the fields would be
  // noticed.
  Settings s = Sample();
  EXPECT_EQ(Load(path(), &s), 0);
  testing::ExpectSameSettings(s, Sample());
  EXPECT_EQ(Save(path(), Sample()), 0);
  EXPECT_EQ(ReadFileBytes(dir_.path() + "cfg/Qo."), "a file where the folder should be");
}

// Saving must not put a plain file in place of the link: the link stays, and the file it points to
// gets the new contents with its mode kept.
TEST_F(SettingsFileTest, SymbolicLinkIsKeptAndItsTargetReplaced) {
  const std::string target = dir_.Write("real/zek.reg", kNewFile + "; mine\n");
  // Not the 0600 that a new file gets, so the check below can tell a kept mode from a fresh one.
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  dir_.MakeFolder("cfg/Qo./ZEK");
  // A relative target is resolved from the folder of the link: three steps up from cfg/Qo./ZEK is
  // the temporary folder.
  ASSERT_EQ(::symlink("../../../real/zek.reg", path().c_str()), 0);

  ASSERT_EQ(Save(path(), Sample()), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(path()));
  EXPECT_EQ(std::filesystem::read_symlink(path()), "../../../real/zek.reg");
  EXPECT_EQ(ReadFileBytes(target), kNewFile + kSampleLines + "; mine\n");
  EXPECT_EQ(ModeOf(target), 0640u);
  // Both folders are checked for leftovers, the target's here and the link's below.
  EXPECT_EQ(Names(dir_.path() + "real"), std::set<std::string>{"zek.reg"});
  EXPECT_EQ(Names(folder()), std::set<std::string>{"settings.reg"});
}

// Not even the folder of the target exists. The load makes the folder and the file there, leaves
// the link as it is and returns 1, as for any new file.
TEST_F(SettingsFileTest, DanglingSymbolicLinkIsCreatedThrough) {
  dir_.MakeFolder("cfg/Qo./ZEK");
  ASSERT_EQ(::symlink((dir_.path() + "elsewhere/zek.reg").c_str(), path().c_str()), 0);
  Settings s;
  EXPECT_EQ(Load(path(), &s), 1);
  EXPECT_TRUE(std::filesystem::is_symlink(path()));
  EXPECT_EQ(ReadFileBytes(dir_.path() + "elsewhere/zek.reg"), kNewFile);
}

TEST_F(SettingsFileTest, ReadOnlyStoreNeverCreatesOrWrites) {
  {
    SettingsFileStore store(path(), SettingsFileStore::Mode::kReadOnly);
    Settings s;
    // Returns 1 with the defaults set, just as a store that may write does, though no file is
    // made.
    EXPECT_EQ(SettingsLoad(s, store, "/default/DIC/"), 1);
    EXPECT_STREQ(s.DicDir, "/default/DIC/");
    EXPECT_EQ(SettingsSave(Sample(), store), -1);
  }
  // Checks the topmost folder, which shows that nothing was made on the way down either.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "cfg"));

  const std::string previous = kNewFile + kSampleLines;
  Write(previous);
  SettingsFileStore store(path(), SettingsFileStore::Mode::kReadOnly);
  Settings s;
  EXPECT_EQ(SettingsLoad(s, store, "/default/DIC/"), 0);
  testing::ExpectSameSettings(s, Sample());
  Settings changed = Sample();
  // Differs from the file, so that a save which wrote after all would change its bytes.
  changed.Txt = 0;
  EXPECT_EQ(SettingsSave(changed, store), -1);
  EXPECT_EQ(ReadFileBytes(path()), previous);
  EXPECT_EQ(Names(folder()), std::set<std::string>{"settings.reg"});
}

// Keeps the two variables in SetUp() and restores them in TearDown(), which also runs when a test
// stops at a failed ASSERT. Tests that change the environment need this fixture, or later tests
// would see their values.
class SettingsPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Remember("XDG_CONFIG_HOME");
    Remember("HOME");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      // A variable that was not set is removed again, not set to an empty text, which a program
      // can tell apart.
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  // A null value removes the variable.
  static void Set(const char* name, const char* value) {
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }

 private:
  void Remember(const char* name) {
    const char* value = std::getenv(name);
    // Copies the text at once, since a later setenv() may make the pointer from getenv() invalid.
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(SettingsPathTest, ConfigFolderFromTheEnvironment) {
  struct Case {
    // Null means that the variable is not set. An unset, empty or relative folder is passed over
    // in favour of .config below the home folder, and a slash at the end is not doubled.
    const char* xdg;
    const char* home;
    std::string path;
  } cases[] = {
      {"/x/cfg", "/h", "/x/cfg/Qo./ZEK/settings.reg"},
      {"/x/cfg/", "/h", "/x/cfg/Qo./ZEK/settings.reg"},
      {nullptr, "/h", "/h/.config/Qo./ZEK/settings.reg"},
      {"", "/h", "/h/.config/Qo./ZEK/settings.reg"},
      {"relative/cfg", "/h", "/h/.config/Qo./ZEK/settings.reg"},
      {"relative/cfg", "/h/", "/h/.config/Qo./ZEK/settings.reg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    Set("XDG_CONFIG_HOME", c.xdg);
    Set("HOME", c.home);
    EXPECT_EQ(SettingsFileStore::DefaultPath(), c.path);
  }
}

// With HOME unset, empty or relative, both default paths must use the home folder of the user's
// password entry.
TEST_F(SettingsPathTest, HomeFallsBackToThePasswordEntry) {
  struct passwd* pw = ::getpwuid(::getuid());
  ASSERT_NE(pw, nullptr);
  // Copied before the code under test runs, as another getpwuid() call may overwrite the entry.
  std::string home = pw->pw_dir;
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  // For a home folder of "/" the expected path is "/.config/...", so the slash has to go or it
  // would be doubled.
  if (home == "/") home.clear();
  Set("XDG_CONFIG_HOME", nullptr);
  // The cast gives the list one element type; a bare nullptr has a type of its own and would not
  // compile here.
  for (const char* value : {static_cast<const char*>(nullptr), "", "not/absolute"}) {
    SCOPED_TRACE(value ? value : "(unset)");
    Set("HOME", value);
    EXPECT_EQ(SettingsFileStore::DefaultPath(), home + "/.config/Qo./ZEK/settings.reg");
    EXPECT_EQ(DefaultDicDir(), home + "/DIC/");
  }
}

TEST_F(SettingsPathTest, DefaultDicDirIsTheHomeFolderWithDic) {
  Set("HOME", "/home/u");
  EXPECT_EQ(DefaultDicDir(), "/home/u/DIC/");
  Set("HOME", "/home/u/");
  EXPECT_EQ(DefaultDicDir(), "/home/u/DIC/");
  // The root folder must not give two slashes.
  Set("HOME", "/");
  EXPECT_EQ(DefaultDicDir(), "/DIC/");
}

// The user's store is the file at DefaultPath(): read only, a missing file
// loads the defaults and stays missing; read and write, a save makes it.
TEST_F(SettingsPathTest, UserStoreIsTheFileAtTheDefaultPath) {
  TempDir dir;
  Set("XDG_CONFIG_HOME", (dir.path() + "cfg").c_str());
  Set("HOME", "/home/u");
  const std::string file = dir.path() + "cfg/Qo./ZEK/settings.reg";
  // An ASSERT, because the save below would otherwise go to some other file, perhaps the user's
  // real settings.
  ASSERT_EQ(SettingsFileStore::DefaultPath(), file);

  Settings loaded = Sample();
  std::unique_ptr<SettingsStore> reader = NewUserSettingsStore(SettingsAccess::kReadOnly);
  EXPECT_EQ(SettingsLoad(loaded, *reader, DefaultDicDir()), 1);
  EXPECT_STREQ(loaded.DicDir, "/home/u/DIC/");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "cfg"));

  // Saves without a load before it, so the save itself has to make the folders, the header and the
  // key line.
  std::unique_ptr<SettingsStore> writer = NewUserSettingsStore(SettingsAccess::kReadWrite);
  EXPECT_EQ(SettingsSave(Sample(), *writer), 0);
  EXPECT_EQ(ReadFileBytes(file), kNewFile + kSampleLines);
}

}  // namespace
}  // namespace zek
