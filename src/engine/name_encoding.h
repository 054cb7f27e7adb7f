#pragma once
// Zips made on Windows store names in the code page of the system that made
// them and do not say which. The engine hands such names back as their bytes,
// which are not UTF-8; these functions read them in a code page the user
// picks, for the listing and for extraction alike.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/open_archive.h"

// The code pages offered, most common first within each script.
inline constexpr std::array<std::string_view, 25> name_code_pages{
    "CP437", "CP850", "CP852", "CP866", "CP932", "CP936", "CP949", "CP950", "CP1250",
    "CP1251", "CP1252", "ISO-8859-1", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5", "ISO-8859-6",
    "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "ISO-8859-10", "ISO-8859-13", "ISO-8859-14", "ISO-8859-15",
    "ISO-8859-16"};

// The names of the items as the archive stores them, for those that are not
// UTF-8: kept so the names can be read again in another code page.
struct StoredNames {
  struct Entry {
    std::size_t item = 0;  // position in the listing
    std::string path;
    std::string link_target;
    std::string hard_link;
  };
  std::vector<Entry> entries;

  bool empty() const { return entries.empty(); }
};

// One of name_code_pages.
bool is_name_code_page(std::string_view code_page);

// The stored names of a zip whose names are not all UTF-8; empty for every
// other archive, whose names need no choice.
StoredNames undeclared_names(const OpenedArchive& archive);

// The listing with every stored name read in `code_page`. A name the code
// page cannot read keeps its bytes; names that are UTF-8 were never stored and
// stay as they are.
Listing with_name_encoding(const Listing& items, const StoredNames& stored, std::string_view code_page);
