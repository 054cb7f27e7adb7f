#pragma once
// An archive's listing, kept compact because archives can hold millions of
// items: one fixed record per item, every path in one buffer, methods by id,
// and the fields few items have (link targets, creation and access times) in
// a side table. A store never changes once built, and copies share it, so
// the jobs and the interface read the same listing without a lock.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A FIFO, device or socket: never created by an extraction, nor replaced by
// an empty file.
enum class SpecialKind : std::uint8_t { None, Fifo, CharDevice, BlockDevice, Socket };

// One item of a listing. `Text` is std::string_view for the items a listing
// gives (ArchiveItem: views into the listing, which must outlive them) and
// std::string for the items a listing is built from (ItemFields).
template <class Text>
struct ListedItem {
  // As the engine gives it (either separator may occur); "[index]" when it gives none.
  Text path;
  Text method;
  std::optional<std::uint32_t> crc;
  std::uint64_t size = 0;
  std::uint64_t packed_size = 0;
  // FILETIME units (100 ns since 1601-01-01 UTC); 0 when not reported.
  std::uint64_t modified = 0;
  std::uint32_t index = 0;
  bool is_dir = false;
  bool encrypted = false;
  // The POSIX permission bits of a file or folder when the archive stores
  // them (tar, cpio, and zip or 7z made on a Unix system).
  std::optional<std::uint32_t> permissions;
  // The engine gave no path: `path` is made from the archive's name.
  bool unnamed = false;
  // A symbolic link. Its target as the listing gives it (tar, cpio); zip and
  // 7z keep it only as the item's data, so it may be empty here.
  bool is_symlink = false;
  Text link_target;
  // A hard link: the archive path of the item whose content it shares.
  Text hard_link;
  // Only when the archive stores them (FILETIME units).
  std::optional<std::uint64_t> created;
  std::optional<std::uint64_t> accessed;
  SpecialKind special = SpecialKind::None;

  bool operator==(const ListedItem&) const = default;
};

using ArchiveItem = ListedItem<std::string_view>;
using ItemFields = ListedItem<std::string>;

class Listing {
  struct Store;

 public:
  // Items are made on the fly, so `*it` is a value: a C++20 random-access
  // iterator, but only an input iterator to code that wants references. It
  // holds the store, not the listing: it stays valid when the listing is
  // moved, for as long as any listing sharing the store lives.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using iterator_concept = std::random_access_iterator_tag;
    using value_type = ArchiveItem;
    using difference_type = std::ptrdiff_t;
    using reference = ArchiveItem;
    using pointer = void;
    // `it->path` on an item made on the fly.
    struct Arrow {
      ArchiveItem item;
      const ArchiveItem* operator->() const { return &item; }
    };

    Iterator() = default;
    Iterator(const Store* store, std::size_t position) : store_(store), position_(position) {}
    ArchiveItem operator*() const { return item_at(*store_, position_); }
    Arrow operator->() const { return Arrow{**this}; }
    ArchiveItem operator[](difference_type n) const { return *(*this + n); }
    Iterator& operator++() { ++position_; return *this; }
    Iterator operator++(int) { Iterator old = *this; ++position_; return old; }
    Iterator& operator--() { --position_; return *this; }
    Iterator operator--(int) { Iterator old = *this; --position_; return old; }
    Iterator& operator+=(difference_type n) { position_ = static_cast<std::size_t>(static_cast<difference_type>(position_) + n); return *this; }
    Iterator& operator-=(difference_type n) { return *this += -n; }
    friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
    friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
    friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const Iterator& a, const Iterator& b) {
      return static_cast<difference_type>(a.position_) - static_cast<difference_type>(b.position_);
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.position_ == b.position_; }
    friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.position_ <=> b.position_; }
    // The item's position in the listing.
    std::size_t position() const { return position_; }

   private:
    const Store* store_ = nullptr;
    std::size_t position_ = 0;
  };

  Listing();
  // Small listings made in code (tests, tools) convert from their items.
  Listing(const std::vector<ItemFields>& items);  // NOLINT(google-explicit-constructor)
  Listing(std::initializer_list<ItemFields> items) : Listing(std::vector<ItemFields>(items)) {}
  Listing(const Listing&) = default;
  Listing& operator=(const Listing&) = default;
  // A moved-from listing is empty, not broken.
  Listing(Listing&& other) noexcept;
  Listing& operator=(Listing&& other) noexcept;
  ~Listing() = default;

  std::size_t size() const;
  bool empty() const { return size() == 0; }
  ArchiveItem operator[](std::size_t position) const;
  ArchiveItem front() const { return (*this)[0]; }
  Iterator begin() const { return Iterator(store_.get(), 0); }
  Iterator end() const { return Iterator(store_.get(), size()); }

  // Quick reads for loops over every item: no view is made.
  std::string_view path(std::size_t position) const;
  bool is_dir(std::size_t position) const;
  // Every path, one after another: path(i) starts at path_offset(i).
  std::string_view all_paths() const;
  std::size_t path_offset(std::size_t position) const;

  // The item with its own strings, to change and build again.
  ItemFields fields(std::size_t position) const;

  // The same listing with link targets found after it was read (zip and 7z
  // keep them as the link's data, cpio as a shared stream). The records and
  // names are shared, not copied.
  struct Links {
    std::uint32_t position = 0;
    std::optional<std::string> link_target;
    std::optional<std::string> hard_link;
  };
  Listing with_links(std::vector<Links> changes) const;

  // The same listing with other names (a zip's names read in another code
  // page); `position` ascending.
  struct Names {
    std::uint32_t position = 0;
    std::string path;
    std::string link_target;
    std::string hard_link;
  };
  Listing renamed(std::span<const Names> names) const;

  // Bytes the listing holds, for benchmarks.
  std::size_t memory_bytes() const;

 private:
  friend class ListingBuilder;
  explicit Listing(std::shared_ptr<const Store> store);
  static ArchiveItem item_at(const Store& store, std::size_t position);
  static const std::shared_ptr<const Store>& empty_store();
  std::shared_ptr<const Store> store_;
};

// Builds a listing item by item; reserve the count first so nothing grows
// twice its size on the way.
class ListingBuilder {
 public:
  ListingBuilder();
  ~ListingBuilder();
  ListingBuilder(ListingBuilder&&) noexcept;
  ListingBuilder& operator=(ListingBuilder&&) noexcept;

  void reserve(std::size_t items, std::size_t path_bytes);
  void add(const ItemFields& item);
  Listing finish() &&;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
