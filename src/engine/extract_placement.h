#pragma once
// Where a file or link of an extraction goes: the name it is written under
// by the overwrite policy, a free name (with a line) where the run itself or
// the archive being read holds the name, and the last move from its
// temporary name, which never replaces a name taken meanwhile.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/destination_tree.h"
#include "engine/extract_ledger.h"
#include "engine/extract_overwrite.h"
#include "engine/extract_staging.h"
#include "platform/file_io.h"
#include "platform/file_status.h"

// Where a file or link goes once its name is settled.
struct Placement {
  std::vector<std::string> components;
  std::shared_ptr<platform::File> folder;
  std::string name;
  bool replace = false;
};

class ExtractPlacement {
 public:
  ExtractPlacement(std::filesystem::path destination, Overwrite overwrite, std::vector<platform::FileIdentity> inputs,
                   DestinationTree& tree, ExtractLedger& ledger)
      : destination_(std::move(destination)),
        overwrite_(overwrite),
        inputs_(std::move(inputs)),
        tree_(tree),
        ledger_(ledger) {}

  // The settled name, or none (with the item counted as skipped or a line
  // added) when it is not written.
  std::optional<Placement> place(std::vector<std::string> components, bool is_link);

  // Moves a finished entry to its name.
  platform::IoResult<void> put_in_place(StagedEntry& staged, Placement& placed);

  // A path over the system's limit: one line for a file, silence for a folder
  // (like any folder that cannot be made).
  bool too_long(const std::vector<std::string>& components, bool is_dir);

  std::string full_path_of(const std::vector<std::string>& components) const;

 private:
  bool move_aside(Placement& placed, EngineErrc reason);
  static bool renamed(const Placement& placed, const std::vector<std::string>& asked);
  bool is_input(const platform::FileIdentity& identity) const;
  bool written_by_this_run(const platform::File& folder, const std::string& name) const;

  std::filesystem::path destination_;
  Overwrite overwrite_;
  // The files the run reads (the archive and its parts): never written over.
  std::vector<platform::FileIdentity> inputs_;
  DestinationTree& tree_;
  ExtractLedger& ledger_;
};
