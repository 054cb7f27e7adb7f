/*
 * Turns a list of items into index lists, one per worker. Items tied by a solid block or a name
 * key are first merged into units that are never split, then light units are joined into runs, and
 * the runs are dealt out by weight, heaviest first, to the least loaded share. A last sort puts
 * the indices of each share, and the shares themselves, in ascending order.
 */
#include "engine/extract_shares.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <utility>

namespace {

class Groups {
 public:
  explicit Groups(std::size_t count) : parent_(count) { std::iota(parent_.begin(), parent_.end(), 0); }
  std::size_t root(std::size_t at) {
    while (parent_[at] != at) at = parent_[at] = parent_[parent_[at]];
    return at;
  }
  void join(std::size_t a, std::size_t b) {
    a = root(a);
    b = root(b);
    // The smaller position becomes the root, so a group's root is its first item in the list.
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<std::size_t> parent_;
};

struct Unit {
  std::vector<std::uint32_t> indices;
  std::uint64_t weight = 0;
};

// Neighbouring small units joined into runs of about `target`; a unit that
// big on its own stays alone.
std::vector<Unit> in_runs(std::vector<Unit> units, std::uint64_t target) {
  std::vector<Unit> runs;
  Unit open;
  for (Unit& unit : units) {
    if (unit.weight >= target) {
      runs.push_back(std::move(unit));
      continue;
    }
    // A heavy unit does not close the open run: light units before and after it can land in the
    // same run.
    open.indices.insert(open.indices.end(), unit.indices.begin(), unit.indices.end());
    open.weight += unit.weight;
    if (open.weight >= target) runs.push_back(std::exchange(open, Unit{}));
  }
  if (!open.indices.empty()) runs.push_back(std::move(open));
  return runs;
}

// Runs per worker: enough to even out the loads, few enough to keep
// neighbours together.
constexpr std::uint64_t kRunsPerWorker = 8;

}  // namespace

std::uint64_t share_weight(const ShareItem& item) {
  // Packed 1000 and unpacked 4000 bytes weigh 5000 plus the item cost; the same 4000 bytes stored
  // weigh 1000 plus that cost.
  const std::uint64_t data = item.stored ? item.size / 4 : item.packed_size + item.size;
  return data + kShareItemCost;
}

std::vector<std::vector<std::uint32_t>> plan_shares(const std::vector<ShareItem>& items, std::uint32_t workers) {
  if (items.empty()) return {};
  Groups groups(items.size());
  std::unordered_map<std::uint64_t, std::size_t> first_in_block;
  std::unordered_map<std::uint64_t, std::size_t> first_with_name;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // An item can have both a block and a name key, so a shared name can tie two whole blocks into
    // one unit.
    if (items[i].block) {
      const auto [at, fresh] = first_in_block.try_emplace(*items[i].block, i);
      if (!fresh) groups.join(at->second, i);
    }
    if (items[i].name_key != 0) {
      const auto [at, fresh] = first_with_name.try_emplace(items[i].name_key, i);
      if (!fresh) groups.join(at->second, i);
    }
  }
  std::unordered_map<std::size_t, std::size_t> unit_of_root;
  std::vector<Unit> units;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto [at, fresh] = unit_of_root.try_emplace(groups.root(i), units.size());
    if (fresh) units.emplace_back();
    Unit& unit = units[at->second];
    unit.indices.push_back(items[i].index);
    unit.weight += share_weight(items[i]);
  }
  const std::size_t count = std::min<std::size_t>(std::max<std::uint32_t>(workers, 1), units.size());
  std::uint64_t total = 0;
  for (const Unit& unit : units) total += unit.weight;
  // For a total weight of 1,600,000 and two workers the target is 1,600,000 / 16 = 100,000.
  units = in_runs(std::move(units), std::max<std::uint64_t>(1, total / (count * kRunsPerWorker)));
  // Biggest first, ties in the archive's order, so a plan is always the same.
  std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) { return a.weight > b.weight; });

  std::vector<std::vector<std::uint32_t>> shares(std::min(count, units.size()));
  std::vector<std::uint64_t> loads(shares.size(), 0);
  for (const Unit& unit : units) {
    // Among equal loads the first wins. Every run weighs more than zero, so each share gets one
    // before any gets a second; none stays empty, which front() below relies on.
    const auto lightest = static_cast<std::size_t>(std::min_element(loads.begin(), loads.end()) - loads.begin());
    loads[lightest] += unit.weight;
    shares[lightest].insert(shares[lightest].end(), unit.indices.begin(), unit.indices.end());
  }
  for (auto& share : shares) std::sort(share.begin(), share.end());
  std::sort(shares.begin(), shares.end(), [](const auto& a, const auto& b) { return a.front() < b.front(); });
  return shares;
}
