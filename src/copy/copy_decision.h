#pragma once

#include <string>

#include "copy/copy_context.h"

namespace brenvoll {

// True when the extension of `path` (dot included, empty when it has none)
// followed by ";" occurs in `list` followed by ";", ASCII letter case ignored.
bool ExtensionInList(const std::string& list, const std::string& path);

// Where a source file goes: the destination root followed by the source path
// less the length of the source root, joined by one delimiter.
std::string DestinationPath(const std::string& source, const std::string& source_root,
                            const std::string& destination_root);

// Applies the job's rules to one found file (extensions, ignored folders,
// day limit, archive bit, comparison with an existing destination file),
// counting it as checked and, where a rule says so, as skipped. True when the
// file goes to the copy step; `plan` then holds what that step needs. Raises
// EError when the file does not lie under the job's source folder.
bool DecideCopy(const std::string& source, CopyContext& context, CopyPlan& plan);

}  // namespace brenvoll
