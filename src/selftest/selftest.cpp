#include "selftest/selftest.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/compress_archive.h"
#include "engine/compress_formats.h"
#include "engine/digest.h"
#include "engine/engine_unavailable.h"
#include "engine/error_text.h"
#include "engine/estimate.h"
#include "engine/extract.h"
#include "engine/open_archive.h"
#include "engine/password_rules.h"
#include "engine/safety.h"
#include "platform/path_text.h"
#include "sevenzip/engine_library.h"

namespace fs = std::filesystem;

namespace {

// The report's own Portuguese wording of a loader failure: the path, then our
// sentence, or the system loader's words alone where it refused the file.
std::string load_failure_line(const EngineLoadError& error) {
  if (error.code == EngineLoadErrc::cannot_load) return error.path + ": " + error.system_text;
  return describe(as_engine_error(error), Lang::Pt);
}

// Sample archives made here protect nothing: these are fixtures, not secrets.
const std::string PASSWORD_NAMES = "Ulmora#Teste-26";
const std::string PASSWORD_ZIP = "SenhaZip!Ok";
const std::string PASSWORD_ZIPCRYPTO = "porta123";
const std::string PASSWORD_WRONG = "errada";

struct SampleFile {
  std::string name;
  std::string content;
};

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string optional_text(const std::optional<std::string>& value) {
  return value ? "Some(" + quoted(*value) + ")" : "None";
}

std::string text_list(const std::vector<std::string>& values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + quoted(values[i]);
  return out + "]";
}

// The report is Portuguese whatever the interface language.
std::string optional_text(const std::optional<EngineError>& error) {
  return optional_text(error ? std::optional(describe(*error, Lang::Pt)) : std::nullopt);
}

std::string text_list(const std::vector<EngineError>& errors) { return text_list(describe_all(errors, Lang::Pt)); }

const char* truth(bool value) { return value ? "true" : "false"; }

std::vector<SampleFile> sample_files() {
  std::string big;
  big.reserve(400000 * 56);
  for (int i = 0; i < 400000; ++i) big += "linha " + std::to_string(i) + " do Ulmora Zip — texto de teste ç ã é\n";
  std::string noise(3145728, '\0');
  std::uint32_t state = 0x2545F491u;
  for (auto& c : noise) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    c = static_cast<char>(state & 0xFFu);
  }
  return {{"leia-me.txt", "Ola do Ulmora Zip 0.2\n"},
          {"sub pasta/grande.txt", std::move(big)},
          {"sub pasta/ruido.bin", std::move(noise)},
          {"script.bat", "@echo teste\n"}};
}

std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Case {
  std::string name;
  std::string format;
  std::optional<std::string> password;
  std::uint32_t level;
  std::optional<std::uint64_t> split;
  bool encrypt_names;
};

class Report {
 public:
  explicit Report(const fs::path& path) : out_(path, std::ios::binary | std::ios::trunc) {}
  bool ok() const { return static_cast<bool>(out_); }
  void line(const std::string& text) {
    out_ << text << '\n';
    out_.flush();
  }
  void fail() { passed_ = false; }
  bool passed() const { return passed_; }

 private:
  std::ofstream out_;
  bool passed_ = true;
};

std::uint32_t thread_count() { return std::max(1u, std::thread::hardware_concurrency()); }

void run_case(Report& report, const Case& c, const fs::path& source, const fs::path& output,
              const std::vector<SampleFile>& files) {
  CompressOptions options;
  options.format = c.format;
  options.password = c.password;
  options.level = c.level;
  options.threads = thread_count();
  options.split_volume = c.split;
  options.encrypt_names = c.encrypt_names;
  const std::string& n = c.name;

  const auto items = collect_update_items({source}).items;
  report.line("[" + n + "] estimando…");
  const auto estimate = estimate_size(items, options);
  report.line("[" + n + "] compactando…");
  const auto result = create_archive(items, output / platform::path_from_utf8(n), options, std::make_shared<JobControl>());

  std::uint64_t written = 0;
  for (const auto& part : result.parts) {
    std::error_code ec;
    const auto size = fs::file_size(part, ec);
    if (!ec) written += size;
  }
  report.line("[" + n + "] criado: " + std::to_string(result.parts.size()) + " parte(s), " + std::to_string(written) +
              " bytes de " + std::to_string(result.input_bytes) + " (estimativa " +
              (estimate ? "Some(" + std::to_string(estimate->size) + ")" : std::string{"None"}) +
              ") erro=" + optional_text(result.error));
  if (result.error || result.parts.empty()) {
    report.fail();
    return;
  }
  const fs::path& first = result.parts.front();

  if (c.encrypt_names) {
    auto bare = open_archive(first, std::nullopt);
    if (!bare && bare.error().code == EngineErrc::need_password) {
      report.line("  sem senha: pede senha (nomes ocultos) OK");
    } else if (!bare) {
      report.line("  sem senha: " + to_text(bare.error()));
      report.fail();
    } else {
      report.line("  sem senha: ABRIU (nomes deveriam estar ocultos)");
      report.fail();
    }
    if (auto wrong = open_archive(first, PASSWORD_WRONG); !wrong) report.line("  senha errada: " + to_text(wrong.error()));
  }

  auto opened = open_archive(first, c.password);
  if (!opened) {
    report.line("  abrir: ERRO " + to_text(opened.error()));
    report.fail();
    return;
  }
  report.line("  aberto como " + opened->format + " com " + std::to_string(opened->items.size()) +
              " itens; criptografado=" + truth(opened->any_encrypted));
  report.line("  testando…");
  std::vector<std::string> risky;
  for (const auto& item : find_suspicious(opened->items, std::nullopt)) risky.push_back(item.path);
  report.line("  itens de risco: " + text_list(risky));

  const auto tested = run_extract(*opened, std::nullopt, ".", true, c.password, Overwrite::Replace,
                                  std::make_shared<JobControl>());
  report.line("  teste CRC: " + std::to_string(tested.files_ok) + " arquivos ok, erros " + text_list(tested.errors));
  if (!tested.errors.empty()) report.fail();

  const fs::path extracted = output / platform::path_from_utf8(n + "-extraido");
  const auto extract = [&](Overwrite policy) {
    return run_extract(*opened, std::nullopt, extracted, false, c.password, policy, std::make_shared<JobControl>());
  };
  const auto replaced = extract(Overwrite::Replace);
  const std::uint64_t existing = count_existing(opened->items, std::nullopt, extracted);
  const auto skipped = extract(Overwrite::Skip);
  const auto renamed = extract(Overwrite::Rename);
  std::error_code ec;
  const bool renamed_file = fs::is_regular_file(extracted / "origem" / "leia-me_1.txt", ec);
  report.line("  já existentes: " + std::to_string(existing) + "; pular: " + std::to_string(skipped.skipped) +
              " pulados; renomear: " + std::to_string(renamed.files_ok) + " gravados, leia-me_1.txt=" +
              truth(renamed_file));
  if (skipped.skipped != existing || !renamed_file) report.fail();

  bool all_equal = true;
  for (const auto& file : files) {
    if (read_whole(extracted / "origem" / platform::path_from_utf8(file.name)) != file.content) {
      report.line("  DIFERENTE: " + file.name);
      all_equal = false;
    }
  }
  report.line("  extraído: " + std::to_string(replaced.files_ok) + " arquivos, conteúdo igual=" + truth(all_equal) +
              ", erros " + text_list(replaced.errors));
  if (!all_equal || !replaced.errors.empty()) report.fail();

  if (auto digest = digest_file(first)) report.line("  SHA-256 parte 1: " + *digest);
}

void zipcrypto_case(Report& report, const fs::path& source, const fs::path& output) {
  CompressOptions options;
  options.format = "zip";
  options.password = PASSWORD_ZIPCRYPTO;
  options.level = 5;
  options.threads = thread_count();
  options.zip_crypto = true;
  const auto result = compress_target({{source / "leia-me.txt"}, output / "windows.zip"}, options,
                                      std::make_shared<JobControl>());
  std::string method;
  if (auto opened = open_archive(output / "windows.zip", PASSWORD_ZIPCRYPTO); opened && !opened->items.empty())
    method = opened->items.front().method;
  report.line("[windows.zip] erro=" + optional_text(result.error) + " método=" + method);
  if (result.error || method.find("ZipCrypto") == std::string::npos) report.fail();
}

}  // namespace

bool run_selftest(const fs::path& folder) {
  Report report(folder / "selftest.txt");
  if (!report.ok()) return false;

  const fs::path source = folder / "origem", output = folder / "saida";
  std::error_code ignored;
  fs::remove_all(output, ignored);
  fs::create_directories(source / "sub pasta", ignored);
  fs::create_directories(output, ignored);
  const auto files = sample_files();
  for (const auto& file : files) std::ofstream(source / platform::path_from_utf8(file.name), std::ios::binary | std::ios::trunc) << file.content;

  report.line("arquivos de teste criados; carregando 7z.dll…");
  const auto& engine = engine_library();
  if (!engine) {
    report.line("motor: ERRO " + load_failure_line(engine.error()));
    report.fail();
  } else {
    report.line("motor: " + platform::path_to_utf8(engine->path) + " (" + std::to_string(engine->formats.size()) + " formatos)");
    report.line("carregando motor: ok");
    std::string creators;
    for (const auto& format : engine->formats)
      if (format.can_update) creators += (creators.empty() ? "" : ", ") + format.name;
    report.line("formatos que criam: " + creators);

    const std::vector<Case> cases{
        {"normal.7z", "7z", std::nullopt, 5, std::nullopt, false},
        {"senha-nomes-partes.7z", "7z", PASSWORD_NAMES, 7, 1048576, true},
        {"aes.zip", "zip", PASSWORD_ZIP, 3, std::nullopt, false},
        {"pacote.tar", "tar", std::nullopt, 0, std::nullopt, false},
    };
    for (const auto& c : cases) run_case(report, c, source, output, files);

    for (const auto& [format, level] : std::vector<std::pair<std::string, std::uint32_t>>{
             {"gzip", 3}, {"bzip2", 3}, {"tar", 5}, {"zip", 7}, {"xz", 3}, {"7z", 9}})
      report.line("nível efetivo " + format + " pedido " + std::to_string(level) + " -> " +
                  std::to_string(effective_level(format, level)));

    const auto zip_rule = [](const std::string& password) {
      const auto key = check_zip_password(password, true);
      return key ? std::optional<std::string>{std::string{*key}} : std::nullopt;
    };
    report.line("senha zip 'ação' -> " + optional_text(zip_rule("ação")));
    report.line("senha zip 100 chars -> " + optional_text(zip_rule(std::string(100, 'a'))));

    zipcrypto_case(report, source, output);

    const std::string hostile = "../../Windows/x.exe";
    report.line("sanitize('" + hostile + "') = " + platform::path_to_utf8(safe_relative_path(hostile)) +
                "  suspeito=" + truth(escapes_destination(hostile)));
  }

  report.line(std::string{"RESULTADO: "} + (report.passed() ? "OK" : "FALHOU"));
  return report.passed();
}
