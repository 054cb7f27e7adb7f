#pragma once
// The current user's part of the Windows registry (HKEY_CURRENT_USER).
// Linux has none: there every read finds nothing and every write fails.
#include <expected>
#include <optional>
#include <string>

namespace platform {

// Whether this system keeps settings and menus in the registry.
bool has_user_registry();

// A REG_SZ (or REG_EXPAND_SZ) value; "" names the key's default value.
// nullopt when the key or value is missing, not a string, or unreadable.
std::optional<std::string> read_user_string(const std::string& key, const std::string& name);

// Creates the key (and its parents) as needed and sets the REG_SZ value.
// The error is the system's text.
std::expected<void, std::string> write_user_string(const std::string& key, const std::string& name,
                                                   const std::string& value);

// True when the key can be opened for reading.
bool user_key_exists(const std::string& key);

// Deletes the key with everything below it.
std::expected<void, std::string> delete_user_key_tree(const std::string& key);

// Deletes one value; a missing key or value is not an error.
std::expected<void, std::string> delete_user_value(const std::string& key, const std::string& name);

// Deletes the key when it holds no value and no subkey; otherwise, or when
// it is missing, leaves everything as it is.
std::expected<void, std::string> delete_user_key_if_empty(const std::string& key);

// Tells the shell that file associations changed, so that Explorer shows
// new or removed entries without a restart.
void notify_associations_changed();

}  // namespace platform
