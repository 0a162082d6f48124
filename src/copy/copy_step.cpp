/*
 * Carries out the copy of one file that the decision step planned. When the plan asks, the
 * destination's current version is first copied into an "_Archive" folder beside it, under a name
 * stamped with its time. Then the destination folder is created if missing, the file is copied and
 * counted, and the source's archive bit is cleared if the job asks for it. The context supplies
 * the settings, counters, last known folder, scanner and status label.
 */
#include "copy/copy_step.h"

#include "app/date_stamp.h"
#include "support/eerror.h"
#include "support/file_routines.h"

namespace brenvoll {

std::string ArchiveFolder(const std::string& destination) {
  return AddTrailingBackslash(ExtractFilePath(destination)) + "_Archive" + platform::PathDelimiter();
}

std::string ArchiveName(const std::string& destination, int code, TDateTime time,
                        const platform::RegionalSettings& settings) {
  return FileNameWithoutExt(destination) + "_version_at_" + FormatDateStamp(code, time, settings) +
         ExtractFileExt(destination);
}

void CopyWithArchive(const CopyPlan& plan, CopyContext& context) {
  const TJobSettings& settings = context.settings;
  // New folders inside the destination take the rights of the source folders
  // they stand for.
  const platform::FolderModel model{settings.Copy_To_Folder, settings.Copy_From_Folder};

  if (plan.replace_with_archive) {
    // A replaced version without a known time is stamped with the current time.
    const TDateTime stamp_time = plan.destination_time != 0 ? plan.destination_time : context.now();
    const std::string archive =
        ArchiveFolder(plan.destination) +
        ArchiveName(plan.destination, settings.Archive_File_Date_Format, stamp_time,
                    context.regional_settings);
    // The old version is archived before the destination is overwritten, so a failure here leaves
    // the destination as it was.
    if (!CheckOrCreateFolder(ArchiveFolder(plan.destination), &model) ||
        !CopyFileChecked(plan.destination, archive)) {
      context.counters.AddCopyFailure();
      throw EError("Error copying archive file to " + archive);
    }
  }

  const std::string folder = ExtractFilePath(plan.destination);
  // Consecutive files of one folder skip the existence check; the cached folder is updated only
  // after it is confirmed or created.
  if (folder != context.destination.known_folder) {
    if (!platform::FolderExists(folder) && !EnsureFolder(folder, &model)) {
      // A folder that cannot be created stops the whole walk, while a failed file copy only
      // raises.
      context.scanner.Stop();
      throw EError("Error creating the folder, " + folder);
    }
    context.destination.known_folder = folder;
  }

  context.controls.SetCaption(ControlId::Label2, "Copying file, " + plan.source);
  if (!CopyFileChecked(plan.source, plan.destination)) {
    context.counters.AddCopyFailure();
    throw EError("Error copying file to " + plan.destination);
  }
  context.counters.AddFileCopied();

  if (settings.Clear_Archive_Flag) {
    // Attributes that could not be read are never written back.
    platform::FileAttributes attributes = plan.source_attributes;
    if (!attributes.valid) {
      throw EError("Error setting attributes");
    }
    // Only the archive bit is cleared, so the read-only bit is written back as it was read.
    attributes.bits &= ~platform::kAttrArchive & 0xFFFFu;
    // The attributes read in the plan are written back, so a change made to the source after that
    // read keeps its archive bit set.
    if (platform::WriteFileAttributes(plan.source, attributes)) {
      throw EError("Error setting attributes");
    }
  }
}

}  // namespace brenvoll
