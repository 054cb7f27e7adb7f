#include "engine/listing.h"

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
  kHasRare = 64,
};

// Methods past this many distinct texts (a hostile archive) go to the side table.
constexpr std::uint16_t kRareMethod = 0xFFFF;

}  // namespace

struct Listing::Store {
  // 48 bytes: what every item has. Its path runs from `name_offset` to the
  // next item's.
  struct Record {
    std::uint64_t size = 0;
    std::uint64_t packed = 0;
    std::uint64_t modified = 0;
    std::uint64_t name_offset = 0;
    std::uint32_t crc = 0;
    std::uint32_t index = 0;
    std::uint16_t permissions = 0;
    std::uint16_t method = 0;
    std::uint8_t flags = 0;
    SpecialKind special = SpecialKind::None;  // in the padding: no growth
  };
  struct Rare {
    std::uint32_t position = 0;
    std::string link_target;
    std::string hard_link;
    std::string method;  // only past the interned ids
  };

  std::vector<Record> records;
  std::string names;
  std::vector<std::string> methods;
  std::vector<Rare> rare;  // by position
  // Created and accessed times, by position, 0 for none: a column only for an
  // archive that stores them (often every item of it, so not in `rare`).
  std::vector<std::uint64_t> created;
  std::vector<std::uint64_t> accessed;

  static std::optional<std::uint64_t> time_at(const std::vector<std::uint64_t>& column, std::size_t position) {
    if (position >= column.size() || column[position] == 0) return std::nullopt;
    return column[position];
  }

  std::string_view name(std::size_t position) const {
    const std::size_t start = records[position].name_offset;
    const std::size_t end = position + 1 < records.size() ? records[position + 1].name_offset : names.size();
    return std::string_view(names).substr(start, end - start);
  }

  const Rare* find_rare(std::size_t position) const {
    if (!(records[position].flags & kHasRare)) return nullptr;
    const auto found = std::lower_bound(rare.begin(), rare.end(), position,
                                        [](const Rare& r, std::size_t p) { return r.position < p; });
    return found != rare.end() && found->position == position ? &*found : nullptr;
  }

  // Puts the changed link fields into the side table, `changes` by position.
  void merge_links(std::vector<Listing::Links>& changes) {
    std::ranges::sort(changes, {}, &Listing::Links::position);
    std::vector<Rare> merged;
    merged.reserve(rare.size() + changes.size());
    auto old = rare.begin();
    for (auto& change : changes) {
      if (change.position >= records.size()) continue;
      while (old != rare.end() && old->position < change.position) merged.push_back(std::move(*old++));
      Rare entry;
      if (old != rare.end() && old->position == change.position) entry = std::move(*old++);
      entry.position = change.position;
      if (change.link_target) entry.link_target = std::move(*change.link_target);
      if (change.hard_link) entry.hard_link = std::move(*change.hard_link);
      records[change.position].flags |= kHasRare;
      merged.push_back(std::move(entry));
    }
    while (old != rare.end()) merged.push_back(std::move(*old++));
    rare = std::move(merged);
  }
};

struct ListingBuilder::Methods {
  std::unordered_map<std::string, std::uint16_t> ids;
};

Listing::Listing() : store_(std::make_shared<Store>()) {}

Listing::Listing(std::shared_ptr<Store> store) : store_(std::move(store)) {}

Listing::Listing(const std::vector<ItemFields>& items) {
  ListingBuilder builder;
  std::size_t path_bytes = 0;
  for (const auto& item : items) path_bytes += item.path.size();
  builder.reserve(items.size(), path_bytes);
  for (const auto& item : items) builder.add(item);
  *this = std::move(builder).finish();
}

std::size_t Listing::size() const { return store_->records.size(); }

std::string_view Listing::path(std::size_t position) const { return store_->name(position); }

bool Listing::is_dir(std::size_t position) const { return store_->records[position].flags & kDir; }

std::string_view Listing::all_paths() const { return store_->names; }

std::size_t Listing::path_offset(std::size_t position) const { return store_->records[position].name_offset; }

ArchiveItem Listing::operator[](std::size_t position) const {
  const Store& store = *store_;
  const Store::Record& record = store.records[position];
  ArchiveItem item;
  item.path = store.name(position);
  if (record.method != kRareMethod) item.method = store.methods[record.method];
  if (record.flags & kHasCrc) item.crc = record.crc;
  item.size = record.size;
  item.packed_size = record.packed;
  item.modified = record.modified;
  item.index = record.index;
  item.is_dir = record.flags & kDir;
  item.encrypted = record.flags & kEncrypted;
  if (record.flags & kHasPermissions) item.permissions = record.permissions;
  item.unnamed = record.flags & kUnnamed;
  item.is_symlink = record.flags & kSymlink;
  item.special = record.special;
  if (const Store::Rare* rare = store.find_rare(position)) {
    item.link_target = rare->link_target;
    item.hard_link = rare->hard_link;
    if (record.method == kRareMethod) item.method = rare->method;
  }
  item.created = Store::time_at(store.created, position);
  item.accessed = Store::time_at(store.accessed, position);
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

void Listing::set_links(std::vector<Links> changes) {
  if (changes.empty()) return;
  if (store_.use_count() > 1) store_ = std::make_shared<Store>(*store_);
  store_->merge_links(changes);
}

Listing Listing::renamed(std::span<const Names> names) const {
  auto store = std::make_shared<Store>();
  store->records = store_->records;
  store->methods = store_->methods;
  store->rare = store_->rare;
  std::size_t bytes = store_->names.size();
  for (const auto& name : names) bytes += name.path.size();
  store->names.reserve(bytes);
  std::vector<Links> links;
  links.reserve(names.size());
  auto next = names.begin();
  for (std::size_t position = 0; position < store->records.size(); ++position) {
    store->records[position].name_offset = store->names.size();
    if (next != names.end() && next->position == position) {
      store->names += next->path;
      links.push_back(Links{next->position, next->link_target, next->hard_link});
      ++next;
    } else {
      store->names += store_->name(position);
    }
  }
  // Only the listing's own positions count: a stale table names none past its end.
  std::erase_if(links, [&](const Links& l) {
    return l.link_target->empty() && l.hard_link->empty() && !(store->records[l.position].flags & kHasRare);
  });
  store->merge_links(links);
  return Listing(std::move(store));
}

std::size_t Listing::memory_bytes() const {
  const Store& store = *store_;
  std::size_t bytes = store.records.capacity() * sizeof(Store::Record) + store.names.capacity() +
                      store.rare.capacity() * sizeof(Store::Rare);
  for (const auto& method : store.methods) bytes += sizeof(method) + method.capacity();
  return bytes;
}

ListingBuilder::ListingBuilder() : store_(std::make_shared<Listing::Store>()), methods_(std::make_unique<Methods>()) {}
ListingBuilder::~ListingBuilder() = default;
ListingBuilder::ListingBuilder(ListingBuilder&&) noexcept = default;
ListingBuilder& ListingBuilder::operator=(ListingBuilder&&) noexcept = default;

void ListingBuilder::reserve(std::size_t items, std::size_t path_bytes) {
  store_->records.reserve(items);
  store_->names.reserve(path_bytes);
}

void ListingBuilder::add(const ItemFields& item) {
  Listing::Store& store = *store_;
  const auto position = static_cast<std::uint32_t>(store.records.size());
  Listing::Store::Record record;
  record.size = item.size;
  record.packed = item.packed_size;
  record.modified = item.modified;
  record.name_offset = store.names.size();
  store.names += item.path;
  record.crc = item.crc.value_or(0);
  record.index = item.index;
  record.permissions = static_cast<std::uint16_t>(item.permissions.value_or(0) & 07777u);
  record.flags = static_cast<std::uint8_t>((item.is_dir ? kDir : 0) | (item.encrypted ? kEncrypted : 0) |
                                           (item.crc ? kHasCrc : 0) | (item.permissions ? kHasPermissions : 0) |
                                           (item.unnamed ? kUnnamed : 0) | (item.is_symlink ? kSymlink : 0));

  auto method = methods_->ids.find(item.method);
  if (method == methods_->ids.end() && store.methods.size() < kRareMethod) {
    method = methods_->ids.emplace(item.method, static_cast<std::uint16_t>(store.methods.size())).first;
    store.methods.push_back(item.method);
  }
  record.special = item.special;
  record.method = method != methods_->ids.end() ? method->second : kRareMethod;

  const bool rare = record.method == kRareMethod || !item.link_target.empty() || !item.hard_link.empty();
  if (rare) {
    record.flags |= kHasRare;
    store.rare.push_back(Listing::Store::Rare{position, item.link_target, item.hard_link,
                                               record.method == kRareMethod ? item.method : std::string()});
  }
  const auto add_time = [&](std::vector<std::uint64_t>& column, std::optional<std::uint64_t> time) {
    if (!time && column.empty()) return;
    if (column.empty()) column.reserve(store.records.capacity());
    column.resize(position, 0);
    column.push_back(time.value_or(0));
  };
  add_time(store.created, item.created);
  add_time(store.accessed, item.accessed);
  store.records.push_back(record);
}

Listing ListingBuilder::finish() && {
  methods_->ids.clear();
  return Listing(std::exchange(store_, std::make_shared<Listing::Store>()));
}
