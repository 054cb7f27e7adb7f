#pragma once
// The windows drawn over the screens, in drawing order: a later one is drawn
// above the earlier ones and has the keyboard.
#include <cstdint>

enum class WindowKind : std::uint8_t {
  Progress,
  ExtractOptions,
  Warning,
  Overwrite,
  Password,
  Result,
  ErrorNotice,
  Properties,
  ConfirmDelete,
  NameEntry,
  PutBack,
  About,
  Settings,
  CompressExists,
  CloseQuestion,
};
