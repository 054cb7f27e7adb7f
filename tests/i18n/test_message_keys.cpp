// The message table against the sources, as ImHex's langtool checks its
// language files: every key the program asks for has its three texts, and
// every row of the table is asked for somewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "i18n/message_table.h"
#include "i18n/messages.h"

namespace fs = std::filesystem;

namespace {

// Every source file but the tables themselves.
std::string all_sources() {
  std::string text;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(ULMORA_SOURCE_DIR) / "src")) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
    if (path.filename() == "message_table.cpp" || path.filename() == "platform_messages.cpp") continue;
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    text += content.str();
    text += '\n';
  }
  return text;
}

std::set<std::string> matches(const std::string& text, const std::regex& pattern) {
  std::set<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) found.insert((*it)[1]);
  return found;
}

}  // namespace

TEST(MessageKeys, EveryKeyTheSourcesAskForHasThreeTexts) {
  const std::string sources = all_sources();
  // A key passed with a language (tr(lang, "key"), tr_n(settings.lang, "key", n),
  // label(lang, "key")...), and the keys of the engine's error codes.
  std::set<std::string> asked = matches(sources, std::regex(R"(\(\s*[\w.>-]*lang\w*\s*,\s*"([a-z][a-z0-9_]*)\")"));
  const std::set<std::string> engine_keys = matches(sources, std::regex(R"re("(e_[a-z_]+)")re"));
  asked.insert(engine_keys.begin(), engine_keys.end());
  ASSERT_GT(asked.size(), 100u) << "the pattern no longer finds the lookups";
  for (const std::string& key : asked) {
    for (Lang lang : {Lang::Pt, Lang::En, Lang::Es}) {
      EXPECT_TRUE(find_message(lang, key)) << "\"" << key << "\" has no text in language " << static_cast<int>(lang);
    }
  }
}

TEST(MessageKeys, EveryRowIsUsed) {
  const std::string sources = all_sources();
  for (const MessageRow& row : message_table()) {
    std::string key(row.key);
    // "<key>_one" is the singular that tr_n (and a count of 1) picks for <key>.
    if (key.ends_with("_one")) key.resize(key.size() - 4);
    EXPECT_NE(sources.find("\"" + key + "\""), std::string::npos) << "\"" << row.key << "\" is never used";
  }
}
