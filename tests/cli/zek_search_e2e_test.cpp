// Runs of the real zek-search binary over folders written byte for byte, with
// the settings file kept inside the test's own temporary folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/version.h"
#include "tests/support/temp_dir.h"

namespace zek {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

// The path comes from the ZEK_SEARCH_BINARY macro, which the build has to define as a string
// literal. Start uses it twice: as the program to execute and as argv[0].
constexpr char kBinary[] = ZEK_SEARCH_BINARY;

// Each row after `folder`, one line each.
std::string Listing(const std::string& folder, std::initializer_list<std::string_view> rows) {
  // The folder is glued to each row as it is, so it must end in a slash: "/t/dic/" and
  // "a.DIC\t0\tx" give "/t/dic/a.DIC\t0\tx\n".
  std::string out;
  for (std::string_view row : rows) out += folder + std::string(row) + "\n";
  return out;
}

// A started process with the pipe ends the test owns. There is no destructor: Finish closes the
// descriptors and reaps the process, so a child that was started has to reach it. A descriptor of
// -1 means there is nothing left to read from that stream.
struct Child {
  pid_t pid = -1;
  int out = -1;  // read end of its stdout, unless stdout was given
  int err = -1;  // read end of its stderr
};

// What a finished run left behind. Finish folds both ways of ending into one number, as a shell
// does, so a test compares a single status.
struct Outcome {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// Gives each test its own home, settings and dictionary folders and runs the binary against them.
// Start launches the process and Finish drains and reaps it; Run does both. Tests that must act
// while the child is alive call the two halves themselves.
class ZekSearchBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test closes pipes under the child; the test itself must not die of it.
    ::signal(SIGPIPE, SIG_IGN);
    // The trailing slashes let tests build a path, or the expected start of a result row, by plain
    // concatenation.
    home_ = temp_.MakeFolder("home") + "/";
    config_ = temp_.MakeFolder("config") + "/";
    dic_ = temp_.MakeFolder("dic") + "/";
  }

  // Starts zek-search with `args`, HOME and XDG_CONFIG_HOME inside the temp
  // folder, and stdout on `stdout_fd` (a new pipe when -1).
  Child Start(const std::vector<std::string>& args, int stdout_fd = -1) {
    // Both pipes are close-on-exec. The copies dup2 makes on descriptors 1 and 2 lose that flag,
    // so the child keeps just those. If it also inherited the read end of its own stdout, closing
    // the test's end would not break the pipe and ClosedPipeEndsQuietly could not work.
    int out_pipe[2] = {-1, -1};
    int err_pipe[2];
    if (stdout_fd < 0) {
      EXPECT_EQ(::pipe2(out_pipe, O_CLOEXEC), 0);
    }
    EXPECT_EQ(::pipe2(err_pipe, O_CLOEXEC), 0);

    // The environment is built from nothing rather than inherited, so a NO_COLOR, TERM or settings
    // folder of whoever runs the tests cannot change the results.
    std::vector<std::string> env_strings = {"HOME=" + home_, "LANG=C.UTF-8"};
    if (use_xdg_) env_strings.push_back("XDG_CONFIG_HOME=" + config_);
    std::vector<char*> env;
    // The pointer arrays borrow from env_strings and argv_strings, so neither vector may change
    // after this. Both arrays end in a null pointer, as execve requires.
    for (std::string& s : env_strings) env.push_back(s.data());
    env.push_back(nullptr);
    std::vector<std::string> argv_strings = {kBinary};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    Child child;
    // All strings and arrays are ready before the fork, which leaves the child with nothing but
    // system calls between fork and execve.
    child.pid = ::fork();
    // SIGPIPE goes back to its default here because an ignored signal stays ignored across execve,
    // and SetUp ignored it in the parent. The exit status 127 marks a binary that could not be
    // executed.
    if (child.pid == 0) {
      ::dup2(stdout_fd >= 0 ? stdout_fd : out_pipe[1], STDOUT_FILENO);
      ::dup2(err_pipe[1], STDERR_FILENO);
      ::signal(SIGPIPE, SIG_DFL);
      ::execve(kBinary, argv.data(), env.data());
      ::_exit(127);
    }
    // The parent drops its copies of the write ends. While it held one, the read end would not
    // report end of file and Finish would wait forever.
    if (stdout_fd < 0) {
      ::close(out_pipe[1]);
      child.out = out_pipe[0];
    }
    ::close(err_pipe[1]);
    child.err = err_pipe[0];
    return child;
  }

  // Reads whatever the child still writes, then waits for it.
  static Outcome Finish(Child& child, std::string out_so_far = "") {
    // Both streams are polled together. Reading one to its end first could deadlock: the child
    // would block on the other, full pipe and not close the one being read.
    Outcome outcome;
    outcome.out = std::move(out_so_far);
    std::vector<pollfd> fds;
    while (child.out >= 0 || child.err >= 0) {
      // The list is rebuilt each round because a stream that reached its end has been closed and
      // set to -1 in the meantime.
      fds.clear();
      if (child.out >= 0) fds.push_back({child.out, POLLIN, 0});
      if (child.err >= 0) fds.push_back({child.err, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (const pollfd& p : fds) {
        // A hang-up sets revents too, although just POLLIN was asked for. The read below then
        // returns 0, and that is what closes the stream.
        if (p.revents == 0) continue;
        char chunk[65536];
        ssize_t n = ::read(p.fd, chunk, sizeof chunk);
        // Decided before the descriptor may be reset to -1 below, as the comparison relies on the
        // old value.
        bool is_out = p.fd == child.out;
        if (n > 0) {
          (is_out ? outcome.out : outcome.err).append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          ::close(p.fd);
          (is_out ? child.out : child.err) = -1;
        }
      }
    }
    int wstatus = 0;
    // The wait is repeated after an interruption. Giving up would leave wstatus at 0, which reads
    // as a successful exit.
    while (::waitpid(child.pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    // A child killed by SIGINT, signal 2, gives 128 + 2 = 130, the same number as a child that
    // catches the signal and exits with 130.
    outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return outcome;
  }

  Outcome Run(const std::vector<std::string>& args) {
    Child child = Start(args);
    return Finish(child);
  }

  // A file of `count` entries that all match "hit": far more output than a
  // pipe holds, so the child cannot finish while nobody reads.
  std::string WriteBigDictionary(int count) {
    // Each entry takes 13 + 14 + 2 = 29 bytes, so entry i starts at offset 29 * i. The body line
    // does not hold the term, which leaves one match for each entry, in its headword.
    std::string bytes;
    char line[64];
    for (int i = 0; i < count; ++i) {
      std::snprintf(line, sizeof line, "#hit %06d\r\n        body\r\n\r\n", i);
      bytes += line;
    }
    temp_.Write("dic/big.DIC", bytes);
    return dic_ + "big.DIC";
  }

  TempDir temp_;
  std::string home_;
  std::string config_;
  std::string dic_;
  // Start reads this when it builds the environment, so a test that wants the variable left out
  // must clear it before starting the child.
  bool use_xdg_ = true;
};

// Files and subfolders are listed in one sorted sequence, so m/inner.DIC comes between a.DIC and
// z.dic. The extension matches in either case, and notes.txt is passed over. The second offset in
// a.DIC is 9 + 17 + 18 + 2 = 46; the body line with "hit" gives no row because -t is absent.
TEST_F(ZekSearchBinaryTest, ResultsAndOrderOverFilesAndASubfolder) {
  temp_.Write("dic/a.DIC",
              "-- note\r\n"
              "#hit alpha (\x82\xA0)\r\n"  // hit alpha (あ)
              "        body hit\r\n"
              "\r\n"
              "#\x8E\xAB\x8F\x91 hit\r\n");  // 辞書 hit
  temp_.Write("dic/B.DIC", "#hit bravo\n");  // "B" sorts before "a"
  temp_.Write("dic/m/inner.DIC", "#miss\n#hit inner\n");
  temp_.Write("dic/m/notes.txt", "#hit not a dictionary\n");
  temp_.Write("dic/z.dic", "#zulu hit\n");
  // The folder is passed without its trailing slash, while the expected paths have one: the
  // program has to add it.
  Outcome o = Run({"-d", dic_.substr(0, dic_.size() - 1), "hit"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out,
            Listing(dic_, {"B.DIC\t0\thit bravo", "a.DIC\t9\thit alpha (あ)", "a.DIC\t46\t辞書 hit",
                           "m/inner.DIC\t6\thit inner", "z.dic\t0\tzulu hit"}));
}

TEST_F(ZekSearchBinaryTest, BodyLinkAndFuzzyFlags) {
  const std::string file =
      "#target practice\n"  // 0
      "#word one\n"         // 17
      "        body mentions target\n"
      "#link entry\n"  // 56
      "        \x81\x9Atarget (x)\n"
      "#\x82\x73\x82\x60\x82\x71\x82\x66\x82\x64\x82\x73\n";  // 89: ＴＡＲＧＥＴ
  temp_.Write("dic/m.DIC", file);
  const std::string hit0 = "m.DIC\t0\ttarget practice";
  const std::string hit17 = "m.DIC\t17\tword one";
  const std::string hit56 = "m.DIC\t56\tlink entry";
  const std::string hit89 = "m.DIC\t89\tＴＡＲＧＥＴ";
  // The link entry turns up under -t as well as -l, since a link line is also body text. With all
  // three flags the results add up, and an entry found in two ways is still listed once.
  struct {
    std::vector<std::string> flags;
    std::string out;
  } const cases[] = {
      {{}, Listing(dic_, {hit0})},
      {{"-t"}, Listing(dic_, {hit0, hit17, hit56})},
      {{"-l"}, Listing(dic_, {hit0, hit56})},
      {{"-f"}, Listing(dic_, {hit0, hit89})},
      {{"-t", "-l", "-f"}, Listing(dic_, {hit0, hit17, hit56, hit89})},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.flags;
    args.insert(args.end(), {"-d", dic_, "--", "target"});
    Outcome o = Run(args);
    EXPECT_EQ(o.out, c.out) << ::testing::PrintToString(c.flags);
    EXPECT_EQ(o.status, 0);
  }
}

TEST_F(ZekSearchBinaryTest, EntriesCountColourLinksOnlyAndStats) {
  temp_.Write("dic/k.DIC",
              "#\x83\x4B\x83\x62\x83\x52\x83\x45 (gakkou)\r\n"  // 0: ガッコウ (gakkou)
              "        \x82\xAA\x82\xC1\x82\xB1\x82\xA4\r\n"    // がっこう
              "\r\n"
              "#see\r\n"                                                // 40
              "        \x81\x9A\x83\x4B\x83\x62\x83\x52\x83\x45\r\n");  // ★ガッコウ
  const std::string path = dic_ + "k.DIC";
  const std::vector<std::string> fuzzy = {"-f", "-t", "-d", dic_, "ｶﾞｯｺｳ"};
  // Puts the extra options in front of the shared ones, because TERM must stay the last argument.
  auto with = [&](std::initializer_list<std::string> first) {
    std::vector<std::string> args(first);
    args.insert(args.end(), fuzzy.begin(), fuzzy.end());
    return Run(args);
  };

  Outcome entries = with({"-p"});
  EXPECT_EQ(entries.status, 0);
  // The CRLF line ends of the file come out as plain line feeds, and a single empty line separates
  // two entries.
  EXPECT_EQ(entries.out, path + ":0\n#ガッコウ (gakkou)\n        がっこう\n\n" + path +
                             ":40\n#see\n        ★ガッコウ\n");
  EXPECT_EQ(
      with({"-p", "--json"}).out,
      "{\"path\":\"" + path +
          "\",\"offset\":0,\"headword\":\"ガッコウ (gakkou)\","
          "\"entry\":[\"#ガッコウ (gakkou)\",\"        がっこう\"]}\n"
          "{\"path\":\"" +
          path +
          "\",\"offset\":40,\"headword\":\"see\",\"entry\":[\"#see\",\"        ★ガッコウ\"]}\n");
  EXPECT_EQ(with({"-c"}).out, "2\n");
  // A pipe takes no colour unless asked.
  EXPECT_EQ(with({"-l", "--links-only"}).out, path + "\t40\tsee\n");
  // The path is coloured, but "see" is not: the match lies in the entry's link line, which a
  // result row does not show. With -p that line is printed and the match in it is marked, without
  // the star.
  EXPECT_EQ(with({"--color=always", "--links-only"}).out, "\x1B[35m" + path + "\x1B[0m\t40\tsee\n");
  EXPECT_EQ(with({"--color=always", "-p", "--links-only"}).out,
            "\x1B[35m" + path + "\x1B[0m:40\n#see\n        ★\x1B[1;31mガッコウ\x1B[0m\n");

  Outcome stats = with({"--stats"});
  EXPECT_EQ(stats.out, path + "\t0\tガッコウ (gakkou)\n" + path + "\t40\tsee\n");
  // The elapsed time differs from run to run, so just the text on both sides of it is compared.
  EXPECT_TRUE(stats.err.starts_with("2件 \u00B7 1/1ファイル \u00B7 ")) << stats.err;
  EXPECT_TRUE(stats.err.ends_with("秒\n")) << stats.err;
}

// With no settings file the default extension applies and a.TXT does not count. A folder without
// dictionaries and a folder that does not exist give the same message.
TEST_F(ZekSearchBinaryTest, NoDictionaryIsStatusTwoWithTheMessage) {
  temp_.Write("dic/a.TXT", "#hit\n");
  Outcome o = Run({"-d", dic_, "hit"});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "辞書が見つかりません\n");

  Outcome missing = Run({"-d", dic_ + "nowhere", "hit"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "辞書が見つかりません\n");
}

// The term occurs in the body alone, which a search without -t does not look at. Status 1 means
// the search ran and found nothing, as opposed to 2 for a failure.
TEST_F(ZekSearchBinaryTest, NoResultIsStatusOne) {
  temp_.Write("dic/a.DIC", "#alpha\n        hit in the body\n");
  Outcome o = Run({"-d", dic_, "hit"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
}

TEST_F(ZekSearchBinaryTest, Json) {
  // The quote in the file name and the control byte in the headword both need JSON escapes. The
  // term arrives as UTF-8 while the file holds code page 932, so a match also shows that the term
  // was converted.
  temp_.Write("dic/q\"uote.DIC", "#\x83\x4A\x83\x69 \"x\" \\ \x01\n");  // カナ "x" \ ^A
  Outcome o = Run({"--json", "-d", dic_, "\xE3\x82\xAB"});              // カ
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "{\"path\":\"" + dic_ +
                       "q\\\"uote.DIC\",\"offset\":0,"
                       "\"headword\":\"カナ \\\"x\\\" \\\\ \\u0001\"}\n");
}

TEST_F(ZekSearchBinaryTest, TermIsConvertedOrRefused) {
  temp_.Write("dic/a.DIC", "#a\x81\x60z\n");  // a～z: 81 60 is the wave dash
  EXPECT_EQ(Run({"-d", dic_, "\u301C"}).out, dic_ + "a.DIC\t0\ta～z\n");  // input-method form
  EXPECT_EQ(Run({"-d", dic_, "\uFF5E"}).status, 0);                       // Windows form

  Outcome emoji = Run({"-d", dic_, "\U0001F600"});
  EXPECT_EQ(emoji.status, 2);
  EXPECT_EQ(emoji.err, "zek-search: TERM holds U+1F600, which code page 932 cannot hold\n");
  Outcome empty = Run({"-d", dic_, ""});
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(empty.err, "検索語を入力してください\n");
  Outcome long_term = Run({"-d", dic_, std::string(80, 'a')});
  EXPECT_EQ(long_term.status, 2);
  EXPECT_NE(long_term.err.find("at most 79"), std::string::npos);
}

TEST_F(ZekSearchBinaryTest, UsageHelpAndVersion) {
  // One byte over the longest folder accepted, 259; the extension below is likewise one over its
  // limit of 8.
  Outcome bad = Run({"-d", std::string(260, 'x'), "hit"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("usage: zek-search"), std::string::npos);
  EXPECT_EQ(Run({"-e", "123456789", "hit"}).status, 2);

  Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with(
      "usage: zek-search [-d DIR] [-e EXT] [-t] [-l] [-f] [-r] [--deinflect] [-j N] "
      "[--links-only] [-p | -c] [--json] [--color=WHEN] [--stats] [--] TERM | "
      "--deinflections TERM | --help | --version\n"));
  Outcome version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "zek-search " ZEK_VERSION "\n");
}

TEST_F(ZekSearchBinaryTest, FolderAndExtensionFromTheSettingsFileWhichStaysUntouched) {
  temp_.Write("dic/a.TXT", "#hit text\n");
  temp_.Write("dic/b.DIC", "#hit dic\n");
  const std::string settings =
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Qo.\\ZEK]\r\n"
      "\"DicDir\"=\"" +
      dic_ + "\"\r\n\"DicExt\"=\".TXT\"\r\n\"Txt\"=dword:00000001\r\n";
  // This is the place under XDG_CONFIG_HOME where the program looks for its settings. The bytes
  // are kept so that the last check can show the run did not rewrite the file.
  std::string path = temp_.Write("config/Qo./ZEK/settings.reg", settings);

  Outcome o = Run({"hit"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, dic_ + "a.TXT\t0\thit text\n");
  // Overriding the extension leaves the folder from the settings file in force.
  EXPECT_EQ(Run({"-e", ".DIC", "hit"}).out, dic_ + "b.DIC\t0\thit dic\n");
  EXPECT_EQ(ReadFileBytes(path), settings);
}

TEST_F(ZekSearchBinaryTest, WithoutASettingsFileTheHomeFoldersDicIsSearchedAndNothingIsCreated) {
  use_xdg_ = false;  // ~/.config then
  temp_.Write("home/DIC/a.DIC", "#hit home\n");
  Outcome o = Run({"hit"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, home_ + "DIC/a.DIC\t0\thit home\n");
  struct stat st;
  // The stat has to fail: a search must not create the settings folder as a side effect.
  EXPECT_NE(::stat((home_ + ".config").c_str(), &st), 0);
}

TEST_F(ZekSearchBinaryTest, FullDiskIsStatusTwo) {
  temp_.Write("dic/a.DIC", "#hit\n");
  // Linux's /dev/full opens normally and fails writes with "no space left". As stdout is given
  // here, Start makes no pipe for it and Finish reads stderr alone.
  int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  Child child = Start({"-d", dic_, "hit"}, full);
  ::close(full);
  Outcome o = Finish(child);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "zek-search: cannot write the results: No space left on device\n");
}

TEST_F(ZekSearchBinaryTest, ClosedPipeEndsQuietly) {
  WriteBigDictionary(40000);
  Child child = Start({"-d", dic_, "hit"});
  // As `zek-search ... | head -1` does: one line, then the reader is gone.
  std::string first;
  char chunk[4096];
  // A read may stop in the middle of a line or bring many at once, so reading goes on until a line
  // feed has come.
  while (first.find('\n') == std::string::npos) {
    ssize_t n = ::read(child.out, chunk, sizeof chunk);
    ASSERT_GT(n, 0);
    first.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(child.out);
  // Without this Finish would poll, and close again, a descriptor number that is no longer the
  // test's.
  child.out = -1;
  Outcome o = Finish(child);
  EXPECT_EQ(first.substr(0, first.find('\n') + 1), dic_ + "big.DIC\t0\thit 000000\n");
  EXPECT_EQ(o.err, "");
  // A reader that leaves early is no failure, in contrast to the full disk above, which ends with
  // 2.
  EXPECT_EQ(o.status, 0);
}

TEST_F(ZekSearchBinaryTest, CtrlCStopsTheRunWith130) {
  std::string big = WriteBigDictionary(40000);
  Child child = Start({"-d", dic_, "hit"});
  // Once output has arrived the run is under way, and with nobody reading it
  // cannot finish: the interrupt lands either in the scan or in a blocked
  // write, and both must end the run.
  char first;
  ASSERT_EQ(::read(child.out, &first, 1), 1);
  ASSERT_EQ(::kill(child.pid, SIGINT), 0);
  // The byte already taken from the pipe is handed over, so that the collected output starts at
  // the first row's first character.
  Outcome o = Finish(child, std::string(1, first));
  EXPECT_EQ(o.status, 130);
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(o.out.starts_with(dic_ + "big.DIC\t0\thit 000000\n"));
  // After the folder, a row has 20 fixed bytes plus the offset's digits, mostly six. The complete
  // listing would average just over 26 bytes a row and so break this bound of 25.
  EXPECT_LT(o.out.size(), 40000u * (dic_.size() + 25));  // not every result
}

}  // namespace
}  // namespace zek
