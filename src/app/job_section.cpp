/*
 * Fills a job's settings and its scan keys from one section of the job list. Each key is read with
 * its own default, so a section may leave any key out. Later keys do not depend on earlier ones,
 * so the order of the reads does not matter.
 */
#include "app/job_section.h"

#include "app/job_values.h"

namespace brenvoll {

void ReadJobSection(const TIniFile& ini, const std::string& section, TJobSettings& settings,
                    JobScanKeys& scan_keys) {
  settings.Create_New_Folder = ReadIniBool(ini, section, "Create_New_Folder", true);
  scan_keys.Include_Subfolders = ReadIniBool(ini, section, "Include_Subfolders", true);
  settings.Copy_From_Folder = ini.ReadString(section, "Copy_From_Folder", "");
  settings.Copy_To_Folder = ini.ReadString(section, "Copy_To_Folder", "");
  settings.Folder_Append_Data = ReadIniInteger(ini, section, "Folder_Append_Data", 0);
  settings.Permissable_Failure_Percentage =
      ReadIniInteger(ini, section, "Permissable_Failure_Percentage", 50);
  settings.Include_Extensions = ini.ReadString(section, "Include_Extensions", "*.*");
  settings.Exclude_Extensions = ini.ReadString(section, "Exclude_Extensions", "");
  scan_keys.Exclude_Folders = ini.ReadString(section, "Exclude_Folders", "");
  settings.Only_Recopy_If_Modified_In_Last_x_Days =
      ReadIniInteger(ini, section, "Only_Recopy_If_Modified_In_Last_x_Days", -1);
  settings.Only_Copy_If_Archive_Flag_Set =
      ReadIniBool(ini, section, "Only_Copy_If_Archive_Flag_Set", false);
  settings.Clear_Archive_Flag = ReadIniBool(ini, section, "Clear_Archive_Flag", false);
  settings.Always_Copy_If_File_Does_Not_Exist =
      ReadIniBool(ini, section, "Always_Copy_If_File_Does_Not_Exist", true);
  settings.Archive_File_Date_Format = ReadIniInteger(ini, section, "Archive_File_Date_Format", 6);
  settings.Archive_Existing_Files_To_Folder =
      ReadIniBool(ini, section, "Archive_Existing_Files_To_Folder", false);
}

}  // namespace brenvoll
