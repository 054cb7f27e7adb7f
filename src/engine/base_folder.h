#pragma once
// The archive folder dragged rows are shown in: a run with one writes each
// item by its path below that folder, as the user saw it, and leaves out
// whatever is not below it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/open_archive.h"
#include "engine/safety.h"

// The part of a stored item path below `base` (both split at either
// separator, empty and "." parts skipped, as the browser shows folders);
// none when the path is not below it. An empty base keeps every path whole.
std::optional<std::string_view> below_base_folder(std::string_view item_path, std::string_view base);

// Where an item with that path is written below the destination: the
// remainder cleaned as any item path is; none when it is not below `base`.
std::optional<WrittenName> written_below(std::string_view item_path, bool is_dir, std::string_view base,
                                         NameRules rules = kNativeNameRules);

// The items of `selection` (every item when none) below `base`, in order.
std::vector<std::uint32_t> inside_base_folder(const Listing& items, const Selection& selection, std::string_view base);
