#pragma once
// A folder of our own for files taken out of an archive to be looked at: only
// this user can enter it, its name cannot be guessed, and it goes, with
// everything in it, when the object does.
#include <expected>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace platform {

// The user's own folder for such folders (the runtime folder, else the cache
// folder on Linux; the temporary folder on Windows), made when missing.
std::expected<std::filesystem::path, std::string> private_base_folder();

// A new folder inside `parent` that only this user can enter, under a name
// nobody can predict; never an existing folder or link.
std::expected<std::filesystem::path, std::string> make_private_subfolder(const std::filesystem::path& parent);
// The same with a name that starts with `prefix`, so that one left behind
// by a crash says whose it is.
std::expected<std::filesystem::path, std::string> make_private_subfolder(const std::filesystem::path& parent,
                                                                         const std::string& prefix);

class PrivateFolder {
 public:
  static std::expected<PrivateFolder, std::string> create() {
    auto base = private_base_folder();
    if (!base) return std::unexpected(base.error());
    auto folder = make_private_subfolder(*base);
    if (!folder) return std::unexpected(folder.error());
    return PrivateFolder(std::move(*folder));
  }

  PrivateFolder(PrivateFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  PrivateFolder& operator=(PrivateFolder&& other) noexcept {
    if (this != &other) {
      remove();
      path_ = std::exchange(other.path_, {});
    }
    return *this;
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  ~PrivateFolder() { remove(); }

  const std::filesystem::path& path() const { return path_; }

  // A new, empty folder inside this one.
  std::expected<std::filesystem::path, std::string> new_subfolder() const { return make_private_subfolder(path_); }

 private:
  explicit PrivateFolder(std::filesystem::path path) : path_(std::move(path)) {}

  void remove() {
    if (path_.empty()) return;
    // remove_all deletes links, never what they point to.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
  }

  std::filesystem::path path_;
};

}  // namespace platform
