#pragma once
// How launchers read the menu files back, written from the published rules
// (the freedesktop Desktop Entry rules, key file escapes) so tests can check that
// what we store reaches a program unchanged.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The value of `key` in `[group]`, with key file escapes undone.
inline std::optional<std::string> key_file_value(std::string_view text, std::string_view group,
                                                 std::string_view key) {
  std::string_view current;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.starts_with('[') && line.ends_with(']')) {
      current = line.substr(1, line.size() - 2);
    } else if (current == group && line.starts_with(key) && line.substr(key.size()).starts_with('=')) {
      std::string value;
      const std::string_view raw = line.substr(key.size() + 1);
      for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
          value += raw[i];
          continue;
        }
        switch (raw[++i]) {
          case 's': value += ' '; break;
          case 'n': value += '\n'; break;
          case 't': value += '\t'; break;
          case 'r': value += '\r'; break;
          case '\\': value += '\\'; break;
          default: value += '\\', value += raw[i];
        }
      }
      return value;
    }
  }
  return std::nullopt;
}

// The argument vector of an Exec value (escapes already undone) for the
// given clicked files: quoted arguments, then field codes. nullopt when the
// line breaks the quoting rules.
inline std::optional<std::vector<std::string>> desktop_exec_argv(std::string_view exec,
                                                                 const std::vector<std::string>& files) {
  std::vector<std::string> argv;
  std::size_t i = 0;
  while (true) {
    while (i < exec.size() && exec[i] == ' ') ++i;
    if (i == exec.size()) break;
    std::string word;
    bool quoted = false;
    if (exec[i] == '"') {
      quoted = true;
      for (++i;; ++i) {
        if (i == exec.size()) return std::nullopt;
        if (exec[i] == '"') break;
        if (exec[i] == '\\') {
          if (++i == exec.size() || std::string_view("\"`$\\").find(exec[i]) == std::string_view::npos)
            return std::nullopt;
        } else if (exec[i] == '`' || exec[i] == '$') {
          return std::nullopt;  // must be escaped inside quotes
        }
        word += exec[i];
      }
      ++i;
      if (i < exec.size() && exec[i] != ' ') return std::nullopt;
    } else {
      while (i < exec.size() && exec[i] != ' ') {
        if (std::string_view("\"'\\><~|&;$*?#()`\t\n").find(exec[i]) != std::string_view::npos)
          return std::nullopt;  // reserved outside quotes
        word += exec[i++];
      }
    }
    if (!quoted && (word == "%F" || word == "%U")) {
      argv.insert(argv.end(), files.begin(), files.end());
      continue;
    }
    if (!quoted && (word == "%f" || word == "%u")) {
      if (!files.empty()) argv.push_back(files.front());
      continue;
    }
    std::string expanded;
    for (std::size_t k = 0; k < word.size(); ++k) {
      if (word[k] != '%') {
        expanded += word[k];
      } else if (k + 1 < word.size() && word[k + 1] == '%') {
        expanded += '%';
        ++k;
      } else {
        return std::nullopt;  // a field code inside another argument
      }
    }
    argv.push_back(expanded);
  }
  return argv;
}
