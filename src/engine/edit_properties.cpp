#include "engine/edit_properties.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/text.h"
#include "sevenzip/prop_variant.h"

using namespace sevenzip;

namespace {

// Filters and encryption in a 7z method chain; the compression method is the
// one token that is neither.
constexpr std::array<std::string_view, 13> kNotCompression{
    "BCJ", "BCJ2", "ARM", "ARMT", "ARM64", "PPC", "IA64", "SPARC", "Delta", "7zAES", "Swap2", "Swap4", "RISCV"};

std::string_view method_name(std::string_view token) { return token.substr(0, token.find(':')); }

std::vector<std::string_view> tokens(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::string compression_method(std::string_view chain) {
  for (auto token : tokens(chain)) {
    const auto name = method_name(token);
    const bool filter = std::ranges::any_of(kNotCompression, [&](auto f) { return base::ascii_iequals(f, name); });
    const bool zip_crypto = name.starts_with("AES-") || name == "ZipCrypto";
    if (!filter && !zip_crypto) return std::string(name);
  }
  return {};
}

bool stores_uncompressed(std::string_view method) {
  return base::ascii_iequals(method, "Copy") || base::ascii_iequals(method, "Store");
}

ArchiveChoices seven_zip_choices(const OpenedArchive& archive) {
  ArchiveChoices choices;
  PropVariant value;
  if (archive.handle->GetArchiveProperty(kpid::kMethod, value.out()) == S_OK)
    choices.method = compression_method(value.text().value_or(""));
  if (archive.handle->GetArchiveProperty(kpid::kSolid, value.out()) == S_OK)
    choices.solid = value.boolean().value_or(true);
  return choices;
}

// Zip items can each differ: the largest file that was compressed speaks for
// the archive. A stored one says only that its data did not shrink (photos):
// when nothing was compressed, new items get the default method.
ArchiveChoices zip_choices(const OpenedArchive& archive) {
  ArchiveChoices choices;
  std::optional<ArchiveItem> largest;
  for (const auto& item : archive.items) {
    if (item.is_dir || stores_uncompressed(compression_method(item.method))) continue;
    if (!largest || item.size > largest->size) largest = item;
  }
  if (largest) choices.method = compression_method(largest->method);
  for (const auto& item : archive.items) {
    if (!item.encrypted) continue;
    const auto words = tokens(item.method);
    if (std::ranges::find(words, std::string_view("ZipCrypto")) != words.end()) choices.zip_encryption = "ZipCrypto";
    else if (std::ranges::find(words, std::string_view("AES-128")) != words.end()) choices.zip_encryption = "AES128";
    else if (std::ranges::find(words, std::string_view("AES-192")) != words.end()) choices.zip_encryption = "AES192";
    else choices.zip_encryption = "AES256";
    break;
  }
  return choices;
}

}  // namespace

ArchiveChoices archive_choices(const OpenedArchive& archive) {
  ArchiveChoices choices;
  if (base::ascii_iequals(archive.format, "7z") && archive.handle) choices = seven_zip_choices(archive);
  else if (base::ascii_iequals(archive.format, "zip")) choices = zip_choices(archive);
  // Added items are compressed as the 7z tool compresses them, even in an
  // archive that only stores.
  if (stores_uncompressed(choices.method)) choices.method.clear();
  return choices;
}

std::vector<EngineProperty> edit_properties(const OpenedArchive& archive, const ArchiveChoices& choices,
                                            const std::optional<std::string>& password, bool names_encrypted,
                                            std::uint32_t threads) {
  CompressOptions options;
  options.format = archive.format;
  options.level = choices.level;
  options.threads = threads;
  const bool seven_zip = base::ascii_iequals(archive.format, "7z");
  const bool zip = base::ascii_iequals(archive.format, "zip");
  if ((seven_zip || zip) && archive.any_encrypted && password && !password->empty()) options.password = password;
  options.encrypt_names = seven_zip && names_encrypted;
  options.zip_crypto = zip && choices.zip_encryption == "ZipCrypto";

  std::vector<EngineProperty> properties = engine_properties(options);
  const bool default_method = choices.method.empty() || choices.level == 0 ||
                              base::ascii_iequals(choices.method, seven_zip ? "LZMA2" : "Deflate");
  if (seven_zip) {
    if (!default_method) properties.push_back({"0", choices.method});
    if (!choices.solid) properties.push_back({"s", false});
  } else if (zip) {
    if (!default_method) properties.push_back({"m", choices.method});
    if (options.password && choices.zip_encryption.starts_with("AES") && choices.zip_encryption != "AES256") {
      for (auto& property : properties)
        if (property.name == "em") property.value = choices.zip_encryption;
    }
  }
  return properties;
}
