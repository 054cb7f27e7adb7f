#pragma once
// The file form of the extraction callback: each item goes to its place in
// the destination through a temporary name, links and hard links through
// their own rules, and folders get their times and modes at the end.
#include <filesystem>
#include <memory>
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

class FileExtractCallback final : public ExtractCallback {
 public:
  struct Target {
    std::filesystem::path destination;
    Overwrite overwrite = Overwrite::Replace;
    platform::Attributes download_mark;
    // The destination was picked by the program: a link there is not followed.
    bool root_no_follow = false;
    // The files the run reads (the archive and its parts): never written over.
    std::vector<platform::FileIdentity> inputs;
    // The destination is a private staging folder nobody else sees: files
    // are written under their own names, and a failed one is removed all the
    // same.
    bool private_tree = false;
  };

  FileExtractCallback(Settings settings, Target target);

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
  };

  void begin_item() override { output_ = Output{}; }
  bool writes() const override { return true; }
  sevenzip::HRESULT open_output(const std::optional<ArchiveItem>& item, const std::string& path,
                                sevenzip::ISequentialOutStream** out) override;
  bool keep_output(const std::optional<ArchiveItem>& item, const std::string& path) override;
  bool drop_output() override;
  bool end_unreported() override;
  void abandon_output() override;
  void finish_outputs() override { folder_times_.restore(tree_); }

  sevenzip::HRESULT open_folder(std::vector<std::string> components, const std::optional<ArchiveItem>& item,
                                const std::string& path);
  bool complete(FileOutput& output, const std::optional<ArchiveItem>& item);
  void add_write_error(const FileOutput& output);
  void discard(FileOutput& output);
  void say_name_changed(const std::string& stored);

  Target target_;
  DestinationTree tree_;
  std::uint32_t umask_;
  ExtractPlacement placement_;
  ExtractLinks links_;
  ExtractFolderTimes folder_times_;
  Output output_;
};
