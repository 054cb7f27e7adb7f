#include "engine/listing.h"

#include "engine/packed_column.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace {

enum Flag : std::uint8_t {
  kDir = 1,
  kEncrypted = 2,
  kHasCrc = 4,
  kHasPermissions = 8,
  kUnnamed = 16,
  kSymlink = 32,
};

// Methods past this many distinct texts (a hostile archive) go to the side table.
constexpr std::uint16_t kRareMethod = 0xFFFF;

// The small fields of an item; an archive has few distinct ones, so items
// keep an id into a table of them.
struct Attributes {
  std::uint16_t permissions = 0;
  std::uint16_t method = 0;
  std::uint8_t flags = 0;
  SpecialKind special = SpecialKind::None;

  std::uint64_t key() const {
    return permissions | std::uint64_t{method} << 16 | std::uint64_t{flags} << 32 |
           std::uint64_t{static_cast<std::uint8_t>(special)} << 40;
  }
};

struct Rare {
  std::uint32_t position = 0;
  std::string link_target;
  std::string hard_link;
  std::string method;  // only past the interned ids
};

// Where each path starts in the names: a full offset every kBlock items and,
// for the others, the distance from it, stored as narrow as it allows (two
// bytes where paths are short).
class NameOffsets {
 public:
  static constexpr std::size_t kBlock = 64;

  void reserve(std::size_t count) {
    bases_.reserve(count / kBlock + 1);
    distances_.reserve(count);
  }
  void push_back(std::uint64_t offset) {
    if (count_ % kBlock == 0) bases_.push_back(offset);
    distances_.push_back(offset - bases_.back());
    ++count_;
  }
  std::uint64_t operator[](std::size_t position) const { return bases_[position / kBlock] + distances_[position]; }
  std::size_t memory_bytes() const { return bases_.capacity() * sizeof(std::uint64_t) + distances_.memory_bytes(); }

 private:
  std::vector<std::uint64_t> bases_;
  PackedColumn distances_;
  std::size_t count_ = 0;
};

// Everything but the side table, which later link reads replace: a column
// per field, each as narrow as its values allow. An item's path runs from
// its offset to the next item's.
struct Items {
  std::size_t count = 0;
  std::string names;
  NameOffsets name_offsets;
  PackedColumn sizes;
  PackedColumn packed;
  PackedColumn modified;  // differences from the first item's, zigzagged
  std::uint64_t first_modified = 0;
  PackedColumn crcs;
  PackedColumn indices;  // differences from the position, zigzagged
  PackedColumn attribute_ids;
  std::vector<Attributes> attributes;
  std::vector<std::string> methods;
  // Created and accessed times, by position, 0 for none: a column only for an
  // archive that stores them (often every item of it, so not in the side table).
  std::vector<std::uint64_t> created;
  std::vector<std::uint64_t> accessed;

  std::string_view name(std::size_t position) const {
    const std::size_t start = name_offsets[position];
    const std::size_t end = position + 1 < count ? name_offsets[position + 1] : names.size();
    return std::string_view(names).substr(start, end - start);
  }
  const Attributes& attributes_of(std::size_t position) const { return attributes[attribute_ids[position]]; }
  std::uint64_t modified_at(std::size_t position) const {
    return first_modified + static_cast<std::uint64_t>(PackedColumn::unzigzag(modified[position]));
  }
  std::uint32_t index_at(std::size_t position) const {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(position) + PackedColumn::unzigzag(indices[position]));
  }
  std::size_t memory_bytes() const {
    return names.capacity() + name_offsets.memory_bytes() + sizes.memory_bytes() + packed.memory_bytes() +
           modified.memory_bytes() + crcs.memory_bytes() + indices.memory_bytes() + attribute_ids.memory_bytes() +
           attributes.capacity() * sizeof(Attributes) + (created.capacity() + accessed.capacity()) * sizeof(std::uint64_t);
  }
};

std::optional<std::uint64_t> time_at(const std::vector<std::uint64_t>& column, std::size_t position) {
  if (position >= column.size() || column[position] == 0) return std::nullopt;
  return column[position];
}

// Puts the changed link fields into a copy of the side table.
std::vector<Rare> merge_links(const std::vector<Rare>& rare, std::vector<Listing::Links> changes, std::size_t count) {
  std::ranges::sort(changes, {}, &Listing::Links::position);
  std::vector<Rare> merged;
  merged.reserve(rare.size() + changes.size());
  auto old = rare.begin();
  for (auto& change : changes) {
    if (change.position >= count) continue;
    while (old != rare.end() && old->position < change.position) merged.push_back(*old++);
    Rare entry;
    if (!merged.empty() && merged.back().position == change.position) {
      entry = std::move(merged.back());
      merged.pop_back();
    } else if (old != rare.end() && old->position == change.position) {
      entry = *old++;
    }
    entry.position = change.position;
    if (change.link_target) entry.link_target = std::move(*change.link_target);
    if (change.hard_link) entry.hard_link = std::move(*change.hard_link);
    merged.push_back(std::move(entry));
  }
  merged.insert(merged.end(), old, rare.end());
  return merged;
}

}  // namespace

struct Listing::Store {
  std::shared_ptr<const Items> items = std::make_shared<const Items>();
  std::vector<Rare> rare;  // by position

  const Rare* find_rare(std::size_t position) const {
    if (rare.empty()) return nullptr;
    const auto found = std::lower_bound(rare.begin(), rare.end(), position,
                                        [](const Rare& r, std::size_t p) { return r.position < p; });
    return found != rare.end() && found->position == position ? &*found : nullptr;
  }
};

struct ListingBuilder::State {
  Items items;
  std::vector<Rare> rare;
  std::unordered_map<std::string, std::uint16_t> method_ids;
  std::unordered_map<std::uint64_t, std::uint32_t> attribute_ids;
};

const std::shared_ptr<const Listing::Store>& Listing::empty_store() {
  static const std::shared_ptr<const Store> empty = std::make_shared<const Store>();
  return empty;
}

Listing::Listing() : store_(empty_store()) {}

Listing::Listing(std::shared_ptr<const Store> store) : store_(std::move(store)) {}

Listing::Listing(const std::vector<ItemFields>& items) {
  ListingBuilder builder;
  std::size_t path_bytes = 0;
  for (const auto& item : items) path_bytes += item.path.size();
  builder.reserve(items.size(), path_bytes);
  for (const auto& item : items) builder.add(item);
  *this = std::move(builder).finish();
}

Listing::Listing(Listing&& other) noexcept : store_(std::exchange(other.store_, empty_store())) {}

Listing& Listing::operator=(Listing&& other) noexcept {
  if (this != &other) store_ = std::exchange(other.store_, empty_store());
  return *this;
}

std::size_t Listing::size() const { return store_->items->count; }

std::string_view Listing::path(std::size_t position) const { return store_->items->name(position); }

bool Listing::is_dir(std::size_t position) const { return store_->items->attributes_of(position).flags & kDir; }

std::string_view Listing::all_paths() const { return store_->items->names; }

std::size_t Listing::path_offset(std::size_t position) const { return store_->items->name_offsets[position]; }

ArchiveItem Listing::operator[](std::size_t position) const { return item_at(*store_, position); }

ArchiveItem Listing::item_at(const Store& store, std::size_t position) {
  const Items& items = *store.items;
  const Attributes& record = items.attributes_of(position);
  ArchiveItem item;
  item.path = items.name(position);
  if (record.method != kRareMethod) item.method = items.methods[record.method];
  if (record.flags & kHasCrc) item.crc = static_cast<std::uint32_t>(items.crcs[position]);
  item.size = items.sizes[position];
  item.packed_size = items.packed[position];
  item.modified = items.modified_at(position);
  item.index = items.index_at(position);
  item.is_dir = record.flags & kDir;
  item.encrypted = record.flags & kEncrypted;
  if (record.flags & kHasPermissions) item.permissions = record.permissions;
  item.unnamed = record.flags & kUnnamed;
  item.is_symlink = record.flags & kSymlink;
  item.special = record.special;
  if (const Rare* rare = store.find_rare(position)) {
    item.link_target = rare->link_target;
    item.hard_link = rare->hard_link;
    if (record.method == kRareMethod) item.method = rare->method;
  }
  item.created = time_at(items.created, position);
  item.accessed = time_at(items.accessed, position);
  return item;
}

ItemFields Listing::fields(std::size_t position) const {
  const ArchiveItem item = (*this)[position];
  return ItemFields{std::string(item.path),
                    std::string(item.method),
                    item.crc,
                    item.size,
                    item.packed_size,
                    item.modified,
                    item.index,
                    item.is_dir,
                    item.encrypted,
                    item.permissions,
                    item.unnamed,
                    item.is_symlink,
                    std::string(item.link_target),
                    std::string(item.hard_link),
                    item.created,
                    item.accessed,
                    item.special};
}

Listing Listing::with_links(std::vector<Links> changes) const {
  if (changes.empty()) return *this;
  auto store = std::make_shared<Store>();
  store->items = store_->items;
  store->rare = merge_links(store_->rare, std::move(changes), size());
  return Listing(std::move(store));
}

Listing Listing::renamed(std::span<const Names> names) const {
  const Items& old = *store_->items;
  Items items = old;
  items.names.clear();
  items.name_offsets = NameOffsets();
  std::size_t bytes = old.names.size();
  for (const auto& name : names) bytes += name.path.size();
  items.names.reserve(bytes);
  std::vector<Links> links;
  links.reserve(names.size());
  auto next = names.begin();
  for (std::size_t position = 0; position < items.count; ++position) {
    items.name_offsets.push_back(items.names.size());
    if (next != names.end() && next->position == position) {
      items.names += next->path;
      links.push_back(Links{next->position, next->link_target, next->hard_link});
      ++next;
    } else {
      items.names += old.name(position);
    }
  }
  // Only the listing's own positions count: a stale table names none past its end.
  std::erase_if(links, [&](const Links& l) {
    return l.link_target->empty() && l.hard_link->empty() && !store_->find_rare(l.position);
  });
  auto store = std::make_shared<Store>();
  store->items = std::make_shared<const Items>(std::move(items));
  store->rare = merge_links(store_->rare, std::move(links), size());
  return Listing(std::move(store));
}

std::size_t Listing::memory_bytes() const {
  const Items& items = *store_->items;
  std::size_t bytes = items.memory_bytes() + store_->rare.capacity() * sizeof(Rare);
  for (const auto& method : items.methods) bytes += sizeof(method) + method.capacity();
  return bytes;
}

ListingBuilder::ListingBuilder() : state_(std::make_unique<State>()) {}
ListingBuilder::~ListingBuilder() = default;
ListingBuilder::ListingBuilder(ListingBuilder&&) noexcept = default;
ListingBuilder& ListingBuilder::operator=(ListingBuilder&&) noexcept = default;

void ListingBuilder::reserve(std::size_t count, std::size_t path_bytes) {
  Items& items = state_->items;
  items.names.reserve(path_bytes);
  items.name_offsets.reserve(count);
  for (PackedColumn* column : {&items.sizes, &items.packed, &items.modified, &items.crcs,
                               &items.indices, &items.attribute_ids}) {
    column->reserve(count);
  }
}

void ListingBuilder::add(const ItemFields& item) {
  Items& items = state_->items;
  const auto position = static_cast<std::uint32_t>(items.count);
  items.name_offsets.push_back(items.names.size());
  items.names += item.path;
  items.sizes.push_back(item.size);
  items.packed.push_back(item.packed_size);
  if (position == 0) items.first_modified = item.modified;
  items.modified.push_back(PackedColumn::zigzag(static_cast<std::int64_t>(item.modified - items.first_modified)));
  items.crcs.push_back(item.crc.value_or(0));
  items.indices.push_back(PackedColumn::zigzag(static_cast<std::int64_t>(item.index) - position));

  Attributes record;
  record.permissions = static_cast<std::uint16_t>(item.permissions.value_or(0) & 07777u);
  record.flags = static_cast<std::uint8_t>((item.is_dir ? kDir : 0) | (item.encrypted ? kEncrypted : 0) |
                                           (item.crc ? kHasCrc : 0) | (item.permissions ? kHasPermissions : 0) |
                                           (item.unnamed ? kUnnamed : 0) | (item.is_symlink ? kSymlink : 0));
  auto& ids = state_->method_ids;
  auto method = ids.find(item.method);
  if (method == ids.end() && items.methods.size() < kRareMethod) {
    method = ids.emplace(item.method, static_cast<std::uint16_t>(items.methods.size())).first;
    items.methods.push_back(item.method);
  }
  record.special = item.special;
  record.method = method != ids.end() ? method->second : kRareMethod;
  const auto [id, added] =
      state_->attribute_ids.try_emplace(record.key(), static_cast<std::uint32_t>(items.attributes.size()));
  if (added) items.attributes.push_back(record);
  items.attribute_ids.push_back(id->second);

  if (record.method == kRareMethod || !item.link_target.empty() || !item.hard_link.empty()) {
    state_->rare.push_back(
        Rare{position, item.link_target, item.hard_link, record.method == kRareMethod ? item.method : std::string()});
  }
  const auto add_time = [&](std::vector<std::uint64_t>& column, std::optional<std::uint64_t> time) {
    if (!time && column.empty()) return;
    column.resize(position, 0);
    column.push_back(time.value_or(0));
  };
  add_time(items.created, item.created);
  add_time(items.accessed, item.accessed);
  ++items.count;
}

Listing ListingBuilder::finish() && {
  auto store = std::make_shared<Listing::Store>();
  store->items = std::make_shared<const Items>(std::move(state_->items));
  store->rare = std::move(state_->rare);
  state_ = std::make_unique<State>();
  return Listing(std::move(store));
}
