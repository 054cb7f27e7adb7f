/*
 * Splits the reading of one archive among several threads and joins their results into one
 * outcome. parallel_shares decides whether that pays and returns the item indices for each worker,
 * or nothing when one worker should do it all; run_extract_parallel takes those shares. The first
 * share runs on the calling thread with the archive's own engine object, the others on threads
 * that open the archive again. The workers meet in one ledger, one progress record and, unless
 * testing, one set of outputs. Deferred links and the closing steps wait until the threads have
 * ended.
 */
#include "engine/extract_parallel.h"

#include <algorithm>
#include <map>
#include <thread>

#include "base/text.h"
#include "engine/archive_problems.h"
#include "engine/archive_reopen.h"
#include "engine/extract_callback.h"
#include "engine/extract_file_callback.h"
#include "engine/extract_memory.h"
#include "engine/extract_target.h"
#include "engine/safety.h"
#include "platform/path_text.h"
#include "sevenzip/com_object.h"
#include "sevenzip/prop_variant.h"

using namespace sevenzip;

namespace {

constexpr PROPID kBlockProperty = 27;

// Less than this much work (packed bytes and item costs) is not worth a worker
// of its own: opening the archive again costs more than it saves.
constexpr std::uint64_t kWorthAWorker = 256 * 1024;

// Paths that differ only in ASCII case get the same number: "Docs/A.txt" and "docs/a.TXT" hash
// alike. Other paths can collide too, so equal numbers do not prove a clash. The result is never
// 0.
std::uint64_t folded_name(const ArchiveItem& item) {
  const std::string key = base::ascii_lower(joined(written_name(item.path, item.is_dir).components));
  return std::max<std::uint64_t>(1, std::hash<std::string>{}(key));
}

bool is_stored(std::string_view method) { return method == "Store" || method == "Copy"; }

std::uint32_t hardware_workers() { return std::max(1u, std::thread::hardware_concurrency()); }

// One share and what became of it. While the threads run, a worker's own thread alone changes its
// entry; after the joins, a null callback with S_OK marks a share nobody has read yet.
struct Worker {
  std::vector<std::uint32_t> indices;
  // Its own engine object; none for the first worker, which reads through
  // the archive's own, and for one whose archive would not open again.
  std::optional<ReopenedArchive> reopened;
  ComPtr<ExtractCallback> callback;
  ComPtr<FileExtractCallback> file_callback;
  HRESULT result = S_OK;
};

}  // namespace

// An empty result asks for a run with one worker; tarballs, formats other than 7z and zip, and a
// hard link among the chosen items all give it. Zero workers means as many as the hardware has
// threads. That number is then cut by block memory, archive memory and the amount of work.
std::vector<std::vector<std::uint32_t>> parallel_shares(const OpenedArchive& archive,
                                                        const std::optional<std::vector<std::uint32_t>>& selection,
                                                        std::uint32_t workers) {
  if (workers == 0) workers = hardware_workers();
  if (workers < 2 || !archive.handle || archive.tarball) return {};
  const bool seven_zip = archive.format == "7z";
  if (!seven_zip && archive.format != "zip") return {};

  std::vector<ShareItem> items;
  std::map<std::uint64_t, std::uint64_t> block_sizes;
  std::map<std::uint64_t, std::string> methods;
  std::uint64_t work = 0;
  PropVariant value;
  const auto add = [&](const ArchiveItem& item) {
    ShareItem share{item.index, item.packed_size, item.size, is_stored(item.method), std::nullopt, folded_name(item)};
    if (seven_zip && archive.handle->GetProperty(item.index, kBlockProperty, value.out()) == S_OK) {
      share.block = value.u64();
      if (share.block) {
        // The items of a block add up to the unpacked size that block_memory takes; an item
        // without a block number counts in none.
        block_sizes[*share.block] += item.size;
        // The method of the first item seen stands for the whole block.
        methods.try_emplace(*share.block, item.method);
      }
    }
    work += share_weight(share);
    items.push_back(std::move(share));
    // A hard link needs the file it names written first, by whichever worker.
    return item.hard_link.empty();
  };
  if (selection) {
    for (const std::uint32_t index : *selection) {
      // An index past the listing is passed over without an error.
      if (index >= archive.items.size()) continue;
      if (!add(archive.items[index])) return {};
    }
  } else {
    for (const ArchiveItem& item : archive.items) {
      if (!add(item)) return {};
    }
  }
  std::uint64_t decoder = 0;
  if (seven_zip) {
    // One solid block decodes from its start on one worker whatever we do.
    if (block_sizes.size() < 2) return {};
    std::vector<DecoderNeed> needs;
    for (const auto& [block, size] : block_sizes) {
      needs.push_back({block, block_memory(methods[block], size)});
      decoder = std::max(decoder, needs.back().bytes);
    }
    workers = std::min(workers, workers_within_memory(needs));
  }
  // The whole archive counts even for a small selection, since each further worker opens all of
  // it. A zip of 20,000 items allows 2 workers: 16 MiB over about 9.4 MiB for each extra worker
  // gives 1, plus the first.
  workers = std::min(workers, workers_for_archive_memory(archive.items.size(), decoder));
  // One worker for each full 256 KiB of work: 700 KiB allows 2, while 400 KiB allows 1 and so
  // gives no shares.
  workers = static_cast<std::uint32_t>(std::min<std::uint64_t>(workers, std::max<std::uint64_t>(1, work / kWorthAWorker)));
  if (workers < 2) return {};
  auto shares = plan_shares(items, workers);
  if (shares.size() < 2) return {};
  return shares;
}

// Needs at least one share, because the number of shares is a divisor and the first one is used
// unchecked. It returns only after its threads have ended.
ExtractOutcome run_extract_parallel(OpenedArchive& archive, const std::vector<std::vector<std::uint32_t>>& shares,
                                    const std::optional<std::vector<std::uint32_t>>& selection,
                                    const std::filesystem::path& destination, bool test,
                                    const std::optional<std::string>& password, Overwrite overwrite,
                                    std::shared_ptr<JobControl> job, bool destination_picked,
                                    const std::string& base_folder) {
  // A password given for this run wins over the one kept with the archive.
  const std::optional<std::string> run_password = password ? password : archive.password;
  ExtractLedger ledger(job);
  auto progress = std::make_shared<RunProgress>(job, shares.size());
  std::shared_ptr<SharedOutputs> outputs;
  FileExtractCallback::Target target;
  if (!test) {
    target = extract_target(archive, destination, overwrite, destination_picked, base_folder);
    // Opened once for all workers. A failure does not end the run here: the error goes into the
    // shared outputs in place of the folder.
    auto root = open_destination_root(destination, destination_picked);
    platform::IoResult<std::shared_ptr<platform::File>> shared_root =
        root ? platform::IoResult<std::shared_ptr<platform::File>>(std::make_shared<platform::File>(std::move(*root)))
             : std::unexpected(root.error());
    outputs = std::make_shared<SharedOutputs>(std::move(shared_root), platform::current_umask());
    target.shared = outputs;
  }

  // Sized once and never grown, because the threads hold references into it.
  std::vector<Worker> workers(shares.size());
  const auto make_callback = [&](std::size_t at, IInArchive* handle) {
    ExtractCallback::Settings settings;
    settings.items = &archive.items;
    settings.password = run_password;
    settings.job = job;
    settings.archive = handle;
    settings.share_with = &ledger;
    settings.progress = progress;
    settings.worker = at;
    Worker& worker = workers[at];
    if (test) {
      worker.callback = make_com<TestExtractCallback>(std::move(settings));
    } else {
      worker.file_callback = make_com<FileExtractCallback>(std::move(settings), target);
      worker.callback = ComPtr<FileExtractCallback>(worker.file_callback);
    }
  };
  // Reads one share to its end on whichever thread calls it. The callback is made here and not
  // earlier, so a share whose archive would not open still has none.
  const auto run = [&](std::size_t at, IInArchive* handle) {
    Worker& worker = workers[at];
    make_callback(at, handle);
    worker.result = handle->Extract(worker.indices.data(), static_cast<std::uint32_t>(worker.indices.size()),
                                    test ? 1 : 0, worker.callback.get());
    // A cancelled job counts as aborted even when Extract itself returned S_OK.
    const bool aborted = worker.result == E_ABORT || job->cancel.load();
    worker.callback->abandon_pending(aborted);
    // A worker stopped for good (a password nobody gave, a full disk): the
    // run stops, as one worker would have.
    if (aborted) worker.callback->halt();
  };

  // The cores shared out among the workers' 7z decoders; the archive's own
  // object gets all of them back once the run is done.
  const bool seven_zip = archive.format == "7z";
  // With 16 hardware threads, 4 shares get 4 each; 4 threads over 8 shares would give 0, which is
  // raised to 1.
  const std::uint32_t decoder_threads = std::max<std::uint32_t>(1, hardware_workers() / static_cast<std::uint32_t>(shares.size()));
  // The destructor gives the threads back on every return below, and does nothing unless the count
  // was really changed.
  struct ThreadsBack {
    IInArchive* handle = nullptr;
    ~ThreadsBack() {
      if (handle) set_decoder_threads(*handle, hardware_workers());
    }
  } threads_back;
  if (seven_zip && set_decoder_threads(*archive.handle, decoder_threads)) threads_back.handle = archive.handle.get();

  std::vector<std::thread> threads;
  // Copied before the first thread starts, so a failed allocation here can leave the function with
  // no thread left unjoined.
  for (std::size_t at = 0; at < shares.size(); ++at) workers[at].indices = shares[at];
  for (std::size_t at = 1; at < shares.size(); ++at) {
    try {
      // The index is captured by value, since the loop changes it while the thread runs.
      threads.emplace_back([&, at] {
        try {
          workers[at].reopened = reopen_archive(archive, run_password, job);
          if (seven_zip && workers[at].reopened && *workers[at].reopened) {
            set_decoder_threads(*workers[at].reopened->get(), decoder_threads);
          }
          if (workers[at].reopened && *workers[at].reopened) run(at, workers[at].reopened->get());
          // Its directory and decoder go as soon as its share is done, not
          // when the slowest worker is.
          workers[at].reopened.reset();
        } catch (...) {
          // An exception leaving the thread would end the program, so it becomes a result. That
          // result also keeps the share from being read a second time below.
          workers[at].result = E_OUTOFMEMORY;
        }
      });
    } catch (...) {
      break;  // no thread: its share is read below on the archive's own object
    }
  }
  try {
    // The calling thread works too, so 4 shares start 3 threads. Exceptions are caught here
    // because the threads must still be joined.
    run(0, archive.handle.get());
  } catch (...) {
    workers[0].result = E_OUTOFMEMORY;
  }
  for (auto& thread : threads) thread.join();
  // Shares whose worker could not start or open the archive, read one
  // after the other on the archive's own object.
  for (std::size_t at = 1; at < workers.size(); ++at) {
    // Passes over shares that ran or failed with an exception, and all that remain once the run is
    // halted or cancelled.
    if (workers[at].callback || workers[at].result != S_OK || ledger.halted() || job->cancel.load()) continue;
    try {
      run(at, archive.handle.get());
    } catch (...) {
      workers[at].result = E_OUTOFMEMORY;
    }
  }

  const bool cancelled = job->cancel.load() ||
                         std::any_of(workers.begin(), workers.end(), [](const Worker& w) { return w.result == E_ABORT; });
  const bool disk_full = ledger.disk_full();
  // The closing steps and the outcome go through the first worker's callback; if it could not be
  // made, a single line tells of the failure.
  if (!workers.front().callback) {
    ExtractOutcome failed;
    failed.destination = platform::path_to_utf8(destination);
    failed.errors.push_back({EngineErrc::engine_failed, {}, {{"code", hresult_text(E_OUTOFMEMORY)}}});
    return failed;
  }
  ExtractCallback& first = *workers.front().callback;
  if (outputs && !job->cancel.load()) {
    std::vector<DeferredLink> links;
    {
      std::lock_guard lock(outputs->lock);
      // Taken out under the lock, so that the links are then made without holding it.
      links = std::move(outputs->links);
    }
    workers.front().file_callback->make_deferred_links(std::move(links));
  }
  // A full disk can also show up as an abort, so it is let through here; other stops skip this
  // step.
  if (disk_full || !cancelled) first.finish_run();

  ExtractOutcome outcome = first.outcome(true);
  outcome.destination = platform::path_to_utf8(destination);
  const bool asked = std::any_of(workers.begin(), workers.end(),
                                 [](const Worker& w) { return w.callback && w.callback->password_asked(); });
  HRESULT failure = S_OK;
  for (const Worker& worker : workers) {
    // The first failure in worker order is kept. E_ABORT is left out because the cases below treat
    // it as a stop.
    if (worker.result != S_OK && worker.result != E_ABORT && failure == S_OK) failure = worker.result;
  }
  // The order of these cases matters: a full disk or a missing password can also end in E_ABORT,
  // and would be told as a cancellation if that were tested first.
  if (disk_full) {
    outcome.errors.push_back({EngineErrc::disk_full, platform::path_to_utf8(destination),
                              {{"n", std::to_string(first.files_not_reached(selection))}}});
  } else if (cancelled && !job->cancel.load() && !password && !archive.password && asked) {
    const std::string item = job->current_item();
    outcome.errors.push_back({EngineErrc::need_password, item.empty() ? platform::path_to_utf8(archive.path) : item});
    outcome.wrong_password = true;
  } else if (cancelled) {
    outcome.cancelled = true;
  } else if (failure != S_OK && outcome.errors.empty()) {
    // Added only when no other error line already tells what went wrong.
    outcome.errors.push_back({EngineErrc::engine_failed, {}, {{"code", hresult_text(failure)}}});
  }
  if (!outcome.cancelled) add_run_problems(archive, !selection, outcome.errors, outcome.warnings);
  return outcome;
}
