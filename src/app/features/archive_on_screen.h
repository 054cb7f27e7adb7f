#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/browser/browser_state.h"
#include "app/opened_copy.h"
#include "engine/name_encoding.h"
#include "engine/open_archive.h"
#include "platform/private_folder.h"

// The archive on screen in the browser.
struct OpenArchive {
  std::filesystem::path path;
  std::string format;
  // The interface's own copy of the listing with the filter and the
  // selection, read every frame without a lock.
  BrowserState browser;
  // The engine's archive, shared with the test and extract jobs.
  std::shared_ptr<SharedArchive> shared;
  std::optional<std::string> password;
  // The last test or extraction failed as a wrong password would: the next
  // password question says so.
  bool password_wrong = false;
  bool any_encrypted = false;
  // A compressed tar is packed as one stream: its file's size is the packed
  // total, and its items have no packed size of their own.
  std::optional<std::uint64_t> packed_as_one;
  // It can be changed in place (add, delete, rename, new folder): a format
  // the engine writes, not a volume set, not a copy taken out of another archive.
  bool editable = false;
  // Otherwise the message key of why not, shown beside the actions.
  std::string_view read_only_why;
  // A zip whose names are not UTF-8: their bytes, and the code page they are
  // read in now. Empty for every other archive.
  StoredNames stored_names;
  std::string name_encoding;
  // Where items opened from this archive are taken out to; removed with it.
  std::optional<platform::PrivateFolder> private_folder;
  // Files opened from it, watched for changes to offer putting them back.
  std::vector<OpenedCopy> opened_copies;

  const Listing& items() const { return browser.items(); }
};
