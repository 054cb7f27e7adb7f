#pragma once
// Fault injection for the hostile tests: a small tmpfs that fills up, the
// process's open descriptors and threads, and leftovers of interrupted writes.
// Tests may reach the system directly for this; the program may not.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fault {

namespace fs = std::filesystem;

// `size` bytes that no compressor shrinks, the same for the same seed.
inline std::string noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// A tmpfs of `bytes` (and, when given, room for only `inodes` files and
// folders) mounted on a fresh folder, unmounted when it goes. Where
// mounting is not allowed (no root, no CAP_SYS_ADMIN, a container without
// it), mounted() is false and reason() says why.
class Tmpfs {
 public:
  explicit Tmpfs(std::size_t bytes, std::size_t inodes = 0) {
    std::random_device random;
    path_ = fs::temp_directory_path() / ("uz-tmpfs-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(path_);
    std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (inodes > 0) options += ",nr_inodes=" + std::to_string(inodes);
    if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
      mounted_ = true;
    } else {
      reason_ = std::strerror(errno);
    }
  }
  ~Tmpfs() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  const fs::path& path() const { return path_; }
  fs::path operator/(const fs::path& child) const { return path_ / child; }

  // Takes all the space that is left, in a file of its own.
  void fill() const {
    std::ofstream out(path_ / ".filler", std::ios::binary | std::ios::app);
    const std::string chunk(4096, 'f');
    while (out.write(chunk.data(), static_cast<std::streamsize>(chunk.size())) && out.flush()) {
    }
  }

 private:
  fs::path path_;
  bool mounted_ = false;
  std::string reason_;
};

#define SKIP_UNLESS_MOUNTED(tmpfs)                                                                        \
  if (!(tmpfs).mounted())                                                                                 \
  GTEST_SKIP() << "cannot mount a tmpfs here (" << (tmpfs).reason() << "): the full-disk case needs it, " \
               << "run as root to cover it"

inline std::size_t count_entries(const fs::path& folder) {
  std::size_t count = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) ++count;
  return count;
}

// The process's open file descriptors and threads right now.
inline std::size_t open_descriptors() { return count_entries("/proc/self/fd"); }
inline std::size_t threads() { return count_entries("/proc/self/task"); }

// Waits up to `limit` for `done`; detached workers end shortly after they send.
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Files an interrupted write may leave: the extraction's ".name.uz-N.tmp",
// a new archive's staged ".name.TAG.uz-part[.NNN]" and the atomic
// replacement's ".name.tmp-...".
inline std::vector<std::string> temporaries(const fs::path& root) {
  std::vector<std::string> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if ((name.find(".uz-") != std::string::npos && name.ends_with(".tmp")) || name.find(".uz-part") != std::string::npos ||
        name.find(".tmp-") != std::string::npos)
      found.push_back(it->path().string());
  }
  return found;
}

}  // namespace fault
