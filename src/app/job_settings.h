#pragma once

#include <cstdint>
#include <string>

namespace brenvoll {

// The settings of the job being performed, one field per job key that the
// copy rules read. Copy_To_Folder is the destination root the job really
// uses: the key's value with its date stamp, numbered when made unique.
struct TJobSettings {
  bool Clear_Archive_Flag = false;
  bool Only_Copy_If_Archive_Flag_Set = false;
  std::int32_t Only_Recopy_If_Modified_In_Last_x_Days = -1;
  bool Always_Copy_If_File_Does_Not_Exist = true;
  std::string Exclude_Extensions;
  std::string Include_Extensions = "*.*";
  std::string Copy_To_Folder;
  std::int32_t Folder_Append_Data = 0;
  std::int32_t Permissable_Failure_Percentage = 50;
  bool Create_New_Folder = true;
  std::string Copy_From_Folder;
  bool Archive_Existing_Files_To_Folder = false;
  std::int32_t Archive_File_Date_Format = 6;
};

}  // namespace brenvoll
