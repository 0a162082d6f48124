/*
 * Decides for each found file whether the job copies it. Extension and ignored-folder filters come
 * first, then the checked count, the day limit and the archive flag. When no new folder is made, a
 * size-and-time comparison with the existing destination file follows. A true result leaves the
 * paths and archive choice in the CopyPlan.
 */
#include "copy/copy_decision.h"

#include <cstdint>

#include "platform/text_compare.h"
#include "support/eerror.h"
#include "support/file_routines.h"
#include "support/text_routines.h"

namespace brenvoll {

namespace {

bool InIgnoredFolder(const std::string& source, const std::vector<std::string>& ignore_folders) {
  if (ignore_folders.empty()) {
    return false;
  }
  const std::string folder = AddTrailingBackslash(ExtractFilePath(source));
  for (const std::string& entry : ignore_folders) {
    if (platform::SameFolderPath(entry, folder)) {
      return true;
    }
  }
  return false;
}

bool IncludesEverything(const std::string& list) {
  return list.empty() || list == "*" || list == "*.*";
}

constexpr double kNsPerDay = 86'400.0 * 1'000'000'000.0;

// One status read of the destination: whether a file is there, and its size
// and last-write time (UTC).
struct DestinationFile {
  bool exists = false;
  std::int64_t size = -1;
  TDateTime time = 0;
};

DestinationFile ReadDestinationFile(const std::string& path) {
  DestinationFile file;
  platform::FileStatus status;
  // When the status call's result tests true, or the path is no regular file, the file counts as
  // absent with size -1 and time 0.
  if (platform::GetFileStatus(path, status) || !status.is_regular) {
    return file;
  }
  file.exists = true;
  file.size = status.size;
  constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
  // Seconds since 1970 become 100-nanosecond ticks since 1601. Times at or before 1601 keep time
  // 0.
  if (status.mtime_sec > -kSecondsFrom1601To1970) {
    const auto ticks = static_cast<FileTime>(status.mtime_sec + kSecondsFrom1601To1970) * 10'000'000u +
                       static_cast<FileTime>(status.mtime_nsec / 100);
    file.time = FileTimeAsDateTime(ticks);
  }
  return file;
}

}  // namespace

bool ExtensionInList(const std::string& list, const std::string& path) {
  // Both sides are upper-cased and the list gets a closing ';', so its last entry is searched like
  // the others.
  return (UpperAscii(list) + ';').find(UpperAscii(ExtractFileExt(path)) + ';') != std::string::npos;
}

std::string DestinationPath(const std::string& source, const std::string& source_root,
                            const std::string& destination_root) {
  // The source's text past the root's length is appended to the destination root, with a delimiter
  // put in front when missing. A source equal to the root gives the root plus one delimiter.
  const std::size_t cut = RemoveTrailingDelimiter(source_root).size();
  std::string rest = cut < source.size() ? source.substr(cut) : std::string();
  if (rest.empty() || rest.front() != platform::PathDelimiter()) {
    rest.insert(rest.begin(), platform::PathDelimiter());
  }
  return RemoveTrailingDelimiter(destination_root) + rest;
}

bool DecideCopy(const std::string& source, CopyContext& context, CopyPlan& plan) {
  TJobSettings& settings = context.settings;
  if (!settings.Exclude_Extensions.empty() && ExtensionInList(settings.Exclude_Extensions, source)) {
    return false;
  }
  if (!IncludesEverything(settings.Include_Extensions) &&
      !ExtensionInList(settings.Include_Extensions, source)) {
    return false;
  }
  if (InIgnoredFolder(source, context.ignore_folders)) {
    return false;
  }
  // Files dropped by the filters above are not counted as checked. Every later false result also
  // counts the file as skipped.
  context.counters.AddFileChecked();

  plan = CopyPlan{};
  plan.source = source;
  plan.destination = DestinationPath(source, settings.Copy_From_Folder, settings.Copy_To_Folder);

  std::int32_t& days = settings.Only_Recopy_If_Modified_In_Last_x_Days;
  // A file missing at the destination lifts the day limit for the rest of the job.
  if (days > 0 && settings.Always_Copy_If_File_Does_Not_Exist &&
      platform::FileAge(plan.destination) == -1) {
    days = -1;
  }
  // The limit is in TDateTime days: with days 7, a source last written more than seven days before
  // now is skipped.
  if (days > 0 && FileDateOrNow(platform::FileAge(source)) < context.now() - days) {
    context.counters.AddFileSkipped();
    return false;
  }

  if (settings.Only_Copy_If_Archive_Flag_Set || settings.Clear_Archive_Flag) {
    plan.source_attributes = platform::ReadFileAttributes(source);
    if (settings.Only_Copy_If_Archive_Flag_Set &&
        (plan.source_attributes.bits & platform::kAttrArchive) == 0) {
      context.counters.AddFileSkipped();
      return false;
    }
  }

  // A source outside Copy_From_Folder, compared without regard to ASCII letter case, throws
  // instead of returning a decision.
  if (UpperAscii(source).rfind(UpperAscii(settings.Copy_From_Folder), 0) != 0) {
    throw EError("Error detecting new folder");
  }

  // An existing destination file is compared, and possibly archived, only when Create_New_Folder
  // is off.
  if (!settings.Create_New_Folder) {
    DestinationFile destination = ReadDestinationFile(plan.destination);
    // Where names ignore case, a file under a name of other case is another
    // source file's copy: neither compared nor archived, and the copy refuses
    // to replace it.
    destination.exists = destination.exists && (!context.destination.ignores_case ||
                                                 platform::ExactNameExists(plan.destination));
    if (destination.exists) {
      std::int64_t source_size = 0;
      TDateTime source_time = 0;
      if (!GetFileSizeAndTime(source, source_size, source_time)) {
        // An unreadable source size becomes -1, which fails the size test, so the file is copied.
        source_size = -1;
      }
      // A destination file system that keeps times in coarse steps (FAT:
      // 2 s) rounds the copy's time; within one step the times are equal.
      const TDateTime step = static_cast<double>(context.destination.time_step_ns) / kNsPerDay;
      // Equal positive sizes, with a source not newer by a full step, skip the file. With a 2 s
      // step, the step is 2/86400 of a day, so a source written one second later counts as
      // unchanged. Empty files always fail this test and are copied again.
      if (source_size > 0 && source_size == destination.size &&
          (source_time <= destination.time || source_time - destination.time < step)) {
        context.counters.AddFileSkipped();
        return false;
      }
      plan.replace_with_archive = settings.Archive_Existing_Files_To_Folder;
      plan.destination_time = destination.time;
    }
  }
  return true;
}

}  // namespace brenvoll
