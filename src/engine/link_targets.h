#pragma once
// Links the listing leaves implicit. Zip and 7z keep a symbolic link's target
// only as the item's data: reading those few bytes right after opening lets
// the warning before extraction name links that point out of the destination.
// Cpio and xar mark hard links by a shared stream or inode instead of naming
// the item linked to.
#include "engine/open_archive.h"

// Fills `link_target` of the links that have none, unless the archive is
// solid (reaching a link could mean unpacking everything before it; targets
// that stay empty are judged while extracting), and `hard_link` of the items
// that share another item's content.
void read_links(OpenedArchive& archive);
