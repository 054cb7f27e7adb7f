#pragma once
// The streams the engine reads archives and source files from, and writes
// extracted files and new archives into. Streams made inside a job carry its
// JobControl: each read and write first waits out a pause and turns a cancel
// into E_ABORT. The engine may call one stream from several threads; a lock
// serialises the calls, taken only after the pause check.
#include <memory>
#include <mutex>

#include "engine/job_control.h"
#include "engine/sink.h"
#include "engine/source_reader.h"
#include "sevenzip/com_object.h"

class EngineInStream final : public sevenzip::ComObject<EngineInStream, sevenzip::IInStream> {
 public:
  EngineInStream(std::unique_ptr<SourceReader> source, std::shared_ptr<JobControl> job = nullptr);

  sevenzip::HRESULT Read(void* data, std::uint32_t size, std::uint32_t* processed) noexcept override;
  sevenzip::HRESULT Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* new_position) noexcept override;

 private:
  friend class sevenzip::ComObject<EngineInStream, sevenzip::IInStream>;
  ~EngineInStream() = default;

  std::shared_ptr<JobControl> job_;
  std::mutex lock_;
  std::unique_ptr<SourceReader> source_;
};

class EngineOutStream final : public sevenzip::ComObject<EngineOutStream, sevenzip::IOutStream> {
 public:
  EngineOutStream(std::shared_ptr<Sink> sink, std::shared_ptr<JobControl> job = nullptr);

  sevenzip::HRESULT Write(const void* data, std::uint32_t size, std::uint32_t* processed) noexcept override;
  sevenzip::HRESULT Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* new_position) noexcept override;
  sevenzip::HRESULT SetSize(std::uint64_t new_size) noexcept override;

 private:
  friend class sevenzip::ComObject<EngineOutStream, sevenzip::IOutStream>;
  ~EngineOutStream() = default;

  std::shared_ptr<JobControl> job_;
  std::mutex lock_;
  std::shared_ptr<Sink> sink_;
};
