#pragma once
// The built-in interface texts: one row per message, one text per language.
#include <span>
#include <string_view>

struct MessageRow {
  std::string_view key;
  std::string_view pt;
  std::string_view en;
  std::string_view es;
};

// Every row, in table order. Constant data that lives for the whole process.
std::span<const MessageRow> message_table();

// Rows of this system that replace the main table's (the engine library's
// name, the file manager's menu); empty where the main table already fits.
std::span<const MessageRow> platform_message_table();
