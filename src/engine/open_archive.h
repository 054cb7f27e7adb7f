#pragma once
// Opening an archive: which engine format reads it, whether it needs a
// password, and its complete listing.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/archive_error.h"
#include "engine/job_control.h"
#include "engine/listing.h"
#include "engine/tarball.h"
#include "sevenzip/com_ptr.h"
#include "sevenzip/interfaces.h"

class OpenedArchive {
 public:
  OpenedArchive() = default;
  OpenedArchive(OpenedArchive&&) noexcept = default;
  OpenedArchive& operator=(OpenedArchive&& other) noexcept;
  ~OpenedArchive();

  std::filesystem::path path;
  // The catalogue name of the format that opened it.
  std::string format;
  // Shared, never changed: copies of it cost nothing.
  Listing items;
  std::optional<std::string> password;
  sevenzip::ComPtr<sevenzip::IInArchive> handle;
  bool any_encrypted = false;
  // One line per problem of the archive as a whole (a missing part, a cut-off
  // end, damaged headers): the archive still opens, but runs on it fail.
  std::vector<EngineError> problems;
  // The size of the one stream the engine reads the archive from (a single
  // file or a numbered volume set); none when it reads parts by name.
  std::optional<std::uint64_t> stream_size;
  // For a compressed tar: the stream `handle` reads the tar from.
  std::shared_ptr<Tarball> tarball;
  // Parts the engine opened by name besides `path` (x.z01 for x.zip).
  std::vector<std::filesystem::path> other_parts;

 private:
  void close();
};

// The open archive as the interface shares it with test and extract jobs: a
// worker holds the lock for its whole engine run.
struct SharedArchive {
  explicit SharedArchive(OpenedArchive opened) : archive(std::move(opened)) {}
  std::mutex lock;
  OpenedArchive archive;
};

// A part of a multi-part set opens the set from the part the engine needs
// (x.z01 opens x.zip). Tries the formats whose extensions match the path, then those whose
// signature matches the first 64 KiB, then every other one. A format that asks
// for a password ends the search with NeedPassword (none given) or
// WrongPassword. With a job, opening can be cancelled (the result is then
// the code cancelled) and reports the bytes read in `completed`.
// A compressed tar is opened as the tar inside (which reads it all to list
// it), unless `tarball` says to stop at the compressed stream.
enum class TarballOpening { ListTar, StreamOnly };
std::expected<OpenedArchive, ArchiveError> open_archive(const std::filesystem::path& path,
                                                        const std::optional<std::string>& password,
                                                        std::shared_ptr<JobControl> job = nullptr,
                                                        TarballOpening tarball = TarballOpening::ListTar);

// One item's properties, as the listing keeps them.
ItemFields read_item(sevenzip::IInArchive& archive, std::uint32_t index, bool reparse_points_are_links = false);

// Reads every item's properties from an open engine archive.
Listing read_listing(sevenzip::IInArchive& archive, const JobControl* job = nullptr,
                     bool reparse_points_are_links = false);
