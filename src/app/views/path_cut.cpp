#include "app/views/path_cut.h"

#include <vector>

namespace {

constexpr std::string_view kEllipsis = "…";

bool starts_character(std::string_view text, std::size_t at) {
  return at == 0 || at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0u) != 0x80u;
}

// The text with its middle replaced by "…", keeping as much of both ends
// as fits; the end gets the larger share, since names differ there.
std::string cut_text_middle(std::string_view whole, float width, const TextWidth& measure) {
  if (measure(whole) <= width) return std::string(whole);
  // A row shows a few hundred characters at most: of a hostile name of
  // megabytes only both ends are looked at, so drawing it stays quick.
  constexpr std::size_t kEnd = 1024;
  std::string ends;
  std::string_view text = whole;
  if (whole.size() > 2 * kEnd + 8) {
    std::size_t head = kEnd, tail = whole.size() - kEnd;
    while (!starts_character(whole, head)) --head;
    while (!starts_character(whole, tail)) ++tail;
    ends = std::string(whole.substr(0, head)) + std::string(whole.substr(tail));
    text = ends;
  }
  std::vector<std::size_t> bounds;  // every character start, and the end
  for (std::size_t at = 0; at <= text.size(); ++at)
    if (starts_character(text, at)) bounds.push_back(at);
  // Keep `keep` characters in all, about 2/5 of them at the start; the
  // width grows with `keep`, so the most that fits is found by halving.
  const std::size_t characters = bounds.size() - 1;
  const auto kept = [&](std::size_t keep) {
    const std::size_t head = keep * 2 / 5;
    return std::string(text.substr(0, bounds[head])) + std::string(kEllipsis) +
           std::string(text.substr(bounds[characters - (keep - head)]));
  };
  std::size_t fits = 0, too_many = characters;
  while (too_many - fits > 1) {
    const std::size_t middle = fits + (too_many - fits) / 2;
    if (measure(kept(middle)) <= width)
      fits = middle;
    else
      too_many = middle;
  }
  return kept(fits);
}

}  // namespace

std::string cut_path_middle(std::string_view path, float width, const TextWidth& measure) {
  if (measure(path) <= width) return std::string(path);
  // The parts, each with the separator that ends it (so both '/' and '\'
  // come back as they were).
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at = 0; at < path.size(); ++at) {
    if (path[at] == '/' || path[at] == '\\') {
      parts.push_back(path.substr(start, at + 1 - start));
      start = at + 1;
    }
  }
  if (start < path.size()) parts.push_back(path.substr(start));
  // A trailing separator belongs to the last name.
  if (parts.size() < 2) return cut_text_middle(path, width, measure);

  // Widths add up part by part (the toolkit draws glyph after glyph), so
  // each part is measured once: a hostile path of thousands of parts costs
  // no more than its length.
  std::vector<float> widths;
  widths.reserve(parts.size());
  for (std::string_view part : parts) widths.push_back(measure(part));
  const float joint = measure(std::string(kEllipsis) + "/");
  const std::size_t last = parts.size() - 1;
  // "…/name" must fit, or the name itself is cut.
  if (joint + widths[last] > width) return cut_text_middle(parts[last], width, measure);
  std::size_t head = 0, tail_from = last;
  float used = joint + widths[last];
  // The first folder, then more of the end: the end tells rows apart.
  if (head + 1 < tail_from && used + widths[0] <= width) used += widths[head++];
  while (head < tail_from - 1 && used + widths[tail_from - 1] <= width) used += widths[--tail_from];
  while (head + 1 < tail_from && used + widths[head] <= width) used += widths[head++];
  std::string text;
  for (std::size_t i = 0; i < head; ++i) text += parts[i];
  text += kEllipsis;
  text += '/';
  for (std::size_t i = tail_from; i < parts.size(); ++i) text += parts[i];
  return text;
}
