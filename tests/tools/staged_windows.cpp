#include "staged_windows.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/result_lines.h"
#include "app/windows/desktop_failure_window.h"
#include "app/windows/edit_windows.h"
#include "app/windows/overwrite_window.h"

namespace {

// 2026-05-14 10:30 UTC in FILETIME units.
constexpr std::uint64_t kModified = 134229474000000000ull;

ItemFields item(std::uint32_t index, std::string path, std::uint64_t size, std::uint64_t packed, bool dir = false,
                 bool encrypted = false) {
  ItemFields made;
  made.index = index;
  made.path = std::move(path);
  made.size = size;
  made.packed_size = packed;
  made.modified = kModified;
  made.is_dir = dir;
  made.encrypted = encrypted;
  return made;
}

void show_archive(App& app) {
  OpenArchive open;
  open.path = "/home/ana/Transferências/relatório anual 2026 (versão final).7z";
  open.format = "7z";
  open.any_encrypted = true;
  std::vector<ItemFields> items{
      item(0, "relatório", 0, 0, true),
      item(1, "relatório/capítulo 1 — introdução e objetivos do projeto de pesquisa.docx", 1843200, 1203400),
      item(2, "relatório/vazio.txt", 0, 0),
      item(3, "relatório/dados/medições.csv", 73400320, 0),
      item(4, "relatório/imagens/gráfico.png", 512, 498, false, true),
      item(5, "setup.exe", 2048000, 1900000),
      item(6, "../fora.txt", 12, 12),
      item(7, "relatório/atalho para medições", 18, 18),
      item(8, "relatório/nota_2.txt", 2200, 900),
      item(9, "relatório/nota_10.txt", 1100, 600),
  };
  items[7].is_symlink = true;
  items[7].link_target = "dados/medições.csv";
  items[1].crc = 0x3A9F00C1u;
  items[1].method = "LZMA2:24";
  items[1].permissions = 0644u;
  open.browser = BrowserState(std::move(items));
  open.browser.click(item_entry(1), SelectHow::Plain);
  open.browser.click(item_entry(3), SelectHow::Toggle);
  app.archive = std::move(open);
  app.screen = Screen::Browser;
}

ExtractOptions request() {
  ExtractOptions options;
  options.destination = "/home/ana/Transferências/relatório anual 2026 (versão final)";
  return options;
}

}  // namespace

bool stage_window(App& app, std::string_view name) {
  show_archive(app);
  if (name == "browser") return true;
  BrowserState& browser = app.archive->browser;
  if (name == "browser-folder" || name == "properties-link") {
    browser.open_folder(*browser.folder_to_open(browser.rows().front()));
    browser.sort_by(SortColumn::Size);
    browser.sort_by(SortColumn::Size);
    browser.move_cursor(CursorMove::Down, SelectHow::Toggle);
    browser.move_cursor(CursorMove::Down, SelectHow::Toggle);
    if (name == "properties-link") app.show_properties(item_entry(7));
    return true;
  }
  if (name == "browser-filter") {
    browser.set_filter("CSV");
    return true;
  }
  if (name == "properties") {
    app.show_properties(browser.rows().front());
    return true;
  }
  if (name == "extract") {
    app.extract_flow.open_form(std::nullopt);
    return true;
  }
  if (name == "warning") {
    app.modals.open<WarningWindow>(
        PendingWarning{
            request(),
            {{"setup.exe", 5, true, false, false}, {"../fora.txt", 6, false, true, false}},
            SpaceShortfall{75800000, 1200000},
        },
        nullptr);
    return true;
  }
  if (name == "compress-exists") {
    app.modals.open<CompressExistsWindow>(PendingCompressExists{{}, {}, true, "relatorio.7z", true}, nullptr);
    return true;
  }
  if (name == "close-question") {
    app.begin_job(job_kind::Compress{}, Clock::now() - std::chrono::seconds(12));
    app.may_close();
    return true;
  }
  if (name == "overwrite") {
    constexpr std::uint64_t kDay = 864000000000ull;
    std::vector<ExistingFile> named;
    for (int i = 0; i < 5; ++i) {
      named.push_back({"relatório/capítulo " + std::to_string(i + 1) + " — introdução e objetivos.docx",
                       1843200u + static_cast<std::uint64_t>(i) * 1000u, kModified, 1790000, kModified - 3 * kDay});
    }
    app.modals.open<OverwriteWindow>(PendingOverwrite{request(), 8, std::move(named)}, nullptr);
    return true;
  }
  if (name == "delete") {
    app.modals.open<ConfirmDeleteWindow>(
        std::vector<std::string>{"relatório/dados", "relatório/imagens/gráfico.png", "setup.exe", "relatório/vazio.txt",
                                 "relatório/nota_2.txt", "relatório/nota_10.txt", "../fora.txt"},
        nullptr);
    return true;
  }
  if (name == "browser-damaged") {
    OpenedArchive opened;
    opened.path = app.archive->path;
    const std::string path = "/home/ana/Transferências/relatório anual 2026 (versão final).7z";
    opened.problems = {EngineError{EngineErrc::archive_cut, path}, EngineError{EngineErrc::headers_error, path},
                       EngineError{EngineErrc::volume_missing, path + ".002"}};
    app.archive->shared = std::make_shared<SharedArchive>(std::move(opened));
    return true;
  }
  if (name == "desktop-failure") {
    app.modals.open<DesktopFailureWindow>(
        DesktopFailureReport{"/home/ana/Transferências/relatório/capítulo 1.docx", false,
                             {"xdg-open", std::make_error_code(std::errc::no_such_file_or_directory), 0}},
        DesktopFailureWindow::Actions{});
    return true;
  }
  if (name == "result-password") {
    ExtractOutcome outcome;
    outcome.destination = "/home/ana/Transferências/relatório";
    outcome.wrong_password = true;
    outcome.errors = {EngineError{EngineErrc::wrong_password, "relatório/imagens/gráfico.png"}};
    ResultSummary summary = summarize_extraction(outcome, app.settings.lang);
    summary.try_again = [] {};
    app.show_result(std::move(summary));
    return true;
  }
  if (name == "open-failed") {
    const Lang lang = app.settings.lang;
    app.show_error(std::string(tr(lang, "not_archive")) + "\n/home/ana/Transferências/fotos.zip\n" +
                   describe(EngineError{EngineErrc::not_this_format, {}, {{"format", "zip"}}}, lang));
    return true;
  }
  if (name == "password") {
    app.ask_password(app.archive->path, true, nullptr);
    return true;
  }
  if (name == "progress") {
    app.begin_job(job_kind::Extract{}, Clock::now() - std::chrono::seconds(75));
    app.running->control->total = 734003200;
    app.running->control->completed = 293601280;
    app.running->speed = 4194304.0 * 3.5;
    return true;
  }
  if (name == "result") {
    ResultSummary summary;
    summary.state = ResultState::Problems;
    summary.lines = {"Created: /home/ana/Transferências/backup.7z.001 (+11 parts)",
                     "Compression: 1.2 GB → 734 MB (61%)"};
    for (int part = 1; part <= 12; ++part) {
      char name_text[32];
      std::snprintf(name_text, sizeof name_text, "backup.7z.%03d", part);
      summary.digests.push_back({name_text, std::string(64, static_cast<char>('a' + part % 6))});
    }
    summary.warnings = {EngineError{EngineErrc::cannot_open, "/home/ana/docs/locked.txt", {}, "Permission denied"}};
    summary.folder = "/home/ana/Transferências";
    app.show_result(std::move(summary));
    return true;
  }
  if (name == "error") {
    app.show_error("The archive does not exist: /home/ana/Transferências/relatório anual 2026.7z");
    return true;
  }
  return false;
}
