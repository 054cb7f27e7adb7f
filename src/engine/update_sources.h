#pragma once
// The files and folders an update run packs anew: their properties as the
// engine asks for them, a stream per file, and a line for each one that could
// not be read and was left out. Both update callbacks serve them from here.
#include <memory>
#include <mutex>
#include <vector>

#include "engine/engine_error.h"
#include "engine/job_control.h"
#include "engine/update_items.h"
#include "sevenzip/interfaces.h"

class UpdateSources {
 public:
  UpdateSources(std::vector<UpdateItem> items, std::shared_ptr<JobControl> job);

  sevenzip::HRESULT property(std::uint32_t index, sevenzip::PROPID prop_id, sevenzip::PROPVARIANT* value) noexcept;
  sevenzip::HRESULT stream(std::uint32_t index, sevenzip::ISequentialInStream** in_stream) noexcept;

  std::vector<EngineError> take_warnings();

 private:
  void warn(EngineError line);

  std::vector<UpdateItem> items_;
  std::shared_ptr<JobControl> job_;
  std::mutex warnings_lock_;
  std::vector<EngineError> warnings_;
};
