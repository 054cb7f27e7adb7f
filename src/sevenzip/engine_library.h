#pragma once
// The 7-Zip engine library, loaded once per process, and its catalogue of
// archive formats.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dynamic_library.h"
#include "sevenzip/com_ptr.h"
#include "sevenzip/engine_load_error.h"
#include "sevenzip/types.h"

struct FormatInfo {
  std::string name;
  std::vector<std::string> extensions;
  std::string add_extension;
  std::vector<std::vector<std::uint8_t>> signatures;
  sevenzip::GUID class_id{};
  // The format's number in the engine's own list; can differ from its position
  // in the catalogue, which leaves out formats without a class ID.
  std::uint32_t index = 0;
  std::uint32_t signature_offset = 0;
  bool can_update = false;
  // A compressed stream holding one nameless item (gzip, xz, bzip2...).
  bool single_stream = false;
  // The engine's own advice: try this format only when the extension names it,
  // never as a guess (Base64 and the like accept almost any text).
  bool open_by_extension_only = false;
};

using CreateObjectFn = sevenzip::HRESULT (*)(const sevenzip::GUID* class_id, const sevenzip::GUID* iid,
                                             void** out);

struct EngineLibrary {
  std::vector<FormatInfo> formats;
  std::filesystem::path path;
  CreateObjectFn create_object = nullptr;
  // Kept loaded until the process ends.
  platform::LibraryHandle library;
  // What GetModuleProp reports as the version: major << 16 | minor; 0 when unknown.
  std::uint32_t version = 0;
  // Libraries found before this one and not used, and why.
  std::vector<EngineLoadError> passed_over;

  // "26.02"; empty when the library did not say.
  std::string version_text() const;

  // A new engine object of the format's class, asked for interface I.
  template <class I>
  sevenzip::ComPtr<I> create(const sevenzip::GUID& class_id) const {
    sevenzip::ComPtr<I> object;
    if (!create_object || create_object(&class_id, &I::iid, object.out_void()) != sevenzip::S_OK) object.reset();
    return object;
  }
};

// The process-wide engine: loaded by the first call (later callers, on any
// thread, wait for it and share the result); a failure is not retried.
const std::expected<EngineLibrary, EngineLoadError>& engine_library();

// Where the engine is looked for, in order: the system install, then beside
// the program, its vendor/ folder, and vendor/ one folder further up.
std::vector<std::filesystem::path> engine_candidates(const std::filesystem::path& executable);

// The engine version this program is tested with (26.02).
inline constexpr std::uint32_t kTestedEngineVersion = 0x1A0002;

// Tries each candidate in order. A library that fails to load or to answer
// as the engine does is passed over; so is one older than `tested_version`,
// which is used only when no later candidate serves. The error is that of the
// last candidate that existed and failed, or not_found (naming 7z.so, 7z.dll
// on Windows) when none existed.
std::expected<EngineLibrary, EngineLoadError> load_engine(const std::vector<std::filesystem::path>& candidates,
                                                          std::uint32_t tested_version = kTestedEngineVersion);

// The catalogue entry whose name equals `name` ignoring ASCII case.
const FormatInfo* find_format(std::string_view name);
const FormatInfo* find_format(const EngineLibrary& engine, std::string_view name);

// Reads kMultiSignature's packed entries: a length byte, then that many bytes.
std::vector<std::vector<std::uint8_t>> parse_multi_signature(std::span<const std::byte> packed);
