#pragma once

#include <cstdint>

#include "app/controls.h"

namespace brenvoll {

// The four counters of a run. Each lives in the tag of the label that shows
// it, so the number shown and the value never differ.
class TRunCounters {
 public:
  explicit TRunCounters(MainWindowControls& controls) : controls_(controls) {}

  std::int32_t FilesChecked() const { return Get(ControlId::lblChecked); }
  std::int32_t FilesCopied() const { return Get(ControlId::lblCopied); }
  std::int32_t FilesSkipped() const { return Get(ControlId::lblSkipped); }
  std::int32_t CopyFailures() const { return Get(ControlId::lblFailures); }

  void SetFilesChecked(std::int32_t value) { Set(ControlId::lblChecked, value); }
  void SetFilesCopied(std::int32_t value) { Set(ControlId::lblCopied, value); }
  void SetFilesSkipped(std::int32_t value) { Set(ControlId::lblSkipped, value); }
  void SetCopyFailures(std::int32_t value) { Set(ControlId::lblFailures, value); }

  // Raising a counter reads it and writes it back increased by one.
  void AddFileChecked() { SetFilesChecked(Plus1(FilesChecked())); }
  void AddFileCopied() { SetFilesCopied(Plus1(FilesCopied())); }
  void AddFileSkipped() { SetFilesSkipped(Plus1(FilesSkipped())); }
  void AddCopyFailure() { SetCopyFailures(Plus1(CopyFailures())); }

  // Sets all four to 0, in the order the window's creation does.
  void Reset();

 private:
  std::int32_t Get(ControlId label) const { return controls_.Tag(label); }
  void Set(ControlId label, std::int32_t value);
  // 32-bit counters wrap around rather than overflow.
  static std::int32_t Plus1(std::int32_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1u);
  }

  MainWindowControls& controls_;
};

}  // namespace brenvoll
