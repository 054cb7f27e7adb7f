#pragma once
// A compressed tar extracted from the file itself, read once. Listing a tar
// means reading all of it, and extracting reads it again; instead, as the
// tar's listing is read, its items are written into a private staging folder
// beside where they go. The checks before an extraction are then judged on
// the finished listing, and the staged items moved into place with renames
// (extract_staged.h). Nothing reaches the destination before that.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/extract.h"
#include "engine/job_control.h"
#include "engine/listing.h"

class StagedTarball {
 public:
  StagedTarball(std::filesystem::path archive, std::filesystem::path staging);
  // The staging folder goes with everything still in it.
  ~StagedTarball();
  StagedTarball(const StagedTarball&) = delete;
  StagedTarball& operator=(const StagedTarball&) = delete;

  const std::filesystem::path& archive() const { return archive_; }
  // Empty once removed (or moved into place as a whole).
  const std::filesystem::path& staging() const { return staging_; }
  void remove_staging();
  // Where it was made, still known once it is gone: lines name it.
  const std::filesystem::path& staged_at() const { return staged_at_; }
  // The staging folder became the destination itself.
  void staging_moved() { staging_.clear(); }

  // "tar.gz", "tar.xz"...
  std::string format;
  // The tar's listing, as opening it would have read it.
  Listing items;
  // The staging run's lines (naming paths in the staging folder) and
  // counts; cancelled, or stopped by a full disk, nothing is to be moved.
  ExtractOutcome outcome;
  bool disk_full = false;

 private:
  std::filesystem::path archive_;
  std::filesystem::path staging_;
  std::filesystem::path staged_at_;
};

// A name that staging folders start with: one left by a crash says whose it is.
inline constexpr std::string_view kStagingPrefix = ".uz-staging-";

// Whether the file's name says it is a compressed tar (.tar.gz, .tgz,
// .tar.xz...): worth trying to read once.
bool named_like_tarball(const std::filesystem::path& archive);

// Reads the tarball once into a staging folder made in `beside` (an existing
// folder on the file system the items go to: the destination's parent, or
// the closest folder above it that exists). None when the file is not a
// compressed tar read this way, when the staging folder cannot be made, or
// when the tar's announced size would not fit: the caller then opens and
// extracts it the usual way, whose checks and lines say what is wrong.
std::unique_ptr<StagedTarball> stage_tarball(const std::filesystem::path& archive,
                                             const std::filesystem::path& beside, std::shared_ptr<JobControl> job);

// The folder to stage in for a destination: its parent, or the closest
// folder above it that exists; the destination itself when it is a mount
// point (staged items must reach it by renames).
std::filesystem::path staging_parent_for(const std::filesystem::path& destination);
