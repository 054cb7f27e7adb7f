#pragma once
// Long archive paths cut in the middle, so rows that share a long start
// still differ where they differ: "docs/…/chapter-12.md".
#include <functional>
#include <string>
#include <string_view>

// How wide a text is drawn; the view passes its font, tests count letters.
using TextWidth = std::function<float(std::string_view)>;

// `path` whole when it fits in `width`. Otherwise its first folder, "…" and
// as many of its last parts as fit ("docs/…/part-2/chapter-12.md"); when
// not even "…/name" fits, the name itself loses its middle
// ("chap…r-12.md"). Cuts fall only between UTF-8 characters.
std::string cut_path_middle(std::string_view path, float width, const TextWidth& measure);
