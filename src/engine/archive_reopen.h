#pragma once
// The same archive opened once more, through the same format, on a file
// handle of its own: a worker reads it beside the others without sharing a
// stream position. Volumes and the password work as when it was first opened.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/job_control.h"
#include "engine/open_archive.h"
#include "sevenzip/com_ptr.h"
#include "sevenzip/interfaces.h"

// Closes the engine object when it goes.
class ReopenedArchive {
 public:
  ReopenedArchive() = default;
  explicit ReopenedArchive(sevenzip::ComPtr<sevenzip::IInArchive> handle) : handle_(std::move(handle)) {}
  ReopenedArchive(ReopenedArchive&&) noexcept = default;
  ReopenedArchive& operator=(ReopenedArchive&& other) noexcept;
  ~ReopenedArchive();

  sevenzip::IInArchive* get() const { return handle_.get(); }
  explicit operator bool() const { return handle_.get() != nullptr; }

 private:
  sevenzip::ComPtr<sevenzip::IInArchive> handle_;
};

// None when the archive no longer opens as it did (gone, changed, the
// format refuses it, another item count): the caller reads it its first way.
std::optional<ReopenedArchive> reopen_archive(const OpenedArchive& archive, const std::optional<std::string>& password,
                                              std::shared_ptr<JobControl> job);

// A 7z archive's decoders run on the engine's own threads, each holding its
// buffers: workers of one run share the cores out rather than each taking
// all of them (the memory of that grows with the threads). False when the
// format takes no such setting.
bool set_decoder_threads(sevenzip::IInArchive& handle, std::uint32_t threads);
