#include "platform/registry.h"

#include "platform/win32/win32_text.h"

#include <shlobj.h>

namespace platform {
namespace {

using win32::narrow;
using win32::widen;

struct Key {
  HKEY handle = nullptr;
  ~Key() {
    if (handle) RegCloseKey(handle);
  }
};

std::unexpected<std::string> failure(LSTATUS status) { return std::unexpected(win32::error_text(static_cast<DWORD>(status))); }

}  // namespace

bool has_user_registry() { return true; }

std::optional<std::string> read_user_string(const std::string& key, const std::string& name) {
  Key opened;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, widen(key).c_str(), 0, KEY_READ, &opened.handle) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::wstring value_name = widen(name);
  std::wstring buffer(1024, L'\0');  // 2048 bytes first, grown until the value fits
  while (true) {
    DWORD type = 0;
    auto bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    const LSTATUS status = RegQueryValueExW(opened.handle, value_name.c_str(), nullptr, &type,
                                            reinterpret_cast<BYTE*>(buffer.data()), &bytes);
    if (status == ERROR_MORE_DATA) {
      buffer.resize(bytes / sizeof(wchar_t) + 1);
      continue;
    }
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
    buffer.resize(bytes / sizeof(wchar_t));
    while (!buffer.empty() && buffer.back() == L'\0') buffer.pop_back();
    return narrow(buffer);
  }
}

std::expected<void, std::string> write_user_string(const std::string& key, const std::string& name,
                                                   const std::string& value) {
  Key created;
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, widen(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_ALL_ACCESS, nullptr, &created.handle, nullptr);
  if (status != ERROR_SUCCESS) return failure(status);
  const std::wstring data = widen(value);
  status = RegSetValueExW(created.handle, name.empty() ? nullptr : widen(name).c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  if (status != ERROR_SUCCESS) return failure(status);
  return {};
}

bool user_key_exists(const std::string& key) {
  Key opened;
  return RegOpenKeyExW(HKEY_CURRENT_USER, widen(key).c_str(), 0, KEY_READ, &opened.handle) == ERROR_SUCCESS;
}

std::expected<void, std::string> delete_user_key_tree(const std::string& key) {
  const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, widen(key).c_str());
  if (status != ERROR_SUCCESS) return failure(status);
  return {};
}

std::expected<void, std::string> delete_user_value(const std::string& key, const std::string& name) {
  Key opened;
  LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, widen(key).c_str(), 0, KEY_SET_VALUE, &opened.handle);
  if (status == ERROR_FILE_NOT_FOUND) return {};
  if (status != ERROR_SUCCESS) return failure(status);
  status = RegDeleteValueW(opened.handle, widen(name).c_str());
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return failure(status);
  return {};
}

std::expected<void, std::string> delete_user_key_if_empty(const std::string& key) {
  {
    Key opened;
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, widen(key).c_str(), 0, KEY_READ, &opened.handle);
    if (status == ERROR_FILE_NOT_FOUND) return {};
    if (status != ERROR_SUCCESS) return failure(status);
    DWORD subkeys = 0;
    DWORD values = 0;
    status = RegQueryInfoKeyW(opened.handle, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                              nullptr, nullptr, nullptr);
    if (status != ERROR_SUCCESS) return failure(status);
    if (subkeys != 0 || values != 0) return {};
  }
  // RegDeleteKeyW refuses a key that has subkeys, so a key filled meanwhile stays.
  const LSTATUS status = RegDeleteKeyW(HKEY_CURRENT_USER, widen(key).c_str());
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND && status != ERROR_ACCESS_DENIED) return failure(status);
  return {};
}

void notify_associations_changed() { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); }

}  // namespace platform
