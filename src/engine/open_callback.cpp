#include "engine/open_callback.h"

#include "engine/crypto_password_callback.h"
#include "engine/engine_streams.h"
#include "platform/file_status.h"
#include "platform/path_text.h"
#include "sevenzip/prop_variant.h"
#include "sevenzip/text.h"

using namespace sevenzip;

OpenCallback::OpenCallback(Settings settings) : settings_(std::move(settings)) {}

HRESULT OpenCallback::SetTotal(const std::uint64_t*, const std::uint64_t* bytes) noexcept {
  if (settings_.job && bytes) settings_.job->total.store(*bytes);
  return wait_while_paused(settings_.job);
}

HRESULT OpenCallback::SetCompleted(const std::uint64_t*, const std::uint64_t* bytes) noexcept {
  if (settings_.job && bytes) settings_.job->completed.store(*bytes);
  return wait_while_paused(settings_.job);
}

HRESULT OpenCallback::query_extra(const GUID& riid, void** out) noexcept {
  return PasswordCallback::answer(riid, out, settings_.password, settings_.password_asked);
}

// The engine asks about "the volume" it was opened on: the archive file.
HRESULT OpenCallback::GetProperty(PROPID id, PROPVARIANT* value) noexcept {
  if (!value) return E_INVALIDARG;
  try {
    PropVariant answer;
    if (id == kpid::kName) {
      answer = PropVariant::from_utf8(platform::path_to_utf8(settings_.archive.filename()));
    } else if (id == kpid::kIsDir) {
      answer = PropVariant::from_bool(false);
    } else if (id == kpid::kSize || id == kpid::kMTime) {
      if (auto status = platform::file_status(settings_.archive, true)) {
        answer = id == kpid::kSize ? PropVariant::from_u64(status->size) : PropVariant::from_filetime(status->modified);
      }
    }
    answer.move_to(value);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT OpenCallback::GetStream(const wchar_t* name, IInStream** stream) noexcept {
  if (!stream) return E_INVALIDARG;
  *stream = nullptr;
  if (!name) return E_INVALIDARG;
  try {
    const auto path = sibling_part(settings_.archive, wide_to_utf8(name));
    if (!path) return S_FALSE;
    auto file = platform::open_regular_for_reading(*path);
    if (!file) {
      // The engine probes for parts that may not exist (the next RAR volume
      // after the last one): only a part it cannot do without is an error,
      // which the caller decides from how opening ended.
      std::lock_guard lock(settings_.volumes->lock);
      settings_.volumes->missing.push_back(*path);
      return S_FALSE;
    }
    {
      std::lock_guard lock(settings_.volumes->lock);
      settings_.volumes->opened.push_back(*path);
    }
    auto reader = std::make_unique<BufferedFileReader>(std::move(*file), kArchiveReadBuffer);
    *stream = make_com<EngineInStream>(std::move(reader), settings_.job).detach();
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

std::optional<std::filesystem::path> sibling_part(const std::filesystem::path& archive, const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  return archive.parent_path() / platform::path_from_utf8(name);
}
