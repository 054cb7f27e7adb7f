#include "engine/extract_shares.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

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
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<std::size_t> parent_;
};

struct Unit {
  std::vector<std::uint32_t> indices;
  std::uint64_t weight = 0;
};

}  // namespace

std::vector<std::vector<std::uint32_t>> plan_shares(const std::vector<ShareItem>& items, std::uint32_t workers) {
  if (items.empty()) return {};
  Groups groups(items.size());
  std::unordered_map<std::uint64_t, std::size_t> first_in_block;
  std::unordered_map<std::string, std::size_t> first_with_name;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].block) {
      const auto [at, fresh] = first_in_block.try_emplace(*items[i].block, i);
      if (!fresh) groups.join(at->second, i);
    }
    if (!items[i].name_key.empty()) {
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
    unit.weight += items[i].packed_size + kShareItemCost;
  }
  // Biggest first, ties in the archive's order, so a plan is always the same.
  std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) { return a.weight > b.weight; });

  const std::size_t count = std::min<std::size_t>(std::max<std::uint32_t>(workers, 1), units.size());
  std::vector<std::vector<std::uint32_t>> shares(count);
  std::vector<std::uint64_t> loads(count, 0);
  for (const Unit& unit : units) {
    const auto lightest = static_cast<std::size_t>(std::min_element(loads.begin(), loads.end()) - loads.begin());
    loads[lightest] += unit.weight;
    shares[lightest].insert(shares[lightest].end(), unit.indices.begin(), unit.indices.end());
  }
  for (auto& share : shares) std::sort(share.begin(), share.end());
  std::sort(shares.begin(), shares.end(), [](const auto& a, const auto& b) { return a.front() < b.front(); });
  return shares;
}
