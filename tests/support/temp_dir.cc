/*
 * Gives a test a folder of its own, made by the constructor and removed with its contents by the
 * destructor. Names are UTF-8 strings throughout; Path joins them to the folder, and PathOf turns
 * them into the host's form just before a file call. Setting up and writing throw on failure,
 * while cleaning up ignores errors.
 */
#include "support/temp_dir.hh"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace dyelist::testing {
namespace {

// A UTF-8 name as a path: the host's own form on every system.
std::filesystem::path PathOf(std::string_view utf8) {
  // Going through u8string makes the library read the bytes as UTF-8; a plain string would be read
  // in the host's narrow encoding.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

std::string ReadFileBytes(const std::string& path) {
  // A file that cannot be opened reads as "", the same as an empty one; a test that must tell them
  // apart needs Exists.
  std::ifstream in(PathOf(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TempDir::TempDir() {
  namespace fs = std::filesystem;
  // TMPDIR (or /tmp) on POSIX, the user's temporary folder on Windows.
  std::error_code ec;
  const fs::path tmp = fs::temp_directory_path(ec);
  if (ec) throw std::runtime_error("no temporary folder");
  static std::atomic<unsigned> counter{0};
  // The counter gives folders made within one clock tick different seeds.
  std::mt19937 random(static_cast<unsigned>(
      std::chrono::steady_clock::now().time_since_epoch().count() + counter++));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path dir = tmp / ("dyelist-test-" + std::to_string(random() % 100000000U));
    // False when the name is taken as well as on an error, so either leads to another name, up to
    // 100 times.
    if (fs::create_directory(dir, ec)) {
      // The owner only, as mkdtemp makes it.
      fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
      path_ = Utf8Of(dir);
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  namespace fs = std::filesystem;
  // Passed to the calls below so that they report errors here; an exception leaving a destructor
  // would end the program.
  std::error_code ec;
  // A test may have taken away the rights to its files; give them back so that all can go.
  fs::permissions(PathOf(path_), fs::perms::owner_all, fs::perm_options::add, ec);
  // The rights are added to a folder before the step that descends into it, so a folder closed to
  // its owner can still be walked.
  for (auto it = fs::recursive_directory_iterator(PathOf(path_), ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    // Setting permissions follows a link, and so would change a file that may lie outside this
    // folder.
    if (!it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(PathOf(path_), ec);
}

bool ReadOnlyIsEnforced() {
#ifdef _WIN32
  return true;
#else
  // The superuser can write to read-only files, so a test that expects a refusal cannot count on
  // one there.
  return ::geteuid() != 0;
#endif
}

void TempDir::MakeReadOnly(std::string_view name) const {
  namespace fs = std::filesystem;
  // Replaces the whole mode, so the owner's right to write goes too.
  fs::permissions(PathOf(Path(name)),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                  fs::perm_options::replace);
}

std::string TempDir::Path(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

void TempDir::Write(std::string_view name, std::string_view bytes) const {
  // Binary, so that line ends are written as given on Windows too; a file already there is emptied
  // first.
  std::ofstream out(PathOf(Path(name)), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + Path(name));
}

std::string TempDir::Read(std::string_view name) const {
  return ReadFileBytes(Path(name));
}

bool TempDir::Exists(std::string_view name) const {
  std::error_code ec;
  // An error while looking counts as not there.
  return std::filesystem::exists(PathOf(Path(name)), ec);
}

std::vector<std::string> TempDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(PathOf(path_))) {
    names.push_back(Utf8Of(entry.path().filename()));
  }
  // The directory gives its entries in no set order; sorting lets a test compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace dyelist::testing
