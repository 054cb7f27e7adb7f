#include "engine/extract_target.h"

#include "engine/extract.h"
#include "platform/xattr.h"

FileExtractCallback::Target extract_target(const OpenedArchive& archive, const std::filesystem::path& destination,
                                           Overwrite overwrite, bool destination_picked,
                                           const std::string& base_folder) {
  FileExtractCallback::Target target;
  target.destination = destination;
  target.overwrite = overwrite;
  target.root_no_follow = destination_picked;
  target.base_folder = base_folder;
  target.download_mark = platform::read_download_mark(archive.path);
  // The run's own inputs are never written over.
  target.inputs = input_identities(archive.path, archive.other_parts);
  return target;
}
