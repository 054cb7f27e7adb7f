#pragma once
// The order people expect for names: runs of digits compare as numbers
// ("note_2" before "note_10"), letters without regard to case.
#include <string_view>

// Negative, zero or positive as `a` sorts before, with or after `b`. Names
// that differ only in case or leading zeros still get a fixed order.
int natural_compare(std::string_view a, std::string_view b);

// Appends to `key` a text whose plain byte order is the order above, apart
// from the ties natural_compare breaks by case and leading zeros: sorting
// many names compares keys with memcmp instead of walking both names.
void append_natural_key(std::string_view name, std::string& key);
