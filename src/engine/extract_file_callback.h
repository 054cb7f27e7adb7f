#pragma once
// The file form of the extraction callback: each item goes to its place in
// the destination through a temporary name, links and hard links through
// their own rules, and folders get their times and modes at the end.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/destination_tree.h"
#include "engine/extract_callback.h"
#include "engine/extract_folder_times.h"
#include "engine/extract_links.h"
#include "engine/extract_placement.h"
#include "engine/extract_staging.h"
#include "engine/extract_writer.h"
#include "engine/link_rules.h"
#include "platform/file_status.h"
#include "platform/xattr.h"

// A symbolic link one worker of several has read: it is made once every
// worker is done, so it never stands where another worker still writes.
struct DeferredLink {
  std::uint32_t index = 0;
  std::shared_ptr<LinkTargetBuffer> target;
  Placement placed;
  std::string full_path;
  std::optional<ArchiveItem> item;
  std::string stored_path;
  std::string archive_key;
  bool name_changed = false;
};

// What the workers of one run write through together.
struct SharedOutputs {
  SharedOutputs(platform::IoResult<std::shared_ptr<platform::File>> opened_root, std::uint32_t umask)
      : root(std::move(opened_root)), folder_times(umask) {}
  platform::IoResult<std::shared_ptr<platform::File>> root;
  ExtractFolderTimes folder_times;
  std::mutex lock;
  std::vector<DeferredLink> links;
};

class FileExtractCallback final : public ExtractCallback {
 public:
  struct Target {
    std::filesystem::path destination;
    Overwrite overwrite = Overwrite::Replace;
    platform::Attributes download_mark;
    // The destination was picked by the program: a link there is not followed.
    bool root_no_follow = false;
    // Each item is written by its path below this archive folder.
    std::string base_folder;
    // The files the run reads (the archive and its parts): never written over.
    std::vector<platform::FileIdentity> inputs;
    // The destination is a private staging folder nobody else sees: files
    // are written under their own names, and a failed one is removed all the
    // same.
    bool private_tree = false;
    // One worker of several: the root, folder times and links it shares.
    std::shared_ptr<SharedOutputs> shared;
  };

  FileExtractCallback(Settings settings, Target target);

  // After every worker of a run is done: the links they read, in the
  // archive's order.
  void make_deferred_links(std::vector<DeferredLink> links);

 private:
  struct NoOutput {};

  // A file being written under its temporary name.
  struct FileOutput {
    std::shared_ptr<ExtractWriter> writer;
    StagedEntry staged;
    Placement placed;
    std::string full_path;
  };

  // A symbolic link: its target arrives as the item's data, and the link is
  // made once the item is complete.
  struct LinkOutput {
    std::shared_ptr<LinkTargetBuffer> target;
    Placement placed;
    std::string full_path;
  };

  struct Output {
    std::variant<NoOutput, FileOutput, LinkOutput> state;
    // The item's path as written (cleaned) before any free name, and where
    // it was put in the end.
    std::string archive_key;
    std::vector<std::string> written_as;
    // Cleaning changed the stored name: said once the item is in place.
    bool name_changed = false;
    // A hard link made at once. Most formats report no result for an item
    // that got no stream, so it counts as written once the engine moves on.
    bool made_without_stream = false;
    // The name held for the item, given back unless it was written there.
    std::vector<std::string> claimed;
  };

  void begin_item() override { end_output(); }
  bool writes() const override { return true; }
  sevenzip::HRESULT open_output(const std::optional<ArchiveItem>& item, const std::string& path,
                                sevenzip::ISequentialOutStream** out) override;
  bool keep_output(const std::optional<ArchiveItem>& item, const std::string& path) override;
  bool drop_output() override;
  bool end_unreported() override;
  void abandon_output() override;
  void finish_outputs() override { folder_times().restore(tree_); }
  void end_output();
  ExtractFolderTimes& folder_times() { return target_.shared ? target_.shared->folder_times : *own_folder_times_; }

  sevenzip::HRESULT open_folder(std::vector<std::string> components, const std::optional<ArchiveItem>& item,
                                const std::string& path);
  bool complete(FileOutput& output, const std::optional<ArchiveItem>& item);
  void add_write_error(const FileOutput& output);
  void discard(FileOutput& output);
  void say_name_changed(const std::string& stored);
  void say_name_changed(const std::string& stored, bool changed, const std::vector<std::string>& written_as);

  Target target_;
  DestinationTree tree_;
  std::uint32_t umask_;
  ExtractPlacement placement_;
  ExtractLinks links_;
  std::unique_ptr<ExtractFolderTimes> own_folder_times_;
  Output output_;
};
