// Opening an archive path: the numbered-volume rule of open_source and the
// reader it hands back, with volumes present or missing on disk.
//
// Input: one byte choosing which of set.7z.001 to set.7z.008 exist (each
// holds its own number repeated, volume 3 is empty), then a file name up to
// a NUL, then read and seek operations.
//
// Invariants:
// - volume_name stays in the folder and only renumbers a name whose last
//   extension is three or more digits.
// - open_source reads a set from volume 1 up to the first missing one, which
//   ever volume was named; refuses a set with a hole in the numbering; and
//   otherwise opens the named file alone.
// - Every read returns exactly the bytes of the whole set at the position,
//   never crossing into the next volume in one read; seeks land where the
//   arithmetic says, and a seek before the start fails without moving.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/source_reader.h"
#include "fuzz_check.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kVolumes = 8;
constexpr std::size_t kSizes[kVolumes] = {37, 24, 0, 48, 35, 22, 9, 46};

fs::path g_folder;
unsigned g_present = 0x100;  // nothing written yet

std::string volume_file(std::size_t number) { return "set.7z.00" + std::to_string(number); }

std::string volume_bytes(std::size_t number) { return std::string(kSizes[number - 1], static_cast<char>(number)); }

void lay_out_volumes(unsigned present) {
  if (present == g_present) return;
  for (std::size_t n = 1; n <= kVolumes; ++n) {
    const fs::path path = g_folder / volume_file(n);
    if (present & (1u << (n - 1))) {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << volume_bytes(n);
    } else {
      std::error_code ignored;
      fs::remove(path, ignored);
    }
  }
  g_present = present;
}

bool exists(std::size_t number) { return number >= 1 && number <= kVolumes && (g_present & (1u << (number - 1))); }

std::size_t digit_suffix(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || name.size() - dot - 1 < 3) return 0;
  for (std::size_t i = dot + 1; i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return 0;
  return name.size() - dot - 1;
}

struct Expected {
  bool opens = false;
  std::string bytes;
  std::vector<std::uint64_t> volume_ends;  // where a single read must stop
};

// What opening `name` in the folder should give.
Expected expected_for(const std::string& name) {
  Expected expected;
  const std::size_t width = digit_suffix(name);
  if (width == 3 && name.substr(0, name.size() - 4) == "set.7z") {
    std::size_t count = 0;
    while (exists(count + 1)) ++count;
    if (count > 0) {
      if (exists(count + 2) || exists(count + 3)) return expected;
      expected.opens = true;
      for (std::size_t n = 1; n <= count; ++n) {
        expected.bytes += volume_bytes(n);
        expected.volume_ends.push_back(expected.bytes.size());
      }
      return expected;
    }
  }
  for (std::size_t n = 1; n <= kVolumes; ++n) {
    if (exists(n) && name == volume_file(n)) {
      expected.opens = true;
      expected.bytes = volume_bytes(n);
    }
  }
  return expected;
}

void check_volume_name(const fs::path& path, std::string_view input) {
  const std::string name = path.filename().string();
  const std::size_t width = digit_suffix(name);
  for (const std::size_t number : {std::size_t{1}, std::size_t{7}, std::size_t{1000}, std::size_t{99999}}) {
    const fs::path renamed = volume_name(path, number);
    FUZZ_CHECK(renamed.parent_path() == path.parent_path(), input);
    if (width == 0) {
      FUZZ_CHECK(renamed == path, input);
      continue;
    }
    std::string digits = std::to_string(number);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    FUZZ_CHECK(renamed.filename().string() == name.substr(0, name.size() - width) + digits, input);
  }
}

std::int64_t read_i64(std::string_view bytes) {
  std::int64_t value = 0;
  std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

void check_reads(SourceReader& reader, const Expected& expected, bool is_set, std::string_view ops,
                 std::string_view input) {
  const std::uint64_t total = expected.bytes.size();
  std::uint64_t position = 0;
  std::vector<char> buffer(256);
  while (ops.size() >= 1 + sizeof(std::int64_t)) {
    const auto kind = static_cast<unsigned char>(ops[0]) % 4;
    const std::int64_t offset = read_i64(ops.substr(1));
    ops.remove_prefix(1 + sizeof(std::int64_t));
    if (kind == 3) {
      const auto want = static_cast<std::size_t>(static_cast<std::uint64_t>(offset) % buffer.size());
      const auto got = reader.read(buffer.data(), want);
      FUZZ_CHECK(got.has_value(), input);
      const std::uint64_t left = position < total ? total - position : 0;
      FUZZ_CHECK(*got <= want && *got <= left, input);
      if (want > 0 && left > 0) FUZZ_CHECK(*got > 0, input);
      if (*got > 0) {
        FUZZ_CHECK(std::string_view(buffer.data(), *got) ==
                       std::string_view(expected.bytes).substr(static_cast<std::size_t>(position), *got),
                   input);
      }
      if (is_set) {
        for (const std::uint64_t end : expected.volume_ends) {
          if (end > position) {
            FUZZ_CHECK(position + *got <= end, input);
            break;
          }
        }
      }
      position += *got;
      continue;
    }
    const SeekFrom from = kind == 0 ? SeekFrom::Start : kind == 1 ? SeekFrom::Current : SeekFrom::End;
    const std::uint64_t base = kind == 0 ? 0 : kind == 1 ? position : total;
    // The target in 128-bit arithmetic, so the model cannot overflow.
    const __int128 target = static_cast<__int128>(base) + offset;
    const bool valid = target >= 0 && target <= static_cast<__int128>(std::numeric_limits<std::uint64_t>::max());
    const auto landed = reader.seek(offset, from);
    if (!valid) {
      FUZZ_CHECK(!landed.has_value() && landed.error() == "seek negativo", input);
      continue;
    }
    // A plain file cannot be positioned past the signed 64-bit range, nor
    // past the largest file its file system allows (ext4: 16 TiB); the
    // failed seek leaves the position alone, which the next reads check.
    if (!landed && !is_set && target > static_cast<__int128>(total)) continue;
    FUZZ_CHECK(landed.has_value() && *landed == static_cast<std::uint64_t>(target), input);
    position = *landed;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_folder = fs::temp_directory_path() / ("uz-fuzz-volumes-" + std::to_string(::getpid()));
  fs::create_directories(g_folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.empty()) return 0;
  lay_out_volumes(static_cast<unsigned char>(input[0]));
  std::string_view rest = input.substr(1);
  const auto end = rest.find('\0');
  std::string name(rest.substr(0, end));
  const std::string_view ops = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  // One name inside the folder: no separators, and nothing that names the
  // folder itself or its parent.
  for (char& c : name)
    if (c == '/') c = '_';
  if (name.empty() || name == "." || name == "..") return 0;

  const fs::path path = g_folder / name;
  check_volume_name(path, input);

  const Expected expected = expected_for(name);
  auto reader = open_source(path);
  FUZZ_CHECK(reader.has_value() == expected.opens, input);
  if (!reader) {
    FUZZ_CHECK(std::holds_alternative<archive_error::Io>(reader.error()), input);
    return 0;
  }
  const bool is_set = dynamic_cast<VolumeReader*>(reader->get()) != nullptr;
  check_reads(**reader, expected, is_set, ops, input);
  return 0;
}
