/*
 * Finds the engine library, checks that it works and builds the catalogue of its formats.
 * load_engine takes the paths in order, looks up the functions it needs, installs the string
 * functions, reads the version and formats, and makes trial archive objects. The first library
 * that passes and is not too old is returned; refused ones are recorded with a reason. The string
 * functions go in before any property is read, because properties can carry engine strings.
 * engine_library keeps the one result that the single-argument find_format searches.
 */
#include "sevenzip/engine_library.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/engine_host.h"
#include "platform/path_text.h"
#include "platform/paths.h"
#include "sevenzip/bstr.h"
#include "sevenzip/interfaces.h"
#include "sevenzip/prop_variant.h"

namespace {

using sevenzip::HRESULT;
using sevenzip::PROPID;
using sevenzip::PROPVARIANT;
using sevenzip::PropVariant;

using GetNumberOfFormatsFn = HRESULT (*)(std::uint32_t* count);
using GetHandlerProperty2Fn = HRESULT (*)(std::uint32_t format, PROPID prop, PROPVARIANT* value);
using GetModulePropFn = HRESULT (*)(PROPID prop, PROPVARIANT* value);


// Runs of white space give no empty words: " 7z  zip " gives "7z" and "zip".
std::vector<std::string> split_on_space(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has unspecified contents, so it is emptied before the next word.
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Gives nothing for a format without a complete class ID, since create() could not ask for its
// objects. Other properties that are absent become empty text, 0 or false.
std::optional<FormatInfo> read_format(GetHandlerProperty2Fn get, std::uint32_t index) {
  namespace hp = sevenzip::handler_prop;
  const auto prop = [&](PROPID id) {
    PropVariant value;
    // Whatever a failed call may have left in the value is dropped, so the readers below treat it
    // as absent.
    if (get(index, id, value.out()) != sevenzip::S_OK) value.clear();
    return value;
  };

  FormatInfo info;
  info.index = index;
  info.name = prop(hp::kName).text().value_or("");

  const PropVariant class_id = prop(hp::kClassID);
  const auto id_bytes = class_id.bytes();
  if (!id_bytes || id_bytes->size() < sizeof(sevenzip::GUID)) return std::nullopt;
  std::memcpy(&info.class_id, id_bytes->data(), sizeof(sevenzip::GUID));

  if (auto extensions = prop(hp::kExtension).text()) info.extensions = split_on_space(*extensions);
  info.add_extension = prop(hp::kAddExtension).text().value_or("");
  info.can_update = prop(hp::kUpdate).is_true();
  info.single_stream = prop(hp::kKeepName).is_true();

  const PropVariant signature = prop(hp::kSignature);
  if (auto bytes = signature.bytes(); bytes && !bytes->empty()) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(bytes->data());
    info.signatures.emplace_back(first, first + bytes->size());
  }
  const PropVariant multi = prop(hp::kMultiSignature);
  if (auto bytes = multi.bytes()) {
    // Both signature properties feed one list, with the single signature first.
    for (auto& s : parse_multi_signature(*bytes)) info.signatures.push_back(std::move(s));
  }

  info.signature_offset = prop(hp::kSignatureOffset).u32().value_or(0);
  constexpr std::uint32_t kByExtensionOnlyFlag = 1u << 12;
  info.open_by_extension_only = (prop(hp::kFlags).u32().value_or(0) & kByExtensionOnlyFlag) != 0;
  return info;
}

// GetModuleProp is optional: when it is absent, fails or answers with another type, the version is
// 0. load_engine takes 0 as unknown, not as old.
std::uint32_t read_version(platform::LibraryHandle library) {
  auto get = reinterpret_cast<GetModulePropFn>(platform::library_symbol(library, "GetModuleProp"));
  if (!get) return 0;
  PropVariant value;
  if (get(sevenzip::module_prop::kVersion, value.out()) != sevenzip::S_OK) return 0;
  if (value.type() != sevenzip::VT_UI4) return 0;
  return value.raw().ulVal;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded, so the result does not depend on the process's locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string EngineLibrary::version_text() const {
  if (version == 0) return {};
  char text[16];
  // The major number is in the high 16 bits and the minor in the low 16: 0x1A0002 gives 26 and 2,
  // printed "26.02". The longest result, "65535.65535", fits the buffer with its terminator.
  std::snprintf(text, sizeof text, "%u.%02u", version >> 16, version & 0xFFFFu);
  return text;
}

std::vector<std::vector<std::uint8_t>> parse_multi_signature(std::span<const std::byte> packed) {
  std::vector<std::vector<std::uint8_t>> signatures;
  std::size_t at = 0;
  while (at < packed.size()) {
    const auto length = static_cast<std::size_t>(packed[at]);
    // A zero length or an entry running past the end stops the reading, and the entries before it
    // are kept. The bytes 02 50 4B 01 1F give {50 4B} and {1F}; with 03 in place of 01, only the
    // first remains.
    if (length == 0 || at + 1 + length > packed.size()) break;
    const auto* first = reinterpret_cast<const std::uint8_t*>(packed.data() + at + 1);
    signatures.emplace_back(first, first + length);
    at += 1 + length;
  }
  return signatures;
}

std::vector<std::filesystem::path> engine_candidates(const std::filesystem::path& executable) {
  const std::string library_name = platform::engine_file_name();
  std::vector<std::filesystem::path> candidates{platform::system_engine_path()};
  // Without the program's own path only the system location can be tried.
  if (executable.empty()) return candidates;
  const auto folder = executable.parent_path();
  candidates.push_back(folder / platform::path_from_utf8(library_name));
  candidates.push_back(folder / "vendor" / platform::path_from_utf8(library_name));
  // Requires two named folders to climb out of: for /opt/app/build/bin/prog the last candidate
  // lies in /opt/app/vendor, while for /bin/prog it is left out.
  if (folder.has_relative_path() && folder.parent_path().has_relative_path()) {
    candidates.push_back(folder.parent_path().parent_path() / "vendor" / platform::path_from_utf8(library_name));
  }
  return candidates;
}

namespace {

// Formats a bare number, such as the tested version, that belongs to no EngineLibrary.
std::string version_name(std::uint32_t version) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%02u", version >> 16, version & 0xFFFFu);
  return text;
}

// The engine answers as the one we were tested with: it reads 7z and zip
// and makes their archive objects.
bool answers_as_expected(const EngineLibrary& engine) {
  for (const char* name : {"7z", "zip"}) {
    const FormatInfo* format = find_format(engine, name);
    // The object is only a trial: its pointer releases it at the end of this condition, before
    // load_engine can unload the library.
    if (!format || !engine.create<sevenzip::IInArchive>(format->class_id)) return false;
  }
  return true;
}

}  // namespace

std::expected<EngineLibrary, EngineLoadError> load_engine(const std::vector<std::filesystem::path>& candidates,
                                                          std::uint32_t tested_version) {
  // Stands as the result only if no candidate is refused; pass_over overwrites it each time, so
  // the last refusal is the one returned.
  EngineLoadError error{EngineLoadErrc::not_found, {}, {{"file", platform::engine_file_name()}}, {}};
  std::vector<EngineLoadError> passed_over;
  // An older engine is used only when no tested one is found after it.
  std::optional<EngineLibrary> older;
  // The library whose string functions are installed stays loaded: strings
  // it allocated may still be freed later.
  void* allocator_owner = nullptr;
  const auto unload = [&](platform::LibraryHandle library) {
    if (library.native != allocator_owner) platform::unload_library(library);
  };
  for (const auto& path : candidates) {
    std::error_code ec;
    (void)std::filesystem::status(path, ec);
    // A path whose status cannot be read counts as not there: it is skipped without an entry in
    // passed_over.
    if (ec) continue;
    const auto pass_over = [&](EngineLoadErrc code, EngineLoadError::Values values = {}, std::string system_text = {}) {
      error = EngineLoadError{code, platform::path_to_utf8(path), std::move(values), std::move(system_text)};
      passed_over.push_back(error);
    };

    auto library = platform::load_library(path);
    if (!library) {
      pass_over(EngineLoadErrc::cannot_load, {}, library.error());
      continue;
    }
    const auto symbol = [&](const char* name) { return platform::library_symbol(*library, name); };
    void* create_object = nullptr;
    void* get_count = nullptr;
    void* get_property = nullptr;
    const char* missing = nullptr;
    // The chain stops at the first absent function, and that is the name reported.
    if (!(create_object = symbol("CreateObject"))) missing = "CreateObject";
    else if (!(get_count = symbol("GetNumberOfFormats"))) missing = "GetNumberOfFormats";
    else if (!(get_property = symbol("GetHandlerProperty2"))) missing = "GetHandlerProperty2";

    sevenzip::BstrFunctions strings;
    if (!missing) {
      const auto strings_symbol = [&](const char* name) { return platform::string_function(*library, name); };
      strings.alloc_len = reinterpret_cast<decltype(strings.alloc_len)>(strings_symbol("SysAllocStringLen"));
      strings.alloc_byte_len = reinterpret_cast<decltype(strings.alloc_byte_len)>(strings_symbol("SysAllocStringByteLen"));
      strings.free = reinterpret_cast<decltype(strings.free)>(strings_symbol("SysFreeString"));
      if (!strings.alloc_len) missing = "SysAllocStringLen";
      else if (!strings.alloc_byte_len) missing = "SysAllocStringByteLen";
      else if (!strings.free) missing = "SysFreeString";
    }
    if (missing) {
      pass_over(EngineLoadErrc::function_missing, {{"name", missing}});
      unload(*library);
      continue;
    }

    std::uint32_t count = 0;
    if (reinterpret_cast<GetNumberOfFormatsFn>(get_count)(&count) != sevenzip::S_OK) {
      pass_over(EngineLoadErrc::function_failed, {{"name", "GetNumberOfFormats"}});
      unload(*library);
      continue;
    }

    // Engine strings are freed from now on with the first engine's allocator
    // (the system's on Windows, the C library's in every 7z.so).
    if (!sevenzip::bstr_functions_installed()) {
      // This library can still be refused below. Recording it as the owner makes `unload` leave it
      // in memory, so the installed function pointers stay valid.
      sevenzip::install_bstr_functions(strings);
      allocator_owner = library->native;
    }
    EngineLibrary engine;
    engine.path = path;
    engine.library = *library;
    engine.create_object = reinterpret_cast<CreateObjectFn>(create_object);
    engine.version = read_version(*library);
    const auto get = reinterpret_cast<GetHandlerProperty2Fn>(get_property);
    for (std::uint32_t i = 0; i < count; ++i) {
      if (auto format = read_format(get, i)) engine.formats.push_back(std::move(*format));
    }
    if (!answers_as_expected(engine)) {
      pass_over(EngineLoadErrc::not_the_engine);
      unload(*library);
      continue;
    }
    // With the major number in the high bits, plain comparison orders versions: 25.01 is 0x190001,
    // below 0x1A0002.
    if (engine.version != 0 && engine.version < tested_version) {
      pass_over(EngineLoadErrc::older_version,
                {{"version", version_name(engine.version)}, {"tested", version_name(tested_version)}});
      // Candidate order decides between older engines: the first is kept, and a later one is
      // unloaded even if its version is higher.
      if (older)
        unload(*library);
      else
        older = std::move(engine);
      continue;
    }
    // A tested engine was found, so the one held in reserve is no longer needed.
    if (older) unload(older->library);
    engine.passed_over = std::move(passed_over);
    return engine;
  }
  if (older) {
    // This list includes the older_version entry of the very engine returned, added when it was
    // set aside.
    older->passed_over = std::move(passed_over);
    return std::move(*older);
  }
  return std::unexpected(error);
}

const std::expected<EngineLibrary, EngineLoadError>& engine_library() {
  // Initialised once (concurrent callers wait) and never unloaded: a worker
  // still inside the engine while the process exits must not find it gone.
  static const auto* slot =
      new std::expected<EngineLibrary, EngineLoadError>(load_engine(engine_candidates(platform::executable_path())));
  return *slot;
}

// The result points into engine.formats, so it is valid only while that vector is alive and
// unchanged. Null means no such name.
const FormatInfo* find_format(const EngineLibrary& engine, std::string_view name) {
  for (const auto& format : engine.formats) {
    if (ascii_iequals(format.name, name)) return &format;
  }
  return nullptr;
}

// The first call may load the engine. Null means either that loading failed or that the name is
// unknown; a found pointer stays valid, since the shared engine is never destroyed.
const FormatInfo* find_format(std::string_view name) {
  const auto& engine = engine_library();
  return engine ? find_format(*engine, name) : nullptr;
}
