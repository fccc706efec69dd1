/*
 * Gives each test a folder of its own and plain byte access to files. The constructor claims an
 * unused name and stores the path with its separator, so the writing methods only append a
 * relative name to it, and the destructor deletes the tree.
 */
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace zek::testing {

TempDir::TempDir() {
  // create_directory is false for a name that exists, so no two tests, nor
  // two processes, share a folder (as mkdtemp would do, which Windows lacks).
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<int> digit(0, 35);
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "zek-test-";
    // The range 0 to 35 is inclusive and matches the 36 characters, so the string's closing zero
    // is never picked; 10 gives 'a'.
    for (int i = 0; i < 10; ++i) name.push_back(kDigits[digit(random)]);
    std::filesystem::path p = base / name;
    std::error_code ec;
    // With an error code a failure does not throw but moves on to another name, up to 100 times.
    if (std::filesystem::create_directory(p, ec)) {
      std::filesystem::permissions(p, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, ec);
      path_ = p.string() + static_cast<char>(std::filesystem::path::preferred_separator);
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  // The overloads with an error code keep a failed clean-up from throwing out of the destructor.
  std::error_code ec;
  // Permissions a test took away must not keep the folder alive.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(std::string_view relative, std::string_view bytes) const {
  std::filesystem::path p = path_ + std::string(relative);
  std::filesystem::create_directories(p.parent_path());
  // Binary mode keeps Windows from turning "\n" into "\r\n".
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p.string();
}

std::string TempDir::MakeFolder(std::string_view relative) const {
  std::filesystem::path p = path_ + std::string(relative);
  std::filesystem::create_directories(p);
  return p.string();
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace zek::testing
