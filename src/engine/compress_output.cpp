#include "engine/compress_output.h"

#include <cstdio>
#include <random>

#include "engine/compress_destination.h"
#include "engine/volume_writer.h"
#include "platform/file_placement.h"
#include "platform/path_text.h"

namespace fs = std::filesystem;

namespace {

std::string random_tag() {
  std::random_device random;
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(random()));
  return text;
}

EngineError write_error(const fs::path& destination, const std::string& reason) {
  return {EngineErrc::cannot_write, platform::path_to_utf8(destination), {}, reason};
}

}  // namespace

std::expected<StagedArchive, EngineError> StagedArchive::create(const fs::path& destination,
                                                                std::optional<std::uint64_t> volume_size,
                                                                bool replace) {
  const bool split = volume_size && *volume_size > 0;
  if (!replace && destination_taken(destination, split))
    return std::unexpected(write_error(destination, std::make_error_code(std::errc::file_exists).message()));
  StagedArchive staged;
  staged.replace_ = replace;
  staged.destination_ = destination;
  staged.final_name_ = platform::path_to_utf8(destination.filename());
  staged.folder_path_ = destination.parent_path().empty() ? fs::path{"."} : destination.parent_path();
  if (staged.final_name_.empty() || staged.final_name_ == "." || staged.final_name_ == "..")
    return std::unexpected(write_error(destination, std::make_error_code(std::errc::is_a_directory).message()));

  auto folder = platform::open_directory(staged.folder_path_, /*create=*/true);
  if (!folder) return std::unexpected(write_error(destination, folder.error().message()));
  staged.folder_ = std::make_shared<const platform::File>(std::move(*folder));

  if (split) {
    staged.staged_name_ = "." + staged.final_name_ + "." + random_tag() + ".uz-part";
    staged.volume_writer_ = std::make_shared<VolumeWriter>(staged.folder_, staged.staged_name_, *volume_size);
    staged.sink_ = staged.volume_writer_;
    return staged;
  }

  // A leftover with the same random name is all but impossible; try again anyway.
  std::error_code last;
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string name = "." + staged.final_name_ + "." + random_tag() + ".uz-part";
    auto file = platform::create_file_in(*staged.folder_, name, /*exclusive=*/true);
    if (file) {
      staged.staged_name_ = std::move(name);
      staged.file_writer_ = std::make_shared<BufferedFileWriter>(std::move(*file));
      staged.sink_ = staged.file_writer_;
      return staged;
    }
    last = file.error();
    if (last != std::errc::file_exists) break;
  }
  staged.done_ = true;
  return std::unexpected(write_error(destination, last.message()));
}

StagedArchive::~StagedArchive() {
  if (!done_ && folder_) discard();
}

std::vector<std::string> StagedArchive::staged_names() const {
  if (volume_writer_) return volume_writer_->volume_names();
  return {staged_name_};
}

std::optional<EngineError> StagedArchive::sink_error() const {
  const std::string reason = volume_writer_ ? volume_writer_->first_error()
                             : file_writer_ ? file_writer_->first_error()
                                            : std::string{};
  if (reason.empty()) return std::nullopt;
  return write_error(destination_, reason);
}

void StagedArchive::discard() {
  for (const auto& name : staged_names()) (void)platform::remove_in(*folder_, name);
  done_ = true;
}

std::expected<void, EngineError> StagedArchive::flush() {
  if (!file_writer_) return {};
  if (auto flushed = file_writer_->flush(); !flushed) return std::unexpected(write_error(destination_, flushed.error()));
  return {};
}

std::expected<void, EngineError> StagedArchive::set_permissions(std::uint32_t mode) {
  if (!file_writer_) return {};
  if (auto set = platform::set_permissions(file_writer_->file(), mode); !set)
    return std::unexpected(write_error(destination_, set.error().message()));
  return {};
}

std::expected<void, EngineError> StagedArchive::set_attributes(const platform::Attributes& attributes) {
  if (!file_writer_ || attributes.empty()) return {};
  if (!platform::write_attributes(file_writer_->file(), attributes))
    return std::unexpected(write_error(destination_, std::make_error_code(std::errc::operation_not_supported).message()));
  return {};
}

std::expected<std::vector<fs::path>, EngineError> StagedArchive::commit() {
  if (file_writer_) {
    if (auto flushed = file_writer_->flush(); !flushed) {
      discard();
      return std::unexpected(write_error(destination_, flushed.error()));
    }
  }
  if (auto error = sink_error()) {
    discard();
    return std::unexpected(*error);
  }

  const std::vector<std::string> staged = staged_names();
  // An archive that fits in one volume is no set: it keeps the plain name.
  const bool numbered = volume_writer_ && staged.size() > 1;
  std::vector<std::string> finals;
  for (std::size_t i = 0; i < staged.size(); ++i)
    finals.push_back(numbered ? volume_file_name(final_name_, i + 1) : final_name_);

  for (std::size_t i = 0; i < staged.size(); ++i) {
    // A name taken since the run started is still not ours to replace.
    auto moved = replace_ ? platform::rename_in(*folder_, staged[i], finals[i])
                          : platform::rename_no_replace_in(*folder_, staged[i], finals[i]);
    if (!moved) {
      // A half-moved set is no archive: take back what was moved.
      for (std::size_t k = 0; k < i; ++k) (void)platform::remove_in(*folder_, finals[k]);
      for (std::size_t k = i; k < staged.size(); ++k) (void)platform::remove_in(*folder_, staged[k]);
      done_ = true;
      return std::unexpected(write_error(folder_path_ / platform::path_from_utf8(finals[i]), moved.error().message()));
    }
  }

  if (volume_writer_ && replace_) {
    // An older set under this name would otherwise mix with the new one, or
    // stand beside the single file as if it were the same archive.
    for (std::size_t n = numbered ? staged.size() + 1 : 1;; ++n) {
      const std::string old = volume_file_name(final_name_, n);
      if (platform::entry_kind_in(*folder_, old) != platform::EntryKind::File) break;
      (void)platform::remove_in(*folder_, old);
    }
    if (numbered && platform::entry_kind_in(*folder_, final_name_) == platform::EntryKind::File)
      (void)platform::remove_in(*folder_, final_name_);
  }
  done_ = true;

  std::vector<fs::path> paths;
  for (const auto& name : finals) paths.push_back(destination_.parent_path() / platform::path_from_utf8(name));
  return paths;
}
