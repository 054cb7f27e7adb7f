#pragma once
// Files and folders through descriptors. Errors are std::error_code in the
// system category, so message() is the system's own text. Interrupted calls
// are repeated inside.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace platform {

class File {
 public:
  File() = default;
  explicit File(int descriptor) : fd_(descriptor) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  File& operator=(File&& other) noexcept {
    if (this != &other) {
      close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~File() { close(); }

  bool is_open() const { return fd_ >= 0; }
  int native() const { return fd_; }
  void close() noexcept;

 private:
  int fd_ = -1;
};

template <class T>
using IoResult = std::expected<T, std::error_code>;

enum class SeekFrom { Start, Current, End };

enum class EntryKind { None, File, Directory, Symlink, Other };

// Read-only. A folder is refused with EISDIR, so it fails here and not at
// the first read.
IoResult<File> open_for_reading(const std::filesystem::path& path);

// Reads once, up to size bytes; 0 at the end.
IoResult<std::size_t> read_some(const File& file, void* data, std::size_t size);
IoResult<std::size_t> read_at(const File& file, void* data, std::size_t size, std::uint64_t offset);
// Writes every byte, repeating partial writes.
IoResult<void> write_all(const File& file, const void* data, std::size_t size);
IoResult<std::uint64_t> seek(const File& file, std::int64_t offset, SeekFrom from);
IoResult<std::uint64_t> size_of(const File& file);
IoResult<void> set_size(const File& file, std::uint64_t size);

// Last-write time in FILETIME units (100 ns since 1601), before 1970 and after
// 2038 alike; the access time is left alone.
IoResult<void> set_modified_time(const File& file, std::uint64_t filetime);
// Only the permission bits 0777 are ever applied.
IoResult<void> set_permissions(const File& file, std::uint32_t mode);

// The folder, created with its missing parents when asked.
IoResult<File> open_directory(const std::filesystem::path& path, bool create);

// A folder below `parent`, never through a symbolic link: a link in its place
// fails with ELOOP (or ENOTDIR).
IoResult<File> open_subdirectory(const File& parent, const std::string& name, bool create);

// A new or truncated file below `parent`, never through a symbolic link.
// With `exclusive`, an existing entry of that name fails with EEXIST.
IoResult<File> create_file_in(const File& parent, const std::string& name, bool exclusive);

// An existing file below `parent` opened for reading; a link there is refused.
IoResult<File> open_file_in(const File& parent, const std::string& name);

// A symbolic link `name` below `parent` holding `target` as given; an existing
// entry of that name fails with EEXIST.
IoResult<void> create_symlink_in(const File& parent, const std::string& name, const std::string& target);
// A second name for the file `from` (never for a link's target); an existing
// entry at `to` fails with EEXIST.
IoResult<void> create_hard_link_in(const File& from_parent, const std::string& from, const File& to_parent,
                                   const std::string& to);

IoResult<void> rename_in(const File& parent, const std::string& from, const std::string& to);
IoResult<void> remove_in(const File& parent, const std::string& name);

// What is at name below `parent`, without following a final link.
EntryKind entry_kind_in(const File& parent, const std::string& name);
// Whether `name` below `parent` is a file once links are followed.
bool is_file_in(const File& parent, const std::string& name);

// A path that is a file once links are followed.
bool is_regular_file(const std::filesystem::path& path);

}  // namespace platform
