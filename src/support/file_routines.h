#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"
#include "support/date_time.h"

namespace brenvoll {

// 100-nanosecond intervals since 1 January 1601, UTC.
using FileTime = std::uint64_t;

// Trims the path (codes below 33 at both ends) and removes one trailing
// delimiter; the root stays the root.
std::string RemoveTrailingDelimiter(const std::string& path);
// Trims the path and appends the platform's delimiter unless it is empty or
// already ends in a trailing delimiter.
std::string AddTrailingBackslash(const std::string& path);
// The folder part of a path: up to and including its last folder delimiter.
std::string ExtractFilePath(const std::string& path);
// The file name of a path: what follows its last folder delimiter.
std::string ExtractFileName(const std::string& path);
// The extension: from the last "." after the last folder delimiter, dot
// included; empty when there is none.
std::string ExtractFileExt(const std::string& path);

// `base` when no folder of that name exists; otherwise the first of
// base + separator + 2, + 3, ... that does not exist (at most 20,000,000 tries).
std::string UniqueFolderName(const std::string& base, const std::string& separator);
bool FolderExistsQuiet(const std::string& path);
// Creates the folder with its parents; true when it exists afterwards.
// Refuses the root and the empty path.
bool EnsureFolder(const std::string& path, const platform::FolderModel* model = nullptr);
bool CheckOrCreateFolder(const std::string& path, const platform::FolderModel* model = nullptr);
// Copies `source` over `destination`, carrying time and attributes; never
// leaves a half-written destination.
bool CopyFileChecked(const std::string& source, const std::string& destination);
// Size in bytes and last-write time (UTC) of the file at `path`; false (with
// size and time 0) when it cannot be read.
bool GetFileSizeAndTime(const std::string& path, std::int64_t& size, TDateTime& time);
TDateTime FileTimeAsDateTime(FileTime time);
// Decodes a packed MS-DOS date; the current local date-time when it is no
// valid date.
TDateTime FileDateOrNow(std::int32_t packed);
std::string FileNameWithoutExt(const std::string& path);
bool FileHasExtension(const std::string& path, const std::string& extension);

}  // namespace brenvoll
