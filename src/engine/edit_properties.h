#pragma once
// The compression choices an archive already shows, so that what an edit
// adds is packed like the rest: method, solid or not, encryption. The level
// is not stored in archives; added items get the default one.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/compress_options.h"
#include "engine/open_archive.h"

struct ArchiveChoices {
  // The format's main compression method as the engine names it ("LZMA2",
  // "PPMD", "Deflate", "BZip2"...); empty when the format has none.
  std::string method;
  // Levels are not stored: added items get the default one, as with the 7z
  // tool (an archive that only stores gets its new items compressed too).
  std::uint32_t level = 5;
  bool solid = true;
  // Zip encryption as its items show it: "AES256", "AES128", "ZipCrypto".
  std::string zip_encryption;
};

// What the open archive's items and archive properties say.
ArchiveChoices archive_choices(const OpenedArchive& archive);

// The handler properties for an edit: the choices above, the password when
// the archive has encrypted items, and for 7z the names encrypted too when
// its listing needs the password.
std::vector<EngineProperty> edit_properties(const OpenedArchive& archive, const ArchiveChoices& choices,
                                            const std::optional<std::string>& password, bool names_encrypted,
                                            std::uint32_t threads);
