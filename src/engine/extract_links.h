#pragma once
// The links of an extraction. A symbolic link is made only when its target
// stays inside the destination. A hard link shares the content of the item
// it names, as this run wrote it: a second name for that file, or a copy
// where the file system cannot link. Naming anything else (outside the
// archive, outside the destination, not extracted) gives a line and no file.
#include <memory>
#include <optional>
#include <string>

#include "engine/destination_tree.h"
#include "engine/extract_ledger.h"
#include "engine/extract_placement.h"
#include "engine/link_rules.h"
#include "engine/listing.h"
#include "platform/xattr.h"

class ExtractLinks {
 public:
  ExtractLinks(ExtractPlacement& placement, DestinationTree& tree, ExtractLedger& ledger,
               platform::Attributes download_mark)
      : placement_(placement), tree_(tree), ledger_(ledger), download_mark_(std::move(download_mark)) {}

  // A hard link whose content this run did not write is written from its
  // own data when it has some (cpio gives every name the data).
  bool is_hard_link(const ArchiveItem& item) const;

  // True when the link is in place under `placed` (whose name may have
  // changed on the way); false with a line otherwise. The listing's target
  // (tar, cpio) wins over the data, which some formats leave empty.
  bool make_symlink(Placement& placed, const std::string& full_path, const LinkTargetBuffer& data,
                    const std::optional<ArchiveItem>& item);
  bool make_hard_link(Placement& placed, const std::string& full_path, const ArchiveItem& item);

 private:
  platform::IoResult<StagedEntry> copy_file(const platform::File& from_folder, const std::string& from,
                                            const std::shared_ptr<platform::File>& to_folder, const std::string& to);

  ExtractPlacement& placement_;
  DestinationTree& tree_;
  ExtractLedger& ledger_;
  platform::Attributes download_mark_;
};
