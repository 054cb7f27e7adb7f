#include "platform/registry.h"

namespace platform {

bool has_user_registry() { return false; }

std::optional<std::string> read_user_string(const std::string&, const std::string&) { return std::nullopt; }

std::expected<void, std::string> write_user_string(const std::string&, const std::string&, const std::string&) {
  return std::unexpected(std::string("no registry on this system"));
}

bool user_key_exists(const std::string&) { return false; }

std::expected<void, std::string> delete_user_key_tree(const std::string&) {
  return std::unexpected(std::string("no registry on this system"));
}

std::expected<void, std::string> delete_user_value(const std::string&, const std::string&) {
  return std::unexpected(std::string("no registry on this system"));
}

std::expected<void, std::string> delete_user_key_if_empty(const std::string&) {
  return std::unexpected(std::string("no registry on this system"));
}

void notify_associations_changed() {}

}  // namespace platform
