#pragma once
// Where a new archive is written: under temporary names beside the
// destination, moved into place only once the archive is complete, so that a
// failed or cancelled run never destroys a file that was already there.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine_error.h"

#include "engine/sink.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/xattr.h"

class VolumeWriter;

class StagedArchive {
 public:
  // Opens the destination's folder (creating it with its parents) and the
  // staging sink: one file, or volumes of `volume_size` bytes when given and
  // non-zero. Without `replace`, a destination already taken is refused, now
  // and again at commit(). The error reads "<destination>: <system's reason>".
  static std::expected<StagedArchive, EngineError> create(const std::filesystem::path& destination,
                                                          std::optional<std::uint64_t> volume_size, bool replace);

  StagedArchive(StagedArchive&&) noexcept = default;
  StagedArchive& operator=(StagedArchive&&) = delete;
  ~StagedArchive();

  std::shared_ptr<Sink> sink() const { return sink_; }

  // The first failure the sink saw, with the destination: "<destination>: <reason>".
  std::optional<EngineError> sink_error() const;

  // Moves the finished parts to their final names (destination, or
  // destination.001, .002, ...). When replacing, whatever stood under the
  // destination's name goes: the surplus volumes of an older, longer set, and
  // the single file a set takes the name of. Returns the final paths in order; on failure nothing staged
  // is left behind.
  std::expected<std::vector<std::filesystem::path>, EngineError> commit();

  // Removes everything staged.
  void discard();

  // For a single file: where it is staged, so that it can be checked before
  // commit(); flush() puts every byte written so far on disk first.
  std::filesystem::path staged_path() const { return folder_path_ / platform::path_from_utf8(staged_name_); }
  std::expected<void, EngineError> flush();
  // The permission bits the finished file gets (an edited archive keeps its own).
  std::expected<void, EngineError> set_permissions(std::uint32_t mode);
  // The extended attributes the finished file gets (an edited archive keeps
  // its download mark and the rest).
  std::expected<void, EngineError> set_attributes(const platform::Attributes& attributes);

 private:
  StagedArchive() = default;
  std::vector<std::string> staged_names() const;

  std::filesystem::path destination_;
  std::filesystem::path folder_path_;
  std::string final_name_;
  std::string staged_name_;
  std::shared_ptr<const platform::File> folder_;
  std::shared_ptr<Sink> sink_;
  std::shared_ptr<BufferedFileWriter> file_writer_;
  std::shared_ptr<VolumeWriter> volume_writer_;
  bool replace_ = false;
  bool done_ = false;
};
