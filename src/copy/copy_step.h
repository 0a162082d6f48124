#pragma once

#include <string>

#include "copy/copy_context.h"
#include "platform/regional.h"
#include "support/date_time.h"

namespace brenvoll {

// The "_Archive" folder beside a destination file, ending in a delimiter.
std::string ArchiveFolder(const std::string& destination);

// The name under which a replaced version of `destination` is kept: its name
// without extension, "_version_at_", the stamp of `code` for `time`, and its
// extension.
std::string ArchiveName(const std::string& destination, int code, TDateTime time,
                        const platform::RegionalSettings& settings);

// Copies one file as the plan says: keeps the version it replaces when asked,
// creates missing folders, copies, counts, and clears the source's archive bit
// when the job asks for it. Every failure raises EError with its message.
void CopyWithArchive(const CopyPlan& plan, CopyContext& context);

}  // namespace brenvoll
