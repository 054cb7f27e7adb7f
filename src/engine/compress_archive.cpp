#include "engine/compress_archive.h"

#include <numeric>

#include "engine/archive_error.h"
#include "engine/compress_destination.h"
#include "engine/compress_output.h"
#include "engine/engine_streams.h"
#include "engine/engine_unavailable.h"
#include "engine/tarball_writer.h"
#include "engine/update_callback.h"
#include "platform/engine_host.h"
#include "sevenzip/engine_library.h"
#include "sevenzip/prop_variant.h"
#include "sevenzip/text.h"

using namespace sevenzip;

namespace {

PropVariant to_prop_variant(const EngineProperty::Value& value) {
  if (const auto* number = std::get_if<std::uint32_t>(&value)) return PropVariant::from_u32(*number);
  if (const auto* flag = std::get_if<bool>(&value)) return PropVariant::from_bool(*flag);
  return PropVariant::from_utf8(std::get<std::string>(value));
}

}  // namespace

HRESULT apply_properties(IOutArchive& handler, const std::vector<EngineProperty>& properties) {
  auto setter = ComPtr<IOutArchive>::share(&handler).query<ISetProperties>();
  if (!setter) return E_NOINTERFACE;
  std::vector<std::wstring> names;
  std::vector<PropVariant> owned;
  for (const auto& property : properties) {
    names.push_back(utf8_to_wide(property.name));
    owned.push_back(to_prop_variant(property.value));
  }
  std::vector<const wchar_t*> name_pointers;
  std::vector<PROPVARIANT> values;
  for (std::size_t i = 0; i < names.size(); ++i) {
    name_pointers.push_back(names[i].c_str());
    values.push_back(owned[i].raw());
  }
  return setter->SetProperties(name_pointers.data(), values.data(), static_cast<std::uint32_t>(values.size()));
}

std::expected<ComPtr<IOutArchive>, EngineError> make_output_handler(const CompressOptions& options) {
  const auto& engine = engine_library();
  if (!engine) return std::unexpected(engine_unavailable(engine.error()));
  const FormatInfo* format = find_format(*engine, options.format);
  if (!format) {
    return std::unexpected(EngineError{
        EngineErrc::format_unavailable, {}, {{"format", options.format}, {"engine", platform::engine_file_name()}}});
  }
  auto handler = engine->create<IOutArchive>(format->class_id);
  if (!handler) return std::unexpected(EngineError{EngineErrc::format_cannot_create, {}, {{"format", options.format}}});
  if (const HRESULT code = apply_properties(*handler, engine_properties(options)); code != S_OK)
    return std::unexpected(EngineError{EngineErrc::options_refused, {}, {{"code", hresult_text(code)}}});
  return handler;
}

CompressResult create_archive(std::vector<UpdateItem> items, const std::filesystem::path& destination,
                              const CompressOptions& options, std::shared_ptr<JobControl> job, bool replace) {
  CompressResult result;
  result.item_count = items.size();
  result.input_bytes = std::accumulate(items.begin(), items.end(), std::uint64_t{0},
                                       [](std::uint64_t sum, const UpdateItem& item) { return sum + item.size; });

  const bool tarball = !tarball_compressor(options.format).empty();
  std::expected<ComPtr<IOutArchive>, EngineError> handler = ComPtr<IOutArchive>{};
  if (!tarball) handler = make_output_handler(options);
  if (!handler) {
    result.error = handler.error();
    return result;
  }

  const bool split = options.split_volume && *options.split_volume > 0;
  auto staged = StagedArchive::create(destination, split ? options.split_volume : std::nullopt, replace);
  if (!staged) {
    result.error = staged.error();
    return result;
  }

  const auto count = static_cast<std::uint32_t>(items.size());
  HRESULT code = S_OK;
  {
    auto stream = make_com<EngineOutStream>(staged->sink(), job);
    if (tarball) {
      auto written = write_tarball(std::move(items), *stream, options, job);
      code = written.code;
      result.warnings = std::move(written.warnings);
    } else {
      auto callback = make_com<UpdateCallback>(std::move(items), options.password, job);
      code = (*handler)->UpdateItems(stream.get(), count, callback.get());
      result.warnings = callback->take_warnings();
    }
  }
  handler->reset();

  if (code == S_OK) {
    auto parts = staged->commit();
    if (parts)
      result.parts = std::move(*parts);
    else
      result.error = parts.error();
    return result;
  }

  if ((job && job->cancel.load()) || (code == E_ABORT && !staged->sink_error())) {
    result.cancelled = true;
  } else {
    // A write failure says more than the engine's code (a full disk, say).
    result.error = staged->sink_error().value_or(EngineError{EngineErrc::create_failed, {}, {{"code", hresult_text(code)}}});
  }
  staged->discard();
  return result;
}

CompressResult compress_target(const CompressTarget& target, const CompressOptions& options,
                               std::shared_ptr<JobControl> job) {
  const bool split = options.split_volume && *options.split_volume > 0;
  CollectedItems collected = collect_update_items(
      target.sources, options.store_links && format_holds_links(options.format), destination_files(target.destination, split));
  if (collected.items.empty()) {
    CompressResult result;
    result.warnings = std::move(collected.warnings);
    result.error = EngineError{EngineErrc::nothing_to_compress};
    if (!result.warnings.empty()) result.error->causes.push_back(result.warnings.front());
    return result;
  }
  CompressResult result =
      create_archive(std::move(collected.items), target.destination, options, std::move(job), target.replace);
  result.warnings.insert(result.warnings.begin(), collected.warnings.begin(), collected.warnings.end());
  return result;
}
